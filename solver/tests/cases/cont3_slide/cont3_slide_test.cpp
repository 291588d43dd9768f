// A whole run of contact 3 (slide.dat): the rigid block of cont3_block,
// pressed by 8 onto the plane with STATIC 0.3 and KINET 0.2, driven along
// x. While it slides the pair's mean force along x is the kinetic limit
// 0.2 x 8 = 1.6; at rest the stick spring keeps that force; driven again at
// v = 1e-5 it sticks, the force rising by the tangential stiffness of the
// four particles, 4 tpenal / (2 D dt^2) = 2e5, times v, 2 a second, until
// the static limit 0.3 x 8 = 2.4, and then slides at 1.6 again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testkit/contact4_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(Contact3Slide, KineticWhileSlidingStaticAgainAfterAStop) {
  tk::tmpdir dir;
  tk::spit(dir.file("slide.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/cont3_slide/slide.dat"));
  const tk::run_result r = tk::run_vosk({"slide.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("slide.rep"));

  const rs::ctc_file ctc = rs::read_ctc(dir.file("slide.@1.ctc"));
  ASSERT_EQ(ctc.npair, 1);
  ASSERT_EQ(ctc.times.size(), 16u);  // t = 0, 0.1, ..., 1.5
  const auto fx = [&](int i) { return ctc.values[std::size_t(i)][0][0]; };
  // Sliding (records of 0.5 and 0.6) and at rest (0.7 to 0.9).
  for (int i = 5; i <= 9; ++i) EXPECT_NEAR(fx(i), 1.6, 0.016) << ctc.times[std::size_t(i)];
  // Driven again: means over the records of 1.1 and 1.2 of the force
  // 1.6 + 2 (t - 0.91), then beyond the kinetic limit up to the static one,
  // and the kinetic limit once it slides.
  EXPECT_NEAR(fx(11), 1.6 + 2.0 * (1.05 - 0.91), 0.02);
  EXPECT_NEAR(fx(12), 1.6 + 2.0 * (1.15 - 0.91), 0.02);
  EXPECT_GT(fx(13), 2.2);
  for (int i = 10; i <= 15; ++i) EXPECT_LE(fx(i), 2.4 * 1.01) << ctc.times[std::size_t(i)];
  EXPECT_NEAR(fx(15), 1.6, 0.016);
  for (int i = 4; i <= 15; ++i) EXPECT_NEAR(ctc.values[std::size_t(i)][0][2], -8.0, 0.08);
}
