// A whole run of contact 3 (impact.dat): two free rigid blocks, A of mass 2
// at 1 and B of mass 3 at -0.5, meet head on through a frictionless pair
// with forces on both surfaces. The contact forces on the two sides are
// equal and opposite, so the momentum 2 v_A + 3 v_B = 0.5 stays what it
// was, to rounding, before, through and after the impact.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(Contact3Impact, TheMomentumOfTwoBlocksStaysThrough) {
  tk::tmpdir dir;
  tk::spit(dir.file("impact.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/cont3_impact/impact.dat"));
  const tk::run_result r = tk::run_vosk({"impact.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("impact.rep"));

  const rs::history vel = rs::read_history(dir.file("impact.@1.p19"));
  ASSERT_EQ(vel.labels, (std::vector<int>{15, 25}));
  ASSERT_EQ(vel.nvals, 3);
  ASSERT_GE(vel.values.size(), 15u);
  for (std::size_t i = 0; i < vel.values.size(); ++i) {
    const std::vector<double>& v = vel.values[i];
    EXPECT_NEAR(2.0 * v[0] + 3.0 * v[3], 0.5, 1e-12) << vel.times[i];
    EXPECT_EQ(v[1], 0.0);
    EXPECT_EQ(v[4], 0.0);
  }
  // They met: A goes back, B forward.
  EXPECT_LT(vel.values.back()[0], 0.0);
  EXPECT_GT(vel.values.back()[3], 0.0);
}
