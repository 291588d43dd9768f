// The kinematic kernels of the six-node SHELT triangle: the reference
// measures of flat elements, invariance under a finite rigid rotation, the
// assumed membrane interpolation of constant strain fields, the tensor
// transforms between the natural and the Cartesian frame, and the
// strain-displacement operators against finite differences of the measures
// they differentiate.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "shelt/ele07_db.h"
#include "shelt/shelt_fixture.h"

using namespace vosk;
using namespace vosk::ele07_db;
namespace tk = vosk::testkit;

namespace {

using stran_t = fmat<double, 8, 3>;

struct measures {
  stran_t s{};
  fvec<double, 8> gamma{};
  dxmat dx{}, dt{};
};

class SheltKernels : public ::testing::Test {
 protected:
  void SetUp() override { fill_tables(); }
  static measures measure(const tk::shelt_element& e, int stype) {
    measures m;
    fmat<double, 3, 3> tt{};
    stran7(stype, e.cartd, &dn(1, 1, 4 - stype), e.x, e.t, m.s, m.dx, m.dt, m.gamma, tt, e.shape, 3, 6);
    return m;
  }
};

// A curved element with tilted directors (no symmetry to hide a fault).
tk::shelt_element curved() {
  return tk::shelt_make({{{0.0, 0.0, 0.0}, {2.0, 0.2, 0.1}, {0.3, 1.7, -0.2}, {1.1, 0.0, 0.15}, {1.2, 1.0, 0.05},
                          {0.1, 0.9, -0.05}}},
                        {{{0.1, 0.0, 1.0}, {-0.2, 0.1, 1.0}, {0.05, -0.3, 1.0}, {0.0, 0.1, 1.0}, {-0.1, -0.1, 1.0},
                          {0.2, 0.0, 1.0}}});
}

}  // namespace

TEST_F(SheltKernels, FlatElementsWithNormalDirectorsMeasureTheirReferenceState) {
  // a distorted flat triangle, straight sides, and one whose mid-side node
  // 5 is off the straight side (still in the plane)
  const tk::shelt_element a = tk::shelt_flat({{{0.0, 0.0, 0.0}, {3.0, 0.5, 0.0}, {0.7, 2.2, 0.0}}}, {0.0, 0.0, 1.0});
  const tk::shelt_element b = tk::shelt_make({{{0, 0, 0}, {3.0, 0.5, 0}, {0.7, 2.2, 0}, {1.5, 0.25, 0}, {2.05, 1.45, 0}, {0.35, 1.1, 0}}},
                     {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}});
  for (const tk::shelt_element* e : {&a, &b}) {
    const measures m = measure(*e, 0);
    for (int g = 1; g <= 3; ++g) {
      EXPECT_NEAR(m.s(1, g), 1.0, 1e-13);
      EXPECT_NEAR(m.s(2, g), 1.0, 1e-13);
      EXPECT_NEAR(m.s(3, g), 0.0, 1e-13);
      for (int r = 4; r <= 6; ++r) EXPECT_NEAR(m.s(r, g), 0.0, 1e-14);
    }
    for (int l = 1; l <= 8; ++l) EXPECT_NEAR(m.gamma(l), 0.0, 1e-14);
  }
}

TEST_F(SheltKernels, VertexAndSideMetricsOfARightTriangleWithLegsOfTwo) {
  const tk::shelt_element e = tk::shelt_flat({{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}}, {0, 0, 1});
  // stype 2: x,xi = (2,0,0), x,eta = (0,2,0) at every vertex
  const measures v = measure(e, 2);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_NEAR(v.s(1, k), 4.0, 1e-13);
    EXPECT_NEAR(v.s(2, k), 4.0, 1e-13);
    EXPECT_NEAR(v.s(3, k), 0.0, 1e-13);
  }
  // stype 3: side 2-3 samples are half of |x,xi - x,eta|^2 = 8; the centroid
  // shear is doubled (still 0 here)
  const measures s = measure(e, 3);
  const double want[3][3] = {{4, 4, 4}, {4, 4, 4}, {4, 4, 0}};
  for (int k = 1; k <= 3; ++k)
    for (int r = 1; r <= 3; ++r) EXPECT_NEAR(s.s(r, k), want[k - 1][r - 1], 1e-13) << r << "," << k;
  // stype 0: unit metric at the points
  const measures c = measure(e, 0);
  for (int g = 1; g <= 3; ++g) EXPECT_NEAR(c.s(1, g) + c.s(2, g) + c.s(3, g), 2.0, 1e-13);
}

TEST_F(SheltKernels, ShearedTriangleGivesTheCentroidShearDoubled) {
  // x = X + 0.5 Y: x,xi = (1,0,0), x,eta = (0.5,1,0) on the unit triangle
  tk::shelt_element e = tk::shelt_flat({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {0, 0, 1});
  for (int n = 1; n <= 6; ++n) e.x(1, n) += 0.5 * e.x(2, n);
  const measures s = measure(e, 3);
  EXPECT_NEAR(s.s(3, 3), 2.0 * 0.5, 1e-13);
  EXPECT_NEAR(s.s(1, 3), 1.0, 1e-13);
  EXPECT_NEAR(s.s(2, 3), 1.25, 1e-13);
  EXPECT_NEAR(s.s(3, 1), 0.625, 1e-13);  // |x,xi - x,eta|^2 / 2 = |(0.5, -1, 0)|^2 / 2
}

TEST_F(SheltKernels, AFiniteRigidRotationLeavesEveryMeasureUnchanged) {
  const tk::shelt_element e = curved();
  // rotation of 1.1 rad about (1, 2, 2)/3 and a translation
  const double th = 1.1, n[3] = {1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0};
  double r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double kron = i == j ? 1.0 : 0.0;
      double skew = 0.0;
      if ((i == 0 && j == 1) || (i == 1 && j == 2) || (i == 2 && j == 0)) skew = -n[3 - i - j];
      if ((i == 1 && j == 0) || (i == 2 && j == 1) || (i == 0 && j == 2)) skew = n[3 - i - j];
      r[i][j] = std::cos(th) * kron + std::sin(th) * skew + (1.0 - std::cos(th)) * n[i] * n[j];
    }
  tk::shelt_element q = e;
  for (int k = 1; k <= 6; ++k)
    for (int i = 1; i <= 3; ++i) {
      double sx = 0.0, st = 0.0;
      for (int j = 1; j <= 3; ++j) {
        sx += r[i - 1][j - 1] * e.x(j, k);
        st += r[i - 1][j - 1] * e.t(j, k);
      }
      q.x(i, k) = sx + 5.0 * i;
      q.t(i, k) = st;
    }
  for (int stype : {0, 2, 3}) {
    SCOPED_TRACE(stype);
    const measures a = measure(e, stype), b = measure(q, stype);
    for (int g = 1; g <= 3; ++g)
      for (int row = 1; row <= 6; ++row) EXPECT_NEAR(a.s(row, g), b.s(row, g), 1e-12);
    for (int l = 1; l <= 8; ++l) EXPECT_NEAR(a.gamma(l), b.gamma(l), 1e-12);
  }
}

TEST_F(SheltKernels, AssumedMembraneInterpolationReproducesConstantStrain) {
  // natural strain components E11, E22, E12 and the samples they give
  const double e11 = 0.013, e22 = -0.007, e12 = 0.004;
  stran_t s{};
  s(1, 1) = s(2, 1) = e11;                     // along xi at P1, P2
  s(3, 1) = s(1, 2) = 0.5 * (e11 + e22 - 2 * e12);  // along (-1, 1)/sqrt 2 at P3, P4
  s(2, 2) = s(3, 2) = e22;                     // along eta at P5, P6
  s(1, 3) = e11;
  s(2, 3) = e22;
  s(3, 3) = 2 * e12;  // engineering shear at the centroid
  for (const auto& p : {std::array<double, 2>{0.5, 0.0}, {0.5, 0.5}, {0.0, 0.5}, {0.1, 0.7}, {0.0, 0.0}}) {
    double e[3];
    intem7(p[0], p[1], 3, e, s);
    EXPECT_NEAR(e[0], e11, 1e-12);
    EXPECT_NEAR(e[1], e22, 1e-12);
    EXPECT_NEAR(e[2], 2 * e12, 1e-12);
  }
  // stype 2: the vertex values at the vertices, a constant field everywhere
  stran_t v{};
  for (int k = 1; k <= 3; ++k)
    for (int i = 1; i <= 3; ++i) v(i, k) = 10.0 * k + i;
  const double vert[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  for (int k = 1; k <= 3; ++k) {
    double e[3];
    intem7(vert[k - 1][0], vert[k - 1][1], 2, e, v);
    for (int i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(e[i - 1], v(i, k));
  }
  for (int k = 1; k <= 3; ++k) v(1, k) = v(2, k) = v(3, k) = 0.25;
  double e[3];
  intem7(0.2, 0.3, 2, e, v);
  for (double c : e) EXPECT_NEAR(c, 0.25, 1e-15);
}

TEST_F(SheltKernels, TensorTransformsAreTheTensorRulesAndKeepTheWork) {
  const double j[4] = {1.3, -0.4, 0.7, 2.1};  // j11, j21, j12, j22
  auto J = [&](int i, int k) { return j[(k - 1) * 2 + (i - 1)]; };
  double con[3] = {0.02, -0.01, 0.006}, car[3];
  concar(con, car, j, 1);
  // strain: E_car = J E_nat J^T, engineering shear = 2 E12
  const double en[2][2] = {{con[0], con[2] / 2}, {con[2] / 2, con[1]}};
  double ec[2][2] = {};
  for (int a = 1; a <= 2; ++a)
    for (int b = 1; b <= 2; ++b)
      for (int k = 1; k <= 2; ++k)
        for (int l = 1; l <= 2; ++l) ec[a - 1][b - 1] += J(a, k) * en[k - 1][l - 1] * J(b, l);
  EXPECT_NEAR(car[0], ec[0][0], 1e-15);
  EXPECT_NEAR(car[1], ec[1][1], 1e-15);
  EXPECT_NEAR(car[2], 2 * ec[0][1], 1e-15);
  double back[3];
  concar(back, car, j, 2);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], con[i], 1e-15);

  // stress: S_nat = J^T S_car J
  double sc[3] = {150.0, -40.0, 25.0}, sn[3];
  concar(sn, sc, j, 4);
  const double s2[2][2] = {{sc[0], sc[2]}, {sc[2], sc[1]}};
  double w[2][2] = {};
  for (int k = 1; k <= 2; ++k)
    for (int l = 1; l <= 2; ++l)
      for (int a = 1; a <= 2; ++a)
        for (int b = 1; b <= 2; ++b) w[k - 1][l - 1] += J(a, k) * s2[a - 1][b - 1] * J(b, l);
  EXPECT_NEAR(sn[0], w[0][0], 1e-12);
  EXPECT_NEAR(sn[1], w[1][1], 1e-12);
  EXPECT_NEAR(sn[2], w[0][1], 1e-12);
  double sc2[3];
  concar(sn, sc2, j, 3);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(sc2[i], sc[i], 1e-12);
  // the same work in both frames
  EXPECT_NEAR(con[0] * sn[0] + con[1] * sn[1] + con[2] * sn[2], car[0] * sc[0] + car[1] * sc[1] + car[2] * sc[2],
              1e-14);
  // any other flag changes nothing
  double c0[3] = {1, 2, 3}, k0[3] = {4, 5, 6};
  concar(c0, k0, j, 5);
  EXPECT_EQ(c0[0] + c0[1] + c0[2] + k0[0] + k0[1] + k0[2], 21.0);
}

namespace {

// Central differences of f over every dof of every node: the translations
// move x, the rotations turn the director about the nodal axes
// (theta1 about lb1: t cos h - lb2 sin h; theta2 about lb2: t cos h + lb1
// sin h). Returns the largest difference from the operator column.
double fd_gap(const tk::shelt_element& e, const std::function<double(const tk::shelt_element&)>& f,
              const std::function<double(int, int)>& op, bool rotations) {
  const double h = 1e-6;
  double gap = 0.0;
  for (int n = 1; n <= 6; ++n)
    for (int r = 1; r <= (rotations ? 5 : 3); ++r) {
      tk::shelt_element p = e, m = e;
      if (r <= 3) {
        p.x(r, n) += h;
        m.x(r, n) -= h;
      } else {
        const int other = r == 4 ? 2 : 1;
        const double sg = r == 4 ? -1.0 : 1.0;
        for (int i = 1; i <= 3; ++i) {
          p.t(i, n) = e.t(i, n) * std::cos(h) + sg * e.lb(i, other, n) * std::sin(h);
          m.t(i, n) = e.t(i, n) * std::cos(h) - sg * e.lb(i, other, n) * std::sin(h);
        }
      }
      gap = std::max(gap, std::abs((f(p) - f(m)) / (2 * h) - op(r, n)));
    }
  return gap;
}

}  // namespace

TEST_F(SheltKernels, ShearOperatorIsTheDerivativeOfTheShearValues) {
  const tk::shelt_element e = curved();
  fmat3<double, 5, 6, 8> bs{};
  bshem7(e.x, e.t, e.lb, bs);
  for (int l = 1; l <= 8; ++l) {
    SCOPED_TRACE(l);
    EXPECT_LT(fd_gap(e, [&](const tk::shelt_element& q) { return measure(q, 0).gamma(l); },
                     [&](int r, int n) { return bs(r, n, l); }, true),
              1e-8);
  }
}

TEST_F(SheltKernels, MembraneSampleOperatorsAreTheDerivativesOfTheHalvedSamples) {
  const tk::shelt_element e = curved();
  bmat b2{}, b3{};
  bmmt27(6, e.x, b2, &dn(1, 1, 2));
  bmmt37(6, e.x, b3, &dn(1, 1, 1));
  for (int k = 1; k <= 3; ++k)
    for (int c = 1; c <= 3; ++c) {
      SCOPED_TRACE(testing::Message() << "vertex " << k << " component " << c);
      // stype 2 columns are component-major; the shear sample is not halved
      const double w = c == 3 ? 1.0 : 0.5;
      EXPECT_LT(fd_gap(e, [&](const tk::shelt_element& q) { return w * measure(q, 2).s(c, k); },
                       [&](int r, int n) { return b2(r, n, 3 * (c - 1) + k); }, true),
                1e-8);
      // stype 3 columns follow the samples s1..s9 (column-major in stran)
      EXPECT_LT(fd_gap(e, [&](const tk::shelt_element& q) { return 0.5 * measure(q, 3).s(c, k); },
                       [&](int r, int n) { return b3(r, n, 3 * (k - 1) + c); }, true),
                1e-8);
    }
}

TEST_F(SheltKernels, PointOperatorIsTheDerivativeOfMetricAndCurvatures) {
  // translations at the curved element; rotations at a flat stretched one
  // whose directors are all equal, where the director normalisation adds
  // nothing to the first variation
  const tk::shelt_element c = curved();
  tk::shelt_element f = tk::shelt_flat({{{0, 0, 0}, {2.0, 0.3, 0}, {0.4, 1.5, 0}}}, {0, 0, 1});
  for (int n = 1; n <= 6; ++n) {  // cartd stays that of the reference
    f.x(1, n) *= 1.1;
    f.x(2, n) += 0.05 * f.x(1, n);
  }
  for (const auto& [e, rot] : {std::pair<const tk::shelt_element*, bool>{&c, false}, {&f, true}}) {
    const measures m = measure(*e, 0);
    for (int g = 1; g <= 3; ++g) {
      bmat b{};
      bmatx7(0, &e->cartd(1, 1, g), e->lb, b, &m.dx(1, 1, g), &m.dt(1, 1, g));
      for (int j = 1; j <= 6; ++j) {
        SCOPED_TRACE(testing::Message() << "point " << g << " column " << j << (rot ? " flat" : " curved"));
        const double w = j <= 2 ? 0.5 : 1.0;
        EXPECT_LT(fd_gap(*e, [&](const tk::shelt_element& q) { return w * measure(q, 0).s(j, g); },
                         [&](int r, int n) { return j <= 3 && r > 3 ? 0.0 : b(r, n, j); }, rot || j <= 3),
                  1e-7);
      }
    }
  }
}

TEST_F(SheltKernels, PointOperatorOfAssumedMembraneTypesLeavesTheMembraneColumns) {
  const tk::shelt_element e = curved();
  const measures m = measure(e, 2);
  bmat b{};
  for (int n = 1; n <= 6; ++n)
    for (int j = 1; j <= 3; ++j) b(1, n, j) = 7.0;
  bmatx7(2, &e.cartd(1, 1, 1), e.lb, b, &m.dx(1, 1, 1), &m.dt(1, 1, 1));
  for (int n = 1; n <= 6; ++n)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(b(1, n, j), 7.0);
}
