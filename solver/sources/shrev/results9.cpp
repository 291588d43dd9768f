// Results of the SHREV sets: the mesh records and the header of the
// Gauss-point history file (WRTPOS), the history records, the result
// records and the listing of an output time (OUTDYN).
//
// The mesh records on unit 17:
//   M1  9, nelem, set name (30 characters)
//   M2  nnode, nstre + 3, ngaus, ntype
//   M3  per element: section number, the labels of its nodes
//   H1  nreqs, nstre + 3, the requested codes ngaus (label - 1) + point
//   H2  11, set name (30), the value names (5 characters)     (history unit)
// The nstre + 3 values of a point: the resultants, the equivalent plastic
// strain and the equivalent resultant stress (0 for an element without
// history) and the thickness ratio.
#include <cmath>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shrev/ele09_db.h"

namespace vosk::ele09_db {

namespace {

constexpr int results9_mesh = 17;
constexpr int results9_unit = 16;

// The nstre + 3 values of point g.
int point_values9(const ele09& e, int nstre, int g, double* v) {
  for (int k = 0; k < nstre; ++k) v[k] = e.stres(k + 1, g);
  v[nstre] = v[nstre + 1] = 0.0;
  if (e.ehist.allocated()) {
    v[nstre] = e.ehist(1, g);
    v[nstre + 1] = std::sqrt(std::abs(e.ehist(2, g)));
  }
  v[nstre + 2] = e.sedef(g);
  return nstre + 3;
}

// The element of a request: the run stops when the set holds no element of
// its label (one left the set at a renumbering).
const ele09& requested9(const ele09_set& set, int code) {
  const int label = (code - 1) / set.ngaus + 1;
  for (const ele09& e : set.elems)
    if (e.numel == label) return e;
  runen3("OUTDY9: element label not found nelem=" + fmt::I(label, 5) + " IN SHREV SET " +
         std::string(trim(set.sname)));
}

}  // namespace

void masel9(int ntype, ele09_set& set) {
  constexpr int u = results9_mesh;
  const int nvals = set.nstre + 3;
  fio::record r;
  wrec(u, r.i4(9).i4(int(set.elems.size())).text(set.sname, 30));
  r.clear();
  wrec(u, r.i4(set.nnode).i4(nvals).i4(set.ngaus).i4(ntype));
  int matno = -1, secno = 0;
  for (const ele09& e : set.elems) {
    if (e.matno != matno) {
      matno = e.matno;
      secno = mat_dba::psecs(matno).p->secno;
    }
    r.clear();
    r.i4(secno);
    for (int i = 1; i <= set.nnode; ++i) r.i4(npo_db::label(e.lnods(i)));
    wrec(u, r);
  }
  if (set.nreqs < 1) return;
  // Every request must name an element of the set before the file is headed.
  for (int q = 1; q <= set.nreqs; ++q) requested9(set, set.ngrqs(q));
  c_input::openfi(21, nullptr, &set.narch);
  r.clear();
  r.i4(set.nreqs).i4(nvals).ints(set.ngrqs.data(), set.nreqs);
  wrec(set.narch, r);
  if (ntype < 1 || ntype > 3) return;
  r.clear();
  r.i4(11).text(set.sname, 30);
  if (ntype == 1) {
    for (const char* n : {"N_1  ", "M_1  ", "Q_1  ", "EP_B ", "EP_T ", "Lambd"}) r.text(n, 5);
  } else {
    for (const char* n : {"N_1  ", "N_2  ", "M_1  ", "M_2  ", "Q_1  ", "EP_B ", "EP_T ", "Lambd"}) r.text(n, 5);
  }
  wrec(set.narch, r);
}

void outdy9(bool b1, bool b2, const ele09_set& set, int iwrit, int ntype, double ttime) {
  fio::record r;
  double v[8];
  const int nstre = set.nstre, ngaus = set.ngaus;
  if (b1 && set.nreqs > 0) {
    wrec(set.narch, r.r8(ttime));
    for (int q = 1; q <= set.nreqs; ++q) {
      const int code = set.ngrqs(q);
      const ele09& e = requested9(set, code);
      const int n = point_values9(e, nstre, (code - 1) % ngaus + 1, v);
      r.clear();
      wrec(set.narch, r.reals(v, n));
    }
  }
  if (!b2) return;
  const int lu = lispa0::lures;
  if (iwrit == 1) {
    wline(lu, "     STRESSES FOR BEAM/SHELL 2-D ELEMENTS");
    wline(lu, "");
  }
  int k = 0;
  for (const ele09& e : set.elems) {
    ++k;
    for (int g = 1; g <= ngaus; ++g) {
      const int n = point_values9(e, nstre, g, v);
      r.clear();
      wrec(results9_unit, r.reals(v, n));
    }
    if (iwrit != 1) continue;
    wline(lu, "");
    // The position in the set, not the label.
    wline(lu, "      Element No." + fmt::I(k, 5));
    wline(lu, "      " + std::string(16, '-'));
    if (ntype == 1)
      wline(lu, " G.P." + fmt::X(5) + "N" + fmt::X(11) + "M" + fmt::X(11) + "Q" + fmt::X(10) + "EPD" + fmt::X(7) +
                    "Eq-Str" + fmt::X(6) + "h/h0");
    else
      wline(lu, " g.p." + fmt::X(5) + "N1" + fmt::X(10) + "N2" + fmt::X(10) + "M1" + fmt::X(10) + "M2" + fmt::X(10) +
                    "Q" + fmt::X(11) + "EPD" + fmt::X(7) + "Eq-str" + fmt::X(6) + "h/h0");
    for (int g = 1; g <= ngaus; ++g) {
      const int n = point_values9(e, nstre, g, v);
      std::string line = fmt::I(g, 3) + fmt::X(1);
      for (int i = 0; i < n; ++i) line += fmt::E(v[i], 12, 4);
      wline(lu, line);
    }
  }
}

}  // namespace vosk::ele09_db
