// Restart section of a SPOT set (task DUMPIN on unit 50; read back from unit
// 51 by the set input and resta1) and the renumbering of its nodes (task
// UPDLON).
//    1  "ELSET "
//    2  "SPOT  ", set name (30 characters)
//    3  nelem
//    4  nnode, nelem, nreqs, narch, nvare (I4), fmass (L4)
// per element, head to tail:
//    5  lnods(1 .. nnode), numel, matno (I4), rot (L4)
//    6  gausv (R8), of the length the element's kind gives it
// after the last element:
//    7  ngrqs(1 .. nreqs) (I4), only when nreqs > 0
// nvare is the length of the first element's gausv (0 without elements).
// Node numbers are internal numbers and matno the section's position: the
// nodal and material sections come before the element sets. The NBST set
// names and the set-up flag are not written: a restored set is set up.
#include <limits>
#include <string>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "spot/ele01_db.h"

namespace vosk::ele01_db {

namespace {

constexpr int spot_dump_unit = 50;
constexpr int spot_read_unit = 51;
constexpr const char* spot_rest_who = "RESTA1";

}  // namespace

int state_length(int nnode, int ndime, bool grounded, bool rot) {
  if (nnode == 6) return 22;
  if (!grounded) return rot ? 2 : 1;
  if (ndime == 2) return rot ? 5 : 3;
  return rot ? 14 : 4;
}

void dumpi1(const ele01_set& elset) {
  int nelem = 0;
  for (const ele01* e = elset.head.get(); e; e = e->next.get()) ++nelem;
  if (elset.nreqs > elset.ngrqs.size())
    runen3("DUMPI1: THE SPOT SET " + std::string(trim(elset.sname)) + " HOLDS FEWER HISTORY REQUESTS THAN NREQS");
  const int nvare = elset.head ? int(elset.head->gausv.size()) : 0;

  fio::record r;
  auto put = [&r] {
    wrec(spot_dump_unit, r);  // a failed write stops through runen2
    r.clear();
  };
  r.text("ELSET ", 6);
  put();
  r.text("SPOT  ", 6).text(elset.sname, 30);
  put();
  r.i4(nelem);
  put();
  r.i4(elset.nnode).i4(nelem).i4(elset.nreqs).i4(elset.narch).i4(nvare).l4(elset.fmass);
  put();
  for (const ele01* e = elset.head.get(); e; e = e->next.get()) {
    r.ints(e->lnods).i4(e->numel).i4(e->matno).l4(e->rot);
    put();
    r.reals(e->gausv);
    put();
  }
  if (elset.nreqs > 0) {
    r.ints(elset.ngrqs.data(), elset.nreqs);
    put();
  }
}

// Every node number, section position and length read is checked against
// what it names or sizes before it is used, and so is every requested
// label against the labels of the set: a damaged file stops the run with a
// message that names the set's record.
void resta1(int ndime, int nnode, int nelem, int nreqs, std::unique_ptr<ele01>& heade, ele01*& taile, ivec& ngrqs,
            int nvare) {
  const int npoin = ctrl_db::npoin;
  const int nsecs = int(mat_dba::psecs.size());
  const std::size_t rec5 = std::size_t(nnode + 3) * 4;
  for (int k = 1; k <= nelem; ++k) {
    const std::string at = "RECORD 5 OF ELEMENT " + std::to_string(k) + " OF THE SPOT SET";
    fio::record_in r = rrec(spot_read_unit, spot_rest_who);
    rest_require(r.length() == rec5, spot_rest_who, at, "A RECORD OF ANOTHER LENGTH");
    auto e = std::make_unique<ele01>();
    e->lnods.allocate(nnode);
    r.ints(e->lnods);
    e->numel = r.i4();
    e->matno = rest_range(spot_rest_who, at, "SECTION POSITION", r.i4(), 1, nsecs);
    e->rot = r.l4();
    rest_range(spot_rest_who, at, "NODE", e->lnods(1), 1, npoin);
    for (int j = 2; j <= nnode; ++j) {
      // the second node of a two-node spot is 0 when it is grounded
      if (nnode == 2)
        rest_range0(spot_rest_who, at, "NODE", e->lnods(j), 1, npoin);
      else
        rest_range(spot_rest_who, at, "NODE", e->lnods(j), 1, npoin);
    }
    // The rotations of a spot read its nodes' systems, which only a model
    // with nodal systems has.
    rest_require(!e->rot || (nnode == 2 && ctrl_db::neulr > 0), spot_rest_who, at,
                 "A ROTATIONAL SPOT IN A MODEL WITHOUT NODAL SYSTEMS");
    const int length = state_length(nnode, ndime, nnode == 2 && e->lnods(2) == 0, e->rot);
    if (k == 1) rest_require(nvare == length, spot_rest_who, at, "A FIRST ELEMENT OF ANOTHER STATE LENGTH THAN RECORD 4");

    const std::string at6 = "RECORD 6 OF ELEMENT " + std::to_string(k) + " OF THE SPOT SET";
    r = rrec(spot_read_unit, spot_rest_who);
    rest_require(r.length() == std::size_t(length) * 8, spot_rest_who, at6, "A RECORD OF ANOTHER LENGTH");
    e->gausv.allocate(length);
    r.reals(e->gausv);
    add_ele01e(std::move(e), heade, taile);
  }
  if (nreqs > 0) {
    const std::string at = "RECORD 7 OF THE SPOT SET";
    fio::record_in r = rrec(spot_read_unit, spot_rest_who);
    rest_require(r.length() == std::size_t(nreqs) * 4, spot_rest_who, at, "A RECORD OF ANOTHER LENGTH");
    ngrqs.allocate(nreqs);
    r.ints(ngrqs);
    for (int i = 1; i <= nreqs; ++i) {
      const ele01* e = heade.get();
      while (e && e->numel != ngrqs(i)) e = e->next.get();
      rest_require(e != nullptr, spot_rest_who, at, "A REQUESTED ELEMENT THAT IS NOT IN THE SET");
    }
  }
}

// A node whose label no longer exists would leave its element without it
// (a two-node spot would turn into a grounded one): the run stops.
void updlo1(int nnode, int nelem, ele01* heade, const ivec& oldlb) {
  int k = 0;
  for (ele01* e = heade; e && k < nelem; e = e->next.get(), ++k)
    for (int j = 1; j <= nnode; ++j) {
      const int n = e->lnods(j);
      if (n <= 0) continue;  // an absent node
      const int lb = n <= oldlb.size() ? oldlb(n) : 0;
      if (lb <= 0) continue;
      const int now = chnode(lb);
      if (now == 0) runen3("UPDLO1: NODE OF SPOT ELEMENT NO LONGER EXISTS: " + std::to_string(e->numel));
      e->lnods(j) = now;
    }
}

}  // namespace vosk::ele01_db
