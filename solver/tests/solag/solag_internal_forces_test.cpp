// The internal forces of SOLAG sets (resv18) on distorted hexahedra, in
// both strain forms, with and without the solid-shell forms: rigid motions
// give no forces; each element's forces have no resultant and no moment;
// the forces are the gradient of the strain energy (central differences);
// closed forms on a cube (uniaxial stretch, pure dilatation, a Mises cube
// hardening along its yield curve, deactivation, elastic stages, updiv);
// thread counts; an inverted element; a viscous set with ALSHF; the
// temperatures of a temperature load by set, element and node.
#include <gtest/gtest.h>

#include <cstdlib>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "loads/loa_db.h"
#include "mainp/curv_db.h"
#include "mainp/gvar_db.h"
#include "matdb/mat_dba.h"
#include "solag/kinematics18.h"
#include "solag_forces_fixture.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

using tk::forces_fixture;
using tk::fx_g;
using tk::fx_k;
using tk::fx_ortho;

struct if_form {
  const char* name;
  bool shell, alshf, small;
};
constexpr if_form if_forms[] = {{"solid, Green", false, false, true},
                                {"solid, logarithmic", false, false, false},
                                {"shell, Green", true, false, true},
                                {"shell, logarithmic", true, false, false},
                                {"two-layer shell, logarithmic", true, true, false}};

tk::geo_options if_options(const if_form& f) {
  tk::geo_options o;
  o.shell = f.shell;
  o.alshf = f.alshf;
  o.locax = f.shell ? 3 : 0;
  return o;
}

std::vector<tk::hex8> if_hexes(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<tk::hex8> h;
  for (int k = 0; k < n; ++k) h.push_back(tk::geo_random_hex(gen));
  return h;
}

// The reference coordinates moved by amp times a random field.
std::vector<double> if_shaken(double amp, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> x = tk::fx_reference();
  for (double& v : x) v += amp * u(gen);
  return x;
}

// x = q X + c with q(3, 3) by columns.
std::vector<double> if_moved(const double* q, const double* c) {
  std::vector<double> x = tk::fx_reference(), y(x.size());
  for (std::size_t n = 0; n < x.size() / 3; ++n)
    for (int i = 0; i < 3; ++i)
      y[3 * n + i] = q[i] * x[3 * n] + q[3 + i] * x[3 * n + 1] + q[6 + i] * x[3 * n + 2] + c[i];
  return y;
}

// The C of every Gauss point of element e at x, with the assumed C13, C23
// of the solid-shell forms.
std::vector<std::array<double, 6>> if_strains(const ele18_set& set, const ele18& e, const std::vector<double>& x) {
  double xe[24];
  for (int n = 0; n < 8; ++n)
    for (int i = 0; i < 3; ++i) xe[3 * n + i] = x[std::size_t(3 * (e.lnods(n + 1) - 1) + i)];
  shear18 sh;
  if (set.shell) sh.sample(xe, e.nfdas, set.alshf);
  std::vector<std::array<double, 6>> out;
  for (int g = 1; g <= set.ngaus; ++g) {
    double f[9];
    std::array<double, 6> c;
    defgrad18(xe, &e.cartd(1, 1, g), f);
    rcg18(f, c.data());
    if (set.shell) {
      double w13[4][2], w23[4][2];
      sh.weights(set.gpc(1, g), set.gpc(2, g), set.gpc(3, g), &e.jacin(1, 1, g), w13, w23);
      sh.at_point(w13, w23, c[4], c[5]);
    }
    out.push_back(c);
  }
  return out;
}

// The strain energy of the set at x, for the elastic sections 1 (Green
// strains: G |dev E|^2 per point and the element's mean-pressure energy
// 9K/2 V m^2), 2 (Green strains, e.D e / 2) and 3 (neo-Hooke).
double if_energy(const ele18_set& set, const std::vector<double>& x) {
  double w = 0.0;
  for (const ele18* e = set.head.get(); e; e = e->next.get()) {
    const auto cs = if_strains(set, *e, x);
    double vol = 0.0, macc = 0.0;
    for (int g = 1; g <= set.ngaus; ++g) {
      const auto& c = cs[std::size_t(g - 1)];
      const double dv = e->dvol(g);
      const double en[3] = {(c[0] - 1) / 2, (c[1] - 1) / 2, (c[2] - 1) / 2};
      if (e->matno == 1) {
        const double m = (en[0] + en[1] + en[2]) / 3;
        double dev = 0.0;
        for (double v : en) dev += (v - m) * (v - m);
        dev += 2 * (c[3] * c[3] + c[4] * c[4] + c[5] * c[5]) / 4;
        w += dv * fx_g * dev;
        vol += dv;
        macc += m * dv;
      } else if (e->matno == 2) {
        const double s[3] = {fx_ortho[0] * en[0] + fx_ortho[1] * en[1] + fx_ortho[2] * en[2],
                             fx_ortho[1] * en[0] + fx_ortho[3] * en[1] + fx_ortho[4] * en[2],
                             fx_ortho[2] * en[0] + fx_ortho[4] * en[1] + fx_ortho[5] * en[2]};
        w += dv * 0.5 *
             (s[0] * en[0] + s[1] * en[1] + s[2] * en[2] + fx_ortho[6] * c[3] * c[3] + fx_ortho[7] * c[4] * c[4] +
              fx_ortho[8] * c[5] * c[5]);
      } else {
        const double det = c[0] * (c[1] * c[2] - c[5] * c[5]) - c[3] * (c[3] * c[2] - c[5] * c[4]) +
                           c[4] * (c[3] * c[5] - c[1] * c[4]);
        const double j = std::sqrt(det);
        const double i1 = (c[0] + c[1] + c[2]) / std::cbrt(j * j);
        w += dv * (0.5 * (i1 - 3) + (j - 1) * (j - 1) / (2 * 0.1));
      }
    }
    if (e->matno == 1) w += 4.5 * fx_k * vol * (macc / vol) * (macc / vol);
  }
  return w;
}

// Resultant and moment about the origin of the forces of element e at x.
void if_resultants(const ele18& e, const std::vector<double>& x, const std::vector<double>& f, double* sum,
                   double* mom) {
  for (int i = 0; i < 3; ++i) sum[i] = mom[i] = 0.0;
  for (int n = 1; n <= 8; ++n) {
    const std::size_t a = std::size_t(3 * (e.lnods(n) - 1));
    const double* p = &x[a];
    const double* q = &f[a];
    for (int i = 0; i < 3; ++i) sum[i] += q[i];
    mom[0] += p[1] * q[2] - p[2] * q[1];
    mom[1] += p[2] * q[0] - p[0] * q[2];
    mom[2] += p[0] * q[1] - p[1] * q[0];
  }
}

// von Mises equivalent of a stress.
double if_mises(const double* s) {
  return std::sqrt(0.5 * ((s[0] - s[1]) * (s[0] - s[1]) + (s[1] - s[2]) * (s[1] - s[2]) + (s[2] - s[0]) * (s[2] - s[0])) +
                   3.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]));
}

}  // namespace

TEST_F(forces_fixture, RigidMotionsGiveNoForces) {
  const double shift[3] = {0.3, -0.2, 0.5}, none[3] = {0, 0, 0};
  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // 90 degrees about (1, 2, 2)/3: q = n n^T + [n]x
  const double n[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
  double q[9];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) q[3 * j + i] = n[i] * n[j];
  q[3 * 1 + 0] -= n[2], q[3 * 0 + 1] += n[2];
  q[3 * 2 + 0] += n[1], q[3 * 0 + 2] -= n[1];
  q[3 * 2 + 1] -= n[0], q[3 * 1 + 2] += n[0];
  for (const if_form& f : if_forms)
    for (int sec : {1, 2, 3}) {
      SCOPED_TRACE(std::string(f.name) + ", section " + std::to_string(sec));
      fresh();
      ele18_set& set = tk::fx_set(if_hexes(3, 5), if_options(f), sec, f.small);
      for (const auto& x : {if_moved(id, shift), if_moved(q, none)}) {
        const std::vector<double> r = tk::fx_forces(set, x);
        EXPECT_LT(tk::fx_largest(r), 1e-8);
      }
    }
}

TEST_F(forces_fixture, EachElementsForcesHaveNoResultantAndNoMoment) {
  for (const if_form& f : if_forms)
    for (int sec : {1, 2, 3}) {
      SCOPED_TRACE(std::string(f.name) + ", section " + std::to_string(sec));
      fresh();
      ele18_set& set = tk::fx_set(if_hexes(3, 9), if_options(f), sec, f.small);
      const std::vector<double> x = if_shaken(sec == 3 ? 0.1 : 0.03, 21);
      const std::vector<double> r = tk::fx_forces(set, x);
      const double big = tk::fx_largest(r);
      ASSERT_GT(big, 0.0);
      for (const ele18* e = set.head.get(); e; e = e->next.get()) {
        double sum[3], mom[3];
        if_resultants(*e, x, r, sum, mom);
        for (int i = 0; i < 3; ++i) {
          EXPECT_NEAR(sum[i], 0.0, 1e-11 * big);
          EXPECT_NEAR(mom[i], 0.0, 1e-10 * big);
        }
      }
    }
}

namespace {

// The forces of the set at x against central differences of its strain
// energy, to 1e-6 of the largest force.
void if_expect_gradient(ele18_set& set, const std::vector<double>& x) {
  const std::vector<double> r = tk::fx_forces(set, x);
  const double big = tk::fx_largest(r), h = 1e-6;
  ASSERT_GT(big, 0.0);
  for (std::size_t a = 0; a < x.size(); ++a) {
    std::vector<double> xp = x, xm = x;
    xp[a] += h;
    xm[a] -= h;
    EXPECT_NEAR(r[a], (if_energy(set, xp) - if_energy(set, xm)) / (2 * h), 1e-6 * big) << "coordinate " << a;
  }
}

}  // namespace

TEST_F(forces_fixture, ForcesAreTheGradientOfTheStrainEnergy) {
  for (const if_form& f : if_forms) {
    if (!f.small) continue;
    for (int sec : {1, 2, 3}) {
      SCOPED_TRACE(std::string(f.name) + ", section " + std::to_string(sec));
      fresh();
      ele18_set& set = tk::fx_set(if_hexes(2, 13), if_options(f), sec, true);
      if_expect_gradient(set, if_shaken(sec == 3 ? 0.1 : 0.02, 31));
    }
  }
  // the two-layer form, once
  fresh();
  ele18_set& set = tk::fx_set(if_hexes(2, 17), if_options(if_forms[4]), 1, true);
  if_expect_gradient(set, if_shaken(0.02, 33));
}

// The unit cube stretched by F = diag(1.1, 1, 1), elastic type 1: by hand,
// Green: E11 = 0.105, S11 = (K + 4G/3) E11, S22 = S33 = (K - 2G/3) E11;
// logarithmic: T11 = (K + 4G/3) ln 1.1, T22 = (K - 2G/3) ln 1.1, S11 =
// T11 / 1.21. A node on the face x = 1 takes 1.1 S11 / 4 along x, one on x
// = 0 minus that; along y and z +-S22/4 by the face.
TEST_F(forces_fixture, UniaxialStretchOfACubeByHand) {
  const double lam = 1.1, id[9] = {lam, 0, 0, 0, 1, 0, 0, 0, 1}, none[3] = {0, 0, 0};
  for (const bool small : {true, false}) {
    SCOPED_TRACE(small ? "Green" : "logarithmic");
    fresh();
    ele18_set& set = tk::fx_set({tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1})}, {}, 1, small);
    const std::vector<double> r = tk::fx_forces(set, if_moved(id, none));
    const double strain = small ? (lam * lam - 1) / 2 : std::log(lam);
    const double t11 = (fx_k + 4 * fx_g / 3) * strain, t22 = (fx_k - 2 * fx_g / 3) * strain;
    const double s11 = small ? t11 : t11 / (lam * lam), s22 = t22;
    const ele18& e = *set.head;
    for (int g = 1; g <= 8; ++g) {
      EXPECT_NEAR(e.stint(1, g), t11, 1e-8 * t11);
      EXPECT_NEAR(e.stint(2, g), t22, 1e-8 * t11);
      EXPECT_NEAR(e.stint(3, g), t22, 1e-8 * t11);
      EXPECT_NEAR(e.st2pk(1, g), s11, 1e-8 * t11);
      EXPECT_NEAR(e.st2pk(2, g), s22, 1e-8 * t11);
      for (int k = 4; k <= 6; ++k) EXPECT_NEAR(e.stint(k, g), 0.0, 1e-8 * t11);
    }
    const std::vector<double> X = tk::fx_reference();
    for (int n = 0; n < 8; ++n) {
      auto sign = [&](int i) { return X[std::size_t(3 * n + i)] > 0.5 ? 1.0 : -1.0; };
      EXPECT_NEAR(r[std::size_t(3 * n)], sign(0) * lam * s11 / 4, 1e-8 * t11) << n;
      EXPECT_NEAR(r[std::size_t(3 * n + 1)], sign(1) * s22 / 4, 1e-8 * t11) << n;
      EXPECT_NEAR(r[std::size_t(3 * n + 2)], sign(2) * s22 / 4, 1e-8 * t11) << n;
    }
  }
}

// x = 1.02 X on a distorted element: one pressure 3K (1.02^2 - 1)/2 at
// every point (the first-order form of a spherical stretch in the
// logarithmic form too) and no deviator.
TEST_F(forces_fixture, PureDilatationGivesOnePressure) {
  const double lam = 1.02, q[9] = {lam, 0, 0, 0, lam, 0, 0, 0, lam}, none[3] = {0, 0, 0};
  const double p = 3 * fx_k * (lam * lam - 1) / 2;
  for (const bool small : {true, false}) {
    fresh();
    ele18_set& set = tk::fx_set(if_hexes(1, 3), {}, 1, small);
    tk::fx_forces(set, if_moved(q, none));
    const ele18& e = *set.head;
    for (int g = 1; g <= 8; ++g) {
      for (int k = 1; k <= 3; ++k) EXPECT_NEAR(e.stint(k, g), p, 1e-9 * p) << small;
      for (int k = 4; k <= 6; ++k) EXPECT_NEAR(e.stint(k, g), 0.0, 1e-9 * p) << small;
    }
  }
}

// A Mises cube (yield 200, H 1000) stretched along x in steps: once it
// yields, every point's von Mises stress lies on 200 + H ep with ep its
// gausv row 7; before, it has no internal variables. Past DEATHT and in an
// elastic stage it stays elastic; with updiv false gausv keeps its values.
TEST_F(forces_fixture, MisesCubeHardensAlongItsYieldCurve) {
  const double none[3] = {0, 0, 0};
  auto stretch = [&](ele18_set& set, double lam, double ttime = 0.0) {
    const double q[9] = {lam, 0, 0, 0, 1, 0, 0, 0, 1};
    tk::fx_forces(set, if_moved(q, none), ttime);
  };
  for (const bool small : {true, false}) {
    SCOPED_TRACE(small ? "Green" : "logarithmic");
    fresh();
    ele18_set& set = tk::fx_set({tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1})}, {}, 4, small);
    ele18& e = *set.head;
    stretch(set, 1.0005);  // below the yield stress (2 G e = 81)
    EXPECT_FALSE(e.gausv.allocated());
    EXPECT_FALSE(gvar_db::newiv);
    for (int k = 2; k <= 12; ++k) stretch(set, 1.0 + 0.0005 * k);
    ASSERT_TRUE(e.gausv.allocated());
    EXPECT_TRUE(gvar_db::newiv);
    for (int g = 1; g <= 8; ++g) {
      const double ep = e.gausv(7, g);
      EXPECT_GT(ep, 0.0);
      double s[6];
      for (int c = 0; c < 6; ++c) s[c] = e.stint(c + 1, g);
      EXPECT_NEAR(if_mises(s), 200 + 1000 * ep, 0.01 * (200 + 1000 * ep)) << g;
    }
    // updiv false: the stresses of the step, the variables kept
    const rmat kept = e.gausv;
    gvar_db::updiv = false;
    stretch(set, 1.0 + 0.0005 * 14);
    for (int c = 1; c <= int(kept.size()); ++c) EXPECT_EQ(e.gausv.flat(c - 1), kept.flat(c - 1));
    gvar_db::updiv = true;
  }
  // past DEATHT, and in an elastic stage: the trial stress, no variables
  for (const bool late : {true, false}) {
    fresh();
    gvar_db::elastic = !late;
    ele18_set& set = tk::fx_set({tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1})}, {}, 4, true);
    for (int k = 1; k <= 12; ++k) stretch(set, 1.0 + 0.0005 * k, late ? 6.0 : 0.0);
    const ele18& e = *set.head;
    EXPECT_FALSE(e.gausv.allocated());
    double s[6];
    for (int c = 0; c < 6; ++c) s[c] = e.stint(c + 1, 1);
    const double e11 = (1.006 * 1.006 - 1) / 2;
    EXPECT_NEAR(if_mises(s), 2 * fx_g * e11, 1e-6 * fx_g * e11) << late;
    gvar_db::elastic = false;
  }
}

// A block of 20 000 elements sharing their nodes, sections 1, 2 and 3 in
// turn, and a solid-shell block of the same size: the same forces, bit for
// bit, on 1 and 4 threads; also a set of fewer elements than threads.
TEST_F(forces_fixture, ThreadCountsGiveTheSameForces) {
  struct block {
    int nx, ny, nz;
    bool shell;
  };
  for (const block& b : {block{20, 20, 50, false}, block{50, 40, 10, true}, block{3, 1, 1, false}}) {
    SCOPED_TRACE(b.shell ? "shell" : std::to_string(b.nx * b.ny * b.nz) + " elements");
    fresh();
    tk::geo_options o;
    o.shell = b.shell;
    o.locax = b.shell ? 3 : 0;
    ele18_set& set = tk::fx_block(b.nx, b.ny, b.nz, 1.0, o);
    int k = 0;
    for (ele18* e = set.head.get(); e; e = e->next.get()) e->matno = 1 + k++ % 3;
    const std::vector<double> x = if_shaken(0.02, 41);
    std::vector<double> one, four;
    tk::fx_on_threads(1, [&] { one = tk::fx_forces(set, x); });
    tk::fx_on_threads(4, [&] { four = tk::fx_forces(set, x); });
    const double big = tk::fx_largest(one);
    ASSERT_GT(big, 0.0);
    for (std::size_t a = 0; a < one.size(); ++a) EXPECT_EQ(four[a], one[a]) << a;
  }
}

// Elements turned inside out (mirrored about their centre plane x = c, the
// later ones also stretched along x) at positions 20, 40 and 60 of 64, one
// in the block of each of threads 2, 3 and 4 of four: ierr 1 and one
// distortion report, that of element 20 (U^2 = I), on one thread as on four;
// the elements before it all run, none after it on one thread.
TEST_F(forces_fixture, AnInvertedElementStopsThePass) {
  std::string first_report;
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    fresh();
    std::vector<tk::hex8> h;
    for (int k = 0; k < 64; ++k) h.push_back(tk::geo_box({2.0 * k, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    ele18_set& set = tk::fx_set(h, {}, 1, false);
    // Shaken, so that every element that runs carries stresses; the
    // inverted ones are mirrored from their reference places.
    std::vector<double> x = if_shaken(0.01, 43);
    const std::vector<double> x0 = tk::fx_reference();
    const struct {
      int element;
      double stretch;
    } inverted[] = {{20, 1.0}, {40, 2.0}, {60, 3.0}};
    for (const auto& v : inverted) {
      const double c = 2.0 * (v.element - 1) + 0.5;
      for (int n = 8 * (v.element - 1) + 1; n <= 8 * v.element; ++n) {
        for (int i = 0; i < 3; ++i) x[std::size_t(3 * (n - 1) + i)] = x0[std::size_t(3 * (n - 1) + i)];
        double& xn = x[std::size_t(3 * (n - 1))];
        xn = c - v.stretch * (xn - c);
      }
    }
    int ierr = 0;
    std::vector<double> r;
    tk::fx_on_threads(threads, [&] { r = tk::fx_forces(set, x, 0.0, &ierr); });
    EXPECT_EQ(ierr, 1);
    // U^2 of the mirror alone is the unit tensor: eigenvalues 1, where the
    // stretched elements have a largest one of 4 or 9.
    const std::string report = tk::fx_mirror_report(deck->run_log());
    if (threads == 1)
      first_report = report;
    else
      EXPECT_EQ(report, first_report);
    const std::vector<ele18*> el = tk::solag_elements(set);
    for (int k = 0; k < 64; ++k) {
      double s = 0.0;
      for (int g = 1; g <= 8; ++g) s += std::abs(el[std::size_t(k)]->stint(1, g));
      if (k < 19) {
        EXPECT_GT(s, 0.0) << k;
      } else if (threads == 1) {
        EXPECT_EQ(s, 0.0) << k;
      }
    }
  }
}

// A viscous section in a set with ALSHF: one warning, then the mid-surface
// form, with the sampling data of that form.
TEST_F(forces_fixture, AViscousSetWithAlshfGoesOnWithTheMidSurfaceForm) {
  tk::geo_options o = if_options(if_forms[4]);
  const std::vector<tk::hex8> h = if_hexes(2, 47);
  ele18_set& plain = tk::fx_set(h, if_options(if_forms[3]), 5, false, "PLAIN");
  ele18_set& set = tk::fx_set(h, o, 5, false, "TWO");
  const std::vector<double> x = if_shaken(0.02, 49);
  tk::fx_forces(set, x);
  tk::fx_forces(set, x);
  EXPECT_FALSE(set.alshf);
  const std::string log = deck->run_log();
  const std::string w = "WARNING: SHELL ALSHF is not yet implemented for viscous model. ALSHF disabled.";
  const std::size_t at = log.find(w);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(w, at + 1), std::string::npos);
  const std::vector<ele18*> a = tk::solag_elements(plain), b = tk::solag_elements(set);
  for (std::size_t k = 0; k < a.size(); ++k)
    for (int p = 1; p <= 4; ++p)
      for (int n = 1; n <= 8; ++n) EXPECT_DOUBLE_EQ(b[k]->nfdas(1, n, p), a[k]->nfdas(1, n, p));
  const std::vector<double> rp = tk::fx_forces(plain, x), rs = tk::fx_forces(set, x);
  for (std::size_t c = 0; c < rp.size(); ++c) EXPECT_NEAR(rs[c], rp[c], 1e-12 * tk::fx_largest(rp));
}

// A temperature load of 100 (curve value 1, factor 0.5 times 2) on an
// elastic cube with alpha 1e-5, thermal strain t = 1e-3: clamped (x = X)
// every point has the pressure -3 K t, free (x = (1 + t) X) none to the
// first order, in both strain forms; by set, by element label (another
// label: no thermal strain) and by node.
TEST_F(forces_fixture, TemperaturesStrainTheVolumeOnly) {
  auto curve = std::make_unique<curv_db::curpar>();
  curve->dim = 9;
  curve->vec = rvec(9);
  const double table[9] = {3, 1, 0, 10, 1, 0, 1, 10, 1};  // the value 1 on [0, 10]
  for (int i = 1; i <= 9; ++i) curve->vec(i) = table[i - 1];
  struct row {
    int tltyp, label;
    bool strained;
  };
  for (const row& r : {row{0, 0, true}, row{1, 1, true}, row{1, 7, false}, row{2, 0, true}})
    for (const bool small : {true, false}) {
      SCOPED_TRACE("tltyp " + std::to_string(r.tltyp) + (small ? ", Green" : ", logarithmic"));
      fresh();
      ele18_set& set = tk::fx_set({tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1})}, {}, 6, small);
      auto c = std::make_unique<curv_db::curpar>();
      c->dim = curve->dim;
      c->vec = curve->vec;
      curv_db::add_cur(std::move(c), curv_db::headcp, curv_db::tailcp);
      curv_db::gen_curpa();
      npo_db::loass = ivec(1);
      npo_db::loass(1) = 1;
      loa_db::itloa = 1;
      loa_db::tlfac = 0.5;
      loa_db::tltyp = r.tltyp;
      if (r.tltyp == 0) {
        loa_db::sntmp = farray<std::string, 1>(1);
        loa_db::sntmp(1) = "GEO";
        loa_db::stemp = rmat(2, 1);
        loa_db::stemp(1, 1) = 200.0;
      } else if (r.tltyp == 1) {
        loa_db::lbtmp = ivec(1);
        loa_db::lbtmp(1) = r.label;
        loa_db::index_lbtmp();
        loa_db::ettmp = rmat(2, 1);
        loa_db::ettmp(1, 1) = 200.0;
      } else {
        loa_db::ettmp = rmat(2, 8);
        for (int n = 1; n <= 8; ++n) loa_db::ettmp(1, n) = n <= 4 ? 150.0 : 250.0;  // mean 200
      }
      const double t = 1e-3, p = 3 * fx_k * t;
      const double one[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, grown[9] = {1 + t, 0, 0, 0, 1 + t, 0, 0, 0, 1 + t};
      const double none[3] = {0, 0, 0};
      tk::fx_forces(set, if_moved(one, none), 1.0);
      const ele18& e = *set.head;
      for (int g = 1; g <= 8; ++g)
        for (int k = 1; k <= 6; ++k) EXPECT_NEAR(e.stint(k, g), k <= 3 && r.strained ? -p : 0.0, 1e-9 * p);
      if (!r.strained) continue;
      tk::fx_forces(set, if_moved(grown, none), 1.0);
      for (int g = 1; g <= 8; ++g)
        for (int k = 1; k <= 6; ++k) EXPECT_NEAR(e.stint(k, g), 0.0, 2e-3 * p);
    }
}
