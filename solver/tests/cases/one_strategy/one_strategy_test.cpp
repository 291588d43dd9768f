// A whole run of one strategy followed by END_DATA, as a user runs it: the
// banner on the screen and in the run log, the stage messages, the report
// events, the status file, the timing table and exit status 0; and the same
// data checked only (CHK): the check messages, no integration, no timing
// table. The data file holds a model whose element set the test element
// reads (testkit/test_element.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

std::string case_file(const std::string& name) { return tk::slurp(std::string(VOSK_CASES_DIR) + "/" + name); }

std::string blanks(int n) { return std::string(std::size_t(n), ' '); }

bool one_strategy_test_has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The lines of a text, in order, each found after the one before.
::testing::AssertionResult one_strategy_test_in_order(const std::string& text, const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const std::string& p : parts) {
    const std::size_t k = text.find(p, at);
    if (k == std::string::npos) return ::testing::AssertionFailure() << "missing or out of order: [" << p << "]";
    at = k + p.size();
  }
  return ::testing::AssertionSuccess();
}

int count_tim(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".tim") ++n;
  return n;
}

class OneStrategy : public ::testing::Test {
 protected:
  void SetUp() override { tk::spit(dir.file("job.dat"), case_file("one_strategy/job.dat")); }
  tk::tmpdir dir;
};

}  // namespace

TEST_F(OneStrategy, RunsToANormalEnd) {
  auto r = tk::run_vosk_test_element({"job.dat"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string log = tk::slurp(dir.file("job.rep"));

  // The banner: the program name spaced out after 36 blanks, then the
  // start line with the time and the date.
  const std::string name_line = "\n\n\n\n\n\n\n" + blanks(36) + "V O S K \n\n" + blanks(33) + "version: ";
  EXPECT_TRUE(one_strategy_test_has(r.screen, name_line)) << r.screen;
  EXPECT_TRUE(one_strategy_test_has(log, name_line));
  const std::regex started(R"(\n\n\n\n\*\*\* VOSK Solver     Started at  \d\d:\d\d:\d\d  on  \d\d/\d\d/\d{4}\n)");
  EXPECT_TRUE(std::regex_search(r.screen, started)) << r.screen;
  EXPECT_TRUE(std::regex_search(log, started));

  // The stage messages, in the run log as on the screen; the end-of-stage
  // line carries the whole 99-character title field.
  const std::string title = "Strip of sheet";
  const std::vector<std::string> stage = {
      "\n" + blanks(5) + "***  BEGIN STAGE 1: " + title + "\n\n",
      "\n" + blanks(10) + "*** BEGIN OF Preliminary calculations ***\n",
      blanks(10) + "*** END OF Preliminary calculations ***\n\n",
      "\n" + blanks(23) + "*** TIME INTEGRATION STARTED ***\n\n",
      blanks(5) + "***  END OF STAGE 1: " + title + blanks(99 - int(title.size())) + "\n\n",
      "\n" + blanks(23) + "*** END OF NUMERICAL SIMULATION ***\n\n",
  };
  EXPECT_TRUE(one_strategy_test_in_order(r.screen, stage));
  EXPECT_TRUE(one_strategy_test_in_order(log, stage));
  const std::string normal_end = "\n" + blanks(27) + "*** NORMAL END OF EXECUTION ***\n\n";
  EXPECT_TRUE(one_strategy_test_has(r.screen, normal_end));
  EXPECT_FALSE(one_strategy_test_has(log, "NORMAL END OF EXECUTION"));

  // The report: start with the command words, the stage, the end.
  const std::string rpt = tk::slurp(dir.file("job.rpt"));
  EXPECT_TRUE(one_strategy_test_in_order(rpt, {"  -Program started: ", "\n     job.dat \n", "\n# NEW STAGE: \"Strip of sheet\"",
                             "\n  BEGIN STAGE: ", "\n  END OF STAGE: ", "\n  STAGE DURATION: ",
                             "\n  EXECUTION TIME: ", "\n\n  NORMAL END OF PROGRAM EXECUTION: "}))
      << rpt;
  EXPECT_FALSE(one_strategy_test_has(rpt, "ABNORMAL"));

  // The status file marks the stage completed.
  EXPECT_TRUE(one_strategy_test_has(tk::slurp(dir.file("job.st2")), "completed."));

  // The timing table of the run, named after the last stage.
  const std::vector<std::string> tim = tk::lines_of(dir.file("job.@1.tim"));
  ASSERT_GE(tim.size(), 6u);
  EXPECT_EQ(tim[3], "T I M I N G   I N F O R M A T I O N");
  EXPECT_EQ(tim[5], "     ACCION                           CPU(SEC)         %");
  EXPECT_TRUE(one_strategy_test_has(tk::slurp(dir.file("job.@1.tim")), blanks(15) + "HOURS:      0" + blanks(8) + "MINUTES: 0"));
  EXPECT_EQ(count_tim(dir.path()), 1);

  // The working copy of the data file is gone; the data file stays.
  EXPECT_FALSE(fs::exists(dir.file("job.VOSK.data")));
  EXPECT_TRUE(fs::exists(dir.file("job.dat")));
}

TEST_F(OneStrategy, ADataCheckIntegratesNothingAndWritesNoTimingTable) {
  auto r = tk::run_vosk_test_element({"job.dat", "CHK"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string log = tk::slurp(dir.file("job.rep"));
  const std::vector<std::string> check = {
      "*** CHECKING INPUT DATA FILE FOR FATAL ERRORS. PLEASE WAIT ...\n\n",
      blanks(5) + "***  BEGIN STAGE 1: Strip of sheet\n",
      blanks(5) + "***  END OF STAGE 1: Strip of sheet" + blanks(85) + "\n\n",
      "\n*** INPUT DATA FILE CHECKED: OK. --> Calculations may be launched.\n\n",
      "\n" + blanks(5) + "*** FILE CHECKED. DATA STRUCTURE OK. PLEASE, CHECK WARNINGS IF ANY ! ***\n\n",
  };
  EXPECT_TRUE(one_strategy_test_in_order(r.screen, check)) << r.screen;
  EXPECT_TRUE(one_strategy_test_in_order(log, check)) << log;
  EXPECT_FALSE(one_strategy_test_has(r.screen, "TIME INTEGRATION STARTED"));
  EXPECT_FALSE(one_strategy_test_has(r.screen, "NORMAL END OF EXECUTION"));

  const std::string rpt = tk::slurp(dir.file("job.rpt"));
  EXPECT_TRUE(one_strategy_test_in_order(rpt, {"\n     job.dat CHK \n", "\n  BEGIN STAGE CHECK: ", "\n  END OF STAGE CHECK: ",
                             "\n  INPUT DATA STRUCTURE OK !\n", "\n  NORMAL END OF CHECK PROGRAM EXECUTION: ",
                             "\n  FILE CHECKED. DATA STRUCTURE OK.\n"}))
      << rpt;
  EXPECT_FALSE(one_strategy_test_has(rpt, "STAGE DURATION"));
  EXPECT_EQ(count_tim(dir.path()), 0);
  EXPECT_FALSE(fs::exists(dir.file("job.st2")));
}

TEST_F(OneStrategy, ANewRunClearsTheFilesOfAnEarlierOne) {
  // Files an earlier run of the project and of its stage left behind.
  for (const char* f : {"job.rep", "job.rsf", "job.@1.005", "job.@1.tim", "FLC_1.flc"}) tk::spit(dir.file(f), "old\n");
  tk::spit(dir.file("other.rep"), "another project\n");
  auto r = tk::run_vosk_test_element({"job.dat"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_FALSE(one_strategy_test_has(tk::slurp(dir.file("job.rep")), "old\n"));
  // The pointer file is this run's own: it names the dump at the end of the strategy.
  EXPECT_EQ(tk::slurp(dir.file("job.rsf")), "job.@1.001\n");
  EXPECT_FALSE(fs::exists(dir.file("job.@1.005")));
  EXPECT_FALSE(fs::exists(dir.file("FLC_1.flc")));
  EXPECT_NE(tk::slurp(dir.file("job.@1.tim")), "old\n");
  EXPECT_EQ(tk::slurp(dir.file("other.rep")), "another project\n");
  EXPECT_TRUE(fs::exists(dir.file("job.dat")));
}

TEST_F(OneStrategy, TheDataFileMayLieInAnotherFolder) {
  // The README's way: the files of the run are written beside the data file.
  fs::create_directory(dir.path() / "run");
  tk::spit(dir.file("run/strip.dat"), tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/strip.dat"));
  auto r = tk::run_vosk_test_element({"run/strip.dat"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(fs::exists(dir.file("run/strip.rep")));
  EXPECT_TRUE(fs::exists(dir.file("run/strip.rpt")));
  EXPECT_TRUE(fs::exists(dir.file("run/strip.@1.tim")));
  EXPECT_FALSE(fs::exists(dir.file("strip.rep")));
  EXPECT_TRUE(one_strategy_test_has(r.screen, "***  END OF STAGE 1: Strip of sheet pulled at one end"));
}
