// Whole runs of NBST sets.
//
// strip.dat: a cantilever strip of 40 x 1 cells of NBST triangles (100 long,
// 2.5 wide, 5 thick, E 210000, Poisson's ratio 0, rho 7.85e-9), clamped at
// x = 0 by fixities with the rotation-free boundary code and set vibrating
// by an initial velocity: the period of the tip's deflection is that of the
// first bending mode, f1 = 1.875^2/(2 pi L^2) sqrt(E t^2/(12 rho)) = 417.71.
//
// tjoint.dat: a plate and its stiffener meeting along a branching side of
// three elements (768 triangles, GSHEAR), clamped at one end and pushed down
// at the other: the run ends normally, the beam bends with the stiffener's
// top following its foot, and the runs on one and four threads write the
// same element results and node history to rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cases/strip_vibration.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(NbstPlate, AClampedStripSwingsAtTheFirstBendingFrequency) {
  tk::expect_first_bending_frequency("nbst_plate");
}

TEST(NbstPlate, AStiffenedPlateRunsToItsEndAlikeOnOneAndFourThreads) {
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/nbst_plate/tjoint.dat");
  tk::tmpdir one, four;
  tk::spit(one.file("tee.dat"), data);
  tk::spit(four.file("tee.dat"), data);
  const tk::run_result r1 = tk::run_vosk({"tee.dat", "CPU=1"}, one.path().string());
  ASSERT_EQ(r1.status, 0) << r1.screen;
  const tk::run_result r4 = tk::run_vosk({"tee.dat", "CPU=4"}, four.path().string());
  ASSERT_EQ(r4.status, 0) << r4.screen;

  // Nodes 163 and 377 at x = 24, the stiffener's foot on the branching side
  // and its top, every 1e-5 up to 1e-4: the pushed end has gone down by 0.1
  // and the middle of the beam by less, the stiffener's top with its foot.
  const rs::history h = rs::read_history(one.file("tee.@1.p11"));
  ASSERT_EQ(h.labels, (std::vector<int>{163, 377}));
  ASSERT_GE(h.times.size(), 10u);
  EXPECT_NEAR(h.times.back(), 1e-4, 1e-6);
  const std::vector<double>& last = h.values.back();
  ASSERT_EQ(last.size(), 2u * std::size_t(h.nvals));
  const double w1 = last[2], w2 = last[std::size_t(h.nvals) + 2];
  EXPECT_LT(w1, -1e-3);
  EXPECT_GT(w1, -0.1);
  EXPECT_NEAR(w2, w1, 0.2 * std::abs(w1));

  // One thread and four: the same history and element results to rounding.
  const rs::history h4 = rs::read_history(four.file("tee.@1.p11"));
  ASSERT_EQ(h4.times.size(), h.times.size());
  for (std::size_t k = 0; k < h.times.size(); ++k) {
    EXPECT_NEAR(h4.times[k], h.times[k], 1e-12 * h.times.back()) << k;
    ASSERT_EQ(h4.values[k].size(), h.values[k].size());
    for (std::size_t i = 0; i < h.values[k].size(); ++i)
      EXPECT_NEAR(h4.values[k][i], h.values[k][i], 1e-9 * std::abs(w1)) << k << " " << i;
  }
  std::vector<rs::rec> f1 = rs::records(one.file("tee.@1.f16"));
  std::vector<rs::rec> f4 = rs::records(four.file("tee.@1.f16"));
  ASSERT_EQ(f1.size(), 2u * 768u);  // outputs at 5e-5 and 1e-4
  ASSERT_EQ(f4.size(), f1.size());
  std::vector<double> v1, v4;
  for (std::size_t k = 0; k < f1.size(); ++k) {
    ASSERT_EQ(f1[k].size(), 13u * 8u) << k;
    ASSERT_EQ(f4[k].size(), f1[k].size()) << k;
    for (int i = 0; i < 13; ++i) {
      v1.push_back(f1[k].r8());
      v4.push_back(f4[k].r8());
    }
  }
  double scale = 0.0;
  for (double v : v1) scale = std::max(scale, std::abs(v));
  ASSERT_GT(scale, 0.0);
  for (std::size_t i = 0; i < v1.size(); ++i) EXPECT_NEAR(v4[i], v1[i], 1e-9 * scale) << i;
}
