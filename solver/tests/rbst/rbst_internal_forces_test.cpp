// Internal forces of RBST sets: none for the undeformed sheet and for a
// rigid motion, balanced nodal forces for any deformation, the membrane
// resultants of a uniform stretch and their virtual work, the bending
// moment of a cylindrical bend, a one-layer section without bending, the
// bars' axial force, the shear forces of the first evaluation, and the same
// result on any thread count.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <numbers>
#include <random>

#include "rbst/ele15_db.h"
#include "rbst_fixture.h"

using namespace vosk;
using namespace vosk::ele15_db;
namespace tk = vosk::testkit;

namespace {

constexpr double young = 1000.0, poiss = 0.3, thick = 0.1;

class RbstForces : public ::testing::Test {
 protected:
  // An nx x ny grid of unit cells; sections 1 (SHELL2, three layers),
  // 2 (BEAM), 3 (SHELL2, one layer).
  void grid(int nx, int ny) {
    deck = std::make_unique<tk::card_deck>("");
    tk::rbst_grid_nodes(nx, ny, 1.0, 1.0);
    mat_dba::mater& m = tk::add_elastic1(1, young, poiss, 2.0);
    tk::rbst_shell2(m, 3, thick);
    tk::rbst_beam(m, 50.0, 2.0, 3.0, 7.0, young);
    tk::rbst_shell2(m, 1, thick);
    nx_ = nx;
    ny_ = ny;
  }
  ele15_set& sheet(int secpos = 1, const std::vector<tk::rbst_bar>& bars = {}, int shear = 0,
                   const std::string& name = "SHEET") {
    ele15_set& s = tk::rbst_set(tk::rbst_grid_triangles(nx_, ny_), secpos, bars, shear, name);
    int istop = 0;
    gaus15(s, npo_db::coord, npo_db::iffix, istop);
    EXPECT_EQ(istop, 0);
    return s;
  }
  rmat forces(ele15_set& s) {
    rmat r(3, ctrl_db::npoin);
    int ierr = 0;
    rmat none;
    ivec nonei;
    resv15(s, npo_db::iffix, npo_db::coora, r, ierr, false, false, none, none, nonei);
    EXPECT_EQ(ierr, 0);
    return r;
  }
  static double max_abs(const rmat& r) {
    double m = 0.0;
    for (int n = 1; n <= r.size(2); ++n)
      for (int d = 1; d <= 3; ++d) m = std::max(m, std::abs(r(d, n)));
    return m;
  }
  std::unique_ptr<tk::card_deck> deck;
  int nx_ = 0, ny_ = 0;
};

// Moves every node by x -> R x + c.
void rigid(double angle, const double* axis, const double* c) {
  double k[3] = {axis[0], axis[1], axis[2]};
  const double l = std::sqrt(k[0] * k[0] + k[1] * k[1] + k[2] * k[2]);
  for (double& v : k) v /= l;
  const double cs = std::cos(angle), sn = std::sin(angle);
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    double x[3], y[3];
    for (int d = 0; d < 3; ++d) x[d] = npo_db::coord(d + 1, n);
    const double kx = k[0] * x[0] + k[1] * x[1] + k[2] * x[2];
    const double cr[3] = {k[1] * x[2] - k[2] * x[1], k[2] * x[0] - k[0] * x[2], k[0] * x[1] - k[1] * x[0]};
    for (int d = 0; d < 3; ++d) y[d] = x[d] * cs + cr[d] * sn + k[d] * kx * (1 - cs) + c[d];
    for (int d = 0; d < 3; ++d) npo_db::coora(d + 1, n) = y[d];
  }
}

void perturb(double size, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-size, size);
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int d = 1; d <= 3; ++d) npo_db::coora(d, n) = npo_db::coord(d, n) + u(gen);
}

}  // namespace

TEST_F(RbstForces, NoForcesUndeformedOrMovedRigidlyAndBalancedOtherwise) {
  grid(3, 3);
  ele15_set& s = sheet(1, {{7, {1, 2}, 2}, {8, {6, 7}, 2}});
  EXPECT_EQ(max_abs(forces(s)), 0.0);

  // A rigid motion: a turn of 70 degrees about (1, 2, 3) and a shift.
  const double axis[3] = {1, 2, 3}, shift[3] = {0.3, -2, 5};
  rigid(70.0 * std::numbers::pi / 180.0, axis, shift);
  EXPECT_LT(max_abs(forces(s)), 1e-10);

  // Any deformation: the forces balance; so do their moments where the
  // forces are the exact gradient of the strains (the membrane, a one-layer
  // section): the bending terms take the side coefficients of the initial
  // configuration.
  perturb(0.1, 7);
  ele15_set& membrane = sheet(3, {}, 0, "MEMBRANE");
  for (ele15_set* set : {&s, &membrane}) {
    const rmat r = forces(*set);
    const double scale = max_abs(r);
    ASSERT_GT(scale, 1e-3);
    double f[3] = {0, 0, 0}, m[3] = {0, 0, 0};
    for (int n = 1; n <= ctrl_db::npoin; ++n) {
      const double x[3] = {npo_db::coora(1, n), npo_db::coora(2, n), npo_db::coora(3, n)};
      const double v[3] = {r(1, n), r(2, n), r(3, n)};
      for (int d = 0; d < 3; ++d) f[d] += v[d];
      m[0] += x[1] * v[2] - x[2] * v[1];
      m[1] += x[2] * v[0] - x[0] * v[2];
      m[2] += x[0] * v[1] - x[1] * v[0];
    }
    for (int d = 0; d < 3; ++d) {
      EXPECT_LT(std::abs(f[d]), 1e-12 * scale) << set->sname << " " << d;
      if (set == &membrane) {
        EXPECT_LT(std::abs(m[d]), 1e-11 * scale) << d;
      }
    }
  }
}

TEST_F(RbstForces, UniformStretchGivesTheMembraneResultantsAndTheirWork) {
  grid(3, 2);
  ele15_set& s = sheet();
  const double lambda = 1.1;
  for (int n = 1; n <= ctrl_db::npoin; ++n) npo_db::coora(1, n) = lambda * npo_db::coord(1, n);
  const rmat r = forces(s);
  // g11 = lambda^2: N = A (g - 1) / 2 with A = t E / (1 - nu^2) (1, nu).
  const double a = thick * young / (1 - poiss * poiss), e1 = (lambda * lambda - 1) / 2;
  for (int o = 1; o <= s.nelem; ++o) {
    EXPECT_NEAR(s.stint(1, o), a * e1, 1e-12) << o;
    EXPECT_NEAR(s.stint(2, o), poiss * a * e1, 1e-12) << o;
    EXPECT_NEAR(s.stint(3, o), 0.0, 1e-12) << o;
    for (int c = 4; c <= 10; ++c) EXPECT_NEAR(s.stint(c, o), 0.0, 1e-12) << o << " " << c;
  }
  // Virtual work along du = (x, 0, 0): sum f_x X = N11 lambda area.
  double w = 0.0;
  for (int n = 1; n <= ctrl_db::npoin; ++n) w += r(1, n) * npo_db::coord(1, n);
  EXPECT_NEAR(w, a * e1 * lambda * 6.0, 1e-11);
}

TEST_F(RbstForces, ACylindricalBendGivesItsCurvatureAndAOneLayerSectionNoMoment) {
  // z = kappa x^2 / 2 over a 6 x 4 grid; the moment of an inner element
  // is D kappa (D = E t^3 / (12 (1 - nu^2))), within the patch's accuracy,
  // negative: a fold is positive when the neighbour turns away from the
  // normal's side, and this sheet curves towards it.
  grid(6, 4);
  ele15_set& thick3 = sheet(1, {}, 0, "THREE");
  ele15_set& thick1 = sheet(3, {}, 0, "ONE");
  const double kappa = 0.01;
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    const double x = npo_db::coord(1, n) - 3.0;
    npo_db::coora(3, n) = kappa * x * x / 2.0;
  }
  const rmat r3 = forces(thick3);
  const double d = young * thick * thick * thick / (12 * (1 - poiss * poiss));
  // Elements of the middle cells (2 <= x <= 4, 1 <= y <= 3), all of whose
  // sides are shared.
  for (int j = 1; j <= 2; ++j)
    for (int i = 2; i <= 3; ++i)
      for (int h = 1; h <= 2; ++h) {
        const int o = 2 * (6 * j + i) + h;
        SCOPED_TRACE(o);
        EXPECT_NEAR(thick3.stint(4, o), -d * kappa, 0.02 * d * kappa);
        EXPECT_NEAR(thick3.stint(5, o), -poiss * d * kappa, 0.02 * d * kappa);
        EXPECT_NEAR(thick3.stint(6, o), 0.0, 0.02 * d * kappa);
      }
  const rmat r1 = forces(thick1);
  for (int o = 1; o <= thick1.nelem; ++o)
    for (int c = 4; c <= 6; ++c) EXPECT_EQ(thick1.stint(c, o), 0.0);
  // The two sections have the same membrane: the difference is bending.
  double diff = 0.0;
  for (int n = 1; n <= ctrl_db::npoin; ++n) diff = std::max(diff, std::abs(r3(3, n) - r1(3, n)));
  EXPECT_GT(diff, 1e-3 * d * kappa);
}

TEST_F(RbstForces, ABarCarriesItsAxialForceWholeInTheElementOfItsPositiveCode) {
  // 2 x 1 grid: bar 8 on the free side 1 -> 2 (a negative code to element
  // 2), bar 9 on the shared side 2 -> 5.
  grid(2, 1);
  ele15_set& bare = sheet(1, {}, 0, "BARE");
  ele15_set& with = sheet(1, {{8, {1, 2}, 2}, {9, {2, 5}, 2}}, 0, "BARS");
  ASSERT_EQ(with.bars[0]->lnods(4), -21);
  const double lambda = 1.05;
  for (int n = 1; n <= ctrl_db::npoin; ++n) npo_db::coora(1, n) = lambda * npo_db::coord(1, n);
  const rmat r0 = forces(bare);
  const rmat r1 = forces(with);
  // N = EA (|d|^2 / l0^2 - 1) / 2 along x, nothing along the vertical bar.
  const double n8 = 50.0 * (lambda * lambda - 1) / 2;
  EXPECT_NEAR(with.bars[0]->stint(1), n8, 1e-13);
  EXPECT_NEAR(with.bars[1]->stint(1), 0.0, 1e-13);
  // The flat sheet has no curvature: the bars add their axial force alone,
  // N / l0 times the side vector (lambda, 0, 0), at their end nodes.
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int d = 1; d <= 3; ++d) {
      const double want = d == 1 && n == 1 ? -n8 * lambda : d == 1 && n == 2 ? n8 * lambda : 0.0;
      EXPECT_NEAR(r1(d, n) - r0(d, n), want, 1e-12) << n << " " << d;
    }
}

TEST_F(RbstForces, ShearForcesStartFromTheStoredMoments) {
  grid(4, 4);
  ele15_set& s = sheet(1, {}, 1);
  perturb(0.05, 3);
  forces(s);
  double mmax = 0.0;
  for (int o = 1; o <= s.nelem; ++o) mmax = std::max(mmax, std::abs(s.stint(4, o)));
  ASSERT_GT(mmax, 0.0);
  // Element 1 comes first: its own and its neighbours' stored moments
  // were all zero in the first evaluation.
  EXPECT_EQ(s.stint(7, 1), 0.0);
  EXPECT_EQ(s.stint(8, 1), 0.0);
  forces(s);
  double qmax = 0.0;
  for (int o = 1; o <= s.nelem; ++o) qmax = std::max(qmax, std::abs(s.stint(7, o)) + std::abs(s.stint(8, o)));
  EXPECT_GT(qmax, 0.0);
}

TEST_F(RbstForces, TheSameForcesOnAnyThreadCount) {
  grid(16, 16);
  const tk::small_grains one_each;
  const std::vector<tk::rbst_bar> bars = {{1, {1, 2}, 2}, {2, {20, 21}, 2}, {3, {40, 57}, 2}};
  ele15_set& one = sheet(1, bars, -1, "ONE");
  ele15_set& four = sheet(1, bars, -1, "FOUR");
  perturb(0.05, 11);
  const int threads = omp_get_max_threads();
  for (int step = 1; step <= 2; ++step) {
    SCOPED_TRACE(step);
    omp_set_num_threads(1);
    const rmat r1 = forces(one);
    omp_set_num_threads(4);
    const rmat r4 = forces(four);
    for (int n = 1; n <= ctrl_db::npoin; ++n)
      for (int d = 1; d <= 3; ++d) ASSERT_EQ(r1(d, n), r4(d, n)) << n << " " << d;
    for (int o = 1; o <= one.nelem; ++o)
      for (int c = 1; c <= 10; ++c) ASSERT_EQ(one.stint(c, o), four.stint(c, o)) << o << " " << c;
    for (std::size_t b = 0; b < bars.size(); ++b)
      for (int c = 1; c <= 3; ++c) ASSERT_EQ(one.bars[b]->stint(c), four.bars[b]->stint(c));
  }
  omp_set_num_threads(threads);
}
