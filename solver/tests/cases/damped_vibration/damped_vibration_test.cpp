// Damped free vibration on the test element: two points of mass 1 on
// springs of stiffness 1 start with velocity 1; the first is in a standard
// (type 1) damping set with AMPLI 50 and FREQ 1, so that its velocity is
// scaled by f = 1 - 2 ln(2) dt every step. With the increment dt = 0.005 the
// displacements follow x(n+1) = (1 + f - dt^2) x(n) - f x(n-1) from x(0) = 0,
// x(1) = f dt, whose closed form is
//   x(n) = f dt r^(n-1) sin(n theta) / sin(theta),
//   r = sqrt(f), cos(theta) = (1 + f - dt^2) / (2 r):
// the amplitude decays by r per step, halving over one period of 1 s. The
// undamped point keeps f = 1. A run stopped inside the strategy and
// restarted from its last dump writes the same result files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;
namespace fs = std::filesystem;

namespace {

constexpr double dv_dt = 0.005;

double closed_form(double f, int n) {
  const double r = std::sqrt(f);
  const double theta = std::acos((1.0 + f - dv_dt * dv_dt) / (2.0 * r));
  return f * dv_dt * std::pow(r, n - 1) * std::sin(n * theta) / std::sin(theta);
}

std::string data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/damped_vibration/springs.dat"); }

}  // namespace

TEST(DampedVibration, TheDampedPointDecaysByTheStepFactorAndARestartGoesOnAlike) {
  tk::tmpdir whole;
  tk::spit(whole.file("job.dat"), data());
  tk::run_result r = tk::run_vosk_test_element({"job.dat", "FRQ=-100"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;

  const double f = 1.0 - 2.0 * std::log(2.0) * dv_dt;
  const rs::history p11 = rs::read_history(whole.file("job.@1.p11"));
  ASSERT_EQ(p11.labels, (std::vector<int>{1, 2}));
  ASSERT_GE(p11.times.size(), 20u);
  for (std::size_t k = 0; k < p11.times.size(); ++k) {
    const int n = int(std::lround(p11.times[k] / dv_dt));
    EXPECT_NEAR(p11.values[k][0], closed_form(f, n), 2e-6) << p11.times[k];
    EXPECT_NEAR(p11.values[k][3], closed_form(1.0, n), 2e-6) << p11.times[k];
    EXPECT_EQ(p11.values[k][1], 0.0);
  }
  // Over the stage of 2 s the damped amplitude falls to a quarter.
  EXPECT_NEAR(std::pow(std::sqrt(f), 400), 0.25, 2e-3);

  // The end-of-stage dump cannot be opened: the run stops with its dump of
  // step 300 the last one, and a restart from it goes on to the end.
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), data());
  fs::create_directory(dir.file("job.@1.004"));
  r = tk::run_vosk_test_element({"job.dat", "FRQ=-100"}, dir.path().string());
  ASSERT_EQ(r.status, 1) << r.screen;
  ASSERT_EQ(tk::slurp(dir.file("job.@1.rsf")), "job.@1.003\n");
  fs::remove(dir.file("job.@1.004"));
  r = tk::run_vosk_test_element({"job.dat", "RES", "RSF=job.rsf", "FRQ=-100"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("Program succesfully restarted"), std::string::npos) << r.screen;
  for (const char* x : {".f16", ".f17", ".p11"})
    EXPECT_EQ(tk::slurp(dir.file(std::string("job.@1") + x)), tk::slurp(whole.file(std::string("job.@1") + x))) << x;
}
