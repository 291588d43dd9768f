// Internal forces of PRISM sets (resv16) on blocks of prisms: the state at
// rest and rigid motions of every material route, homogeneous stretches
// against closed forms worked by hand, the forces of elastic type 1
// (SMALL) against central differences of its energy on a distorted mesh,
// laminates, DEATHT and the stops.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/fmt.h"
#include "mainp/gvar_db.h"
#include "prism_fixture.h"

using namespace vosk;
using namespace vosk::ele16_db;
namespace tk = vosk::testkit;

namespace {

using PrismForces = tk::prism_forces_fixture;

// E 210000, nu 0.3: the shear and bulk moduli.
constexpr double px_e = 210000, px_nu = 0.3;
constexpr double px_g = px_e / (2 * (1 + px_nu)), px_k = px_e / (3 * (1 - 2 * px_nu));

void expect_stint(const ele16_set& s, const double (&want)[6], double tol) {
  for (const ele16* e = s.head.get(); e; e = e->next.get())
    for (int g = 1; g <= 2; ++g)
      for (int k = 1; k <= 6; ++k) EXPECT_NEAR(e->stint(k, g), want[k - 1], tol) << e->numel << " " << g << " " << k;
}

double largest(const rmat& a) {
  double m = 0.0;
  for (int k = 0; k < a.size(); ++k) m = std::max(m, std::abs(a.flat(k)));
  return m;
}

// The energy of elastic type 1 with SMALL and the element mean pressure:
// over the two points of every prism (triangle centroid, zeta -+1/sqrt(3),
// weight half det J) G dev(E):dev(E) of the Green strain, plus
// K/2 (sum of w tr E)^2 / V an element; the shape functions of the
// six-node prism written out here.
double prism_energy(const tk::prism_block& b, double g, double k) {
  double total = 0.0;
  const double z[2] = {-1 / std::sqrt(3.0), 1 / std::sqrt(3.0)};
  for (const tk::prism_nodes6& el : b.elems) {
    double vol = 0.0, tw = 0.0;
    for (double zeta : z) {
      const double t = 1.0 / 3.0, l = 1 - 2 * t, lo = (1 - zeta) / 2, hi = (1 + zeta) / 2;
      const double dn[6][3] = {{-lo, -lo, -l / 2}, {lo, 0, -t / 2}, {0, lo, -t / 2},
                               {-hi, -hi, l / 2},  {hi, 0, t / 2},  {0, hi, t / 2}};
      tk::mat3 j0{}, j1{};
      for (int n = 0; n < 6; ++n)
        for (int i = 0; i < 3; ++i)
          for (int c = 0; c < 3; ++c) {
            j0[i][c] += npo_db::coord(i + 1, el[std::size_t(n)]) * dn[n][c];
            j1[i][c] += npo_db::coora(i + 1, el[std::size_t(n)]) * dn[n][c];
          }
      const double det = j0[0][0] * (j0[1][1] * j0[2][2] - j0[1][2] * j0[2][1]) -
                         j0[0][1] * (j0[1][0] * j0[2][2] - j0[1][2] * j0[2][0]) +
                         j0[0][2] * (j0[1][0] * j0[2][1] - j0[1][1] * j0[2][0]);
      const double w = 0.5 * det;
      const tk::mat3 e = tk::green_strain(tk::mul(j1, tk::inverse(j0)));
      const double tr = e[0][0] + e[1][1] + e[2][2];
      total += w * (tk::isotropic_energy(e, g, k) - 0.5 * k * tr * tr);
      vol += w;
      tw += w * tr;
    }
    total += 0.5 * k * tw * tw / vol;
  }
  return total;
}

}  // namespace

TEST_F(PrismForces, RestAndRigidMotionsHaveNoStress) {
  // every route: type 1 (logarithmic and Green), plastic type 1, 5, 6, 7,
  // 92 and the laminates (damage layers, one and two halves, elastic)
  struct route {
    int sec;
    bool small;
  };
  const route routes[] = {{1, false}, {1, true}, {2, false}, {3, false}, {4, false},  {5, false}, {6, false},
                          {7, false}, {9, false}, {10, true}, {12, false}, {13, false}, {14, false}};
  const tk::mat3 r = tk::rotation({1 / std::sqrt(14.0), 2 / std::sqrt(14.0), 3 / std::sqrt(14.0)}, 0.7);
  for (const route& rt : routes) {
    SCOPED_TRACE(rt.sec);
    for (const bool rotate : {false, true}) {
      fresh();
      ele16_set& s = block(tk::prism_block(1, 1, 1), rt.sec, rt.small);
      if (rotate) tk::deform(r, {3, -2, 5});
      const rmat f = tk::prism_forces(s);
      expect_stint(s, {0, 0, 0, 0, 0, 0}, 1e-9);
      EXPECT_LT(largest(f), 1e-9);
    }
  }
}

TEST_F(PrismForces, AUniformStretchGivesTheHydrostaticStress) {
  // lambda in every direction: K tr(E) = 3 K (lambda^2 - 1) / 2 at both
  // points of every element, with the Green strain and with the
  // logarithmic one, whose equal stretches take its first-order (limit)
  // form; a stretch along x (logarithmic) gives the Hencky stress
  // (K + 4G/3) ln(lambda) along it and (K - 2G/3) ln(lambda) across.
  const double lam = 1.05;
  for (const bool small : {true, false}) {
    SCOPED_TRACE(small);
    fresh();
    ele16_set& s = block(tk::prism_block(2, 1, 1), 1, small);
    tk::deform(tk::stretch(lam, lam, lam), {1, 2, 3});
    tk::prism_forces(s);
    const double p = 1.5 * px_k * (lam * lam - 1);
    expect_stint(s, {p, p, p, 0, 0, 0}, 1e-9 * p);
  }
  fresh();
  ele16_set& s = block(tk::prism_block(1, 1, 1), 1);
  tk::deform(tk::stretch(lam));
  tk::prism_forces(s);
  const double h11 = (px_k + 4 * px_g / 3) * std::log(lam), h22 = (px_k - 2 * px_g / 3) * std::log(lam);
  expect_stint(s, {h11, h22, h22, 0, 0, 0}, 1e-9 * h11);
}

TEST_F(PrismForces, TheForcesAreTheGradientOfTheEnergy) {
  const tk::prism_block b(2, 1, 1);
  fresh();
  ele16_set& s = block(b, 1, true, 0.1);
  const tk::mat3 f = {{{1.08, 0.05, -0.03}, {0.02, 0.95, 0.04}, {-0.06, 0.03, 1.02}}};
  tk::deform(f, {0.2, 0.1, -0.3});
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int i = 1; i <= 3; ++i) npo_db::coora(i, n) += 0.02 * std::cos((3 * i + 2) * n);
  const rmat r = tk::prism_forces(s);
  const rmat g = tk::energy_gradient([&] { return prism_energy(b, px_g, px_k); }, 1e-6);
  const double scale = largest(g);
  ASSERT_GT(scale, 100.0);
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(r(i, n), g(i, n), 1e-6 * scale) << n << " " << i;
}

TEST_F(PrismForces, PlasticFlowStopsAtDeathTime) {
  // Mises, yield 200, H 1000: a stretch past yield keeps plastic strains
  // and the equivalent plastic strain; after DEATHT (propp(5)) the point
  // is elastic on the plastic strains it has.
  fresh();
  ele16_set& s = block(tk::prism_block(1, 1, 1), 2);
  tk::deform(tk::stretch(1.01));
  tk::prism_forces(s, 0.0);
  ASSERT_TRUE(s.head->gausv.allocated());
  const double ep = s.head->gausv(7, 1);
  EXPECT_GT(ep, 0.0);
  EXPECT_TRUE(gvar_db::newiv);
  mat_dba::mater& m = *mat_dba::psecs(2).p->mtbas;
  const double deatht = m.propp(5);
  tk::deform(tk::stretch(1.02));
  tk::prism_forces(s, deatht + 1.0);
  EXPECT_EQ(s.head->gausv(7, 1), ep);
  tk::prism_forces(s, 0.0);
  EXPECT_GT(s.head->gausv(7, 1), ep);
}

TEST_F(PrismForces, Laminates) {
  // Two half layers give the stress of one full layer of the same damage
  // material; an elastic laminate of the orthotropic material gives that
  // material's stress (its homogenised matrix): C11 E11 along x, with SMALL
  // and without.
  const tk::mat3 f = {{{1.003, 0.001, 0}, {0.0005, 0.999, 0}, {0, 0, 1.001}}};
  fresh();
  ele16_set& one = block(tk::prism_block(1, 1, 1), 12, true);
  tk::deform(f);
  tk::prism_forces(one);
  std::vector<double> a;
  for (const ele16* e = one.head.get(); e; e = e->next.get())
    for (int k = 1; k <= 6; ++k) a.push_back(e->stint(k, 1));
  fresh();
  ele16_set& two = block(tk::prism_block(1, 1, 1), 13, true);
  tk::deform(f);
  tk::prism_forces(two);
  std::size_t i = 0;
  for (const ele16* e = two.head.get(); e; e = e->next.get())
    for (int k = 1; k <= 6; ++k, ++i) EXPECT_NEAR(e->stint(k, 1), a[i], 1e-9 * std::abs(a[0])) << k;

  // The elastic laminate takes its homogenised matrix on the Green strain
  // whatever the strain and the strain measure: a stretch of 5 % far above
  // its MINSTR of 0 gives C E of the Green strain, not the layers' stress of
  // the logarithmic strain (about 9 % less along x).
  for (const double lam : {1.001, 1.05}) {
    SCOPED_TRACE(lam);
    fresh();
    ele16_set& el = block(tk::prism_block(1, 1, 1), 14, lam < 1.01);
    tk::deform(tk::stretch(lam));
    tk::prism_forces(el);
    const double e11 = (lam * lam - 1) / 2;
    const double want[6] = {tk::tx_c11 * e11, tk::tx_c12 * e11, tk::tx_c13 * e11, 0, 0, 0};
    expect_stint(el, want, 1e-6 * want[0]);
  }
}

TEST_F(PrismForces, ALayerTurnedBy90DegreesSwapsItsAxes) {
  // The orthotropic layer at 90 degrees (section 10) under an in-plane
  // deformation gives the stresses of the layer at 0 degrees (section 9)
  // under the deformation turned by 90 degrees about z: xx and yy swapped,
  // xy of the opposite sign (the damage layer is isotropic).
  const tk::mat3 f = {{{1.004, 0.0015, 0}, {0.0005, 0.998, 0}, {0, 0, 1.001}}};
  const tk::mat3 q = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
  fresh();
  ele16_set& turned = block(tk::prism_block(1, 1, 1), 10, true);
  tk::deform(f);
  tk::prism_forces(turned);
  const std::vector<double> a(&turned.head->stint(1, 1), &turned.head->stint(1, 1) + 6);
  fresh();
  ele16_set& plain = block(tk::prism_block(1, 1, 1), 9, true);
  tk::deform(tk::mul(q, tk::mul(f, tk::transpose(q))));
  tk::prism_forces(plain);
  const double* b = &plain.head->stint(1, 1);
  const double tol = 1e-9 * std::abs(a[0]);
  EXPECT_GT(std::abs(a[3]), 1e3 * tol);
  EXPECT_NEAR(a[0], b[1], tol);
  EXPECT_NEAR(a[1], b[0], tol);
  EXPECT_NEAR(a[2], b[2], tol);
  EXPECT_NEAR(a[3], -b[3], tol);
}

TEST_F(PrismForces, AnInvertedElementStopsThePass) {
  // Every element turned inside out: on one thread and on four (a thread
  // an element) the run log holds the report of the first element alone.
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    fresh();
    ele16_set& s = block(tk::prism_block(2, 1, 1), 1);
    tk::deform(tk::stretch(1, 1, -1));
    const tk::small_grains each;
    const int saved = omp_get_max_threads();
    omp_set_num_threads(threads);
    int ierr = 0;
    tk::prism_forces(s, 0.0, &ierr);
    omp_set_num_threads(saved);
    EXPECT_EQ(ierr, 1);
    const std::string log = deck->run_log();
    const auto nodes = [](const ele16& e) {
      std::string line;
      for (int n = 1; n <= 6; ++n) line += fmt::I(e.lnods(n), 5);
      return line + "\n";
    };
    ASSERT_GT(s.nelem, 1);
    const std::string first = nodes(*s.head);
    EXPECT_NE(log.find(first), std::string::npos) << log;
    EXPECT_EQ(log.find(first, log.find(first) + 1), std::string::npos) << log;
    for (const ele16* e = s.head->next.get(); e; e = e->next.get())
      EXPECT_EQ(log.find(nodes(*e)), std::string::npos) << log;
  }
}

TEST_F(PrismForces, TheStrainMatrixIsTheRateOfTheGreenStrain) {
  // bmat16 against central differences of the Green strain (normal
  // components (C_ii - 1) / 2, engineering shears C_ij) of one point of a
  // distorted prism, worked from the point's derivatives and the nodes.
  fresh();
  ele16_set& s = block(tk::prism_block(1, 1, 1), 1, false, 0.1);
  const tk::mat3 f = {{{1.08, 0.05, -0.03}, {0.02, 0.95, 0.04}, {-0.06, 0.03, 1.02}}};
  tk::deform(f);
  const ele16& e = *s.head;
  const double* cd = &e.cartd(1, 1, 2);
  double x[3][6];
  for (int n = 0; n < 6; ++n)
    for (int i = 0; i < 3; ++i) x[i][n] = npo_db::coora(i + 1, e.lnods(n + 1));
  auto green = [&](double (&ee)[6], double (&g)[9]) {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        g[3 * j + i] = 0.0;
        for (int n = 0; n < 6; ++n) g[3 * j + i] += x[i][n] * cd[6 * j + n];
      }
    auto c = [&](int a, int b) { return g[3 * a] * g[3 * b] + g[3 * a + 1] * g[3 * b + 1] + g[3 * a + 2] * g[3 * b + 2]; };
    const double v[6] = {(c(0, 0) - 1) / 2, (c(1, 1) - 1) / 2, (c(2, 2) - 1) / 2, c(0, 1), c(0, 2), c(1, 2)};
    std::copy(v, v + 6, ee);
  };
  double e0[6], g[9];
  green(e0, g);
  double bmat[3 * 6 * 6];
  bmat16(cd, bmat, g, 6);
  const double h = 1e-6;
  for (int n = 0; n < 6; ++n)
    for (int i = 0; i < 3; ++i) {
      double ep[6], em[6], gg[9];
      x[i][n] += h;
      green(ep, gg);
      x[i][n] -= 2 * h;
      green(em, gg);
      x[i][n] += h;
      for (int m = 0; m < 6; ++m)
        EXPECT_NEAR(bmat[18 * m + 3 * n + i], (ep[m] - em[m]) / (2 * h), 1e-8) << n << " " << i << " " << m;
    }
}
