// The name-directed remeshing tasks of the plane triangle families
// (tri2d_remesh.h) as the dispatchers elem20 and elem19 run them on the set
// that answers.
#pragma once

#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "remesh/meshmo_db.h"
#include "tr2d/tri2d_remesh.h"

namespace vosk::tri2d {

// SURFAC, BOUNDA, NODSET, SLNODS (lnod the caller's table, flag1 the
// reorder request, which only TR2D takes), SMOOTH, INTVAR, REALLO and
// ELMDIS on set; false for any other task.
template <class F>
bool remesh_named(etask task, typename F::set& set, imat** lnod, bool* flag1) {
  switch (task) {
    case etask::SURFAC:
      boundary(F::kernels, set.elems, false, false, false);
      return true;
    case etask::BOUNDA:
      boundary(F::kernels, set.elems, meshmo_db::r_elm_zone, true, true);
      return true;
    case etask::NODSET:
      node_list(set.elems, ctrl_db::npoin, npo_db::label, meshmo_db::r_elm_zone);
      return true;
    case etask::SLNODS:
      if (lnod && *lnod)
        connectivity(set.elems, **lnod, F::type == 20 && flag1 && *flag1, npo_db::coord, set.eside,
                     meshmo_db::r_crit);
      return true;
    case etask::SMOOTH:
      smooth(F::kernels, ctrl_db::npoin, set.elems, set.eulrf);
      return true;
    case etask::INTVAR:
      gauss_values(F::kernels, set.elems, set.eulrf);
      return true;
    case etask::REALLO:
      set.gauss = false;
      set.lside = false;
      set.plstr = -1;
      reallocate(F::kernels, set.elems, outp_db::iwrit, set.eulrf);
      set.nelem = int(set.elems.size());
      set.origl = true;
      set.eside = imat(3, set.nelem);
      set.slots.layout = 0;
      return true;
    case etask::ELMDIS:
      distortion(F::kernels, set.elems, set.eside, npo_db::coora, true);
      return true;
    default:
      return false;
  }
}

}  // namespace vosk::tri2d
