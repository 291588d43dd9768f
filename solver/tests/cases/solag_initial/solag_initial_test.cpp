// A whole run of an undeformed SOLAG cube (SMALL strains, Mises material,
// G = 100000) whose eight Gauss points start with the plastic strains
// BI11 = 1e-3, BI22 = -1e-3 of an INIG18 block given by keyword (cube.dat):
// the first internal-force evaluation, before the first step, finds the
// elastic trial G (e - plastic strain) with e = 0, that is the stress
// (-100, 100, 0, 0, 0, 0) at every point, without pressure (the von Mises
// stress sqrt(3) 100), and no plastic strain. The history output at time 0,
// which follows that evaluation, holds it for all eight points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(SolagInitialRun, InitialPlasticStrainsGiveTheElasticTrialStress) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/solag_initial/cube.dat"));
  const tk::run_result run = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen << tk::slurp(dir.file("job.rep"));

  const rs::solag_history h = rs::read_solag_history(dir.file("job.@1.p21"));
  EXPECT_EQ(h.requests, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_FALSE(h.times.empty());
  EXPECT_EQ(h.times[0], 0.0);
  ASSERT_EQ(h.points[0].size(), 8u);
  const double want[9] = {-100, 100, 0, 0, 0, 0, 0, std::sqrt(3.0) * 100, 0};
  for (std::size_t g = 0; g < 8; ++g) {
    const std::vector<double>& v = h.points[0][g];
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(v[std::size_t(k)], want[k], 1e-9) << g << " " << k;
    EXPECT_NEAR(v[0] + v[1] + v[2], 0.0, 1e-9) << g;  // no pressure
  }
}
