// Renumbering (UPDLON) and contact surfaces (SURFAC) of a BEAM2 set.
#include <memory>
#include <vector>

#include "auxil/chain.h"
#include "beam2/ele11_db.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/rfdp_db.h"
#include "mainp/surf_db.h"

namespace vosk::ele11_db {

namespace {

// The position of the set among the BEAM2 sets (1 for the first), 0 when
// it is not in the list.
int beam2_set_position(const ele11_set& elset) {
  int k = 0;
  for (const ele11_set* s = head.get(); s; s = s->next.get()) {
    ++k;
    if (s == &elset) return k;
  }
  return 0;
}

// Tied nodes whose line is still to be fetched from an element of this set
// (lnods(1) = -1, lnods(2) the set, lnods(3) the element's position) follow
// their element to its new position; a removed element leaves 0, which the
// numbering reports as a master element that is no longer there.
void beam2_move_tied(const ele11_set& elset, const std::vector<int>& newpos) {
  if (ctrl_db::ndime != 2 || rfdp_db::planar) return;
  const int nset = beam2_set_position(elset);
  for (rfdp_db::rfdp_nod* r = rfdp_db::rfd_head.get(); r; r = r->next.get()) {
    if (r->lnods.size() < 3 || r->lnods(1) != -1 || r->lnods(2) != nset) continue;
    const int old = r->lnods(3);
    r->lnods(3) = old >= 1 && old < int(newpos.size()) ? newpos[std::size_t(old)] : 0;
  }
}

}  // namespace

// After a removal the elements' columns of stint move with them, so that
// each kept element reads its own resultants (the shear estimate of the
// next step reads them). The side states, neighbour nodes, branching
// nodes and the initial geometry go: the next neighbour pass (lside false)
// and GAUSSC (gauss false) build them for the new neighbours, so that no
// element keeps a position or a branching node of the old list.
void updl11(ele11_set& elset, const ivec& oldlb) {
  const auto translate = [&oldlb](int n) { return chnode(rf_old_label(oldlb, n)); };
  elset.reqs.clear();  // the requested points are found again
  std::vector<int> newpos(1, 0);  // by old position: the new one, 0 when removed
  int kept = 0;
  bool removed = false;
  ele11* anter = nullptr;
  ele11* e = elset.head.get();
  while (e) {
    bool whole = true;
    for (int j = 2; j <= 3 && whole; ++j) {
      int& n = e->lnods[std::size_t(j - 1)];
      if (n <= 0) continue;
      const int m = translate(n);
      if (m <= 0)
        whole = false;
      else
        n = m;
    }
    if (!whole) {
      newpos.push_back(0);
      ele11* gone = e;
      del_ele11e(elset.head, elset.tail, anter, gone);
      removed = true;
      e = anter ? anter->next.get() : elset.head.get();
      continue;
    }
    newpos.push_back(++kept);
    anter = e;
    e = e->next.get();
  }

  if (removed) {
    const int rows = int(elset.stint.size(1));
    rmat stint(rows, kept);
    for (int old = 1; old < int(newpos.size()); ++old) {
      const int k = newpos[std::size_t(old)];
      if (k == 0 || old > elset.stint.size(2)) continue;
      for (int i = 1; i <= rows; ++i) stint(i, k) = elset.stint(i, old);
    }
    elset.stint = std::move(stint);
    elset.nelem = kept;
    for (ele11* p = elset.head.get(); p; p = p->next.get()) {
      p->lnods[0] = p->lnods[3] = p->lnods[4] = p->lnods[5] = 0;
      p->l0 = {};  // a side that has no neighbour any more keeps no length of one
    }
    drop_chain(elset.nhead);
    elset.ntail = nullptr;
    elset.nptr.assign(1, nullptr);
    elset.nbn = 0;
    elset.lside = false;
    elset.gauss = false;
    beam2_move_tied(elset, newpos);
    return;
  }

  for (ele11* p = elset.head.get(); p; p = p->next.get())
    for (int j : {0, 3})
      if (p->lnods[std::size_t(j)] > 0) p->lnods[std::size_t(j)] = translate(p->lnods[std::size_t(j)]);
  for (nodei* b = elset.nhead.get(); b; b = b->next.get())
    for (int i = 0; i <= b->nn; ++i) b->lnods(i) = translate(b->lnods(i));
}

void surf11(const std::unique_ptr<ele11>& heade, int nelem) {
  if (!surf_db::surfa) surf_db::surfa = surf_db::new_srf();
  cont_srf& s = *surf_db::surfa;
  surf_db::delete_seg(s.head, s.tail);
  int k = 0;
  for (const ele11* e = heade.get(); e && k < nelem; e = e->next.get(), ++k) {
    auto seg = surf_db::new_seg();
    seg->nodes(1) = e->lnods[1];
    seg->nodes(2) = e->lnods[2];
    surf_db::add_seg(std::move(seg), s.head, s.tail);
  }
  s.nelem = nelem;
}

}  // namespace vosk::ele11_db
