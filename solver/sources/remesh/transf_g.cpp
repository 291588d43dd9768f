#include "remesh/transf_g.h"

#include <algorithm>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "remesh/form_patch_lib.h"
#include "remesh/spr_constants.h"
#include "remesh/spr_elem_type_db.h"
#include "remesh/spr_lib.h"

namespace vosk {

void transf_g(int numpn, const rmat& coorn, const rmat& coora, const imat& l_old, const rarr3& sg_old,
              const imat& l_new, rmat& sg_new) {
  namespace sc = spr_constants;
  namespace et = spr_elem_type_db;
  namespace fp = form_patch_lib;

  sc::set_spr_constants();
  const int nnode = int(l_old.size(1)), nelem = int(l_old.size(2));
  et::nnode = nnode;
  sc::nelem = nelem;
  sc::nvarg = int(sg_old.size(1));
  int elt = 0;
  if (nnode == 3) elt = 1;
  else if (nnode == 4) elt = 2;
  else runend("Transfer of data: wrong nnode value");
  et::set_elem_type_info(elt);

  const int ndime = ctrl_db::ndime, npoin = ctrl_db::npoin, ngaus = et::ngaus;
  // Old Gauss points at the current coordinates.
  ivec l_first(npoin), l_last(npoin), l_to_l_sum(nelem);
  rarr3 coogp(ndime, ngaus, nelem);
  fp::calc_gp_coord(l_old, coora, coogp, nelem, nnode, npoin, ndime, ngaus);

  // New Gauss points and the old element that holds each.
  const int ne_new = int(l_new.size(2));
  rarr3 cgp_new(ndime, ngaus, ne_new);
  imat l_proj(ngaus, ne_new);
  fp::calc_gp_coord(l_new, coorn, cgp_new, ne_new, nnode, numpn, ndime, ngaus);
  fp::find_gp_lproj(l_old, coora, cgp_new, l_proj, ne_new, nnode, ngaus);

  // Neighbour lists: one column per old element, as long as the longest.
  fp::first_last_l_at_pt(l_old, l_first, l_last);
  fp::count_elems_at_elem(nelem, nnode, npoin, l_first, l_last, l_old, sc::needs, l_to_l_sum);
  sc::neigh_l = 0;
  for (int ie = 1; ie <= nelem; ++ie) sc::neigh_l = std::max(sc::neigh_l, l_to_l_sum(ie));
  imat l_to_l_neigh(sc::neigh_l, nelem);
  fp::form_elems_at_el(nelem, nnode, npoin, l_first, l_last, l_old, ndime, l_to_l_sum, l_to_l_neigh, sc::neigh_l,
                       sc::needs);
  sc::n_patch = nelem;  // one patch per old element

  spr_lib::calc_scp_ave_gp_fluxes(l_old, coora, l_to_l_neigh, sg_new, sg_old, coogp, cgp_new, l_proj, ne_new);
  // The work arrays are released on return.
}

}  // namespace vosk
