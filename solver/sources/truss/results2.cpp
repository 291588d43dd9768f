// Results of the TRUSS sets for the post-processor: the mesh records and the
// head of the history file (WRTPOS), the history records, the complete
// results and the listing table of an output time (OUTDYN).
//
// On unit 17 (mesh):
//   M1  2, nelem, set name (30 characters)
//   M2  2 (nodes), 3 (values an element)
//   M3  per element: section number, labels of its two nodes
// On the history unit narch (only with requested elements):
//   H1  nreqs, 3
//   H2  ngrqs(1 .. nreqs)
//   H3  2, set name (30), "N    ", "Str  ", "EPD  "
//   T   at each history output: the time
//   P   per requested element: N, stress, plastic strain
// On unit 16 (results), at each complete output: N, stress, plastic strain
// of each element in list order.
// The plastic strain of an element of an elastic material is written as 0.
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "truss/ele02_db.h"

namespace vosk::ele02_db {

namespace {

constexpr int truss_mesh_unit = 17;
constexpr int truss_results_unit = 16;

// N, stress and plastic strain of an element into r.
void truss_values(const ele02& e, fio::record& r) {
  const bool plastic = mat_dba::psecs(e.matno).p->mtbas->matdef(3) > 1;
  r.r8(e.gausv(4)).r8(e.gausv(3)).r8(plastic ? e.gausv(5) : 0.0);
}

}  // namespace

void masel2(int nreqs, int nelem, int& narch, const ele02* heade, const ivec& ngrqs, std::string_view sname) {
  constexpr int u = truss_mesh_unit;
  fio::record r;
  wrec(u, r.i4(2).i4(nelem).text(sname, 30));
  r.clear();
  wrec(u, r.i4(2).i4(3));
  int matno = -1, secno = 0;
  int k = 0;
  for (const ele02* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != matno) {
      matno = e->matno;
      secno = mat_dba::psecs(matno).p->secno;
    }
    r.clear();
    wrec(u, r.i4(secno).i4(npo_db::label(e->lnods[0])).i4(npo_db::label(e->lnods[1])));
  }
  if (nreqs < 1) return;
  c_input::openfi(21, nullptr, &narch);
  r.clear();
  wrec(narch, r.i4(nreqs).i4(3));
  r.clear();
  wrec(narch, r.ints(ngrqs.data(), nreqs));
  r.clear();
  wrec(narch, r.i4(2).text(sname, 30).text("N    ", 5).text("Str  ", 5).text("EPD  ", 5));
}

// A requested label that no element has stops the run (the set reader and
// the restart reader refuse such labels, so this only guards the walk).
void outdy2(bool b1, bool b2, int nelem, int nreqs, int narch, int iwrit, const ele02* heade, int /*ndime*/,
            const ivec& ngrqs, double lambd) {
  fio::record r;
  if (b1 && nreqs > 0) {
    wrec(narch, r.r8(lambd));
    for (int l = 1; l <= nreqs; ++l) {
      const ele02* e = heade;
      while (e && e->numel != ngrqs(l)) e = e->next.get();
      if (!e) runen3("OUTDY2: REQUESTED ELEMENT NOT IN THE SET: " + std::to_string(ngrqs(l)));
      r.clear();
      truss_values(*e, r);
      wrec(narch, r);
    }
  }
  if (!b2) return;
  if (iwrit == 1) wline(lispa0::lures, fmt::X(5) + "stresses for truss elements");
  int ielem = 0;
  for (const ele02* e = heade; e && ielem < nelem; e = e->next.get()) {
    ++ielem;
    r.clear();
    truss_values(*e, r);
    wrec(truss_results_unit, r);
    if (iwrit == 1) {
      const bool plastic = mat_dba::psecs(e->matno).p->mtbas->matdef(3) > 1;
      wline(lispa0::lures, fmt::X(5) + "element No." + fmt::I(ielem, 5) + "    N =" + fmt::E(e->gausv(4), 13, 5) +
                               "   S =" + fmt::E(e->gausv(3), 13, 5) + "    EPD=" +
                               fmt::E(plastic ? e->gausv(5) : 0.0, 12, 4));
    }
  }
}

}  // namespace vosk::ele02_db
