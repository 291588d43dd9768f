// The position update: increments by code with the multiplier of the
// prescribed values, and the rotation of two- and three-dimensional nodal
// systems.
#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>

#include "hand_model.h"
#include "mainp/coract.h"
#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

class PositionUpdate : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
};

TEST_F(PositionUpdate, PrescribedValuesUseTheMultiplierWhateverTheIncrementsHold) {
  // Node 1: x prescribed (row 1), y equation 1; node 2: x the slave of row 1
  // (factor 3) and of equation 1 (factor -1), y the unused code -10000000.
  tk::hand_model(2, 2, {{-10000001, 1}, {-1, -10000000}}, 1, 1);
  tk::slaves({{{-10000001, 3.0}, {1, -1.0}}});
  npo_db::coora(1, 1) = 1.0, npo_db::coora(2, 2) = 7.0;
  rvec ddisp(1);
  ddisp(1) = 0.125;
  const double fixvl[1] = {2.0};
  coract(0.5, fixvl, ddisp, npo_db::coora, npo_db::euler);
  EXPECT_EQ(npo_db::coora(1, 1), 2.0);
  EXPECT_EQ(npo_db::coora(2, 1), 0.125);
  EXPECT_EQ(npo_db::coora(1, 2), 3.0 * 2.0 * 0.5 - 0.125);
  EXPECT_EQ(npo_db::coora(2, 2), 7.0);
}

TEST_F(PositionUpdate, TwoDimensionalNodalAnglesTurnByTheirRotationIncrement) {
  tk::hand_model(2, 3, {{1, 2, 3}, {4, 5, 0}, {6, 7, 8}, {9, 10, -10000001}}, 10, 1);
  ctrl_db::neulr = 1;
  npo_db::euler.allocate(1, 4);
  npo_db::euler.fill(0.5);
  npo_db::naeul(1) = npo_db::naeul(2) = npo_db::naeul(4) = true;  // node 3 has no system
  rvec ddisp(10);
  for (int k = 1; k <= 10; ++k) ddisp(k) = k / 100.0;
  const double fixvl[1] = {4.0};
  coract(0.25, fixvl, ddisp, npo_db::coora, npo_db::euler);
  EXPECT_EQ(npo_db::euler(1, 1), 0.5 + 0.03);
  EXPECT_EQ(npo_db::euler(1, 2), 0.5);  // code 0: the angle stays
  EXPECT_EQ(npo_db::euler(1, 3), 0.5);
  EXPECT_EQ(npo_db::euler(1, 4), 0.5 + 1.0);
  EXPECT_EQ(npo_db::coora(1, 3), 0.06);
  EXPECT_EQ(npo_db::coora(2, 4), 0.10);
}

TEST_F(PositionUpdate, ThreeDimensionalNodalSystemsTurnByTheRotationVector) {
  tk::hand_model(3, 6, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 0, 0, 0}}, 9);
  ctrl_db::neulr = 9;
  npo_db::euler.allocate(9, 2);
  for (int n = 1; n <= 2; ++n) npo_db::euler(1, n) = npo_db::euler(5, n) = npo_db::euler(9, n) = 1.0;
  npo_db::euler(2, 2) = 0.25;  // any matrix: it must stay as it is
  npo_db::naeul.fill(true);
  rvec ddisp(9);
  const double a = 0.3;
  ddisp(6) = a;  // a turn about the node's third axis
  ddisp(7) = 1.5;
  coract(1.0, nullptr, ddisp, npo_db::coora, npo_db::euler);
  const double c = std::cos(a), s = std::sin(a);
  const double expected[9] = {c, s, 0.0, -s, c, 0.0, 0.0, 0.0, 1.0};
  for (int i = 1; i <= 9; ++i) EXPECT_NEAR(npo_db::euler(i, 1), expected[i - 1], 1e-15) << i;
  const double kept[9] = {1.0, 0.25, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(npo_db::euler(i, 2), kept[i - 1]) << i;
  EXPECT_EQ(npo_db::coora(1, 2), 1.5);
}

TEST_F(PositionUpdate, WithoutNodalSystemsTheRotationsAreNotApplied) {
  tk::hand_model(3, 6, {{1, 2, 3, 4, 5, 6}}, 6);
  npo_db::euler(1, 1) = 5.0;
  npo_db::naeul.fill(true);
  rvec ddisp(6);
  ddisp.fill(0.5);
  coract(1.0, nullptr, ddisp, npo_db::coora, npo_db::euler);
  EXPECT_EQ(npo_db::euler(1, 1), 5.0);
  EXPECT_EQ(npo_db::coora(3, 1), 0.5);
}

TEST_F(PositionUpdate, EveryThreadCountMovesEachNodeOnceAndKeepsItsStart) {
  // Five nodes of every kind of code (equation, prescribed, dependent, none,
  // the unused -10000000), one node a thread and more; coordinates 10 n + d.
  const double moved[5][2] = {{11.125, 12.25}, {22.0, 22.375}, {33.875, 32.0}, {41.5, 42.0}, {51.625, 52.75}};
  const int most = omp_get_max_threads();
  const tk::small_grains grains;
  for (int threads : {1, 2, 3, 5}) {
    SCOPED_TRACE(threads);
    tk::hand_model(2, 2, {{1, 2}, {-10000001, 3}, {-1, 0}, {4, -10000000}, {5, 6}}, 6, 1);
    tk::slaves({{{-10000001, 3.0}, {1, -1.0}}});
    for (int n = 1; n <= 5; ++n)
      for (int d = 1; d <= 2; ++d) npo_db::coora(d, n) = 10.0 * n + d;
    rvec ddisp(6);
    for (int k = 1; k <= 6; ++k) ddisp(k) = k / 8.0;
    const double fixvl[1] = {2.0};
    omp_set_num_threads(threads);
    coract(0.5, fixvl, ddisp, npo_db::coora, npo_db::euler, &npo_db::coorc);
    omp_set_num_threads(most);
    for (int n = 1; n <= 5; ++n)
      for (int d = 1; d <= 2; ++d) {
        EXPECT_EQ(npo_db::coorc(d, n), 10.0 * n + d) << n << ' ' << d;
        EXPECT_EQ(npo_db::coora(d, n), moved[n - 1][d - 1]) << n << ' ' << d;
      }
  }
}

}  // namespace
