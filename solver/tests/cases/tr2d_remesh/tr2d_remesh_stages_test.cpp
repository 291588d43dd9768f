// Whole run: a stage that is remeshed again before its first output time
// (the upset block of upset_block.h remeshed at t = 0.5 and again at
// 0.5005, a few steps later, with outputs every 0.01) still writes its
// result files: its complete-result file holds the mesh the first remesh
// made (the stand-in mesher's, made again from the batch file the run left)
// and the state of the step at which the second remesh falls due.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cases/tr2d_remesh/upset_block.h"
#include "testkit/paths.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace up = vosk::upset;
namespace rs = vosk::testkit::results;
namespace fs = std::filesystem;

TEST(Tr2dRemeshStages, AStageRemeshedBeforeItsFirstOutputWritesItsMeshAndState) {
  std::string data = up::block({});
  const std::size_t at = data.find("TIME = 0.5\n");
  ASSERT_NE(at, std::string::npos);
  data.replace(at, 11, "TIME = 0.5\nTIME = 0.5005\n");
  tk::tmpdir dir;
  unsetenv("TALVERON");
  tk::spit(dir.file("block.dat"), data);
  const tk::run_result r = tk::run_vosk({"block.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("block.rep"));
  for (const char* n : {"***  END OF REMESH NUMBER 1\n", "***  END OF REMESH NUMBER 2\n"})
    EXPECT_NE(r.screen.find(n), std::string::npos) << n;
  for (const char* x : {".f16", ".f17", ".p11", ".p12"}) {
    EXPECT_TRUE(fs::exists(dir.file(std::string("block.@1_rm1") + x))) << x;
    EXPECT_TRUE(fs::exists(dir.file(std::string("block.@1_rm2") + x))) << x;
  }

  // The first remesh's mesh again, for its nodes and elements.
  const tk::run_result again = tk::run_program(VOSK_NUQ_EXE, {"-n", "-b", "block.@1_rm1.bnx"}, dir.path().string());
  ASSERT_EQ(again.status, 0) << again.screen;
  const up::mesh m = up::read_nms(dir.file("block.@1_rm1.nms"));
  ASSERT_FALSE(m.el.empty());

  // TR2D block of .f17: its first record, then a connectivity and a value
  // record per element.
  const rs::f17 f = rs::read_f17(dir.file("block.@1_rm1.f17"), false, [](rs::cursor& c, rs::set_block& b) {
    for (int k = 0; k < 1 + 2 * b.nelem; ++k) c.next();
  });
  ASSERT_EQ(f.sets.size(), 1u);
  EXPECT_EQ(f.sets[0].nelem, int(m.el.size()));
  ASSERT_EQ(f.coord.size(), m.x.size());
  // the mesh's reference is the block as it was at t = 0.5 (single-precision file)
  for (std::size_t n = 0; n < m.x.size(); ++n)
    for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(f.coord[n][i], m.x[n][i], 2e-6) << "node " << n + 1;
  // one output, at the step of the second remesh: within a step of 0.5005
  // (the step is well below 1e-4: 0.5 over the dilatational speed of about 3700)
  ASSERT_EQ(f.steps.size(), 1u);
  EXPECT_NEAR(f.steps[0].time, 0.5005, 1e-4);
  const rs::history h = rs::read_history(dir.file("block.@1_rm1.p11"));
  ASSERT_EQ(h.times.size(), 1u);
  EXPECT_NEAR(h.times[0], f.steps[0].time, 1e-12);
  // the top corner has moved down at 0.05 since the first remesh (the last
  // output of the stage before it)
  const rs::history h0 = rs::read_history(dir.file("block.@1.p11"));
  ASSERT_FALSE(h0.times.empty());
  EXPECT_NEAR(h.values[0][1], -0.05 * (h.times[0] - h0.times.back()), 1e-9);
}
