// A whole run of a cantilever strip of 20 x 1 cells of BST triangles, 40
// along it (L = 100, b = 5, t = 10, E = 210000, Poisson's ratio 0,
// rho = 7.85e-9), clamped at x = 0 and loaded at its free end by a load set
// of factor 2 with two point loads of 25 along z, P = 100 in all, ramped up over ten
// periods of the first bending mode (f1 = 1.875^2/(2 pi L^2)
// sqrt(E t^2/(12 rho))) and then held: the tip deflection averaged over one
// period of the hold is the static P L^3/(3 E I), I = b t^3/12. The same
// run dumped inside its strategy and restarted there writes the same result
// and history files, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string strip() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/point_load/strip.dat"); }

bool listed(const std::string& listing, const std::string& line) {
  return listing.find("\n" + line + "\n") != std::string::npos;
}

}  // namespace

TEST(PointLoadRun, TheHeldTipLoadBendsTheStripAsTheBeamFormulaSays) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), strip());
  const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;

  const double len = 100.0, b = 5.0, t = 10.0, e = 210000.0, rho = 7.85e-9, p = 100.0;
  const double inertia = b * t * t * t / 12.0;
  const double static_tip = p * len * len * len / (3.0 * e * inertia);
  ASSERT_LT(static_tip / len, 0.01);
  const double f1 = 1.875 * 1.875 / (2 * std::numbers::pi * len * len) * std::sqrt(e * t * t / (12 * rho));
  const double period = 1.0 / f1;

  const rs::history h = rs::read_history(dir.file("job.@1.p11"));
  ASSERT_EQ(h.labels, (std::vector<int>{21}));
  double sum = 0.0;
  int n = 0;
  for (std::size_t k = 0; k < h.times.size(); ++k)
    if (h.times[k] >= 10 * period && h.times[k] < 11 * period) {
      sum += h.values[k][2];
      ++n;
    }
  ASSERT_GT(n, 50);
  EXPECT_NEAR(sum / n, static_tip, 0.03 * static_tip);

  const std::string listing = tk::slurp(dir.file("job.rsn"));
  EXPECT_TRUE(listed(listing, "  L O A D   R E A D   I N   T H E   P R E S E N T   S T R A T E G Y"));
  EXPECT_TRUE(listed(listing, "======== Reference Load Set No. TIP  ========"));
  EXPECT_TRUE(listed(listing, "Load Case  -Tip load across the free end"));
  EXPECT_TRUE(listed(listing, "  L O A D   A P P L I E D   I N   T H E   P R E S E N T   S T R A T E G Y"));
  EXPECT_TRUE(listed(listing, " REFERENCE Load SET TIP"));
}

TEST(PointLoadRun, ARunRestartedInsideItsStrategyWritesTheSameResults) {
  const std::string data = strip();
  tk::tmpdir whole, dir;
  const std::vector<std::string> words = {"job.dat", "FRQ=-10000", "CPU=1"};
  tk::spit(whole.file("job.dat"), data);
  const tk::run_result run = tk::run_vosk(words, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  // The dump before the last one is at a multiple of 10000 steps, so of the
  // 100 steps between increments.
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "job.dat", data,
                                         {"FRQ=-10000", "CPU=1"}),
            "");

  for (const char* f : {"job.@1.f16", "job.@1.p11"}) {
    SCOPED_TRACE(f);
    const std::string a = tk::slurp(whole.file(f));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(tk::slurp(dir.file(f)) == a);
  }
}
