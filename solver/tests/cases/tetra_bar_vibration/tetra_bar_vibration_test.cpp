// A whole run of two clamped-free bars of 20 x 1 x 1 cubes of six
// tetrahedra (L 20, E 210000, Poisson's ratio 0, rho 7.85e-9), one of the
// standard form and one nodal-averaged, released with the uniform axial
// velocity v0 = 1000: the wave that starts at the clamp reaches the tip at
// L / c (c = sqrt(E / rho)), which then moves back at v0 and passes its
// place at 2 L / c and again, moving on, at the period 4 L / c of the
// fundamental (sqrt(E / rho) / (4 L) the frequency); its largest
// displacement v0 L / c. The period of both within 3 %, the peak (rounded
// off by the dispersion of the mesh) within 10 %.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(TetraBarVibration, BothFormsVibrateAtTheAxialPeriod) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/tetra_bar_vibration/bars.dat"));
  const tk::run_result r = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("job.rep"));

  const double len = 20.0, c = std::sqrt(210000.0 / 7.85e-9), period = 4 * len / c, v0 = 1000.0;
  const rs::history h = rs::read_history(dir.file("job.@1.p11"));
  ASSERT_EQ(h.labels, (std::vector<int>{21, 121}));
  ASSERT_FALSE(h.times.empty());
  EXPECT_GT(h.times.back(), 1.2 * period);
  for (std::size_t node = 0; node < 2; ++node) {
    SCOPED_TRACE(node == 0 ? "standard" : "nodal-averaged");
    // the x displacement of the tip: its largest value and its first
    // crossing of zero from below
    double peak = 0.0, up = 0.0;
    for (std::size_t k = 1; k < h.times.size(); ++k) {
      const double u0 = h.values[k - 1][node * std::size_t(h.nvals)], u1 = h.values[k][node * std::size_t(h.nvals)];
      peak = std::max(peak, u1);
      if (up == 0.0 && u0 < 0.0 && u1 >= 0.0) up = h.times[k - 1] + (h.times[k] - h.times[k - 1]) * u0 / (u0 - u1);
    }
    EXPECT_NEAR(up, period, 0.03 * period);
    EXPECT_NEAR(peak, v0 * len / c, 0.1 * v0 * len / c);
  }
}
