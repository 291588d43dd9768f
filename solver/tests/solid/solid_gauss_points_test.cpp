// SOLID Gauss points and initial state: the two rules, the Jacobian check,
// the blocks of initial values and the turning of initial stresses into the
// inverse left Cauchy-Green tensor, against values worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "solid/ele05_db.h"
#include "solid/solid_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::ele05_db;
namespace tk = vosk::testkit;

namespace {

constexpr int gp_corner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                 {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

// A set of the given elements on section 1 (E 1000, nu 0.25, rho 1) with
// its rule, nodes as given.
ele05_set& gp_rule_set(const std::vector<int>& labels, const std::vector<tk::point3>& pts,
                       const std::vector<std::array<int, 8>>& elems, int ngaus, const std::vector<int>& codes = {}) {
  tk::solid_nodes(labels, pts);
  tk::solid_section(1, 1000.0, 0.25, 1.0);
  ele05_set& s = tk::solid_set("S", elems, codes, ngaus);
  rule5(ngaus, s.posgp, s.weigp, s.shape, s.deriv);
  return s;
}

std::vector<int> gp_iota(int n) {
  std::vector<int> v;
  for (int k = 1; k <= n; ++k) v.push_back(k);
  return v;
}

// Two boxes: the unit cube and a sheared, tapered hexahedron beside it.
ele05_set& gp_two_elements(int ngaus, const std::vector<int>& codes = {}) {
  std::vector<tk::point3> x = tk::solid_box({0, 0, 0}, 1, 1, 1);
  const std::vector<tk::point3> y = {{2, 0, 0},   {3.2, 0.1, 0},   {3.0, 1.3, 0.2}, {2.1, 0.9, 0},
                                     {2.2, 0, 1}, {3.1, 0.2, 1.1}, {3.3, 1.1, 1.4}, {2.0, 1.0, 0.9}};
  x.insert(x.end(), y.begin(), y.end());
  return gp_rule_set(gp_iota(16), x, {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}}, ngaus, codes);
}

tk::stop_info gp_inigau(ele05_set& s, int iwrit = 0) {
  return tk::catch_stop(
      [&] { iniga5(s.nelem, s.ngaus, iwrit, s.lnods, s.matno, npo_db::coora, s.weigp, s.shape, s.deriv, s.strsg); });
}

// The Cauchy stress of a point after one update without motion.
void gp_update_in_place(ele05_set& s) {
  int istop = 0;
  resvp5(npo_db::coorc, npo_db::coora, npo_db::resid, s.strsg, s.weigp, s.deriv, s.lnods, s.matno, s.nelem, s.ngaus, 3,
         istop, 1e-6, s.slots);
  EXPECT_EQ(istop, 0);
}

}  // namespace

// The abscissae are the tabulated +-0.577350269189626; eight points with s
// slowest and q fastest, weight 1; four alternate corners, weight 2 (eight
// in all, the volume of the reference cube). The shape functions at a
// point reproduce its coordinates and their derivatives the unit matrix.
TEST(SolidGaussPoints, TheTwoRules) {
  const double a = 0.577350269189626;
  for (int ngaus : {8, 4}) {
    rvec posgp(2), weigp(8);
    rmat shape(8, ngaus);
    rarr3 deriv(8, 3, ngaus);
    rule5(ngaus, posgp, weigp, shape, deriv);
    EXPECT_EQ(posgp(1), -a);
    EXPECT_EQ(posgp(2), a);
    double wsum = 0.0;
    for (int g = 1; g <= ngaus; ++g) {
      double want[3];
      if (ngaus == 8) {
        want[0] = g <= 4 ? -a : a;
        want[1] = (g - 1) % 4 < 2 ? -a : a;
        want[2] = g % 2 == 1 ? -a : a;
      } else {
        const double p[4][3] = {{a, a, a}, {-a, -a, a}, {-a, a, -a}, {a, -a, -a}};
        for (int i = 0; i < 3; ++i) want[i] = p[g - 1][i];
      }
      EXPECT_EQ(weigp(g), ngaus == 8 ? 1.0 : 2.0);
      wsum += weigp(g);
      for (int i = 0; i < 3; ++i) {
        double at = 0.0;
        for (int n = 1; n <= 8; ++n) at += shape(n, g) * gp_corner[n - 1][i];
        EXPECT_NEAR(at, want[i], 1e-15) << ngaus << " " << g << " " << i;
        for (int j = 1; j <= 3; ++j) {
          double d = 0.0;
          for (int n = 1; n <= 8; ++n) d += deriv(n, j, g) * gp_corner[n - 1][i];
          EXPECT_NEAR(d, i + 1 == j ? 1.0 : 0.0, 1e-15);
        }
      }
    }
    EXPECT_EQ(wsum, 8.0);
  }
}

// GAUSSC on sound elements raises nothing; with the nodes of two elements
// swapped (negative volumes) it reports the first, raises istop and checks
// no further element.
TEST(SolidGaussPoints, TheJacobianCheckStopsAtTheFirstBadElement) {
  tk::card_deck deck("");
  ele05_set& s = gp_two_elements(8);
  int istop = 0;
  gauss5(s.nelem, s.ngaus, s.lnods, npo_db::coora, s.posgp, s.weigp, s.shape, s.deriv, istop);
  EXPECT_EQ(istop, 0);
  for (int e = 1; e <= 2; ++e) std::swap(s.lnods(1, e), s.lnods(5, e));
  const tk::stop_info st = tk::catch_stop(
      [&] { gauss5(s.nelem, s.ngaus, s.lnods, npo_db::coora, s.posgp, s.weigp, s.shape, s.deriv, istop); });
  EXPECT_FALSE(st.stopped);
  EXPECT_EQ(istop, 1);
  const std::vector<std::string> l = deck.listing();
  EXPECT_EQ(std::count(l.begin(), l.end(), std::string(11, ' ') + " zero or negative volume"), 1);
  EXPECT_TRUE(tk::has_line(l, std::string(10, ' ') + " element number     1"));
}

// ZEROAL puts every point back undeformed and unstressed and leaves rows
// 14 to 25; a block whose first card is none of the three leaves all and
// gives the card back.
TEST(SolidGaussPoints, ZeroAllAndAForeignCard) {
  tk::card_deck deck("ZERO_ALL\nSOMETHING_ELSE\n");
  ele05_set& s = gp_two_elements(4);
  for (int c = 1; c <= 8; ++c)
    for (int r = 1; r <= 25; ++r) s.strsg(r, c) = 0.01 * r + c;
  EXPECT_FALSE(gp_inigau(s).stopped);
  for (int c = 1; c <= 8; ++c)
    for (int r = 1; r <= 25; ++r) {
      const double want = r >= 7 && r <= 9 ? 1.0 : r <= 13 ? 0.0 : 0.01 * r + c;
      EXPECT_EQ(s.strsg(r, c), want) << r << " " << c;
    }
  const rmat before = s.strsg;
  EXPECT_FALSE(gp_inigau(s).stopped);
  EXPECT_TRUE(c_input::backs);
  for (int c = 1; c <= 8; ++c)
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.strsg(r, c), before(r, c));
  const std::vector<std::string> l = deck.listing();
  EXPECT_EQ(std::count(l.begin(), l.end(), "  I N I T I A L   C O N D I T I O N S "), 2);
}

// INTERN: a card with BI11 takes the values of its keywords and keeps the
// others; a card without it takes them by position after the point number,
// BI22 or not; the stresses stay.
TEST(SolidGaussPoints, InternalVariablesByKeywordAndByPosition) {
  tk::card_deck deck(
      "INTERNAL_VARIABLES\n"
      "NUMEL = 2\n"
      "GP = 1, BI11 = 0.9, BI33 = 1.2, EFPST = 0.05, 0, 0, 0\n"
      "2 0.8 0.9 1.0 0.01 0.02 0.03 0.1\n"
      "3 BI22 = 7 1 2 3 4 5 6\n"
      "4 1 1 1 0 0 0 0.5\n"
      "END_INTERNAL\n");
  ele05_set& s = gp_two_elements(4);
  s.strsg(1, 5) = 33.0;
  s.strsg(8, 5) = 1.5;  // BI22 of element 2, point 1: kept
  const tk::stop_info st = gp_inigau(s, 1);
  ASSERT_FALSE(st.stopped) << st.message;
  const std::vector<std::vector<double>> want = {{0.9, 1.5, 1.2, 0, 0, 0, 0.05},
                                                 {0.8, 0.9, 1.0, 0.01, 0.02, 0.03, 0.1},
                                                 {7, 1, 2, 3, 4, 5, 6},
                                                 {1, 1, 1, 0, 0, 0, 0.5}};
  for (int g = 1; g <= 4; ++g)
    for (int r = 7; r <= 13; ++r)
      EXPECT_EQ(s.strsg(r, 4 + g), want[std::size_t(g - 1)][std::size_t(r - 7)]) << g << " " << r;
  EXPECT_EQ(s.strsg(1, 5), 33.0);
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(s.strsg(7, c), 1.0);  // element 1 untouched
  const std::vector<std::string> l = deck.listing();
  EXPECT_TRUE(
      tk::has_line(l, " Elemnt GP BI11        BI22        BI33        BI12        BI13        BI23        EFPST"));
  EXPECT_TRUE(tk::has_line(l, "      2"));
}

TEST(SolidGaussPoints, BadBlocksStopWithTheirMessages) {
  struct bad {
    std::string cards, message, listing;
  };
  const std::vector<bad> table = {
      {"INTERNAL\nNUMEL = 3\n", "INIGA5: wrong element number read !!", ""},
      {"INTERNAL\n0\n", "INIGA5: wrong element number read !!", ""},
      {"STRESS\n1\n1 10 10 10 0 0\n", "INIGA5: Error reading internal vars", ""},
      {"INTERNAL\n1\n2 1 1 1 0 0 0 0\n", "INIGA5: Error reading internal vars", "      Read :  2"},
      {"INTERNAL\nNUMEL = 1E12\n", "INIGA5: NUMBER TOO LARGE FOR AN INTEGER", ""},
  };
  for (const bad& b : table) {
    tk::card_deck deck(b.cards + "END_INTERNAL\n");
    ele05_set& s = gp_two_elements(4);
    const tk::stop_info st = gp_inigau(s);
    EXPECT_TRUE(st.stopped) << b.cards;
    EXPECT_EQ(st.message, b.message) << b.cards;
    if (!b.listing.empty()) {
      const std::vector<std::string> l = deck.listing();
      const int at = tk::line_at(l, " inconsistent data,");
      ASSERT_GE(at, 0);
      EXPECT_EQ(l[std::size_t(at + 1)], b.listing);
      EXPECT_EQ(l[std::size_t(at + 2)], "  Expected :  1");
    }
  }
  // initial stresses on a rubber-like material
  tk::card_deck deck("STRESS\n1\n");
  ele05_set& s = gp_two_elements(4);
  mat_dba::psecs(1).p->mtbas->mtype = 12;
  EXPECT_EQ(gp_inigau(s).message, "INIGA5: initial stresses need a type-3 material");
}

// STRESS, averaged treatment: a hydrostatic p gives b^-1 = (1 - p / (1.5 K)) I
// at every point; a pure shear tau gives b^-1_12 = -tau / G; a uniform
// general stress comes back from an update without motion. Point-wise
// treatment: each point's own stress comes back.
TEST(SolidGaussPoints, InitialStressesComeBackFromTheFirstUpdate) {
  const double e = 1000.0, nu = 0.25, g = e / (2 * (1 + nu)), k = e / (3 * (1 - 2 * nu));
  {
    tk::card_deck deck(
        "STRESS\n1\n1 30 30 30 0 0 0 0\n2 30 30 30 0 0 0 0\n3 30 30 30 0 0 0 0\n4 30 30 30 0 0 0 0\n"
        "2\n1 0 0 0 12 0 0 0\n2 0 0 0 12 0 0 0\n3 0 0 0 12 0 0 0\n4, GP = 4, SXX = 0, SYY = 0, SZZ = 0, SXY = 12, SXZ "
        "= 0, SYZ = 0\nEND_STRESS\n");
    ele05_set& s = gp_two_elements(4);
    ASSERT_FALSE(gp_inigau(s).stopped);
    for (int c = 1; c <= 4; ++c) {
      for (int r = 7; r <= 9; ++r) EXPECT_NEAR(s.strsg(r, c), 1.0 - 30.0 / (1.5 * k), 1e-15);
      for (int r = 10; r <= 12; ++r) EXPECT_EQ(s.strsg(r, c), 0.0);
      for (int r = 1; r <= 3; ++r) EXPECT_EQ(s.strsg(r, c), 30.0);
    }
    for (int c = 5; c <= 8; ++c) {
      for (int r = 7; r <= 9; ++r) EXPECT_EQ(s.strsg(r, c), 1.0);
      EXPECT_NEAR(s.strsg(10, c), -12.0 / g, 1e-16);
    }
  }
  for (int code : {1, 1001}) {
    // element 2 (distorted) of one uniform stress, or of one a point
    std::string cards = "STRESS\n2\n";
    for (int p = 1; p <= 8; ++p) {
      const double f = code == 1 ? 1.0 : p;
      cards += std::to_string(p) + " " + std::to_string(40 * f) + " " + std::to_string(-10 * f) + " 5 3 " +
               std::to_string(-2 * f) + " 7 0\n";
    }
    tk::card_deck deck(cards + "END_STRESS\n");
    ele05_set& s = gp_two_elements(8, {1, code});
    ASSERT_FALSE(gp_inigau(s).stopped);
    gp_update_in_place(s);
    for (int p = 1; p <= 8; ++p) {
      const double f = code == 1 ? 1.0 : p;
      const double want[6] = {40 * f, -10 * f, 5, 3, -2 * f, 7};
      for (int r = 1; r <= 6; ++r)
        EXPECT_NEAR(s.strsg(r, 8 + p), want[r - 1], 1e-10 * 40 * f) << code << " " << p << " " << r;
    }
  }
}
