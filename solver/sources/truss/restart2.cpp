// Restart section of a TRUSS set (task DUMPIN on unit 50; read back from
// unit 51 by the set input and resta2) and the renumbering of its nodes
// (task UPDLON).
//    1  "ELSET "
//    2  "TRUSS ", set name (30 characters)
//    3  nelem
//    4  nelem, nreqs, narch
// per element, head to tail:
//    5  lnods(1), lnods(2), numel, matno
//    6  gausv (8 values for an elastic-plastic material, else 4)
// after the last element:
//    7  ngrqs(1 .. nreqs), only when nreqs > 0
// Node numbers are internal numbers and matno the section's position: the
// nodal and material sections come before the element sets.
#include <string>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "truss/ele02_db.h"

namespace vosk::ele02_db {

namespace {

constexpr int truss_dump_unit = 50;
constexpr int truss_read_unit = 51;
constexpr std::string_view truss_rest_who = "RESTA2";

}  // namespace

void dumpi2(const ele02_set& elset) {
  int nelem = 0;
  for (const ele02* e = elset.head.get(); e; e = e->next.get()) ++nelem;
  if (elset.nreqs > elset.ngrqs.size())
    runen3("DUMPI2: THE TRUSS SET " + elset.sname + " HOLDS FEWER HISTORY REQUESTS THAN NREQS");
  fio::record r;
  auto put = [&r] {
    wrec(truss_dump_unit, r);  // a failed write stops through runen2
    r.clear();
  };
  r.text("ELSET ", 6);
  put();
  r.text("TRUSS ", 6).text(elset.sname, 30);
  put();
  r.i4(nelem);
  put();
  r.i4(nelem).i4(elset.nreqs).i4(elset.narch);
  put();
  for (const ele02* e = elset.head.get(); e; e = e->next.get()) {
    r.i4(e->lnods[0]).i4(e->lnods[1]).i4(e->numel).i4(e->matno);
    put();
    r.reals(e->gausv);
    put();
  }
  if (elset.nreqs > 0) {
    r.ints(elset.ngrqs.data(), elset.nreqs);
    put();
  }
}

// Every node number, section position and record length read is checked
// against what it names or sizes before it is used, and every requested
// label against the labels of the set.
void resta2(int /*ndime*/, int nelem, int nreqs, std::unique_ptr<ele02>& heade, ele02*& taile, ivec& ngrqs) {
  constexpr std::string_view who = truss_rest_who;
  const int npoin = ctrl_db::npoin;
  const int nsecs = int(mat_dba::psecs.size());
  for (int k = 1; k <= nelem; ++k) {
    const std::string at = "RECORD 5 OF ELEMENT " + std::to_string(k) + " OF THE TRUSS SET";
    fio::record_in r = rrec(truss_read_unit, who);
    rest_require(r.length() == 16, who, at, "A RECORD OF ANOTHER LENGTH");
    auto e = std::make_unique<ele02>();
    for (int& n : e->lnods) n = rest_range(who, at, "NODE", r.i4(), 1, npoin);
    e->numel = r.i4();
    e->matno = rest_range(who, at, "SECTION POSITION", r.i4(), 1, nsecs);
    const mat_dba::section& s = *mat_dba::psecs(e->matno).p;
    rest_require(s.mtbas != nullptr, who, at, "A SECTION WITHOUT MATERIAL");
    const int length = s.mtbas->matdef(3) > 1 ? 8 : 4;
    const std::string at6 = "RECORD 6 OF ELEMENT " + std::to_string(k) + " OF THE TRUSS SET";
    r = rrec(truss_read_unit, who);
    rest_require(r.length() == std::size_t(length) * 8, who, at6, "A RECORD OF ANOTHER LENGTH");
    e->gausv.allocate(length);
    r.reals(e->gausv);
    add_ele02e(std::move(e), heade, taile);
  }
  if (nreqs > 0) {
    const std::string at = "RECORD 7 OF THE TRUSS SET";
    fio::record_in r = rrec(truss_read_unit, who);
    rest_require(r.length() == std::size_t(nreqs) * 4, who, at, "A RECORD OF ANOTHER LENGTH");
    ngrqs.allocate(nreqs);
    r.ints(ngrqs);
    for (int i = 1; i <= nreqs; ++i) {
      const ele02* e = heade.get();
      while (e && e->numel != ngrqs(i)) e = e->next.get();
      rest_require(e != nullptr, who, at, "A REQUESTED ELEMENT THAT IS NOT IN THE SET");
    }
  }
}

// Old internal number -> old label -> new internal number. A node whose
// label no longer exists would leave the bar without an end: the run stops.
void updlo2(int nelem, ele02* heade, const ivec& oldlb) {
  int k = 0;
  for (ele02* e = heade; e && k < nelem; e = e->next.get(), ++k)
    for (int& n : e->lnods) {
      const int now = chnode(rf_old_label(oldlb, n));
      if (now <= 0) runen3("UPDLO2: NODE OF TRUSS ELEMENT NO LONGER EXISTS: " + std::to_string(e->numel));
      n = now;
    }
}

}  // namespace vosk::ele02_db
