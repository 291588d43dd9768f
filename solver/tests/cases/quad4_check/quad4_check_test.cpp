// A data check (CHK) of a strip of three QUAD4 squares of side 10 in two
// sets (2 x 2 and one-point) with requested points and initial stresses:
// the listing holds the options, the element cards and the requested points
// of each set as laid out, the initial stresses read, the mass of each set
// (rho times its area: 200 and 100 times 7.8e-9) and of the model, and the
// check ends normally; an analysis of the same data runs to its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/echo.h"
#include "testkit/listing_values.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

std::string q4_data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/quad4_check/check.dat"); }

// The lines that follow the first line equal to `first` are `after`.
void q4_expect_block(const std::vector<std::string>& l, const std::string& first, const std::vector<std::string>& after,
                     int from = 0) {
  const int h = tk::line_at(l, first, from);
  ASSERT_GE(h, 0) << first;
  ASSERT_GE(l.size(), std::size_t(h) + 1 + after.size()) << first;
  for (std::size_t k = 0; k < after.size(); ++k) EXPECT_EQ(l[std::size_t(h) + 1 + k], after[k]) << first << " " << k;
}

}  // namespace

TEST(Quad4CheckRun, EchoesMassesAndAnAnalysisRuns) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), q4_data());
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  ASSERT_EQ(run.status, 0) << run.screen << rep;
  EXPECT_NE(rep.find("INPUT DATA FILE CHECKED: OK."), std::string::npos) << rep;

  const std::vector<std::string> l = tk::lines_of(dir.file("job.rsn"));
  const int left = tk::line_at(l, " Element set named: LEFT  will be read");
  const int right = tk::line_at(l, " Element set named: RIGHT  will be read");
  ASSERT_GE(left, 0);
  ASSERT_GT(right, left);
  q4_expect_block(l, tk::echo_line(" NUMBER OF GAUSS POINTS  (1 OR 2)..", "NGAUS", "           2"),
                  {tk::echo_line(" Gauss pt for stress time history..", "NREQS", "           2"), "",
                   " Element   Property      Node Numbers", "          2        1          2    3    7    6",
                   "          1        1          1    2    6    5", "", "  Requested Gauss points for output", "",
                   "       1       8"},
                  left);
  q4_expect_block(l, tk::echo_line(" NUMBER OF GAUSS POINTS  (1 OR 2)..", "NGAUS", "           1"),
                  {tk::echo_line(" Stabilization coefficient ........", "STABS", "   0.10000E-01"),
                   tk::echo_line(" Gauss pt for stress time history..", "NREQS", "           1"), "",
                   " Element   Property      Node Numbers", "          1        1          3    4    8    7", "",
                   "  Requested Gauss points for output", "", "       1"},
                  right);
  const std::string stress = "         1 -0.500000E+02 -0.500000E+02  0.100000E+02 -0.500000E+02  0.000000E+00";
  q4_expect_block(l, "Element GP           SXX           SYY           SXY           SZZ         EFPST",
                  {"      2", stress, "         2" + stress.substr(10), "         3" + stress.substr(10),
                   "         4" + stress.substr(10)});

  const std::vector<double> sets = tk::listed_values(dir.file("job.rsn"), "Total Mass for elememt 3:");
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_NEAR(sets[0], 200.0 * 7.8e-9, 1e-7 * 200.0 * 7.8e-9);
  EXPECT_NEAR(sets[1], 100.0 * 7.8e-9, 1e-7 * 100.0 * 7.8e-9);
  const std::vector<double> total =
      tk::listed_values(dir.file("job.rsn"), "Total Mass of the System (Without Point Masses):");
  ASSERT_EQ(total.size(), 1u);
  EXPECT_NEAR(total[0], 300.0 * 7.8e-9, 1e-7 * 300.0 * 7.8e-9);

  tk::tmpdir run_dir;
  tk::spit(run_dir.file("job.dat"), q4_data());
  const tk::run_result analysis = tk::run_vosk({"job.dat"}, run_dir.path().string());
  EXPECT_EQ(analysis.status, 0) << analysis.screen << tk::slurp(run_dir.file("job.rep"));
}
