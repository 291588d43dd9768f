// The internal forces of SSOLAG sets: patch tests of every kind of section
// (no force at rest and in rigid motions, forces without resultant or
// moment, the uniform stress of a uniform stretch in a distorted patch, a
// thickness stretch by hand), the forces as the gradient of the strain and
// stabilisation energies, a strip pulled in its plane along its hardening
// law, the same bits on one and four threads, inverted elements, and the
// shear stabilisation against the checkerboard deflection of a plate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "auxil/shape_functions.h"
#include "mainp/gvar_db.h"
#include "ssolag_forces_fixture.h"

using namespace vosk;
using namespace vosk::ele23_db;
namespace tk = vosk::testkit;

namespace {

using tk::fx_g;
using tk::fx_k;
using tk::ssolag_fixture;

// A box 2 x 1.5 x 0.3 with its corners moved.
tk::ss_hex if_distorted() {
  tk::ss_hex h = tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 1.5, 0}, {0, 0, 0.3});
  for (int n = 0; n < 8; ++n)
    for (int i = 0; i < 3; ++i) h[std::size_t(n)][std::size_t(i)] += 0.12 * std::sin(1.7 * (n + 1) + 2.3 * (i + 1));
  return h;
}

// A rotation by the angles a, b, c about z, x, z (by columns).
void if_rotation(double a, double b, double c, double* q) {
  const double r1[9] = {std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1};
  const double r2[9] = {1, 0, 0, 0, std::cos(b), std::sin(b), 0, -std::sin(b), std::cos(b)};
  const double r3[9] = {std::cos(c), std::sin(c), 0, -std::sin(c), std::cos(c), 0, 0, 0, 1};
  double t[9];
  auto mul = [](const double* p, const double* r, double* o) {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) o[3 * j + i] = p[i] * r[3 * j] + p[3 + i] * r[3 * j + 1] + p[6 + i] * r[3 * j + 2];
  };
  mul(r1, r2, t);
  mul(t, r3, q);
}

struct if_case {
  const char* name;
  int sec;
  bool small;
  int ngaus;
};
constexpr if_case if_cases[] = {{"elastic, Green", 1, true, 2},    {"elastic, logarithmic", 1, false, 3},
                                {"orthotropic, Green", 2, true, 2}, {"orthotropic, logarithmic", 2, false, 5},
                                {"rubber", 3, false, 2},            {"Mises, logarithmic", 4, false, 3},
                                {"laminate", 5, false, 2}};

// ---- the energies of an element, from its reference data ----

// The faces and thickness of element e at x(3, 8) as the element defines
// them: the face metrics (C11, C22, C12), the deviations of c12 at the
// mid-side points, the face shears (C13, C23), their hourglass values and
// the squared centre thickness vector.
struct if_state {
  double cm[2][3], dev[2][4], csh[2][2], hg[2][2], c33;
};

if_state if_measure(const ele23& e, const fmat<double, 3, 8>& x) {
  if_state s{};
  static constexpr int ends[4][2] = {{1, 4}, {1, 2}, {2, 3}, {4, 3}};
  for (int f = 1; f <= 2; ++f) {
    const int o = f == 1 ? 0 : 4;
    double c12[4], gam[4];
    for (int k = 1; k <= 4; ++k) {
      double q[2][3] = {};
      for (int a = 1; a <= 2; ++a)
        for (int i = 1; i <= 3; ++i)
          for (int m = 1; m <= 4; ++m) q[a - 1][i - 1] += x(i, m + o) * e.cdq(m, a, k, f);
      auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
      s.cm[f - 1][0] += e.area(k, f) * dot(q[0], q[0]);
      s.cm[f - 1][1] += e.area(k, f) * dot(q[1], q[1]);
      c12[k - 1] = dot(q[0], q[1]);
      s.cm[f - 1][2] += e.area(k, f) * c12[k - 1];
      gam[k - 1] = 0.0;
      for (int i = 1; i <= 3; ++i) {
        double t = 0.0;
        for (int n = 1; n <= 8; ++n) t += x(i, n) * e.nfdas(n, k, f);
        gam[k - 1] += (x(i, ends[k - 1][1] + o) - x(i, ends[k - 1][0] + o)) / 2 * t;
      }
    }
    for (int k = 0; k < 4; ++k) s.dev[f - 1][k] = c12[k] - s.cm[f - 1][2];
    const double gx = (gam[1] + gam[3]) / 2, ge = (gam[0] + gam[2]) / 2;
    s.csh[f - 1][0] = e.jacin(1, 1, f) * gx + e.jacin(2, 1, f) * ge;
    s.csh[f - 1][1] = e.jacin(1, 2, f) * gx + e.jacin(2, 2, f) * ge;
    s.hg[f - 1][0] = gam[3] - gam[1];
    s.hg[f - 1][1] = gam[2] - gam[0];
  }
  s.c33 = 0.0;
  for (int i = 1; i <= 3; ++i) {
    double l = 0.0;
    for (int n = 1; n <= 8; ++n) l += x(i, n) * e.cartd(n);
    s.c33 += l * l;
  }
  return s;
}

// The energy of an elastic type-1 element (E, nu of section 1) with Green
// strains at x: G |dev E|^2 + K (tr E)^2 / 2 per unit reference volume at
// each thickness point, and the stabilisation energies of the faces,
// stm/2 dvol(2) 4 sum_k area d_k^2 and sts/2 dvol(2) 4 (j1 h1^2 + j2 h2^2),
// stm = 2 G beta1, sts = G beta2 / 3, j_a the squared column a of jacin.
double if_energy(const ele23& e, const fmat<double, 3, 8>& x, int ngaus, const fvec<double, 3>& beta) {
  const if_state s = if_measure(e, x);
  double z[7], w[7];
  gaussq(ngaus, z, w);
  double en = 0.0;
  for (int g = 0; g < ngaus; ++g) {
    const double t = z[g], s1 = (1 - t) / 2, s2 = (1 + t) / 2;
    const double dv = (-t * (1 - t) / 2 * e.dvol(1) + (1 - t * t) * e.dvol(2) + t * (1 + t) / 2 * e.dvol(3)) * 4 * w[g];
    double c[6];
    for (int k = 0; k < 3; ++k) c[k == 2 ? 3 : k] = s1 * s.cm[0][k] + s2 * s.cm[1][k];
    c[2] = s.c33 * std::exp(2 * e.alpha * t);
    c[4] = s1 * s.csh[0][0] + s2 * s.csh[1][0];
    c[5] = s1 * s.csh[0][1] + s2 * s.csh[1][1];
    const double n[3] = {(c[0] - 1) / 2, (c[1] - 1) / 2, (c[2] - 1) / 2};
    const double m = (n[0] + n[1] + n[2]) / 3;
    double dev = 0.0;
    for (double v : n) dev += (v - m) * (v - m);
    dev += (c[3] * c[3] + c[4] * c[4] + c[5] * c[5]) / 2;
    en += dv * (fx_g * dev + fx_k * 4.5 * m * m);
  }
  const double stm = 2 * fx_g * beta(1), sts = fx_g * beta(2) / 3;
  for (int f = 1; f <= 2; ++f) {
    double sd = 0.0;
    for (int k = 1; k <= 4; ++k) sd += e.area(k, f) * s.dev[f - 1][k - 1] * s.dev[f - 1][k - 1];
    const double j1 = e.jacin(1, 1, f) * e.jacin(1, 1, f) + e.jacin(2, 1, f) * e.jacin(2, 1, f);
    const double j2 = e.jacin(1, 2, f) * e.jacin(1, 2, f) + e.jacin(2, 2, f) * e.jacin(2, 2, f);
    en += stm / 2 * e.dvol(2) * 4 * sd;
    en += sts / 2 * e.dvol(2) * 4 * (j1 * s.hg[f - 1][0] * s.hg[f - 1][0] + j2 * s.hg[f - 1][1] * s.hg[f - 1][1]);
  }
  return en;
}

}  // namespace

// At rest, in a rigid motion and in a general deformation: nothing, nothing,
// and forces without resultant or moment, for every kind of section.
TEST_F(ssolag_fixture, RigidMotionsGiveNoForceAndForcesBalance) {
  for (const if_case& c : if_cases) {
    SCOPED_TRACE(c.name);
    fresh();
    ele23_set& set = tk::ss_set({if_distorted()}, c.sec, c.small, c.ngaus);
    ele23& e = *set.head;
    const std::vector<double> x0 = tk::fx_reference();
    EXPECT_LT(tk::fx_largest(tk::ss_forces(set, x0)), 1e-8);
    EXPECT_LT(std::abs(e.alpha), 1e-12);
    for (int g = 1; g <= c.ngaus; ++g)
      for (int k = 1; k <= 6; ++k) EXPECT_LT(std::abs(e.stint(k, g)), 1e-8);

    double q[9];
    if_rotation(0.7, -1.2, 2.1, q);
    const double shift[3] = {3.0, -2.0, 5.0};
    EXPECT_LT(tk::fx_largest(tk::ss_forces(set, tk::ss_moved(x0, q, shift))), 1e-8);
    EXPECT_LT(std::abs(e.alpha), 1e-12);

    const std::vector<double> x = tk::ss_shaken(0.03, 11);
    const std::vector<double> f = tk::ss_forces(set, x);
    const double big = tk::fx_largest(f);
    ASSERT_GT(big, 0.0);
    double sum[3] = {}, mom[3] = {};
    for (int n = 0; n < 8; ++n) {
      const double* p = &x[std::size_t(3 * n)];
      const double* r = &f[std::size_t(3 * n)];
      for (int i = 0; i < 3; ++i) sum[i] += r[i];
      mom[0] += p[1] * r[2] - p[2] * r[1];
      mom[1] += p[2] * r[0] - p[0] * r[2];
      mom[2] += p[0] * r[1] - p[1] * r[0];
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_LT(std::abs(sum[i]), 1e-10 * big) << i;
      EXPECT_LT(std::abs(mom[i]), 1e-9 * big) << i;
    }
  }
}

// A flat sheet of 3 x 3 distorted elements stretched uniformly in its
// plane, its thickness held: every point of every element has the stress
// of the stretch, worked out by hand, and the in-plane forces of the inner
// nodes cancel. With strains E11 = e1, E22 = e2 (Green, e = (l^2 - 1)/2) or
// logarithmic (e = ln l, the stress kept being the one of that strain):
//   type 1: s11 = 2G (e1 - m) + 3K m, s22 likewise, s33 = 3K m - 2G m, m = (e1 + e2)/3;
//   type 5: s11 = D11 e1 + D12 e2, s22 = D12 e1 + D22 e2, s33 = D13 e1 + D23 e2;
//   the laminate: the isotropic matrix of E = 140000 (the mean of its
//   layers), nu 0.3, on the Green strain.
TEST_F(ssolag_fixture, AUniformStretchOfADistortedPatchGivesTheUniformStress) {
  struct stretch {
    const char* name;
    int sec;
    bool small;
    double l1, l2;
  };
  const stretch cases[] = {{"type 1, Green", 1, true, 1.01, 1.004},
                           {"type 1, logarithmic", 1, false, 1.02, 0.99},
                           {"type 5, Green", 2, true, 1.01, 1.0},
                           {"type 5, logarithmic", 2, false, 1.0, 1.015},
                           {"laminate", 5, false, 1.01, 0.995}};
  for (const stretch& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    ele23_set& set = tk::ss_sheet(3, 3, 1, 1.0, 0.8, 0.15, c.sec, c.small, 3, 0.25);
    const std::vector<double> x0 = tk::fx_reference();
    std::vector<double> x = x0;
    for (std::size_t n = 0; n < x.size() / 3; ++n) {
      x[3 * n] *= c.l1;
      x[3 * n + 1] *= c.l2;
    }
    const std::vector<double> f = tk::ss_forces(set, x);

    const bool green = c.small || c.sec == 5;
    auto strain = [green](double l) { return green ? (l * l - 1) / 2 : std::log(l); };
    const double e1 = strain(c.l1), e2 = strain(c.l2);
    double s[6] = {};
    if (c.sec == 1) {
      const double m = (e1 + e2) / 3;
      s[0] = 2 * fx_g * (e1 - m) + 3 * fx_k * m;
      s[1] = 2 * fx_g * (e2 - m) + 3 * fx_k * m;
      s[2] = 3 * fx_k * m - 2 * fx_g * m;
    } else if (c.sec == 2) {
      const double* d = tk::fx_ortho;
      s[0] = d[0] * e1 + d[1] * e2;
      s[1] = d[1] * e1 + d[3] * e2;
      s[2] = d[2] * e1 + d[4] * e2;
    } else {
      const double e = 140000.0, nu = 0.3, lam = e * nu / ((1 + nu) * (1 - 2 * nu)), mu = e / (2 * (1 + nu));
      s[0] = (lam + 2 * mu) * e1 + lam * e2;
      s[1] = lam * e1 + (lam + 2 * mu) * e2;
      s[2] = lam * (e1 + e2);
    }
    for (const ele23* e : tk::ss_elements(set)) {
      for (int g = 1; g <= 3; ++g)
        for (int k = 1; k <= 6; ++k) EXPECT_NEAR(e->stint(k, g), s[k - 1], 1e-8 * std::abs(s[0])) << k << " " << g;
      EXPECT_LT(std::abs(e->alpha), 1e-12);
    }
    // the inner nodes of both faces: grid points (i, j), 0 < i, j < 3
    const double big = tk::fx_largest(f);
    for (int k = 0; k <= 1; ++k)
      for (int j = 1; j <= 2; ++j)
        for (int i = 1; i <= 2; ++i) {
          const std::size_t n = std::size_t(i + 4 * (j + 4 * k));
          EXPECT_LT(std::abs(f[3 * n]), 1e-10 * big) << n;
          EXPECT_LT(std::abs(f[3 * n + 1]), 1e-10 * big) << n;
        }
  }
}

// A box a x b x h whose top face is lifted to the thickness l h, Green
// strains, two points: both points carry S33 = (4G/3 + K) E33 and S11 = S22
// = (K - 2G/3) E33 with E33 = (l^2 - 1)/2, every top node the force l S33
// a b / 4 upwards, every bottom node the same downwards, every node the
// in-plane forces S11 b h / 4 and S22 a h / 4 outwards of the held width,
// and alpha stays.
TEST_F(ssolag_fixture, AThicknessStretchGivesEqualPointsAndOppositeFaces) {
  const double a = 2.0, b = 1.5, h = 0.2, l = 1.03;
  ele23_set& set = tk::ss_set({tk::solag_box({1, 2, 3}, {a, 0, 0}, {0, b, 0}, {0, 0, h})}, 1, true, 2);
  std::vector<double> x = tk::fx_reference();
  for (int n = 4; n < 8; ++n) x[std::size_t(3 * n + 2)] = 3 + l * h;
  const std::vector<double> f = tk::ss_forces(set, x);
  const ele23& e = *set.head;
  const double e33 = (l * l - 1) / 2, s33 = (4 * fx_g / 3 + fx_k) * e33, s11 = (fx_k - 2 * fx_g / 3) * e33;
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(e.stint(k, 1), e.stint(k, 2)) << k;
  EXPECT_NEAR(e.stint(3, 1), s33, 1e-9 * s33);
  EXPECT_NEAR(e.stint(1, 1), s11, 1e-9 * s33);
  EXPECT_NEAR(e.stint(2, 1), s11, 1e-9 * s33);
  for (int k = 4; k <= 6; ++k) EXPECT_NEAR(e.stint(k, 1), 0.0, 1e-9 * s33);
  const double fz = l * s33 * a * b / 4, fx = s11 * b * h / 4, fy = s11 * a * h / 4;
  constexpr double xi[4] = {-1, 1, 1, -1}, eta[4] = {-1, -1, 1, 1};
  for (int n = 0; n < 8; ++n) {
    EXPECT_NEAR(f[std::size_t(3 * n)], xi[n % 4] * fx, 1e-9 * fz) << n;
    EXPECT_NEAR(f[std::size_t(3 * n + 1)], eta[n % 4] * fy, 1e-9 * fz) << n;
    EXPECT_NEAR(f[std::size_t(3 * n + 2)], n < 4 ? -fz : fz, 1e-9 * fz) << n;
  }
  EXPECT_LT(std::abs(e.alpha), 1e-12);
}

// Elastic type 1 with Green strains and alpha held: the forces, with the
// stabilisation, are the central differences of the element's energy on a
// distorted element in a distorted position.
TEST_F(ssolag_fixture, ForcesAreTheGradientOfTheStrainAndStabilisationEnergies) {
  ele23_set& set = tk::ss_set({if_distorted()}, 1, true, 3);
  set.beta = {{0.3, 0.2, 0.5}};
  ele23& e = *set.head;
  const double alpha = 0.02;
  const std::vector<double> x = tk::ss_shaken(0.08, 3);
  e.alpha = alpha;
  const std::vector<double> f = tk::ss_forces(set, x);
  EXPECT_NE(e.alpha, alpha);  // one Newton step
  e.alpha = alpha;
  auto energy = [&](const std::vector<double>& y) {
    fmat<double, 3, 8> xe;
    for (int n = 1; n <= 8; ++n)
      for (int i = 1; i <= 3; ++i) xe(i, n) = y[std::size_t(3 * (n - 1) + i - 1)];
    return if_energy(e, xe, set.ngaus, set.beta);
  };
  const double big = tk::fx_largest(f);
  ASSERT_GT(big, 1.0);
  for (std::size_t a = 0; a < x.size(); ++a) {
    std::vector<double> up = x, down = x;
    const double d = 1e-6;
    up[a] += d;
    down[a] -= d;
    EXPECT_NEAR(f[a], (energy(up) - energy(down)) / (2 * d), 1e-6 * big) << a;
  }
}

// A strip of one element, 1 x 1 x 0.1, pulled along x in logarithmic
// strains with its width and thickness free (each contracted until its
// stress is zero): below the yield stress 200 the stress is E e, beyond it
// the Mises law with linear hardening H = 1000 gives s = (200 + H e) / (1 +
// H / E) and the plastic strain e - s / E. The element has no internal
// variables before it yields; evaluations without updiv mark new ones and
// store nothing.
TEST_F(ssolag_fixture, AStripPulledInItsPlaneYieldsAndHardensAlongTheLaw) {
  ele23_set& set = tk::ss_set({tk::solag_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0.1})}, 4, false, 3);
  ele23& e = *set.head;
  const std::vector<double> x0 = tk::fx_reference();
  auto pulled = [&](double lx, double lt) {
    std::vector<double> x = x0;
    for (std::size_t n = 0; n < x.size() / 3; ++n) {
      x[3 * n] *= lx;
      x[3 * n + 1] *= lt;
      x[3 * n + 2] *= lt;
    }
    return x;
  };
  const double young = 210000.0, hard = 1000.0;
  double lt = 1.0;
  bool yielded = false;
  for (const double eps : {0.0008, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05}) {
    SCOPED_TRACE(eps);
    const double lx = std::exp(eps);
    // the lateral stretch of zero lateral stress, by secants
    gvar_db::updiv = false;
    gvar_db::newiv = false;
    const double committed = yielded ? e.gausv(7, 1) : 0.0;
    auto lateral = [&](double t) {
      tk::ss_forces(set, pulled(lx, t));
      e.alpha = 0.0;
      return e.stint(2, 1);
    };
    double t0 = lt, t1 = lt * std::exp(-0.3 * 0.001), r0 = lateral(t0), r1 = lateral(t1);
    for (int it = 0; it < 50 && std::abs(r1) > 1e-9; ++it) {
      const double t2 = t1 - r1 * (t1 - t0) / (r1 - r0);
      t0 = t1, r0 = r1;
      t1 = t2, r1 = lateral(t1);
    }
    lt = t1;
    const bool plastic = eps > 200.0 / young;
    EXPECT_EQ(gvar_db::newiv.load(), plastic);
    // nothing stored before a call with updiv
    ASSERT_EQ(e.gausv.allocated(), yielded);
    if (yielded) {
      EXPECT_EQ(e.gausv(7, 1), committed);
    }
    yielded = yielded || plastic;
    gvar_db::updiv = true;
    tk::ss_forces(set, pulled(lx, lt));
    const double s = plastic ? (200.0 + hard * eps) / (1.0 + hard / young) : young * eps;
    for (int g = 1; g <= 3; ++g) {
      EXPECT_NEAR(e.stint(1, g), s, 1e-6 * s) << g;
      EXPECT_NEAR(e.stint(2, g), 0.0, 1e-6 * s) << g;
      EXPECT_NEAR(e.stint(3, g), 0.0, 1e-6 * s) << g;
    }
    ASSERT_EQ(e.gausv.allocated(), plastic);
    if (plastic) {
      for (int g = 1; g <= 3; ++g) EXPECT_NEAR(e.gausv(7, g), eps - s / young, 1e-6 * eps) << g;
    }
  }
}

// An elastic section never keeps internal variables and never marks them.
TEST_F(ssolag_fixture, AnElasticSectionKeepsNoInternalVariables) {
  ele23_set& set = tk::ss_set({if_distorted()}, 1, false, 3);
  tk::ss_forces(set, tk::ss_shaken(0.2, 5));
  EXPECT_FALSE(set.head->gausv.allocated());
  EXPECT_FALSE(set.head->gausv.reserved());
  EXPECT_FALSE(gvar_db::newiv.load());
}

// A sheet of 10 000 elements of four sections, strained enough to yield:
// one and four threads give the same residual, stresses and enhanced
// parameters, bit for bit.
TEST_F(ssolag_fixture, OneAndFourThreadsGiveTheSameBits) {
  ele23_set& set = tk::ss_sheet(100, 25, 4, 1.0, 1.0, 0.25, 1, false, 3, 0.2);
  ASSERT_EQ(set.nelem, 10000);
  const std::vector<ele23*> el = tk::ss_elements(set);
  constexpr int secs[4] = {1, 2, 4, 5};
  for (std::size_t k = 0; k < el.size(); ++k) el[k]->matno = secs[k % 4];
  const std::vector<double> x = tk::ss_shaken(0.01, 9);
  gvar_db::updiv = false;  // the same state for both
  std::vector<double> one, four, st1, al1;
  tk::ss_on_threads(1, [&] { one = tk::ss_forces(set, x); });
  for (const ele23* e : el) {
    al1.push_back(e->alpha);
    for (int g = 1; g <= 3; ++g)
      for (int k = 1; k <= 6; ++k) st1.push_back(e->stint(k, g));
  }
  EXPECT_TRUE(gvar_db::newiv.load());
  for (ele23* e : el) e->alpha = 0.0;
  tk::ss_on_threads(4, [&] { four = tk::ss_forces(set, x); });
  ASSERT_GT(tk::fx_largest(one), 0.0);
  ASSERT_EQ(four.size(), one.size());
  for (std::size_t a = 0; a < one.size(); ++a) ASSERT_EQ(four[a], one[a]) << a;
  std::size_t at = 0;
  for (std::size_t k = 0; k < el.size(); ++k) {
    ASSERT_EQ(el[k]->alpha, al1[k]) << k;
    for (int g = 1; g <= 3; ++g)
      for (int c = 1; c <= 6; ++c) ASSERT_EQ(el[k]->stint(c, g), st1[at++]) << k;
  }
}

// Elements turned inside out (mirrored through their mid-plane, the later
// ones also stretched across it) at positions 20, 40 and 60 of 64, one in
// the block of each of threads 2, 3 and 4 of four, with Green strains: ierr
// 1 and one distortion report, that of element 20 (its metric the unit
// tensor), on one thread as on four; the elements before it all run, none
// after it on one thread.
TEST_F(ssolag_fixture, InvertedElementsGiveOneReportOfTheFirst) {
  std::string first_report;
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    fresh();
    std::vector<tk::ss_hex> h;
    for (int k = 0; k < 64; ++k) h.push_back(tk::solag_box({2.0 * k, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0.2}));
    ele23_set& set = tk::ss_set(h, 1, true, 2);
    std::vector<double> x = tk::ss_shaken(0.01, 43);
    const std::vector<double> x0 = tk::fx_reference();
    const struct {
      int element;
      double stretch;
    } inverted[] = {{20, 1.0}, {40, 2.0}, {60, 3.0}};
    for (const auto& v : inverted)
      for (int n = 8 * (v.element - 1) + 1; n <= 8 * v.element; ++n) {
        for (int i = 0; i < 3; ++i) x[std::size_t(3 * (n - 1) + i)] = x0[std::size_t(3 * (n - 1) + i)];
        double& z = x[std::size_t(3 * (n - 1) + 2)];
        z = 0.1 - v.stretch * (z - 0.1);
      }
    int ierr = 0;
    tk::ss_on_threads(threads, [&] { tk::ss_forces(set, x, 0.0, &ierr); });
    EXPECT_EQ(ierr, 1);
    // U^2 of the mirror alone is the unit tensor: eigenvalues 1, where the
    // stretched elements have a largest one of 4 or 9.
    const std::string report = tk::fx_mirror_report(deck->run_log());
    if (threads == 1)
      first_report = report;
    else
      EXPECT_EQ(report, first_report);
    const std::vector<ele23*> el = tk::ss_elements(set);
    for (int k = 0; k < 64; ++k) {
      double s = 0.0;
      for (int g = 1; g <= 2; ++g) s += std::abs(el[std::size_t(k)]->stint(1, g));
      if (k < 19) {
        EXPECT_GT(s, 0.0) << k;
      } else if (threads == 1) {
        EXPECT_EQ(s, 0.0) << k;
      }
    }
  }
}

// A plate of 2 x 2 elements, 1 x 1 x 0.2 each, deflected in the
// checkerboard pattern c (-1)^(i + j) (tk::ss_checkerboard): the one
// in-plane point of each element sees neither bending, stretch nor
// transverse shear, so that without the stabilisation of the shear
// hourglass the plate would take the pattern for nothing. The forces do the
// work f.u > 0 of a stiffness of the order of the shear modulus over the
// plate's volume (above G V (c / 1)^2 / 100), twice it with twice the
// second stabilisation factor (the work is of the stabilisation alone, to
// the second order in c).
TEST_F(ssolag_fixture, TheShearStabilisationResistsTheCheckerboardDeflectionOfAPlate) {
  const double c = 1e-4, volume = 2 * 2 * 0.2;
  double work[2] = {};
  for (int k = 0; k < 2; ++k) {
    fresh();
    ele23_set& set = tk::ss_sheet(2, 2, 1, 1.0, 1.0, 0.2, 1, true, 2);
    set.beta = {{0.15, 0.15 * (k + 1), 0.5}};
    const std::vector<double> x = tk::ss_checkerboard(2, 2, c);
    work[k] = tk::ss_work(tk::ss_forces(set, x), x);
  }
  EXPECT_GT(work[0], fx_g * volume * c * c / 100);
  EXPECT_NEAR(work[1], 2 * work[0], 0.01 * work[0]);
}
