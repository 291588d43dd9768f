// The reference geometry of six-node SHELT sets (task GAUSSC) against
// values worked out by hand: the unit right triangle and its local frames
// turned by the set's and the element's angles, tilted directors, the
// natural vertex metric of a triangle with legs of two, the report of a
// degenerate element, a second request and the automatic nodal systems of
// a six-node set.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"
#include "shelt/ele07_db.h"
#include "shelt/elemt7.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele07_db;
namespace tk = vosk::testkit;

namespace {

using xyz = std::array<double, 3>;

// Six nodes labelled 10 to 60 (the vertices, then the mid-sides of 1-2,
// 2-3, 3-1) and one elastic SHELL4 section; `cards` are the option and
// element cards of set SHEET.
class SheltGeometry : public ::testing::Test {
 protected:
  void open(const std::string& cards, const std::array<xyz, 6>& pts) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    ctrl_db::npoin = 6;
    ctrl_db::ndofn = 5;
    npo_db::label = ivec(6);
    npo_db::coord = rmat(3, 6);
    npo_db::eule0 = rmat(3, 6);
    npo_db::euler = rmat(9, 6);
    for (int n = 1; n <= 6; ++n) {
      npo_db::label(n) = 10 * n;
      for (int i = 1; i <= 3; ++i) npo_db::coord(i, n) = pts[std::size_t(n - 1)][std::size_t(i - 1)];
    }
    tk::add_shell4(tk::add_elastic1(1, 210000, 0.3), 1, 2, 1);
  }
  // The set read from the cards, then GAUSSC; istop returned.
  ele07_set& read() {
    int nelem = 0, nelms = 0;
    const tk::stop_info st = tk::catch_stop(
        [&] { inpda7("INPUT", nelem, npo_db::eule0, npo_db::euler, npo_db::coord, 0, "SHEET", nelms); });
    EXPECT_FALSE(st.stopped) << st.message;
    return *head;
  }
  int gaussc() {
    int istop = 0;
    elemt7(etask::GAUSSC, esets_db::nelms, "", nullptr, nullptr, &istop, nullptr, nullptr, nullptr);
    return istop;
  }
  std::unique_ptr<tk::card_deck> deck;
};

const std::array<xyz, 6> unit_triangle = {
    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 0, 0}, {0.5, 0.5, 0}, {0, 0.5, 0}}};

// dN/dxi and dN/deta of the six nodes at the three side midpoints, from
// N1 = L(2L-1), N2 = xi(2xi-1), N3 = eta(2eta-1), N4 = 4 L xi, N5 = 4 xi eta,
// N6 = 4 L eta with L = 1 - xi - eta.
constexpr double dxi[3][6] = {{-1, 1, 0, 0, 0, 0}, {1, 1, 0, -2, 2, -2}, {-1, -1, 0, 2, 2, -2}};
constexpr double deta[3][6] = {{-1, 0, -1, -2, 2, 2}, {1, 0, 1, -2, 2, -2}, {-1, 0, 1, 0, 0, 0}};

}  // namespace

TEST_F(SheltGeometry, UnitTriangleAndItsTurnedFrames) {
  // ANGLE 30 on the set; element 2 adds 15 of its own.
  open("NREQS = 0, ANGLE = 30\n1 1 10 20 30 40 50 60\n2 1 10 20 30 40 50 60 15\nENDELE\n", unit_triangle);
  ele07_set& s = read();
  ASSERT_EQ(gaussc(), 0);
  EXPECT_TRUE(s.gauss);
  const double pi = std::acos(-1.0);
  int k = 0;
  for (const ele07* e = s.head.get(); e; e = e->next.get(), ++k) {
    const double a = (k == 0 ? 30.0 : 45.0) * pi / 180.0, c = std::cos(a), sn = std::sin(a);
    for (int g = 1; g <= 3; ++g) {
      SCOPED_TRACE(g);
      EXPECT_NEAR(e->dvolu(g), 1.0 / 6.0, 1e-15);
      EXPECT_NEAR(e->jacin(1, 1, g) * e->jacin(2, 2, g) - e->jacin(1, 2, g) * e->jacin(2, 1, g), 1.0, 1e-14);
      EXPECT_NEAR(e->ambda(1, g), 1.0, 1e-15);
      EXPECT_EQ(e->ambda(2, g), 1.0);
      // the local axes t1 = (c, s), t2 = (-s, c) of the map x = (xi, eta)
      for (int n = 1; n <= 6; ++n) {
        const double dx = dxi[g - 1][n - 1], de = deta[g - 1][n - 1];
        EXPECT_NEAR(e->cartd(n, 1, g), c * dx + sn * de, 1e-14) << n;
        EXPECT_NEAR(e->cartd(n, 2, g), -sn * dx + c * de, 1e-14) << n;
      }
      // flat, normal directors: unit metric in any orthonormal frame, no
      // curvature, no shear
      const double want[6] = {1, 1, 0, 0, 0, 0};
      for (int r = 1; r <= 6; ++r) EXPECT_NEAR(e->stra0(r, g), want[r - 1], 1e-14) << r;
    }
    for (int m = 1; m <= 8; ++m) EXPECT_NEAR(e->gamm0(m), 0.0, 1e-15) << m;
  }
}

TEST_F(SheltGeometry, TiltedDirectorsGiveTheirCosineAndTheirShear) {
  // Every node's system turned by b about x: director (0, -sin b, cos b).
  open("NREQS = 0\n1 1 10 20 30 40 50 60\nENDELE\n", unit_triangle);
  const double b = 0.3;
  for (int n = 1; n <= 6; ++n) npo_db::eule0(2, n) = b;
  ele07_set& s = read();
  ASSERT_EQ(gaussc(), 0);
  const ele07& e = *s.head;
  for (int g = 1; g <= 3; ++g) {
    EXPECT_NEAR(e.ambda(1, g), std::cos(b), 1e-15);
    for (int r = 4; r <= 6; ++r) EXPECT_NEAR(e.stra0(r, g), 0.0, 1e-14);
  }
  // x,xi . t = 0 and x,eta . t = -sin b: the values xi P1, xi P2, xi P3,
  // eta P3, xi P4, eta P4, eta P5, eta P6
  const double want[8] = {0, 0, 0, -std::sin(b), 0, -std::sin(b), -std::sin(b), -std::sin(b)};
  for (int m = 1; m <= 8; ++m) EXPECT_NEAR(e.gamm0(m), want[m - 1], 1e-15) << m;
}

TEST_F(SheltGeometry, VertexMetricOfATriangleWithLegsOfTwo) {
  const std::array<xyz, 6> legs2 = {{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
  for (const int stype : {2, 0}) {
    SCOPED_TRACE(stype);
    open("NREQS = 0, STYPE = " + std::to_string(stype) + "\n1 1 10 20 30 40 50 60\nENDELE\n", legs2);
    ele07_set& s = read();
    ASSERT_EQ(gaussc(), 0);
    const ele07& e = *s.head;
    double area = 0.0;
    for (int k = 1; k <= 3; ++k) {
      area += e.dvolu(k);
      // stype 2: x,xi . x,xi, x,eta . x,eta and x,xi . x,eta at vertex k;
      // otherwise the metric at point k in its orthonormal frame
      const double m = stype == 2 ? 4.0 : 1.0;
      EXPECT_NEAR(e.stra0(1, k), m, 1e-13);
      EXPECT_NEAR(e.stra0(2, k), m, 1e-13);
      EXPECT_NEAR(e.stra0(3, k), 0.0, 1e-13);
    }
    EXPECT_NEAR(area, 2.0, 1e-14);
  }
}

TEST_F(SheltGeometry, ElementWhoseVerticesLieOnALineStopsNamingIt) {
  // The vertices on one line, exactly and through the rounding of points
  // of a line in space (0.1 and 0.3 of (1, 2, 3)), with the mid-side
  // nodes on their sides or off the line: no area, whatever the midpoints.
  auto mid = [](const xyz& a, const xyz& b) { return xyz{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}; };
  const xyz p{0.1, 0.2, 0.3}, q{0.3, 0.6, 0.9};
  const std::array<std::array<xyz, 6>, 3> lines = {{
      {{{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1.5, 0, 0}, {0.5, 0, 0}}},
      {{{0, 0, 0}, p, q, mid({0, 0, 0}, p), mid(p, q), mid(q, {0, 0, 0})}},
      {{{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1.5, 0.2, 0}, {0.5, 0, 0}}},
  }};
  for (const std::array<xyz, 6>& line : lines) {
    open("NREQS = 0\n7 1 10 20 30 40 50 60\nENDELE\n", line);
    read();
    const tk::stop_info st = tk::catch_stop([&] { gaussc(); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, "SHELT: THE VERTICES OF ELEMENT 7 OF SET SHEET LIE ON ONE LINE (NODES 10, 20, 30): THE "
                          "TRIANGLE HAS NO AREA");
  }
}

TEST_F(SheltGeometry, ASecondRequestKeepsTheGeometryAndRefillsTheShapeFunctions) {
  open("NREQS = 0, STYPE = 3\n1 1 10 20 30 40 50 60\nENDELE\n", unit_triangle);
  ele07_set& s = read();
  ASSERT_EQ(gaussc(), 0);
  const ele07& e = *s.head;
  const rarr3 cartd = e.cartd;
  const rmat stra0 = e.stra0;
  const rmat shape = s.shape;
  npo_db::coord(1, 2) = 1.5;  // the nodes moved: nothing is computed again
  s.shape = 0.0;
  ASSERT_EQ(gaussc(), 0);
  for (int g = 1; g <= 3; ++g) {
    for (int n = 1; n <= 6; ++n) {
      EXPECT_EQ(s.shape(n, g), shape(n, g));
      EXPECT_EQ(e.cartd(n, 1, g), cartd(n, 1, g));
    }
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(e.stra0(r, g), stra0(r, g));
  }
}

TEST_F(SheltGeometry, AutomaticNodalSystemsOfASixNodeSet) {
  // One flat element: every node is on the boundary. Vertex 1 takes the
  // chord from its mid-side neighbour 6 to 4, mid-side node 5 its side from
  // vertex 2 to 3; the normal is +Z.
  open("NREQS = 0, EULER\n1 1 10 20 30 40 50 60\nENDELE\n", unit_triangle);
  ele07_set& s = read();
  const double r = 1.0 / std::sqrt(2.0);
  const struct {
    int node;
    double x[3], y[3];
  } axes[] = {{1, {r, -r, 0}, {r, r, 0}}, {5, {-r, r, 0}, {-r, -r, 0}}, {4, {1, 0, 0}, {0, 1, 0}}};
  for (const auto& a : axes) {
    double m[9];
    inrotm(&npo_db::eule0(1, a.node), m);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(m[i], a.x[i], 1e-12) << a.node;
      EXPECT_NEAR(m[3 + i], a.y[i], 1e-12) << a.node;
      EXPECT_NEAR(m[6 + i], i == 2 ? 1.0 : 0.0, 1e-12) << a.node;
      EXPECT_EQ(npo_db::euler(1 + i, a.node), npo_db::eule0(1 + i, a.node));
    }
  }
  ASSERT_EQ(gaussc(), 0);
  for (int g = 1; g <= 3; ++g) EXPECT_NEAR(s.head->ambda(1, g), 1.0, 1e-14);
  EXPECT_TRUE(tk::has_line(deck->listing(), "      Automatic Evaluation of Local Nodal Systems Selected"));
}

