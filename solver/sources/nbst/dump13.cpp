// Restart section of an NBST set, written by dump13 (task DUMPIN) on unit 50;
// the set input (record 4) and the restart reader of the set (the rest) read
// it back on unit 51 in the same order.
//    1  "ELSET "
//    2  "NBST  ", set name (30 characters)
//    3  nelem
//    4  nelem, nreqs, narch, nbs (I4), logst, lside, gauss (L4), plstr (I4),
//       angdf (R8), shear, locax (I4): 48 bytes
// per branching side, in list order:
//    5  nn
//    6  lnods(-1:nn) (I4), alph0(nn), fc(nn, nn), c(3, nn), gamma(nn) (R8);
//       gamma, the rotation measure of each element at the side, is there
//       so that the first step after a restart gives what the uninterrupted
//       run gives
// per element, head to tail:
//    7  numel, matno, lnods(6), lside(3), size1, nlayr (I4): 52 bytes
//    8  area1, lb, angle, a(3), b(3), c(3,3,2), cd(4,2,3), a0(3), ci(3),
//       gamma(3), stra1(6), stint(10) (R8), mems(3) (L4), usage(2) (R8):
//       636 bytes
//    9  stres(3, nlayr) (R8)
//   10  gausv(size1, nlayr) (R8), only when size1 > 0
// after the last element:
//   11  ngrqs(1:nreqs) (I4), only when nreqs > 0
//   12  n, the entries of factors (I4), only for NSHEAR (shear < 0)
//   13  factors(1:n) (R8)
//   14  ninv(1:npoin) (I4)
// size1 is the first extent of the element's gausv, 0 when it holds none;
// nlayr the layer count (iprop(1)) of the element's section. The counts of
// records 3 and 4 are those of the lists, so that the reader takes exactly
// the records that follow.
#include <algorithm>
#include <string>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "nbst/ele13_db.h"

namespace vosk::ele13_db {

namespace {

constexpr int nbst_dump_unit = 50;

}  // namespace

void dump13(const ele13_set& elset) {
  int nelem = 0, nbs = 0;
  for (const ele13* e = elset.head.get(); e; e = e->next.get()) ++nelem;
  for (const sideb* s = elset.bhead.get(); s; s = s->next.get()) ++nbs;
  const int npoin = ctrl_db::npoin;
  if (elset.nreqs > elset.ngrqs.size())
    runen3("DUMP13: THE NBST SET " + std::string(trim(elset.sname)) + " HOLDS FEWER HISTORY REQUESTS THAN NREQS");

  fio::record r;
  auto put = [&r] {
    wrec(nbst_dump_unit, r);  // a failed write stops through runen2
    r.clear();
  };
  r.text("ELSET ", 6);
  put();
  r.text("NBST  ", 6).text(elset.sname, 30);
  put();
  r.i4(nelem);
  put();
  r.i4(nelem).i4(elset.nreqs).i4(elset.narch).i4(nbs);
  r.l4(elset.logst).l4(elset.lside).l4(elset.gauss).i4(elset.plstr);
  r.r8(elset.angdf).i4(elset.shear).i4(elset.locax);
  put();

  for (const sideb* s = elset.bhead.get(); s; s = s->next.get()) {
    r.i4(s->nn);
    put();
    r.ints(s->lnods).reals(s->alph0).reals(s->fc).reals(s->c).reals(s->gamma);
    put();
  }

  int osec = -1, nlayr = 0;
  for (const ele13* e = elset.head.get(); e; e = e->next.get()) {
    if (e->matno != osec) {
      nlayr = mat_dba::psecs(e->matno).p->iprop(1);
      osec = e->matno;
    }
    const int size1 = e->gausv.allocated() ? int(e->gausv.size(1)) : 0;
    r.i4(e->numel).i4(e->matno).ints(e->lnods.data(), 6).ints(e->lside.data(), 3).i4(size1).i4(nlayr);
    put();
    r.r8(e->area1).r8(e->lb).r8(e->angle);
    r.reals(e->a.data(), 3).reals(e->b.data(), 3).reals(e->c.data(), 18).reals(e->cd.data(), 24);
    r.reals(e->a0.data(), 3).reals(e->ci.data(), 3).reals(e->gamma.data(), 3).reals(e->stra1.data(), 6);
    r.reals(e->stint.data(), 10);
    for (int k = 1; k <= 3; ++k) r.l4(e->mems(k));
    r.reals(e->usage.data(), 2);
    put();
    r.reals(e->stres);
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
  if (elset.shear < 0) {
    const int n = elset.factors.allocated() ? int(elset.factors.size()) : 0;
    r.i4(n);
    put();
    r.reals(elset.factors.data(), n);
    put();
    // Nodes the table does not reach yet (not made, or made for fewer
    // nodes) are in no element of the set.
    const int have = int(std::min<std::ptrdiff_t>(elset.ninv.size(), npoin));
    r.ints(elset.ninv.data(), have);
    for (int n = have + 1; n <= npoin; ++n) r.i4(0);
    put();
  }
}

}  // namespace vosk::ele13_db
