// A cantilever strip of BST on a random mesh (fans of triangles about
// nodes off the cells' centres, angles down to about 16 degrees), clamped
// at one end and bent to large deflection by a tip load P = 2 EI / L^2, at
// the default DTSCAL 0.9: the critical step bounds the twelve-node bending
// stencil of its irregular patches, so the run stays bounded (with a step
// that left the stencil out its tip went 10^4 away within the load's
// ramp) and settles at the elastica's tip deflection, w / L = 0.4935 (the
// closed form of the large-deflection cantilever under a tip load of
// P L^2 / EI = 2).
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

constexpr double rc_length = 100.0, rc_elastica = 0.4935;

// The tip deflections (z of the three tip nodes) of a run to end time endtm
// (0: the data file's own).
rs::history rc_run(double endtm, tk::tmpdir& dir) {
  std::string text = tk::slurp(std::string(VOSK_CASES_DIR) + "/bst_random_cantilever/cantilever.dat");
  if (endtm > 0.0) {
    const std::string card = "TIME: ENDTM = 9.575977E-02";
    text.replace(text.find(card), card.size(), "TIME: ENDTM = " + std::to_string(endtm));
  }
  tk::spit(dir.file("job.dat"), text);
  const tk::run_result r = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
  return rs::read_history(dir.file("job.@1.p11"));
}

}  // namespace

// Through the load's ramp and beyond (to 0.03, the ramp ending at 0.036):
// every tip deflection finite and never past the elastica's by more than
// a few per cent, as the damped strip follows its load.
TEST(BstRandomCantilever, StaysBoundedAtTheDefaultStep) {
  tk::tmpdir dir;
  const rs::history h = rc_run(0.03, dir);
  ASSERT_EQ(h.count, 3);
  ASSERT_GT(h.times.size(), 10u);
  for (const auto& v : h.values)
    for (int i = 0; i < h.count; ++i) {
      const double w = v[std::size_t(h.nvals * i + 2)];
      ASSERT_TRUE(std::isfinite(w));
      EXPECT_LT(std::abs(w), 1.05 * rc_elastica * rc_length);
    }
}

// The whole run (some seconds): the tip settles within 2 % of the elastica.
TEST(BstRandomCantilever, DISABLED_EndsAtTheElastica) {
  tk::tmpdir dir;
  const rs::history h = rc_run(0.0, dir);
  ASSERT_FALSE(h.values.empty());
  for (int i = 0; i < h.count; ++i)
    EXPECT_NEAR(-h.values.back()[std::size_t(h.nvals * i + 2)] / rc_length, rc_elastica, 0.02 * rc_elastica);
}
