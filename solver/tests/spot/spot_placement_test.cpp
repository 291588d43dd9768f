// The set-up of SPOT welds (GAUSSC): six-node welds between two flat NBST
// sheets 1.0 apart, found through the sheets or given on the card, against
// area coordinates and gaps worked out by hand; the fixed end of grounded
// spots; the stops of the search and of degenerate welds.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "nbst/nbst_fixture.h"
#include "spot/ele01_db.h"
#include "spot/elemt1.h"
#include "spot_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::ele01_db;
namespace tk = vosk::testkit;
namespace sf = vosk::spot_fixture;

namespace {

void gaussc() { elemt1(etask::GAUSSC, esets_db::nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }

// Labels 10 .. 130 (internal 1 .. 13). The lower sheet z = 0: A B C D the
// corners of the square 2 x 2, triangles LOW (A, B, C) and (B, D, C), both
// numbered along +z. The upper sheet z = 1: A' B' C' D' over them,
// triangles UP (A', C', B') and (B', C', D'), numbered against +z; HALF
// holds the second only. W1 lies on the centroid of (A, B, C), W2 at
// (0.5, 0.25, 0), W3 far outside; E on the side A B, F over A'.
class SpotPlacement : public ::testing::Test {
 protected:
  enum { A = 1, B, C, D, A1, B1, C1, D1, W1, W2, E, F, W3 };
  void open(const std::string& cards) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    sf::nodes(3, 3,
              {{0, 0, 0},
               {2, 0, 0},
               {0, 2, 0},
               {2, 2, 0},
               {0, 0, 1},
               {2, 0, 1},
               {0, 2, 1},
               {2, 2, 1},
               {2.0 / 3.0, 2.0 / 3.0, 0},
               {0.5, 0.25, 0},
               {1, 0, 0},
               {0, 0, 2},
               {10, 10, 0}});
    sf::section(1);
    tk::nbst_set("LOW", {{1, {A, B, C, 0, 0, 0}}, {2, {B, D, C, 0, 0, 0}}});
    tk::nbst_set("UP", {{1, {A1, C1, B1, 0, 0, 0}}, {2, {B1, C1, D1, 0, 0, 0}}});
    tk::nbst_set("HALF", {{2, {B1, C1, D1, 0, 0, 0}}});
  }
  std::unique_ptr<tk::card_deck> deck;
};

void expect_nodes(const ele01& e, std::array<int, 6> want) {
  for (int j = 1; j <= 6; ++j) EXPECT_EQ(e.lnods(j), want[std::size_t(j - 1)]) << j;
}

// gausv 1 to 16 against the values worked out for the sheets 1.0 apart.
void expect_geometry(const ele01& e, std::array<double, 16> want) {
  for (int j = 1; j <= 16; ++j) EXPECT_NEAR(e.gausv(j), want[std::size_t(j - 1)], 1e-14) << j;
  for (int j = 17; j <= 22; ++j) EXPECT_EQ(e.gausv(j), 0.0);
}

}  // namespace

// Weld W2 = 0.625 A + 0.25 B + 0.125 C. Over the upper triangle (A', C', B')
// the same point is 0.625 A' + 0.125 C' + 0.25 B', although the triangle's
// signed area in the lower normal is negative. The gap is (0, 0, 1): along
// t3 = +z, nothing along t1 (A - C) and t2. The upper nodes A', C', B' lie
// over A, C, B (lower coordinates (1, 0), (0, 0), (0, 1)), 1.0 above.
TEST_F(SpotPlacement, WeldsFindTheirTrianglesThroughTheSheets) {
  open("NNODE = 6 LOWERS = LOW UPPERS = UP\n3 1 100\n6 1 90\nENDELE\n");
  ASSERT_FALSE(sf::input("WELDS").stopped);
  gaussc();
  ele01_set& s = *sf::find("WELDS");
  EXPECT_FALSE(s.gauss);
  EXPECT_TRUE(s.slname.empty());
  EXPECT_TRUE(s.suname.empty());
  const std::vector<ele01*> es = sf::elements(s);
  ASSERT_EQ(es.size(), 2u);
  expect_nodes(*es[0], {A, B, C, A1, C1, B1});
  expect_geometry(*es[0], {0.625, 0.25, 0.625, 0.125, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1});
  EXPECT_EQ(es[0]->numel, 3);
  // Over the centroid of the lower triangle, which is the centroid of the
  // upper one too.
  const double t = 1.0 / 3.0;
  expect_nodes(*es[1], {A, B, C, A1, C1, B1});
  expect_geometry(*es[1], {t, t, t, t, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1});

  // A second set-up works on the stored nodes and finds nothing to do.
  for (int n = A1; n <= D1; ++n) npo_db::coora(3, n) = 3.0;
  gaussc();
  expect_nodes(*es[0], {A, B, C, A1, C1, B1});
  EXPECT_EQ(es[0]->gausv(11), 1.0);
}

// Without names: a nine-number card takes its weld node (W2) and the
// element's position as its label; an eight-number card welds at the lower
// centroid. The upper triangle (A', B', C') runs along the lower normal.
TEST_F(SpotPlacement, CardsGiveTheTrianglesAndTheWeldNode) {
  open("NNODE = 6\n8 1 10 20 30 50 60 70 100\n9 1 10 20 30 50 60 70\nENDELE\n");
  ASSERT_FALSE(sf::input("WELDS").stopped);
  gaussc();
  const std::vector<ele01*> es = sf::elements(*sf::find("WELDS"));
  ASSERT_EQ(es.size(), 2u);
  EXPECT_EQ(es[0]->numel, 1);
  expect_nodes(*es[0], {A, B, C, A1, B1, C1});
  expect_geometry(*es[0], {0.625, 0.25, 0.625, 0.25, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1});
  EXPECT_EQ(es[1]->numel, 9);
  const double t = 1.0 / 3.0;
  expect_geometry(*es[1], {t, t, t, t, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1});
}

// A grounded spot keeps its node's position; with rotations, in space the
// rotation matrix of its initial angles (a turn of 90 degrees about z: axes
// (0, 1, 0), (-1, 0, 0), (0, 0, 1); zero angles: the identity), in a plane
// its initial angle. Spots between two nodes are left as they are.
TEST_F(SpotPlacement, GroundedSpotsKeepTheirFixedEnd) {
  {
    tk::card_deck space("NNODE = 2\n1 2 20\n2 2 30\n3 1 40\n4 2 20 30\nENDELE\n");
    sf::nodes(3, 6, {{0, 0, 0}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 9);
    sf::section(1);
    sf::section(2, 5.0);
    npo_db::coora(3, 2) = -1.0;  // the set-up takes the current coordinates
    npo_db::eule0(1, 2) = std::acos(-1.0) / 2.0;
    ASSERT_FALSE(sf::input("G").stopped);
    gaussc();
    const std::vector<ele01*> es = sf::elements(*sf::find("G"));
    const double turned[14] = {0, 1, 2, -1, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    for (int j = 1; j <= 14; ++j) EXPECT_NEAR(es[0]->gausv(j), turned[j - 1], 1e-15) << j;
    const double identity[14] = {0, 4, 5, 6, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int j = 1; j <= 14; ++j) EXPECT_EQ(es[1]->gausv(j), identity[j - 1]) << j;
    ASSERT_EQ(es[2]->gausv.size(), 4);
    const double plain[4] = {0, 7, 8, 9};
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(es[2]->gausv(j), plain[j - 1]) << j;
    for (int j = 1; j <= 2; ++j) EXPECT_EQ(es[3]->gausv(j), 0.0);
  }
  {
    tk::card_deck plane("NNODE = 2\n1 2 20\nENDELE\n");
    sf::nodes(2, 3, {{0, 0, 0}, {1, 2, 0}}, 1);
    sf::section(1);
    sf::section(2, 5.0);
    npo_db::eule0(1, 2) = 0.3;
    ASSERT_FALSE(sf::input("G").stopped);
    gaussc();
    const std::vector<ele01*> es = sf::elements(*sf::find("G"));
    const double angle[5] = {0, 1, 2, 0, 0.3};
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(es[0]->gausv(j), angle[j - 1]) << j;
  }
}

TEST_F(SpotPlacement, FailedSearchesAndDegenerateWeldsStop) {
  struct row {
    std::string cards, listing, message;
  };
  const std::vector<row> rows = {
      {"NNODE = 6 LOWERS = NONE UPPERS = UP\n5 1 100\n", " Element set not found ",
       "lower surface not found: invalid data"},
      {"NNODE = 6 LOWERS = LOW UPPERS = NONE\n5 1 100\n", " Element set not found ",
       "upper surface not found: invalid data"},
      {"NNODE = 6 LOWERS = LOW UPPERS = UP\n5 1 130\n", " Element not found in the set ",
       "no proyection on lower surface"},
      {"NNODE = 6 LOWERS = LOW UPPERS = HALF\n5 1 100\n", " Element not found in the set ",
       "no proyection on upper surface"},
      // The upper triangle on the lower one: reference length 0.
      {"NNODE = 6\n5 1 10 20 30 10 20 30\n", "", "GAUSS1: DEGENERATE SPOT WELD 5"},
      // A, B, E on one line.
      {"NNODE = 6\n5 1 10 20 110 50 60 70\n", "", "GAUSS1: DEGENERATE SPOT WELD 5"},
      // A', B', F in a plane that holds the lower normal.
      {"NNODE = 6\n5 1 10 20 30 50 60 120\n", "", "GAUSS1: DEGENERATE SPOT WELD 5"},
      // A, C, B: the lower normal points away from the upper sheet.
      {"NNODE = 6\n5 1 10 30 20 50 60 70\n", "", "GAUSS1: UPPER SHEET BEHIND THE LOWER NORMAL IN SPOT WELD 5"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    open(r.cards + "ENDELE\n");
    ASSERT_FALSE(sf::input("WELDS").stopped);
    const tk::stop_info st = tk::catch_stop([] { gaussc(); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
    if (!r.listing.empty()) {
      EXPECT_TRUE(tk::has_line(deck->listing(), r.listing));
    }
  }
}
