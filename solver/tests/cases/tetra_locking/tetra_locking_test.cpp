// Whole runs of a cantilever of 40 x 1 x 4 cubes of six tetrahedra (L 40,
// h 4: L/h 10, four cubes through the height), nearly incompressible (E
// 210000, Poisson's ratio 0.49, rho 7.8e-9), released with the velocity of
// its first bending mode. The tip velocity at mid-height first passes zero
// a quarter period later. Beam theory gives omega = 1.8751^2
// sqrt(E h^2 / (12 rho L^4)): the nodal-averaged form is within 10 % of
// it; the standard form of the same mesh locks, its frequency half as high
// again at least, so its run needs to last only two thirds of the quarter
// period of the beam.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// The data file with each text of the pairs replaced by its second.
std::string edited(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
  for (const auto& [from, to] : edits) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

// The first time the z velocity of the tip passes zero from above, 0 when
// it does not within the run.
double first_crossing(const std::string& data) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), data);
  const tk::run_result r = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("job.rep"));
  const rs::history v = rs::read_history(dir.file("job.@1.p19"));
  EXPECT_EQ(v.labels, (std::vector<int>{205}));
  for (std::size_t k = 1; k < v.times.size(); ++k) {
    const double a = v.values[k - 1][2], b = v.values[k][2];
    if (a > 0.0 && b <= 0.0) return v.times[k - 1] + (v.times[k] - v.times[k - 1]) * a / (a - b);
  }
  return 0.0;
}

}  // namespace

TEST(TetraLocking, TheNodalFormBendsAsABeamAndTheStandardFormLocks) {
  const double e = 210000, rho = 7.8e-9, len = 40, h = 4, pi = 3.14159265358979;
  const double omega = 1.875104068711961 * 1.875104068711961 * std::sqrt(e * h * h / (12 * rho * len * len * len * len));
  const double quarter = 0.25 * 2 * pi / omega;
  const std::string beam = tk::slurp(std::string(VOSK_CASES_DIR) + "/tetra_locking/beam.dat");
  ASSERT_GT(1.32e-4, 1.1 * quarter);  // the run of the nodal form reaches the end of its band

  const double nodal = first_crossing(beam);
  ASSERT_GT(nodal, 0.0);
  EXPECT_NEAR(nodal, quarter, 0.1 * quarter);  // omega within 10 %

  ASSERT_LT(0.79e-4, quarter / 1.5);
  const double standard = first_crossing(edited(beam, {{"NREQS = 0", "STANDA"}, {"ENDTM = 1.32E-4", "ENDTM = 0.79E-4"}}));
  ASSERT_GT(standard, 0.0);  // stiffer by half at least: its quarter period has passed
  EXPECT_LT(standard, quarter / 1.5);
}
