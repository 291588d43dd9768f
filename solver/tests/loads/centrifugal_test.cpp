// Centrifugal loads of a step (loadce): the force of every node's unscaled
// mass at its current distance from each rotating set's axis.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "loads/follower_model.h"
#include "loads/loa_db.h"
#include "loads/loadfl.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace fm = vosk::testkit::follower;

namespace {

loa_db::loa_set& spin(const std::string& lbl, double factor, double omega, std::array<double, 3> a,
                      std::array<double, 3> b, double curve = 1.0) {
  loa_db::loa_set& s = fm::load_set(lbl, factor, "", curve);
  s.icent = 1000;
  s.angvel = omega;
  s.apoin = a;
  s.bpoin = b;
  ++loa_db::icloa;
  return s;
}

// Unscaled masses m per node, lumped with the mass-scaling factor.
void masses(const std::vector<double>& m, double mscal) {
  ctrl_db::mscal = mscal;
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int i = 1; i <= ctrl_db::ndime; ++i) npo_db::emass(i, n) = m[std::size_t(n - 1)] * mscal;
}

std::array<double, 3> centrifugal(int node) {
  npo_db::resid.fill(0.0);
  int istop = 7;
  loadce(0.5, istop);
  EXPECT_EQ(istop, 0);
  std::array<double, 3> f{};
  // resid counts applied forces negative.
  for (int i = 1; i <= ctrl_db::ndime; ++i) f[std::size_t(i - 1)] = -npo_db::resid(i, node);
  return f;
}

struct Centrifugal : ::testing::Test {
  tk::card_deck deck{""};
};

}  // namespace

TEST_F(Centrifugal, TheForceOfTheUnscaledMassAwayFromTheAxis) {
  // Mass 2 at distance 0.5 from the z axis through (1, 1, 0), omega 10:
  // m omega^2 r = 100 away from the axis.
  struct row {
    const char* what;
    double factor, curve, mscal, force;
  };
  const std::vector<row> rows = {
      {"plain", 1.0, 1.0, 1.0, 100.0},
      {"factor 2", 2.0, 1.0, 1.0, 400.0},
      {"curve 2", 1.0, 2.0, 1.0, 400.0},
      // Lumped masses four times larger, omega divided by 4 before squaring.
      {"mass scaling 4", 1.0, 1.0, 4.0, 25.0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck d("");
    fm::model(3, {{1.3, 1.4, 2.0}, {1.0, 1.0, 5.0}, {4, 4, 4}});
    masses({2.0, 3.0, 0.0}, r.mscal);
    spin("C", r.factor, 10.0, {1, 1, 0}, {1, 1, 3}, r.curve);
    fm::curves_ready();
    const std::array<double, 3> f = centrifugal(1);
    EXPECT_NEAR(f[0], r.force * 0.6, 1e-10);
    EXPECT_NEAR(f[1], r.force * 0.8, 1e-10);
    EXPECT_NEAR(f[2], 0.0, 1e-10);
    // On the axis, or without mass: nothing.
    EXPECT_EQ(centrifugal(2), (std::array<double, 3>{}));
    EXPECT_EQ(centrifugal(3), (std::array<double, 3>{}));
  }
}

TEST_F(Centrifugal, SetsAboutDifferentAxesAddAndTheForceFollowsTheNode) {
  fm::model(3, {{0.0, 0.5, 0.5}});
  masses({2.0}, 1.0);
  spin("A", 1.0, 10.0, {0, 0, 0}, {1, 0, 0});       // about x: r = sqrt(0.5) along (0, 1, 1)
  fm::load_set("NONE", 1.0, "", 1.0);                // no centrifugal load
  spin("B", 1.0, 5.0, {0, 0, 0}, {0, 0, 2});        // about z: r = 0.5 along y
  fm::curves_ready();
  std::array<double, 3> f = centrifugal(1);
  EXPECT_NEAR(f[0], 0.0, 1e-12);
  EXPECT_NEAR(f[1], 200.0 * 0.5 + 50.0 * 0.5, 1e-12);
  EXPECT_NEAR(f[2], 200.0 * 0.5, 1e-12);
  // Moved out to twice the distance: twice the force.
  for (int i = 1; i <= 3; ++i) npo_db::coora(i, 1) *= 2.0;
  f = centrifugal(1);
  EXPECT_NEAR(f[1], 2.0 * 125.0, 1e-12);
  EXPECT_NEAR(f[2], 2.0 * 100.0, 1e-12);
}

TEST_F(Centrifugal, InPlaneTheAxisIsALineOfThePlane) {
  // Axis A = (0, 0), B = (0, 1): m omega^2 |x| along x, away from x = 0.
  fm::model(2, {{-0.5, 3.0, 0}, {0.25, -1.0, 0}});
  masses({2.0, 2.0}, 1.0);
  spin("P", 1.0, 10.0, {0, 0, 0}, {0, 1, 0});
  fm::curves_ready();
  EXPECT_NEAR(centrifugal(1)[0], -100.0, 1e-12);
  EXPECT_NEAR(centrifugal(1)[1], 0.0, 1e-12);
  EXPECT_NEAR(centrifugal(2)[0], 50.0, 1e-12);
}
