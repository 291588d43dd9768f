// A whole run of a rubber strip (type 6, compressible neo-Hooke) of QUADL
// squares in a four-point and a one-point set, pulled slowly to a stretch
// of 1.2: both sets carry the same force along the strip, so the stress of
// their requested points follows the same stretch-stress curve, within 2 %
// once the start-up waves have settled (stretch 1.08 on), and rises.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// The times and the first stress of the one request of a history file.
std::vector<std::pair<double, double>> qr_history(const std::string& path) {
  std::vector<std::pair<double, double>> out;
  rs::cursor c(path);
  c.next();
  c.next();
  while (!c.done()) {
    const double t = c.next().r8();
    out.emplace_back(t, c.next().r8());
  }
  return out;
}

}  // namespace

TEST(QuadlRubberRun, OnePointAndFourPointSetsFollowTheSameCurve) {
  tk::tmpdir dir;
  tk::spit(dir.file("strip.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/quadl_rubber/strip.dat"));
  const tk::run_result r = tk::run_vosk({"strip.dat"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("strip.rep"));
  const auto four = qr_history(dir.file("strip.@1.p21")), one = qr_history(dir.file("strip.@1.p22"));
  ASSERT_EQ(four.size(), one.size());
  ASSERT_GE(four.size(), 20u);
  int compared = 0;
  for (std::size_t k = 0; k < four.size(); ++k) {
    ASSERT_EQ(four[k].first, one[k].first);
    if (four[k].first < 16.0) continue;  // stretch 1 + 0.05 t / 10
    EXPECT_NEAR(one[k].second, four[k].second, 0.02 * four[k].second) << "t " << four[k].first;
    if (k > 0) {
      EXPECT_GT(four[k].second, four[k - 1].second);
    }
    ++compared;
  }
  EXPECT_GE(compared, 10);
}
