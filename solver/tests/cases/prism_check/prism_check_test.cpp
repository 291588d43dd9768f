// A data check (CHK) of a 10 x 10 x 1 square of two PRISM prisms: the
// options and the element echo reach the listing as listing.txt holds
// them, the geometry and the masses are computed (the total mass is rho
// times the volume) and the check ends normally. An inverted prism stops
// the run after the geometry; an analysis of the square runs to its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/listing_values.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

std::string prism_case_file(const std::string& name) {
  return tk::slurp(std::string(VOSK_CASES_DIR) + "/prism_check/" + name);
}

std::string prism_data_file(const std::string& from = "", const std::string& to = "") {
  std::string text = prism_case_file("job.dat");
  if (!from.empty()) text.replace(text.find(from), from.size(), to);
  return text;
}

// The listing from the line after the set's heading on.
std::string prism_listing_block(const std::string& rsn) {
  const std::size_t at = rsn.find("\n   Elements type (PRISM)\n\n");
  if (at == std::string::npos) return {};
  return rsn.substr(rsn.find('\n', at + 1) + 2);
}

}  // namespace

TEST(PrismCheckRun, TheSetIsListedAndItsMassComputed) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), prism_data_file());
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  const std::string block = prism_case_file("listing.txt");
  const std::string rsn = tk::slurp(dir.file("job.rsn"));
  EXPECT_EQ(prism_listing_block(rsn).substr(0, block.size()), block) << rsn;
  ASSERT_EQ(run.status, 0) << run.screen << rep;
  EXPECT_NE(rep.find("INPUT DATA FILE CHECKED: OK."), std::string::npos) << rep;
  // 7.8E-9 times the volume 100.
  const std::vector<double> total =
      tk::listed_values(dir.file("job.rsn"), "Total Mass of the System (Without Point Masses):");
  ASSERT_EQ(total.size(), 1u) << rsn;
  EXPECT_NEAR(total[0], 7.8e-7, 1e-13);
}

TEST(PrismCheckRun, AnInvertedPrismStopsAfterTheGeometry) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), prism_data_file("2 1 1 5 4 7 11 10", "2 1 7 11 10 1 5 4"));
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  EXPECT_EQ(run.status, 1) << run.screen << rep;
  EXPECT_NE(run.screen.find("zero or negative volume"), std::string::npos) << run.screen;
  EXPECT_NE(rep.find("IN THE JACOBIAN CALCULATION: ELEMENT 2 OF SET SQUARE. MAKE A GEOMETRY REVIEW !"), std::string::npos)
      << rep;
}

TEST(PrismCheckRun, AnAnalysisRunsToTheEnd) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), prism_data_file());
  const tk::run_result run = tk::run_vosk({"job.dat"}, dir.path().string());
  EXPECT_EQ(run.status, 0) << run.screen << tk::slurp(dir.file("job.rep"));
}
