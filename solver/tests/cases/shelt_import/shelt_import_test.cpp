// A whole run of the yielding SHELT strip of strip.dat under its held tip
// load: the first strategy settles it on its plastic deflection and
// exports the set with its displacements and Gauss-point state; the second
// imports the file over the set itself (OVERWR), which rewrites every node
// with the exported one, nodal systems included, and holds the load. The
// strip is in balance with its load when it is exported, so, released
// from rest with the same state, it stays where it was: the mean tip
// deflection over the second strategy (one bending period) is the mean
// over the last period of the first within 1 %, and it is a plastic one,
// above the elastic P L^3 / (3 E I).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// The mean tip deflection of the history file over [from, to].
double mean_tip(const rs::history& h, double from, double to) {
  double sum = 0.0;
  int n = 0;
  for (std::size_t k = 0; k < h.times.size(); ++k)
    if (h.times[k] >= from && h.times[k] <= to) {
      sum += h.values[k][2];
      ++n;
    }
  EXPECT_GT(n, 50);
  return n > 0 ? sum / n : 0.0;
}

}  // namespace

TEST(SheltImportRun, AStripImportedOverItselfStaysOnItsPlasticDeflection) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/shelt_import/strip.dat"));
  const tk::run_result r = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  const double len = 100.0, b = 5.0, t = 5.0, e = 210000.0, rho = 7.85e-9, p = 30.0;
  const double elastic_tip = p * len * len * len / (3.0 * e * b * t * t * t / 12.0);
  const double period = 2 * std::numbers::pi * len * len / (1.875 * 1.875) / std::sqrt(e * t * t / (12 * rho));
  const rs::history first = rs::read_history(dir.file("job.@1.p11"));
  const rs::history second = rs::read_history(dir.file("job.@2.p11"));
  ASSERT_GT(first.times.back(), 8.39e-3);
  ASSERT_GT(second.times.back(), 1.079e-2);
  const double before = mean_tip(first, first.times.back() - period, first.times.back());
  const double after = mean_tip(second, 8.4e-3, 1.08e-2);
  EXPECT_GT(before, 1.05 * elastic_tip);
  EXPECT_NEAR(after, before, 0.01 * before);
}
