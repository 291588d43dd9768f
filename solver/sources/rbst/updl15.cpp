// Node renumbering of an RBST set (task UPDLON): after the model's nodes
// were renumbered, every node of the elements (their patch nodes too) and
// of the bars takes the new internal number of its old label. A node whose
// label no longer exists stops the run: the positions that the neighbours
// and the bars' codes name cannot follow a removed element. The assembly
// table and the NSHEAR node tables are built again before the next forces.
#include <string>

#include "input/runend.h"
#include "mainp/npo_db.h"
#include "rbst/ele15_db.h"

namespace vosk::ele15_db {

namespace {

int u15_node(const ivec& oldlb, int n) {
  const int lab = oldlb(n);
  const int m = chnode_quiet(lab);
  if (m < 1) runend("UPDL15: NODE " + std::to_string(lab) + " OF AN RBST SET NO LONGER EXISTS");
  return m;
}

}  // namespace

void updl15(ele15_set& set, const ivec& oldlb) {
  for (ele15& e : set.elems)
    for (int i = 1; i <= 6; ++i)
      if (e.lnods(i) > 0) e.lnods(i) = u15_node(oldlb, e.lnods(i));
  for (const auto& b : set.bars)
    for (int i = 1; i <= 2; ++i) b->lnods(i) = u15_node(oldlb, b->lnods(i));
  set.gready = false;
  set.bend_stale = true;  // the stencils hold node numbers
  set.ninv = ivec();
}

}  // namespace vosk::ele15_db
