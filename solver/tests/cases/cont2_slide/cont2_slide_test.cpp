// A whole run of contact 2 (slide.dat): the rigid block of cont2_block,
// pressed by 2 onto the line with STATIC 0.3 and KINET 0.2, driven along x
// at v = 0.1 from t = 0.31. While it slides the pair's mean force along x
// is the kinetic limit 0.2 x 2 = 0.4, and each particle's friction work
// grows by its kinetic force 0.2 x 1 times the slip, v dt a step; each
// master node takes its share of the slaves' work, the line's two nodes
// together twice one particle's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/contact4_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(Contact2Slide, KineticForceAndFrictionWorkWhileSliding) {
  tk::tmpdir dir;
  tk::spit(dir.file("slide.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/cont2_slide/slide.dat"));
  const tk::run_result r = tk::run_vosk({"slide.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("slide.rep"));

  const rs::ctc_file ctc = rs::read_ctc(dir.file("slide.@1.ctc"));
  ASSERT_EQ(ctc.npair, 1);
  ASSERT_EQ(ctc.times.size(), 16u);  // t = 0, 0.1, ..., 1.5
  for (std::size_t i = 0; i < ctc.times.size(); ++i) {
    const std::vector<double>& f = ctc.values[i][0];
    if (ctc.times[i] > 0.45) {
      EXPECT_NEAR(f[0], 0.4, 0.004) << ctc.times[i];  // sliding
    } else if (ctc.times[i] > 0.15 && ctc.times[i] < 0.35) {
      EXPECT_NEAR(f[0], 0.0, 1e-9) << ctc.times[i];  // settled, at rest
    }
    if (ctc.times[i] > 0.15) {
      EXPECT_NEAR(f[1], -2.0, 0.02) << ctc.times[i];
    }
  }

  // Pressures and gaps of the two slave nodes at every field output.
  const rs::fc4_file fc4 = rs::read_fc4(dir.file("slide.@1.fc4"));
  ASSERT_EQ(fc4.pairs.size(), 1u);
  EXPECT_TRUE(fc4.pairs[0].press && fc4.pairs[0].wrink);
  ASSERT_GE(fc4.outputs.size(), 3u);
  for (std::size_t k = 1; k < fc4.outputs.size(); ++k) {
    ASSERT_EQ(fc4.outputs[k].press[0].size(), 2u);
    for (double p : fc4.outputs[k].press[0]) EXPECT_NEAR(p, 1.0, 0.01);
  }

  // Internal nodes 1, 2 the line, 3, 4 the particles, 5 the master node.
  const rs::fw4_file fw4 = rs::read_fw4(dir.file("slide.@1.fw4"), 5, 2);
  ASSERT_EQ(fw4.surfaces.size(), 1u);  // the line, a segment of nodes 1 and 2
  EXPECT_EQ(fw4.surfaces[0].lcseg, (std::vector<int>{1, 2}));
  ASSERT_EQ(fw4.wear.size(), fc4.outputs.size());
  ASSERT_GE(fw4.wear.size(), 3u);
  for (double w : fw4.wear[0]) EXPECT_EQ(w, 0.0);
  // The last two field outputs are 0.5 apart (t = 1.0 and 1.5), all sliding.
  const std::vector<double>& a = fw4.wear[fw4.wear.size() - 2];
  const std::vector<double>& b = fw4.wear.back();
  const double work = 0.2 * 1.0 * 0.1 * 0.5;
  EXPECT_NEAR(b[2] - a[2], work, 0.01 * work);
  EXPECT_NEAR(b[3] - a[3], work, 0.01 * work);
  EXPECT_NEAR((b[0] - a[0]) + (b[1] - a[1]), 2.0 * work, 0.02 * work);
  EXPECT_EQ(b[4], 0.0);
}
