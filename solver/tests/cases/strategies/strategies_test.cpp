// Whole runs of several strategies: a second strategy is a new stage with
// its own number, names and report records; a strategy without its
// END_STRATEGY card stops the run; a strategy type that the program cannot
// run stops it with its name; a heat-transfer strategy ends with its results
// and a dump; the cards of a multiple-trimming strategy are passed over so
// that the strategies after it run. The first strategy of
// each data file holds a model whose element set the test element reads
// (testkit/test_element.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

std::string strategies_test_blanks(int n) { return std::string(std::size_t(n), ' '); }
bool strategies_test_has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

::testing::AssertionResult strategies_test_in_order(const std::string& text, const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const std::string& p : parts) {
    const std::size_t k = text.find(p, at);
    if (k == std::string::npos) return ::testing::AssertionFailure() << "missing or out of order: [" << p << "]";
    at = k + p.size();
  }
  return ::testing::AssertionSuccess();
}

tk::run_result run_case(const tk::tmpdir& dir, const std::string& name) {
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/strategies/" + name));
  return tk::run_vosk_test_element({"job.dat"}, dir.path().string());
}

}  // namespace

TEST(Strategies, TheSecondStrategyIsANewStage) {
  tk::tmpdir dir;
  auto r = run_case(dir, "two.dat");
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(strategies_test_in_order(r.screen, {"***  END OF STAGE 1: First stage",
                                  "\n\n\n" + strategies_test_blanks(19) + "*** INITIALIZING NEW STAGE ANALYSIS ***\n\n",
                                  strategies_test_blanks(5) + "***  BEGIN STAGE 2: Second stage\n",
                                  strategies_test_blanks(5) + "***  END OF STAGE 2: Second stage" + strategies_test_blanks(87) + "\n",
                                  strategies_test_blanks(23) + "*** END OF NUMERICAL SIMULATION ***",
                                  strategies_test_blanks(27) + "*** NORMAL END OF EXECUTION ***"}))
      << r.screen;
  EXPECT_TRUE(strategies_test_in_order(tk::slurp(dir.file("job.rpt")),
                       {"# NEW STAGE: \"First stage\"", "  END OF STAGE: ", "# NEW STAGE: \"Second stage\"",
                        "  END OF STAGE: ", "  NORMAL END OF PROGRAM EXECUTION: "}));
  // Both stages completed in the status file, each under its stage name.
  EXPECT_TRUE(strategies_test_in_order(tk::slurp(dir.file("job.st2")), {"job.@1", "First stage", "completed.", "job.@2",
                                                         "Second stage", "completed."}));
  // The timing table goes with the last stage.
  EXPECT_TRUE(fs::exists(dir.file("job.@2.tim")));
  EXPECT_FALSE(fs::exists(dir.file("job.@1.tim")));
}

TEST(Strategies, AMissingEndStrategyCardStopsTheRun) {
  tk::tmpdir dir;
  auto r = run_case(dir, "no_end.dat");
  EXPECT_EQ(r.status, 1) << r.screen;
  const std::string log = tk::slurp(dir.file("job.rep"));
  EXPECT_TRUE(strategies_test_has(log, " ENDSTR: END_STRATEGY CARD EXPECTED\n     LAST CARD READ : \nEND_DATA\n")) << log;
  EXPECT_TRUE(strategies_test_has(r.screen, "* * * AN ERROR HAS BEEN DETECTED * * *"));
  EXPECT_TRUE(strategies_test_has(tk::slurp(dir.file("job.rpt")), "*** ABNORMAL END OF SIMULATION ***"));
  EXPECT_FALSE(strategies_test_has(r.screen, "NORMAL END OF EXECUTION"));
  EXPECT_FALSE(fs::exists(dir.file("job.VOSK.data")));
}

TEST(Strategies, ATrimmingStrategyWithoutItsCuttingDataStopsTheRun) {
  tk::tmpdir dir;
  auto r = run_case(dir, "cut.dat");
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_TRUE(strategies_test_has(tk::slurp(dir.file("job.rep")), " CUT3D: LINE 28, CARD \"END_STRATEGY\": ENDSTRATEGY IS NOT A CARD OF THIS PLACE\n"));
  // The first strategy ran to its end before.
  EXPECT_TRUE(strategies_test_has(r.screen, "***  END OF STAGE 1: Drawing"));
}

// A heat-transfer strategy computes the Gauss-point state once, writes its
// results and a dump and is complete; the next strategy runs.
TEST(Strategies, AHeatTransferStrategyEndsWithItsResultsAndADump) {
  tk::tmpdir dir;
  auto r = run_case(dir, "heat.dat");
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(strategies_test_in_order(
      r.screen, {"***  END OF STAGE 1: Drawing", strategies_test_blanks(5) + "***  BEGIN STAGE 2: Cooling\n",
                 "\n\n" + strategies_test_blanks(18) + "*** HEAT TREATMENT COMPLETED ***\n\n",
                 strategies_test_blanks(5) + "***  BEGIN STAGE 3: Drawing again\n", "***  END OF STAGE 3: Drawing again",
                 "*** NORMAL END OF EXECUTION ***"}))
      << r.screen;
  // No end-of-stage line of its own.
  EXPECT_FALSE(strategies_test_has(r.screen, "END OF STAGE 2"));
  EXPECT_TRUE(strategies_test_in_order(tk::slurp(dir.file("job.st2")),
                                       {"job.@1", "completed.", "job.@2  ;  Cooling  ;  completed.", "job.@3", "completed."}));
  EXPECT_TRUE(fs::exists(dir.file("job.@2.001")));  // the dump of its end
  EXPECT_TRUE(fs::exists(dir.file("job.@2.f16")));
  EXPECT_TRUE(fs::exists(dir.file("job.@2.f17")));
}

TEST(Strategies, TheCardsOfAMultipleTrimmingStrategyArePassedOver) {
  tk::tmpdir dir;
  auto r = run_case(dir, "cutmul.dat");
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(strategies_test_in_order(r.screen, {"***  END OF STAGE 1: Drawing", "***  BEGIN STAGE 3: Springforward",
                                  "***  END OF STAGE 3: Springforward", "*** END OF NUMERICAL SIMULATION ***"}))
      << r.screen;
  EXPECT_FALSE(strategies_test_has(r.screen, "BEGIN STAGE 2"));
}

// The initial velocities of a later strategy set the motion it starts
// from, whether it gives kinematic conditions of its own (and numbers its
// equations afresh) or keeps those of the strategy before: a free TRUSS bar
// at rest for 1e-4, then given 1 along x at every node, translates rigidly
// by 1 (t - 1e-4) to the end of the second strategy at 3e-4.
TEST(Strategies, ALaterStrategysInitialVelocitiesSetItsMotion) {
  const std::string first =
      "TITLE: Bar at rest\nCONTROL: NDIME = 3, NDOFN = 3\nTIME: ENDTM = 1.0E-4\nOUTPUT: TOUTD = 5.0E-5\n"
      "END_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'BAR'\n101 0 0 0\n102 1 0 0\n103 2 0 0\nEND_SET\n"
      "END_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MATYPE = 1, ELASTI\n"
      "YOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\nEND_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = TRUSS\n"
      "NUMAT = 1, AREA = 1.0\nEND_SECTION\nSET_DEFINITION\nELM_TYPE: TRUSS, ELSNAM = 'BAR'\nNREQS = 0\n"
      "1 1 101 102\n2 1 102 103\nEND_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nEND_KINEMATIC_CONDITIONS\n"
      "HISTORY\nDISPLACEMENTS\n101 102 103\nEND_DISPLACEMENTS\nEND_HISTORY\nEND_STRATEGY\n";
  for (const bool kinematic : {false, true}) {
    SCOPED_TRACE(kinematic ? "with kinematic conditions" : "without kinematic conditions");
    const std::string second =
        std::string("NEW_STRATEGY\nTITLE: Bar moving\nTIME: ENDTM = 3.0E-4\nOUTPUT: TOUTD = 5.0E-5\nEND_CONTROL\n") +
        (kinematic ? "KINEMATIC_CONDITIONS\nEND_KINEMATIC_CONDITIONS\n" : "") +
        "INITIAL_CONDITIONS\nVELOCITY\n101 1 0 0\n102 1 0 0\n103 1 0 0\nEND_VELOCITY\nEND_INITIAL_CONDITIONS\n"
        "END_STRATEGY\nEND_DATA\n";
    tk::tmpdir dir;
    tk::spit(dir.file("bar.dat"), first + second);
    const tk::run_result r = tk::run_vosk({"bar.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen;
    const auto h = vosk::results::read_history(dir.file("bar.@2.p11"));
    ASSERT_FALSE(h.values.empty());
    ASSERT_EQ(h.count, 3);
    ASSERT_GE(h.nvals, 3);
    EXPECT_NEAR(h.times.back(), 3.0e-4, 1e-9);
    for (int n = 0; n < 3; ++n) {
      EXPECT_NEAR(h.values.back()[std::size_t(n * h.nvals)], 2.0e-4, 1e-12) << "node " << n + 1;
      EXPECT_NEAR(h.values.back()[std::size_t(n * h.nvals + 1)], 0.0, 1e-12) << "node " << n + 1;
    }
  }
}
