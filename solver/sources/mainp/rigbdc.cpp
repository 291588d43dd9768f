// rigbdc: the lever arms and rotation factors of the rigid-body nodes, set
// once the masters have been placed at their bodies' centres of mass and,
// in 3-D, turned to their principal axes. The dependent-node pass left the
// rigid-body nodes in columns nndp+1 .. nndp+ndumn+nrign of the dependent
// tables with the equation layout of readpd.cpp, their translation factors
// 1 set and the others open; this fills the others, as the pass does for an
// input pair.
#include "mainp/rigbdc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/ndp_db.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

constexpr int rigbdc_max_slave = 9999999;

// First master entry of the slave equation of degree of freedom dof of node
// n, or 0 when that degree of freedom is not a slave.
int entry_of(int dof, int n) {
  const int c = npo_db::ifpre(dof, n);
  if (c >= 0 || c < -rigbdc_max_slave || -c >= kinc_db::npsdf.size()) return 0;
  return kinc_db::npsdf(-c);
}

double rigbdc_dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

void rigbdc(int nndp) {
  const int ndime = ctrl_db::ndime;
  const bool rot = ndp_db::with_rotations();
  const rmat& x = npo_db::coora;
  const rmat& euler = npo_db::euler;
  const imat& nndpd = kinc_db::nndpd;
  rmat& distd = kinc_db::distd;
  rvec& ftsdf = kinc_db::ftsdf;
  const int last = std::min(nndp + kinc_db::ndumn + kinc_db::nrign, kinc_db::ndepd);

  // The spread of each body's slaves along the master's axes. A body whose
  // slaves lie on one line (a rigid link) has no inertia about that line:
  // its offsets across the line, rounding errors of the principal axes, are
  // made exactly 0, so that no slave moves with the master's rotation about
  // the line, which then carries no mass and no force (and its equation the
  // mass of one that nothing moves) instead of rounding errors over
  // rounding errors. What turns the slaves about the line is left to their
  // other elements.
  std::map<int, std::array<double, 4>> spread;  // per master: largest |offset| along t1, t2, t3 and in all
  if (rot && ndime == 3)
    for (int k = nndp + 1; k <= last; ++k) {
      const int u = nndpd(1, k), m = nndpd(2, k);
      double d[3];
      for (int a = 1; a <= 3; ++a) d[a - 1] = x(a, u) - x(a, m);
      const double* t1 = euler.ptr(1, m);
      std::array<double, 4>& s = spread[m];
      const double D[3] = {rigbdc_dot3(t1, d), rigbdc_dot3(t1 + 3, d), rigbdc_dot3(t1 + 6, d)};
      for (int a = 0; a < 3; ++a) s[std::size_t(a)] = std::max(s[std::size_t(a)], std::abs(D[a]));
      s[3] = std::max(s[3], std::sqrt(rigbdc_dot3(d, d)));
    }

  for (int k = nndp + 1; k <= last; ++k) {
    const int u = nndpd(1, k), m = nndpd(2, k);
    double d[3] = {0.0, 0.0, 0.0};
    for (int a = 1; a <= ndime; ++a) d[a - 1] = x(a, u) - x(a, m);
    if (!rot) {
      for (int a = 1; a <= ndime; ++a) distd(a, k) = d[a - 1];
      continue;
    }
    npo_db::naeul(m) = true;
    if (ndime == 3) {
      const double* t1 = euler.ptr(1, m);
      const double* t2 = t1 + 3;
      const double* t3 = t1 + 6;
      double D[3] = {rigbdc_dot3(t1, d), rigbdc_dot3(t2, d), rigbdc_dot3(t3, d)};
      const std::array<double, 4>& s = spread[m];
      for (int a = 0; a < 3; ++a)
        if (s[std::size_t(a)] <= 1.0e-9 * s[3]) D[a] = 0.0;
      for (int a = 1; a <= 3; ++a) distd(a, k) = D[a - 1];
      for (int a = 0; a < 3; ++a) {
        const int p = entry_of(a + 1, u);
        if (p == 0) continue;
        ftsdf(p + 1) = t3[a] * D[1] - t2[a] * D[2];
        ftsdf(p + 2) = t1[a] * D[2] - t3[a] * D[0];
        ftsdf(p + 3) = t2[a] * D[0] - t1[a] * D[1];
      }
      if (npo_db::naeul(u)) {
        for (int a = 1; a <= 3; ++a) {
          const int p = entry_of(3 + a, u);
          if (p == 0) continue;
          const double* sa = euler.ptr(3 * a - 2, u);
          ftsdf(p) = rigbdc_dot3(sa, t1);
          ftsdf(p + 1) = rigbdc_dot3(sa, t2);
          ftsdf(p + 2) = rigbdc_dot3(sa, t3);
        }
      }
    } else {
      const double theta = euler(1, m);
      const double c = std::cos(theta), s = std::sin(theta);
      const double r1 = c * d[0] + s * d[1], r2 = -s * d[0] + c * d[1];
      distd(1, k) = r1;
      distd(2, k) = r2;
      // A slave with its own angle keeps its angle relative to the master's.
      if (npo_db::naeul(u)) distd(3, k) = euler(1, u) - theta;
      if (const int p = entry_of(1, u)) ftsdf(p + 1) = -(s * r1 + c * r2);
      if (const int p = entry_of(2, u)) ftsdf(p + 1) = c * r1 - s * r2;
    }
  }
}

}  // namespace vosk
