// Relabelling of a SOLAG set after the nodes were renumbered (task UPDLON).
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "solag/ele18_db.h"

namespace vosk::ele18_db {

// Each node of each element (active or not, in list order) goes from its old
// internal number to its label (npo_db::oldlb) and from the label to the new
// internal number. An element that lost a node is deactivated; it takes the
// new numbers of the nodes it kept and 0 for the lost ones, so that no
// element names a node by a number of the old numbering (which may now be
// another node or none). The counts go to the listing when any element was
// lost; with none kept the set is left empty (nelem 0) for the dispatcher to
// delete.
void updl18(ele18_set& elset) {
  if (elset.nelem < 1) {
    elset.nelem = 0;
    return;
  }
  const ivec& oldlb = npo_db::oldlb;
  int kept = 0, lost = 0, k = 0;
  for (ele18* e = elset.head.get(); e && k < elset.nelem; e = e->next.get(), ++k) {
    bool whole = true;
    for (int i = 1; i <= 8; ++i) {
      const int old = e->lnods(i);
      const int label = old >= 1 && old <= oldlb.size() ? oldlb(old) : 0;
      const int n = label == 0 ? 0 : chnode_quiet(label);
      e->lnods(i) = n;
      whole = whole && n != 0;
    }
    if (whole) {
      ++kept;
    } else {
      e->active = false;
      ++lost;
    }
  }
  if (lost > 0)
    wline(lispa0::lures, fmt::I(elset.nelem, 10) + " total elements;" + fmt::I(kept, 10) + " active elements" +
                             fmt::I(lost, 10) + " deactivated elements");
  if (kept == 0) elset.nelem = 0;
}

}  // namespace vosk::ele18_db
