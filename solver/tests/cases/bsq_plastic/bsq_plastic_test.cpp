// A whole run of a cantilever strip of 20 x 1 BSQ quadrilaterals (100 x 5
// x 5, five layers) of a Mises material yielding at 50 with a hardening
// slope of 1000, loaded at its tip and yielding near the clamped end: at the
// end of the loading the clamped element's outer layers have yielded
// (plastic strains, equivalent stresses above 50, the moment bending the
// root the way the load does). The runs on one and four threads write the
// same result and history files, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(BsqPlastic, TheYieldingStripFollowsItsHardeningLawAlikeOnOneAndFourThreads) {
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/bsq_plastic/strip.dat");
  tk::tmpdir one, four;
  tk::spit(one.file("job.dat"), data);
  tk::spit(four.file("job.dat"), data);
  const tk::run_result r1 = tk::run_vosk({"job.dat", "CPU=1"}, one.path().string());
  ASSERT_EQ(r1.status, 0) << r1.screen;
  const tk::run_result r4 = tk::run_vosk({"job.dat", "CPU=4"}, four.path().string());
  ASSERT_EQ(r4.status, 0) << r4.screen;

  // The element records of 13 reals: two outputs of the 20 elements; the
  // last output's first element is the clamped one.
  std::vector<rs::rec> f = rs::records(one.file("job.@1.f16"));
  std::vector<rs::rec*> elems;
  for (rs::rec& r : f)
    if (r.size() == 13u * 8u) elems.push_back(&r);
  ASSERT_EQ(elems.size(), 40u);
  rs::rec& e1 = *elems[20];
  double v[13];
  for (double& x : v) x = e1.r8();
  const double lb = v[8], ep1 = v[9], ep2 = v[10], s1 = v[11], s2 = v[12];
  EXPECT_NEAR(lb, 1.0, 1e-3);
  EXPECT_GT(ep1, 1e-4);
  EXPECT_GT(ep2, 1e-4);
  EXPECT_GT(s1, 50.0);
  EXPECT_GT(s2, 50.0);
  EXPECT_LT(v[3], 0.0);  // the tip pushed up bends the clamped end

  for (const char* file : {"job.@1.f16", "job.@1.p11"})
    EXPECT_EQ(tk::slurp(one.file(file)), tk::slurp(four.file(file))) << file;
}
