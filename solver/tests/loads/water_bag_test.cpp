// The water bag: the initial fill of open, full and filling bags (volume,
// free-surface measure, depths, the level of a closed bag read at 0), the
// level update of every step and the hydrostatic pressure on the segments.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "loads/follower_model.h"
#include "loads/loa_db.h"
#include "loads/loadfl.h"
#include "loads/loaini.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace fm = vosk::testkit::follower;

namespace {

constexpr double wb_pi = std::numbers::pi;

std::vector<double> floads(const loa_db::loa_set& s) {
  std::vector<double> v;
  for (const loa_db::foll_seg* g = s.headf.get(); g; g = g->next.get()) v.push_back(g->fload);
  return v;
}

void wb_step(double t) {
  npo_db::resid.fill(0.0);
  int istop = 0;
  loadfl(t, istop);
}

struct WaterBag : ::testing::Test {
  tk::card_deck deck{""};
  // The square x in [-1, 1], y in [0, 2] run clockwise: left side up, top,
  // right side down, bottom. Level 1, specific weight 3, K = kvol.
  loa_db::loa_set& square(int mode, double level, double curve = 1.0, double top = 2.0) {
    fm::model(2, {{-1, 0, 0}, {-1, top, 0}, {1, top, 0}, {1, 0, 0}}, 1);
    loa_db::loa_set& s = fm::load_set("W", 1.0, "WATERB", curve);
    for (const auto& f : std::vector<std::vector<int>>{{1, 2}, {2, 3}, {3, 4}, {4, 1}}) fm::segment(s, f);
    s.flpar.nodcen = mode;
    s.flpar.press = level;
    s.flpar.qref = 3.0;
    s.flpar.kvol = 50.0;
    fm::curves_ready();
    waterb_ini(s.numfl, 2, s.flpar, s.headf.get());
    return s;
  }
};

}  // namespace

TEST_F(WaterBag, TheOpenSquareFillsToItsLevel) {
  loa_db::loa_set& s = square(2, 1.0);
  EXPECT_DOUBLE_EQ(s.flpar.volin, 2.0);
  EXPECT_DOUBLE_EQ(s.flpar.vol, 2.0);
  EXPECT_DOUBLE_EQ(s.flpar.pext, 2.0);  // the width of the free surface
  // The fill holds the mean depths: sides half wetted (1/4), bottom 1, top dry.
  EXPECT_EQ(floads(s), (std::vector<double>{0.25, 0.0, 0.25, 1.0}));
  ctrl_db::dtime = 0.01;
  wb_step(0.1);
  // The volume kept, the level stays; the pressure values are gamma times those.
  EXPECT_DOUBLE_EQ(s.flpar.press, 1.0);
  EXPECT_EQ(floads(s), (std::vector<double>{0.75, 0.0, 0.75, 3.0}));
  // Node 4 at (1, 0): the right side (normal +x) at 3/4 over a length of 2,
  // the bottom (normal -y) at 3 over 2, half of each.
  EXPECT_DOUBLE_EQ(npo_db::resid(1, 4), -0.75);
  EXPECT_DOUBLE_EQ(npo_db::resid(2, 4), 3.0);
  EXPECT_DOUBLE_EQ(s.flpar.vol, 2.0);
  EXPECT_DOUBLE_EQ(s.flpar.pext, 2.0);
  // With a symmetry plane at x = 0 (mode 1) the free surface counts from it.
  tk::card_deck d("");
  loa_db::loa_set& h = square(1, 1.0);
  EXPECT_DOUBLE_EQ(h.flpar.pext, 1.0);
}

TEST_F(WaterBag, TheAxisymmetricCylinderHoldsTwoPi) {
  // Radius 1: the wall from (1, 2) down to (1, 0), then the bottom to the axis.
  fm::model(2, {{1, 2, 0}, {1, 0, 0}, {0, 0, 0}}, 3);
  loa_db::loa_set& s = fm::load_set("W", 1.0, "WATERB", 1.0);
  fm::segment(s, {1, 2});
  fm::segment(s, {2, 3});
  s.flpar.nodcen = 3;
  s.flpar.press = 1.0;
  s.flpar.qref = 1.0;
  fm::curves_ready();
  waterb_ini(s.numfl, 2, s.flpar, s.headf.get());
  EXPECT_DOUBLE_EQ(s.flpar.volin, 2.0 * wb_pi);
  EXPECT_DOUBLE_EQ(s.flpar.pext, 2.0 * wb_pi);
  EXPECT_EQ(floads(s), (std::vector<double>{0.25, 1.0}));
}

TEST_F(WaterBag, TheLevelOfAnOpenBagFollowsItsVolume) {
  // The volume of the last step 0.1 below the reference 2, free surface 2:
  // dy2 = (0.1 / 2) K dt / gamma, capped by dy1 = 0.1 / 2.
  struct row {
    double curve, dtime, rise;
  };
  const std::vector<row> rows = {
      {0.0, 0.01, 0.0},                          // f <= 0: the level stays
      {1.0, 0.01, 0.05 * 50.0 * 0.01 / 3.0},      // dy2
      {1.0, 1.0, 0.05},                           // capped by dy1
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.dtime);
    tk::card_deck d("");
    loa_db::loa_set& s = square(2, 1.0, r.curve);
    s.flpar.vol = 1.9;
    ctrl_db::dtime = r.dtime;
    wb_step(0.1);
    EXPECT_NEAR(s.flpar.press, 1.0 + r.rise, 1e-15);
  }
}

TEST_F(WaterBag, FullAndFillingBags) {
  struct row {
    const char* what;
    int mode;
    double curve, vold, rise;
  };
  const double kdt = 50.0 * 0.01 / 3.0;  // K dt / gamma
  const double r = 1.0 - 8.0 / (8.0 + 2.0 * 0.01);
  const std::vector<row> rows = {
      {"full, f 0", 12, 0.0, 7.0, 0.0},
      {"full, volume kept", 12, 2.0, 8.0, 0.0},
      {"full, compressed", 12, 2.0, 7.0, (1.0 - 7.0 / 8.0) * kdt},
      // Inflow rate f = 2 into the unchanged volume.
      {"filling", 22, 2.0, 8.0, r * (100.0 * std::abs(r) + 1.0) * kdt},
      {"filling, f 0", 22, 0.0, 7.0, (1.0 - 7.0 / 8.0) * kdt},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.what);
    tk::card_deck d("");
    // A closed 2 x 4 box under the level 5: volume 8.
    loa_db::loa_set& s = square(w.mode, 5.0, w.curve, 4.0);
    ASSERT_DOUBLE_EQ(s.flpar.volin, 8.0);
    EXPECT_EQ(floads(s), (std::vector<double>{3.0, 1.0, 3.0, 5.0}));  // every segment wetted
    s.flpar.vol = w.vold;
    ctrl_db::dtime = 0.01;
    wb_step(0.1);
    EXPECT_NEAR(s.flpar.press, 5.0 + w.rise, 1e-14);
    // A filling bag's pressure is its fload; a full one's is scaled by f.
    const double bottom = 3.0 * (5.0 + w.rise) * (w.mode >= 21 ? 1.0 : w.curve);
    EXPECT_NEAR(npo_db::resid(2, 1), bottom, 1e-12);
  }
}

TEST_F(WaterBag, AClosedBagReadAtLevelZeroTakesItsTopNode) {
  loa_db::loa_set& s = square(12, 0.0, 1.0, 3.0);
  EXPECT_DOUBLE_EQ(s.flpar.press, 3.0);
  EXPECT_EQ(floads(s), (std::vector<double>{1.5, 0.0, 1.5, 3.0}));
}

TEST_F(WaterBag, ThreeDimensionalBags) {
  // The unit tetrahedron, faces outward, level 0.2 (node 3 at y = 1 above
  // it), a closed bag from x0 = 0: the volume of the whole bag; the face
  // (1, 3, 2) has a negative mean depth.
  fm::model(3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  loa_db::loa_set& s = fm::load_set("W", 1.0, "WATERB", 1.0);
  for (const auto& f : std::vector<std::vector<int>>{{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}}) fm::segment(s, f);
  s.flpar.nodcen = 12;
  s.flpar.press = 0.2;
  s.flpar.qref = 2.0;
  fm::curves_ready();
  waterb_ini(s.numfl, 3, s.flpar, s.headf.get());
  EXPECT_NEAR(s.flpar.volin, 1.0 / 6.0, 1e-15);
  const std::vector<double> f = floads(s);
  ASSERT_EQ(f.size(), 4u);
  EXPECT_NEAR(f[0], -0.4 / 3.0, 1e-15);
  EXPECT_NEAR(f[1], 0.2, 1e-15);
  ctrl_db::dtime = 0.01;
  wb_step(0.1);
  EXPECT_NEAR(floads(s)[0], 2.0 * -0.4 / 3.0, 1e-15);
  EXPECT_NEAR(s.flpar.vol, 1.0 / 6.0, 1e-15);
}

TEST_F(WaterBag, TheStrategyStartFillsTheBagAndRefusesAnEmptyOne) {
  loa_db::loa_set& s = square(2, 1.0);
  s.flpar.volin = s.flpar.vol = 0.0;
  for (loa_db::foll_seg* g = s.headf.get(); g; g = g->next.get()) g->fload = 0.0;
  ASSERT_FALSE(tk::catch_stop([] { loaini(); }).stopped);
  EXPECT_DOUBLE_EQ(s.flpar.volin, 2.0);
  EXPECT_EQ(floads(s), (std::vector<double>{0.25, 0.0, 0.25, 1.0}));
  // A bag whose wall is one level line encloses nothing.
  tk::card_deck d("");
  fm::model(2, {{-1, 0, 0}, {1, 0, 0}}, 1);
  loa_db::loa_set& e = fm::load_set("FLAT", 1.0, "WATERB", 1.0);
  fm::segment(e, {1, 2});
  e.flpar.nodcen = 12;
  e.flpar.press = 1.0;
  e.flpar.qref = 1.0;
  fm::curves_ready();
  const auto st = tk::catch_stop([] { loaini(); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "LOAINI: THE WATER BAG OF LOAD SET FLAT ENCLOSES NO VOLUME");
}
