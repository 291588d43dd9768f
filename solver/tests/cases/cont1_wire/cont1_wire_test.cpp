// A whole run of contact 1 (wire.dat): a TRUSS wire lying on the wall of a
// fixed tube line, pressed across the tube by F = 0.002 at each of its
// three nodes and pulled along it from t = 0.31. Once settled the pair's
// mean force on the tube is the total load 3F = 0.006 across it and, while
// the wire slides, the kinetic share 0.1 x 0.006 along it; each slave
// node's mean normal force is its load F. The penalty holding F is
// npenal (-g) m / (2 dt^2), so each node stands -g = 2 F dt^2 / (npenal m)
// beyond the tube's wall: with dt 1e-4, npenal 0.1 and the TRUSS masses
// rho A L / 2 = 0.005 at the ends and 0.01 in the middle, 8e-8 and 4e-8
// (the wire starts on the wall, so its displacement across the tube is
// -g).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/contact4_files.h"
#include "testkit/result_files.h"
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

  const rs::history h = rs::read_history(dir.file("wire.@1.p11"));
  ASSERT_EQ(h.count, 3);
  ASSERT_EQ(h.nvals, 3);
  const double dt = 1.0e-4, force = 0.002, npenal = 0.1, masses[3] = {0.005, 0.01, 0.005};
  int settled = 0;
  for (std::size_t t = 0; t < h.times.size(); ++t) {
    if (h.times[t] < 0.1) continue;
    ++settled;
    for (int n = 0; n < 3; ++n) {
      const double gap = 2.0 * force * dt * dt / (npenal * masses[n]);
      EXPECT_NEAR(h.values[t][std::size_t(3 * n + 1)], gap, 0.01 * gap) << h.times[t] << " node " << n + 1;
    }
  }
  EXPECT_GE(settled, 10);

  const rs::fc4_file fc4 = rs::read_fc4(dir.file("wire.@1.fc4"));
  ASSERT_EQ(fc4.pairs.size(), 1u);
  EXPECT_TRUE(fc4.pairs[0].press && !fc4.pairs[0].wrink);
  ASSERT_GE(fc4.outputs.size(), 2u);
  ASSERT_EQ(fc4.outputs.back().press[0].size(), 3u);
  for (double p : fc4.outputs.back().press[0]) EXPECT_NEAR(p, 0.002, 0.00004);
}
