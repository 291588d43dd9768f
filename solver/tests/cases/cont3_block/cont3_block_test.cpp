// A whole run of contact 3 (block.dat): a rigid block of four particles of
// mass 1 each pressed by the load (0, 0, -8) on its master onto a fixed
// plane. Once settled the pair's mean force is the load, and each particle
// carries a quarter of it, F = 2, at the gap g of the penalty law with the
// critical stiffness of its own mass (D = 1 / 1): -g npenal (1 + g / cutoff)
// / (2 D dt^2) = F with npenal 0.1, cutoff -0.5, dt 0.001, that is
// 2 g^2 - g - 4e-5 = 0, g = (1 - sqrt(1 + 32e-5)) / 4.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testkit/contact4_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(Contact3Block, SettlesOnThePlaneAtThePenaltyGap) {
  tk::tmpdir dir;
  tk::spit(dir.file("block.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/cont3_block/block.dat"));
  const tk::run_result r = tk::run_vosk({"block.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("block.rep"));

  const rs::ctc_file ctc = rs::read_ctc(dir.file("block.@1.ctc"));
  ASSERT_EQ(ctc.npair, 1);
  ASSERT_EQ(ctc.masters.size(), 1u);
  EXPECT_EQ(ctc.masters[0].substr(0, 6), "PLANE ");
  ASSERT_GE(ctc.times.size(), 15u);
  int settled = 0;
  for (std::size_t i = 0; i < ctc.times.size(); ++i) {
    if (ctc.times[i] < 0.8) continue;
    ++settled;
    const std::vector<double>& f = ctc.values[i][0];
    EXPECT_NEAR(f[0], 0.0, 0.08) << ctc.times[i];
    EXPECT_NEAR(f[1], 0.0, 0.08) << ctc.times[i];
    EXPECT_NEAR(f[2], -8.0, 0.08) << ctc.times[i];
  }
  EXPECT_GE(settled, 7);

  const double g = (1.0 - std::sqrt(1.0 + 32.0e-5)) / 4.0;
  const rs::fc4_file fc4 = rs::read_fc4(dir.file("block.@1.fc4"));
  ASSERT_EQ(fc4.pairs.size(), 1u);
  EXPECT_TRUE(fc4.pairs[0].wrink);
  ASSERT_FALSE(fc4.outputs.empty());
  const std::vector<double>& gaps = fc4.outputs.back().gaps[0];
  ASSERT_EQ(gaps.size(), 4u);
  for (double v : gaps) EXPECT_NEAR(v, g, 0.01 * std::abs(g));
  // The deepest gap of the run stays far from the cut-off.
  for (double v : fc4.outputs.back().mingaps[0]) EXPECT_GT(v, -0.5);
}
