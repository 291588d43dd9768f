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
#include <string>

#include "bsq/ele25_db.h"
#include "input/fio.h"
#include "input/runend.h"

namespace vosk::ele25_db {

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
    r.reals(e->cartd.data(), 72).reals(e->normd.data(), 64).reals(e->ns.data(), 8);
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

}  // namespace vosk::ele25_db
