// A whole run of impact.dat: a free elastic LBST plate 10 x 10 x 1 (mass
// 7.85e-7) at 10 m/s onto a free rigid die of mass 1e-5, frictionless
// contact 4. The plate is as thick as its elements, so the automatic element
// mass scaling raises its nodal masses 2.5 times; its translation keeps its
// own mass. The plate's momentum (its lumped masses worked out here from the
// mesh: a third of each triangle's area times the surface density) and the
// die's change by equal and opposite amounts, and the .ctc impulse is the
// die's momentum change. The same plate as NBST (no scaling here) takes its
// contact pair's automatic parameters from its section's thickness.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "testkit/contact4_files.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

void plate_against_free_die(const std::string& family, bool scaled) {
  SCOPED_TRACE(family);
  tk::tmpdir dir;
  std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/lbst_impact/impact.dat");
  const std::size_t at = data.find("ELM_TYPE: LBST");
  ASSERT_NE(at, std::string::npos);
  data.replace(at, 14, "ELM_TYPE: " + family);
  tk::spit(dir.file("impact.dat"), data);
  const tk::run_result r = tk::run_vosk({"impact.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("impact.rep"));
  // The scaling is in force where expected (the debug file reports its factor).
  EXPECT_EQ(tk::slurp(dir.file("impact.deb")).find("max fac=    2.49999") != std::string::npos, scaled);

  // Plate masses: a regular 10 x 10 grid of unit squares, each split by its
  // diagonal from (i, j) to (i+1, j+1); every triangle of area 1/2 (the tilt
  // keeps the areas) gives rho t / 6 to each vertex.
  const int n = 10;
  const double share = 7.85e-9 / 6.0;
  std::map<int, double> mass;
  auto lab = [&](int i, int j) { return j * (n + 1) + i + 1; };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      for (int q : {lab(i, j), lab(i + 1, j), lab(i + 1, j + 1), lab(i + 1, j + 1), lab(i, j + 1), lab(i, j)})
        mass[q] += share;

  const rs::history vel = rs::read_history(dir.file("impact.@1.p19"));
  ASSERT_EQ(vel.nvals, 3);
  ASSERT_EQ(vel.labels.size(), 122u);
  ASSERT_EQ(vel.labels.back(), 900010);
  auto plate_z = [&](const std::vector<double>& v) {
    double p = 0.0;
    for (std::size_t i = 0; i + 1 < vel.labels.size(); ++i) p += mass.at(vel.labels[i]) * v[3 * i + 2];
    return p;
  };
  const std::vector<double>& v0 = vel.values.front();
  const std::vector<double>& v1 = vel.values.back();
  const double dplate = plate_z(v1) - plate_z(v0);
  const double ddie = 1e-5 * (v1[3 * 121 + 2] - v0[3 * 121 + 2]);
  // The plate came in at -1e4 mm/s and went back up: a momentum change of
  // the order of 2 m v = 0.0157.
  EXPECT_GT(dplate, 0.005);
  EXPECT_NEAR(ddie, -dplate, 0.01 * dplate);

  const rs::ctc_file ctc = rs::read_ctc(dir.file("impact.@1.ctc"));
  ASSERT_EQ(ctc.npair, 1);
  double impulse = 0.0;  // the .ctc holds the force on the master side, the die
  for (std::size_t k = 1; k < ctc.times.size(); ++k) impulse += (ctc.times[k] - ctc.times[k - 1]) * ctc.values[k][0][2];
  EXPECT_NEAR(impulse, ddie, 0.01 * dplate);
}

}  // namespace

TEST(LbstImpact, ThePlateAndTheDieExchangeEqualAndOppositeMomentum) {
  plate_against_free_die("LBST", true);
  plate_against_free_die("NBST", false);
}
