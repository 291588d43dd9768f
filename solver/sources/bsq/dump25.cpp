// Restart section of a BSQ set, written by dump25 (task DUMPIN) on unit 50:
//   1  "ELSET "
//   2  "BSQ   ", set name (30 characters)
//   3  nelem
//   4  nelem, nreqs, narch, nbs, logst, lside, gauss, plstr (int32, the
//      flags -1 or 0), angdf, stabs, stabb (real64), locax (int32: the
//      frames of a geometry computed again after the restart need it)
//   5  per branching side in list order: nn; then lnods(-1:2nn), alph0,
//      fc, c
//   6  per element in list order: numel, matno, lnods(1:12), lside(1:4),
//      the extents of gausv (0, 0 when it holds none); then the 182 reals
//      area, lb, angle, cartd, normd, ns, a0, ci, gamma, stra0, stra1,
//      stint; then gausv when it holds variables
//   7  with nreqs > 0: the requested labels
// Not written: sf, the si links (rebuilt from lside), the branching sides'
// gamma, bbr (recomputed every step), t0 and tb (initial geometry only).
// rest25 reads records 5 to 7 back on unit 51 (the set's driver reads 1 to
// 4) and checks every count, node, position and link against what it sizes
// or names before using it: a damaged file stops the read and never builds
// a damaged set.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bsq/ele25_db.h"
#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele25_db {

namespace {

// What an element without derivatives from across its sides writes of them.
const cartn25 no_cartn{};

constexpr int bsq_read_unit = 51;
constexpr const char* bsq_rest_who = "REST25";
constexpr std::size_t bsq_e1_bytes = 20 * 4;
constexpr std::size_t bsq_e2_bytes = 182 * 8;

// Record `what` of the set, of exactly bytes bytes.
fio::record_in bsq_rest_record(const std::string& what, std::size_t bytes) {
  fio::record_in r = rrec(bsq_read_unit, bsq_rest_who);
  rest_require(r.length() == bytes, bsq_rest_who, what, "A RECORD OF ANOTHER LENGTH");
  return r;
}

[[noreturn]] void bsq_damaged(const ele25& e, const std::string& what) {
  runen3(std::string(bsq_rest_who) + ": THE RESTART FILE IS DAMAGED: ELEMENT " + std::to_string(e.numel) +
         " OF THE BSQ SET " + what);
}

// The branching sides of element e relinked: for a side j whose far nodes
// are a slot code, the record at list position -lside(j), whose slot
// -lnods(fn(j)) must hold the element (its side's two nodes and its two
// nodes off the side).
void bsq_relink(ele25& e, sideb* bhead, int nbs) {
  for (int j = 1; j <= 4; ++j) {
    e.si(j).p = nullptr;
    const int v = e.lnods(fn(j)), w = e.lnods(fn(j) + 1);
    // Both far nodes of a side, or neither, or the same slot twice.
    if ((v > 0) != (w > 0) || (v < 0 && w != v) || (v == 0 && w != 0))
      bsq_damaged(e, "HOLDS HALF A NEIGHBOUR ACROSS ITS SIDE " + std::to_string(j));
    if (v >= 0) continue;
    const int ib = -e.lside(j), k = -v;
    if (ib < 1 || ib > nbs) bsq_damaged(e, "NAMES A BRANCHING SIDE THAT IS NOT IN IT");
    sideb* s = bhead;
    for (int i = 1; i < ib && s; ++i) s = s->next.get();
    if (!s || k > s->nn) bsq_damaged(e, "NAMES A BRANCHING SIDE THAT IS NOT IN IT");
    const int a = e.lnods(j), b = e.lnods(nextn(j));
    const int pc = nextn(nextn(j));
    const int c = e.lnods(pc), d = e.lnods(nextn(pc));
    const int lo = s->lnods(-1), hi = s->lnods(0);
    const int p = std::abs(s->lnods(2 * k - 1)), q = std::abs(s->lnods(2 * k));
    const bool side_ok = (lo == a && hi == b) || (lo == b && hi == a);
    const bool off_ok = (p == c && q == d) || (p == d && q == c);
    if (!side_ok || !off_ok) bsq_damaged(e, "IS NOT IN THE SLOT OF ITS BRANCHING SIDE");
    e.si(j).p = s;
  }
}

}  // namespace

void dump25(const ele25_set& elset) {
  constexpr int unit = 50;
  int nelem = 0, nbs = 0;
  for (const ele25* e = elset.head.get(); e; e = e->next.get()) ++nelem;
  for (const sideb* s = elset.bhead.get(); s; s = s->next.get()) ++nbs;
  if (elset.nreqs > elset.ngrqs.size())
    runen3("DUMP25: THE BSQ SET " + elset.sname + " HOLDS FEWER HISTORY REQUESTS THAN NREQS");

  fio::record r;
  auto put = [&r] {
    wrec(unit, r);  // a failed write stops through runen2
    r.clear();
  };
  r.text("ELSET ", 6);
  put();
  r.text("BSQ   ", 6).text(elset.sname, 30);
  put();
  r.i4(nelem);
  put();
  r.i4(nelem).i4(elset.nreqs).i4(elset.narch).i4(nbs);
  r.l4(elset.logst).l4(elset.lside).l4(elset.gauss).i4(elset.plstr);
  r.r8(elset.angdf).r8(elset.stabs).r8(elset.stabb).i4(elset.locax);
  put();

  for (const sideb* s = elset.bhead.get(); s; s = s->next.get()) {
    r.i4(s->nn);
    put();
    r.ints(s->lnods).reals(s->alph0).reals(s->fc).reals(s->c);
    put();
  }

  for (const ele25* e = elset.head.get(); e; e = e->next.get()) {
    const bool has = e->gausv.allocated();
    const int size1 = has ? int(e->gausv.size(1)) : 0, size2 = has ? int(e->gausv.size(2)) : 0;
    r.i4(e->numel).i4(e->matno).ints(e->lnods.data(), 12).ints(e->lside.data(), 4).i4(size1).i4(size2);
    put();
    r.reals(e->area.data(), 5).r8(e->lb).r8(e->angle);
    r.reals(e->cartd.data(), 40).reals((e->cartn ? *e->cartn : no_cartn).data(), 32);
    r.reals(e->normd.data(), 64).reals(e->ns.data(), 8);
    r.reals(e->a0.data(), 4).reals(e->ci.data(), 4).reals(e->gamma.data(), 4);
    r.reals(e->stra0.data(), 3).reals(e->stra1.data(), 6).reals(e->stint.data(), 10);
    put();
    if (size1 > 0) {
      r.reals(e->gausv);
      put();
    }
  }

  if (elset.nreqs > 0) {
    r.ints(elset.ngrqs.data(), elset.nreqs);
    put();
  }
}

void rest25(int nelem, int nreqs, std::unique_ptr<ele25>& heade, ele25*& taile, ivec& ngrqs, int nbs,
            std::unique_ptr<sideb>& bhead, sideb*& btail) {
  const int npoin = ctrl_db::npoin;
  const int nsecs = int(mat_dba::psecs.size());

  // Records 5: the branching sides.
  int maxnn = 0;
  for (int ib = 1; ib <= nbs; ++ib) {
    const std::string at = " OF BRANCHING SIDE " + std::to_string(ib) + " OF THE BSQ SET";
    fio::record_in r = bsq_rest_record("RECORD 5A" + at, 4);
    const int nn = rest_range(bsq_rest_who, "RECORD 5A" + at, "ELEMENT COUNT", r.i4(), 3, std::max(nelem, 3));
    const std::size_t n = std::size_t(nn);
    r = bsq_rest_record("RECORD 5B" + at, 4 * (2 * n + 2) + 8 * (n + n * n + 4 * n * n));
    std::unique_ptr<sideb> s = new_sideb(nn, 0, 0);
    r.ints(s->lnods);
    r.reals(s->alph0);
    r.reals(s->fc);
    r.reals(s->c);
    for (int j = -1; j <= 0; ++j) rest_range(bsq_rest_who, "RECORD 5B" + at, "SIDE NODE", s->lnods(j), 1, npoin);
    for (int j = 1; j <= 2 * nn; ++j)
      rest_range(bsq_rest_who, "RECORD 5B" + at, "NODE OFF THE SIDE", std::abs(s->lnods(j)), 1, npoin);
    maxnn = std::max(maxnn, nn);
    sideb* raw = s.get();
    if (btail)
      btail->next = std::move(s);
    else
      bhead = std::move(s);
    btail = raw;
  }

  // Records 6: the elements. The derivatives from across the sides are
  // kept apart until all records are made, and given to them after it, so
  // that they lie apart from the records.
  ele25* before = taile;
  std::vector<cartn25> far;
  for (int k = 1; k <= nelem; ++k) {
    std::unique_ptr<ele25> e = new_ele25e();
    const std::string e1 = "RECORD 6A OF ELEMENT " + std::to_string(k) + " OF THE BSQ SET";
    fio::record_in r = bsq_rest_record(e1, bsq_e1_bytes);
    e->numel = r.i4();
    e->matno = rest_range(bsq_rest_who, e1, "SECTION POSITION", r.i4(), 1, nsecs);
    r.ints(e->lnods.data(), 12);
    r.ints(e->lside.data(), 4);
    const int size1 = rest_range(bsq_rest_who, e1, "VARIABLE COUNT", r.i4(), 0, 99999);
    const int size2 = rest_range(bsq_rest_who, e1, "POINT COUNT", r.i4(), 0, 99999);
    rest_require((size1 == 0) == (size2 == 0), bsq_rest_who, e1, "THE EXTENTS OF ITS VARIABLES DISAGREE");
    for (int v = 1; v <= 4; ++v) rest_range(bsq_rest_who, e1, "NODE", e->lnods(v), 1, npoin);
    for (int v = 5; v <= 12; ++v) rest_range(bsq_rest_who, e1, "PATCH ENTRY", e->lnods(v), -maxnn, npoin);
    for (int v = 1; v <= 4; ++v) rest_range(bsq_rest_who, e1, "NEIGHBOUR POSITION", e->lside(v), -nbs, nelem);

    const std::string at = " OF ELEMENT " + std::to_string(e->numel) + " OF THE BSQ SET";
    r = bsq_rest_record("RECORD 6B" + at, bsq_e2_bytes);
    r.reals(e->area.data(), 5);
    e->lb = r.r8();
    e->angle = r.r8();
    r.reals(e->cartd.data(), 40);
    r.reals(far.emplace_back().data(), 32);
    r.reals(e->normd.data(), 64);
    r.reals(e->ns.data(), 8);
    r.reals(e->a0.data(), 4);
    r.reals(e->ci.data(), 4);
    r.reals(e->gamma.data(), 4);
    r.reals(e->stra0.data(), 3);
    r.reals(e->stra1.data(), 6);
    r.reals(e->stint.data(), 10);
    if (size1 > 0) {
      // The record's length is checked before the array is made.
      r = bsq_rest_record("RECORD 6C" + at, std::size_t(size1) * std::size_t(size2) * 8);
      e->gausv.allocate(size1, size2);
      r.reals(e->gausv.data(), e->gausv.size());
    }
    bsq_relink(*e, bhead.get(), nbs);
    add_ele25e(std::move(e), heade, taile);
  }
  std::size_t k = 0;
  for (ele25* e = before ? before->next.get() : heade.get(); e; e = e->next.get())
    if (k < far.size()) e->cartn = std::make_unique<cartn25>(far[k++]);

  // Record 7: the history requests.
  if (nreqs > 0) {
    fio::record_in r = bsq_rest_record("RECORD 7 OF THE BSQ SET", std::size_t(nreqs) * 4);
    ngrqs.allocate(nreqs);
    r.ints(ngrqs.data(), nreqs);
  }
}

}  // namespace vosk::ele25_db
