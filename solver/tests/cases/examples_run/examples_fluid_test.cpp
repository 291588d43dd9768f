// The follower-pressure examples of a gas and of a fluid under a sealing
// line, each against the value its comment head gives: the inflated plate's
// fluid-volume file holds the volume of the cone from its apex to the plate
// (1e4 * 50 / 3) and the gas-law pressure 0.002 c(1e-3) c(t) of its curve
// c(t) = 1 + 0.5 (1 - cos 200 t) at the end; the hydroformed plate's centre
// bulges along +z and never beyond twice the static deflection of the whole
// plate under the same pressure, 2 * 0.00406 q a^4 / D.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "results/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace exr = vosk::results;

namespace {

// Runs examples/<name>.dat in dir; its status.
int ef_run(const tk::tmpdir& dir, const std::string& name) {
  tk::spit(dir.file(name + ".dat"), tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/" + name + ".dat"));
  const tk::run_result r = tk::run_vosk({name + ".dat", "CPU=1"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
  return r.status;
}

}  // namespace

TEST(ExampleFluids, TheInflatedPlateHoldsItsConeAndTheGasLawPressure) {
  tk::tmpdir dir;
  ASSERT_EQ(ef_run(dir, "inflation_plate"), 0);
  const exr::volume_file v = exr::read_volumes(dir.file("inflation_plate.@1.vol"));
  ASSERT_FALSE(v.values.empty());
  ASSERT_NEAR(v.times.back(), 3.0e-3, 1e-9);
  const auto curve = [](double t) { return 1.0 + 0.5 * (1.0 - std::cos(200.0 * t)); };
  const double cone = 1.0e4 * 50.0 / 3.0, gas = 2.0e-3 * curve(1.0e-3) * curve(3.0e-3);
  EXPECT_NEAR(v.values.back()[0], cone, 0.005 * cone);
  EXPECT_NEAR(v.values.back()[1], gas, 0.005 * gas);
}

TEST(ExampleFluids, TheHydroformedPlateBulgesWithinTwiceTheWholePlatesStaticDeflection) {
  tk::tmpdir dir;
  ASSERT_EQ(ef_run(dir, "hydroforming_plate"), 0);
  const exr::history h = exr::read_history(dir.file("hydroforming_plate.@1.p11"));
  ASSERT_EQ(h.labels, (std::vector<int>{13}));
  ASSERT_GT(h.times.size(), 50u);
  const double d = 210000.0 / (12.0 * (1.0 - 0.3 * 0.3)), bound = 2.0 * 0.00406 * 2.0e-3 * 1.0e8 / d;
  double lowest = std::numeric_limits<double>::infinity(), highest = 0.0;
  for (std::size_t k = 0; k < h.times.size(); ++k) {
    if (h.times[k] < 4.0e-3) continue;  // the held pressure
    const double w = h.values[k][2];
    lowest = std::min(lowest, w);
    highest = std::max(highest, w);
  }
  EXPECT_GT(lowest, 0.0);
  EXPECT_LT(highest, bound);
}
