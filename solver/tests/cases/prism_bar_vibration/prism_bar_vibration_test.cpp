// A whole run of a clamped-free bar of 20 x 1 x 1 cells of two PRISM
// prisms each (L 20, E 210000, Poisson's ratio 0, rho 7.85e-9) set
// vibrating axially in its first mode: the tip's displacement has the
// frequency sqrt(E / rho) / (4 L) (the period 1.5467e-5) within 2 % and the
// amplitude of the mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// The run ended normally.
void expect_run_to_the_end(const tk::run_result& r, const tk::tmpdir& dir) {
  EXPECT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("job.rep"));
}

}  // namespace

TEST(PrismBarVibration, TheTipVibratesAtTheAxialPeriod) {
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/prism_bar_vibration/bar.dat");
  tk::tmpdir one;
  tk::spit(one.file("job.dat"), data);
  expect_run_to_the_end(tk::run_vosk({"job.dat", "CPU=1"}, one.path().string()), one);

  const double len = 20.0, e = 210000.0, rho = 7.85e-9;
  const double period = 4 * len / std::sqrt(e / rho);
  const rs::history h = rs::read_history(one.file("job.@1.p11"));
  ASSERT_EQ(h.labels, (std::vector<int>{21}));
  ASSERT_FALSE(h.times.empty());
  EXPECT_GT(h.times.back(), 1.25 * period);  // the whole run is in the file
  // The tip starts in place moving along +x: its next upward zero crossing
  // ends the first period.
  std::vector<double> ups;
  double amp = 0.0;
  for (std::size_t k = 1; k < h.times.size(); ++k) {
    const double u0 = h.values[k - 1][0], u1 = h.values[k][0];
    amp = std::max(amp, std::abs(u1));
    if (u0 < 0.0 && u1 >= 0.0) ups.push_back(h.times[k - 1] + (h.times[k] - h.times[k - 1]) * u0 / (u0 - u1));
  }
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_NEAR(ups[0], period, 0.02 * period);
  // the amplitude of the mode, v0 / omega with omega = 2 pi / period
  EXPECT_NEAR(amp, 1000.0 * period / (2 * 3.14159265358979), 0.03 * amp);
}
