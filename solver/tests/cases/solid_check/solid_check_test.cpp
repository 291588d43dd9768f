// Data checks (CHK) of a bar of three SOLID cubes: the listing holds the
// element heading, one echo line an element and the requested points, and
// the check ends normally with the mass of the bar, 3000 x 7.8e-9; an
// options card without NREQS and a GAUSSP card of a set without requests
// stop the check at the set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/echo.h"
#include "testkit/listing_values.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

// Both tests start from the same check.dat and run it with CHK in a temporary folder of their own,
// so no solution step is needed to judge the input reading. The first takes the deck as it stands
// and compares the listing job.rsn; the second passes it through replaced() to spoil one card and
// looks for the message in job.rep.
std::string check_data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/solid_check/check.dat"); }

// Changes the first occurrence only. When the text is absent the test is marked failed but the
// deck comes back unaltered, since a fatal ASSERT can't be used in a function that returns a
// value.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

TEST(SolidCheckRun, HeadingsAndEchoesOfTheElementCards) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), check_data());
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  ASSERT_EQ(run.status, 0) << run.screen << rep;
  EXPECT_NE(rep.find("INPUT DATA FILE CHECKED: OK."), std::string::npos) << rep;
  const std::vector<double> total =
      tk::listed_values(dir.file("job.rsn"), "Total Mass of the System (Without Point Masses):");
  ASSERT_EQ(total.size(), 1u);
  EXPECT_NEAR(total[0], 3000.0 * 7.8e-9, 1e-7 * 3000.0 * 7.8e-9);
  const std::vector<std::string> l = tk::lines_of(dir.file("job.rsn"));
  const int h = tk::line_at(l, "      Element   Property      Node Numbers");
  // The index is cast to an unsigned type below, so a negative one must end the test here.
  ASSERT_GE(h, 2) << run.screen;
  // Each element line gives the element, its property and eight nodes; neighbours share a face, as
  // 5, 6, 8 and 7 in elements 1 and 2. With 8 points an element, request 24 = 3 x 8 is the last
  // point of element 3.
  const std::vector<std::string> after = {"           1       1           1     5     6     2     4     8     7     3",
                                          "           2       1           5     9    10     6     8    12    11     7",
                                          "           3       1           9    13    14    10    12    16    15    11",
                                          "",
                                          "",
                                          "  Requested Gauss points for output ",
                                          "",
                                          "",
                                          "         1        24"};
  // The loop reads up to line h + 9, so a listing cut short must stop here.
  ASSERT_GE(l.size(), std::size_t(h) + 1 + after.size());
  for (std::size_t k = 0; k < after.size(); ++k) EXPECT_EQ(l[std::size_t(h) + 1 + k], after[k]) << k;
  EXPECT_TRUE(tk::has_line(l, tk::echo_line(" NUMBER OF GAUSS POINTS  (4/8  ONLY)", "NGAUS", "           8")));
}

TEST(SolidCheckRun, MissingRequestsStopTheCheckAtTheSet) {
  struct row {
    std::string from, to, message;
  };
  // Both rows alter the same card: leaving the keyword out fails in the card reader, a written 0
  // only in the set's own test.
  const std::vector<row> table = {
      {"NGAUS = 8, NREQS = 2", "NGAUS = 8",
       "GETINT: COMPULSORY PARAM. NOT FOUND: NREQS (GAUSS PT FOR STRESS TIME HISTORY) ON THE CARD \"NGAUS = 8\""},
      {"NGAUS = 8, NREQS = 2", "NGAUS = 8, NREQS = 0", "ELMDA5: NREQS EQUAL TO 0"},
  };
  for (const row& r : table) {
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), replaced(check_data(), r.from, r.to));
    const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
    EXPECT_EQ(run.status, 1) << r.to;
    const std::string rep = tk::slurp(dir.file("job.rep"));
    // The closing newline makes the message end its line, so a longer text doesn't match.
    EXPECT_NE(rep.find(" " + r.message + "\n"), std::string::npos) << rep;
  }
}
