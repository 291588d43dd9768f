// A whole run of a cantilever strip of 40 x 1 cells of LBST triangles
// (100 long, 2.5 wide, 5 thick, E 210000, Poisson's ratio 0, rho 7.85e-9),
// clamped at x = 0 by fixities with the rotation-free boundary code and set
// vibrating by an initial velocity: the period of the tip's deflection is
// that of the first bending mode, f1 = 1.875^2/(2 pi L^2) sqrt(E t^2/(12 rho))
// = 417.71. The same run on four threads writes the same history.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(LbstFreeVibration, TheTipSwingsAtTheFirstBendingFrequencyOnAnyThreadCount) {
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/lbst_free_vibration/strip.dat");
  tk::tmpdir one, four;
  tk::spit(one.file("job.dat"), data);
  tk::spit(four.file("job.dat"), data);
  const tk::run_result r1 = tk::run_vosk({"job.dat", "CPU=1"}, one.path().string());
  ASSERT_EQ(r1.status, 0) << r1.screen;
  const tk::run_result r4 = tk::run_vosk({"job.dat", "CPU=4"}, four.path().string());
  ASSERT_EQ(r4.status, 0) << r4.screen;

  const double len = 100.0, t = 5.0, e = 210000.0, rho = 7.85e-9;
  const double f1 = 1.875 * 1.875 / (2 * std::numbers::pi * len * len) * std::sqrt(e * t * t / (12 * rho));
  const rs::history h = rs::read_history(one.file("job.@1.p11"));
  ASSERT_EQ(h.labels, (std::vector<int>{41}));
  // The tip starts at rest in place moving up: its next upward zero crossing
  // ends the first period.
  std::vector<double> ups;
  double amp = 0.0;
  for (std::size_t k = 1; k < h.times.size(); ++k) {
    const double w0 = h.values[k - 1][2], w1 = h.values[k][2];
    amp = std::max(amp, std::abs(w1));
    if (w0 < 0.0 && w1 >= 0.0) ups.push_back(h.times[k - 1] + (h.times[k] - h.times[k - 1]) * w0 / (w0 - w1));
  }
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_NEAR(1.0 / ups[0], f1, 0.03 * f1);

  // Four threads: the same history to rounding.
  const rs::history h4 = rs::read_history(four.file("job.@1.p11"));
  ASSERT_EQ(h4.times.size(), h.times.size());
  for (std::size_t k = 0; k < h.times.size(); ++k) {
    EXPECT_EQ(h4.times[k], h.times[k]) << k;
    ASSERT_EQ(h4.values[k].size(), h.values[k].size());
    for (std::size_t i = 0; i < h.values[k].size(); ++i)
      EXPECT_NEAR(h4.values[k][i], h.values[k][i], 1e-9 * amp) << k << " " << i;
  }
}
