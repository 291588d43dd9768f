// Whole runs dumped and restarted, on the test element (points on springs
// set moving by initial velocities) over two strategies with a dump every
// 20 steps. A run restarted from the dump at the end of the first strategy,
// and a run stopped inside the first strategy (its end-of-stage dump cannot
// be opened) and restarted from its last dump, both end in the same state
// as the uninterrupted run: their last dumps agree record by record apart
// from the CPU time of the header, the elapsed and the activity times, and the progress
// lines of the steps after the restart agree. LST restarts from the
// project's last dump, or starts a new run without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

const std::string restarted = "\n     +++++ Program succesfully restarted +++++\n\n";

struct step_line {
  int step;
  double dtime, ttime;
  bool operator==(const step_line&) const = default;
};

// The progress lines of a run log ("*STEP= n   DelT= d   T= t ...") from
// step first on, after the text `after` when one is given (a run log is
// appended to by every run of the project).
std::vector<step_line> steps_from(const std::string& file, int first, const std::string& after = {}) {
  std::string log = tk::slurp(file);
  if (!after.empty()) {
    const std::size_t k = log.find(after);
    log = k == std::string::npos ? std::string() : log.substr(k);
  }
  std::vector<step_line> v;
  std::size_t p = 0;
  while (p < log.size()) {
    std::size_t e = log.find('\n', p);
    if (e == std::string::npos) e = log.size();
    const std::string l = log.substr(p, e - p);
    step_line s{};
    if (std::sscanf(l.c_str(), "*STEP= %d DelT= %lf T= %lf", &s.step, &s.dtime, &s.ttime) == 3 && s.step >= first)
      v.push_back(s);
    p = e + 1;
  }
  return v;
}

class RestartRun : public ::testing::Test {
 protected:
  void SetUp() override {
    data = tk::slurp(std::string(VOSK_CASES_DIR) + "/restart/springs.dat");
    tk::spit(whole.file("job.dat"), data);
    const tk::run_result r = tk::run_vosk_test_element({"job.dat", "FRQ=-20"}, whole.path().string());
    ASSERT_EQ(r.status, 0) << r.screen;
  }
  std::string data;
  tk::tmpdir whole;  // the uninterrupted run
};

}  // namespace

TEST_F(RestartRun, TheUninterruptedRunKeepsTheLastDumpOfEachStrategy) {
  // About 51 steps a strategy: dumps at steps 20, 40 and the end of the
  // first, 60, 80, 100 and the end of the second; each replaces the one
  // before it in its strategy.
  std::vector<std::string> dumps;
  for (const auto& e : fs::directory_iterator(whole.path())) {
    const std::string n = e.path().filename().string();
    const std::string x = n.size() > 4 ? n.substr(n.size() - 4) : std::string();
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (x.size() == 4 && x[0] == '.' && digit(x[1]) && digit(x[2]) && digit(x[3]))
      dumps.push_back(n);
  }
  std::sort(dumps.begin(), dumps.end());
  EXPECT_EQ(dumps, (std::vector<std::string>{"job.@1.003", "job.@2.004"}));
  EXPECT_EQ(tk::slurp(whole.file("job.rsf")), "job.@2.004\n");
  EXPECT_EQ(tk::slurp(whole.file("job.@1.rsf")), "job.@1.003\n");
  EXPECT_EQ(tk::slurp(whole.file("job.@2.rsf")), "job.@2.004\n");
}

TEST_F(RestartRun, ARestartAtTheEndOfAStrategyGoesOnAsTheWholeRun) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), data);
  fs::copy_file(whole.file("job.@1.003"), dir.file("job.@1.003"));
  fs::copy_file(whole.file("job.@1.rsf"), dir.file("job.@1.rsf"));
  const tk::run_result r =
      tk::run_vosk_test_element({"job.dat", "RES", "RSF=job.@1.rsf", "FRQ=-20"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find(restarted), std::string::npos) << r.screen;
  EXPECT_NE(tk::slurp(dir.file("job.rep")).find(restarted), std::string::npos);
  // The restarted strategy is named in its own pointer file.
  EXPECT_EQ(tk::slurp(dir.file("job.@1.rsf")), "job.@1.003\n");
  ASSERT_TRUE(fs::exists(dir.file("job.@2.004")));
  EXPECT_EQ(tk::dump_differences(whole.file("job.@2.004"), dir.file("job.@2.004")), std::vector<std::size_t>{});
  const std::vector<step_line> after = steps_from(dir.file("job.rep"), 52, restarted);
  EXPECT_FALSE(after.empty());
  EXPECT_EQ(after, steps_from(whole.file("job.rep"), 52));
  EXPECT_EQ(tk::slurp(dir.file("job.rsf")), "job.@2.004\n");
}

TEST_F(RestartRun, ARunStoppedInsideAStrategyGoesOnFromItsLastDump) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), data);
  // The end-of-stage dump of the first strategy cannot be opened: the run
  // stops there, its dump of step 40 the last one.
  fs::create_directory(dir.file("job.@1.003"));
  tk::run_result r = tk::run_vosk_test_element({"job.dat", "FRQ=-20"}, dir.path().string());
  ASSERT_EQ(r.status, 1) << r.screen;
  ASSERT_EQ(tk::slurp(dir.file("job.@1.rsf")), "job.@1.002\n");
  const std::vector<std::string> dumped = tk::dump_records(dir.file("job.@1.002"));
  ASSERT_FALSE(dumped.empty());
  EXPECT_EQ(dumped[0], std::string(4, '\0'));  // taken inside the strategy
  fs::remove(dir.file("job.@1.003"));

  r = tk::run_vosk_test_element({"job.dat", "RES", "RSF=job.rsf", "FRQ=-20"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find(restarted), std::string::npos) << r.screen;
  EXPECT_FALSE(fs::exists(dir.file("job.@1.002")));  // replaced by the end-of-stage dump
  EXPECT_EQ(tk::dump_differences(whole.file("job.@1.003"), dir.file("job.@1.003")), std::vector<std::size_t>{});
  EXPECT_EQ(tk::dump_differences(whole.file("job.@2.004"), dir.file("job.@2.004")), std::vector<std::size_t>{});
  const std::vector<step_line> after = steps_from(dir.file("job.rep"), 41, restarted);
  EXPECT_FALSE(after.empty());
  EXPECT_EQ(after, steps_from(whole.file("job.rep"), 41));
}

TEST_F(RestartRun, LstRestartsFromTheLastDumpOrStartsANewRun) {
  // With the project's pointer: the last dump ends the last strategy, so
  // the restarted run finds END_DATA and ends normally.
  tk::run_result r = tk::run_vosk_test_element({"job.dat", "LST"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find(restarted), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("*** END OF NUMERICAL SIMULATION ***"), std::string::npos);

  tk::tmpdir fresh;
  tk::spit(fresh.file("job.dat"), data);
  r = tk::run_vosk_test_element({"job.dat", "LST", "FRQ=-20"}, fresh.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(r.screen.find("Program succesfully restarted"), std::string::npos);
  EXPECT_EQ(tk::dump_differences(whole.file("job.@2.004"), fresh.file("job.@2.004")), std::vector<std::size_t>{});
}
