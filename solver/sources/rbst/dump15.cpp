// Restart section of an RBST set: written by dump15 (task DUMPIN) on unit
// 50, read back by the set input (S4) and rest15 (the rest) on unit 51.
//   S1  "ELSET "
//   S2  "RBST  ", set name S30
//   S3  nelem
//   S4  nelem, nreqs, narch, nrf (I4), logst, lside, gauss (L4), plstr (I4),
//       angdf (R8), shear (I4)
// per bar, in list order:
//   B1  numel, lnods(1:4), secno (I4)
//   B2  l0, curv(2,2), fc(2), dc(2), stint(3) (R8)
// per element, in list order:
//   E1  numel, matno, lnods(1:6), lside(1:3), nvare, nlayr (I4; nvare and
//       nlayr the extents of gausv, 0 0 when it is not allocated)
//   E2  area1, lb, angle, a(3), b(3), c(3,3,2), cd(4,2,3), a0(3), ci(3),
//       gamma(3), stra1(6), the set's stint(1:10) of the element (R8),
//       mems(3) (L4)
//   E3  gausv(nvare, nlayr) (R8), only when nvare and nlayr are positive
// after the last element:
//   H1  ngrqs (I4), only when nreqs > 0
// The side slots of the elements are not written: every bar goes back into
// the slots its attachment codes name. The NSHEAR node tables are rebuilt
// before the first internal forces.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "rbst/ele15_db.h"

namespace vosk::ele15_db {

namespace {

constexpr int r15_dump_unit = 50;
constexpr int r15_read_unit = 51;
constexpr const char* r15_who = "REST15";
constexpr std::size_t r15_b1_bytes = 6 * 4, r15_b2_bytes = 12 * 8;
constexpr std::size_t r15_e1_bytes = 13 * 4, r15_e2_bytes = 76 * 8 + 3 * 4;

void r15_put(const fio::record& r) {
  if (fio::write_record(r15_dump_unit, r) != 0) runen2("");
}

}  // namespace

void dump15(const ele15_set& set) {
  const int nelem = int(set.elems.size());
  fio::record r;
  r15_put(r.text("ELSET ", 6));
  r.clear();
  r15_put(r.text("RBST  ", 6).text(set.sname, 30));
  r.clear();
  r15_put(r.i4(nelem));
  r.clear();
  r.i4(nelem).i4(set.nreqs).i4(set.narch).i4(int(set.bars.size()));
  r.l4(set.logst).l4(set.lside).l4(set.gauss).i4(set.plstr).r8(set.angdf).i4(set.shear);
  r15_put(r);
  for (const auto& bp : set.bars) {
    const reinf& b = *bp;
    r.clear();
    r15_put(r.i4(b.numel).ints(b.lnods.data(), 4).i4(b.secno));
    r.clear();
    r.r8(b.l0).reals(b.curv.data(), 4).reals(b.fc.data(), 2).reals(b.dc.data(), 2).reals(b.stint.data(), 3);
    r15_put(r);
  }
  const bool have_stint = set.stint.size(1) == 10 && set.stint.size(2) >= nelem;
  for (int o = 1; o <= nelem; ++o) {
    const ele15& e = set.elems[std::size_t(o - 1)];
    const bool g = e.gausv.allocated();
    const int nvare = g ? int(e.gausv.size(1)) : 0, nlayr = g ? int(e.gausv.size(2)) : 0;
    r.clear();
    r.i4(e.numel).i4(e.matno).ints(e.lnods.data(), 6).ints(e.lside.data(), 3).i4(nvare).i4(nlayr);
    r15_put(r);
    r.clear();
    r.r8(e.area1).r8(e.lb).r8(e.angle).reals(e.a.data(), 3).reals(e.b.data(), 3);
    r.reals(e.c.data(), 18).reals(e.cd.data(), 24).reals(e.a0.data(), 3).reals(e.ci.data(), 3);
    r.reals(e.gamma.data(), 3).reals(e.stra1.data(), 6);
    for (int k = 1; k <= 10; ++k) r.r8(have_stint ? set.stint(k, o) : 0.0);
    for (int k = 1; k <= 3; ++k) r.l4(e.mems(k));
    r15_put(r);
    if (nvare > 0 && nlayr > 0) {
      r.clear();
      r15_put(r.reals(e.gausv.data(), e.gausv.size()));
    }
  }
  if (set.nreqs > 0) {
    r.clear();
    r15_put(r.ints(set.ngrqs.data(), set.nreqs));
  }
}

// Every count, position and node number read is checked against what it
// sizes or names; a record of another length than its counts give stops
// the run, so a damaged file never builds a damaged set.
void rest15(ele15_set& set) {
  const int npoin = ctrl_db::npoin;
  const int nsecs = int(mat_dba::psecs.size());
  const int nelem = set.nelem, nrf = set.nrf;
  for (int k = 1; k <= nrf; ++k) {
    const std::string at = " OF BAR " + std::to_string(k) + " OF THE RBST SET";
    fio::record_in r = rrec(r15_read_unit, r15_who);
    rest_require(r.length() == r15_b1_bytes, r15_who, "RECORD B1" + at, "A RECORD OF ANOTHER LENGTH");
    std::unique_ptr<reinf> b = new_reinf();
    b->numel = r.i4();
    r.ints(b->lnods.data(), 4);
    b->secno = rest_range(r15_who, "RECORD B1" + at, "SECTION POSITION", r.i4(), 1, nsecs);
    for (int v = 1; v <= 2; ++v) rest_range(r15_who, "RECORD B1" + at, "NODE", b->lnods(v), 1, npoin);
    for (int v = 3; v <= 4; ++v) {
      const int m = std::abs(b->lnods(v));
      if (m != 0 && (m % 10 < 1 || m % 10 > 3 || m / 10 < 1 || m / 10 > nelem))
        rest_range(r15_who, "RECORD B1" + at, "ATTACHMENT CODE", b->lnods(v), 11, 10 * nelem + 3);
    }
    r = rrec(r15_read_unit, r15_who);
    rest_require(r.length() == r15_b2_bytes, r15_who, "RECORD B2" + at, "A RECORD OF ANOTHER LENGTH");
    b->l0 = r.r8();
    r.reals(b->curv.data(), 4);
    r.reals(b->fc.data(), 2);
    r.reals(b->dc.data(), 2);
    r.reals(b->stint.data(), 3);
    set.bars.push_back(std::move(b));
  }
  // The element stresses are kept as read and sized at the end, so that a
  // damaged count allocates nothing before its records fail to come.
  std::vector<double> st;
  for (int o = 1; o <= nelem; ++o) {
    const std::string e1 = "RECORD E1 OF ELEMENT " + std::to_string(o) + " OF THE RBST SET";
    fio::record_in r = rrec(r15_read_unit, r15_who);
    rest_require(r.length() == r15_e1_bytes, r15_who, e1, "A RECORD OF ANOTHER LENGTH");
    ele15 e = new_ele15e();
    e.numel = r.i4();
    e.matno = rest_range(r15_who, e1, "SECTION POSITION", r.i4(), 1, nsecs);
    r.ints(e.lnods.data(), 6);
    r.ints(e.lside.data(), 3);
    const int nvare = rest_range(r15_who, e1, "GAUSS-POINT VARIABLES", r.i4(), 0, 99999);
    const int nlayr = rest_range(r15_who, e1, "LAYER COUNT", r.i4(), 0, 99999);
    for (int v = 1; v <= 3; ++v) rest_range(r15_who, e1, "NODE", e.lnods(v), 1, npoin);
    for (int v = 4; v <= 6; ++v) rest_range0(r15_who, e1, "PATCH NODE", e.lnods(v), 1, npoin);
    for (int v = 1; v <= 3; ++v) rest_range0(r15_who, e1, "NEIGHBOUR POSITION", e.lside(v), 1, nelem);

    const std::string at = " OF ELEMENT " + std::to_string(e.numel) + " OF THE RBST SET";
    r = rrec(r15_read_unit, r15_who);
    rest_require(r.length() == r15_e2_bytes, r15_who, "RECORD E2" + at, "A RECORD OF ANOTHER LENGTH");
    e.area1 = r.r8();
    e.lb = r.r8();
    e.angle = r.r8();
    r.reals(e.a.data(), 3);
    r.reals(e.b.data(), 3);
    r.reals(e.c.data(), 18);
    r.reals(e.cd.data(), 24);
    r.reals(e.a0.data(), 3);
    r.reals(e.ci.data(), 3);
    r.reals(e.gamma.data(), 3);
    r.reals(e.stra1.data(), 6);
    for (int k = 1; k <= 10; ++k) st.push_back(r.r8());
    for (int k = 1; k <= 3; ++k) e.mems(k) = r.l4();
    if (nvare > 0 && nlayr > 0) {
      r = rrec(r15_read_unit, r15_who);
      rest_require(r.length() == std::size_t(nvare) * std::size_t(nlayr) * 8, r15_who, "RECORD E3" + at,
                   "A RECORD OF ANOTHER LENGTH");
      e.gausv.allocate(nvare, nlayr);
      r.reals(e.gausv.data(), e.gausv.size());
    }
    add_ele15e(std::move(e), set);
  }
  if (set.nreqs > 0) {
    fio::record_in r = rrec(r15_read_unit, r15_who);
    rest_require(r.length() == std::size_t(set.nreqs) * 4, r15_who, "RECORD H1 OF THE RBST SET",
                 "A RECORD OF ANOTHER LENGTH");
    set.ngrqs.allocate(set.nreqs);
    r.ints(set.ngrqs.data(), set.nreqs);
  }
  set.stint = rmat(10, std::max(nelem, 1));
  for (int o = 1; o <= nelem; ++o)
    for (int k = 1; k <= 10; ++k) set.stint(k, o) = st[std::size_t(10 * (o - 1) + k - 1)];
  // Every bar back into the slots its codes name.
  for (const auto& b : set.bars)
    for (int v = 3; v <= 4; ++v) {
      const int m = std::abs(b->lnods(v));
      if (m != 0) set.elems[std::size_t(m / 10 - 1)].si(m % 10) = b.get();
    }
  set.gready = false;
}

}  // namespace vosk::ele15_db
