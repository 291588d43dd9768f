// Pseudo-static stages on real shells and solids: a cantilever or a bar of
// each family that takes part (LBST, NBST, BST, BSQ, SOLAG, QUAD4, SOLID,
// SPRISM, SSOLAG, SHREV, three-shear-point SHELT, and a grounded SPOT
// spring), its load ramped over
// four steps, relaxed without damping sets (the stage's own damping),
// and the LBST strip with the damping sets a user would give it (heavy
// for its bending, and retuned from a period in seconds). Each step must
// end at the static deflection of its load: the quarter after the first
// step, the whole at the end.
//
// References, worked out apart from the program (those of the QUAD4,
// SOLID, SPRISM, SSOLAG, SHREV, SHELT and SPOT files in their heads):
// - LBST (examples/pseudo_static.dat, at its TOLER and at 1e-5 within
//   20000 iterations a step) and NBST (nu 0.33): a long damped
//   explicit run of the same strip
//   settles at 0.02365, 0.7 % below the beam value P L^3 / 3EI = 0.02381.
// - BST and BSQ (nu 0, so that the strip bends as a beam, with no
//   plate-strip stiffening): P L^3 / 3EI = 0.01 x 10^3 / (3 x 210000 x
//   1 x 0.2^3 / 12) = 0.0238095.
// - SOLAG (5 x 0.5 x 0.5, nu 0, P 0.1): P L^3 / 3EI = 0.0038095 plus the
//   shear deflection P L / (5/6 G A) = 0.0000229 (G = E / 2), 0.0038324.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

struct shell_case {
  const char* file;
  double full;         // static tip deflection under the whole load
  bool tight = false;  // the example's stage with TOLER 1e-5 within MITER 20000
  const char* name = nullptr;     // of a damped case
  const char* damping = nullptr;  // "type values" of a DAMPING block over every node
  const char* from = nullptr;     // a change of the TIME card: from, to
  const char* to = nullptr;
  double within = 0.02;  // of the static deflection
  int comp = 2;          // the tip's displacement component that full gives, and its sign
  double sign = -1.0;
  bool axis = true;  // the tip lies on the axis of a strip bending in z (it barely moves along x)
};

void PrintTo(const shell_case& c, std::ostream* os) { *os << c.file << (c.name ? std::string(" ") + c.name : ""); }

// The LBST strip's damping sets over its 63 nodes.
std::string damping_block(const char* type, const char* values) {
  return std::string("DAMPING, DTYPE = ") + type + "\nDAMP_SET: 'ALL'\n" + values + "\nFROM = 1, TO = 63\nEND_DAMP_SET\nEND_DAMPING\n";
}

class PseudoStaticShells : public ::testing::TestWithParam<shell_case> {};

TEST_P(PseudoStaticShells, EveryStepEndsAtTheStaticTipDeflection) {
  const shell_case& c = GetParam();
  tk::tmpdir dir;
  std::string data = tk::slurp(std::string(c.file) == "pseudo_static.dat"
                                   ? std::string(VOSK_SOURCE_DIR) + "/examples/pseudo_static.dat"
                                   : std::string(VOSK_CASES_DIR) + "/pseudo_static_shells/" + c.file);
  if (c.tight) {
    const std::string card = "TOLER=1.0E-3, MITER=30000", tight = "TOLER=1.0E-5, MITER=20000";
    ASSERT_NE(data.find(card), std::string::npos);
    data.replace(data.find(card), card.size(), tight);
  }
  if (c.damping) {
    const std::string type = std::string(c.damping).substr(0, 1), values = std::string(c.damping).substr(2);
    ASSERT_NE(data.find("LOAD_DATA"), std::string::npos);
    data.insert(data.find("LOAD_DATA"), damping_block(type.c_str(), values.c_str()));
  }
  if (c.from) {
    const std::string from = c.from;
    ASSERT_NE(data.find(from), std::string::npos);
    data.replace(data.find(from), from.size(), c.to);
  }
  tk::spit(dir.file("job.dat"), data);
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
    const double w = h.values[k][std::size_t(c.comp)];
    EXPECT_NEAR(w, c.sign * c.full * t, c.within * c.full * t) << c.file << " t = " << t;
    // No spurious motion along the strip: the shortening of a bent strip
    // is of the order w^2 / L.
    if (c.axis) {
      EXPECT_LT(std::abs(h.values[k][0]), 0.01 * std::abs(w)) << c.file << " t = " << t;
    }
    ++checked;
  }
  EXPECT_EQ(checked, 4);
}

INSTANTIATE_TEST_SUITE_P(Families, PseudoStaticShells,
                         ::testing::Values(shell_case{"pseudo_static.dat", 0.02365},
                                           shell_case{"pseudo_static.dat", 0.02365, true}, shell_case{"nbst.dat", 0.02365},
                                           shell_case{"bst.dat", 0.0238095}, shell_case{"bsq.dat", 0.0238095},
                                           shell_case{"solag.dat", 0.0038324},
                                           // The damping of a physical step, turned into the
                                           // relaxation's: type 2 with ALPHA 0.2 and 0.375
                                           // (velocity factors 0.6 and 0.25, far heavier than
                                           // critical for the strip's bending, whose
                                           // frequency is a thousandth per iteration), 0.05 at
                                           // TOLER 0.01 (whose force ratio leaves the slow
                                           // bending some 2 % short after the first step), and
                                           // type 1 retuned by AUTODA from a period of 0.03 s.
                                           shell_case{"pseudo_static.dat", 0.02365, true, "alpha_0_2", "2 ALPHA = 0.2"},
                                           shell_case{"pseudo_static.dat", 0.02365, true, "alpha_0_375", "2 ALPHA = 0.375"},
                                           shell_case{"pseudo_static.dat", 0.02365, true, "alpha_0_05", "2 ALPHA = 0.05",
                                                      "TOLER=1.0E-5", "TOLER=0.01", 0.03},
                                           shell_case{"pseudo_static.dat", 0.02365, true, "autoda",
                                                      "1 AMPLI = 1.0, FREQ = 0.03", "NIDES=100", "NIDES=100, AUTODA"},
                                           // Bars and cantilevers of the other families, against
                                           // F L / EA, P L^3 / 3EI (with the shear deflection of
                                           // the stubby solid-shell strips, whose tips are on
                                           // their bottom faces) and F / k.
                                           shell_case{.file = "quad4.dat", .full = 4.7619e-4, .comp = 0, .sign = 1.0, .axis = false},
                                           shell_case{.file = "solid.dat", .full = 9.5238e-4, .comp = 0, .sign = 1.0, .axis = false},
                                           shell_case{.file = "sprism.dat", .full = 0.019162, .axis = false},
                                           shell_case{.file = "ssolag.dat", .full = 0.019162, .axis = false},
                                           // Leaning fibres stiffen the sheet to some 0.6 of the
                                           // beam value (see the user's guide): this row asks that
                                           // it relax to a bounded answer.
                                           shell_case{.file = "ssolag_lean.dat", .full = 0.0015238, .within = 0.5, .axis = false},
                                           shell_case{.file = "shrev.dat", .full = 0.7619, .comp = 1, .sign = 1.0, .axis = false},
                                           shell_case{.file = "shelt_three.dat", .full = 0.9157, .sign = 1.0},
                                           shell_case{.file = "spot.dat", .full = 0.01, .comp = 0, .sign = 1.0, .axis = false}),
                         [](const ::testing::TestParamInfo<shell_case>& i) {
                           if (i.param.name) return std::string("lbst_") + i.param.name;
                           std::string n = i.param.file;
                           if (n == "pseudo_static.dat") return std::string(i.param.tight ? "lbst_tight" : "lbst");
                           return n.substr(0, n.find('.'));
                         });

}  // namespace

namespace {

struct free_case {
  const char* what;
  std::string data;
  const char* motions;  // the free motions, in the order X, Y, Z, RX, RY, RZ
};

// The LBST strip of the user's guide.
std::string lbst_example() { return tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/pseudo_static.dat"); }

std::string replaced(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
  return s;
}

// The LBST strip with its clamped nodes 1, 22, 43 at x = 0 (y = 0, 0.5, 1):
// - written with three codes they are a hinge: the strip may turn about
//   the line x = 0, z = 0, that is a turn about y with a translation in z
//   through the centre (5, 0.5, 0);
// - a springback stage after the loaded one whose boundary conditions hold
//   those nodes in y only (a new strategy's conditions replace the old):
//   it may move in x and z at least (and turn, the held nodes sliding in x
//   or z).
std::vector<free_case> free_cases() {
  const std::string lbst = lbst_example();
  std::string hinge = lbst;
  for (const char* n : {"1", "22", "43"}) hinge = replaced(hinge, std::string("\n") + n + " 1 1 1 1\n", std::string("\n") + n + " 1 1 1\n");
  std::string spring = lbst.substr(0, lbst.rfind("END_DATA"));
  spring +=
      "NEW_STRATEGY\nTITLE: released\nTIME: ENDTM = 2.0, STATIC, SPRING, MITER = 3000, TOLER = 0.001\n"
      "OUTPUT: TOUTD = 1.0\nEND_CONTROL\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n1 0 1 0\n22 0 1 0\n43 0 1 0\n"
      "END_BOUNDARY_CONDITIONS\nEND_KINEMATIC_CONDITIONS\nLOAD_DATA\nEND_LOAD_DATA\nEND_STRATEGY\nEND_DATA\n";
  // An LBST sheet lying on a rigid die (contact 3) that no kinematic
  // condition holds: the die touches it without pressing it, so it holds
  // nothing, and the die's own held nodes are no part of the model.
  const std::string die = replaced(tk::slurp(std::string(VOSK_CASES_DIR) + "/cont3_lbst_press/press.dat"),
                                   "TIME: ENDTM = 3.0E-3", "TIME: ENDTM = 3.0E-3, STATIC, SSTEP = 1, MITER = 2000");
  return {{"hinge", hinge, "Z, RY"},
          {"springback held in y", replaced(spring, "SSTEP=4", "SSTEP=1"), "X, "},
          {"sheet on a die that does not press it", die, "X, Y, Z, RX, RY, RZ"}};
}

}  // namespace

TEST(PseudoStaticShellsHeld, AStageFreeToMoveAsARigidBodyStopsBeforeItsFirstIteration) {
  for (const free_case& c : free_cases()) {
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), c.data);
    const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
    EXPECT_EQ(r.status, 1) << c.what << r.screen;
    const std::string log = tk::slurp(dir.file("job.rep"));
    const std::string head = "PSTATIC: THE MODEL IS FREE TO MOVE AS A RIGID BODY IN ";
    const std::size_t at = log.find(head);
    ASSERT_NE(at, std::string::npos) << c.what << log;
    const std::string named = log.substr(at + head.size(), log.find(':', at + head.size()) - at - head.size());
    if (std::string(c.motions) == "X, ") {
      EXPECT_EQ(named.substr(0, 3), "X, ") << named;
      EXPECT_NE(named.find("Z"), std::string::npos) << named;
    } else {
      EXPECT_EQ(named, c.motions) << c.what;
    }
    // Nothing was relaxed in the stage that stopped.
    const std::size_t stage = log.rfind("BEGIN STAGE");
    EXPECT_EQ(log.find("Itera=", stage), std::string::npos) << c.what;
  }
}

// Parameters that cannot be right stop at their card, naming the keyword.
TEST(PseudoStaticShellsCards, ImpossibleParametersStopAtTheirCard) {
  const std::string lbst = lbst_example();
  const std::string card = "TIME: ENDTM=1.0, STATIC, SSTEP=4, TOLER=1.0E-3, MITER=30000, NPERI=50, NIDES=100";
  ASSERT_NE(lbst.find(card), std::string::npos);
  const struct {
    const char* time;
    const char* message;
  } cases[] = {
      {"TIME: ENDTM=1.0, MSCALE = 0", "CONTOL: MSCALE must be positive"},
      {"TIME: ENDTM=1.0, MSCALE = -1", "CONTOL: MSCALE must be positive"},
      {"TIME: ENDTM=1.0, STATIC, TOLER = -1", "CONTOL: TOLER must be positive"},
      {"TIME: ENDTM=1.0, STATIC, TOLER = 0", "CONTOL: TOLER must be positive"},
      {"TIME: ENDTM=1.0, STATIC, TOLMAX = -0.1", "CONTOL: TOLMAX must be positive"},
      {"TIME: ENDTM=1.0, STATIC, MITER = 0", "CONTOL: MITER must be at least 1"},
  };
  for (const auto& c : cases) {
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), replaced(lbst, card, c.time));
    const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
    EXPECT_EQ(r.status, 1) << c.time;
    const std::string log = tk::slurp(dir.file("job.rep"));
    const std::size_t at = log.find(c.message);
    EXPECT_NE(at, std::string::npos) << c.time << log;
    // At the card: nothing was integrated.
    EXPECT_EQ(log.find("TIME INTEGRATION STARTED"), std::string::npos) << c.time;
  }
}

// The run log gives the mass that MSCALE adds: the strip's 7.85E-9 x 10 x 1
// x 0.2 = 1.57E-8 times MSCALE - 1 = 3, 4.71E-8.
TEST(PseudoStaticShellsCards, TheRunLogGivesTheMassThatMscaleAdds) {
  const std::string lbst = lbst_example();
  const std::string card = "TIME: ENDTM=1.0, STATIC, SSTEP=4, TOLER=1.0E-3, MITER=30000, NPERI=50, NIDES=100";
  tk::tmpdir dir;
  // An explicit stage: the control point of the relaxation goes too.
  tk::spit(dir.file("job.dat"), replaced(replaced(replaced(lbst, card, "TIME: ENDTM=2.0E-7, MSCALE = 4"), "TOUTD = 0.25",
                                                  "TOUTD = 1.0E-7"),
                                         ", CPOINT = 42, CDOF = 3", ""));
  const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string log = tk::slurp(dir.file("job.rep"));
  const std::string head = "Mass added by the mass scaling factor  0.4000000E+01:";
  const std::size_t at = log.find(head);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_NEAR(std::stod(log.substr(at + head.size(), 15)), 3.0 * 7.85e-9 * 10.0 * 1.0 * 0.2, 1e-14);
}

// examples/springback.dat: the bundled draw, then a springback stage that
// deletes the tool pairs and holds the strip's rigid motions only. The
// release is bounded (the strip, stiff against its residual stresses,
// moves by a fraction of its thickness, 1) and converged; the held centre
// keeps its place.
//
// Its springback against a long damped explicit run of the same release,
// restarted from the dump of the draw with the next strategy an explicit
// one: the tool pairs deleted, the same holds and mass scaling, the strip
// at rest (as the springback stage starts it) and the forces the tools put
// on it (its internal forces at the end of the draw) applied as loads that
// fall to 0 along a half cosine over 1.5e-3, then 1e-3 more, damped (the
// velocities reduced at the rate 6500 a second); by its end the strip is at
// rest (two records 2.5e-4 apart agree). Released at once instead,
// the strip overshoots its springback and yields back: it springs back
// 35 to 55 % less. The change of the strip's profile at x = -20, -15, -10
// and -5 must agree within 5 % (at the example's TOLER, 1e-4, it is within
// 2.6 %; at 1e-5 within 0.2 %).
TEST(PseudoStaticShellsSpringback, TheDrawThenSpringbackExampleReleasesTheStripAsALongDampedExplicitRunDoes) {
  tk::tmpdir dir;
  std::string data = tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/springback.dat");
  // The internal forces of every strip node in the draw's history.
  std::string forces = "INTERNAL_FORCES\n";
  for (int n = 1; n <= 243; ++n) forces += std::to_string(n) + (n % 10 == 0 || n == 243 ? "\n" : " ");
  forces += "END_INTERNAL_FORCES\n";
  const std::string history_end = "END_DISPLACEMENTS\nEND_HISTORY\n";
  ASSERT_NE(data.find(history_end), std::string::npos);
  data.insert(data.find(history_end) + std::string("END_DISPLACEMENTS\n").size(), forces);
  tk::spit(dir.file("job.dat"), data);
  const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string log = tk::slurp(dir.file("job.rep"));
  const std::size_t stage = log.find("BEGIN STAGE 2");
  ASSERT_NE(stage, std::string::npos);
  EXPECT_NE(log.find("Convergence in Istep =    1", stage), std::string::npos) << log.substr(stage);

  // Nodes 1, 11, 21, 31, 41 (x = -20, -15, -10, -5, 0 on the edge y = 0).
  const rs::history drawn = rs::read_history(dir.file("job.@1.p11"));
  const rs::history released = rs::read_history(dir.file("job.@2.p11"));
  ASSERT_FALSE(drawn.values.empty());
  ASSERT_FALSE(released.values.empty());
  const std::vector<double>& a = drawn.values.back();
  const std::vector<double>& b = released.values.back();
  ASSERT_EQ(a.size(), 15u);
  ASSERT_EQ(b.size(), 15u);
  double largest = 0.0;
  for (std::size_t k = 0; k < 15; ++k) largest = std::max(largest, std::abs(b[k] - a[k]));
  EXPECT_LT(largest, 1.0);
  EXPECT_GT(largest, 0.01);  // it does spring back
  EXPECT_EQ(b[12], a[12]);   // node 41 held in x
  for (std::size_t n = 0; n < 5; ++n) EXPECT_EQ(b[3 * n + 1], a[3 * n + 1]) << n;  // every node held in y

  // The explicit release.
  const rs::history f = rs::read_history(dir.file("job.@1.p12"));
  ASSERT_EQ(f.labels.size(), 243u);
  ASSERT_FALSE(f.values.empty());
  const std::vector<double>& tools = f.values.back();
  const std::string head = "NEW_STRATEGY\nTITLE: Tools released";
  ASSERT_NE(data.find(head), std::string::npos);
  std::string release = data.substr(data.find(head));
  const double t0 = 0.00175, ramp = 0.0015, settle = 0.001;
  const auto number = [](double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%.10g", v);
    return std::string(s);
  };
  std::string loads = "DAMPING, DTYPE = 1\nDAMP_SET: 'ALL'\nAMPLI = 1.0, FREQ = " + number(std::log(100.0) / 6500.0) +
                      "\nFROM = 1, TO = 243\nEND_DAMP_SET\nEND_DAMPING\n"
                      "LOAD_DATA\nLOAD_SET 'TOOLS', FACTOR = 1.0\nThe tools' forces, released\n"
                      "CURVE_DATA, LTYPE=3, NUMPTS=23\n0.0 1.0\n" + number(t0) + " 1.0\n";
  for (int k = 1; k <= 20; ++k)
    loads += number(t0 + ramp * k / 20.0) + " " + number(0.5 * (1.0 + std::cos(std::numbers::pi * k / 20.0))) + "\n";
  loads += "1.0 0.0\nPOINT_LOAD\n";
  for (std::size_t n = 0; n < 243; ++n)
    loads += std::to_string(f.labels[n]) + " " + number(tools[3 * n]) + " " + number(tools[3 * n + 1]) + " " +
             number(tools[3 * n + 2]) + "\n";
  loads += "END_POINT_LOAD\nEND_SET\nEND_LOAD_DATA\n";
  release = replaced(release, "TIME: ENDTM = 0.00275, STATIC, SPRING, MITER = 30000, TOLER = 1.0E-4",
                     "TIME: ENDTM = " + number(t0 + ramp + settle) + ", MSCALE = 4");
  release = replaced(release, "OUTPUT: TOUTD = 0.001, CPOINT = 1, CDOF = 3",
                     "OUTPUT: TOUTD = " + number((ramp + settle) / 10.0) + ", TOUTP = 1.0");
  release = replaced(release, "END_HISTORY\n", "END_HISTORY\n" + loads);
  release = replaced(release, "END_CONTACT\n",
                     "END_CONTACT\nINITIAL_CONDITIONS\nVELOCITY\nSET 'BLANK' 0.0 0.0 0.0\nEND_VELOCITY\n"
                     "END_INITIAL_CONDITIONS\n");
  tk::spit(dir.file("explicit.dat"), data.substr(0, data.find(head)) + release);
  const tk::run_result e = tk::run_vosk({"explicit.dat", "NST", "RSF=job.@1.rsf"}, dir.path().string());
  ASSERT_EQ(e.status, 0) << e.screen << tk::slurp(dir.file("explicit.rep"));
  const rs::history settled = rs::read_history(dir.file("explicit.@2.p11"));
  ASSERT_GE(settled.values.size(), 2u);
  const std::vector<double>& c = settled.values.back();
  const std::vector<double>& before = settled.values[settled.values.size() - 2];
  for (std::size_t n = 0; n < 4; ++n) {
    const double pseudo = b[3 * n + 2] - a[3 * n + 2], dynamic = c[3 * n + 2] - a[3 * n + 2];
    EXPECT_NEAR(c[3 * n + 2], before[3 * n + 2], 0.005 * std::abs(dynamic)) << "x = " << -20 + 5 * int(n);  // at rest
    EXPECT_NEAR(pseudo, dynamic, 0.05 * std::abs(dynamic)) << "x = " << -20 + 5 * int(n);
  }
}

// The data check of the same file: the flat strip of the data is free to
// turn about the x axis under the springback stage's conditions (every node
// held in y, the holds in x and z on the line y = 0), the drawn one is not,
// so the check warns of the turn and passes the file that the run takes.
TEST(PseudoStaticShellsSpringback, TheDataCheckWarnsOfTheFlatStripsTurnAndPasses) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/springback.dat"));
  const tk::run_result r = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string warning =
      " WARNING: PSTATIC: THE MODEL AS THE DATA FILE GIVES IT IS FREE TO MOVE AS A RIGID BODY IN RX; THE RUN STOPS AT "
      "THE START OF THIS STRATEGY IF THE STRATEGIES BEFORE LEAVE IT SO";
  EXPECT_NE(r.screen.find(warning), std::string::npos) << r.screen;
  EXPECT_NE(tk::slurp(dir.file("job.rep")).find(warning), std::string::npos);
}
