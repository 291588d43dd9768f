// Results of a QUAD4 set: its block of the post-processing mesh file and the
// header of its Gauss-point history file (task WRTPOS), the history and
// result records and the listing table (task OUTDYN).
//
// Unit 17:
//   M1  3, nelem, set name (30 characters)
//   M2  ntype, ngaus, 4 (nodes), 6 (values a point in the result records)
//   M3  per element: section position (code mod 1000), its four node labels
// History file (nreqs > 0), on the next history unit, which becomes narch:
//   H1  nreqs, 7, the requested points (set-wide point numbers)
//   H2  3, set name, seven names of five characters ("S_xx " ... "S_y  ";
//       axisymmetry "S_rr " ... "S_tt "), only for ntype 1 to 3
//   H3  the time, then per request rows 1-4, 9, 10, 11 of its column
// Unit 16: per point of every element rows 1-4, 9 and 10.
#include <cmath>
#include <string>
#include <string_view>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "quad4/ele03_db.h"

namespace vosk::ele03_db {

namespace {

constexpr int mesh_unit3 = 17, results_unit3 = 16;

// The head of the listing table, each word right-aligned in its column.
std::string listing_head3(int ntype) {
  static constexpr const char* plane[] = {"XX-stress", "YY-stress", "XY-stress", "ZZ-stress", "MAX P.S.", "MIN PSs."};
  static constexpr const char* axisym[] = {"RR-stress", "ZZ-stress", "RZ-stress",
                                           "TT-stress", "Max p.s.",  "Min p.s."};
  std::string t = fmt::X(1) + "G.P." + fmt::X(2);
  for (const char* w : ntype == 3 ? axisym : plane) {
    const std::string_view v(w);
    t += fmt::X(int(14 - v.size())) + std::string(v);
  }
  return t + fmt::X(3) + "Angle" + "  p.s.";
}

}  // namespace

void principal3(double s1, double s2, double s3, double& smax, double& smin, double& angle) {
  double c = (s1 - s2) / 2.0;
  const double m = (s1 + s2) / 2.0, r = std::sqrt(c * c + s3 * s3);
  smax = m + r;
  smin = m - r;
  if (c == 0.0) c = 1.0e-21;
  angle = std::atan(s3 / c) * 28.647889757;
}

void masel3(int ntype, int ngaus, int nreqs, int nelem, const ivec& matno, const imat& lnods, const ivec& ngrqs,
            int& narch, std::string_view sname) {
  fio::record r;
  wrec(mesh_unit3, r.i4(3).i4(nelem).text(sname, 30));
  r.clear();
  wrec(mesh_unit3, r.i4(ntype).i4(ngaus).i4(4).i4(6));
  for (int e = 1; e <= nelem; ++e) {
    r.clear();
    r.i4(matno(e) % 1000);
    for (int k = 1; k <= 4; ++k) r.i4(npo_db::label(lnods(k, e)));
    wrec(mesh_unit3, r);
  }
  if (nreqs < 1) return;
  c_input::openfi(21, nullptr, &narch);
  r.clear();
  r.i4(nreqs).i4(7);
  for (int i = 1; i <= nreqs; ++i) r.i4(ngrqs(i));
  wrec(narch, r);
  if (ntype < 1 || ntype > 3) return;
  r.clear();
  r.i4(3).text(sname, 30);
  static constexpr const char* plane[] = {"S_xx ", "S_yy ", "S_xy ", "S_zz ", "Eps  ", "Eqs  ", "S_y  "};
  static constexpr const char* axisym[] = {"S_rr ", "S_zz ", "S_rz ", "S_tt ", "Eps  ", "Eqs  ", "S_y  "};
  for (const char* name : ntype == 3 ? axisym : plane) r.text(name, 5);
  wrec(narch, r);
}

void outdy3(bool b1, bool b2, int nelem, int ngaus, const ivec& ngrqs, int nreqs, int ntype, double ttime,
            const rmat& strsg, int narch, int iwrit) {
  const int ng = ngaus * ngaus;
  fio::record r;
  if (b1 && nreqs > 0) {
    wrec(narch, r.r8(ttime));
    static constexpr double none[nstrsg] = {};  // a point that no longer exists (cut away)
    for (int i = 1; i <= nreqs; ++i) {
      const int p = ngrqs(i);
      const double* s = p >= 1 && p <= ng * nelem ? strsg.ptr(1, p) : none;
      r.clear();
      wrec(narch, r.reals(s, 4).r8(s[8]).r8(s[9]).r8(s[10]));
    }
  }
  if (!b2) return;
  const int lures = lispa0::lures;
  if (iwrit == 1) {
    wline(lures, fmt::X(5) + "Stresses for two-dimensional elements");
    wline(lures, listing_head3(ntype));
  }
  for (int e = 1; e <= nelem; ++e) {
    if (iwrit == 1) wline(lures, fmt::X(5) + "element no. =" + fmt::I(e, 5));
    for (int g = 1; g <= ng; ++g) {
      const double* s = strsg.ptr(1, (e - 1) * ng + g);
      r.clear();
      wrec(results_unit3, r.reals(s, 4).r8(s[8]).r8(s[9]));
      if (iwrit != 1) continue;
      double smax = 0.0, smin = 0.0, angle = 0.0;
      principal3(s[0], s[1], s[2], smax, smin, angle);
      std::string line = fmt::I(g, 5) + fmt::X(2);
      for (double v : {s[0], s[1], s[2], s[3], smax, smin}) line += fmt::E(v, 14, 5);
      line += fmt::F(angle, 8, 2);
      for (int k = 8; k < 11; ++k) line += fmt::E(s[k], 14, 5);
      wline(lures, line);
    }
  }
}

}  // namespace vosk::ele03_db
