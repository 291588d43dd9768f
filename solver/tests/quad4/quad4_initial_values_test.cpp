// Initial Gauss-point values of a QUAD4 set (INIGAU): ZEROAL, the INTERN
// and STRESS blocks with their echo, the conversion of initial stresses
// into b^-1 (checked against the inverted elastic law by hand or by a small
// script for the volume-weighted mean pressure) and the stops of a bad
// block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "quad4/ele03_db.h"
#include "quad4/quad4_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::ele03_db;
namespace tk = vosk::testkit;

namespace {

// One element on nodes 1-4 at pts, E 1000, nu 0.3 (K = 2500/3, G =
// 1000/2.6), its code given.
ele03_set& iv_element(const std::vector<tk::point2>& pts, int ntype, int code = 1) {
  tk::quad4_nodes(pts, ntype);
  tk::quad4_section(1, 1000.0, 0.3, 1.0, 2.0);
  return tk::quad4_set("Q", {{1, 2, 3, 4}}, {code});
}

tk::stop_info iv_read(ele03_set& s, int iwrit = 0) {
  return tk::catch_stop([&] {
    iniga3(s.nelem, s.ngaus, iwrit, ctrl_db::ntype, s.lnods, s.matno, npo_db::coora, s.weigp, s.shape, s.deriv,
           s.strsg);
  });
}

const std::vector<tk::point2> iv_square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

}  // namespace

// ZEROAL resets rows 1-9 and keeps 10-20; INTERN takes each value from its
// keyword or else from its position, and echoes what it read under its
// heading; a first card of no block is left for the next reader.
TEST(Quad4InitialValues, ZeroInternalVariablesAndTheEcho) {
  {
    tk::card_deck deck("ZERO_ALL\nNEXT\n");
    ele03_set& s = iv_element(iv_square, 2);
    s.strsg.fill(7.0);
    ASSERT_FALSE(iv_read(s).stopped);
    const double zero[9] = {0, 0, 0, 0, 1, 1, 0, 1, 0};
    for (int g = 1; g <= 4; ++g)
      for (int r = 1; r <= 20; ++r) EXPECT_EQ(s.strsg(r, g), r <= 9 ? zero[r - 1] : 7.0) << r << " " << g;
    c_input::listen("TEST");
    EXPECT_TRUE(c_input::exists("NEXT"));
  }
  {
    tk::card_deck deck(
        "INTERNAL_VARIABLES\nNUMEL = 1\n1 0.9 0.8 0.1 1.2 0.05\nGP = 2, BI11 = 0.7, BI22 = 0.6, BI12 = 0.2, BI33 = "
        "1.1, EFPST = 0.5\n3 1 1 0 1 0\n4 1 1 0 1 0.25\nEND_INTERNAL\n");
    ele03_set& s = iv_element(iv_square, 2);
    ASSERT_FALSE(iv_read(s, 1).stopped);
    const double want[2][5] = {{0.9, 0.8, 0.1, 1.2, 0.05}, {0.7, 0.6, 0.2, 1.1, 0.5}};
    for (int g = 1; g <= 2; ++g)
      for (int k = 0; k < 5; ++k) EXPECT_EQ(s.strsg(5 + k, g), want[g - 1][k]) << g << " " << k;
    EXPECT_EQ(s.strsg(9, 4), 0.25);
    EXPECT_EQ(s.strsg(1, 1), 0.0);
    const std::vector<std::string> l = deck.listing();
    const int h = tk::line_at(l, "Element GP          BI11          BI22          BI12          BI33         EFPST");
    ASSERT_GE(h, 0);
    ASSERT_GE(l.size(), std::size_t(h) + 4);
    EXPECT_EQ(l[std::size_t(h) + 1], "      1");
    EXPECT_EQ(l[std::size_t(h) + 2], "         1  0.900000E+00  0.800000E+00  0.100000E+00  0.120000E+01  0.500000E-01");
    EXPECT_EQ(l[std::size_t(h) + 3], "         2  0.700000E+00  0.600000E+00  0.200000E+00  0.110000E+01  0.500000E+00");
  }
  {
    tk::card_deck deck("SOMETHING_ELSE\n");
    ele03_set& s = iv_element(iv_square, 2);
    ASSERT_FALSE(iv_read(s).stopped);
    EXPECT_EQ(s.strsg(5, 1), 1.0);
    c_input::listen("TEST");
    EXPECT_TRUE(c_input::exists("SOMETH"));
  }
}

// Initial stresses: a hydrostatic p = 100 gives rows 5, 6, 8 = 1 - p / (1.5
// K) = 0.92 and row 7 = 0 whatever the formulation; zero stresses give the
// identity; a shear stress gives row 7 = -s_xy / G. With mean dilatation the
// element's volume-weighted mean pressure replaces the points' own (a
// trapezoid with p = 10 g at point g: 24.0377..., and in axisymmetry a ring
// with p = 100 and 200 at the inner and outer points: 150 + 25 a, a the
// abscissa); the +1000 mark and plane stress keep each point's own.
TEST(Quad4InitialValues, InitialStressesBecomeTheElasticState) {
  const double kvol = 2500.0 / 3.0, mu = 1000.0 / 2.6;
  auto block = [](const double (*s)[4]) {
    std::string t = "STRESS\n1\n";
    for (int g = 0; g < 4; ++g) {
      t += std::to_string(g + 1);
      for (int k = 0; k < 4; ++k) t += " " + std::to_string(s[g][k]);
      t += " 0.0\n";
    }
    return t + "END_STRESS\n";
  };
  const double hydro[4][4] = {{100, 100, 0, 100}, {100, 100, 0, 100}, {100, 100, 0, 100}, {100, 100, 0, 100}};
  for (const int ntype : {1, 2, 3})
    for (const int code : {1, 1001}) {
      SCOPED_TRACE(std::to_string(ntype) + " " + std::to_string(code));
      tk::card_deck deck(block(hydro));
      ele03_set& s = iv_element({{1, 0}, {2, 0}, {2, 1}, {1, 1}}, ntype, code);
      ASSERT_FALSE(iv_read(s).stopped);
      for (int g = 1; g <= 4; ++g) {
        for (const int r : {5, 6, 8}) EXPECT_NEAR(s.strsg(r, g), 0.92, 1e-15);
        EXPECT_EQ(s.strsg(7, g), 0.0);
        EXPECT_EQ(s.strsg(1, g), 100.0);
      }
    }
  {
    const double none[4][4] = {};
    tk::card_deck deck(block(none));
    ele03_set& s = iv_element(iv_square, 2);
    ASSERT_FALSE(iv_read(s).stopped);
    for (int r = 5; r <= 8; ++r) EXPECT_EQ(s.strsg(r, 3), r == 7 ? 0.0 : 1.0) << r;
  }
  {
    const double shear[4][4] = {{0, 0, 50, 0}, {0, 0, 50, 0}, {0, 0, 50, 0}, {0, 0, 50, 0}};
    tk::card_deck deck(block(shear));
    ele03_set& s = iv_element(iv_square, 2);
    ASSERT_FALSE(iv_read(s).stopped);
    EXPECT_NEAR(s.strsg(7, 2), -50.0 / mu, 1e-15);
    EXPECT_EQ(s.strsg(5, 2), 1.0);
  }
  // non-uniform pressures
  const double ramp[4][4] = {{10, 10, 0, 10}, {20, 20, 0, 20}, {30, 30, 0, 30}, {40, 40, 0, 40}};
  const std::vector<tk::point2> trapezoid = {{0, 0}, {2, 0}, {1.5, 1}, {0.5, 1}};
  const double pbar = 24.037749551350625;
  struct row {
    int ntype, code;
    bool mean;
  };
  for (const row& r : std::vector<row>{{2, 1, true}, {2, 1001, false}, {1, 1, false}}) {
    SCOPED_TRACE(std::to_string(r.ntype) + " " + std::to_string(r.code));
    tk::card_deck deck(block(ramp));
    ele03_set& s = iv_element(trapezoid, r.ntype, r.code);
    ASSERT_FALSE(iv_read(s).stopped);
    for (int g = 1; g <= 4; ++g) {
      const double p = 10.0 * g, pm = r.mean ? pbar : p;
      const double m = 1.0 - pm / (1.5 * kvol), dev = (p - pm) / mu;
      EXPECT_NEAR(s.strsg(5, g), m - dev, 1e-14) << g;
      EXPECT_NEAR(s.strsg(6, g), m - dev, 1e-14) << g;
      EXPECT_NEAR(s.strsg(8, g), m - dev, 1e-14) << g;
    }
  }
  {
    const double inout[4][4] = {{100, 100, 0, 100}, {100, 100, 0, 100}, {200, 200, 0, 200}, {200, 200, 0, 200}};
    tk::card_deck deck(block(inout));
    ele03_set& s = iv_element({{1, 0}, {3, 0}, {3, 1}, {1, 1}}, 3);
    ASSERT_FALSE(iv_read(s).stopped);
    const double pm = 150.0 + 25.0 * 0.577350269189626;
    for (int g = 1; g <= 4; ++g) {
      const double p = g <= 2 ? 100.0 : 200.0;
      EXPECT_NEAR(s.strsg(5, g), 1.0 - pm / (1.5 * kvol) - (p - pm) / mu, 1e-14) << g;
    }
  }
}

TEST(Quad4InitialValues, BadBlocksStopWithTheirMessages) {
  struct bad {
    std::string cards, message;
  };
  const std::vector<bad> table = {
      {"STRESS\n2\n", "INIGA3: wrong element number read !!"},
      {"INTERNAL\nNUMEL = 0\n", "INIGA3: wrong element number read !!"},
      {"STRESS\n1\n1 0 0 0 0\n", "INIGA3: Error reading internal vars"},
      {"STRESS\n1\n2 0 0 0 0 0\n", "INIGA3: Error reading internal vars"},
      {"STRESS\n3.0E9\n", "INIGA3: NUMBER TOO LARGE FOR AN INTEGER"},
  };
  for (const bad& b : table) {
    SCOPED_TRACE(b.cards);
    tk::card_deck deck(b.cards);
    ele03_set& s = iv_element(iv_square, 2);
    const tk::stop_info st = iv_read(s);
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, b.message);
  }
  // the point number read and the one expected go to the listing first
  tk::card_deck deck("INTERNAL\n1\n2 1 1 0 1 0\n");
  ele03_set& s = iv_element(iv_square, 2);
  ASSERT_TRUE(iv_read(s).stopped);
  const std::vector<std::string> l = deck.listing();
  const int at = tk::line_at(l, " inconsistent data,");
  ASSERT_GE(at, 0);
  ASSERT_GE(l.size(), std::size_t(at) + 3);
  EXPECT_EQ(l[std::size_t(at) + 1], "      Read :  2");
  EXPECT_EQ(l[std::size_t(at) + 2], "  Expected :  1");
}
