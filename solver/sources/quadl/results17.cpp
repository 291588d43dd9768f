// Results of a QUADL set: its block of the post-processing mesh file and the
// header of its Gauss-point history file (task WRTPOS), the history and
// result records and the listing table (task OUTDYN). Stresses are those
// of the material axes of each element, 11, 22, 12, 33.
//
// Unit 17:
//   M1  17, nelem, set name (30 characters)
//   M2  ntype, points a direction (1 or 2), 4 (nodes), 6 (values a point)
//   M3  per element: section number, its four node labels
//   M4  per element, after all M3: its total angle angle + angdf
// History file (nreqs > 0), on the next history unit, which becomes narch:
//   H1  nreqs, 7, the request codes (label - 1) ngaus + point
//   H2  17, set name, seven names of five characters, only for ntype 1 to 3
//   H3  the time, then per request its four stresses and 0, 0, 0
// Unit 16: per point of every element the four stresses, the equivalent
// plastic strain (0 for an elastic material) and the von Mises stress.
#include <algorithm>
#include <cmath>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "quad4/ele03_db.h"
#include "quadl/ele17_db.h"

namespace vosk::ele17_db {

namespace {

constexpr int mesh_unit17 = 17, results_unit17 = 16;

double vmises17(const double* s) {
  const double p = (s[0] + s[1] + s[3]) / 3.0;
  const double a = s[0] - p, b = s[1] - p, c = s[3] - p;
  return std::sqrt(1.5 * (a * a + b * b + c * c + 2.0 * s[2] * s[2]));
}

}  // namespace

void find_requests17(ele17_set& set, std::string_view who) {
  set.rqpos.assign(std::size_t(std::max(set.nreqs, 0)), 0);
  for (int i = 1; i <= set.nreqs; ++i) {
    const int code = set.ngrqs(i);
    const int p = code >= 1 ? srch_ele17e(set, (code - 1) / set.ngaus + 1) : -1;
    if (p < 0)
      runend(std::string(who) + ": REQUESTED GAUSS POINT " + std::to_string(code) +
             " IS NOT A POINT OF AN ELEMENT OF SET " + set.sname);
    set.rqpos[std::size_t(i - 1)] = p * set.ngaus + (code - 1) % set.ngaus;
  }
}

void mase17(ele17_set& set, int ntype, int& narch) {
  fio::record r;
  wrec(mesh_unit17, r.i4(17).i4(set.nelem).text(set.sname, 30));
  r.clear();
  wrec(mesh_unit17, r.i4(ntype).i4(set.ngaus == 1 ? 1 : 2).i4(4).i4(6));
  for (const ele17& e : set.elems) {
    r.clear();
    r.i4(ele03_db::section_at3(e.matno, "MASE17").secno);
    for (const int n : e.lnods) r.i4(npo_db::label(n));
    wrec(mesh_unit17, r);
  }
  for (const ele17& e : set.elems) {
    r.clear();
    wrec(mesh_unit17, r.r8(e.angle + set.angdf));
  }
  if (set.nreqs < 1) return;
  find_requests17(set, "MASE17");
  c_input::openfi(21, nullptr, &narch);
  r.clear();
  r.i4(set.nreqs).i4(7);
  for (int i = 1; i <= set.nreqs; ++i) r.i4(set.ngrqs(i));
  wrec(narch, r);
  if (ntype < 1 || ntype > 3) return;
  r.clear();
  r.i4(17).text(set.sname, 30);
  static constexpr const char* plane[] = {"S_xx ", "S_yy ", "S_xy ", "S_zz ", "Eps  ", "Eqs  ", "S_y  "};
  static constexpr const char* axisym[] = {"S_rr ", "S_zz ", "S_rz ", "S_tt ", "Eps  ", "Eqs  ", "S_y  "};
  for (const char* name : ntype == 3 ? axisym : plane) r.text(name, 5);
  wrec(narch, r);
}

void outd17(bool b1, bool b2, int iwrit, const ele17_set& set, double ttime) {
  fio::record r;
  if (b1 && set.nreqs > 0 && set.narch > 0 && set.rqpos.size() == std::size_t(set.nreqs)) {
    wrec(set.narch, r.r8(ttime));
    for (const int q : set.rqpos) {
      r.clear();
      wrec(set.narch, r.reals(set.stint.data() + 4 * std::size_t(q), 4).r8(0.0).r8(0.0).r8(0.0));
    }
  }
  if (!b2) return;
  const int lures = lispa0::lures;
  if (iwrit == 1) {
    wline(lures, fmt::X(5) + "STRESSES FOR 2-D SOLID ELEMENTS in MATERIAL AXES");
    wline(lures, "");
    wline(lures, "");
    std::string h = " ELEM G   S-XX";
    for (const char* w : {"S-YY", "S-XY", "S-ZZ", "EPST", "VMST"}) h += fmt::X(9) + w;
    wline(lures, h);
  }
  for (std::size_t p = 0; p < set.elems.size(); ++p) {
    const ele17& e = set.elems[p];
    for (int k = 0; k < set.ngaus; ++k) {
      const double* s = set.stint_of(p) + 4 * k;
      const double eps = e.plast ? set.gausv_of(p)[5 * k + 4] : 0.0, vms = vmises17(s);
      r.clear();
      wrec(results_unit17, r.reals(s, 4).r8(eps).r8(vms));
      if (iwrit != 1) continue;
      std::string line = fmt::I(e.numel, 5) + fmt::I(k + 1, 2);
      for (const double v : {s[0], s[1], s[2], s[3], eps, vms}) line += fmt::E(v, 13, 5);
      wline(lures, line);
    }
  }
}

}  // namespace vosk::ele17_db
