// A whole run of a strip of four RBST triangles with two stiffeners on its
// free lower edge (each also carried, with a negative code, by the
// neighbour of its element), nodal transverse shear (NSHEAR) and a stress
// history: every output writes one record of 13 reals per element and of 6
// per bar. The strip over 100 steps, dumped every 40 steps and stopped at
// its end, restarted from its dump of step 80, writes the same
// element-results file as the uninterrupted run, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(RbstResultsRun, ARunRestartedInsideItsStrategyWritesTheSameElementResults) {
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/rbst_results/steps.dat");
  tk::tmpdir whole, dir;
  tk::spit(whole.file("strip.dat"), data);
  const tk::run_result run = tk::run_vosk({"strip.dat", "FRQ=-40", "CPU=1"}, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  // The dump before the last one is at a multiple of 40 steps, so a step
  // that recomputes the increment.
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "strip.dat", data,
                                         {"FRQ=-40", "CPU=1"}),
            "");

  // Outputs at 0, 2e-4, ..., 1e-3: four elements and two bars each.
  const std::vector<rs::rec> f16 = rs::records(whole.file("strip.@1.f16"));
  ASSERT_EQ(f16.size(), 6u * 6u);
  for (std::size_t k = 0; k < f16.size(); ++k) EXPECT_EQ(f16[k].size(), (k % 6 < 4 ? 13u : 6u) * 8u) << k;
  EXPECT_TRUE(tk::slurp(dir.file("strip.@1.f16")) == tk::slurp(whole.file("strip.@1.f16")));
  // The stress history of element 3: its header and a record a time.
  const std::vector<rs::rec> p21 = rs::records(whole.file("strip.@1.p21"));
  ASSERT_GE(p21.size(), 4u);
  EXPECT_EQ(p21[0].size(), 12u);
  EXPECT_EQ(p21[1].size(), 4u + 30u + 40u);
  EXPECT_EQ(p21[3].size(), 64u);
}

// A temperature load on the RBST set by its name: the family takes none, and
// the warning says so, naming the family (the set exists).
TEST(RbstResultsRun, ATemperatureLoadOnTheSetWarnsThatTheFamilyTakesNone) {
  std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/rbst_results/steps.dat");
  const std::string block =
      "LOAD_DATA\nLOAD_SET 'L'\nload\nCURVE_DATA, LTYPE = 1\nTHERMAL, ELSET\nELSNAM = 'STRIP', TEMPER = 100.0\n"
      "END_THERMAL\nEND_SET\nEND_LOAD_DATA\n";
  ASSERT_EQ(data.find("LOAD_DATA"), std::string::npos);
  data.replace(data.find("END_STRATEGY"), 0, block);
  tk::tmpdir dir;
  tk::spit(dir.file("steps.dat"), data);
  const tk::run_result r = tk::run_vosk({"steps.dat", "CHK"}, dir.path().string());
  const std::string log = tk::slurp(dir.file("steps.rep"));
  EXPECT_EQ(log.find("WHICH DOES NOT EXIST"), std::string::npos) << log;
  EXPECT_NE(log.find("WARNING: TEMPERATURES OF LOAD SET L ARE NOT APPLIED TO THE RBST ELEMENTS"), std::string::npos)
      << log << r.screen;
}
