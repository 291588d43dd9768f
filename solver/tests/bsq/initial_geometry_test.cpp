// BSQ initial geometry: the frames, derivatives, side normals and weights of
// a flat rectangle against the bilinear shape functions, the initial angles
// of folded neighbours, the frame of a normal against the local axis, the
// side weights of sheets of different stiffness, a branching side of three
// sheets, restrained and shell-solid sides, and the stop of an element
// without area.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bsq/ele25_db.h"
#include "bsq_fixture.h"
#include "lbst/lbst_patch_fixture.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele25_db;
namespace tk = vosk::testkit;

namespace {

constexpr double gpi = 3.141592653589793;

// The bilinear shape functions of a rectangle a x b with its corners at
// (0, 0), (a, 0), (a, b), (0, b): dN_k/dx and dN_k/dy at (xi, eta).
struct rect {
  double a, b;
  static constexpr double xi_k[4] = {-1, 1, 1, -1}, eta_k[4] = {-1, -1, 1, 1};
  double dx(int k, double /*xi*/, double eta) const { return xi_k[k - 1] * (1 + eta_k[k - 1] * eta) / 4 * (2 / a); }
  double dy(int k, double xi, double /*eta*/) const { return eta_k[k - 1] * (1 + xi_k[k - 1] * xi) / 4 * (2 / b); }
};
// The natural coordinates of the centre and of the side midpoints 1..4.
constexpr double point_xi[5] = {0, 0, 1, 0, -1}, point_eta[5] = {0, -1, 0, 1, 0};

class BsqGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    mat = &tk::add_elastic1(1, 1000.0, 0.25);
  }
  void TearDown() override { tk::reset_all(); }
  // A SHELL2 section of thickness t (D = t^3 / 12 times the plane-stress
  // coefficients); its position.
  int section(double t) {
    tk::lbst_shell2(*mat, 3, t, 0, 0.0);
    return mat_dba::nusect;
  }
  mat_dba::mater* mat = nullptr;
};

}  // namespace

TEST_F(BsqGeometry, AFlatRectangleHasTheBilinearDerivatives) {
  const rect r{2.0, 1.0};
  for (double angle : {0.0, 90.0}) {
    SCOPED_TRACE(angle);
    tk::reset_all();
    mat = &tk::add_elastic1(1, 1000.0, 0.25);
    tk::lbst_nodes({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    section(0.1);
    ele25_set& s = tk::bsq_set("A", {{1, {1, 2, 3, 4}}});
    s.angdf = angle;
    tk::bsq_geometry(s);
    ASSERT_TRUE(s.gauss);
    const ele25& e = tk::bsq_at(s, 1);
    EXPECT_DOUBLE_EQ(e.area(0), 2.0);
    for (int j = 1; j <= 4; ++j) EXPECT_DOUBLE_EQ(e.area(j), 0.25);
    // With the angle 90 the first material axis is Y and the second -X.
    for (int k = 0; k <= 4; ++k)
      for (int n = 1; n <= 4; ++n) {
        const double dx = r.dx(n, point_xi[k], point_eta[k]), dy = r.dy(n, point_xi[k], point_eta[k]);
        EXPECT_NEAR(e.cartd(n, 1, k), angle == 0.0 ? dx : dy, 1e-14) << k << " " << n;
        EXPECT_NEAR(e.cartd(n, 2, k), angle == 0.0 ? dy : -dx, 1e-14) << k << " " << n;
      }
    // Outward normal times length; the normal and side derivatives (side 1
    // runs along +X with the outward normal -Y, side 2 along +Y with +X,
    // ...).
    const double ns_xy[4][2] = {{0, -2}, {1, 0}, {0, 2}, {-1, 0}};
    const double out[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}, along[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int j = 1; j <= 4; ++j) {
      const double c = angle == 0.0 ? 1.0 : 0.0, sn = angle == 0.0 ? 0.0 : 1.0;
      // Local components along (t1, t2) = (c X + s Y, c Y - s X).
      const double nx = ns_xy[j - 1][0], ny = ns_xy[j - 1][1];
      EXPECT_NEAR(e.ns(1, j), c * nx + sn * ny, 1e-14) << j;
      EXPECT_NEAR(e.ns(2, j), -sn * nx + c * ny, 1e-14) << j;
      for (int n = 1; n <= 4; ++n) {
        const double dx = r.dx(n, point_xi[j], point_eta[j]), dy = r.dy(n, point_xi[j], point_eta[j]);
        EXPECT_NEAR(e.normd(n, 1, j), out[j - 1][0] * dx + out[j - 1][1] * dy, 1e-14) << j << " " << n;
        EXPECT_NEAR(e.normd(n, 2, j), along[j - 1][0] * dx + along[j - 1][1] * dy, 1e-14) << j << " " << n;
        EXPECT_EQ(e.normd(n, 1, 4 + j), 0.0);  // free sides
        EXPECT_EQ(e.normd(n, 2, 4 + j), 0.0);
      }
    }
    EXPECT_EQ(e.lb, 1.0);
    EXPECT_NEAR(e.stra1(1), 1.0, 1e-15);
    EXPECT_NEAR(e.stra1(2), 1.0, 1e-15);
    EXPECT_NEAR(e.stra1(3), 0.0, 1e-15);
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(e.stra0(k), 0.0, 1e-15);
  }
}

TEST_F(BsqGeometry, TheFrameOfANormalAlongTheLocalAxis) {
  // Clockwise corners in the XY plane: the normal is -Z, within the
  // tolerance of axis 3: t2 = (0, -1, 0) and t1 = t2 x t0 = (1, 0, 0). A
  // normal off the axis takes the projection of the axis: a sheet tilted
  // about X (normal (0, -sin a, cos a)) gets t1 = X.
  struct row {
    std::vector<std::array<double, 3>> pts;
    std::array<double, 3> t1, t2;
  };
  const double a = 0.3;
  const row rows[] = {
      {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {1, 0, 0}, {0, -1, 0}},
      {{{0, 0, 0}, {1, 0, 0}, {1, std::cos(a), std::sin(a)}, {0, std::cos(a), std::sin(a)}},
       {1, 0, 0},
       {0, std::cos(a), std::sin(a)}},
  };
  for (const row& r : rows) {
    patch25 x{};
    for (int k = 1; k <= 4; ++k)
      for (int d = 1; d <= 3; ++d) x(d, k) = r.pts[std::size_t(k - 1)][std::size_t(d - 1)];
    frames25 t{};
    fmat<double, 3, 8> tb{};
    double t0[3];
    cartd25 cd{};
    cartn25 cdn{};
    normd25 cn{};
    fmat<double, 2, 4> ns{};
    fvec<double, 5, 0> area{};
    fvec<double, 4> a0{};
    axep25(x, t, t0, tb, cd, cdn, cn, ns, area, fvec<int, 4>{}, fvec<bool, 4>{}, 0.0, a0, 3);
    for (int k = 0; k <= 4; ++k)
      for (int d = 1; d <= 3; ++d) {
        EXPECT_NEAR(t(d, 1, k), r.t1[std::size_t(d - 1)], 1e-15) << k << " " << d;
        EXPECT_NEAR(t(d, 2, k), r.t2[std::size_t(d - 1)], 1e-15) << k << " " << d;
      }
  }
}

TEST_F(BsqGeometry, NeighboursFoldedTowardsAndAwayFromTheNormal) {
  // Two unit squares on the side x = 1; the second turned about it by +-90
  // degrees (up is towards the first one's normal +Z), or left flat.
  for (double z : {1.0, -1.0, 0.0}) {
    SCOPED_TRACE(z);
    tk::reset_all();
    mat = &tk::add_elastic1(1, 1000.0, 0.25);
    const double far = z == 0.0 ? 2.0 : 1.0;
    tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {far, 0, z}, {far, 1, z}});
    section(0.1);
    ele25_set& s = tk::bsq_set("A", {{1, {1, 2, 3, 4}}, {2, {2, 5, 6, 3}}});
    tk::bsq_geometry(s);
    const double want = z == 0.0 ? 0.0 : z * gpi / 2.0;
    EXPECT_NEAR(tk::bsq_at(s, 1).a0(2), want, 1e-14);
    EXPECT_NEAR(tk::bsq_at(s, 2).a0(4), want, 1e-14);
    for (int j : {1, 3, 4}) EXPECT_EQ(tk::bsq_at(s, 1).a0(j), 0.0);
    // The initial state has no side rotation and its own curvature.
    for (int p = 1; p <= 2; ++p)
      for (int j = 1; j <= 4; ++j) EXPECT_NEAR(tk::bsq_at(s, p).gamma(j), 0.0, 1e-15) << p << " " << j;
  }
}

TEST_F(BsqGeometry, SideWeightsShareTheStiffnessOfTheTwoSheets) {
  // Unit squares of thickness 1 and 2 on the side x = 1 (normal along the
  // local x): D11 = t^3 / 12 E / (1 - nu^2); the weights are the other
  // sheet's share, so the stiffer sheet takes 1/9.
  tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
  const int thin = section(1.0), thick = section(2.0);
  ele25_set& s = tk::bsq_set("A", {{1, {1, 2, 3, 4}, thin}, {2, {2, 5, 6, 3}, thick}});
  tk::bsq_geometry(s);
  const ele25& a = tk::bsq_at(s, 1);
  const ele25& b = tk::bsq_at(s, 2);
  EXPECT_NEAR(a.ci(2), 8.0 / 9.0, 1e-14);
  EXPECT_NEAR(b.ci(4), 1.0 / 9.0, 1e-14);
  // A free side keeps its stiffness per unit area over its weight: the side
  // y = 0 (normal -y) of the thin square, D22 / 1 / 0.25.
  const double d22 = 1.0 / 12.0 * 1000.0 / (1.0 - 0.0625);
  EXPECT_NEAR(a.ci(1), 4.0 * d22, 1e-12);
  EXPECT_NEAR(b.ci(2), 8.0 * 4.0 * d22, 1e-10);
}

TEST_F(BsqGeometry, ABranchingSideOfThreeEqualSheets) {
  // Three unit squares on the side from node 1 (0, 0, 0) to node 2
  // (0, 1, 0), reaching to +x, to +z and to -x.
  tk::lbst_nodes({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 1}, {0, 0, 1}, {-1, 1, 0}, {-1, 0, 0}});
  section(0.1);
  ele25_set& s = tk::bsq_set("A", {{1, {1, 4, 3, 2}}, {2, {2, 5, 6, 1}}, {3, {2, 1, 8, 7}}});
  tk::bsq_geometry(s);
  ASSERT_EQ(s.nbs, 1);
  const sideb& b = *s.bhead;
  ASSERT_EQ(b.nn, 3);
  for (int m = 1; m <= 3; ++m) EXPECT_NEAR(b.fc(m, 3), 1.0 / 3.0, 1e-15) << m;
  const double col1[3] = {2.0 / 3.0, -1.0 / 3.0, -1.0 / 3.0}, col2[3] = {1.0 / 3.0, 1.0 / 3.0, -2.0 / 3.0};
  for (int m = 1; m <= 3; ++m) {
    EXPECT_NEAR(b.fc(m, 1), col1[m - 1], 1e-15) << m;
    EXPECT_NEAR(b.fc(m, 2), col2[m - 1], 1e-15) << m;
  }
  EXPECT_DOUBLE_EQ(b.alph0(3), 1.0);  // one over the side's length
  for (int m = 1; m <= 3; ++m) {
    const ele25& e = tk::bsq_at(s, m);
    for (int j = 1; j <= 4; ++j)
      if (e.lnods(fn(j)) < 0) {
        EXPECT_EQ(e.ci(j), 1.0);
        EXPECT_EQ(e.a0(j), 0.0);
        // The side-normal derivatives of the slot's element at its side.
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(b.c(i, m, 3), e.normd((j + i - 2) % 4 + 1, 1, j));
      }
  }
  // The slot normals at the centre: sheets 1 and 3 lie in the XY plane,
  // sheet 2 in the YZ plane.
  EXPECT_NEAR(std::abs(b.t0(3, 1)), 1.0, 1e-15);
  EXPECT_NEAR(std::abs(b.t0(1, 2)), 1.0, 1e-15);
  EXPECT_NEAR(std::abs(b.t0(3, 3)), 1.0, 1e-15);
  for (int j = 1; j <= 2; ++j) EXPECT_EQ(b.gamma(j), 0.0);
}

TEST_F(BsqGeometry, RestrainedAndShellSolidSides) {
  // A unit square: side 1 (nodes 1, 2) joins the shell to a solid whose face
  // runs along +Z (nodes 5, 6 below, 7, 8 above); side 2 (2, 3) is clamped
  // at node 3 and joined at node 2; side 3 (3, 4) has node 4 free.
  tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, -1}, {1, 0, -1}, {0, 0, 1}, {1, 0, 1}});
  section(0.1);
  tk::bsq_side_12_on_solid_5678();
  npo_db::iffix(3) = 1;
  ele25_set& s = tk::bsq_set("A", {{1, {1, 2, 3, 4}}});
  tk::bsq_geometry(s);
  const ele25& e = tk::bsq_at(s, 1);
  // Shell-solid: v = -(d x e) / |d x e| with d along +Z and e = +X: -Y.
  EXPECT_EQ(e.normd(4, 2, 5), 1.0);
  EXPECT_NEAR(e.normd(1, 2, 5), 0.0, 1e-15);
  EXPECT_NEAR(e.normd(2, 2, 5), -1.0, 1e-15);
  EXPECT_NEAR(e.normd(3, 2, 5), 0.0, 1e-15);
  // Clamped: the derivative of x along the outward normal (+X), flag 0.
  EXPECT_EQ(e.normd(4, 2, 6), 0.0);
  EXPECT_NEAR(e.normd(1, 2, 6), 1.0, 1e-15);
  EXPECT_NEAR(e.normd(2, 2, 6), 0.0, 1e-15);
  EXPECT_NEAR(e.normd(3, 2, 6), 0.0, 1e-15);
  // Both restrained sides keep the own normal derivatives and their length.
  for (int j : {1, 2}) {
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(e.normd(n, 1, 4 + j), e.normd(n, 1, j));
    EXPECT_DOUBLE_EQ(cartn_at(e, 4, 2, j), 1.0);
  }
  // Free sides: nothing across them.
  for (int j : {3, 4})
    for (int n = 1; n <= 4; ++n) {
      EXPECT_EQ(e.normd(n, 1, 4 + j), 0.0);
      EXPECT_EQ(e.normd(n, 2, 4 + j), 0.0);
    }
}

TEST_F(BsqGeometry, AnElementWithoutAreaStops) {
  tk::card_deck deck("");
  mat = &tk::add_elastic1(1, 1000.0, 0.25);
  tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  section(0.1);
  ele25_set& s = tk::bsq_set("A", {{1, {1, 2, 3, 4}}});
  const tk::stop_info st = tk::catch_stop([&] { tk::bsq_geometry(s); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "BSQ: WRONG ELEMENT DEFINITION: ELEMENT 1");
  EXPECT_FALSE(s.gauss);
  const std::string log = deck.run_log();
  const std::string lines = " ERROR: AREA == 0\n"
                            "    0.00000E+00    0.00000E+00    0.00000E+00\n"
                            "    0.10000E+01    0.00000E+00    0.00000E+00\n"
                            "    0.20000E+01    0.00000E+00    0.00000E+00\n"
                            "    0.30000E+01    0.00000E+00    0.00000E+00\n";
  EXPECT_NE(log.find(lines), std::string::npos) << log;
}
