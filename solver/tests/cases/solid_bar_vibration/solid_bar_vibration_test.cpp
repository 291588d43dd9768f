// A whole run of a clamped-free bar of 20 x 1 x 1 SOLID hexahedra (L 20,
// E 210000, Poisson's ratio 0, rho 7.85e-9) released from the uniform axial
// velocity v0 = 1000. The stress wave from the clamp makes the tip move as
// a triangle wave of period 4 L / c, c = sqrt(E / rho): it passes through
// zero downwards at 2 L / c and upwards at 4 L / c, with the amplitude
// v0 L / c; the point next to the clamp is under the tension rho c v0 until
// 2 L / c.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(SolidBarVibration, TheTipSwingsAtTheAxialFrequency) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/solid_bar_vibration/bar.dat"));
  const tk::run_result r = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("job.rep"));

  const double len = 20.0, e = 210000.0, rho = 7.85e-9, v0 = 1000.0;
  const double c = std::sqrt(e / rho), period = 4 * len / c;
  const rs::history h = rs::read_history(dir.file("job.@1.p11"));
  ASSERT_EQ(h.labels, (std::vector<int>{21}));
  ASSERT_GT(h.times.size(), 10u);
  EXPECT_GT(h.times.back(), 1.2 * period);
  std::vector<double> downs, ups;
  double amp = 0.0;
  for (std::size_t k = 1; k < h.times.size(); ++k) {
    const double u0 = h.values[k - 1][0], u1 = h.values[k][0];
    amp = std::max(amp, std::abs(u1));
    const double t = h.times[k - 1] + (h.times[k] - h.times[k - 1]) * u0 / (u0 - u1);
    if (u0 > 0.0 && u1 <= 0.0) downs.push_back(t);
    if (u0 < 0.0 && u1 >= 0.0) ups.push_back(t);
  }
  ASSERT_EQ(downs.size(), 1u);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_NEAR(downs[0], period / 2, 0.02 * period / 2);
  EXPECT_NEAR(ups[0], period, 0.02 * period);  // the frequency c / (4 L) within 2 %
  EXPECT_NEAR(amp, v0 * len / c, 0.05 * v0 * len / c);

  // The Gauss-point history: requests 1 and 160 (the points of elements 1
  // and 20), nine values a point; the first point's sigma_xx over the
  // middle of the first half period.
  const std::vector<rs::rec> recs = rs::records(dir.file("job.@1.p21"));
  ASSERT_GT(recs.size(), 5u);
  rs::rec h1 = recs[0];
  EXPECT_EQ(h1.i4(), 2);
  EXPECT_EQ(h1.i4(), 8);
  EXPECT_EQ(h1.i4(), 1);
  EXPECT_EQ(h1.i4(), 160);
  double sum = 0.0;
  int n = 0;
  for (std::size_t k = 2; k + 2 < recs.size(); k += 3) {
    rs::rec t = recs[k], p = recs[k + 1];
    ASSERT_EQ(t.size(), 8u);
    ASSERT_EQ(p.size(), 72u);
    ASSERT_EQ(recs[k + 2].size(), 72u);
    const double time = t.r8(), sxx = p.r8();
    if (time > 0.15 * period && time < 0.35 * period) {
      sum += sxx;
      ++n;
    }
  }
  ASSERT_GT(n, 3);
  EXPECT_NEAR(sum / n, rho * c * v0, 0.05 * rho * c * v0);
}
