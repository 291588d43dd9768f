// A data check (CHK) of a nodal-averaged TETRA set with STABIL 0.1 and a
// standard set with SMALL, each a unit cube of six tetrahedra (rho 7.8e-9):
// the listing names each form and the Green strains, the check ends
// normally, and each set and the model have the mass of their cubes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/echo.h"
#include "testkit/listing_values.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

TEST(TetraCheckRun, BothFormsAreReadAndTheCheckEndsNormally) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/tetra_check/check.dat"));
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  ASSERT_EQ(run.status, 0) << run.screen << rep;
  EXPECT_NE(rep.find("INPUT DATA FILE CHECKED: OK."), std::string::npos) << rep;
  const std::vector<std::string> l = tk::lines_of(dir.file("job.rsn"));
  const int nodal = tk::line_at(l, "Volume Approximation based on neighbours will be used");
  const int plain = tk::line_at(l, "STANDARD Approximation Strain) will be used");
  ASSERT_GE(nodal, 0);
  ASSERT_GT(plain, nodal);
  EXPECT_GT(tk::line_at(l, " Green strains will be used if possible", plain), plain);
  EXPECT_EQ(tk::line_at(l, "Volume Approximation based on neighbours will be used", nodal + 1), -1);
  const std::vector<double> sets = tk::listed_values(dir.file("job.rsn"), "  total mass for TETRA element :");
  ASSERT_EQ(sets.size(), 2u);
  for (double m : sets) EXPECT_NEAR(m, 7.8e-9, 1e-6 * 7.8e-9);
  const std::vector<double> total =
      tk::listed_values(dir.file("job.rsn"), "Total Mass of the System (Without Point Masses):");
  ASSERT_EQ(total.size(), 1u);
  EXPECT_NEAR(total[0], 2 * 7.8e-9, 1e-6 * 7.8e-9);
}
