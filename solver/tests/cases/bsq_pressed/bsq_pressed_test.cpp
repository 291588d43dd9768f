// The pressed sheet of pressed_sheet/press.dat (10 x 10 x 1, density
// 7.85e-9, so m = 7.85e-7, on a flat rigid die pushed up by the velocity
// a t, a = 1e5) meshed with 4 x 4 BSQ squares on a SHELL2 section: the
// contact-4 pair's automatic cut-offs and limits come from the thickness
// that the BSQ set gives its surface, and the die carries the sheet with
// the force of its acceleration, (0, 0, -m a), the penetrations within the
// gap-disabling limit -t/50.
#include <gtest/gtest.h>

#include <string>

#include "testkit/contact4_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// The block of text from the line that starts with from up to the end of
// the line that starts with to, replaced by what.
void bp_replace(std::string& d, const std::string& from, const std::string& to, const std::string& what) {
  const std::size_t a = d.find(from);
  ASSERT_NE(a, std::string::npos) << from;
  const std::size_t b = d.find('\n', d.find(to, a));
  ASSERT_NE(b, std::string::npos) << to;
  d.replace(a, b + 1 - a, what);
}

}  // namespace

TEST(BsqPressedSheet, ABsqBlankGivesContactFourItsThicknessAndIsCarriedByTheDie) {
  std::string d = tk::slurp(std::string(VOSK_CASES_DIR) + "/pressed_sheet/press.dat");
  bp_replace(d, "MATERIAL", "END_SECTION",
             "MATERIAL\n"
             "DEFINITION: MATNO = 1, MISES, IHLINE, MATYPE = 1\n"
             "YOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n"
             "UNIAX = 2500, HARDS = 1000\n"
             "END_MATERIAL\n"
             "SECTION\n"
             "DEFINITION: SECNO = 1, SECTYP = SHELL2\n"
             "NUMAT = 1, THICK = 1, NLAYR = 3\n"
             "END_SECTION\n");
  std::string set = "SET_DEFINITION\nELM_TYPE: BSQ, ELSNAM = 'BLANK'\nNREQS = 0\n";
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const int n = 1 + i + 5 * j;
      set += std::to_string(1 + i + 4 * j) + " 1 " + std::to_string(n) + " " + std::to_string(n + 1) + " " +
             std::to_string(n + 6) + " " + std::to_string(n + 5) + "\n";
    }
  bp_replace(d, "SET_DEFINITION", "END_ELEMENTS", set + "END_ELEMENTS\n");
  tk::tmpdir dir;
  tk::spit(dir.file("press.dat"), d);
  const tk::run_result run = tk::run_vosk({"press.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;

  const double m = 7.85e-7, a = 1.0e5, t = 1.0;
  const rs::ctc_file ctc = rs::read_ctc(dir.file("press.@1.ctc"));
  ASSERT_EQ(ctc.npair, 1);
  ASSERT_EQ(ctc.times.size(), 5u);
  for (std::size_t k = 1; k < ctc.values.size(); ++k) {
    EXPECT_NEAR(ctc.values[k][0][0], 0.0, 0.01 * m * a) << k;
    EXPECT_NEAR(ctc.values[k][0][1], 0.0, 0.01 * m * a) << k;
    EXPECT_NEAR(ctc.values[k][0][2], -m * a, 0.01 * m * a) << k;
  }
  const rs::fc4_file fc4 = rs::read_fc4(dir.file("press.@1.fc4"));
  ASSERT_EQ(fc4.pairs.size(), 1u);
  EXPECT_EQ(fc4.pairs[0].ncnod, 25);
  ASSERT_FALSE(fc4.outputs.empty());
  for (const rs::fc4_output& o : fc4.outputs)
    for (double g : o.gaps[0]) EXPECT_GE(g, -t / 50.0);
}
