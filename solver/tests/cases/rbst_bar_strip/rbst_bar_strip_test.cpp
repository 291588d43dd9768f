// A whole run of a strip 100 x 10 x 1 of RBST triangles (E 210000,
// Poisson's ratio 0) with a stiffener of section 10 x 1 of the same
// material along its lower edge, pulled slowly to a stretch of 1 %: the
// stiffener and the sheet carry the load as their axial stiffnesses EA and
// E t W (here equal halves), and the stiffener's force is EA times the
// Green strain of the tip's displacement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(RbstBarStrip, BarAndSheetShareTheLoadByTheirStiffness) {
  tk::tmpdir dir;
  tk::spit(dir.file("strip.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/rbst_bar_strip/strip.dat"));
  const tk::run_result r = tk::run_vosk({"strip.dat"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;

  // Each output: 80 element records of 13 reals, then 20 bar records of 6.
  std::vector<rs::rec> f16 = rs::records(dir.file("strip.@1.f16"));
  ASSERT_EQ(f16.size() % 100, 0u);
  ASSERT_GE(f16.size(), 100u);
  const std::size_t last = f16.size() - 100;
  double sheet = 0.0, bar = 0.0;
  for (std::size_t k = 0; k < 100; ++k) {
    rs::rec& rec = f16[last + k];
    ASSERT_EQ(rec.size(), k < 80 ? 13u * 8 : 6u * 8) << k;
    (k < 80 ? sheet : bar) += rec.r8();
  }
  sheet = sheet / 80 * 10.0;  // N11 times the width
  bar /= 20;
  const double ea = 210000.0 * 10.0, etw = 210000.0 * 1.0 * 10.0;
  EXPECT_NEAR(bar / (bar + sheet), ea / (ea + etw), 0.02 * ea / (ea + etw));

  const rs::history h = rs::read_history(dir.file("strip.@1.p11"));
  ASSERT_FALSE(h.times.empty());
  const double lam = 1.0 + h.values.back()[0] / 100.0;
  ASSERT_NEAR(lam, 1.01, 0.001);
  EXPECT_NEAR(bar, ea * (lam * lam - 1.0) / 2.0, 0.02 * ea * (lam * lam - 1.0) / 2.0);
}
