// The springback of an elastic-perfectly-plastic strip bent to a circle
// (bend.dat) against its closed form. Released, the section unloads
// elastically by the moment M of its bent state: its curvature drops by
// M / (E' I), E' = E / (1 - nu^2) = 230769 in plane strain and
// I = 1 / 12, uniformly along the strip.
//
// M, worked out apart from the program by a fibre integration of the
// plane-strain path of each fibre (strain kappa z along x, none along y,
// no stress through the thickness; von Mises flow, perfectly plastic, in
// 200000 steps), summed with the weights of the section's Gauss points
// through the thickness: 68.19 with five (a drop of 0.0035458), 70.04 with
// seven (0.0036422). The exact integral is 72.10 (0.0037490), within 0.1 %
// of the fully plastic 2 / sqrt(3) x 250 / 4 = 72.17: the Gauss points of a
// plastic section take 5.4 % (five) and 2.9 % (seven) less moment.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// Curvature of the circle through three points (x, z).
double curvature(const double* a, const double* b, const double* c) {
  const double ab = std::hypot(b[0] - a[0], b[1] - a[1]), bc = std::hypot(c[0] - b[0], c[1] - b[1]),
               ca = std::hypot(a[0] - c[0], a[1] - c[1]);
  const double area2 = std::abs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
  return 2.0 * area2 / (ab * bc * ca);
}

// The curvature through the history nodes i, j, k (of 1, 5, 9, 13, 17 at
// x = -2, -1, 0, 1, 2) at the last record of a stage.
double curvature_at(const rs::history& h, int i, int j, int k) {
  const std::vector<double>& u = h.values.back();
  double p[3][2];
  const int n[3] = {i, j, k};
  for (int q = 0; q < 3; ++q) {
    p[q][0] = -2.0 + n[q] + u[std::size_t(3 * n[q])];
    p[q][1] = u[std::size_t(3 * n[q] + 2)];
  }
  return curvature(p[0], p[1], p[2]);
}

}  // namespace

TEST(SpringbackBend, AStripBentToACircleSpringsBackByItsMomentOverItsBendingStiffness) {
  const std::string deck = tk::slurp(std::string(VOSK_CASES_DIR) + "/springback_bend/bend.dat");
  const struct {
    int layers;
    double drop;
  } cases[] = {{5, 0.0035458}, {7, 0.0036422}};
  for (const auto& c : cases) {
    std::string data = deck;
    const std::string card = "NLAYR = 5";
    ASSERT_NE(data.find(card), std::string::npos);
    data.replace(data.find(card), card.size(), "NLAYR = " + std::to_string(c.layers));
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), data);
    const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << c.layers << r.screen;
    EXPECT_NE(tk::slurp(dir.file("job.rep")).find("Convergence in Istep =    1"), std::string::npos) << c.layers;
    const rs::history bent = rs::read_history(dir.file("job.@1.p11"));
    const rs::history released = rs::read_history(dir.file("job.@2.p11"));
    ASSERT_FALSE(bent.values.empty());
    ASSERT_FALSE(released.values.empty());
    // Through the middle and x = -1, 1; through the middle and the ends.
    for (const auto& [i, k] : {std::pair{1, 3}, std::pair{0, 4}}) {
      const double before = curvature_at(bent, i, 2, k), after = curvature_at(released, i, 2, k);
      EXPECT_NEAR(before, 0.0476190, 0.001 * 0.0476190) << c.layers;
      EXPECT_NEAR(before - after, c.drop, 0.005 * c.drop) << c.layers << " nodes " << i << ", " << k;
    }
  }
}
