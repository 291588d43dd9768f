// Pseudo-static stages with pressing contact (punch.dat): an elastic strip
// on two supports pressed at its middle by a rigid punch that moves down
// 0.6 in two steps, with contact 4 and with contact 3, and the same strip
// of LBST, which takes fictitious masses of its own, with contact 4. Each
// step must end at the static answer of its punch travel:
// - the punch force (the pair's record) equals the sum of the support
//   reactions (the internal forces at the held z of the end nodes);
// - the strip follows the punch: its middle goes down by the travel (the
//   punch starts 0.01 above it) less a penetration of under 1 % of it;
// - the normal forces of the pair's slave nodes (.fc4, at the end) add up
//   to the punch force of the accepted state;
// - force against deflection as a simply supported plane-strain beam under
//   a central load: P = 48 E' I w / L^3 with E' = E / (1 - nu^2) =
//   210000 / 0.91, I = 1 x 1^3 / 12 and L = 20: P = 115.385 w (BST;
//   the LBST strip on these supports is some 9 % softer, and is held to
//   the balance and the travel only).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testkit/contact4_files.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string replaced(std::string s, const std::string& from, const std::string& to) {
  const std::size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

}  // namespace

TEST(PseudoStaticContact, APunchPressesAStripToItsStaticAnswerAtEveryStep) {
  const std::string deck = tk::slurp(std::string(VOSK_CASES_DIR) + "/pseudo_static_contact/punch.dat");
  std::string lbst = replaced(deck, "ELM_TYPE: BST", "ELM_TYPE: LBST");
  lbst = replaced(lbst, "HILL48, IHLINE, MATYPE = 2", "ELASTI, MATYPE = 1");
  lbst = replaced(lbst, "UNIAX = 1.0E6, HARDS = 1000, RM = 1.0\n", "");
  lbst = replaced(lbst, "SECTYP = SHELL1", "SECTYP = SHELL2");
  const struct {
    const char* what;
    std::string data;
    bool beam;  // held to the beam value
  } cases[] = {{"contact 4", deck, true}, {"contact 3", replaced(deck, "NCONT = 4\n", ""), true}, {"LBST", lbst, false}};
  const double stiffness = 48.0 * (210000.0 / 0.91) * (1.0 / 12.0) / (20.0 * 20.0 * 20.0);
  for (const auto& c : cases) {
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), c.data);
    const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << c.what << r.screen;
    const std::string log = tk::slurp(dir.file("job.rep"));
    for (int k = 1; k <= 2; ++k)
      EXPECT_NE(log.find("Convergence in Istep =    " + std::to_string(k)), std::string::npos) << c.what << k;

    // Nodes 11 and 32 (the middle); 1, 22, 21, 42 (the supports).
    const rs::history u = rs::read_history(dir.file("job.@1.p11"));
    const rs::history f = rs::read_history(dir.file("job.@1.p12"));
    const rs::ctc_file ctc = rs::read_ctc(dir.file("job.@1.ctc"));
    ASSERT_EQ(u.times.size(), 3u) << c.what;
    ASSERT_EQ(f.times.size(), 3u) << c.what;
    ASSERT_EQ(ctc.times.size(), 3u) << c.what;
    for (std::size_t s = 1; s <= 2; ++s) {
      const double travel = 0.3 * double(s) - 0.01;
      const double punch = std::abs(ctc.values[s][0][2]);
      double reactions = 0.0;
      for (std::size_t n = 0; n < 4; ++n) reactions += f.values[s][3 * n + 2];
      EXPECT_NEAR(reactions, punch, 0.005 * punch) << c.what << " step " << s;
      for (std::size_t n = 0; n < 2; ++n) {
        const double w = -u.values[s][3 * n + 2];
        EXPECT_LE(w, travel) << c.what << " step " << s;
        EXPECT_GT(w, 0.99 * travel) << c.what << " step " << s;
        if (c.beam) {
          EXPECT_NEAR(punch, stiffness * w, 0.02 * punch) << c.what << " step " << s;
        }
      }
    }
    const rs::fc4_file fc4 = rs::read_fc4(dir.file("job.@1.fc4"));
    ASSERT_FALSE(fc4.outputs.empty()) << c.what;
    ASSERT_FALSE(fc4.outputs.back().press.empty()) << c.what;
    double normal = 0.0;
    for (double v : fc4.outputs.back().press[0]) normal += v;
    const double punch = std::abs(ctc.values[2][0][2]);
    EXPECT_NEAR(normal, punch, 0.005 * punch) << c.what;
  }
}

// sheet.dat: an LBST sheet that a load has pressed onto a flat die in an
// explicit strategy, pressed further in a pseudo-static one. The die,
// pressing the sheet at the start of that strategy, holds its rigid
// motions; at the end of each step it bears the whole load, 25 + 25 x 1.5
// = 62.5 and 25 + 25 x 2 = 75 (the pair's records of both strategies are
// in the first one's file), and the sheet stays on it.
TEST(PseudoStaticContact, ASheetPressedOntoADieBearsItsWholeLoadThereAtEveryStep) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/pseudo_static_contact/sheet.dat"));
  const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string log = tk::slurp(dir.file("job.rep"));
  const std::size_t stage = log.find("BEGIN STAGE 2");
  ASSERT_NE(stage, std::string::npos);
  for (int k = 1; k <= 2; ++k)
    EXPECT_NE(log.find("Convergence in Istep =    " + std::to_string(k), stage), std::string::npos) << k;
  const rs::ctc_file ctc = rs::read_ctc(dir.file("job.@1.ctc"));
  const struct {
    double time, load;
  } steps[] = {{3.0e-4, 62.5}, {4.0e-4, 75.0}};
  for (const auto& s : steps) {
    std::size_t at = 0;
    while (at < ctc.times.size() && std::abs(ctc.times[at] - s.time) > 1.0e-9) ++at;
    ASSERT_LT(at, ctc.times.size()) << s.time;
    EXPECT_NEAR(std::abs(ctc.values[at][0][2]), s.load, 0.001 * s.load) << s.time;
  }
  // Nodes 1, 13, 25 (two corners and the middle) stay on the die.
  const rs::history u = rs::read_history(dir.file("job.@2.p11"));
  ASSERT_FALSE(u.values.empty());
  for (const std::vector<double>& v : u.values)
    for (std::size_t n = 0; n < 3; ++n) EXPECT_LT(std::abs(v[3 * n + 2]), 0.001) << n;
}
