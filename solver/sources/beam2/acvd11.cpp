// Neighbours, branching nodes and the activation of the degrees of freedom
// of a BEAM2 set (tasks NEW, NSTRA1, NSTRA2).
#include <memory>
#include <vector>

#include "auxil/chain.h"
#include "beam2/ele11_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele11_db {

namespace {

// Bending stiffness E I of the section at position matno.
double beam2_ei(int matno) { return mat_dba::psecs(matno).p->rprop(12); }

}  // namespace

void toar11(std::unique_ptr<ele11>& heade, bool& lside, int& nbn, std::unique_ptr<nodei>& nhead, nodei*& ntail,
            std::vector<nodei*>& nptr, int nelem) {
  (void)lside;
  const int npoin = ctrl_db::npoin;
  // The elements by position, and the count of element ends at each node.
  std::vector<ele11*> at;
  at.reserve(std::size_t(nelem > 0 ? nelem : 0));
  for (ele11* e = heade.get(); e && int(at.size()) < nelem; e = e->next.get()) at.push_back(e);
  std::vector<int> np(std::size_t(npoin) + 1, 0);
  for (ele11* e : at) {
    // Every side state is found again: a rebuilt set keeps nothing of its
    // old neighbours.
    e->lnods[0] = e->lnods[3] = e->lnods[4] = e->lnods[5] = 0;
    ++np[std::size_t(e->lnods[1])];
    ++np[std::size_t(e->lnods[2])];
  }

  // Branching nodes in increasing node order; np(k) then holds -index.
  drop_chain(nhead);
  ntail = nullptr;
  nbn = 0;
  nptr.assign(1, nullptr);
  for (int k = 1; k <= npoin; ++k) {
    if (np[std::size_t(k)] <= 2) continue;
    auto b = std::make_unique<nodei>();
    b->nn = np[std::size_t(k)];
    b->lnods.allocate(span_t{0, b->nn});
    b->lnods(0) = k;
    b->alph0.allocate(b->nn);
    b->fc.allocate(b->nn);
    b->bb.allocate(2, span_t{0, b->nn});
    nptr.push_back(append_chain(nhead, ntail, std::move(b)));
    np[std::size_t(k)] = -++nbn;
  }

  // A node of two element ends pairs them. The partner of an end is the
  // first later element holding the node, its slot 2 before its slot 3:
  // with two ends at the node that is the other end when it lies later in
  // the list, so the two ends in list order are kept for each such node.
  std::vector<int> first(std::size_t(npoin) + 1, 0), second(std::size_t(npoin) + 1, 0);
  for (int iel = 1; iel <= int(at.size()); ++iel)
    for (int l = 2; l <= 3; ++l) {
      const int k = at[std::size_t(iel - 1)]->lnods[std::size_t(l - 1)];
      if (np[std::size_t(k)] != 2) continue;
      (first[std::size_t(k)] == 0 ? first : second)[std::size_t(k)] = 4 * iel + l;
    }

  for (int iel = 1; iel <= int(at.size()); ++iel) {
    ele11& e = *at[std::size_t(iel - 1)];
    const double ei = beam2_ei(e.matno);
    for (int l = 2; l <= 3; ++l) {
      const int k = e.lnods[std::size_t(l - 1)];
      int& side = e.lnods[std::size_t(nxn[std::size_t(l)] - 1)];
      if (np[std::size_t(k)] < 0) {
        nodei& b = *nptr[std::size_t(-np[std::size_t(k)])];
        int i = 1;
        while (i < b.nn && b.lnods(i) != 0) ++i;
        b.lnods(i) = e.lnods[std::size_t(nyn[std::size_t(l)] - 1)];
        side = np[std::size_t(k)];
        b.fc(i) = ei;
        e.lnods[std::size_t(l + 2)] = -2;
      } else if (np[std::size_t(k)] == 2 && side == 0) {
        // The other end at k, when it belongs to a later element.
        const int mine = 4 * iel + l;
        const int other = first[std::size_t(k)] == mine ? second[std::size_t(k)] : first[std::size_t(k)];
        const int iw = other / 4, ew = other % 4;
        if (iw <= iel) continue;
        ele11& w = *at[std::size_t(iw - 1)];
        side = w.lnods[std::size_t(nyn[std::size_t(ew)] - 1)];
        e.lnods[std::size_t(l + 2)] = iw;
        w.lnods[std::size_t(nxn[std::size_t(ew)] - 1)] = e.lnods[std::size_t(nyn[std::size_t(l)] - 1)];
        w.lnods[std::size_t(ew + 2)] = iel;
        e.cab[std::size_t(l - 2)][3] = beam2_ei(w.matno);
        w.cab[std::size_t(ew - 2)][3] = ei;
      }
    }
  }
}

void acvd11(imat& ifpre, std::unique_ptr<ele11>& heade, bool& lside, int nelem, int& nbn,
            std::unique_ptr<nodei>& nhead, nodei*& ntail, std::vector<nodei*>& nptr) {
  npo_db::need_translations(ifpre, 2, "ACVD11", "BEAM2");
  if (!lside) {
    toar11(heade, lside, nbn, nhead, ntail, nptr, nelem);
    lside = true;
  }
  int k = 0;
  for (ele11* e = heade.get(); e && k < nelem; e = e->next.get(), ++k)
    for (int l = 1; l <= 2; ++l) {
      const int n = e->lnods[std::size_t(l)];
      if (ifpre(1, n) == 1) ifpre(1, n) = ifpre(2, n) = 0;
    }
}

}  // namespace vosk::ele11_db
