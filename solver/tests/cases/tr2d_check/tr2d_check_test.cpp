// A data check (CHK) of a TR2D set read from a QUAD2T card (5 1 10 11 12
// 13 30.0, split along 10-12) and a TTR2D set of two three-node cards, read
// through the data file: the listing holds the options and control block
// of each set and its triangles, every vertex gets its two displacement
// equations, and the check ends normally after the lumped masses: each set
// of a 10 x 10 square (plane strain, area 100) of density 7.8e-9 has the
// mass 7.8e-7.
//
// A second block of element cards for one set cannot be given in a data
// file: the set-definition reader refuses a set name used before (" label
// LEFT already used for a element set"), so the unit tests of
// tests/tr2d read such a block through inpd20 directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/echo.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

void tc_expect_block(const std::vector<std::string>& l, int from, const std::vector<std::string>& want) {
  ASSERT_GE(from, 0);
  ASSERT_GE(l.size(), std::size_t(from) + want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(l[std::size_t(from) + k], want[k]) << from << " " << k;
}

}  // namespace

TEST(Tr2dCheckRun, ReadsBothFamiliesAndChecksOut) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/tr2d_check/check.dat"));
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  EXPECT_EQ(run.status, 0) << rep;
  const std::string mass = " total mass at this moment:    0.780000E-06\n";
  const std::size_t m1 = rep.find(mass);
  ASSERT_NE(m1, std::string::npos) << rep;
  EXPECT_NE(rep.find(mass, m1 + 1), std::string::npos) << rep;
  EXPECT_NE(rep.find("*** INPUT DATA FILE CHECKED: OK."), std::string::npos) << rep;

  const std::vector<std::string> l = tk::lines_of(dir.file("job.rsn"));
  const std::vector<std::string> control = {"     CONTROL PARAMETERS FOR 2-D TRIANGLE ", "",
                                            "     REQUIRED STRESS (NREQS) =         0", "", "", "",
                                            "      ELEMENT     MAT       NODE NUMBERS           angle"};
  std::vector<std::string> left = control, hot = control;
  left.insert(left.end(), {"            1       1     10     11     12   30.0000",
                           "            2       1     10     12     13   30.0000"});
  hot.insert(hot.end(), {"            1       2     11     15     12    0.0000",
                         "            2       2     11     14     15    0.0000"});
  const int a = tk::line_at(l, " Element set named: LEFT  will be read");
  const int b = tk::line_at(l, " Element set named: HOT  will be read");
  ASSERT_GE(a, 0);
  ASSERT_GT(b, a);
  EXPECT_EQ(l[std::size_t(a) + 2], "   Elements type (TR2D)");
  EXPECT_EQ(l[std::size_t(b) + 2], "   Elements type (TTR2D)");
  tc_expect_block(l, tk::line_at(l, control[0], a), left);
  tc_expect_block(l, tk::line_at(l, control[0], b), hot);

  // the six vertices, in label order, each with its x and y equations
  const int eq = tk::line_at(l, "  Information Relative to the Equations Numbers ");
  ASSERT_GE(eq, 0);
  for (int n = 0; n < 6; ++n) {
    std::string want;
    for (int v : {10 + n, 2 * n + 1, 2 * n + 2}) want += std::string(10 - std::to_string(v).size(), ' ') + std::to_string(v);
    EXPECT_EQ(l[std::size_t(eq + 3 + n)].substr(0, want.size()), want) << n;
  }
}
