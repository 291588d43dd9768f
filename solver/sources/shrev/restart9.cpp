// Restart section of a SHREV set, written by dump09 (task DUMPIN) on unit
// 50 and read back on unit 51 by rest09_set (task RESTAR of the set input);
// the driver reads R1 to R3.
//   R1  "ELSET "
//   R2  "SHREV ", set name (30 characters)
//   R3  nelem
//   R4  nnode, ngaus, nstre, axesc, nreqs, narch (I4), gauss (L4): gauss
//       last, so that a restarted set keeps its geometry as it was
//   R5  posgp(ngaus), shape(nnode, ngaus), deriv(nnode, ngaus), weigh(ngaus)
// per element, in list order:
//   R6  numel, matno, lnods(nnode) (I4), phil(max(1, axesc)), jac, r0
//       (ngaus), stra0, stres (nstre, ngaus), sede0, sedef (ngaus) (R8)
//   R7  ehist(5, ngaus), strap(nstre, ngaus) (R8)        plastic elements
// after the last element:
//   R8  ngrqs(nreqs) (I4)                                nreqs > 0
// The writer follows what an element holds, the reader its section: the
// plastic arrays exist exactly for the elements of plastic sections.
#include <algorithm>
#include <memory>
#include <string>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "shrev/ele09_db.h"

namespace vosk::ele09_db {

namespace {

constexpr int restart9_dump = 50;
constexpr int restart9_read = 51;

void restart9_put(fio::record& r) {
  wrec(restart9_dump, r);
  r.clear();
}

fio::record_in restart9_record(std::string_view what, std::size_t bytes) {
  fio::record_in r = rrec(restart9_read, "REST09");
  rest_require(r.length() == bytes, "REST09", what, "A RECORD OF ANOTHER LENGTH");
  return r;
}

}  // namespace

void dump09(const ele09_set& set) {
  fio::record r;
  r.text("ELSET ", 6);
  restart9_put(r);
  r.text("SHREV ", 6).text(set.sname, 30);
  restart9_put(r);
  r.i4(int(set.elems.size()));
  restart9_put(r);
  r.i4(set.nnode).i4(set.ngaus).i4(set.nstre).i4(set.axesc).i4(set.nreqs).i4(set.narch).l4(set.gauss);
  restart9_put(r);
  r.reals(set.posgp).reals(set.shape).reals(set.deriv).reals(set.weigh);
  restart9_put(r);
  for (const ele09& e : set.elems) {
    r.i4(e.numel).i4(e.matno).ints(e.lnods);
    r.reals(e.phil).reals(e.jac).reals(e.r0).reals(e.stra0).reals(e.stres).reals(e.sede0).reals(e.sedef);
    restart9_put(r);
    if (e.ehist.allocated()) {
      r.reals(e.ehist).reals(e.strap);
      restart9_put(r);
    }
  }
  if (set.nreqs > 0) {
    r.ints(set.ngrqs.data(), set.nreqs);
    restart9_put(r);
  }
}

void rest09_set(std::string_view elsnam, int nelem) {
  auto fresh = std::make_unique<ele09_set>();
  ele09_set& set = *fresh;
  set.sname = std::string(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
  const std::string of_set = " OF THE SHREV SET " + set.sname;
  const std::string r4 = "RECORD R4" + of_set;
  rest_range("REST09", "RECORD R3" + of_set, "ELEMENT COUNT", nelem, 0, 2147483647);
  fio::record_in r = restart9_record(r4, 28);
  set.nnode = rest_range("REST09", r4, "NODES AN ELEMENT", r.i4(), 2, 3);
  set.ngaus = rest_range("REST09", r4, "POINTS AN ELEMENT", r.i4(), set.nnode - 1, set.nnode);
  const int nstre = ctrl_db::ntype == 1 ? 3 : 5;
  set.nstre = rest_range("REST09", r4, "RESULTANTS A POINT", r.i4(), nstre, nstre);
  set.axesc = r.i4();
  rest_require(set.axesc == 0 || set.axesc == 1 || set.axesc == set.nnode, "REST09", r4,
               "A LOCAL AXES CODE OF 0, 1 OR NNODE");
  set.nreqs = rest_range("REST09", r4, "REQUEST COUNT", r.i4(), 0, 2147483647);
  set.narch = r.i4();
  set.gauss = r.l4();
  size_tables(set);
  const int nn = set.nnode, ng = set.ngaus;
  r = restart9_record("RECORD R5" + of_set, 8 * std::size_t(2 * ng + 2 * nn * ng));
  r.reals(set.posgp);
  r.reals(set.shape);
  r.reals(set.deriv);
  r.reals(set.weigh);

  const int npoin = ctrl_db::npoin;
  const int nsecs = int(mat_dba::psecs.size());
  const std::size_t r6 = 4 * std::size_t(2 + nn) +
                         8 * std::size_t(std::max(1, set.axesc) + 4 * ng + 2 * set.nstre * ng);
  // the list grows record by record: a damaged count meets the end of the
  // file, not a wild allocation
  for (int k = 1; k <= nelem; ++k) {
    const std::string at = " OF ELEMENT " + std::to_string(k) + of_set;
    const std::string r6name = "RECORD R6" + at;
    r = restart9_record(r6name, r6);
    const int numel = r.i4();
    const int matno = rest_range("REST09", r6name, "SECTION POSITION", r.i4(), 1, nsecs);
    rest_require(mat_dba::psecs(matno).p->secty == 43, "REST09", r6name, "A SECTION OF TYPE SHREV1");
    ele09 e = new_ele09e(set, matno, plastic_section(matno));
    e.numel = numel;
    r.ints(e.lnods);
    for (int i = 1; i <= nn; ++i) rest_range("REST09", r6name, "NODE", e.lnods(i), 1, npoin);
    r.reals(e.phil);
    r.reals(e.jac);
    r.reals(e.r0);
    r.reals(e.stra0);
    r.reals(e.stres);
    r.reals(e.sede0);
    r.reals(e.sedef);
    if (e.ehist.allocated()) {
      r = restart9_record("RECORD R7" + at, 8 * std::size_t(e.ehist.size() + e.strap.size()));
      r.reals(e.ehist);
      r.reals(e.strap);
    }
    set.elems.push_back(std::move(e));
  }
  if (set.nreqs > 0) rest_requests(restart9_read, "REST09", "RECORD R8" + of_set, set.nreqs, set.ngrqs);
  set.nelem = nelem;
  add_ele09(std::move(fresh));
}

}  // namespace vosk::ele09_db
