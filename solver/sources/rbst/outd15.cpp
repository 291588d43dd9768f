// Results of the RBST sets for the post-processor.
//
// mase15 (WRTPOS) writes the set's mesh block on unit 17 and, when the set
// has Gauss-point history requests, opens its history file with its header:
//   M1  14, nelem, set name S30
//   M2  3, 1, 13 + n_add, 3  (n_add of the first element's section when it
//       has post-process groups: then M3 the group count and M4 per group
//       type, dim and seven names S15)
//   M5  per element: section number, labels of lnods(1:6) (0: none)
//   M6  per element: angle + the set's default angle
//   R1  9, nrf, set name followed by "_rf" S30   (only with bars)
//   R2  2, 6, 1, 5
//   R3  per bar: section number, labels of its two nodes
//   H1  nreqs, 8, the requested labels        (history unit)
//   H2  15, set name S30, the eight resultant names S5
//
// outd15 (OUTDYN) appends the history records (the time, then per request
// the eight resultants) and on unit 16 one record per element,
//   N11 N22 N12 M11 M22 M12 Q1 Q2, h/h0, the fourth internal variable of
//   the first and last layer, stint(9), stint(10)
// then one per bar: axial force, bending moment, torque, 0, 0, 0.
// The forces and moments are turned from the logarithmic measure into the
// second Piola-Kirchhoff measure on copies when the set uses logarithmic
// strains (or, for the complete results, its material is plastic).
#include <array>
#include <cmath>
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
#include "rbst/ele15_db.h"

namespace vosk::ele15_db {

namespace {

constexpr int o15_mesh_unit = 17;
constexpr int o15_results_unit = 16;

void o15_mesh_put(int unit, const fio::record& r) {
  if (fio::write_record(unit, r) != 0) runen2(" error while writing to the disk");
}

void o15_put(int unit, const fio::record& r) {
  if (fio::write_record(unit, r) != 0) runen2("");
}

std::array<double, 8> o15_values(const ele15_set& set, int o, bool convert) {
  std::array<double, 8> v{};
  for (int k = 0; k < 8; ++k) v[std::size_t(k)] = set.stint(k + 1, o);
  if (!convert) return v;
  const ele15& e = set.elems[std::size_t(o - 1)];
  double c[3] = {e.stra1(1), e.stra1(2), e.stra1(3)};
  double r1 = 1.0, r2 = 0.0, lam[3] = {1.0, 1.0, 1.0};
  int flag = 0;  // a distorted element is reported by lgst14 itself
  lgst14(c, r1, r2, lam, "OUTD13", flag);
  hencky_to_pk2(&v[0], r1, r2, lam);
  hencky_to_pk2(&v[3], r1, r2, lam);
  return v;
}

int o15_nadd(const mat_dba::section& s) { return s.secdef(4) >= 1 ? s.secdef(5) : 0; }

}  // namespace

void mase15(ele15_set& set) {
  const int u = o15_mesh_unit;
  const int nelem = int(set.elems.size());
  const mat_dba::section* first = nelem > 0 ? mat_dba::psecs(set.elems.front().matno).p : nullptr;
  fio::record r;
  o15_mesh_put(u, r.i4(14).i4(nelem).text(set.sname, 30));
  r.clear();
  if (!first || first->secdef(4) < 1) {
    o15_mesh_put(u, r.i4(3).i4(1).i4(13).i4(3));
  } else {
    o15_mesh_put(u, r.i4(3).i4(1).i4(o15_nadd(*first) + 13).i4(3));
    r.clear();
    o15_mesh_put(u, r.i4(first->secdef(4)));
    int k = 0;
    for (const mat_dba::postv* g = first->postp.get(); g && k < first->secdef(4); g = g->next.get(), ++k) {
      r.clear();
      r.i4(g->type).i4(g->dim);
      for (const std::string& name : g->name) r.text(name, 15);
      o15_mesh_put(u, r);
    }
  }
  for (const ele15& e : set.elems) {
    r.clear();
    r.i4(mat_dba::psecs(e.matno).p->secno);
    for (int i = 1; i <= 6; ++i) r.i4(e.lnods(i) > 0 ? npo_db::label(e.lnods(i)) : 0);
    o15_mesh_put(u, r);
  }
  for (const ele15& e : set.elems) {
    r.clear();
    o15_mesh_put(u, r.r8(e.angle + set.angdf));
  }
  if (set.nrf >= 1) {
    r.clear();
    o15_mesh_put(u, r.i4(9).i4(set.nrf).text(std::string(trim(set.sname)) + "_rf", 30));
    r.clear();
    o15_mesh_put(u, r.i4(2).i4(6).i4(1).i4(5));
    for (const auto& b : set.bars) {
      r.clear();
      o15_mesh_put(u, r.i4(mat_dba::psecs(b->secno).p->secno).i4(npo_db::label(b->lnods(1))).i4(
                          npo_db::label(b->lnods(2))));
    }
  }

  if (set.nreqs < 1) return;
  c_input::openfi(21, nullptr, &set.narch);
  r.clear();
  r.i4(set.nreqs).i4(8);
  for (int i = 1; i <= set.nreqs; ++i) r.i4(set.ngrqs(i));
  o15_mesh_put(set.narch, r);
  r.clear();
  r.i4(15).text(set.sname, 30);
  for (const char* name : {"N_xx ", "N_yy ", "N_xy ", "M_xx ", "M_yy ", "M_xy ", "Q_x  ", "Q_y  "}) r.text(name, 5);
  o15_mesh_put(set.narch, r);
}

void outd15(bool flag1, bool flag2, const ele15_set& set, int iwrit, double ttime) {
  const int nelem = int(set.elems.size());
  fio::record r;
  if (flag1 && set.nreqs > 0) {
    o15_put(set.narch, r.r8(ttime));
    for (int i = 1; i <= set.nreqs; ++i) {
      const int o = srch_ele15e(set, set.ngrqs(i));
      std::array<double, 8> v{};
      if (o > 0) v = o15_values(set, o, set.logst);
      r.clear();
      o15_put(set.narch, r.reals(v.data(), 8));
    }
  }
  if (!flag2) return;

  if (iwrit == 1) {
    wline(lispa0::lures, "     STRESSES FOR SHELL ELEMENTS");
    wline(lispa0::lures, "");
    std::string head = "   ELEM   N-XX";
    for (const char* w : {"N-YY", "N-XY", "M-XX", "M-YY", "M-XY", "Q-X ", "Q-Y ", "Th-rat"}) head += fmt::X(9) + w;
    wline(lispa0::lures, head);
  }
  int matno = -1;
  bool plastic = false;
  for (int o = 1; o <= nelem; ++o) {
    const ele15& e = set.elems[std::size_t(o - 1)];
    if (e.matno != matno) {
      matno = e.matno;
      const mat_dba::section& s = *mat_dba::psecs(matno).p;
      plastic = s.secty == 12 && s.mtbas && s.mtbas->matdef(3) >= 2;
    }
    const std::array<double, 8> v = o15_values(set, o, set.logst || plastic);
    const rmat& g = e.gausv;
    const bool has = g.allocated() && g.size(1) >= 4 && g.size(2) >= 1;
    const double p1 = has ? g(4, 1) : 0.0, p2 = has ? g(4, g.size(2)) : 0.0;
    r.clear();
    r.reals(v.data(), 8).r8(e.lb).r8(p1).r8(p2).r8(set.stint(9, o)).r8(set.stint(10, o));
    o15_put(o15_results_unit, r);
    if (iwrit == 1) {
      std::string line = fmt::I(e.numel, 7);
      for (double x : v) line += fmt::E(x, 12, 4);
      wline(lispa0::lures, line + fmt::E(e.lb, 12, 4));
    }
  }
  if (set.bars.empty()) return;
  if (iwrit == 1) {
    wline(lispa0::lures, "     STRESSES FOR REINFORCED ELEMENTS");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "   ELEM     N" + fmt::X(10) + "M" + fmt::X(12) + "T");
  }
  for (const auto& b : set.bars) {
    r.clear();
    r.reals(b->stint.data(), 3).r8(0.0).r8(0.0).r8(0.0);
    o15_put(o15_results_unit, r);
    if (iwrit == 1)
      wline(lispa0::lures, fmt::I(b->numel, 7) + fmt::E(b->stint(1), 12, 4) + fmt::E(b->stint(2), 12, 4) +
               fmt::E(b->stint(3), 12, 4));
  }
}

}  // namespace vosk::ele15_db
