// Results of the rotation-free shell sets (LBST, TLBST, NBST) for the post-processor:
// the set's mesh block and the header of its history file (WRTPOS), the
// history records and the result records (OUTDYN).
//
// The mesh block on unit 17:
//   M1  14, nelem, set name S30
//   M2  3, 1, 13 + n_add, locax (TLBST: 3, 1, 13, 3, locax, and no groups)
//   M3  number of post-process groups        (only with groups)
//   M4  per group: type, dim, seven names S15 (only with groups)
//   M5  per element: section number, labels of lnods(1:6) (0: none)
//   M6  per element: angle + the set's default angle
//   H1  nreqs, 8, the requested labels        (history unit)
//   H2  the family's code, set name S30, the eight resultant names S5
// n_add is that of the first element's section, and 0 when that section
// has no post-process groups; every result record of the set has 13 + n_add
// reals:
//   N11 N22 N12 M11 M22 M12 Q1 Q2, h/h0, plastic strain of the first and
//   last layer, equivalent stress of the first and last layer, n_add values
// With logarithmic strains the forces and moments are turned from the
// Hencky measure into the second Piola-Kirchhoff measure on copies.
//
// Element type E: numel, matno, lnods(1..6), angle, lb, stra1, stint(1..10),
// gausv, next.
#pragma once

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "lbst/rotation_free_kernels.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "matdb/ud_sh2_out.h"

namespace vosk::rf_results {

inline constexpr int mesh_unit = 17;
inline constexpr int results_unit = 16;

inline void mesh_put(int unit, const fio::record& r) {
  if (fio::write_record(unit, r) != 0) runen2(" error while writing to the disk");
}

inline void results_put(int unit, const fio::record& r) {
  if (fio::write_record(unit, r) != 0) runen2("");
}

inline void listing_line(std::string_view line) {
  if (fio::write_line(lispa0::lures, line) != 0) runen2("");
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

// Additional output values of a section: those its post-process groups
// describe, none without groups.
inline int nadd_of(const mat_dba::section& sec) { return sec.secdef(4) > 0 ? std::max(sec.secdef(5), 0) : 0; }

// The eight resultants of an element as they are output; who names the
// caller in the report of a distorted element.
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

// What the result records need of the element's section.
struct out_section {
  const mat_dba::section* sec = nullptr;
  int nlayr = 0;
  int nadd = 0;   // the section's own additional values
  int mtype = 0;  // base material type of a one-material section, else 0
  bool layered = false;
  double thick = 0.0;

  void load(int matno) {
    sec = mat_dba::psecs(matno).p;
    nlayr = sec->iprop(1);
    nadd = nadd_of(*sec);
    layered = sec->secty != 12;
    mtype = !layered && sec->mtbas ? sec->mtbas->mtype : 0;
    thick = sec->rprop(1);
  }
  int iprop(int k) const { return k >= 1 && k <= sec->iprop.size() ? sec->iprop(k) : 0; }
  double rprop(int k) const { return k >= 1 && k <= sec->rprop.size() ? sec->rprop(k) : 0.0; }
  // Material of layer j of a layered section (null when none).
  const mat_dba::mater* layer_mat(int j) const {
    const int m = iprop(4 + j);
    return m >= 1 && m <= mat_dba::pmats.size() ? mat_dba::pmats(m).p : nullptr;
  }
  // Internal variable k (1-based) of layer j, 0 outside what the element
  // holds.
  template <class E>
  double var(const E& e, int k, int j) const {
    return layered ? stored_variable(e, iprop(4 + nlayr + j) + k - 1, 1) : stored_variable(e, k, j);
  }
};

// WRTPOS: the mesh block with record M2 = m2 and, when groups is not null,
// M3 and M4 of the post-process groups of that section; with nreqs > 0 the
// history file opened on the next history unit (returned in narch) with its
// two header records; code is the family's code of records M1 and H2. A
// family of other records gives m1 (the first item of M1), the nnode
// labels of record M5 and the nnames names of H2 (the first of the eight).
template <class E>
void mesh_block(int nreqs, int nelem, const E* heade, const ivec& ngrqs, int& narch, double angle,
                std::string_view sname, std::initializer_list<int> m2, const mat_dba::section* groups, int code,
                int m1 = 14, int nnode = 6, int nnames = 8) {
  const mat_dba::section* first = groups;
  const int ngrup = first && first->secdef(4) > 0 ? first->secdef(4) : 0;
  const int u = mesh_unit;

  fio::record r;
  mesh_put(u, r.i4(m1).i4(nelem).text(sname, 30));
  r.clear();
  for (int v : m2) r.i4(v);
  mesh_put(u, r);
  if (ngrup > 0) {
    r.clear();
    mesh_put(u, r.i4(ngrup));
    int k = 0;
    for (const mat_dba::postv* g = first->postp.get(); g && k < ngrup; g = g->next.get(), ++k) {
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
    for (int i = 1; i <= nnode; ++i) r.i4(e->lnods(i) > 0 ? npo_db::label(e->lnods(i)) : 0);
    mesh_put(u, r);
  }
  for (const E* e = heade; e; e = e->next.get()) {
    r.clear();
    mesh_put(u, r.r8(e->angle + angle));
  }

  if (nreqs <= 0) return;
  c_input::openfi(21, nullptr, &narch);
  r.clear();
  r.i4(nreqs).i4(nnames);
  for (int i = 1; i <= nreqs; ++i) r.i4(ngrqs(i));
  mesh_put(narch, r);
  r.clear();
  r.i4(code).text(sname, 30);
  static constexpr const char* names[8] = {"N_xx ", "N_yy ", "N_xy ", "M_xx ", "M_yy ", "M_xy ", "Q_x  ", "Q_y  "};
  for (int i = 0; i < std::min(nnames, 8); ++i) r.text(names[i], 5);
  mesh_put(narch, r);
}

// The mesh block of LBST and NBST: M2 = 3, 1, 13 + n_add, locax and the
// groups of the first element's section.
template <class E>
void mesh_block(int nreqs, int nelem, const E* heade, const ivec& ngrqs, int& narch, double angle,
                std::string_view sname, int locax, int code) {
  const mat_dba::section* first = heade ? mat_dba::psecs(heade->matno).p : nullptr;
  const int nadd = first ? nadd_of(*first) : 0;
  mesh_block(nreqs, nelem, heade, ngrqs, narch, angle, sname, {3, 1, 13 + nadd, locax}, first, code);
}

// The history records of the requested elements on unit narch: the time,
// then per request the eight resultants.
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

// OUTDYN: with b1 the history records of the requested elements on unit
// narch, with b2 one result record per element on unit 16 (and with iwrit 1
// the listing of the resultants). extra(s, e, has, add, nout) then fills
// the family's additional values add(0 .. nout-1) of an element (has: the
// element holds internal variables; a user material's output hook has had
// its turn when s.mtype is 30); who
// names the caller in the messages. The element records are not changed.
template <class E, class Extra>
void results(bool b1, bool b2, bool logst, int iwrit, const E* heade, int nreqs, int narch, const ivec& ngrqs,
             double ttime, std::string_view who, Extra extra) {
  if (b1 && nreqs > 0) history_records(heade, logst, nreqs, narch, ngrqs, ttime, who);
  if (!b2) return;

  if (iwrit == 1) results_listing_head();
  fio::record r;
  const int nout = heade ? nadd_of(*mat_dba::psecs(heade->matno).p) : 0;
  // The additional values of one element (at most a few, set by the
  // section's groups); a fixed buffer keeps the loop free of allocation for
  // the usual counts.
  std::array<double, 32> small{};
  std::vector<double> large;
  double* add = small.data();
  if (nout > int(small.size())) {
    large.assign(std::size_t(nout), 0.0);
    add = large.data();
  }
  out_section s;
  int matno = -1;
  for (const E* e = heade; e; e = e->next.get()) {
    if (e->matno != matno) {
      matno = e->matno;
      s.load(matno);
    }
    std::fill(add, add + nout, 0.0);
    const double thnew = s.thick * e->lb;
    const std::array<double, 8> v = resultants(*e, logst, who);
    double s1 = e->stint(9), s2 = e->stint(10), p1 = 0.0, p2 = 0.0;
    const bool has = e->gausv.allocated();
    if (s.mtype == 30) {
      ud_sh2_out(p1, p2, s1, s2, add, std::min(s.nadd, nout), s.nlayr, s.sec->mtbas->props, v.data(), e->gausv,
                 thnew);
    } else if (has) {
      p1 = s.var(*e, 4, 1);
      p2 = s.var(*e, 4, s.nlayr);
    }
    extra(s, *e, has, add, nout);
    r.clear();
    r.reals(v.data(), 8).r8(e->lb).r8(p1).r8(p2).r8(s1).r8(s2).reals(add, nout);
    results_put(results_unit, r);
    if (iwrit == 1) {
      std::string line = fmt::I(e->numel, 7);
      for (double x : v) line += fmt::E(x, 12, 4);
      for (double x : {e->lb, s1, s2}) line += fmt::E(x, 12, 4);
      listing_line(line);
    }
  }
}

}  // namespace vosk::rf_results
