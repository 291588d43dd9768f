// The remeshing tasks of a QUAD4 set through the dispatcher: the nodal
// values made from the Gauss-point values (SMOOTH) and the set rebuilt on a
// new mesh (REALLO), relabelled afterwards (UPDLON).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "quad4/ele03_db.h"
#include "quad4/elemt3.h"
#include "quad4/quad4_fixture.h"
#include "remesh/meshmo_db.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele03_db;
namespace tk = vosk::testkit;

namespace {

int rm_smooth(const std::string& name) {
  bool found = false;
  int istop = 0;
  elemt3(etask::SMOOTH, esets_db::nelms, name, nullptr, nullptr, &istop, nullptr, nullptr, nullptr, &found);
  EXPECT_TRUE(found);
  return istop;
}

}  // namespace

// A constant value in every row of every point comes back at every node of
// the set, for one point and 2 x 2 points, on distorted elements; a node of
// no element of the set gets zeros.
TEST(Quad4Remesh, SmoothingReproducesAConstantField) {
  for (const int ngaus : {1, 2}) {
    tk::card_deck deck("");
    tk::quad4_nodes({{0, 0}, {1.2, 0.1}, {1.0, 1.3}, {-0.1, 0.9}, {2.5, 0.2}, {2.2, 1.6}, {7, 7}});
    tk::quad4_section(1, 1.0, 0.0, 1.0);
    ele03_set& s = tk::quad4_set("K", {{1, 2, 3, 4}, {2, 5, 6, 3}}, {}, ngaus);
    for (int c = 1; c <= int(s.strsg.size(2)); ++c)
      for (int v = 1; v <= nstrsg; ++v) s.strsg(v, c) = 0.5 * v - 3.0;
    EXPECT_EQ(rm_smooth("K"), 0);
    ASSERT_EQ(meshmo_db::strnd.size(1), nstrsg);
    ASSERT_EQ(meshmo_db::strnd.size(2), 7);
    for (int n = 1; n <= 7; ++n)
      for (int v = 1; v <= nstrsg; ++v)
        EXPECT_NEAR(meshmo_db::strnd(v, n), n == 7 ? 0.0 : 0.5 * v - 3.0, 1e-12) << ngaus << " " << n << " " << v;
  }
}

// The values at the 2 x 2 points of f = sum c_a N_a on a distorted element
// give back the coefficients c_a at its nodes.
TEST(Quad4Remesh, SmoothingReturnsTheCoefficientsOfAShapeFunctionCombination) {
  tk::card_deck deck("");
  tk::quad4_nodes({{0, 0}, {2.0, 0.3}, {1.7, 1.5}, {0.2, 1.1}});
  tk::quad4_section(1, 1.0, 0.0, 1.0);
  ele03_set& s = tk::quad4_set("F", {{1, 2, 3, 4}});
  const double c[4][2] = {{1.0, -2.0}, {4.0, 0.5}, {-3.0, 7.0}, {2.5, 1.0}};  // two fields, rows 1 and 9
  for (int g = 1; g <= 4; ++g) {
    s.strsg(1, g) = s.strsg(9, g) = 0.0;
    for (int a = 1; a <= 4; ++a) {
      s.strsg(1, g) += c[a - 1][0] * s.shape(a, g);
      s.strsg(9, g) += c[a - 1][1] * s.shape(a, g);
    }
  }
  EXPECT_EQ(rm_smooth("F"), 0);
  for (int a = 1; a <= 4; ++a) {
    EXPECT_NEAR(meshmo_db::strnd(1, a), c[a - 1][0], 1e-12) << a;
    EXPECT_NEAR(meshmo_db::strnd(9, a), c[a - 1][1], 1e-12) << a;
  }
}

// A unit square holding 1 beside a 4 x 1 rectangle holding 6: at their two
// shared nodes (1 * 1 + 6 / 4) / (1 + 1 / 4) = 2, nearer the small
// element's value; elsewhere each element's own value.
TEST(Quad4Remesh, SmoothingWeightsTheElementsByTheirInverseArea) {
  for (const int ngaus : {1, 2}) {
    tk::card_deck deck("");
    tk::quad4_nodes({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {5, 0}, {5, 1}}, 3);  // axisymmetric: plane areas still
    tk::quad4_section(1, 1.0, 0.0, 1.0);
    ele03_set& s = tk::quad4_set("W", {{1, 2, 3, 4}, {2, 5, 6, 3}}, {}, ngaus);
    const int ng = ngaus * ngaus;
    for (int g = 1; g <= ng; ++g) {
      s.strsg(4, g) = 1.0;
      s.strsg(4, ng + g) = 6.0;
    }
    EXPECT_EQ(rm_smooth("W"), 0);
    const double want[6] = {1.0, 2.0, 2.0, 1.0, 6.0, 6.0};
    for (int n = 1; n <= 6; ++n) EXPECT_NEAR(meshmo_db::strnd(4, n), want[n - 1], 1e-12) << ngaus << " " << n;
  }
}

// An element turned inside out stops the smoothing with istop 1.
TEST(Quad4Remesh, SmoothingReportsAnInvertedElement) {
  tk::card_deck deck("");
  tk::quad4_nodes({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  tk::quad4_section(1, 1.0, 0.0, 1.0);
  tk::quad4_set("I", {{1, 4, 3, 2}});
  EXPECT_EQ(rm_smooth("I"), 1);
}

// REALLO puts the set on the new mesh: every element takes the old first
// element's code (its formulation mark too), the mesher numbers become the
// labels maxnn + k, the transferred columns are copied with a negative
// plastic strain raised to 0, and l_new is left empty; the listing shows the
// new elements, and a request beyond the new points becomes 0. UPDLON then gives the internal numbers of those labels.
TEST(Quad4Remesh, ReallocationOnTheNewMesh) {
  tk::card_deck deck("");
  outp_db::iwrit = 1;
  // the old nodes 7 and 9, then the new ones 1001..1006 (internal 3..8)
  tk::quad4_nodes({7, 9, 1001, 1002, 1003, 1004, 1005, 1006},
                  {{9, 9}, {9, 8}, {0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}});
  tk::quad4_section(1, 1.0, 0.0, 1.0);
  ele03_set& s = tk::quad4_set("R", {{1, 2, 1, 2}, {1, 2, 1, 2}}, {1005, 2});
  meshmo_db::ne_new = 2;
  meshmo_db::maxnn = 1000;
  meshmo_db::l_new = imat(4, 2);
  const int conn[2][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}};
  for (int e = 1; e <= 2; ++e)
    for (int k = 1; k <= 4; ++k) meshmo_db::l_new(k, e) = conn[e - 1][k - 1];
  meshmo_db::sg_new = rmat(nstrsg, 8);
  for (int c = 1; c <= 8; ++c)
    for (int v = 1; v <= nstrsg; ++v) meshmo_db::sg_new(v, c) = 100.0 * c + v;
  meshmo_db::sg_new(9, 3) = -0.125;
  s.nreqs = 2;  // a point of the new mesh, and one beyond its 8 points
  s.ngrqs = ivec(2);
  s.ngrqs(1) = 3;
  s.ngrqs(2) = 12;
  bool found = false;
  elemt3(etask::REALLO, esets_db::nelms, "R", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &found);
  ASSERT_TRUE(found);
  EXPECT_EQ(s.nelem, 2);
  EXPECT_TRUE(s.origl);
  EXPECT_FALSE(meshmo_db::l_new.allocated());
  ASSERT_EQ(s.matno.size(), 2);
  EXPECT_EQ(s.matno(1), 1005);
  EXPECT_EQ(s.matno(2), 1005);
  ASSERT_EQ(s.strsg.size(2), 8);
  EXPECT_EQ(s.strsg(9, 3), 0.0);
  EXPECT_EQ(s.strsg(9, 4), 409.0);
  EXPECT_EQ(s.strsg(1, 8), 801.0);
  EXPECT_EQ(s.strsg(20, 1), 120.0);
  EXPECT_EQ(s.lnods(3, 1), 1005);
  EXPECT_EQ(s.ngrqs(1), 3);
  EXPECT_EQ(s.ngrqs(2), 0);
  const std::vector<std::string> lst = deck.listing();
  const auto has = [&](const std::string& l) { return std::find(lst.begin(), lst.end(), l) != lst.end(); };
  EXPECT_TRUE(has("      Element   Property      Node Numbers"));
  EXPECT_TRUE(has("          2     1005       1002 1003 1006 1005"));

  npo_db::oldlb = npo_db::label;
  elemt3(etask::UPDLON, esets_db::nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(s.origl);
  const int want[2][4] = {{3, 4, 7, 6}, {4, 5, 8, 7}};
  for (int e = 1; e <= 2; ++e)
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(s.lnods(k, e), want[e - 1][k - 1]) << e << " " << k;
}

// A new mesh that does not fit the transferred values stops the run rather
// than read past them.
TEST(Quad4Remesh, ReallocationRefusesAMismatchedMesh) {
  tk::card_deck deck("");
  tk::quad4_nodes({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  tk::quad4_section(1, 1.0, 0.0, 1.0);
  tk::quad4_set("R", {{1, 2, 3, 4}});
  meshmo_db::ne_new = 2;
  meshmo_db::l_new = imat(4, 2);
  meshmo_db::sg_new = rmat(nstrsg, 4);  // one element's columns only
  bool found = false;
  const tk::stop_info st = tk::catch_stop([&] {
    elemt3(etask::REALLO, esets_db::nelms, "R", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &found);
  });
  EXPECT_EQ(st.message, "REAL03: THE TRANSFERRED VALUES DO NOT FIT THE POINTS OF THE NEW QUAD4 MESH");
}

// The first step on a new mesh starts from the state it was handed: the
// uniform state of a plane-strain square stretched by x -> (I + H) x (H =
// ((2, 1), (-0.5, -3)) 1e-3), handed to every point of a 2 x 2 mesh of the
// deformed square and stepped once with the nodes at rest, comes back at
// every point (stresses and b^-1), the inner node has no force, and the
// forces' moments sum_n x_j f_i are s_ij A over the area A = det(I + H) =
// 0.9989945.
TEST(Quad4Remesh, FirstStepOnTheNewMeshGivesTheTransferredStress) {
  const double h11 = 2e-3, h12 = 1e-3, h21 = -0.5e-3, h22 = -3e-3;
  std::vector<double> state(nstrsg);
  {
    tk::card_deck deck("");
    tk::quad4_nodes({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2);
    tk::quad4_section(1, 1000.0, 0.3, 1.0);
    tk::quad4_set("Q", {{1, 2, 3, 4}});
    for (int n = 1; n <= 4; ++n) {
      const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
      npo_db::coora(1, n) = x + h11 * x + h12 * y;
      npo_db::coora(2, n) = y + h21 * x + h22 * y;
    }
    ASSERT_EQ(tk::quad4_step(), 0);
    for (int v = 1; v <= nstrsg; ++v) state[std::size_t(v - 1)] = head->strsg(v, 1);
  }
  tk::card_deck deck("");
  std::vector<tk::point2> p;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 2; ++i) {
      const double x = 0.5 * i, y = 0.5 * j;
      p.push_back({x + h11 * x + h12 * y, y + h21 * x + h22 * y});
    }
  tk::quad4_nodes(p, 2);
  npo_db::oldlb = npo_db::label;
  tk::quad4_section(1, 1000.0, 0.3, 1.0);
  ele03_set& s = tk::quad4_set("N", {{1, 2, 5, 4}});
  meshmo_db::ne_new = 4;
  meshmo_db::maxnn = 0;
  meshmo_db::l_new = imat(4, 4);
  const int conn[4][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}};
  for (int e = 1; e <= 4; ++e)
    for (int k = 1; k <= 4; ++k) meshmo_db::l_new(k, e) = conn[e - 1][k - 1];
  meshmo_db::sg_new = rmat(nstrsg, 16);
  for (int c = 1; c <= 16; ++c)
    for (int v = 1; v <= nstrsg; ++v) meshmo_db::sg_new(v, c) = state[std::size_t(v - 1)];
  bool found = false;
  elemt3(etask::REALLO, esets_db::nelms, "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &found);
  ASSERT_TRUE(found);
  elemt3(etask::UPDLON, esets_db::nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(tk::quad4_step(), 0);
  const double smax = std::max({std::abs(state[0]), std::abs(state[1]), std::abs(state[3])});
  ASSERT_GT(smax, 1.0);  // the old step left a stress to carry
  for (int c = 1; c <= 16; ++c)
    for (int v = 1; v <= 8; ++v) EXPECT_NEAR(s.strsg(v, c), state[std::size_t(v - 1)], 1e-12 * smax) << c << " " << v;
  const rmat &r = npo_db::resid, &x = npo_db::coord;
  EXPECT_NEAR(r(1, 5), 0.0, 1e-12 * smax);
  EXPECT_NEAR(r(2, 5), 0.0, 1e-12 * smax);
  double mom[2][2] = {};
  for (int n = 1; n <= 9; ++n)
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) mom[i][j] += x(j + 1, n) * r(i + 1, n);
  const double area = 0.9989945;
  EXPECT_NEAR(mom[0][0], state[0] * area, 1e-12 * smax);
  EXPECT_NEAR(mom[1][1], state[1] * area, 1e-12 * smax);
  EXPECT_NEAR(mom[0][1], state[2] * area, 1e-12 * smax);
  EXPECT_NEAR(mom[1][0], state[2] * area, 1e-12 * smax);
}
