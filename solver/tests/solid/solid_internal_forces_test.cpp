// SOLID internal forces against closed forms: rigid motions, a stretch from
// rest, the averaged and point-wise volumetric treatments, the rubber-like
// pressure, a failing Jacobian, alternating sections and the patch test of
// a distorted mesh.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/npo_db.h"
#include "solid/ele05_db.h"
#include "solid/solid_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele05_db;
namespace tk = vosk::testkit;

namespace {

const double if_young = 1000.0, if_poiss = 0.25;
const double if_shear = if_young / (2 * (1 + if_poiss)), if_bulk = if_young / (3 * (1 - 2 * if_poiss));

using if_map3 = std::array<double, 3> (*)(const tk::point3&);

// A model of the given nodes (reference = start of the step) and elements on
// section 1 (type 3 elastic, E and nu above), each element's code as given.
ele05_set& if_model(const std::vector<tk::point3>& pts, const std::vector<std::array<int, 8>>& elems,
                    const std::vector<int>& codes = {}, int ngaus = 8) {
  std::vector<int> labels;
  for (std::size_t k = 1; k <= pts.size(); ++k) labels.push_back(int(k));
  tk::solid_nodes(labels, pts);
  tk::solid_section(1, if_young, if_poiss, 1.0);
  ele05_set& s = tk::solid_set("S", elems, codes, ngaus);
  rule5(ngaus, s.posgp, s.weigp, s.shape, s.deriv);
  return s;
}

const std::array<int, 8> if_first8 = {1, 2, 3, 4, 5, 6, 7, 8};

// The distorted hexahedron of the tests.
std::vector<tk::point3> if_distorted() {
  return {{0, 0, 0},   {1.2, 0.1, 0},   {1.0, 1.3, 0.2}, {0.1, 0.9, 0},
          {0.2, 0, 1}, {1.1, 0.2, 1.1}, {1.3, 1.1, 1.4}, {0.0, 1.0, 0.9}};
}

// The nodes moved to f(x) at the end of the step (coora), from coorc.
template <class F>
void if_move(F f) {
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    const tk::point3 x = {npo_db::coorc(1, n), npo_db::coorc(2, n), npo_db::coorc(3, n)};
    const tk::point3 y = f(x);
    for (int i = 1; i <= 3; ++i) npo_db::coora(i, n) = y[std::size_t(i - 1)];
  }
}

int if_forces(ele05_set& s) {
  int istop = 0;
  npo_db::resid.fill(0.0);
  resvp5(npo_db::coorc, npo_db::coora, npo_db::resid, s.strsg, s.weigp, s.deriv, s.lnods, s.matno, s.nelem, s.ngaus, 3,
         istop, 1e-6, s.slots);
  return istop;
}

// The end of a step becomes the start of the next.
void if_next_step() { npo_db::coorc = npo_db::coora; }

double if_max_abs_force() {
  double m = 0.0;
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int i = 1; i <= 3; ++i) m = std::max(m, std::abs(npo_db::resid(i, n)));
  return m;
}

}  // namespace

// A stretch lambda along x in one step from rest: b^-1 = diag(1/lambda^2, 1,
// 1), sigma_xx = (2G/3 + K/2)(1 - 1/lambda^2), sigma_yy = sigma_zz =
// (K/2 - G/3)(1 - 1/lambda^2), the same with either volumetric treatment; a
// rigid translation after it changes nothing, and the stretched box pulls
// its face x = 0 with sigma_xx times its area.
TEST(SolidInternalForces, StretchFromRestAndRigidTranslation) {
  const double lambda = 1.02, mu = 1 - 1 / (lambda * lambda);
  const double sxx = (2 * if_shear / 3 + if_bulk / 2) * mu, syy = (if_bulk / 2 - if_shear / 3) * mu;
  for (int code : {1, 1001}) {
    tk::card_deck deck("");
    ele05_set& s = if_model(tk::solid_box({0.3, 0.1, -0.2}, 1.0, 2.0, 0.5), {if_first8}, {code});
    if_move([&](const tk::point3& x) { return tk::point3{0.3 + lambda * (x[0] - 0.3), x[1], x[2]}; });
    ASSERT_EQ(if_forces(s), 0);
    for (int c = 1; c <= 8; ++c) {
      EXPECT_NEAR(s.strsg(1, c), sxx, 1e-11) << code;
      EXPECT_NEAR(s.strsg(2, c), syy, 1e-11) << code;
      EXPECT_NEAR(s.strsg(3, c), syy, 1e-11) << code;
      for (int r = 4; r <= 6; ++r) EXPECT_NEAR(s.strsg(r, c), 0.0, 1e-12);
      EXPECT_NEAR(s.strsg(7, c), 1 / (lambda * lambda), 1e-15);
      EXPECT_NEAR(s.strsg(8, c), 1.0, 1e-15);
      for (int r = 10; r <= 12; ++r) EXPECT_NEAR(s.strsg(r, c), 0.0, 1e-16);
    }
    double fx0 = 0.0;  // face x = 0.3: nodes 1, 4, 5, 8
    for (int n : {1, 4, 5, 8}) fx0 += npo_db::resid(1, n);
    EXPECT_NEAR(fx0, -sxx * 2.0 * 0.5, 1e-10);

    const rmat before = s.strsg;
    if_next_step();
    if_move([](const tk::point3& x) { return tk::point3{x[0] + 0.7, x[1] - 0.2, x[2] + 1.1}; });
    ASSERT_EQ(if_forces(s), 0);
    for (int c = 1; c <= 8; ++c)
      for (int r = 1; r <= 12; ++r) EXPECT_NEAR(s.strsg(r, c), before(r, c), 1e-13 * (1 + std::abs(before(r, c))));
  }
}

// A rigid rotation of an unstressed element leaves b^-1 = I, no stress and
// no force.
TEST(SolidInternalForces, RigidRotation) {
  tk::card_deck deck("");
  ele05_set& s = if_model(if_distorted(), {if_first8});
  const double c = std::cos(0.4), sn = std::sin(0.4);
  if_move([&](const tk::point3& x) { return tk::point3{c * x[0] - sn * x[2], x[1], sn * x[0] + c * x[2]}; });
  ASSERT_EQ(if_forces(s), 0);
  for (int g = 1; g <= 8; ++g) {
    for (int r = 1; r <= 6; ++r) EXPECT_NEAR(s.strsg(r, g), 0.0, 1e-11);
    for (int r = 7; r <= 12; ++r) EXPECT_NEAR(s.strsg(r, g), r <= 9 ? 1.0 : 0.0, 1e-14);
  }
  EXPECT_LT(if_max_abs_force(), 1e-11);
}

// On a distorted element in its first step the two treatments give the same
// deviatoric stress and b^-1 shears; they differ only in the pressure and the
// diagonal of b^-1: point-wise each point's own 1.5 K (1 - tr(b^-1)/3),
// averaged one pressure for all points, within the range of the point-wise
// ones.
TEST(SolidInternalForces, AveragedAndPointWisePressures) {
  rmat st[2];
  for (int m = 0; m < 2; ++m) {
    tk::card_deck deck("");
    ele05_set& s = if_model(if_distorted(), {if_first8}, {m == 0 ? 1 : 1001});
    if_move([](const tk::point3& x) {
      return tk::point3{x[0] + 0.03 * x[0] * x[1], x[1] - 0.02 * x[2] * x[0], x[2] + 0.04 * x[0] * x[2]};
    });
    ASSERT_EQ(if_forces(s), 0);
    st[m] = s.strsg;
  }
  double pmin = 1e30, pmax = -1e30;
  const double pavg = (st[0](1, 1) + st[0](2, 1) + st[0](3, 1)) / 3;
  for (int g = 1; g <= 8; ++g) {
    const double dp = st[0](1, g) - st[1](1, g);
    for (int r = 2; r <= 3; ++r) EXPECT_NEAR(st[0](r, g) - st[1](r, g), dp, 1e-10);
    for (int r = 4; r <= 6; ++r) EXPECT_NEAR(st[0](r, g), st[1](r, g), 1e-10);
    const double db = st[0](7, g) - st[1](7, g);
    for (int r = 8; r <= 9; ++r) EXPECT_NEAR(st[0](r, g) - st[1](r, g), db, 1e-15);
    for (int r = 10; r <= 12; ++r) EXPECT_NEAR(st[0](r, g), st[1](r, g), 1e-15);
    const double pp = (st[1](1, g) + st[1](2, g) + st[1](3, g)) / 3;
    EXPECT_NEAR(pp, 1.5 * if_bulk * (1 - (st[1](7, g) + st[1](8, g) + st[1](9, g)) / 3), 1e-10);
    const double pa = (st[0](1, g) + st[0](2, g) + st[0](3, g)) / 3;
    EXPECT_NEAR(pa, pavg, 1e-10);
    EXPECT_NEAR(pa, 1.5 * if_bulk * (1 - (st[0](7, g) + st[0](8, g) + st[0](9, g)) / 3), 1e-10);
    pmin = std::min(pmin, pp);
    pmax = std::max(pmax, pp);
  }
  EXPECT_GT(pmax - pmin, 1.0);  // the points do differ
  EXPECT_GT(pavg, pmin);
  EXPECT_LT(pavg, pmax);
}

// Rubber-like material (type 12): without motion J = 1 and no stress; a
// uniform dilation lambda gives J = lambda^3, an isochoric tensor I (no
// deviatoric stress) and the pressure K (J^2 - 1).
TEST(SolidInternalForces, RubberLikePressure) {
  for (double lambda : {1.0, 1.01}) {
    tk::card_deck deck("");
    ele05_set& s = if_model(tk::solid_box({0, 0, 0}, 1, 1, 1), {if_first8});
    mat_dba::mater& m = *mat_dba::psecs(1).p->mtbas;
    m.mtype = 12;
    m.matdef(8) = 1;
    m.prope = rvec(18);  // Ogden alpha1 = 2, mu1 = 100, bulk 5000
    m.prope(1) = 1000.0;
    m.prope(4) = 5000.0;
    m.prope(5) = 1.0;
    m.prope(7) = 2.0;
    m.prope(8) = 100.0;
    if_move([&](const tk::point3& x) { return tk::point3{lambda * x[0], lambda * x[1], lambda * x[2]}; });
    ASSERT_EQ(if_forces(s), 0);
    const double j = lambda * lambda * lambda, p = 5000.0 * (j * j - 1);
    for (int g = 1; g <= 8; ++g) {
      for (int r = 1; r <= 3; ++r) EXPECT_NEAR(s.strsg(r, g), p, 1e-9 * (1 + p)) << lambda;
      for (int r = 4; r <= 6; ++r) EXPECT_NEAR(s.strsg(r, g), 0.0, 1e-9);
      for (int r = 7; r <= 9; ++r) EXPECT_NEAR(s.strsg(r, g), 1 / (lambda * lambda), 1e-14);
    }
  }
}

// An element whose volume turned negative raises istop at its first point;
// that element and every later one keep their stresses; the pass goes on
// without a stop.
TEST(SolidInternalForces, ANegativeVolumeStopsTheStressUpdates) {
  tk::card_deck deck("");
  std::vector<tk::point3> x = tk::solid_box({0, 0, 0}, 1, 1, 1);
  const std::vector<tk::point3> y = tk::solid_box({2, 0, 0}, 1, 1, 1);
  x.insert(x.end(), y.begin(), y.end());
  ele05_set& s = if_model(x, {{5, 6, 7, 8, 1, 2, 3, 4}, {9, 10, 11, 12, 13, 14, 15, 16}});
  for (int c = 1; c <= 16; ++c) s.strsg(1, c) = 7.0;
  if_move([](const tk::point3& p) { return tk::point3{1.01 * p[0], p[1], p[2]}; });
  int istop = 0;
  const tk::stop_info st = tk::catch_stop([&] { istop = if_forces(s); });
  EXPECT_FALSE(st.stopped);
  EXPECT_EQ(istop, 1);
  for (int c = 1; c <= 16; ++c) EXPECT_EQ(s.strsg(1, c), 7.0) << c;
  EXPECT_NE(st.screen.find("zero or negative volume"), std::string::npos);
}

// Elements whose sections alternate take each its own constants.
TEST(SolidInternalForces, AlternatingSections) {
  tk::card_deck deck("");
  std::vector<tk::point3> x;
  std::vector<std::array<int, 8>> elems;
  std::vector<int> codes;
  for (int e = 0; e < 4; ++e) {
    const std::vector<tk::point3> b = tk::solid_box({2.0 * e, 0, 0}, 1, 1, 1);
    x.insert(x.end(), b.begin(), b.end());
    std::array<int, 8> ln{};
    for (int k = 0; k < 8; ++k) ln[std::size_t(k)] = 8 * e + k + 1;
    elems.push_back(ln);
    codes.push_back(e % 2 == 0 ? 1 : 2);
  }
  ele05_set& s = if_model(x, elems, codes);
  tk::solid_section(2, 3 * if_young, 0.0, 1.0);
  if_move([](const tk::point3& p) {
    return tk::point3{p[0] + 0.01 * (p[0] - 2.0 * std::floor(p[0] / 2.0)), p[1], p[2]};
  });
  ASSERT_EQ(if_forces(s), 0);
  const double mu = 1 - 1 / (1.01 * 1.01);
  const double e2 = 3 * if_young, g2 = e2 / 2, k2 = e2 / 3;
  for (int e = 1; e <= 4; ++e) {
    const double want = e % 2 == 1 ? (2 * if_shear / 3 + if_bulk / 2) * mu : (2 * g2 / 3 + k2 / 2) * mu;
    for (int g = 1; g <= 8; ++g) EXPECT_NEAR(s.strsg(1, 8 * (e - 1) + g), want, 1e-10) << e;
  }
}

// Patch test: a cube of 2 x 2 x 2 elements whose inner node is moved off
// the centre, stretched uniformly, has the stress of the stretch at every
// point; the forces of each element sum to zero and the inner node is in
// equilibrium.
TEST(SolidInternalForces, PatchTestOfADistortedMesh) {
  tk::card_deck deck("");
  std::vector<tk::point3> x;
  auto id = [](int i, int j, int k) { return 9 * k + 3 * j + i + 1; };
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) x.push_back({0.5 * i, 0.5 * j, 0.5 * k});
  x[std::size_t(id(1, 1, 1) - 1)] = {0.58, 0.44, 0.55};
  x[std::size_t(id(1, 0, 1) - 1)] = {0.46, 0.0, 0.57};
  std::vector<std::array<int, 8>> elems;
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        elems.push_back({id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k), id(i, j, k + 1),
                         id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)});
  ele05_set& s = if_model(x, elems);
  const double lambda = 0.985, mu = 1 - 1 / (lambda * lambda);
  if_move([&](const tk::point3& p) { return tk::point3{lambda * p[0], p[1], p[2]}; });
  ASSERT_EQ(if_forces(s), 0);
  for (int c = 1; c <= 64; ++c) {
    EXPECT_NEAR(s.strsg(1, c), (2 * if_shear / 3 + if_bulk / 2) * mu, 1e-10) << c;
    EXPECT_NEAR(s.strsg(2, c), (if_bulk / 2 - if_shear / 3) * mu, 1e-10) << c;
    for (int r = 4; r <= 6; ++r) EXPECT_NEAR(s.strsg(r, c), 0.0, 1e-10) << c;
  }
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(npo_db::resid(i, id(1, 1, 1)), 0.0, 1e-10);
  // element by element, from the stresses just computed (no further motion)
  const rmat state = s.strsg;
  for (int e = 1; e <= 8; ++e) {
    imat one(8, 1);
    for (int k = 1; k <= 8; ++k) one(k, 1) = s.lnods(k, e);
    ivec code(1);
    code(1) = 1;
    rmat col(25, 8);
    for (int g = 1; g <= 8; ++g)
      for (int r = 1; r <= 25; ++r) col(r, g) = state(r, 8 * (e - 1) + g);
    npo_db::resid.fill(0.0);
    const rmat start = npo_db::coorc;
    npo_db::coorc = npo_db::coora;  // no motion in this pass
    int istop = 0;
    resvp5(npo_db::coorc, npo_db::coora, npo_db::resid, col, s.weigp, s.deriv, one, code, 1, 8, 3, istop, 1e-6,
           s.slots);
    npo_db::coorc = start;
    for (int i = 1; i <= 3; ++i) {
      double sum = 0.0, size = 0.0;
      for (int n = 1; n <= ctrl_db::npoin; ++n) {
        sum += npo_db::resid(i, n);
        size = std::max(size, std::abs(npo_db::resid(i, n)));
      }
      EXPECT_NEAR(sum, 0.0, 1e-13 * size) << e << " " << i;
      if (i == 1) {
        EXPECT_GT(size, 0.1);
      }
    }
  }
}

// A box 2 x 1 x 0.5 centred at the origin, bent in one step from rest by
// u_x = a x z (and by u_x = a x y): the dilatation a z of the bend is odd
// across the element, so that its element mean, and with it the pressure
// of the averaged treatment, vanishes to the first order in a. The forces
// are then those of the shear modulus alone: a material of Poisson's ratio
// 0.49 (a bulk modulus thirty times as large) of the same shear modulus
// gives the same forces within 0.1 %. The point-wise treatment takes each
// point's own pressure, K a z, and its forces grow with the bulk modulus.
TEST(SolidInternalForces, ABendTakesNoPressureFromTheElementMean) {
  const double a = 1e-5;
  for (int axis : {2, 1}) {
    SCOPED_TRACE(axis);
    std::vector<double> f[2][2];  // [code][nu]
    for (int c = 0; c < 2; ++c)
      for (int m = 0; m < 2; ++m) {
        const double nu = m == 0 ? 0.25 : 0.49;
        tk::card_deck deck("");
        tk::solid_nodes({1, 2, 3, 4, 5, 6, 7, 8}, tk::solid_box({-1.0, -0.5, -0.25}, 2.0, 1.0, 0.5));
        tk::solid_section(1, 2 * if_shear * (1 + nu), nu, 1.0);
        ele05_set& s = tk::solid_set("S", {if_first8}, {c == 0 ? 1 : 1001});
        rule5(8, s.posgp, s.weigp, s.shape, s.deriv);
        if_move([&](const tk::point3& x) { return tk::point3{x[0] + a * x[0] * x[std::size_t(axis)], x[1], x[2]}; });
        ASSERT_EQ(if_forces(s), 0);
        f[c][m].assign(npo_db::resid.begin(), npo_db::resid.end());
      }
    double big = 0.0, mean_gap = 0.0, point_gap = 0.0;
    for (std::size_t k = 0; k < f[0][0].size(); ++k) {
      big = std::max(big, std::abs(f[0][0][k]));
      mean_gap = std::max(mean_gap, std::abs(f[0][1][k] - f[0][0][k]));
      point_gap = std::max(point_gap, std::abs(f[1][1][k] - f[1][0][k]));
    }
    ASSERT_GT(big, 0.0);
    EXPECT_LT(mean_gap, 1e-3 * big);
    EXPECT_GT(point_gap, big);  // the bend does dilate the points
  }
}
