// A whole run of contact 1 (wire.dat): a TRUSS wire lying on the wall of a
// fixed tube line, pressed across the tube by F = 0.002 at each of its
// three nodes and pulled along it from t = 0.31. Once settled the pair's
// mean force on the tube is the total load 3F = 0.006 across it and, while
// the wire slides, the kinetic share 0.1 x 0.006 along it; each slave
// node's mean normal force is its load F.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/contact4_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(Contact1Wire, ForceAcrossAndFrictionAlongTheTube) {
  tk::tmpdir dir;
  tk::spit(dir.file("wire.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/cont1_wire/wire.dat"));
  const tk::run_result r = tk::run_vosk({"wire.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("wire.rep"));

  const rs::ctc_file ctc = rs::read_ctc(dir.file("wire.@1.ctc"));
  ASSERT_EQ(ctc.npair, 1);
  ASSERT_EQ(ctc.times.size(), 15u);  // t = 0, 0.05, ..., 0.7
  for (std::size_t i = 0; i < ctc.times.size(); ++i) {
    const std::vector<double>& f = ctc.values[i][0];
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[2], 0.0);
    if (ctc.times[i] > 0.3) {
      EXPECT_NEAR(f[1], 0.006, 0.00006) << ctc.times[i];  // settled on the wall
    }
    if (ctc.times[i] > 0.15 && ctc.times[i] < 0.31) {
      EXPECT_NEAR(f[0], 0.0, 1e-9) << ctc.times[i];  // at rest
    }
    if (ctc.times[i] > 0.4) {
      EXPECT_NEAR(f[0], 0.0006, 0.000006) << ctc.times[i];  // sliding
    }
  }

  const rs::fc4_file fc4 = rs::read_fc4(dir.file("wire.@1.fc4"));
  ASSERT_EQ(fc4.pairs.size(), 1u);
  EXPECT_TRUE(fc4.pairs[0].press && !fc4.pairs[0].wrink);
  ASSERT_GE(fc4.outputs.size(), 2u);
  ASSERT_EQ(fc4.outputs.back().press[0].size(), 3u);
  for (double p : fc4.outputs.back().press[0]) EXPECT_NEAR(p, 0.002, 0.00004);
}
