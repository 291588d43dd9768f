// The drawbead files: the history file ".p42" (unit 42), the drawbead state
// file ".dbl" (unit 43) and the drawbead lines appended to the
// complete-results file ".f18" (unit 18), all unformatted sequential; and the
// renumbering of the pairs' node numbers.
#include <string>

#include "drawb/db3_db.h"
#include "input/fio.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"

namespace vosk::db3_db {

namespace {

constexpr int db3_history_unit = 42;
constexpr int db3_state_unit = 43;
constexpr int db3_results_unit = 18;

// The internal number, in the new numbering, of the node that had internal
// number n in the old one; 0 when it no longer exists.
int db3_new_number(const ivec& oldlb, int n) {
  if (n < 1 || n > oldlb.size()) return 0;
  return chnode(oldlb(n));
}

}  // namespace

void prdbln(int flag) {
  numtdf = 0;
  int k = 0;
  for (const db3pair_db* p = headp.get(); p && k < ndbea; p = p->next.get(), ++k)
    if (p->iparm(6) == 1) ++numtdf;
  if (ndbea < 1 || numtdf == 0) {
    numtdf = 0;
    return;
  }
  int f = flag;
  fio::record r;
  c_input::openfi(db3_history_unit, nullptr, nullptr, &f);
  if (flag == 0) {
    wrec(db3_history_unit, r.i4(numtdf).i4(ctrl_db::ndime));
    k = 0;
    for (const db3pair_db* p = headp.get(); p && k < ndbea; p = p->next.get(), ++k) {
      if (p->iparm(6) != 1) continue;
      r.clear();
      wrec(db3_history_unit, r.text(p->pname, 30));
    }
  }
  c_input::openfi(db3_state_unit, nullptr, nullptr, &f);
  if (flag == 1) return;

  r.clear();
  wrec(db3_state_unit, r.i4(ndbea));
  k = 0;
  for (const db3pair_db* p = headp.get(); p && k < ndbea; p = p->next.get(), ++k) {
    const int nnode = p->iparm(5), nrtm = p->iparm(2);
    r.clear();
    wrec(db3_state_unit, r.text(p->pname, 30).text(p->sname, 30).i4(nnode).i4(nrtm).i4(p->iparm(8)));
    r.clear();
    for (int e = 1; e <= nrtm; ++e)
      for (int m = 1; m <= nnode; ++m) r.i4(p->irect(m, e));
    wrec(db3_state_unit, r);
  }

  // The complete-results writer may hold unit 18 open: then it stays open.
  const bool was_open = fio::is_open(db3_results_unit);
  int append = 1;
  c_input::openfi(db3_results_unit, nullptr, nullptr, &append);
  k = 0;
  for (const db3pair_db* p = headp.get(); p && k < ndbea; p = p->next.get(), ++k) {
    const int nseg = p->iparm(1) - 1 > 0 ? p->iparm(1) - 1 : 0;
    r.clear();
    wrec(db3_results_unit, r.i4(nseg).text(p->pname, 30));
    r.clear();
    wrec(db3_results_unit, r.i4(2));
    r.clear();
    wrec(db3_results_unit, r.ints(p->lnd.data(), 2LL * nseg));
  }
  if (!was_open && fio::close(db3_results_unit) != 0) runen2("");
}

void db3hst(double ttime) {
  fio::record r;
  wrec(db3_history_unit, r.r8(ttime));
  for (const db3pair_db* p = headp.get(); p; p = p->next.get()) {
    if (p->iparm(6) != 1) continue;
    r.clear();
    wrec(db3_history_unit, r.reals(p->tdbf.data(), 4));
  }
}

void db3daz(double ttime) {
  // Without a pair of IDBFOU 1 the post-processing start opened no state file.
  if (!fio::is_open(db3_state_unit)) return;
  fio::record r;
  wrec(db3_state_unit, r.r8(ttime));
  for (const db3pair_db* p = headp.get(); p; p = p->next.get()) {
    r.clear();
    for (int e = 1; e <= p->iparm(2); ++e) r.l4(p->daz(e));
    wrec(db3_state_unit, r);
  }
}

void updnd3(const ivec& oldlb, int& nmn, int& nrtm, ivec& msr, imat& irect, bool& keep) {
  keep = true;
  // Before the stage start builds the node tables, msr is all zero: the
  // sheet's nodes are then judged by the elements alone.
  const bool built = nmn > 0 && msr(1) != 0;
  if (built) {
    for (int m = 1; m <= nmn; ++m) {
      msr(m) = db3_new_number(oldlb, msr(m));
      if (msr(m) <= 0) keep = false;
    }
  }
  const int old = nrtm;
  int kept = 0;
  for (int e = 1; e <= old; ++e) {
    bool alive = true;
    int nodes[4];
    for (int m = 1; m <= 4; ++m) {
      nodes[m - 1] = db3_new_number(oldlb, irect(m, e));
      if (nodes[m - 1] <= 0) alive = false;
    }
    if (!alive) {
      keep = false;
      continue;
    }
    ++kept;
    for (int m = 1; m <= 4; ++m) irect(m, kept) = nodes[m - 1];
  }
  nrtm = kept;
  if (kept == 0 || old == 0) keep = false;
}

void db3udl() {
  // Nodes that vanished are expected here: chnode is not to warn about them.
  const bool echo = ctrl_db::echo_chnode;
  ctrl_db::echo_chnode = false;
  const ivec& oldlb = npo_db::oldlb;
  db3pair_db* anter = nullptr;
  db3pair_db* p = headp.get();
  while (p) {
    int nmn = p->iparm(3), nrtm = p->iparm(2);
    bool keep = false;
    updnd3(oldlb, nmn, nrtm, p->msr, p->irect, keep);
    if (keep) {
      p->iparm(2) = nrtm;
      p->iparm(3) = nmn;
      // The line's node numbers too, so that the line records of ".f18"
      // name the nodes of the current mesh (0 for a node that is gone).
      for (int& n : p->lnd) n = db3_new_number(oldlb, n);
      anter = p;
      p = p->next.get();
      continue;
    }
    db3pair_db* follow = p->next.get();
    --ndbea;
    esets_db::delete_name(p->pname, 6);
    db3pair_db* a = anter;  // del_db3pair clears the cursors it is given
    del_db3pair(headp, tailp, a, p);
    p = follow;
  }
  ctrl_db::echo_chnode = echo;
}

}  // namespace vosk::db3_db
