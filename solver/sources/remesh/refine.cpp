// The refinement of the shell sets whose refine request is set.
//
// The marking tables of meshmo_db describe only the set marked last (and are
// not carried by a restart dump), so each flagged set is marked again here,
// by the criterion of the check that flagged it, on the configuration that
// check saw: nothing moves between the check and this stage.
//
// A reference side length that the time-step routines derived from the mesh
// (no RLENG card) is dropped once a set has been divided, so that it is
// derived again from the refined mesh: kept, it would scale up the mass of
// every refined element as of an element smaller than the mesh's own (by 4
// for a triangle divided once), and the refined sheet would carry four
// times its inertia. A length given on the card is kept.
#include "remesh/refine.h"

#include <string>

#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "remesh/meshmo_db.h"
#include "remesh/shl3dis.h"
#include "remesh/shl3ref.h"

namespace vosk {

void check_refine_sets() {
  using namespace meshmo_db;
  for (int i = 1; i <= f_nrfset && i <= f_refset.size(); ++i) {
    bool found = false;
    int itype = 0;
    elemnt(etask::SEARCH, {.name = f_refset(i), .igrav = &itype, .flag2 = &found});
    if (found && (itype == 12 || itype == 14)) continue;
    const std::string name(trim(f_refset(i)));
    runen3(found ? "REFINE: REFSET '" + name + "' IS NO BST OR LBST SET: IT CANNOT BE REFINED"
                 : "REFINE: REFSET '" + name + "' NAMES NO ELEMENT SET");
  }
}

void refine(std::string_view number) {
  using namespace meshmo_db;
  const int u = lispa0::lures;
  bool divided = false;
  for (int i = 1; i <= f_nrfset; ++i) {
    if (!f_meshmo.allocated() || i > f_meshmo.size() || !f_meshmo(i)) continue;
    const std::string name(trim(f_refset(i)));
    bool found = false;
    int itype = 0;
    elemnt(etask::SEARCH, {.name = f_refset(i), .igrav = &itype, .flag2 = &found});
    if (!found) {
      wline(u, " Set \"" + name + "\" to be refined not found");
      runen3("Refine: Required set not found.");
    }
    wline(u, "");
    wline(u, " Set \"" + name + "\" will be refined.");
    if (itype != 12 && itype != 14) runen3("Refine: Required set can not be refined.");
    bool actref = false;
    shl3dis(f_refset(i), f_criter(i), f_error(i), actref, nullptr, i);
    shl3ref(f_refset(i));
    divided = true;
  }
  if (divided && ctrl_db::rleng_derived) ctrl_db::rleng = 0.0;
  fio::screen("***  END OF REFINEMENT NUMBER " + std::string(trim(number)));
  fio::screen("");
}

}  // namespace vosk
