// Whole runs of a block of 2 x 2 x 2 SOLAG hexahedra of side h = 1 (E
// 210000, nu 0.3, rho 7.8e-9) moved rigidly by a prescribed velocity. By
// hand: the total mass 8 rho; the lumped masses rho/8 at the 8 corners,
// rho/4 at the 12 edge middles, rho/2 at the 6 face centres and rho at the
// centre; the critical increment 0.95 times the period bound of a cube's
// uniform expansion with its lumped masses, h / sqrt(3 K / rho), 3 K = E /
// (1 - 2 nu): 1.15795e-7, the increment DTSCAL = 0.9 times it; the
// reference side length h, listed as 1000 mm on the debug file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testkit/listing_values.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

constexpr double rho = 7.8e-9;

std::string block_data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/solag_mass_step/block.dat"); }

// The listed total mass and the mass table of the run's listing.
void expect_masses(const std::string& rsn) {
  const std::vector<double> total = tk::listed_values(rsn, "Total Mass of the System (Without Point Masses):");
  ASSERT_EQ(total.size(), 1u);
  EXPECT_NEAR(total[0], 8.0 * rho, 1e-7 * 8.0 * rho);  // listed with 7 decimals
  const std::vector<std::vector<double>> rows = tk::lumped_mass_table(rsn);
  ASSERT_EQ(rows.size(), 27u);
  for (const std::vector<double>& r : rows) {
    // node label 1 + i + 3 j + 9 k: the number of its coordinates i, j, k
    // equal to 1 (inside the block's middle planes) gives its share
    const int n = int(r[0]) - 1;
    const int inner = (n % 3 == 1) + (n / 3 % 3 == 1) + (n / 9 == 1);
    const double want = rho / 8.0 * std::pow(2.0, inner);
    for (int d = 1; d <= 3; ++d) EXPECT_NEAR(r[std::size_t(d)], want, 1e-4 * want) << r[0];  // 4 digits
  }
}

}  // namespace

TEST(SolagMassAndStep, ADataCheckGivesTheMasses) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), block_data());
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen << tk::slurp(dir.file("job.rep"));
  expect_masses(dir.file("job.rsn"));
}

TEST(SolagMassAndStep, ARigidMotionEndsNormallyWithTheIncrement) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), block_data());
  const tk::run_result run = tk::run_vosk({"job.dat"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  ASSERT_EQ(run.status, 0) << run.screen << rep;
  expect_masses(dir.file("job.rsn"));
  const double dt = 0.95 * std::sqrt(rho * 0.4 / 210000.0);
  const std::vector<double> critical = tk::listed_values(dir.file("job.rsn"), "  Critical Time Increment");
  ASSERT_FALSE(critical.empty());
  for (double c : critical) EXPECT_NEAR(c, dt, 1e-6 * dt);
  const std::vector<double> step = tk::listed_values(dir.file("job.rsn"), "  Time Increment");
  ASSERT_FALSE(step.empty());
  for (double s : step) EXPECT_NEAR(s, 0.9 * dt, 1e-6 * dt);
  // measured once, at the first increment
  const std::string deb = tk::slurp(dir.file("job.deb"));
  const std::string line = "     Reference side length:  rleng =    1.0000E+03 mm\n";
  const std::size_t at = deb.find(line);
  EXPECT_NE(at, std::string::npos) << deb;
  EXPECT_EQ(deb.find(line, at + 1), std::string::npos) << deb;
}
