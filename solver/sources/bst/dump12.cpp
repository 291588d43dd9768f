// Restart section of a BST set (task DUMPIN), on the restart unit 50:
//   S1  "ELSET "
//   S2  "BST   ", set name S30
//   S3  number of elements
//   S4  nelem, nreqs, narch, plasf, actsdv (I4), lside (L4), angdf, nx(1:3)
//       (R8), then quad, origl (L4) and the set's count of internal-force
//       evaluations (I4), so that a restarted set computes with the same
//       approach, keeps its label marker and switches plasticity on at the
//       same calls as the uninterrupted run
// and per element, head to tail:
//   E1  numel, nvare, matno
//   E2  lnods(1:6), lside(1:3), ldv2sd(1:3) (I4), elvar(1:12),
//       gausv(1:nvare, 1:nlayr) by columns (R8)
//   E3  esdv
// The set's header card values after S3 are read back by the set input
// (inpd12), the elements by rest12.
#include <string_view>

#include "bst/ele12_db.h"
#include "bst/restart12.h"
#include "input/fio.h"
#include "input/runend.h"

namespace vosk::ele12_db {

namespace {

constexpr int unit = 50;
constexpr std::string_view failure = " Error while writing file for restart";

void put(const fio::record& r) {
  if (fio::write_record(unit, r) != 0) runen2(failure);
}

}  // namespace

void dump12(ele12_set& elset) {
  // The list itself gives the count, so that the reader takes exactly the
  // elements that follow.
  const int nelem = int(elset.elems.size());
  fio::record r;
  put(r.text("ELSET ", 6));
  r.clear();
  put(r.text("BST", 6).text(elset.sname, 30));
  r.clear();
  put(r.i4(nelem));
  r.clear();
  r.i4(nelem).i4(elset.nreqs).i4(elset.narch).i4(elset.plasf).i4(elset.actsdv).l4(elset.lside);
  r.r8(elset.angdf).reals(elset.nx.data(), 3);
  r.l4(elset.quad).l4(elset.origl).i4(plasf_count(elset));
  put(r);

  for (const ele12& e : elset.elems) {
    r.clear();
    put(r.i4(e.numel).i4(e.nvare).i4(e.matno));
    r.clear();
    r.ints(e.lnods.data(), 6).ints(e.lside.data(), 3).ints(e.ldv2sd.data(), 3);
    r.reals(e.elvar.data(), 12).reals(e.gausv.data(), e.gausv.size());
    put(r);
    r.clear();
    put(r.i4(e.esdv));
  }
}

}  // namespace vosk::ele12_db
