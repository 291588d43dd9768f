// Restart section of a TETRA set, written by dump04 (task DUMPIN) on unit
// 50 and read back on unit 51 by rest04_set (task RESTAR of the set input);
// the driver reads R1 to R3.
//   R1  "ELSET "
//   R2  "TETRA ", set name (30 characters)
//   R3  nelem
//   R4  nelem, nreqs, narch (I4), gauss (L4), plstr (I4), angdf(3), btscal
//       (R8), small, nodvo (L4): 60 bytes
// per element, in list order:
//   R5  numel, matno, lnods(4), ng (I4): 28 bytes; ng the length of gausv,
//       0 when it has none
//   R6  dvol, angle(3), cd(4, 3) by columns, stint(6) (R8): 176 bytes
//   R7  gausv(ng) (R8)                                  ng > 0
// after the last element:
//   R8  ngrqs(nreqs) (I4)                               nreqs > 0
// after the section of the first TETRA set, the nodal-averaged form:
//   N1  stab (R8), nodvo (L4), the count of nodes with internal variables
//       (I4), then per such node its internal number, the length of its
//       values (I4) and the values (R8)
// The nodal arrays are not in the file: the first task after the restart
// builds them again from the sets, as NEW and GAUSSC build them, and puts
// the nodal internal variables of N1 back.
#include <memory>
#include <string>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "tetra/ele04_db.h"

namespace vosk::ele04_db {

namespace {

constexpr int restart04_dump = 50;
constexpr int restart04_read = 51;
constexpr std::size_t restart04_r4 = 60, restart04_r5 = 28, restart04_r6 = 176;

void restart04_put(fio::record& r) {
  wrec(restart04_dump, r);
  r.clear();
}

fio::record_in restart04_record(std::string_view who, std::string_view what, std::size_t bytes) {
  fio::record_in r = rrec(restart04_read, who);
  rest_require(r.length() == bytes, who, what, "A RECORD OF ANOTHER LENGTH");
  return r;
}

// N1: the model-wide values of the nodal-averaged form.
void restart04_nodal_dump() {
  fio::record r;
  int count = 0;
  if (built && ngset.allocated())
    for (int i = 1; i <= ngset.size(); ++i)
      if (ngset(i) == 1) ++count;
  r.r8(stab).l4(nodvo).i4(count);
  if (count > 0)
    for (int i = 1; i <= ngset.size(); ++i) {
      if (ngset(i) != 1) continue;
      const int n = ngptr(i + 1) - ngptr(i);
      r.i4(i).i4(n).reals(ngauv.data() + (ngptr(i) - 1), n);
    }
  restart04_put(r);
}

void restart04_nodal_read() {
  constexpr std::string_view who = "REST04";
  const std::string what = "RECORD N1 OF THE TETRA SETS";
  fio::record_in r = rrec(restart04_read, who);
  rest_require(r.length() >= 16, who, what, "A RECORD OF ANOTHER LENGTH");
  stab = r.r8();
  nodvo = r.l4();
  const int count = rest_range(who, what, "NODE COUNT", r.i4(), 0, ctrl_db::npoin);
  pending_ngv.clear();
  std::size_t left = r.length() - 16;
  for (int k = 0; k < count; ++k) {
    rest_require(left >= 8, who, what, "A RECORD OF ANOTHER LENGTH");
    pending_ngv_t p;
    p.node = rest_range(who, what, "NODE", r.i4(), 1, ctrl_db::npoin);
    const int n = rest_range(who, what, "VALUE COUNT", r.i4(), 0, int((left - 8) / 8));
    left -= 8 + 8 * std::size_t(n);
    p.values.resize(std::size_t(n));
    r.reals(p.values.data(), n);
    pending_ngv.push_back(std::move(p));
  }
  rest_require(left == 0, who, what, "A RECORD OF ANOTHER LENGTH");
  restored = true;
}

}  // namespace

void dump04(const ele04_set& elset) {
  const int nelem = int(elset.elems.size());
  fio::record r;
  r.text("ELSET ", 6);
  restart04_put(r);
  r.text("TETRA ", 6).text(elset.sname, 30);
  restart04_put(r);
  r.i4(nelem);
  restart04_put(r);
  r.i4(nelem).i4(elset.nreqs).i4(elset.narch).l4(elset.gauss).i4(elset.plstr).reals(elset.angdf.data(), 3);
  r.r8(elset.btscal).l4(elset.small).l4(elset.nodvo);
  restart04_put(r);
  for (const ele04& e : elset.elems) {
    const int ng = e.gausv.allocated() ? int(e.gausv.size()) : 0;
    r.i4(e.numel).i4(e.matno).ints(e.lnods.data(), 4).i4(ng);
    restart04_put(r);
    r.r8(e.dvol).reals(e.angle.data(), 3).reals(e.cd.data(), 12).reals(e.stint.data(), 6);
    restart04_put(r);
    if (ng > 0) {
      r.reals(e.gausv.data(), ng);
      restart04_put(r);
    }
  }
  if (elset.nreqs > 0) {
    r.ints(elset.ngrqs.data(), elset.nreqs);
    restart04_put(r);
  }
  if (!sets.empty() && sets.front().get() == &elset) restart04_nodal_dump();
}

void rest04_set(std::string_view elsnam) {
  constexpr std::string_view who = "INPD04";
  const bool first = sets.empty();
  auto fresh = std::make_unique<ele04_set>();
  ele04_set& set = *fresh;
  set.sname = std::string(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
  const std::string of_set = " OF THE TETRA SET " + set.sname;
  const std::string r4 = "RECORD R4" + of_set;
  fio::record_in r = restart04_record(who, r4, restart04_r4);
  const int nelem = rest_range(who, r4, "ELEMENT COUNT", r.i4(), 0, 2147483647);
  set.nreqs = rest_range(who, r4, "REQUEST COUNT", r.i4(), 0, 2147483647);
  set.narch = r.i4();
  set.gauss = r.l4();
  set.plstr = r.i4();
  r.reals(set.angdf.data(), 3);
  set.btscal = r.r8();
  set.small = r.l4();
  set.nodvo = r.l4();
  set.lside = !set.nodvo;

  // rest04: the elements and the requests
  const int npoin = ctrl_db::npoin;
  const int nsecs = int(mat_dba::psecs.size());
  // the list grows record by record: a damaged count meets the end of the
  // file, not a wild allocation
  for (int k = 1; k <= nelem; ++k) {
    const std::string at = " OF ELEMENT " + std::to_string(k) + of_set;
    const std::string r5 = "RECORD R5" + at;
    r = restart04_record("REST04", r5, restart04_r5);
    ele04 e;
    e.numel = r.i4();
    e.matno = rest_range("REST04", r5, "SECTION POSITION", r.i4(), 1, nsecs);
    r.ints(e.lnods.data(), 4);
    for (int i = 1; i <= 4; ++i) rest_range("REST04", r5, "NODE", e.lnods(i), 1, npoin);
    const int ng = rest_range("REST04", r5, "INTERNAL VARIABLES", r.i4(), 0, 2147483647);
    r = restart04_record("REST04", "RECORD R6" + at, restart04_r6);
    e.dvol = r.r8();
    r.reals(e.angle.data(), 3);
    r.reals(e.cd.data(), 12);
    r.reals(e.stint.data(), 6);
    if (ng > 0) {
      // the length is compared in 64 bits before gausv is allocated
      r = rrec(restart04_read, "REST04");
      rest_require((unsigned long long)r.length() == 8ULL * (unsigned long long)ng, "REST04", "RECORD R7" + at,
                   "A RECORD OF ANOTHER LENGTH");
      e.gausv.allocate(ng);
      r.reals(e.gausv.data(), ng);
    }
    add_ele04e(std::move(e), set.elems);
  }
  if (set.nreqs > 0) {
    r = rrec(restart04_read, "REST04");
    rest_require((unsigned long long)r.length() == 4ULL * (unsigned long long)set.nreqs, "REST04",
                 "RECORD R8" + of_set, "A RECORD OF ANOTHER LENGTH");
    set.ngrqs.allocate(set.nreqs);
    r.ints(set.ngrqs.data(), set.nreqs);
  }
  set.nelem = nelem;
  add_ele04(std::move(fresh));
  if (first) restart04_nodal_read();
}

void restore04() {
  restored = false;
  std::vector<pending_ngv_t> kept;
  kept.swap(pending_ngv);
  if (!nodvo) return;
  const int npoin = ctrl_db::npoin;
  rebuild04(npoin);
  for (auto& s : sets)
    if (s->nodvo) adjacency04(s->elems, s->lside);
  toar04n(npoin);
  int istop = 0;
  for (auto& s : sets)
    if (s->nodvo) gaus04(s->elems, npo_db::coord, istop, s->gauss, s->angdf, true);
  gaus04n(npoin, npo_db::coord);
  nodal_sums = false;
  for (const pending_ngv_t& p : kept) {
    const int n = ngptr(p.node + 1) - ngptr(p.node);
    rest_require(ncc(1, p.node) > 1 && n == int(p.values.size()), "REST04", "RECORD N1 OF THE TETRA SETS",
                 "INTERNAL VARIABLES OF A NODE THAT THE SETS DO NOT GIVE");
    std::copy(p.values.begin(), p.values.end(), ngauv.data() + (ngptr(p.node) - 1));
    ngset(p.node) = 1;
  }
}

}  // namespace vosk::ele04_db
