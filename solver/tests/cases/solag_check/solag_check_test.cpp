// A data check (CHK) of a SOLAG plate read with the orientation check: the
// element given with its edge 1-2 across the thickness is renumbered before
// its geometry (one run-log line, for it alone), the geometry of both
// elements is sound (no Jacobian report), and the check ends normally with
// the mass of the plate, 200 x 7.8e-9.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/listing_values.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

TEST(SolagCheckRun, TheMisorderedElementIsRenumberedBeforeItsGeometry) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/solag_check/check.dat"));
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  ASSERT_EQ(run.status, 0) << run.screen << rep;
  const std::string line = "ORIENTATION IN SOLAG ELEMENT     1 HAS BEEN CORRECTED\n";
  const std::size_t at = rep.find(line);
  EXPECT_NE(at, std::string::npos) << rep;
  EXPECT_EQ(rep.find("ORIENTATION IN", at + 1), std::string::npos) << rep;
  EXPECT_NE(rep.find("INPUT DATA FILE CHECKED: OK."), std::string::npos) << rep;
  EXPECT_EQ(run.screen.find("zero or negative volume"), std::string::npos) << run.screen;
  const std::vector<double> total =
      tk::listed_values(dir.file("job.rsn"), "Total Mass of the System (Without Point Masses):");
  ASSERT_EQ(total.size(), 1u);
  EXPECT_NEAR(total[0], 200.0 * 7.8e-9, 1e-7 * 200.0 * 7.8e-9);
}
