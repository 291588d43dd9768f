// A whole explicit strategy integrated by the program on the test element
// (testkit/test_element.h: three points of mass 1 on springs, stable
// increment 0.0123), with ENDTM 1, DTSCAL 0.8 and NCDLT 100: the increments,
// the listing lines of the critical and the used increment, the total mass
// and the progress lines of the run log.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

struct progress {
  int step;
  double dtime, ttime;
};

// The progress lines of the run log: "*STEP= n   DelT= d   T= t ...".
std::vector<progress> progress_lines(const std::string& file) {
  std::vector<progress> p;
  for (const std::string& l : tk::lines_of(file)) {
    progress r{};
    if (std::sscanf(l.c_str(), "*STEP= %d DelT= %lf T= %lf", &r.step, &r.dtime, &r.ttime) == 3) p.push_back(r);
  }
  return p;
}

// The values written after a text that begins a line of the listing, in
// order (the increments are list-directed: a blank, the text, the value).
std::vector<double> step_loop_test_listed(const std::string& file, const std::string& text) {
  std::vector<double> v;
  for (const std::string& l : tk::lines_of(file))
    if (l.rfind(text, 0) == 0) v.push_back(std::stod(l.substr(text.size())));
  return v;
}

class StepLoopRun : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/step_loop/springs.dat"));
  }
  tk::tmpdir dir;
};

}  // namespace

TEST_F(StepLoopRun, TheStrategyEndsExactlyAtItsEndTimeWithTheLastIncrementsShortened) {
  const tk::run_result r = tk::run_vosk_test_element({"job.dat", "FRS=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;

  // 100 increments of 0.8 * 0.0123 = 0.00984 reach 0.984; the remaining
  // 0.016 is 1.63 increments, rounded to 2 increments of 0.008 that end
  // the stage at 1.0 after step 102. A line shows the step's increment and
  // the time at its start; step 50 is shown twice (the 50th step of the
  // strategy and a multiple of FRS = 1).
  const std::vector<progress> p = progress_lines(dir.file("job.rep"));
  ASSERT_EQ(p.size(), 103u);
  std::size_t i = 0;
  for (int step = 1; step <= 102; ++step) {
    const double dt = step <= 100 ? 0.00984 : 0.008;
    const double t = step <= 101 ? (step - 1) * 0.00984 : 0.984 + 0.008;
    for (int k = 0; k < (step == 50 ? 2 : 1); ++k, ++i) {
      ASSERT_EQ(p[i].step, step);
      EXPECT_NEAR(p[i].dtime, dt, 5e-8) << step;          // shown with four digits
      EXPECT_NEAR(p[i].ttime, t, 5e-4 * t) << step;
    }
  }

  // The increment is computed at the first step and at step 100, and the
  // listing shows each time the set's increment and the one used.
  const std::string rsn = dir.file("job.rsn");
  const std::vector<double> critical = step_loop_test_listed(rsn, "  Critical Time Increment");
  const std::vector<double> used = step_loop_test_listed(rsn, "  Time Increment");
  ASSERT_EQ(critical.size(), 2u);
  ASSERT_EQ(used.size(), 2u);
  EXPECT_DOUBLE_EQ(critical[0], 0.0123);
  EXPECT_DOUBLE_EQ(critical[1], 0.0123);
  EXPECT_DOUBLE_EQ(used[0], 0.00984);
  EXPECT_NEAR(used[1], 0.008, 1e-15);

  // The three points of mass 1.
  const std::vector<double> total = step_loop_test_listed(rsn, "Total Mass of the System (Without Point Masses):");
  ASSERT_EQ(total.size(), 1u);
  EXPECT_DOUBLE_EQ(total[0], 3.0);
}

TEST_F(StepLoopRun, ProgressIsShownAtTheFiftiethStepAndAtTheMultiplesOfTheScreenInterval) {
  const tk::run_result r = tk::run_vosk_test_element({"job.dat", "FRS=40"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  std::vector<int> steps;
  for (const progress& p : progress_lines(dir.file("job.rep"))) steps.push_back(p.step);
  EXPECT_EQ(steps, (std::vector<int>{40, 50, 80}));
}
