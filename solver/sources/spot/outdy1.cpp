// Results of the SPOT sets for the post-processor: the mesh block of a set
// and the head of its history file (task WRTPOS), the history and result
// records (task OUTDYN).
//
// Mesh block on unit 17:
//   M1  1, nelem, set name (30 characters)
//   M2  nnode, 3 (the result values of an element)
//   M3  per element: section number, the labels of its nnode nodes (0 for
//       the absent node of a grounded spot); six-node sets follow each by
//   M4  gausv(1 .. 4), the weld point's area coordinates on both triangles
//   M5  two-node sets, after all elements: gausv(2 .. ndime+1) of each
//       grounded spot, its fixed point
// History file (unit narch):
//   H1  nreqs, the values per element (3 or 6), the requested labels
//   H2  1, set name (30), the value names (5 characters each)
// then per output the time and one record per requested element.
// Values of an element:
//   two nodes  result and history: N, M, 0
//   six nodes  result: N, sqrt(T1^2 + T2^2), 0; history: N, T1, T2, P4, P5, P6
#include <cmath>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "spot/ele01_db.h"

namespace vosk::ele01_db {

namespace {

constexpr int spot_mesh_unit = 17;
constexpr int spot_results_unit = 16;

// N, M and 0 of a two-node spot: M is the moment of a rotational spot,
// stored after the fixed point of a grounded one.
void spot_pair_values(const ele01& e, int ndime, double* v) {
  v[0] = e.gausv(1);
  v[1] = e.rot ? e.gausv(e.lnods(2) == 0 ? ndime + 2 : 2) : 0.0;
  v[2] = 0.0;
}

}  // namespace

void masel1(int ndime, int nreqs, int nnode, int nelem, int& narch, const ele01* heade, const ivec& ngrqs,
            std::string_view sname) {
  const int u = spot_mesh_unit;
  fio::record r;
  wrec(u, r.i4(1).i4(nelem).text(sname, 30));
  r.clear();
  wrec(u, r.i4(nnode).i4(3));
  int osec = -1, secno = 0, k = 0;
  for (const ele01* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      secno = mat_dba::psecs(e->matno).p->secno;
      osec = e->matno;
    }
    r.clear();
    r.i4(secno);
    for (int j = 1; j <= nnode; ++j) r.i4(e->lnods(j) > 0 ? npo_db::label(e->lnods(j)) : 0);
    wrec(u, r);
    if (nnode == 6) {
      r.clear();
      wrec(u, r.reals(e->gausv.data(), 4));
    }
  }
  if (nnode == 2) {
    k = 0;
    for (const ele01* e = heade; e && k < nelem; e = e->next.get(), ++k) {
      if (e->lnods(2) != 0) continue;
      r.clear();
      wrec(u, r.reals(e->gausv.ptr(2), ndime));
    }
  }

  if (nreqs < 1) return;
  c_input::openfi(21, nullptr, &narch);
  const int nvals = nnode == 2 ? 3 : 6;
  r.clear();
  r.i4(nreqs).i4(nvals);
  for (int i = 1; i <= nreqs; ++i) r.i4(ngrqs(i));
  wrec(narch, r);
  r.clear();
  r.i4(1).text(sname, 30);
  static constexpr const char* two[3] = {"N    ", "M    ", "EPD  "};
  static constexpr const char* six[6] = {"N    ", "T_1  ", "T_2  ", "R_1  ", "R_2  ", "R_3  "};
  for (int i = 0; i < nvals; ++i) r.text(nnode == 2 ? two[i] : six[i], 5);
  wrec(narch, r);
}

// Every requested label names an element of the set (the input and the
// restart reader see to it).
void outdy1(bool b1, bool b2, int nnode, int nelem, int nreqs, int narch, int iwrit, const ele01* heade, int ndime,
            const ivec& ngrqs, double lambd) {
  fio::record r;
  if (b1 && nreqs > 0) {
    wrec(narch, r.r8(lambd));
    for (int i = 1; i <= nreqs; ++i) {
      const ele01* e = heade;
      while (e && e->numel != ngrqs(i)) e = e->next.get();
      double v[6] = {};
      if (e && nnode == 2) spot_pair_values(*e, ndime, v);
      if (e && nnode == 6)
        for (int j = 0; j < 6; ++j) v[j] = e->gausv(17 + j);
      r.clear();
      wrec(narch, r.reals(v, nnode == 2 ? 3 : 6));
    }
  }
  if (!b2) return;

  if (iwrit == 1) {
    wline(lispa0::lures, "     forces for SPOT elements");
    wline(lispa0::lures, "");
  }
  int k = 0;
  for (const ele01* e = heade; e && k < nelem; e = e->next.get()) {
    ++k;
    double v[3];
    if (nnode == 2) {
      spot_pair_values(*e, ndime, v);
    } else {
      v[0] = e->gausv(17);
      v[1] = std::sqrt(e->gausv(18) * e->gausv(18) + e->gausv(19) * e->gausv(19));
      v[2] = 0.0;
    }
    r.clear();
    wrec(spot_results_unit, r.reals(v, 3));
    if (iwrit != 1) continue;
    std::string line = "     element No." + fmt::I(k, 5);
    if (nnode == 2) {
      line += "    N =" + fmt::E(v[0], 13, 5) + "   M =" + fmt::E(v[1], 13, 5) + "    EPD=" + fmt::E(0.0, 12, 4);
    } else {
      static constexpr const char* names[6] = {"  N =", " T1 =", " T2 =", " R1 =", " R2 =", " R3 ="};
      for (int j = 0; j < 6; ++j) line += names[j] + fmt::E(e->gausv(17 + j), 13, 5);
    }
    wline(lispa0::lures, line);
  }
}

}  // namespace vosk::ele01_db
