// A whole run of two cantilevers of 40 x 1 x 4 cubes of six tetrahedra
// (L 40, h 4: L/h 10, four cubes through the height), nearly incompressible
// (E 210000, Poisson's ratio 0.49, rho 7.8e-9), released with the velocity
// of their first bending mode. The tip velocity at mid-height first passes
// zero a quarter period later. Beam theory gives omega = 1.8751^2
// sqrt(E h^2 / (12 rho L^4)): the nodal-averaged form is within 10 % of
// it, the standard form of the same mesh locks (its frequency half as high
// again at least).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(TetraLocking, TheNodalFormBendsAsABeamAndTheStandardFormLocks) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/tetra_locking/beams.dat"));
  const tk::run_result r = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("job.rep"));

  const double e = 210000, rho = 7.8e-9, len = 40, h = 4, pi = 3.14159265358979;
  const double omega = 1.875104068711961 * 1.875104068711961 * std::sqrt(e * h * h / (12 * rho * len * len * len * len));
  const double quarter = 0.25 * 2 * pi / omega;
  const rs::history v = rs::read_history(dir.file("job.@1.p19"));
  ASSERT_EQ(v.labels, (std::vector<int>{205, 1205}));
  // the first time each tip's z velocity passes zero
  std::vector<double> cross(2, 0.0);
  for (std::size_t node = 0; node < 2; ++node)
    for (std::size_t k = 1; k < v.times.size() && cross[node] == 0.0; ++k) {
      const std::size_t z = node * std::size_t(v.nvals) + 2;
      const double a = v.values[k - 1][z], b = v.values[k][z];
      if (a > 0.0 && b <= 0.0) cross[node] = v.times[k - 1] + (v.times[k] - v.times[k - 1]) * a / (a - b);
    }
  ASSERT_GT(cross[0], 0.0);
  ASSERT_GT(cross[1], 0.0);
  EXPECT_NEAR(cross[0], quarter, 0.1 * quarter);  // the nodal form: omega within 10 %
  EXPECT_LT(cross[1], quarter / 1.5);               // the standard form: stiffer by half at least
}
