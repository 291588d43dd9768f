// A data check (CHK) of a 1 x 1 plate of eight BST triangles on a 3 x 3 node
// grid, as a user runs it: the set's options and its elements are echoed to
// the listing in order, and the check ends normally. The header card is
// varied: with NX the reference-normal echoes appear, without it they do not;
// QUAD selects the quadratic approach. A thickness that is not positive and
// a PLASF below 1 stop the run at input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

const std::string default_header = "NREQS = 0, PLASF = 2, NX = 0, NY = 0, NZ = 1, ANGDF = 10";

std::string data_file(const std::string& header) {
  std::string text = tk::slurp(std::string(VOSK_CASES_DIR) + "/bst_check_run/job.dat");
  text.replace(text.find(default_header), default_header.size(), header);
  return text;
}

::testing::AssertionResult in_order(const std::string& text, const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const std::string& p : parts) {
    const std::size_t k = text.find(p, at);
    if (k == std::string::npos) return ::testing::AssertionFailure() << "missing or out of order: [" << p << "]";
    at = k + p.size();
  }
  return ::testing::AssertionSuccess();
}

const std::vector<std::string> elements = {
    " ELEMENT    MAT       NODE NUMBERS\n",   "       1     1       1       2       5",
    "       2     1       1       5       4", "       3     1       2       3       6",
    "       4     1       2       6       5", "       5     1       4       5       8",
    "       6     1       4       8       7", "       7     1       5       6       9",
    "       8     1       5       9       8"};

}  // namespace

TEST(BstCheckRun, TheSetOptionsAndElementsAreEchoedInOrder) {
  struct row {
    std::string header;
    std::string approach;
    bool normal;
  };
  const row rows[] = {
      {default_header, "  Standard linear approach will be used \n", true},
      {"QUAD, PLASF = 2, ANGDF = 10", "  Quadratic approach will be used \n", false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.header);
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), data_file(r.header));
    const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
    ASSERT_EQ(run.status, 0) << run.screen << tk::slurp(dir.file("job.rep"));
    const std::string rsn = tk::slurp(dir.file("job.rsn"));
    std::vector<std::string> parts = {"     CONTROL PARAMETERS FOR SHELL ELEMENT\n",
                                      " Gauss pt for stress time history....... NREQS   =            0\n", r.approach,
                                      " Plasticity switch-on frequency ........ PLASF   =            2\n"};
    if (r.normal) {
      parts.push_back(" X COMP. OF VEC NORM TO REF PLANE ...... NX      =     0.0000");
      parts.push_back(" Y COMP. OF VEC NORM TO REF PLANE ...... NY      =     0.0000");
      parts.push_back(" Z COMP. OF VEC NORM TO REF PLANE ...... NZ      =     1.0000");
    }
    parts.push_back(" Default angle between X1 and Ort_1..... ANGDF   =     10.000");
    parts.insert(parts.end(), elements.begin(), elements.end());
    EXPECT_TRUE(in_order(rsn, parts)) << rsn;
    EXPECT_EQ(rsn.find("VEC NORM TO REF PLANE") != std::string::npos, r.normal);
    EXPECT_NE(tk::slurp(dir.file("job.rep")).find("INPUT DATA FILE CHECKED: OK."), std::string::npos);
  }
}

TEST(BstCheckRun, ANonPositiveThicknessOrPlasfStopsTheRunAtInput) {
  struct row {
    std::string from, to, message;
  };
  const row rows[] = {
      {"NUMAT = 1, THICK = 1", "NUMAT = 1, THICK = 0", "SHELL1: VERIFY THICKNESS"},
      {"NUMAT = 1, THICK = 1", "NUMAT = 1, THICK = -1", "SHELL1: VERIFY THICKNESS"},
      {default_header, "NREQS = 0, PLASF = 0", "INPD12: PLASF MUST BE 1 OR MORE"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.to);
    std::string text = data_file(default_header);
    text.replace(text.find(r.from), r.from.size(), r.to);
    // a short run, should the data pass
    text.replace(text.find("ENDTM = 1.0"), 11, "ENDTM = 1.0E-6");
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), text);
    const tk::run_result run = tk::run_vosk({"job.dat"}, dir.path().string());
    EXPECT_EQ(run.status, 1) << run.screen;
    EXPECT_NE(tk::slurp(dir.file("job.rep")).find(r.message), std::string::npos) << tk::slurp(dir.file("job.rep"));
  }
}
