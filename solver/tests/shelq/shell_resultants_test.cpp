// Stress resultants of one-piece shell sections: the elastic section
// matrices of every kind, and the resultant plasticity against an
// independent plane-stress von Mises return, the approximate Ilyushin
// surface written in Cartesian components, the hardening laws and the
// covariant reading of the convective kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "input/fio.h"
#include "shelq/shell_kernels.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using vec8 = std::array<double, 8>;

// The section matrix column j of kind matty: the resultants of the unit
// strain e_j at the thickness ratio lambda.
vec8 column(int matty, const double* d, const double* b, int j, double lambda) {
  vec8 e{}, s{};
  e[std::size_t(j)] = 1.0;
  const double amb[2] = {1.0, lambda};
  istgp6(1, 8, s.data(), e.data(), d, amb, matty, b);
  return s;
}

}  // namespace

TEST(ShellElasticResultants, SectionMatricesOfEveryKind) {
  std::array<double, 15> d{};
  std::array<double, 21> b{};
  for (int i = 0; i < 15; ++i) d[std::size_t(i)] = 1.0 + i;
  for (int i = 0; i < 21; ++i) b[std::size_t(i)] = 0.01 * (1.0 + i);
  const double h = 0.8, h2 = h * h;
  // Entries (row, column) -> value of each kind at lambda h, written from
  // the section definitions (membrane unscaled, bending h^2, shear h).
  struct entry {
    int r, c;
    double v;
  };
  const std::vector<entry> iso = {{0, 0, 1}, {1, 0, 2},      {0, 1, 2},      {1, 1, 1},      {2, 2, 3},
                                  {3, 3, 4 * h2}, {4, 3, 5 * h2}, {3, 4, 5 * h2}, {4, 4, 4 * h2}, {5, 5, 6 * h2},
                                  {6, 6, 7 * h},  {7, 7, 7 * h}};
  const std::vector<entry> ortho = {{0, 0, 1},      {1, 0, 2},      {0, 1, 2},      {1, 1, 3},
                                    {2, 2, 4},      {3, 3, 5 * h2}, {4, 3, 6 * h2}, {3, 4, 6 * h2},
                                    {4, 4, 7 * h2}, {5, 5, 8 * h2}, {6, 6, 9 * h},  {7, 7, 10 * h}};
  const std::vector<entry> general = {
      {0, 0, 1},       {0, 1, 2},       {0, 2, 3},       {1, 1, 4},       {1, 2, 5},      {2, 2, 6},
      {3, 3, 7 * h2},  {3, 4, 8 * h2},  {3, 5, 9 * h2},  {4, 4, 10 * h2}, {4, 5, 11 * h2}, {5, 5, 12 * h2},
      {6, 6, 13 * h},  {6, 7, 14 * h},  {7, 7, 15 * h}};
  auto check = [&](int matty, const std::vector<entry>& want, bool symmetric) {
    double m[8][8] = {};
    for (const entry& w : want) {
      m[w.r][w.c] = w.v;
      if (symmetric) m[w.c][w.r] = w.v;
    }
    for (int j = 0; j < 8; ++j) {
      const vec8 s = column(matty, d.data(), b.data(), j, h);
      for (int i = 0; i < 8; ++i) EXPECT_NEAR(s[std::size_t(i)], m[i][j], 1e-14) << matty << " " << i << j;
    }
  };
  check(1, iso, false);
  check(2, iso, false);
  check(3, ortho, false);
  check(4, general, true);

  // Kind 5 is kind 4 plus the unscaled coupling; its 8x8 matrix is symmetric.
  std::array<double, 21> none{};
  for (int j = 0; j < 8; ++j) {
    const vec8 s4 = column(4, d.data(), b.data(), j, h), s5 = column(5, d.data(), none.data(), j, h);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s5[std::size_t(i)], s4[std::size_t(i)]);
  }
  double m5[8][8];
  for (int j = 0; j < 8; ++j) {
    const vec8 s = column(5, d.data(), b.data(), j, h);
    for (int i = 0; i < 8; ++i) m5[i][j] = s[std::size_t(i)];
  }
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) EXPECT_NEAR(m5[i][j], m5[j][i], 1e-14) << i << j;
  EXPECT_NEAR(m5[0][4], b[1], 1e-15);   // B1122: N11 against k22
  EXPECT_NEAR(m5[2][6], b[13], 1e-15);  // B1213: N12 against g13
  EXPECT_NEAR(m5[5][7], b[20], 1e-15);  // A1223: M12 against g23

  // Another kind writes nothing.
  vec8 s;
  s.fill(-7.0);
  const vec8 e{1, 1, 1, 1, 1, 1, 1, 1};
  const double amb[2] = {1.0, 1.0};
  istgp6(1, 8, s.data(), e.data(), d.data(), amb, 0, b.data());
  for (double v : s) EXPECT_EQ(v, -7.0);
}

namespace {

// An isotropic one-layer section: thickness t, E, nu, the hardening
// constants c(4) and the kinematic modulus hk, with its elastic and plastic
// constants as the section database stores them.
struct section {
  double t, e, nu;
  std::array<double, 15> d{};
  std::array<double, 17> prop{};
  section(double t_, double e_, double nu_, std::array<double, 4> c, double hk = 0.0) : t(t_), e(e_), nu(nu_) {
    const double g = e / (2 * (1 + nu));
    d[0] = t * e / (1 - nu * nu);
    d[1] = nu * d[0];
    d[2] = t * g;
    for (int i = 0; i < 3; ++i) d[std::size_t(3 + i)] = d[std::size_t(i)] * t * t / 12;
    d[6] = 5.0 / 6.0 * d[2];
    auto& p = prop;
    for (int i = 0; i < 4; ++i) p[std::size_t(i)] = c[std::size_t(i)];
    p[4] = hk * 2.0 / 3.0 * t;
    p[5] = t * t / 12;
    p[6] = 1 / (t * t);
    p[7] = 16 / (t * t * t * t);
    p[8] = 2 / std::sqrt(3.0) / (t * t * t);
    p[9] = t * e / (1 - nu);
    p[10] = t * e / (1 + nu);
    p[11] = t * e / (2 * (1 + nu));
    p[12] = 5.0 / 6.0 * p[11];
    p[13] = (p[9] + p[4]) / 3;
    p[14] = p[10] + p[4];
    p[15] = 2 * (p[11] + p[4]);
    p[16] = 2 * (p[12] + p[4]) / (t * t);
  }
};

struct point {
  vec8 st{}, strap{};
  std::array<double, 5> ehist{};
  int istop = 0;
};

const double flat_a1[3] = {1, 0, 0}, flat_a2[3] = {0, 1, 0}, flat_n[3] = {0, 0, 1};

void radre(const section& s, int matty, const vec8& stn, point& p, double lambda = 1.0,
           const double* a1 = flat_a1, const double* a2 = flat_a2, const double* n = flat_n) {
  const double amb[2] = {1.0, lambda};
  radre6(matty, a1, a2, amb, n, stn.data(), p.st.data(), p.strap.data(), p.ehist.data(), s.d.data(),
         s.prop.data(), p.istop);
}

// The approximate Ilyushin surface in Cartesian components: the larger of
// its two sheets, Pnn/t^2 + 16 Pmm/(t^4 l^2) +- 4/sqrt(3) Pnm/(t^3 l) +
// 3 (Q1^2 + Q2^2)/t^2.
double ilyushin(const vec8& r, double t, double l) {
  auto quad = [](double a11, double a22, double a12, double b11, double b22, double b12) {
    return a11 * b11 + a22 * b22 - 0.5 * (a11 * b22 + a22 * b11) + 3 * a12 * b12;
  };
  const double pnn = quad(r[0], r[1], r[2], r[0], r[1], r[2]);
  const double pmm = quad(r[3], r[4], r[5], r[3], r[4], r[5]);
  const double pnm = quad(r[0], r[1], r[2], r[3], r[4], r[5]);
  const double base = pnn / (t * t) + 16 * pmm / std::pow(t, 4) / (l * l) + 3 * (r[6] * r[6] + r[7] * r[7]) / (t * t);
  return base + 4 / std::sqrt(3.0) * std::abs(pnm) / (t * t * t * l);
}

// Plane-stress von Mises return with linear hardening (yield sy0, slope h)
// by bisection on the plastic multiplier in the basis where the elastic and
// the yield matrices are both diagonal; sigma and the equivalent plastic
// strain out.
void von_mises_plane_stress(double e, double nu, double sy0, double h, const double* eps, double* sigma,
                            double& epbar) {
  const double r2 = std::sqrt(2.0), g = e / (2 * (1 + nu));
  const double c[3] = {e / (1 - nu), e / (1 + nu), g};  // sum, difference, shear modes
  const double p[3] = {1.0 / 3.0, 1.0, 2.0};
  const double k = e / (1 - nu * nu);
  const double s11 = k * (eps[0] + nu * eps[1]), s22 = k * (eps[1] + nu * eps[0]), s12 = g * eps[2];
  const double tr[3] = {(s11 + s22) / r2, (s22 - s11) / r2, s12};
  auto state = [&](double dg, double* m, double& sy) {
    for (int i = 0; i < 3; ++i) m[i] = tr[i] / (1 + dg * c[i] * p[i]);
    sy = sy0 / (1 - 2.0 / 3.0 * h * dg);
  };
  double lo = 0, hi = 1e-3, m[3], sy = 0;
  auto f = [&](double dg) {
    state(dg, m, sy);
    return 0.5 * (p[0] * m[0] * m[0] + p[1] * m[1] * m[1] + p[2] * m[2] * m[2]) - sy * sy / 3;
  };
  while (f(hi) > 0) hi *= 2;
  for (int it = 0; it < 200; ++it) {
    const double mid = 0.5 * (lo + hi);
    (f(mid) > 0 ? lo : hi) = mid;
  }
  f(hi);
  sigma[0] = (m[0] - m[1]) / r2;
  sigma[1] = (m[0] + m[1]) / r2;
  sigma[2] = m[2];
  epbar = 2.0 / 3.0 * sy * hi;
}

}  // namespace

TEST(ShellResultantPlasticity, ElasticStateKeepsThePlasticState) {
  const section s(2.0, 210000, 0.3, {250, 1000, 0, 0});
  point p;
  p.strap = {1e-5, -2e-5, 3e-5, 1e-6, 0, -1e-6, 2e-6, 0};
  p.ehist = {0.01, 9, 9, 9, 9};
  const vec8 stn{2e-4, -1e-4, 3e-4, 1e-4, 2e-4, -1e-4, 1e-4, -2e-4};
  const double lambda = 0.9;
  const point before = p;
  radre(s, 2, stn, p, lambda);
  EXPECT_EQ(p.istop, 0);
  EXPECT_EQ(p.strap, before.strap);
  EXPECT_EQ(p.ehist[0], 0.01);
  EXPECT_EQ(p.ehist[3], 0.0);
  EXPECT_EQ(p.ehist[4], 0.0);
  // The trial resultants, and sigma_y^2 + 3 max(F1, F2): the Cartesian
  // form of the surface at the trial.
  EXPECT_NEAR(p.st[0], s.d[0] * stn[0] + s.d[1] * stn[1], 1e-9);
  EXPECT_NEAR(p.st[3], (s.d[3] * stn[3] + s.d[4] * stn[4]) * lambda * lambda, 1e-9);
  EXPECT_NEAR(p.st[6], s.d[6] * stn[6] * lambda, 1e-9);
  EXPECT_NEAR(p.ehist[1], ilyushin(p.st, 2.0, lambda), 1e-9 * ilyushin(p.st, 2.0, lambda));
}

TEST(ShellResultantPlasticity, PureMembraneIsAPlaneStressVonMisesReturn) {
  const double t = 2.0, e = 210000, nu = 0.3, sy0 = 250, h = 2000;
  const section s(t, e, nu, {sy0, h, 0, 0});
  for (const std::array<double, 3>& eps : {std::array<double, 3>{3e-3, 1e-3, 2e-3},
                                          std::array<double, 3>{-2e-3, 4e-3, 0.0},
                                          std::array<double, 3>{1e-3, 1e-3, 6e-3}}) {
    point p;
    radre(s, 2, {eps[0], eps[1], eps[2], 0, 0, 0, 0, 0}, p);
    double sigma[3], epbar;
    von_mises_plane_stress(e, nu, sy0, h, eps.data(), sigma, epbar);
    EXPECT_EQ(p.istop, 0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.st[std::size_t(i)] / t, sigma[i], 2e-4 * sy0) << i;
    EXPECT_NEAR(p.ehist[0], epbar, 1e-3 * epbar);
    // The plastic strains are what the elastic law leaves of the total.
    const double k = e / (1 - nu * nu), g = e / (2 * (1 + nu));
    const double ee11 = (sigma[0] - nu * sigma[1]) / e, ee22 = (sigma[1] - nu * sigma[0]) / e;
    EXPECT_NEAR(p.strap[0], eps[0] - ee11, 2e-4 * sy0 / k);
    EXPECT_NEAR(p.strap[1], eps[1] - ee22, 2e-4 * sy0 / k);
    EXPECT_NEAR(p.strap[2], eps[2] - sigma[2] / g, 2e-4 * sy0 / g);
    for (int i = 3; i < 8; ++i) EXPECT_EQ(p.st[std::size_t(i)], 0.0);
    // On the surface: both multipliers alike (no moment, no coupling).
    EXPECT_NEAR(p.ehist[3], p.ehist[4], 1e-12 * p.ehist[3]);
  }
}

TEST(ShellResultantPlasticity, PureBendingActivatesBothSheetsAlike) {
  const double t = 1.5, sy0 = 300;
  const section s(t, 200000, 0.25, {sy0, 0, 0, 0});  // perfectly plastic
  point p;
  const double lambda = 0.95;
  radre(s, 2, {0, 0, 0, 0.02, -0.005, 0.01, 0, 0}, p, lambda);
  EXPECT_EQ(p.istop, 0);
  EXPECT_GT(p.ehist[3], 0.0);
  EXPECT_NEAR(p.ehist[3], p.ehist[4], 1e-10 * p.ehist[3]);
  EXPECT_GT(p.ehist[0], 0.0);
  // The moments lie on the surface: 16 Pmm/(t^4 l^2) = sigma_y^2.
  EXPECT_NEAR(ilyushin(p.st, t, lambda), sy0 * sy0, 2e-4 * sy0 * sy0);
  EXPECT_NEAR(p.ehist[1], sy0 * sy0, 2e-4 * sy0 * sy0);
}

TEST(ShellResultantPlasticity, HardeningLaws) {
  // After a plastic return the equivalent stress is the yield stress of
  // the law linearised at the start of the step: sy(e0) + H'(e0) de.
  const double t = 1.0, e = 210000, nu = 0.3;
  struct law {
    std::array<double, 4> c;
    double e0;
    double (*sy)(const std::array<double, 4>&, double);
    double (*dsy)(const std::array<double, 4>&, double);
  };
  auto lin_sy = [](const std::array<double, 4>& c, double x) { return c[0] + c[1] * x; };
  auto lin_h = [](const std::array<double, 4>& c, double) { return c[1]; };
  auto sat_sy = [](const std::array<double, 4>& c, double x) {
    return c[0] + c[1] * x + (c[3] - c[0]) * (1 - std::exp(-c[2] * x));
  };
  auto sat_h = [](const std::array<double, 4>& c, double x) { return c[1] + (c[3] - c[0]) * c[2] * std::exp(-c[2] * x); };
  auto pow_sy = [](const std::array<double, 4>& c, double x) { return c[0] * std::pow(c[1] + x, c[2]); };
  auto pow_h = [](const std::array<double, 4>& c, double x) { return c[0] * c[2] * std::pow(c[1] + x, c[2] - 1); };
  // Below 0.02 the power law is its tangent at 0.02.
  auto tan_sy = [](const std::array<double, 4>& c, double x) {
    const double h = c[0] * c[2] * std::pow(c[1] + 0.02, c[2] - 1);
    return c[0] * std::pow(c[1] + 0.02, c[2]) - (0.02 - x) * h;
  };
  auto tan_h = [](const std::array<double, 4>& c, double) { return c[0] * c[2] * std::pow(c[1] + 0.02, c[2] - 1); };
  const std::vector<law> laws = {
      {{200, 800, 0, 350}, 0.01, lin_sy, lin_h},  // prop(3) = 0: linear whatever prop(4)
      {{200, 300, 12, 350}, 0.03, sat_sy, sat_h},
      {{500, 0.001, 0.22, 0}, 0.05, pow_sy, pow_h},
      {{500, 0.001, 0.22, 0}, 0.0, tan_sy, tan_h},
  };
  for (const law& l : laws) {
    const section s(t, e, nu, l.c);
    point p;
    p.ehist[0] = l.e0;
    const double x = l.sy(l.c, l.e0) / e;
    radre(s, 2, {2.0 * x, 0.5 * x, 0.0, 0, 0, 0, 0, 0}, p);
    const double de = p.ehist[0] - l.e0;
    ASSERT_GT(de, 0.0);
    const double sy = l.sy(l.c, l.e0) + l.dsy(l.c, l.e0) * de;
    EXPECT_NEAR(std::sqrt(p.ehist[1]), sy, 2e-4 * sy) << l.c[0] << " " << l.e0;
  }
  // sigma_y and H' are continuous at 0.02: the same step just below and
  // just above gives the same result.
  const section s(t, e, nu, {500, 0.001, 0.22, 0});
  point lo, hi;
  lo.ehist[0] = 0.02 - 1e-12;
  hi.ehist[0] = 0.02 + 1e-12;
  const vec8 stn{5e-3, 1e-3, 0, 0, 0, 0, 0, 0};
  radre(s, 2, stn, lo);
  radre(s, 2, stn, hi);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(lo.st[std::size_t(i)], hi.st[std::size_t(i)], 1e-8 * std::abs(hi.st[0]));
}

TEST(ShellResultantPlasticity, KinematicHardeningKeepsTheElasticLaw) {
  // Perfectly plastic with a back stress c p (c = 2/3 hk t on the membrane
  // forces, c t^2 l^2/12 on the moments, c l on the shear forces).
  const double t = 1.0, sy0 = 200, hk = 5000, lambda = 0.9;
  const section s(t, 200000, 0.3, {sy0, 0, 0, 0}, hk);
  const vec8 eps{4e-3, 1e-3, 2e-3, 6e-3, -2e-3, 1e-3, 3e-3, -2e-3};
  point p;
  radre(s, 2, eps, p, lambda);
  ASSERT_GT(p.ehist[0], 0.0);
  // The resultants are the elastic law of the elastic strains.
  vec8 ee{}, law{};
  for (int i = 0; i < 8; ++i) ee[std::size_t(i)] = eps[std::size_t(i)] - p.strap[std::size_t(i)];
  const auto& d = s.d;
  const double l2 = lambda * lambda;
  law = {d[0] * ee[0] + d[1] * ee[1], d[1] * ee[0] + d[0] * ee[1], d[2] * ee[2],
         (d[3] * ee[3] + d[4] * ee[4]) * l2, (d[4] * ee[3] + d[3] * ee[4]) * l2, d[5] * ee[5] * l2,
         d[6] * ee[6] * lambda, d[6] * ee[7] * lambda};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(p.st[std::size_t(i)], law[std::size_t(i)], 1e-9 * t * sy0) << i;
  // The shifted resultants lie on the surface.
  const double c = 2.0 / 3.0 * hk * t, fb = l2 * t * t / 12;
  vec8 xi = p.st;
  for (int i = 0; i < 3; ++i) xi[std::size_t(i)] -= c * p.strap[std::size_t(i)];
  for (int i = 3; i < 6; ++i) xi[std::size_t(i)] -= c * fb * p.strap[std::size_t(i)];
  for (int i = 6; i < 8; ++i) xi[std::size_t(i)] -= c * lambda * p.strap[std::size_t(i)];
  EXPECT_NEAR(ilyushin(xi, t, lambda), sy0 * sy0, 3e-4 * sy0 * sy0);
  // The same total strain again gives the same state (within the return's
  // tolerance: the point sits on the surface).
  const point first = p;
  for (int i = 0; i < 8; ++i) ee[std::size_t(i)] = eps[std::size_t(i)] - p.strap[std::size_t(i)];
  radre(s, 2, ee, p, lambda);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(p.strap[std::size_t(i)], first.strap[std::size_t(i)], 1e-4 * std::abs(first.strap[0])) << i;
    EXPECT_NEAR(p.st[std::size_t(i)], first.st[std::size_t(i)], 1e-4 * t * sy0) << i;
  }
}

TEST(ShellResultantPlasticity, ConvectiveKindReadsCovariantComponents) {
  const section s(1.0, 210000, 0.3, {250, 1000, 0, 0});
  const double lambda = 0.8;
  // Orthonormal base: kind 1 is kind 2 with the shear divided by lambda
  // on the way in and the shear resultants on the way out.
  const vec8 local{3e-3, 1e-3, 2e-3, 0.01, 0.0, -0.004, 2e-3, -1e-3};
  vec8 cov = local;
  cov[6] *= lambda;
  cov[7] *= lambda;
  point k1, k2;
  radre(s, 1, cov, k1, lambda);
  radre(s, 2, local, k2, lambda);
  ASSERT_GT(k2.ehist[0], 0.0);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(k1.st[std::size_t(i)], k2.st[std::size_t(i)], 1e-9 * 250) << i;
  for (int i = 6; i < 8; ++i) EXPECT_NEAR(k1.st[std::size_t(i)], k2.st[std::size_t(i)] / lambda, 1e-9 * 250) << i;
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(k1.strap[std::size_t(i)], k2.strap[std::size_t(i)], 1e-15) << i;
  for (int i = 6; i < 8; ++i) EXPECT_NEAR(k1.strap[std::size_t(i)], k2.strap[std::size_t(i)] * lambda, 1e-15) << i;

  // A sheared base a1, a2 in a tilted plane, elastic state: the covariant
  // strains e_ab = a_a . E . a_b of a local strain state (twist and shear
  // engineering) give contravariant resultants S^ab with
  // sum S^ab a_a a_b = the local resultants, and lambda sum Q^a a_a = q.
  const double th = 0.4;
  const double t1[3] = {1, 0, 0}, t2[3] = {0, std::cos(th), std::sin(th)};
  const double n[3] = {0, -std::sin(th), std::cos(th)};
  const double a1[3] = {1.3, 0, 0};
  const double a2[3] = {0.5 * t1[0] + 0.9 * t2[0], 0.5 * t1[1] + 0.9 * t2[1], 0.5 * t1[2] + 0.9 * t2[2]};
  const vec8 el{2e-4, -1e-4, 1.5e-4, 1e-4, 3e-5, -6e-5, 1e-4, -5e-5};
  auto comp = [&](const double* v) { return std::array<double, 2>{v[0] * t1[0] + v[1] * t1[1] + v[2] * t1[2],
                                                                  v[0] * t2[0] + v[1] * t2[1] + v[2] * t2[2]}; };
  const auto c1 = comp(a1), c2 = comp(a2);
  auto covariant = [&](double x11, double x22, double x12, const std::array<double, 2>& u,
                       const std::array<double, 2>& v) {
    return u[0] * x11 * v[0] + u[1] * x22 * v[1] + x12 * (u[0] * v[1] + u[1] * v[0]);
  };
  vec8 ec{};
  for (int g = 0; g < 2; ++g) {
    const double x11 = el[std::size_t(3 * g)], x22 = el[std::size_t(3 * g + 1)], x12 = el[std::size_t(3 * g + 2)] / 2;
    ec[std::size_t(3 * g)] = covariant(x11, x22, x12, c1, c1);
    ec[std::size_t(3 * g + 1)] = covariant(x11, x22, x12, c2, c2);
    ec[std::size_t(3 * g + 2)] = 2 * covariant(x11, x22, x12, c1, c2);
  }
  ec[6] = lambda * (c1[0] * el[6] + c1[1] * el[7]);
  ec[7] = lambda * (c2[0] * el[6] + c2[1] * el[7]);
  point pc, pl;
  radre(s, 1, ec, pc, lambda, a1, a2, n);
  radre(s, 2, el, pl, lambda);
  ASSERT_EQ(pl.ehist[0], 0.0);
  for (int g = 0; g < 2; ++g) {
    const double s11 = pc.st[std::size_t(3 * g)], s22 = pc.st[std::size_t(3 * g + 1)], s12 = pc.st[std::size_t(3 * g + 2)];
    // sum S^ab a_a (x) a_b in local components
    const double r11 = s11 * c1[0] * c1[0] + s22 * c2[0] * c2[0] + 2 * s12 * c1[0] * c2[0];
    const double r22 = s11 * c1[1] * c1[1] + s22 * c2[1] * c2[1] + 2 * s12 * c1[1] * c2[1];
    const double r12 = s11 * c1[0] * c1[1] + s22 * c2[0] * c2[1] + s12 * (c1[0] * c2[1] + c1[1] * c2[0]);
    const double scale = std::abs(pl.st[std::size_t(3 * g)]);
    EXPECT_NEAR(r11, pl.st[std::size_t(3 * g)], 1e-12 * scale) << g;
    EXPECT_NEAR(r22, pl.st[std::size_t(3 * g + 1)], 1e-12 * scale) << g;
    EXPECT_NEAR(r12, pl.st[std::size_t(3 * g + 2)], 1e-12 * scale) << g;
  }
  const double q1 = lambda * (pc.st[6] * c1[0] + pc.st[7] * c2[0]);
  const double q2 = lambda * (pc.st[6] * c1[1] + pc.st[7] * c2[1]);
  EXPECT_NEAR(q1, pl.st[6], 1e-12 * std::abs(pl.st[6]));
  EXPECT_NEAR(q2, pl.st[7], 1e-12 * std::abs(pl.st[6]));
}

TEST(ShellResultantReturn, FailureReportsAndLeavesTheTrial) {
  tk::reset_all();
  tk::tmpdir dir;
  ASSERT_EQ(fio::open(3, dir.file("job.rsn"), {fio::form::formatted, fio::status::replace}), 0);
  const section s(1.0, 210000, 0.3, {250, 1000, 0, 0});
  // A tolerance of zero is never met: 100 passes and the report.
  const double lambda = 0.5;
  double strsg[8] = {600, 100, 50, 10, 0, 0, 5, 0};
  const double trial[8] = {600, 100, 50, 10, 0, 0, 5, 0};
  double calfa = 0, eqvst = 0, conpa[2] = {-1, -1}, stria[8];
  const double pymat[3] = {1.0 / 3.0, 1.0, 2.0};
  const auto& p = s.prop;
  int istop = 0;
  j2sst9(8, 3, 250, 1000, 0, 0.0, lambda * lambda * p[5], p[6], p[7] / (lambda * lambda), p[8] / lambda, &p[9],
         p[12], &p[13], p[16], strsg, calfa, eqvst, conpa, lambda, stria, pymat, istop);
  EXPECT_EQ(istop, 1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(strsg[i], trial[i]);
  EXPECT_EQ(conpa[0], 0.0);
  EXPECT_EQ(conpa[1], 0.0);
  fio::close(3);
  const std::string text = tk::slurp(dir.file("job.rsn"));
  EXPECT_NE(text.find(" no convergence in radial RETURN algorithm"), std::string::npos);
  EXPECT_NE(text.find(" nstre =           8  nn =           3"), std::string::npos);
  // f1, coefm and coenm without the thickness-ratio scaling.
  EXPECT_NE(text.find("f1     =    8.3333333333333329E-002"), std::string::npos) << text;
  EXPECT_NE(text.find("coefm  =    16.000000000000000"), std::string::npos) << text;
}

TEST(ShellResultantReturn, DiagonalBasisOfOneAndTwoComponents) {
  // nn = 1 leaves the vector alone; nn = 2 turns the membrane pair and the
  // moment pair and keeps the shear.
  double v1[3] = {1, 2, 3};
  j2sdia(1, v1);
  EXPECT_EQ(v1[0], 1.0);
  EXPECT_EQ(v1[1], 2.0);
  double v2[5] = {3, 1, 2, -2, 7};
  j2sdia(2, v2);
  const double r2 = std::sqrt(2.0);
  EXPECT_NEAR(v2[0], 4 / r2, 1e-15);
  EXPECT_NEAR(v2[1], 2 / r2, 1e-15);
  EXPECT_NEAR(v2[2], 0.0, 1e-15);
  EXPECT_NEAR(v2[3], 4 / r2, 1e-15);
  EXPECT_EQ(v2[4], 7.0);
  j2scar(2, v2);
  const double back[5] = {3, 1, 2, -2, 7};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(v2[i], back[i], 1e-15);
}
