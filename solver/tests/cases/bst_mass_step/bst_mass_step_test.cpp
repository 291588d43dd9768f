// Whole runs of BST sheets for their masses and critical increments: one
// triangle and a graded 5 x 3 sheet (two triangles a cell, one narrower
// column) of an elastic sheet 0.5 thick (E 210000, nu 0.3, rho 7.85e-9). The
// masses are rho t A; the increments lie below 2/sqrt(lambda) for the
// largest membrane eigenvalue of the triangle with its masses at its
// vertices and of the whole sheet with its lumped masses, worked out by
// solver/tests/bst/critical_step_values.py (the bending lowers them, by
// less than a tenth for the triangle and less than 1.5 for the sheet).
// MSCALE 4 doubles the increment and leaves the printed total mass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testkit/listing_values.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

constexpr double rho = 7.85e-9, thick = 0.5;

struct run_out {
  double total;
  std::vector<double> critical;
  std::vector<std::vector<double>> masses;
};

run_out run(const std::string& dat, const std::string& time_card = "") {
  tk::tmpdir dir;
  std::string text = tk::slurp(std::string(VOSK_CASES_DIR) + "/bst_mass_step/" + dat);
  if (!time_card.empty()) {
    const std::string card = "TIME: ENDTM = 1.0E-6, DTSCAL = 0.9, NCDLT = 5";
    text.replace(text.find(card), card.size(), time_card);
  }
  tk::spit(dir.file("job.dat"), text);
  const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
  run_out o;
  const std::vector<double> total =
      tk::listed_values(dir.file("job.rsn"), "Total Mass of the System (Without Point Masses):");
  o.total = total.empty() ? -1.0 : total[0];
  o.critical = tk::listed_values(dir.file("job.rsn"), "  Critical Time Increment");
  o.masses = tk::lumped_mass_table(dir.file("job.rsn"));
  return o;
}

}  // namespace

TEST(BstMassAndStep, OneTriangle) {
  const run_out o = run("one_element.dat");
  const double m = 1.5 * thick * rho;  // A = 1.5
  EXPECT_NEAR(o.total, m, 1e-6 * m);
  ASSERT_EQ(o.masses.size(), 3u);
  for (const auto& row : o.masses)
    for (int d = 1; d <= 3; ++d) EXPECT_NEAR(row[std::size_t(d)], m / 3, 3e-4 * m / 3);  // printed with 4 digits
  ASSERT_FALSE(o.critical.empty());
  for (double dt : o.critical) {
    EXPECT_LE(dt, 2.2755331161e-07 * (1.0 + 1e-9));
    EXPECT_GT(dt, 0.9 * 2.2755331161e-07);
  }
}

TEST(BstMassAndStep, GradedSheetAndMassScaling) {
  const double area = 4.75 * 3.0;
  const run_out o = run("sheet.dat");
  EXPECT_NEAR(o.total, rho * thick * area, 1e-6 * rho * thick * area);
  ASSERT_GE(o.critical.size(), 2u);  // every NCDLT steps
  for (double dt : o.critical) {
    EXPECT_LE(dt, 1.2451051442e-07);
    EXPECT_GT(dt, 1.2451051442e-07 / 1.5);
  }

  const run_out s = run("sheet.dat", "TIME: ENDTM = 2.0E-6, DTSCAL = 0.9, NCDLT = 5, MSCALE = 4");
  EXPECT_NEAR(s.total, o.total, 1e-12 * o.total);
  ASSERT_FALSE(s.critical.empty());
  EXPECT_NEAR(s.critical[0], 2.0 * o.critical[0], 1e-9 * o.critical[0]);
}
