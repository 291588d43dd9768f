// Whole runs started by the launcher (command word QVL): the strategy start
// and the progress steps appended to the info file that the configuration
// names; no launcher lines when that file does not exist; a run without
// the configuration stops.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

class LauncherRun : public ::testing::Test {
 protected:
  tk::tmpdir dir;
  tk::run_result run() {
    tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/step_loop/springs.dat"));
    return tk::run_vosk_test_element({"job.dat", "QVL"}, dir.path().string());
  }
};

}  // namespace

TEST_F(LauncherRun, TheRunAppendsItsProgressToTheInfoFile) {
  tk::spit(dir.file("job.varlo.cfg"), "ARLO_CONFIG\nVARLO_INFO_FILE_PATH = " + dir.file("info.txt") +
                                          "\nEND_ARLO_CONFIG\n");
  tk::spit(dir.file("info.txt"), "launcher\n");
  const tk::run_result r = run();
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::vector<std::string> l = tk::lines_of(dir.file("info.txt"));
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0], "launcher");
  EXPECT_EQ(l[1], "    Begin strategy 1: Three points on springs");
  // The one progress step of the strategy, its 50th, with the increment
  // 0.8 x 0.0123 of the test element.
  EXPECT_EQ(l[2].rfind("     Step 50  DelT=   0.9840E-02  CPU time to end stage ", 0), 0u) << l[2];
}

TEST_F(LauncherRun, WithoutTheInfoFileNoLineIsWritten) {
  tk::spit(dir.file("job.varlo.cfg"), "VARLO_INFO_FILE_PATH:" + dir.file("info.txt") + "\n");
  const tk::run_result r = run();
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_FALSE(fs::exists(dir.file("info.txt")));
}

TEST_F(LauncherRun, WithoutTheConfigurationTheRunStops) {
  const tk::run_result r = run();
  EXPECT_EQ(r.status, 1);
  const std::string log = tk::slurp(dir.file("job.rep"));
  EXPECT_NE(log.find("\n\n     ***  Talveron was launched from the Varlo.\n\n"
                     "          The Configuration Files is required!!!\n\n"),
            std::string::npos)
      << log;
  EXPECT_NE(r.screen.find("***  Talveron was launched from the Varlo."), std::string::npos);
}
