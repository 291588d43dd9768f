// Node renumbering of a BST set (task UPDLON): after the model's nodes were
// renumbered, every vertex takes the new internal number of its label; an
// element that lost a vertex leaves the list. The label of a vertex is the
// vertex itself when the set came from refinement (origl), else its old
// label oldlb(old number). Patch nodes are renumbered only when the patch
// data are valid, and become free sides when their node went. Removing an
// element shifts the list positions the neighbour entries refer to, so the
// patch data are then invalid.
#include "bst/ele12_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::ele12_db {

namespace {

// A label that no longer exists is expected here: no warning.
struct quiet_chnode {
  bool saved = ctrl_db::echo_chnode;
  quiet_chnode() { ctrl_db::echo_chnode = false; }
  ~quiet_chnode() { ctrl_db::echo_chnode = saved; }
};

}  // namespace

void updl12(ele12_set& elset, const ivec& oldlb) {
  const quiet_chnode quiet;
  ele12_list& list = elset.elems;
  const std::size_t before = list.size();

  std::size_t kept = 0;  // elements kept so far, moved to the front in order
  for (std::size_t k = 0; k < list.size(); ++k) {
    ele12& e = list[k];
    bool whole = true;
    for (int v = 1; v <= 3 && whole; ++v) {
      const int lab = elset.origl ? e.lnods(v) : oldlb(e.lnods(v));
      const int n = chnode(lab);
      if (n == 0)
        whole = false;
      else
        e.lnods(v) = n;
    }
    if (!whole) continue;
    if (kept != k) list[kept] = std::move(e);
    ++kept;
  }
  list.erase(list.begin() + std::ptrdiff_t(kept), list.end());  // releases the removed elements

  if (elset.lside) {
    for (ele12& e : list)
      for (int k = 4; k <= 6; ++k)
        if (e.lnods(k) != 0) e.lnods(k) = chnode(oldlb(e.lnods(k)));
  }
  if (list.size() != before) {
    elset.nelem = int(list.size());
    elset.lside = false;
  }
  elset.origl = false;
  elset.bend_stale = true;  // the stencils hold node numbers
}

}  // namespace vosk::ele12_db
