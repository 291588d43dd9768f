// The regression-test file of whole runs with the command word TEST: one
// file of the run, "job.tst", written at the end of every explicit stage
// (the last one stays), with the coordinates in (3E15.7) used line after
// line: in 2-D three values a line running across the nodes, in 3-D one
// node a line. The test element adds no records, so "END" follows the
// Gauss-point heading directly. Without TEST there is no file. The nodes
// rest on their springs, so the coordinates are those of the data.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace fs = std::filesystem;
using lines = std::vector<std::string>;

namespace {

class RegressionFileRun : public ::testing::Test {
 protected:
  tk::tmpdir dir;
  tk::run_result run(const std::string& path, const std::vector<std::string>& words) {
    tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + path));
    std::vector<std::string> args = {"job.dat"};
    args.insert(args.end(), words.begin(), words.end());
    return tk::run_vosk_test_element(args, dir.path().string());
  }
  // The lines from NPOIN on (the version lines come before).
  lines body() const {
    const lines l = tk::lines_of(dir.file("job.tst"));
    EXPECT_GE(l.size(), 5u);
    if (l.size() < 5) return {};
    EXPECT_EQ(lines(l.begin(), l.begin() + 3), (lines{" version", " 16mar2017", " SolverVersion"}));
    EXPECT_GT(l[3].size(), 1u);  // the version text
    return lines(l.begin() + 4, l.end());
  }
};

}  // namespace

TEST_F(RegressionFileRun, APlaneRunOfTwoStagesLeavesOneFile) {
  const tk::run_result r = run("/regression_file/plane.dat", {"TEST"});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(body(), (lines{" NPOIN", "         4", " COORA", "  0.1000000E+01  0.0000000E+00  0.2500000E+01",
                           " -0.5000000E+00  0.1000000E+01  0.1000000E+01", " -0.3000000E+01  0.2000000E+01",
                           " GAUSS POINT VARIABLES", " END"}));
  EXPECT_FALSE(fs::exists(dir.file("job.@1.tst")));
  EXPECT_FALSE(fs::exists(dir.file("job.@2.tst")));
}

TEST_F(RegressionFileRun, ASpaceRunWritesOneNodeALine) {
  const tk::run_result r = run("/step_loop/springs.dat", {"TEST"});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(body(), (lines{" NPOIN", "         3", " COORA", "  0.0000000E+00  0.0000000E+00  0.0000000E+00",
                           "  0.1000000E+01  0.0000000E+00  0.0000000E+00",
                           "  0.0000000E+00  0.1000000E+01  0.0000000E+00", " GAUSS POINT VARIABLES", " END"}));
}

TEST_F(RegressionFileRun, WithoutTheWordThereIsNoFile) {
  const tk::run_result r = run("/regression_file/plane.dat", {});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_FALSE(fs::exists(dir.file("job.tst")));
}
