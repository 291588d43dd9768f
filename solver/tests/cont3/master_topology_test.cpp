// Topology of contact-3 master surfaces: neighbour tables of small meshes
// worked out by hand (shared edges of either orientation, a seam of
// duplicated nodes, coincident candidate edges, a fan around one node), the
// aspect-ratio warnings, and the table of the surface names of the pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "cont3/cont3_db.h"
#include "input/lispa0.h"
#include "mainp/npo_db.h"
#include "surface3_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
using tk::tri3;

namespace {

// The neighbour table of the triangles over the points; confor as given to
// mastd3 (absent: the topological pass only, without coordinates).
std::vector<tri3> c3t_neighbours(const std::vector<tk::point3>& x, const std::vector<tri3>& tris,
                                 std::optional<bool> confor) {
  tk::surface_nodes(x);
  const imat lcseg = tk::table3(tris);
  const int n = int(tris.size());
  imat nhseg(3, n);
  nhseg.fill(-7);  // cleared by the routine
  cont3_db::mastd3(n, 3, lcseg, nhseg, confor, confor ? &npo_db::coord : nullptr);
  return tk::columns3(nhseg);
}

// The unit square (1..4) with copies of nodes 2 and 3 (5, 6) for a seam.
const std::vector<tk::point3> c3t_square = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}};

// Triangle 1 (nodes 1-3) has its border edge 3 on the x axis from 0 to 2;
// triangles 2 and 3 lie below it, each with edge 3 running back along the
// axis, shifted by b and c.
std::vector<tk::point3> c3t_candidates(double b, double c) {
  return {{0, 0, 0},     {2, 0, 0},     {1, 1, 0},         {2 + b, 0, 0}, {b, 0, 0},
          {1 + b, -1, 0}, {2 + c, 0, 0}, {c, 0, 0},         {1 + c, -1, 0}};
}
const std::vector<tri3> c3t_three = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};

}  // namespace

TEST(MasterTopology, NeighbourTablesOfSmallMeshes) {
  tk::card_deck deck("");
  struct row {
    const char* what;
    std::vector<tk::point3> x;
    std::vector<tri3> tris;
    std::optional<bool> confor;
    std::vector<tri3> want;
  } rows[] = {
      // Triangle 1's edge 1 runs 2 -> 3, triangle 2's edge 3 runs 3 -> 2.
      {"shared edge, consistent", c3t_square, {{1, 2, 3}, {3, 2, 4}}, std::nullopt, {{2, 0, 0}, {0, 0, 1}}},
      {"consistent, geometric pass", c3t_square, {{1, 2, 3}, {3, 2, 4}}, false, {{2, 0, 0}, {0, 0, 1}}},
      // Both triangles run the shared edge from 2 to 3.
      {"shared edge, opposite", c3t_square, {{1, 2, 3}, {2, 3, 4}}, std::nullopt, {{0, 0, 0}, {0, 0, 0}}},
      {"opposite, geometric pass", c3t_square, {{1, 2, 3}, {2, 3, 4}}, false, {{0, 0, 0}, {0, 0, 0}}},
      // The seam 2-3 / 6-5 shares no node.
      {"seam, topological only", c3t_square, {{1, 2, 3}, {6, 5, 4}}, std::nullopt, {{0, 0, 0}, {0, 0, 0}}},
      {"seam, geometric pass", c3t_square, {{1, 2, 3}, {6, 5, 4}}, false, {{2, 0, 0}, {0, 0, 1}}},
      {"seam, CONFOR", c3t_square, {{1, 2, 3}, {6, 5, 4}}, true, {{0, 0, 0}, {0, 0, 0}}},
      // Midpoints 0.25 and 0.125 along the edge: the nearer one wins; each
      // candidate still takes triangle 1.
      {"nearer candidate", c3t_candidates(0.25, 0.125), c3t_three, false, {{0, 0, 3}, {0, 0, 1}, {0, 0, 1}}},
      {"tie keeps the first", c3t_candidates(0.25, -0.25), c3t_three, false, {{0, 0, 2}, {0, 0, 1}, {0, 0, 1}}},
  };
  for (const row& r : rows) EXPECT_EQ(c3t_neighbours(r.x, r.tris, r.confor), r.want) << r.what;
}

TEST(MasterTopology, AFanOfFourteenTrianglesIsLinkedAllRound) {
  tk::card_deck deck("");
  // Centre node 1, ring nodes 2..15; triangle k = (1, ring k, ring k+1)
  // has the border on edge 1, triangle k+1 across edge 2 and triangle k-1
  // across edge 3 (cyclic): every node-1 edge is found through node 1's
  // fourteen triangles.
  constexpr int n = 14;
  std::vector<tk::point3> x{{0, 0, 0}};
  for (int k = 0; k < n; ++k) x.push_back({std::cos(2 * std::numbers::pi * k / n), std::sin(2 * std::numbers::pi * k / n), 0});
  std::vector<tri3> fan, want;
  for (int k = 1; k <= n; ++k) {
    fan.push_back({1, 1 + k, 2 + k % n});
    want.push_back({0, k % n + 1, (k + n - 2) % n + 1});
  }
  EXPECT_EQ(c3t_neighbours(x, fan, std::nullopt), want);
  EXPECT_EQ(c3t_neighbours(x, fan, false), want);
}

TEST(MasterTopology, AspectRatioWarnings) {
  tk::card_deck deck("");
  // Longest edge 26 over height 1; an equilateral triangle; ratio exactly
  // 25 (height vector (0, 1) exactly); longest edge 40 over height 1.
  const double r3 = std::sqrt(3.0);
  tk::surface_nodes({{0, 0, 0}, {26, 0, 0}, {13, 1, 0},
                     {0, 0, 0}, {2, 0, 0}, {1, r3, 0},
                     {0, 0, 0}, {25, 0, 0}, {12.5, 1, 0},
                     {0, 0, 0}, {40, 0, 0}, {5, 1, 0}});
  const imat lnods = tk::table3({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}});
  const auto run = tk::catch_stop([&] { cont3_db::chckar(4, 3, lnods, npo_db::coord, npo_db::label); });
  EXPECT_FALSE(run.stopped);
  const std::vector<std::string> want = {
      " WARNING: Aspect ratio excessive in segment      1     10     20     30 Value:   26.00",
      "                    Internal       1      2      3",
      " WARNING: Aspect ratio excessive in segment      4    100    110    120 Value:   40.00",
      "                    Internal      10     11     12",
  };
  EXPECT_EQ(deck.listing(), want);
  EXPECT_EQ(run.screen,
            " WARNING: Aspect ratio excessive in    2 segments\n"
            " Maximum Aspect Ratio detected  40.0 See .rsn file for details\n");

  // Nothing above the limit: no line anywhere.
  const auto calm = tk::catch_stop([&] { cont3_db::chckar(1, 3, tk::table3({{7, 8, 9}}), npo_db::coord, npo_db::label); });
  EXPECT_EQ(calm.screen, "");
  EXPECT_EQ(deck.listing().size(), want.size());
}

TEST(MasterTopology, SurfaceNamesOfThePairs) {
  tk::card_deck deck("");
  const char* const pairs[][2] = {{"PUNCH", "BLANK"}, {"BLANK", "PUNCH"}, {"PUNCH   ", "DIE"}};
  for (const auto& mp : pairs) {
    std::unique_ptr<cont3_db::pair3_db> p;
    cont3_db::new_pair3(p);
    p->master = mp[0];
    p->slave = mp[1];
    cont3_db::add_pair3(std::move(p), cont3_db::headp, cont3_db::tailp);
    ++cont3_db::npair;
  }
  // A capacity of 2 for three names: the table grows.
  imat codes;
  farray<std::string, 1> surname;
  int tsurf = -1;
  cont3_db::chksu3(2, codes, surname, tsurf);
  ASSERT_EQ(tsurf, 3);
  EXPECT_EQ(surname(1), "PUNCH");
  EXPECT_EQ(surname(2), "BLANK");
  EXPECT_EQ(surname(3), "DIE");
  const int want[3][2] = {{2, 1}, {1, 1}, {0, 1}};
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(codes(1, j), want[j - 1][0]) << surname(j);
    EXPECT_EQ(codes(2, j), want[j - 1][1]) << surname(j);
  }
}
