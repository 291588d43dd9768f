// Whole runs of a strip and of wires pulled 90 degrees round a faceted
// cylinder with Coulomb friction mu 0.4 (strip.dat under contact 4,
// wire.dat under contact 3). While they slide, the cylinder's mean .ctc
// force (-T1, 0, -T2) gives the capstan ratio T2 / T1 = exp(mu pi / 2) =
// 1.8745: the nodes that chatter over the facets keep their friction. The
// strip's own bending adds its share, which the same run at mu 0 gives.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "testkit/contact4_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// T2 / T1 from the means of the cylinder's force over the outputs from
// 3e-4 on (the pull at its full speed).
double capstan_ratio(const std::string& file, const std::string& data) {
  tk::tmpdir dir;
  tk::spit(dir.file("cap.dat"), data);
  const tk::run_result r = tk::run_vosk({"cap.dat", "CPU=1"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << file << r.screen;
  const rs::ctc_file ctc = rs::read_ctc(dir.file("cap.@1.ctc"));
  double fx = 0.0, fz = 0.0;
  int n = 0;
  for (std::size_t k = 0; k < ctc.times.size(); ++k)
    if (ctc.times[k] >= 3e-4) {
      fx += ctc.values[k][0][0];
      fz += ctc.values[k][0][2];
      ++n;
    }
  EXPECT_GE(n, 20) << file;
  EXPECT_NEAR(fx / n, -50.0, 0.5) << file;  // the back tension
  return fz / fx;
}

std::string case_file(const std::string& name) {
  return tk::slurp(std::string(VOSK_CASES_DIR) + "/capstan/" + name);
}

const double capstan = std::exp(0.4 * std::numbers::pi / 2.0);

}  // namespace

TEST(Capstan, WiresUnderContact3KeepCoulombsFriction) {
  EXPECT_NEAR(capstan_ratio("wire.dat", case_file("wire.dat")), capstan, 0.01 * capstan);
}

TEST(Capstan, AnLbstStripUnderContact4KeepsCoulombsFriction) {
  std::string dry = case_file("strip.dat");
  const std::size_t at = dry.find("STATIC = 0.4, KINET = 0.4");
  ASSERT_NE(at, std::string::npos);
  dry.replace(at, 25, "STATIC = 0.0, KINET = 0.0");
  const double bending = capstan_ratio("strip.dat at mu 0", dry);
  EXPECT_GT(bending, 1.0);
  EXPECT_LT(bending, 1.05);
  EXPECT_NEAR(capstan_ratio("strip.dat", case_file("strip.dat")) / bending, capstan, 0.03 * capstan);
}
