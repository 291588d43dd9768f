// Whole runs of a cantilever strip of 40 SSOLAG solid-shells one element
// thick (L 100, t 1, L/t = 100; E 210000, rho 7.85e-9) set vibrating in its
// first bending mode by a tip velocity of 10: the tip reaches its first
// largest deflection, 10 / (2 pi f1), a quarter period after the start, at
// f1 = 1.875^2/(2 pi L^2) sqrt(E' t^2 / (12 rho)) within 3 %, E' = E with
// Poisson's ratio 0 (83.54), E/(1 - nu^2) with nu = 0.3 and the width held
// (87.58): neither shear nor thickness locking stiffens it. The run on four
// threads writes the same history, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// Runs the case file name, its end time replaced by endtm when given, on
// the given threads in dir; the run ends normally.
rs::history cantilever_run(const std::string& name, const tk::tmpdir& dir, const char* cpu,
                           const std::string& endtm = "") {
  std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/ssolag_cantilever/" + name);
  if (!endtm.empty()) {
    const std::string card = "ENDTM = 3.5000E-03";
    const std::size_t at = data.find(card);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) data.replace(at, card.size(), "ENDTM = " + endtm);
  }
  tk::spit(dir.file("job.dat"), data);
  const tk::run_result r = tk::run_vosk({"job.dat", cpu}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  EXPECT_EQ(r.status, 0) << r.screen << rep;
  return rs::read_history(dir.file("job.@1.p11"));
}

// The tip starts in place moving up at 10; its first largest deflection
// (a parabola through the three records around the largest) comes a quarter
// period later and is 10 / omega1.
void expect_first_bending_mode(const rs::history& h, double young) {
  const double len = 100.0, t = 1.0, rho = 7.85e-9;
  const double f1 = 1.875 * 1.875 / (2 * std::numbers::pi * len * len) * std::sqrt(young * t * t / (12 * rho));
  ASSERT_EQ(h.labels, (std::vector<int>{41}));
  ASSERT_GT(h.times.size(), 3u);
  std::size_t k = 0;
  for (std::size_t i = 1; i < h.times.size(); ++i)
    if (h.values[i][2] > h.values[k][2]) k = i;
  ASSERT_GT(k, 0u);
  ASSERT_LT(k + 1, h.times.size());  // a maximum inside the run, not at its end
  const double y0 = h.values[k - 1][2], y1 = h.values[k][2], y2 = h.values[k + 1][2];
  const double step = h.times[k] - h.times[k - 1];
  const double peak = h.times[k] + step * (y0 - y2) / (2 * (y0 - 2 * y1 + y2));
  EXPECT_NEAR(0.25 / peak, f1, 0.03 * f1);
  const double amplitude = 10.0 / (2 * std::numbers::pi * f1);
  EXPECT_NEAR(y1, amplitude, 0.03 * amplitude);
}

}  // namespace

TEST(SsolagCantilever, TheTipSwingsAtTheFirstBendingFrequencyWithoutLocking) {
  tk::tmpdir free, one, four;
  expect_first_bending_mode(cantilever_run("strip.dat", free, "CPU=1"), 210000.0);

  const rs::history h = cantilever_run("plane_strain.dat", one, "CPU=1");
  expect_first_bending_mode(h, 210000.0 / (1 - 0.3 * 0.3));
  // A shorter run on four threads writes the first records of the long one,
  // those before its last increments, which are evened out to end at 1E-3.
  const rs::history h4 = cantilever_run("plane_strain.dat", four, "CPU=4", "1.0000E-03");
  ASSERT_LT(h4.times.size(), h.times.size());
  std::size_t same = 0;
  for (std::size_t k = 0; k < h4.times.size() && h.times[k] < 0.9e-3; ++k, ++same) {
    ASSERT_EQ(h4.times[k], h.times[k]) << k;
    ASSERT_EQ(h4.values[k], h.values[k]) << k;
  }
  EXPECT_GT(same, 80u);
}
