// The standard form of TETRA (resv04) on a unit cube of six tetrahedra
// under homogeneous deformations, against closed forms worked by hand (the
// patch test of every element, the face forces), a rigid motion and the
// undeformed state for every material route, the strain matrix against
// differences of the Green strain, the forces against differences of the
// elastic energy on a distorted mesh, the laws of the other material types
// and of layered sections, and the stops.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/fmt.h"
#include "mainp/gvar_db.h"
#include "tetra/point04.h"
#include "tetra_forces_fixture.h"

using namespace vosk;
using namespace vosk::ele04_db;
namespace tk = vosk::testkit;

namespace {

using TetraStandard = tk::tetra_forces_fixture;
using tk::tx_c11;
using tk::tx_c12;
using tk::tx_c13;
using tk::tx_lam7;
using tk::tx_mod7;

// E 210000, nu 0.3: the shear and bulk moduli.
constexpr double tx_e = 210000, tx_nu = 0.3;
constexpr double tx_g = tx_e / (2 * (1 + tx_nu)), tx_k = tx_e / (3 * (1 - 2 * tx_nu));

// lambda = 1 + 2^-7 has an exact square: U^2 - I is exact on the unit cube.
constexpr double tx_lam = 1.0078125;

void expect_stint(const ele04_set& s, const std::vector<double>& want, double tol) {
  for (const ele04& e : s.elems)
    for (int k = 1; k <= 6; ++k) EXPECT_NEAR(e.stint(k), want[std::size_t(k - 1)], tol) << e.numel << " " << k;
}

// The faces of the unit cube carry the face force of the first
// Piola-Kirchhoff stress P = F S of a stretch along x: P11 on x = 1, P22 on
// y = 1, P33 on z = 1, the opposite forces on the faces through 0.
void expect_face_forces(const rmat& f, double p11, double p22, double p33, double tol) {
  const double p[3] = {p11, p22, p33};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(tk::face_force(f, i, i, 1.0), p[i - 1], tol) << i;
    EXPECT_NEAR(tk::face_force(f, i, i, 0.0), -p[i - 1], tol) << i;
  }
}

}  // namespace

TEST_F(TetraStandard, AStretchedCubeHasOneStressInEveryElement) {
  // Logarithmic strain: ln(lambda) along x; the Hencky stress
  // (K + 4G/3) ln(lambda) along x and (K - 2G/3) ln(lambda) across, kept in
  // stint; the forces of S11 = H11 / lambda^2, so that P11 = H11 / lambda.
  for (const double lam : {1.1, 0.8}) {
    SCOPED_TRACE(lam);
    fresh();
    ele04_set& s = block(tk::tetra_block(1, 1, 1), 1);
    tk::deform(tk::stretch(lam));
    const rmat f = tk::standard_forces(s);
    const double h11 = (tx_k + 4 * tx_g / 3) * std::log(lam), h22 = (tx_k - 2 * tx_g / 3) * std::log(lam);
    const double tol = 1e-9 * std::abs(h11);
    expect_stint(s, {h11, h22, h22, 0, 0, 0}, tol);
    expect_face_forces(f, h11 / lam, h22, h22, tol);
    for (const ele04& e : s.elems) EXPECT_FALSE(e.gausv.allocated());  // elastic: no internal variables
  }
  // SMALL: the Green strain, S = 2G dev(E) + K tr(E) used as it is, P11 = lambda S11.
  fresh();
  ele04_set& s = block(tk::tetra_block(1, 1, 1), 1, false, true);
  const double lam = 1.1, e11 = (lam * lam - 1) / 2;
  tk::deform(tk::stretch(lam));
  const rmat f = tk::standard_forces(s);
  const double s11 = (tx_k + 4 * tx_g / 3) * e11, s22 = (tx_k - 2 * tx_g / 3) * e11, tol = 1e-9 * s11;
  expect_stint(s, {s11, s22, s22, 0, 0, 0}, tol);
  expect_face_forces(f, lam * s11, s22, s22, tol);
}

TEST_F(TetraStandard, ARigidMotionAndTheUndeformedStateHaveNoStress) {
  // every route: types 1 (logarithmic and Green), 5, 6, 7, 92 and layers
  struct route {
    int sec;
    bool small;
  };
  const route routes[] = {{1, false}, {1, true}, {2, false}, {3, false}, {4, false}, {5, false},
                          {6, false}, {7, false}, {8, false}, {9, false}, {10, true}};
  const tk::mat3 r = tk::rotation({1 / std::sqrt(14.0), 2 / std::sqrt(14.0), 3 / std::sqrt(14.0)}, 0.7);
  for (const route& rt : routes) {
    SCOPED_TRACE(rt.sec);
    for (const bool rotate : {false, true}) {
      fresh();
      ele04_set& s = block(tk::tetra_block(1, 1, 1), rt.sec, false, rt.small);
      if (rotate) tk::deform(r, {3, -2, 5});
      const rmat f = tk::standard_forces(s);
      expect_stint(s, {0, 0, 0, 0, 0, 0}, 1e-9);
      for (int n = 1; n <= ctrl_db::npoin; ++n)
        for (int i = 1; i <= 3; ++i) EXPECT_NEAR(f(i, n), 0.0, 1e-9) << n << " " << i;
    }
  }
}

TEST_F(TetraStandard, TheStrainMatrixGivesTheRateOfTheGreenStrain) {
  // B v against the central difference of the Green strain (E11, E22,
  // E33, 2 E12, 2 E13, 2 E23) of g + h dg, dg = sum of v_n cd(n, :); with g
  // the identity it is the small-strain matrix; the forces of the element
  // loops are B^T s.
  const double cd[12] = {-1, 1, 0, 0, -0.5, 0.2, 0.3, 0, 0.1, -0.7, 0.2, 0.4};
  const double v[12] = {0.3, -1, 2, 0.5, 0.1, -0.2, -1.5, 0.7, 0.9, 0.2, -0.4, 1.1};
  for (const bool identity : {true, false}) {
    double g[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (!identity) {
      const double t[9] = {1.2, 0.1, -0.3, 0.2, 0.9, 0.15, -0.1, 0.25, 1.05};
      std::copy(t, t + 9, g);
    }
    double b[72];
    bmat04(cd, b, g, 4);
    double dg[9];
    defgrad04(v, cd, 4, dg);
    auto strain = [&](double h, double* e) {
      double gh[9], u2[6];
      for (int k = 0; k < 9; ++k) gh[k] = g[k] + h * dg[k];
      rcg04(gh, u2);
      green04(u2, e);
    };
    double ep[6], em[6];
    const double h = 1e-6;
    strain(h, ep);
    strain(-h, em);
    for (int m = 0; m < 6; ++m) {
      double bv = 0.0;
      for (int n = 0; n < 4; ++n)
        for (int i = 0; i < 3; ++i) bv += b[m * 12 + 3 * n + i] * v[3 * n + i];
      EXPECT_NEAR(bv, (ep[m] - em[m]) / (2 * h), 1e-8) << identity << " " << m;
    }
    // the forces of a stress vector s are B^T s
    const double sv[6] = {3.0, -1.5, 2.0, 0.7, -0.4, 1.1};
    double rl[12];
    force04(cd, 4, g, sv, rl);
    for (int k = 0; k < 12; ++k) {
      double bs = 0.0;
      for (int m = 0; m < 6; ++m) bs += b[m * 12 + k] * sv[m];
      EXPECT_NEAR(rl[k], bs, 1e-13) << k;
    }
    if (identity) {
      // the small-strain rows: v1,x, v2,y, v3,z, v1,y + v2,x, v1,z + v3,x, v2,z + v3,y
      double l[3][3] = {};  // l[i][j] = d v_i / d x_j
      for (int n = 0; n < 4; ++n)
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) l[i][j] += v[3 * n + i] * cd[4 * j + n];
      const double small[6] = {l[0][0], l[1][1], l[2][2], l[0][1] + l[1][0], l[0][2] + l[2][0], l[1][2] + l[2][1]};
      for (int m = 0; m < 6; ++m) {
        double bv = 0.0;
        for (int n = 0; n < 4; ++n)
          for (int i = 0; i < 3; ++i) bv += b[m * 12 + 3 * n + i] * v[3 * n + i];
        EXPECT_NEAR(bv, small[m], 1e-14) << m;
      }
    }
  }
}

TEST_F(TetraStandard, TheForcesAreTheGradientOfTheElasticEnergy) {
  // A distorted block of two cubes under a general, non-homogeneous
  // deformation: the forces against central differences of the energy
  // G dev(e):dev(e) + K/2 tr(e)^2 of the Green (SMALL) and the logarithmic
  // strain of each element's deformation gradient; and of the neo-Hooke
  // energy C10 (I1bar - 3) + (J - 1)^2 / (2 D) of the rubber (type 6).
  const tk::tetra_block b(2, 1, 1);
  const tk::mat3 f = {{{1.08, 0.05, -0.03}, {0.02, 0.95, 0.04}, {-0.06, 0.03, 1.02}}};
  auto place = [&] {
    tk::deform(f, {0.2, 0.1, -0.3});
    for (int n = 1; n <= ctrl_db::npoin; ++n)
      for (int i = 1; i <= 3; ++i) npo_db::coora(i, n) += 0.02 * std::cos((3 * i + 2) * n);
  };
  for (const bool small : {true, false}) {
    SCOPED_TRACE(small ? "Green" : "logarithmic");
    fresh();
    ele04_set& s = block(b, 1, false, small, 0.1);
    place();
    const rmat r = tk::standard_forces(s);
    const rmat g = tk::energy_gradient(
        [&] {
          return tk::block_energy(b, [&](const tk::mat3& fe) {
            return tk::isotropic_energy(small ? tk::green_strain(fe) : tk::log_strain(fe), tx_g, tx_k);
          });
        },
        1e-6);
    double scale = 0.0;
    for (int k = 0; k < g.size(); ++k) scale = std::max(scale, std::abs(g.flat(k)));
    ASSERT_GT(scale, 100.0);
    for (int n = 1; n <= ctrl_db::npoin; ++n)
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(r(i, n), g(i, n), 1e-6 * scale) << n << " " << i;
  }
  fresh();
  ele04_set& s = block(b, 4, false, false, 0.1);
  place();
  const mat_dba::mater& m = *mat_dba::psecs(4).p->mtbas;
  const double c10 = m.prope(7), d = m.prope(9);
  const rmat r = tk::standard_forces(s);
  const rmat g = tk::energy_gradient(
      [&] {
        return tk::block_energy(b, [&](const tk::mat3& fe) {
          const tk::mat3 c = tk::mul(tk::transpose(fe), fe);
          const double j = std::sqrt(c[0][0] * (c[1][1] * c[2][2] - c[1][2] * c[2][1]) -
                                     c[0][1] * (c[1][0] * c[2][2] - c[1][2] * c[2][0]) +
                                     c[0][2] * (c[1][0] * c[2][1] - c[1][1] * c[2][0]));
          const double i1 = (c[0][0] + c[1][1] + c[2][2]) / std::cbrt(j * j);
          return c10 * (i1 - 3) + (j - 1) * (j - 1) / (2 * d);
        });
      },
      1e-6);
  double scale = 0.0;
  for (int k = 0; k < g.size(); ++k) scale = std::max(scale, std::abs(g.flat(k)));
  ASSERT_GT(scale, 1e-3);
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(r(i, n), g(i, n), 1e-6 * scale) << n << " " << i;
}

TEST_F(TetraStandard, TheOtherMaterialsFollowTheirLawsOnAStretch) {
  // Green strain E11 along x; no conversion: P11 = lambda S11.
  const double lam = tx_lam, e11 = (lam * lam - 1) / 2;
  struct row {
    int sec;
    double s11, s22, s33;
  };
  const row rows[] = {
      {3, tx_c11 * e11, tx_c12 * e11, tx_c13 * e11},  // orthotropic: D E
      {5, tx_mod7 * e11, tx_lam7 * e11, tx_lam7 * e11},  // damage, below its threshold
      // the composite: 3/4 of the matrix and 1/4 of the fibre along x,
      // the matrix alone across
      {6, (0.75 * tx_mod7 + 0.25 * 50000) * e11, tx_lam7 * e11, tx_lam7 * e11},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.sec);
    fresh();
    ele04_set& s = block(tk::tetra_block(1, 1, 1), r.sec);
    tk::deform(tk::stretch(lam));
    const rmat f = tk::standard_forces(s);
    const double tol = 1e-9 * std::abs(r.s11);
    expect_stint(s, {r.s11, r.s22, r.s33, 0, 0, 0}, tol);
    expect_face_forces(f, lam * r.s11, r.s22, r.s33, tol);
  }
  // Damaged: the elastic stress scaled by 1 - d, d the second internal
  // variable the element keeps.
  fresh();
  ele04_set& s = block(tk::tetra_block(1, 1, 1), 5);
  const double big = std::sqrt(1.1);
  tk::deform(tk::stretch(big));
  tk::standard_forces(s);
  const double e = (big * big - 1) / 2;
  for (const ele04& el : s.elems) {
    ASSERT_TRUE(el.gausv.allocated());
    const double d = el.gausv(2);
    EXPECT_GT(d, 0.0);
    EXPECT_LT(d, 1.0);
    EXPECT_NEAR(el.stint(1), (1 - d) * tx_mod7 * e, 1e-9 * tx_mod7 * e);
    EXPECT_NEAR(el.stint(2), (1 - d) * tx_lam7 * e, 1e-9 * tx_mod7 * e);
  }
  EXPECT_TRUE(gvar_db::newiv);
}

TEST_F(TetraStandard, LayeredSections) {
  const double lam = tx_lam, a = lam * lam - 1, e11 = a / 2;
  // A strain size equal to MINSTR (1 + 2^-6 + 2^-14 - 1, exact): the
  // homogenised matrix, the mean of the two layers' (E 1000 and 2000), on
  // the Green strain; no internal variables.
  ele04_set& s7 = block(tk::tetra_block(1, 1, 1), 7);
  ASSERT_EQ(mat_dba::psecs(7).p->rprop(4), a);
  tk::deform(tk::stretch(lam));
  tk::standard_forces(s7);
  expect_stint(s7, {1.5 * tx_mod7 * e11, 1.5 * tx_lam7 * e11, 1.5 * tx_lam7 * e11, 0, 0, 0}, 1e-9);
  for (const ele04& e : s7.elems) EXPECT_FALSE(e.gausv.allocated());

  // Above MINSTR: each layer's model on the logarithmic strain, the two
  // equal layers giving the mean stress, converted for the forces.
  fresh();
  ele04_set& s8 = block(tk::tetra_block(1, 1, 1), 8);
  tk::deform(tk::stretch(lam));
  const rmat f8 = tk::standard_forces(s8);
  const double l = std::log(lam), s11 = 1.5 * tx_mod7 * l, s22 = 1.5 * tx_lam7 * l;
  expect_stint(s8, {s11, s22, s22, 0, 0, 0}, 1e-9 * s11);
  expect_face_forces(f8, s11 / lam, s22, s22, 1e-9 * s11);

  // An orthotropic layer at 0 and at 90 degrees beside a damage layer of
  // the same thickness, with the Green strain (SMALL): at 90 degrees the
  // layer's xx and yy swap (its stiffness C22 along x, the strain in its
  // own axes along y).
  const double s9[3] = {(tx_c11 + tx_mod7) * e11 / 2, (tx_c12 + tx_lam7) * e11 / 2, (tx_c13 + tx_lam7) * e11 / 2};
  const double s10[3] = {(tk::tx_c22 + tx_mod7) * e11 / 2, (tx_c12 + tx_lam7) * e11 / 2,
                         (tk::tx_c23 + tx_lam7) * e11 / 2};
  for (const int sec : {9, 10}) {
    SCOPED_TRACE(sec);
    fresh();
    ele04_set& s = block(tk::tetra_block(1, 1, 1), sec, false, true);
    tk::deform(tk::stretch(lam));
    tk::standard_forces(s);
    const double* w = sec == 9 ? s9 : s10;
    expect_stint(s, {w[0], w[1], w[2], 0, 0, 0}, 1e-9 * tx_c11 * e11);
  }
}

TEST_F(TetraStandard, PlasticFlowIsKeptInTheElement) {
  // Mises, yield 200, linear hardening 1000: a stretch well past yield
  // gives every element internal variables whose equivalent plastic
  // strain makes the equivalent stress the hardened yield stress.
  ele04_set& s = block(tk::tetra_block(1, 1, 1), 2);
  tk::deform(tk::stretch(1.01));
  tk::standard_forces(s);
  EXPECT_TRUE(gvar_db::newiv);
  for (const ele04& e : s.elems) {
    ASSERT_TRUE(e.gausv.allocated());
    const double ep = e.gausv(7);
    EXPECT_GT(ep, 0.0);
    const double* t = e.stint.data();
    const double p = (t[0] + t[1] + t[2]) / 3;
    const double vm = std::sqrt(1.5 * ((t[0] - p) * (t[0] - p) + (t[1] - p) * (t[1] - p) + (t[2] - p) * (t[2] - p)));
    EXPECT_NEAR(vm, 200 + 1000 * ep, 1e-4 * 200);
  }
  // A trial evaluation (updiv false) keeps no change.
  fresh();
  ele04_set& t = block(tk::tetra_block(1, 1, 1), 2);
  tk::deform(tk::stretch(1.01));
  gvar_db::updiv = false;
  tk::standard_forces(t);
  EXPECT_TRUE(gvar_db::newiv);
  for (const ele04& e : t.elems) EXPECT_FALSE(e.gausv.allocated());
}

TEST_F(TetraStandard, AnInvertedElementStopsTheRun) {
  // A face pushed through the opposite vertex: det F < 0 in every element,
  // with the logarithmic and with the Green measure; on one thread and on
  // four (a thread an element), the report is the first element's alone.
  for (const int threads : {1, 4})
    for (const bool small : {false, true}) {
      SCOPED_TRACE(small);
      SCOPED_TRACE(threads);
      fresh();
      ele04_set& s = block(tk::tetra_block(1, 1, 1), 1, false, small);
      tk::deform(tk::stretch(-0.5));
      const tk::small_grains each;
      const int saved = omp_get_max_threads();
      omp_set_num_threads(threads);
      const tk::stop_info st = tk::catch_stop([&] { tk::standard_forces(s); });
      omp_set_num_threads(saved);
      EXPECT_TRUE(st.stopped);
      EXPECT_EQ(st.message, "RESV04: negative eigenvalues of U^2");
      const std::string log = deck->run_log();
      // the element's vertices and U^2 on one line, then its coordinates
      const auto vertices = [&](const ele04& e) {
        std::string line;
        for (int i = 1; i <= 4; ++i) line += fmt::I(e.lnods(i), 5);
        return line;
      };
      const std::string line = vertices(s.elem(1)) + fmt::E(0.25, 12, 4) + fmt::E(1, 12, 4) + fmt::E(1, 12, 4) +
                               fmt::E(0, 12, 4) + fmt::E(0, 12, 4) + fmt::E(0, 12, 4);
      EXPECT_NE(log.find(line), std::string::npos) << log;
      ASSERT_GT(s.nelem, 1);
      for (int k = 2; k <= s.nelem; ++k) EXPECT_EQ(log.find(vertices(s.elem(k)) + " "), std::string::npos) << log;
    }
}
