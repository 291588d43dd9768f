// The README's example (examples/forming.dat): an elastic-plastic BST strip
// drawn by a punch through a die under a fixed blank holder, friction 0.1,
// on a mesh symmetric about x = 0. Its contact-4 history files hold their
// headers and records, and once the stroke is steady the pair records show
// the strip in equilibrium between its tools: the vertical forces on the
// three tools sum to zero (the strip's inertia is tiny), the punch is pushed
// straight up, and no node of the die pair sinks deeper than t/25.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "testkit/contact4_files.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(FormingRun, TheStripIsDrawnInEquilibriumBetweenItsTools) {
  tk::tmpdir dir;
  tk::spit(dir.file("forming.dat"), tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/forming.dat"));
  const tk::run_result run = tk::run_vosk({"forming.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  EXPECT_NE(run.screen.find("NORMAL END OF EXECUTION"), std::string::npos);
  const double t = 1.0;

  const rs::ctc_file ctc = rs::read_ctc(dir.file("forming.@1.ctc"));
  ASSERT_EQ(ctc.npair, 3);
  ASSERT_EQ(ctc.nvals, 3);
  EXPECT_EQ(ctc.index, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ctc.masters, (std::vector<std::string>{"PUNCH" + std::string(25, ' '), "DIE" + std::string(27, ' '),
                                                   "HOLDER" + std::string(24, ' ')}));
  // Outputs every 2.5e-4 up to 1.75e-3. The punch starts 0.5 above the
  // strip and covers 4e6 t^2 during its ramp: it touches at 3.5e-4.
  ASSERT_EQ(ctc.times.size(), 8u);
  int steady = 0;
  for (std::size_t k = 0; k < ctc.times.size(); ++k) {
    const std::vector<std::vector<double>>& f = ctc.values[k];
    if (ctc.times[k] < 3.5e-4) {
      for (const auto& pair : f)
        for (double v : pair) EXPECT_EQ(v, 0.0) << ctc.times[k];
      continue;
    }
    if (ctc.times[k] < 7.4e-4) continue;  // the ramp and the first bending
    ++steady;
    const double punch = f[0][2];
    EXPECT_GT(punch, 0.0);   // the strip pushes the punch up,
    EXPECT_LT(f[1][2], 0.0);  // the die down
    EXPECT_NEAR(f[0][2] + f[1][2] + f[2][2], 0.0, 0.02 * punch) << ctc.times[k];
    EXPECT_LT(std::abs(f[0][0]), 0.01 * punch) << ctc.times[k];
  }
  EXPECT_EQ(steady, 5);

  // ".f18": the three tools, printed by default as surfaces that are masters only.
  const std::vector<rs::rec> f18 = rs::records(dir.file("forming.@1.f18"));
  ASSERT_EQ(f18.size(), 9u);
  const char* names[] = {"PUNCH", "DIE", "HOLDER"};
  for (int k = 0; k < 3; ++k) {
    rs::rec a = f18[std::size_t(3 * k)];
    const int nsegm = a.i4();
    EXPECT_EQ(a.s(128), names[k] + std::string(128 - std::string(names[k]).size(), ' '));
    rs::rec b = f18[std::size_t(3 * k + 1)];
    EXPECT_EQ(b.i4(), 3);
    EXPECT_EQ(f18[std::size_t(3 * k + 2)].size(), std::size_t(12 * nsegm));
  }

  // ".fc4": the die pair's strip, the end mark, then at every complete
  // output its pressures, gaps and smallest gaps.
  const rs::fc4_file fc4 = rs::read_fc4(dir.file("forming.@1.fc4"));
  ASSERT_EQ(fc4.pairs.size(), 1u);
  EXPECT_EQ(fc4.pairs[0].slave, "BLANK" + std::string(25, ' '));
  EXPECT_EQ(fc4.pairs[0].ncnod, 63);
  EXPECT_EQ(fc4.pairs[0].nsegm, 80);
  ASSERT_GE(fc4.outputs.size(), 2u);
  double pmax = 0.0;
  for (const rs::fc4_output& o : fc4.outputs) {
    ASSERT_EQ(o.press[0].size(), 63u);
    for (double p : o.press[0]) pmax = std::max(pmax, p);
    for (double g : o.gaps[0]) EXPECT_GE(g, -t / 25.0);
    for (double g : o.mingaps[0]) EXPECT_GE(g, -t / 25.0);
  }
  EXPECT_GT(pmax, 0.0);

  // ".fw4": every surface with segments (the strip and the three tools),
  // the end mark, then the nodal wear at every complete output.
  const rs::fw4_file fw4 = rs::read_fw4(dir.file("forming.@1.fw4"), 63 + 26 + 28 + 8);
  ASSERT_EQ(fw4.surfaces.size(), 4u);
  EXPECT_TRUE(fw4.surfaces[0].iscod);
  EXPECT_EQ(fw4.surfaces[0].nsegm, 80);
  ASSERT_EQ(fw4.wear.size(), fc4.outputs.size());
  EXPECT_GT(*std::max_element(fw4.wear.back().begin(), fw4.wear.back().end()), 0.0);
}
