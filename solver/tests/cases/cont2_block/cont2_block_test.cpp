// A whole run of contact 2 (block.dat): a rigid block of two particles of
// mass 1 each in plane strain, pressed by the load (0, -2) on its master
// onto a fixed line. Once settled the pair's mean force is (0, -2), and
// each particle carries half of it, F = 1, at the gap g of the penalty law
// with its own mass: -g npenal (1 + g / cutoff) / (2 dt^2) = F with npenal
// 0.1, cutoff -0.5, dt 0.001, that is 2 g^2 - g - 2e-5 = 0,
// g = (1 - sqrt(1 + 16e-5)) / 4.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testkit/contact4_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(Contact2Block, SettlesOnTheLineAtThePenaltyGap) {
  tk::tmpdir dir;
  tk::spit(dir.file("block.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/cont2_block/block.dat"));
  const tk::run_result r = tk::run_vosk({"block.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("block.rep"));

  const rs::ctc_file ctc = rs::read_ctc(dir.file("block.@1.ctc"));
  ASSERT_EQ(ctc.npair, 1);
  ASSERT_EQ(ctc.nvals, 2);
  ASSERT_EQ(ctc.masters.size(), 1u);
  EXPECT_EQ(ctc.masters[0], "LINE" + std::string(26, ' '));
  ASSERT_EQ(ctc.times.size(), 16u);  // t = 0, 0.1, ..., 1.5
  for (std::size_t i = 0; i < ctc.times.size(); ++i) {
    if (ctc.times[i] < 0.3) continue;
    const std::vector<double>& f = ctc.values[i][0];
    ASSERT_EQ(f.size(), 2u);
    EXPECT_NEAR(f[0], 0.0, 0.02) << ctc.times[i];
    EXPECT_NEAR(f[1], -2.0, 0.02) << ctc.times[i];
  }

  const double g = (1.0 - std::sqrt(1.0 + 16.0e-5)) / 4.0;
  const rs::fc4_file fc4 = rs::read_fc4(dir.file("block.@1.fc4"));
  ASSERT_EQ(fc4.pairs.size(), 1u);
  EXPECT_TRUE(fc4.pairs[0].wrink);
  EXPECT_FALSE(fc4.pairs[0].press);
  ASSERT_GE(fc4.outputs.size(), 2u);
  const std::vector<double>& gaps = fc4.outputs.back().gaps[0];
  ASSERT_EQ(gaps.size(), 2u);
  for (double v : gaps) EXPECT_NEAR(v, g, 0.01 * std::abs(g));
  // The deepest gap of the run stays far from the cut-off.
  for (double v : fc4.outputs.back().mingaps[0]) EXPECT_GT(v, -0.5);
}
