// The cube grid of a contact pair and the control of its rebuilds: the
// memory budget, the cube side with its cut-off floor and its coarsening, a
// flat master, the block grid with and without the model reach, a master
// that translates, one that deforms, the growth of the cube side and the
// three-node rigidity test. Expected grids were worked out with a short
// script that follows the sizing rules step by step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "cont4/cont4_db.h"
#include "cont4/cont4_search.h"
#include "cont4/ini_cont4.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "surface_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
using geomdim::dim;

namespace {

constexpr double grd_big = std::numeric_limits<double>::max();

// The unit square master (nodes 1..4 in z = 0, triangles (1, 2, 3) and
// (1, 3, 4)) and four slave nodes 5..8 at z = 0.125, so that all nodes span
// (1, 1, 0.125). Previous positions equal the current ones.
std::unique_ptr<surf3_db> grd_master() {
  tk::surface_nodes({{0, 0, 0},
                     {1, 0, 0},
                     {1, 1, 0},
                     {0, 1, 0},
                     {0.25, 0.25, 0.125},
                     {0.75, 0.25, 0.125},
                     {0.75, 0.75, 0.125},
                     {0.25, 0.75, 0.125}});
  npo_db::coorc = npo_db::coora;
  ctrl_db::dtime = 1e-3;
  auto s = tk::surface_of("TOOL", {{1, 2, 3}, {1, 3, 4}});
  cont4_db::setupsurface_surf3_db(*s, {});
  return s;
}

// Moves master node n by d (after keeping the previous positions).
void grd_move(std::initializer_list<std::pair<int, dim>> moves) {
  npo_db::coorc = npo_db::coora;
  for (const auto& [n, d] : moves)
    for (int k = 1; k <= 3; ++k) npo_db::coora(k, n) += d[std::size_t(k - 1)];
}

void grd_step(pair3_db& pair, const surf3_db& m, bool cmpfr, dim& dm) {
  cont4_db::gridstep_cscm(pair, m, 4, npo_db::coora, cmpfr, false, dm);
  ++pair.ifreq;
}

// The master of grd_master with the first grid of pair built among npair
// pairs.
std::unique_ptr<surf3_db> grd_built(pair3_db& pair, int npair, double cutoff, bool cmpfr = true) {
  auto m = grd_master();
  cont4_db::npair = npair;
  pair.cutoff = cutoff;
  dim dm;
  grd_step(pair, *m, cmpfr, dm);
  return m;
}

}  // namespace

TEST(SearchGrid, MemoryBudgetFollowsThePairCountWhenItIsSetUpAgain) {
  tk::card_deck deck("");
  cont4_db::npair = 1;
  cont4_db::searchmemory_cscm();
  EXPECT_EQ(cont4_db::ncubesmax, 4946113);  // trunc(104857600 / (4 (1.3 + 4)))
  cont4_db::npair = 3;
  cont4_db::searchmemory_cscm();
  EXPECT_EQ(cont4_db::ncubesmax, 4946113);
  ini_cont4::set_cont4 = false;
  cont4_db::searchmemory_cscm();
  EXPECT_EQ(cont4_db::ncubesmax, 3318278);  // trunc(104857600 / (4 (3.9 + 4)))
}

TEST(SearchGrid, CubeSideForACount) {
  tk::card_deck deck("");
  struct row {
    dim pmin, pmax;
    int n;
    double ri;
  } rows[] = {
      {{0, 0, 0}, {1, 1, 1}, 27, 1.0 / 3.0},  // 27^0.333333333 just below 3: 3 cubes
      {{0, 0, 0}, {4, 1, 1}, 27, 4.0 / 7.0},  // (27 * 16)^(1/3) = 7.56
      {{0, 0, 0}, {1, 1, 0}, 27, 1.0 / 7.0},  // z takes 0.1 * 2/3: (27 * 15)^(1/3) = 7.40
      {{0, 0, 0}, {0, 0, 0}, 27, 0.0},        // no extent at all: 3 cubes of nothing
      {{0, 0, 0}, {1, 1, 1}, 1, 1.0 / 3.0},   // at least 3 along x
  };
  for (const row& r : rows) {
    ini_cont4::comp_ri_cscm(r.pmin, r.pmax, r.n);
    EXPECT_NEAR(ini_cont4::get_ri_cscm(), r.ri, 1e-15) << r.pmax[0] << " " << r.n;
  }
}

TEST(SearchGrid, GlobalBuildOverAFlatMaster) {
  tk::card_deck deck("");
  pair3_db pair;
  pair.freq = 5;
  auto m = grd_built(pair, 1, -1.0);  // floor 0.2 above the budget's side of about 1/420
  EXPECT_EQ(pair.freq, 1000000000);
  EXPECT_EQ(pair.every, 1);
  EXPECT_FALSE(pair.flexible);
  EXPECT_EQ(pair.ri, 0.2);
  EXPECT_NEAR(pair.rimax, 1.0 / 7.0, 1e-15);
  // The flat direction gets 8 cubes of the widening.
  EXPECT_EQ(pair.nx, 13);
  EXPECT_EQ(pair.ny, 13);
  EXPECT_EQ(pair.nz, 8);
  EXPECT_EQ(pair.ncubes, 1352);
  EXPECT_EQ(pair.cubposl, 1487);
  EXPECT_NEAR(pair.pmin[2], -0.8, 1e-15);
  EXPECT_NEAR(pair.pmax[0], 1.8, 1e-15);
  // Both triangles are registered, and every non-empty cube is listed.
  std::set<int> segs;
  for (int l = 1; l <= pair.ncubfill; ++l) {
    EXPECT_EQ(pair.cubpos(pair.ce(l).id), l);
    for (int i = 1; i <= pair.ce(l).nelem; ++i) segs.insert(pair.ce(l).elem(i));
  }
  EXPECT_EQ(segs, (std::set<int>{1, 2}));
  // lt: three times the extent of all nodes plus 8 cubes; the block grid
  // q = trunc(3 lt / L) + 1 boxes on each side, the middle one the grid.
  EXPECT_NEAR(cont4_db::lt[0], 4.6, 1e-15);
  EXPECT_NEAR(cont4_db::lt[2], 1.975, 1e-15);
  EXPECT_EQ(pair.nt, (std::array<int, 3>{13, 13, 9}));
  EXPECT_EQ(pair.mcub, 6 + 13 * (6 + 13 * 4) + 1);
  EXPECT_NEAR(pair.pmint[0], -16.4, 1e-13);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(pair.dn(i), grd_big);
}

TEST(SearchGrid, GridAboveTheBudgetIsCoarsenedOnce) {
  tk::card_deck deck("");
  pair3_db pair;
  auto m = grd_built(pair, 2000, -0.01);  // 10066 cubes per pair
  EXPECT_EQ(cont4_db::ncubesmax, 10066);
  // 1/53 first (61 x 61 x 8 cubes, too many), then the side for 9059 cubes
  // over the widened box: 1.150943... / 41.
  EXPECT_NEAR(pair.ri, 0.02807179015186378, 1e-15);
  EXPECT_EQ(pair.nx, 49);
  EXPECT_EQ(pair.nz, 13);
  EXPECT_EQ(pair.cubposl, 34334);  // not compared with the budget again
  EXPECT_EQ(cont4_db::cubposlt, 34334);
}

TEST(SearchGrid, SelfContactFirstLeavesTheModelReachAtZero) {
  tk::card_deck deck("");
  auto m = grd_master();
  cont4_db::npair = 2;
  pair3_db self;
  self.cutoff = -1.0;
  self.freq = 77;
  dim dm;
  cont4_db::gridstep_cscm(self, *m, m->ncnod, npo_db::coora, true, true, dm);
  EXPECT_EQ(self.freq, 77);
  EXPECT_EQ(self.every, 4);
  EXPECT_GE(self.nodemaxd, 1);
  EXPECT_EQ(self.mcub, 0);  // no block grid
  EXPECT_EQ(cont4_db::lt, (std::array<double, 3>{0, 0, 0}));
  EXPECT_GT(self.ncubfill, 0);
  // The next two-surface build keeps lt 0: three boxes per direction.
  pair3_db pair;
  pair.cutoff = -1.0;
  grd_step(pair, *m, true, dm);
  EXPECT_EQ(pair.nt, (std::array<int, 3>{3, 3, 3}));
  EXPECT_EQ(pair.mcub, 14);
  EXPECT_EQ(cont4_db::lt, (std::array<double, 3>{0, 0, 0}));
}

TEST(SearchGrid, TranslatingMasterMovesBothBoxes) {
  tk::card_deck deck("");
  pair3_db pair;
  auto m = grd_built(pair, 1, -1.0);
  dim dm;
  dim pmin = pair.pmin, pmint = pair.pmint;
  const dim d{1e-4, 5e-5, 0};  // |d| below ri / 1000: the cube side stays
  for (int step = 1; step <= 5; ++step) {
    grd_move({{1, d}, {2, d}, {3, d}, {4, d}});
    pair.dn(1) = 5.0;
    grd_step(pair, *m, true, dm);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(dm[std::size_t(k)], d[std::size_t(k)], 1e-15);
      pmin[std::size_t(k)] += dm[std::size_t(k)];
      pmint[std::size_t(k)] += dm[std::size_t(k)];
    }
    EXPECT_EQ(pair.pmin, pmin) << step;
    EXPECT_EQ(pair.pmint, pmint) << step;
    EXPECT_EQ(pair.de, 0.0);
    EXPECT_EQ(pair.dn(1), 5.0);  // no rebuild
    EXPECT_EQ(pair.ri, 0.2);
  }
}

TEST(SearchGrid, DeformingMasterIsRebuiltAfterItsWatchedNodeTravelledTheCubeSide) {
  tk::card_deck deck("");
  pair3_db pair;
  auto m = grd_built(pair, 1, -1.0, false);
  dim dm;
  // Node 2 moves 0.03 a step: the rigidity test sees it (positions 1, 1, 2
  // of four nodes), the fastest node is 2, and after 7 steps 0.21 > 0.2.
  // Without forces the cube side never grows, though 30 > 0.2.
  for (int step = 1; step <= 7; ++step) {
    grd_move({{2, {0.03, 0, 0}}});
    pair.dn(1) = 5.0;
    grd_step(pair, *m, false, dm);
    EXPECT_EQ(pair.nodemaxd, 2);
    EXPECT_EQ(dm, (dim{0, 0, 0}));
    EXPECT_EQ(pair.ri, 0.2);
    if (step < 7) {
      EXPECT_NEAR(pair.de, 0.03 * step, 1e-14) << step;
      EXPECT_EQ(pair.dn(1), 5.0) << step;
    } else {
      EXPECT_EQ(pair.de, 0.0);
      EXPECT_EQ(pair.dn(1), grd_big);
      // The box now holds node 2 at x = 1.21: 14 cubes from -0.8.
      EXPECT_EQ(pair.nx, 14);
    }
  }
}

TEST(SearchGrid, FlexibleMasterIsNeverTranslated) {
  // The surface of an element set: even a rigid translation is watched on
  // its fastest node, and the boxes stay where they are.
  tk::card_deck deck("");
  pair3_db pair;
  auto m = grd_built(pair, 1, -1.0);
  dim dm;
  pair.flexible = true;
  const dim pmin = pair.pmin;
  const dim d{1e-4, 0, 0};
  for (int step = 1; step <= 3; ++step) {
    grd_move({{1, d}, {2, d}, {3, d}, {4, d}});
    grd_step(pair, *m, true, dm);
    EXPECT_EQ(dm, (dim{0, 0, 0}));
    EXPECT_EQ(pair.pmin, pmin);
    EXPECT_NEAR(pair.de, 1e-4 * step, 1e-15);
  }
}

TEST(SearchGrid, FastMasterGetsLargerCubesUpToTheLimit) {
  tk::card_deck deck("");
  pair3_db pair;
  auto m = grd_built(pair, 50, -0.01);
  dim dm;
  ASSERT_NEAR(pair.ri, 1.0 / 178.0, 1e-15);
  // 1000 * 1e-5 > 1/178: ri = 1300 * 1e-5, a rebuild.
  grd_move({{2, {1e-5, 0, 0}}});
  pair.dn(1) = 5.0;
  grd_step(pair, *m, true, dm);
  EXPECT_NEAR(pair.ri, 0.013, 1e-12);
  EXPECT_TRUE(pair.rmck);
  EXPECT_EQ(pair.dn(1), grd_big);
  // 1300 * 1e-3 is above rimax = 1/7: capped, and the check ends.
  grd_move({{2, {1e-3, 0, 0}}});
  grd_step(pair, *m, true, dm);
  EXPECT_NEAR(pair.ri, 1.0 / 7.0, 1e-15);
  EXPECT_FALSE(pair.rmck);
  grd_move({{2, {1e-2, 0, 0}}});
  grd_step(pair, *m, true, dm);
  EXPECT_NEAR(pair.ri, 1.0 / 7.0, 1e-15);
  // A translating master grows the side the same way, but not without forces.
  pair3_db slow;
  slow.cutoff = -0.01;
  grd_step(slow, *m, true, dm);
  const double ri = slow.ri;
  const dim d{1e-4, 0, 0};
  grd_move({{1, d}, {2, d}, {3, d}, {4, d}});
  grd_step(slow, *m, false, dm);
  EXPECT_EQ(slow.ri, ri);
  grd_move({{1, d}, {2, d}, {3, d}, {4, d}});
  grd_step(slow, *m, true, dm);
  EXPECT_NEAR(slow.ri, 0.13, 1e-12);
  EXPECT_EQ(dm, (dim{0, 0, 0}));  // rebuilt, not translated
}

TEST(SearchGrid, RigidityTestOfFourNodesUsesPositionsOneOneAndTwo) {
  tk::card_deck deck("");
  auto m = grd_master();
  for (const auto& [node, rotation] : {std::pair{1, true}, {2, true}, {3, false}, {4, false}}) {
    npo_db::coorc = npo_db::coora;
    npo_db::coora(3, node) += 0.01;
    bool rot = !rotation;
    cont4_db::checkrot(m->lcnod, 4, rot);
    EXPECT_EQ(rot, rotation) << node;
  }
}

TEST(SearchGrid, WatchedNodeIsTheFastestOfTheSample) {
  tk::card_deck deck("");
  grd_master();
  ivec nodes(8);
  for (int i = 1; i <= 8; ++i) nodes(i) = i;
  npo_db::coorc = npo_db::coora;
  npo_db::coora(1, 6) += 0.02;
  npo_db::coora(1, 3) += 0.05;
  int nodemaxd = 0;
  cont4_db::findnmaxd(nodes, 8, 1, nodemaxd);
  EXPECT_EQ(nodemaxd, 3);
  // Nothing moves: ties go to the last node sampled.
  npo_db::coorc = npo_db::coora;
  cont4_db::findnmaxd(nodes, 8, 1, nodemaxd);
  EXPECT_EQ(nodemaxd, 8);
  // Every fourth node from a start among the first four (5 and 7 move):
  // start 1 gives 5, 2 the later of two still nodes 6, 3 gives 7, 4 gives 8;
  // the samples repeat after the generator is reset.
  npo_db::coora(2, 7) += 0.03;
  npo_db::coora(2, 5) += 0.04;
  cont4_db::resetsearch();
  std::vector<int> first;
  for (int i = 0; i < 8; ++i) {
    cont4_db::findnmaxd(nodes, 8, 4, nodemaxd);
    first.push_back(nodemaxd);
    EXPECT_TRUE(nodemaxd == 5 || nodemaxd == 6 || nodemaxd == 7 || nodemaxd == 8) << nodemaxd;
  }
  cont4_db::resetsearch();
  for (int i = 0; i < 8; ++i) {
    cont4_db::findnmaxd(nodes, 8, 4, nodemaxd);
    EXPECT_EQ(nodemaxd, first[std::size_t(i)]);
  }
}
