// A data check (CHK) of a strip of three QUADL squares of side 10 in two
// sets (one point with ANGLE, STABS and a requested point; four points):
// the listing holds the options with both NREQS lines, the heading, the
// element cards with their angles and the requested point, the mass of each
// set (rho times its area: 200 and 100 times 7.8e-9), of the model and of
// the nodes, and the check ends normally. With the third square numbered
// clockwise the strategy start stops with the Jacobian lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/echo.h"
#include "testkit/listing_values.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

std::string ql_data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/quadl_check/check.dat"); }

// The lines that follow the first line equal to `first` (from line from)
// are `after`.
void ql_expect_block(const std::vector<std::string>& l, const std::string& first,
                     const std::vector<std::string>& after, int from = 0) {
  const int h = tk::line_at(l, first, from);
  ASSERT_GE(h, 0) << first;
  ASSERT_GE(l.size(), std::size_t(h) + 1 + after.size()) << first;
  for (std::size_t k = 0; k < after.size(); ++k) EXPECT_EQ(l[std::size_t(h) + 1 + k], after[k]) << first << " " << k;
}

}  // namespace

TEST(QuadlCheckRun, EchoesMassesAndAClockwiseElementStops) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), ql_data());
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  ASSERT_EQ(run.status, 0) << run.screen << rep;

  const std::vector<std::string> l = tk::lines_of(dir.file("job.rsn"));
  const int left = tk::line_at(l, " Element set named: LEFT  will be read");
  const int right = tk::line_at(l, " Element set named: RIGHT  will be read");
  ASSERT_GE(left, 0);
  ASSERT_GT(right, left);
  ql_expect_block(l, tk::echo_line(" NUMBER OF GAUSS POINTS (1 or 4)...", "NGAUS", "           1"),
                  {tk::echo_line(" Stabilization coefficient ........", "STABS", "   0.10000E-01"),
                   tk::echo_line(" GAUSS PT FOR STRESS TIME HISTORY..", "NREQS", "           1"),
                   tk::echo_line(" Default angle between X1 and Ort_1", "ANGLE", "    30.000    "),
                   tk::echo_line(" Gauss pt for stress time history..", "NREQS", "           1"), "",
                   "     CONTROL PARAMETERS FOR QUADL ELEMENT", "", "     REQUIRED STRESS (NREQS) =         1", "",
                   "", "      ELEMENT     MAT       NODE NUMBERS           angle",
                   "            2       5      2      3      7      6   0.00000000E+00",
                   "            1       5      1      2      6      5   0.15000000E+02", "", "",
                   "  REQUESTED GAUSS POINTS FOR OUTPUT", "    ELEMENT      POINT ", "",
                   "         2         1"},
                  left);
  ql_expect_block(l, "      ELEMENT     MAT       NODE NUMBERS           angle",
                  {"            3       5      3      4      8      7   0.45000000E+02"}, right);

  const std::vector<double> sets = tk::listed_values(dir.file("job.rsn"), "Total Mass for element 17:");
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_NEAR(sets[0], 200.0 * 7.8e-9, 1e-7 * 200.0 * 7.8e-9);
  EXPECT_NEAR(sets[1], 100.0 * 7.8e-9, 1e-7 * 100.0 * 7.8e-9);
  const std::vector<double> total =
      tk::listed_values(dir.file("job.rsn"), "Total Mass of the System (Without Point Masses):");
  ASSERT_EQ(total.size(), 1u);
  EXPECT_NEAR(total[0], 300.0 * 7.8e-9, 1e-7 * 300.0 * 7.8e-9);
  // node 3 is shared by the sets: a quarter of each square
  ql_expect_block(l, " Node      X           Y           a", {"    1  0.1950E-06  0.1950E-06",
                                                             "    2  0.3900E-06  0.3900E-06",
                                                             "    3  0.3900E-06  0.3900E-06"});

  tk::tmpdir bad_dir;
  std::string bad = ql_data();
  const std::string card = "3 5 3 4 8 7 45.0";
  ASSERT_NE(bad.find(card), std::string::npos);
  bad.replace(bad.find(card), card.size(), "3 5 3 7 8 4");
  tk::spit(bad_dir.file("job.dat"), bad);
  const tk::run_result stop = tk::run_vosk({"job.dat", "CHK"}, bad_dir.path().string());
  EXPECT_NE(stop.status, 0);
  const std::vector<std::string> b = tk::lines_of(bad_dir.file("job.rsn"));
  ql_expect_block(b, "  PROGRAM halted in SUBROUTINE jacob3",
                  {"            zero or negative area", "            element number     3",
                   "     0.2000E+02     0.0000E+00"});
  EXPECT_NE(tk::slurp(bad_dir.file("job.rep")).find("JACOBIAN"), std::string::npos);
}
