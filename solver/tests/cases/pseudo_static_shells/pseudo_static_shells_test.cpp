// Pseudo-static stages on real shells and solids: a cantilever of each
// family that takes part (LBST, NBST, BST, BSQ, SOLAG), its tip load ramped
// over four steps, relaxed without damping sets (the stage's own damping).
// Each step must end at the static deflection of its load: the quarter
// after the first step, the whole at the end.
//
// References, worked out apart from the program:
// - LBST and NBST (nu 0.33): a long damped explicit run of the same strip
//   settles at 0.02365, 0.7 % below the beam value P L^3 / 3EI = 0.02381.
// - BST and BSQ (nu 0, so that the strip bends as a beam, with no
//   plate-strip stiffening): P L^3 / 3EI = 0.01 x 10^3 / (3 x 210000 x
//   1 x 0.2^3 / 12) = 0.0238095.
// - SOLAG (5 x 0.5 x 0.5, nu 0, P 0.1): P L^3 / 3EI = 0.0038095 plus the
//   shear deflection P L / (5/6 G A) = 0.0000229 (G = E / 2), 0.0038324.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

struct shell_case {
  const char* file;
  double full;  // static tip deflection under the whole load
};

class PseudoStaticShells : public ::testing::TestWithParam<shell_case> {};

TEST_P(PseudoStaticShells, EveryStepEndsAtTheStaticTipDeflection) {
  const shell_case& c = GetParam();
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/pseudo_static_shells/" + c.file));
  const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string log = tk::slurp(dir.file("job.rep"));
  for (int k = 1; k <= 4; ++k)
    EXPECT_NE(log.find("Convergence in Istep =    " + std::to_string(k)), std::string::npos) << k;
  EXPECT_EQ(log.find("NO CONVERGENCE"), std::string::npos);

  // The tip node's displacements at the ends of the four steps.
  const rs::history h = rs::read_history(dir.file("job.@1.p11"));
  int checked = 0;
  for (std::size_t k = 0; k < h.times.size(); ++k) {
    const double t = h.times[k];
    if (t <= 0.0) continue;
    const double w = h.values[k][2];
    EXPECT_NEAR(w, -c.full * t, 0.02 * c.full * t) << c.file << " t = " << t;
    // No spurious motion along the strip: the shortening of a bent strip
    // is of the order w^2 / L.
    EXPECT_LT(std::abs(h.values[k][0]), 0.01 * std::abs(w)) << c.file << " t = " << t;
    ++checked;
  }
  EXPECT_EQ(checked, 4);
}

INSTANTIATE_TEST_SUITE_P(Families, PseudoStaticShells,
                         ::testing::Values(shell_case{"lbst.dat", 0.02365}, shell_case{"nbst.dat", 0.02365},
                                           shell_case{"bst.dat", 0.0238095}, shell_case{"bsq.dat", 0.0238095},
                                           shell_case{"solag.dat", 0.0038324}),
                         [](const ::testing::TestParamInfo<shell_case>& i) {
                           std::string n = i.param.file;
                           return n.substr(0, n.find('.'));
                         });

}  // namespace
