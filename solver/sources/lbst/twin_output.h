// The post-processing output that the LBST triangle and its twin TLBST
// share: the mesh block of a set on unit 17 with the header of its
// Gauss-point history file, the history records, and the resultants and
// listing head of the result records on unit 16.
//
// Mesh block (WRTPOS):
//   M1  14 (both twins), nelem, set name S30
//   M2  the family's integers (LBST 3, 1, 13 + n_add, locax;
//       TLBST 3, 1, 13, 3, locax)
//   M3  number of post-process groups        (only with groups)
//   M4  per group: type, dim, seven names S15 (only with groups)
//   M5  per element: section number, labels of lnods(1:6) (0: none)
//   M6  per element: angle + the set's default angle
//   H1  nreqs, 8, the requested labels        (history unit)
//   H2  history code, set name S30, the eight resultant names S5
// History records (OUTDYN): the time, then per request the eight
// resultants. With logarithmic strains the forces and moments are turned
// from the Hencky measure into the second Piola-Kirchhoff measure on copies.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "lbst/rotation_free_kernels.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::lbst_twin {

constexpr int mesh_unit = 17;
constexpr int results_unit = 16;

inline void mesh_put(int unit, const fio::record& r) {
  if (fio::write_record(unit, r) != 0) runen2(" error while writing to the disk");
}

inline void results_put(int unit, const fio::record& r) {
  if (fio::write_record(unit, r) != 0) runen2("");
}

inline void listing_line(std::string_view line) {
  if (fio::write_line(lispa0::lures, line) != 0) runen2("");
}

// WRTPOS: the mesh block on unit 17 with M2 = m2 and, when groups is not
// null, M3 and M4 of the groups of that section; with nreqs > 0 the history
// file is opened on the next history unit, returned in narch, and receives
// H1 and H2 (which begins with hcode).
template <class E>
void mesh_block(int nreqs, int nelem, const E* heade, const ivec& ngrqs, int& narch, double angle,
                std::string_view sname, std::initializer_list<int> m2, const mat_dba::section* groups, int hcode) {
  const int ngrup = groups && groups->secdef(4) > 0 ? groups->secdef(4) : 0;
  const int u = mesh_unit;
  fio::record r;
  mesh_put(u, r.i4(14).i4(nelem).text(sname, 30));
  r.clear();
  for (int v : m2) r.i4(v);
  mesh_put(u, r);
  if (ngrup > 0) {
    r.clear();
    mesh_put(u, r.i4(ngrup));
    int k = 0;
    for (const mat_dba::postv* g = groups->postp.get(); g && k < ngrup; g = g->next.get(), ++k) {
      r.clear();
      r.i4(g->type).i4(g->dim);
      for (const std::string& name : g->name) r.text(name, 15);
      mesh_put(u, r);
    }
  }
  int matno = -1, secno = 0;
  int k = 0;
  for (const E* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != matno) {
      matno = e->matno;
      secno = mat_dba::psecs(matno).p->secno;
    }
    r.clear();
    r.i4(secno);
    for (int i = 1; i <= 6; ++i) r.i4(e->lnods(i) > 0 ? npo_db::label(e->lnods(i)) : 0);
    mesh_put(u, r);
  }
  for (const E* e = heade; e; e = e->next.get()) {
    r.clear();
    mesh_put(u, r.r8(e->angle + angle));
  }

  if (nreqs <= 0) return;
  c_input::openfi(21, nullptr, &narch);
  r.clear();
  r.i4(nreqs).i4(8);
  for (int i = 1; i <= nreqs; ++i) r.i4(ngrqs(i));
  mesh_put(narch, r);
  r.clear();
  r.i4(hcode).text(sname, 30);
  for (const char* name : {"N_xx ", "N_yy ", "N_xy ", "M_xx ", "M_yy ", "M_xy ", "Q_x  ", "Q_y  "}) r.text(name, 5);
  mesh_put(narch, r);
}

// The eight resultants of an element as they are output; who names the
// caller in lgst14's report of a distorted element.
template <class E>
std::array<double, 8> resultants(const E& e, bool logst, std::string_view who) {
  std::array<double, 8> v{};
  for (int k = 0; k < 8; ++k) v[std::size_t(k)] = e.stint(k + 1);
  if (!logst) return v;
  double c[3] = {e.stra1(1), e.stra1(2), e.stra1(3)};
  double r1 = 1.0, r2 = 0.0, lam[3] = {1.0, 1.0, 1.0};
  int flag = 0;  // a distorted element is reported by lgst14 itself
  lgst14(c, r1, r2, lam, who, flag);
  hencky_to_pk2(&v[0], r1, r2, lam);
  hencky_to_pk2(&v[3], r1, r2, lam);
  return v;
}

// The history records of the requested elements on unit narch.
template <class E>
void history_records(const E* heade, bool logst, int nreqs, int narch, const ivec& ngrqs, double ttime,
                     std::string_view who) {
  fio::record r;
  results_put(narch, r.r8(ttime));
  for (int i = 1; i <= nreqs; ++i) {
    const E* e = heade;
    while (e && e->numel != ngrqs(i)) e = e->next.get();
    // A label that no element carries any more (its element was removed)
    // gets zeros.
    std::array<double, 8> v{};
    if (e) v = resultants(*e, logst, who);
    r.clear();
    results_put(narch, r.reals(v.data(), 8));
  }
}

// The head of the listing of the result records.
inline void results_listing_head() {
  listing_line("     STRESSES FOR SHELL ELEMENTS");
  listing_line("");
  std::string head = "   ELEM   N-XX";
  for (const char* w : {"N-YY", "N-XY", "M-XX", "M-YY", "M-XY", "Q-X ", "Q-Y ", "Th-rat"}) head += fmt::X(9) + w;
  listing_line(head);
}

// Internal variable (i, j) of an element, 0 outside what it holds.
template <class E>
double stored_variable(const E& e, int i, int j) {
  const rmat& g = e.gausv;
  if (!g.allocated() || i < 1 || j < 1 || i > g.size(1) || j > g.size(2)) return 0.0;
  return g(i, j);
}

}  // namespace vosk::lbst_twin
