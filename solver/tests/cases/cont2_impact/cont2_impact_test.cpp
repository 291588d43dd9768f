// A whole run of contact 2 (impact.dat): two free rigid blocks in plane
// strain, A of mass 2 at 1 and B of mass 3 at -0.5, meet head on through a
// frictionless pair with forces on both surfaces. The contact forces on
// the two sides are equal and opposite, so the momentum 2 v_A + 3 v_B = 0.5
// stays what it was, to rounding, before, through and after the impact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(Contact2Impact, TheMomentumOfTwoBlocksStaysThrough) {
  tk::tmpdir dir;
  tk::spit(dir.file("impact.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/cont2_impact/impact.dat"));
  const tk::run_result r = tk::run_vosk({"impact.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("impact.rep"));

  const rs::history vel = rs::read_history(dir.file("impact.@1.p19"));
  ASSERT_EQ(vel.labels, (std::vector<int>{15, 25}));
  ASSERT_EQ(vel.nvals, 2);
  ASSERT_EQ(vel.values.size(), 17u);  // t = 0, 0.05, ..., 0.8
  for (std::size_t i = 0; i < vel.values.size(); ++i) {
    const std::vector<double>& v = vel.values[i];
    EXPECT_NEAR(2.0 * v[0] + 3.0 * v[2], 0.5, 1e-12) << vel.times[i];
    EXPECT_EQ(v[1], 0.0);
    EXPECT_EQ(v[3], 0.0);
  }
  // They met (the gap of 0.5 closes at 1.5 after 1/3): A goes back, B
  // forward.
  EXPECT_EQ(vel.values[6][0], 1.0);  // t = 0.3
  EXPECT_LT(vel.values.back()[0], 0.0);
  EXPECT_GT(vel.values.back()[2], 0.0);
}
