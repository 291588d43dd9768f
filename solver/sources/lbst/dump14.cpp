// Restart section of an LBST set: written by dump14 (task DUMPIN) on unit
// 50, read back by the set input (S4, S5) and rest14 (the rest) on unit 51.
//   S1  "ELSET "
//   S2  "LBST  ", set name S30
//   S3  nelem
//   S4  nelem, nreqs, narch (I4), logst, lside, gauss (L4), plstr (I4),
//       angdf (R8), nonrg (L4), locax (I4)
//   S5  initialminthickness (R8), iscomputedinitialminthickness (L4), then
//       nnode (I4), the node count of the element cards, so that a set
//       continued after the restart reads its cards as before
// per element, head to tail:
//   E1  numel, matno, lnods(1:6), lside(1:3), ldv2sd(1:3), nvare, nlayr (I4)
//   E2  area1, lb, angle, a(3,0:3), b(3,0:3), ci, stra0, stra1, stint (R8)
//   E3  stres (3, nlayr) (R8)
//   E4  gausv (nvare, nlayr) (R8), only when nvare > 0
// after the last element:
//   H1  ngrqs (I4), only when nreqs > 0
// nvare is 0 for an element without internal variables, whose gausv stays
// unallocated when read back.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "lbst/ele14_db.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele14_db {

namespace {

constexpr int lbst_dump_unit = 50;
constexpr int lbst_read_unit = 51;
constexpr const char* lbst_rest_who = "REST14";
constexpr std::size_t lbst_e1_ints = 16;
constexpr std::size_t lbst_e2_reals = 49;

void lbst_dump_put(const fio::record& r) {
  if (fio::write_record(lbst_dump_unit, r) != 0) runen2("");
}

// The reals of E2, in their order.
void lbst_e2_fields(fio::record& r, const ele14& e) {
  r.r8(e.area1).r8(e.lb).r8(e.angle);
  r.reals(e.a.data(), 12).reals(e.b.data(), 12);
  r.reals(e.ci.data(), 3).reals(e.stra0.data(), 3).reals(e.stra1.data(), 6).reals(e.stint.data(), 10);
}

}  // namespace

void dump14(const ele14_set& elset) {
  // The list gives the count, so that the reader takes exactly the
  // elements that follow.
  int nelem = 0;
  for (const ele14* e = elset.head.get(); e; e = e->next.get()) ++nelem;
  fio::record r;
  lbst_dump_put(r.text("ELSET ", 6));
  r.clear();
  lbst_dump_put(r.text("LBST  ", 6).text(elset.sname, 30));
  r.clear();
  lbst_dump_put(r.i4(nelem));
  r.clear();
  r.i4(nelem).i4(elset.nreqs).i4(elset.narch).l4(elset.logst).l4(elset.lside).l4(elset.gauss).i4(elset.plstr);
  r.r8(elset.angdf).l4(elset.nonrg).i4(elset.locax);
  lbst_dump_put(r);
  r.clear();
  lbst_dump_put(r.r8(elset.initialminthickness).l4(elset.iscomputedinitialminthickness).i4(elset.nnode));

  for (const ele14* e = elset.head.get(); e; e = e->next.get()) {
    const int nvare = e->gausv.allocated() ? int(e->gausv.size(1)) : 0;
    const int nlayr = mat_dba::psecs(e->matno).p->iprop(1);
    r.clear();
    r.i4(e->numel).i4(e->matno).ints(e->lnods.data(), 6).ints(e->lside.data(), 3).ints(e->ldv2sd.data(), 3);
    lbst_dump_put(r.i4(nvare).i4(nlayr));
    r.clear();
    lbst_e2_fields(r, *e);
    lbst_dump_put(r);
    r.clear();
    lbst_dump_put(r.reals(e->stres.data(), e->stres.size()));
    if (nvare > 0) {
      r.clear();
      lbst_dump_put(r.reals(e->gausv.data(), e->gausv.size()));
    }
  }
  if (elset.nreqs > 0) {
    r.clear();
    lbst_dump_put(r.ints(elset.ngrqs.data(), elset.nreqs));
  }
}

// Every count, position and node number read is checked against what it
// sizes or names before it is used; a record of another length than its
// counts give stops the run, so a damaged file never builds a damaged set.
void rest14(int nelem, int nreqs, ele14_set& elset) {
  const int npoin = ctrl_db::npoin;
  const int nsecs = int(mat_dba::psecs.size());
  for (int k = 1; k <= nelem; ++k) {
    std::unique_ptr<ele14> e = new_ele14e();
    const std::string e1 = "RECORD E1 OF ELEMENT " + std::to_string(k) + " OF THE LBST SET";
    fio::record_in r = rrec(lbst_read_unit, lbst_rest_who);
    rest_require(r.length() == lbst_e1_ints * 4, lbst_rest_who, e1, "A RECORD OF ANOTHER LENGTH");
    e->numel = r.i4();
    e->matno = rest_range(lbst_rest_who, e1, "SECTION POSITION", r.i4(), 1, nsecs);
    r.ints(e->lnods.data(), 6);
    r.ints(e->lside.data(), 3);
    r.ints(e->ldv2sd.data(), 3);
    const int nvare = rest_range(lbst_rest_who, e1, "GAUSS-POINT VARIABLES", r.i4(), 0, 99999);
    const int nlayr = std::max(rest_range(lbst_rest_who, e1, "LAYER COUNT", r.i4(), -99999, 99999), 0);
    for (int v = 1; v <= 3; ++v) rest_range(lbst_rest_who, e1, "NODE", e->lnods(v), 1, npoin);
    for (int v = 4; v <= 6; ++v)
      if (e->lnods(v) > npoin) rest_range0(lbst_rest_who, e1, "PATCH NODE", e->lnods(v), 1, npoin);
    for (int v = 1; v <= 3; ++v) rest_range(lbst_rest_who, e1, "NEIGHBOUR POSITION", e->lside(v), -nelem, nelem);

    const std::string at = " OF ELEMENT " + std::to_string(e->numel) + " OF THE LBST SET";
    r = rrec(lbst_read_unit, lbst_rest_who);
    rest_require(r.length() == lbst_e2_reals * 8, lbst_rest_who, "RECORD E2" + at, "A RECORD OF ANOTHER LENGTH");
    e->area1 = r.r8();
    e->lb = r.r8();
    e->angle = r.r8();
    r.reals(e->a.data(), 12);
    r.reals(e->b.data(), 12);
    r.reals(e->ci.data(), 3);
    r.reals(e->stra0.data(), 3);
    r.reals(e->stra1.data(), 6);
    r.reals(e->stint.data(), 10);

    r = rrec(lbst_read_unit, lbst_rest_who);
    rest_require(r.length() == std::size_t(3) * std::size_t(nlayr) * 8, lbst_rest_who, "RECORD E3" + at,
                 "A RECORD OF ANOTHER LENGTH");
    e->stres.allocate(3, nlayr);
    r.reals(e->stres.data(), e->stres.size());
    if (nvare > 0) {
      r = rrec(lbst_read_unit, lbst_rest_who);
      rest_require(r.length() == std::size_t(nvare) * std::size_t(nlayr) * 8, lbst_rest_who, "RECORD E4" + at,
                   "A RECORD OF ANOTHER LENGTH");
      e->gausv.allocate(nvare, nlayr);
      r.reals(e->gausv.data(), e->gausv.size());
    }
    add_ele14e(std::move(e), elset.head, elset.tail);
  }
  if (nreqs > 0) {
    fio::record_in r = rrec(lbst_read_unit, lbst_rest_who);
    rest_require(r.length() == std::size_t(nreqs) * 4, lbst_rest_who, "RECORD H1 OF THE LBST SET",
                 "A RECORD OF ANOTHER LENGTH");
    elset.ngrqs.allocate(nreqs);
    r.ints(elset.ngrqs.data(), nreqs);
  }
}

}  // namespace vosk::ele14_db
