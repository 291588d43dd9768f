// Whole runs that must not end normally on a step they never had: the free
// rigid block of rigid_spin/spin.dat without its DTUSER (RIGID sets give no
// critical step), and the same block flung at 1e308 with a step of 10, whose
// coordinates overflow. Both stop with status 1 and say why; the second
// names the first node that is not finite, and the results written before
// it stay readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string sg_spin() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/rigid_spin/spin.dat"); }

// text with its one occurrence of from replaced by to (empty when absent)
std::string sg_replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) return "";
  return text.replace(at, from.size(), to);
}

// Runs data as spin.dat in dir: the run stops with status 1, the report
// holding message; returns the screen.
std::string sg_stops(const tk::tmpdir& dir, const std::string& data, const std::string& message) {
  EXPECT_FALSE(data.empty());
  tk::spit(dir.file("spin.dat"), data);
  const tk::run_result r = tk::run_vosk({"spin.dat", "CPU=1"}, dir.path().string());
  EXPECT_EQ(r.status, 1) << r.screen;
  const std::string rep = tk::slurp(dir.file("spin.rep"));
  EXPECT_NE(rep.find(message), std::string::npos) << rep;
  return r.screen;
}

}  // namespace

TEST(StepGuards, ARigidOnlyModelWithoutDtuserStopsBeforeItsFirstStep) {
  tk::tmpdir dir;
  const std::string screen =
      sg_stops(dir, sg_replaced(sg_spin(), "TIME: ENDTM = 1.0, DTUSER = 0.002", "TIME: ENDTM = 1.0"),
               "INCDLT: NO ELEMENT SET GIVES A CRITICAL TIME STEP: DTUSER IS NEEDED ON THE TIME CARD");
  // no step was taken: no progress line
  EXPECT_EQ(screen.find("> 1 "), std::string::npos) << screen;
}

TEST(StepGuards, ARunThatMeetsAValueThatIsNotFiniteStopsNamingTheNode) {
  std::string data = sg_replaced(sg_spin(), "TIME: ENDTM = 1.0, DTUSER = 0.002\nOUTPUT: TOUTD = 0.1",
                                 "TIME: ENDTM = 100.0, DTUSER = 10.0\nOUTPUT: TOUTD = 10.0");
  data = sg_replaced(data, "9 0.4 -0.3 0.2 2.0 0.0 0.0", "9 1.0E+308 -0.3 0.2 2.0 0.0 0.0");
  tk::tmpdir dir;
  const std::string screen = sg_stops(
      dir, data, "THE SOLUTION IS NOT FINITE: NODE 1 HAS A DISPLACEMENT OR VELOCITY THAT IS NOT FINITE AT TIME");
  EXPECT_EQ(screen.find("NORMAL END OF EXECUTION"), std::string::npos) << screen;
  // the displacement history holds only finite values, up to the stop
  const rs::history h = rs::read_history(dir.file("spin.@1.p11"));
  ASSERT_FALSE(h.values.empty());
  for (const auto& rec : h.values)
    for (double u : rec) EXPECT_TRUE(std::isfinite(u));
}

// A deformable model that blows up between output times: the cantilever
// strip of beam_run with one node flung at 1e300 and no output before the
// end. The coordinates overflow within some steps, every set's step turns
// NaN, and the step update names the node (before, the NaN step was
// dropped and the run blamed the sets for giving no step at all).
TEST(StepGuards, ABlowUpBetweenOutputTimesStopsNamingTheNodeAtTheStepUpdate) {
  std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/beam_run/strip.dat");
  data = sg_replaced(data, "TOUTD = 2.0E-5", "TOUTD = 1.0");
  data = sg_replaced(data, "\n20 0.0 0.0 0.902500", "\n20 0.0 0.0 1.0E+300");
  tk::tmpdir dir;
  const std::string head = "THE SOLUTION IS NOT FINITE: NODE ";
  sg_stops(dir, data, head);
  const std::string rep = tk::slurp(dir.file("spin.rep"));
  const std::size_t at = rep.find(head);
  ASSERT_NE(at, std::string::npos);
  // a free node (node 1 is clamped), at a time well before the end 3.1e-3
  const int node = std::stoi(rep.substr(at + head.size()));
  EXPECT_GE(node, 2);
  EXPECT_LE(node, 21);
  const std::string when = " AT TIME ";
  const std::size_t t = rep.find(when, at);
  ASSERT_NE(t, std::string::npos);
  EXPECT_LT(std::stod(rep.substr(t + when.size())), 3.0e-3) << rep.substr(at, 200);
  EXPECT_EQ(rep.find("NO ELEMENT SET GIVES"), std::string::npos);
}

// A free TRUSS bar on a DTUSER 2.6 times its stable step: the step is capped
// at the scaled critical one, the run log gives the ratio (5e-7 over 0.8 x
// 1.933e-7, 3.23), and the bar stays bounded: its nodes, started at 0.1 and
// 0.2 and drifting at the mean velocity, move less than 1e-3 in 1e-3 s
// (on the user's step they flew 8.8e4 apart).
TEST(StepGuards, ADtuserAboveTheStableStepIsCappedWithAWarning) {
  tk::tmpdir dir;
  tk::spit(dir.file("bar.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/step_guards/bar.dat"));
  const tk::run_result r = tk::run_vosk({"bar.dat", "CPU=1"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::string rep = tk::slurp(dir.file("bar.rep"));
  const std::string warning = " WARNING: DTUSER = 5.0000E-07 IS ";
  const std::size_t at = rep.find(warning);
  ASSERT_NE(at, std::string::npos) << rep;
  EXPECT_NEAR(std::stod(rep.substr(at + warning.size())), 5e-7 / (0.8 * std::sqrt(7.85e-9 / 210000.0)), 2e-3);
  const rs::history h = rs::read_history(dir.file("bar.@1.p11"));
  ASSERT_GE(h.times.size(), 100u);
  EXPECT_NEAR(h.times.back(), 1.0e-3, 1e-9);
  for (const auto& rec : h.values)
    for (double u : rec) EXPECT_LT(std::abs(u), 1.0e-3);
}

namespace {

// The rows of an energy history file (.ebl): time, kinetic, internal,
// contact, damping, loads, prescribed, imbalance.
std::vector<std::vector<double>> sg_energy_rows(const std::string& path) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(tk::slurp(path));
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::vector<double> r;
    for (double v; l >> v;) r.push_back(v);
    if (!r.empty()) rows.push_back(r);
  }
  return rows;
}

}  // namespace

// A TRUSS bar held at one end and pulled slowly at the other: the driver's
// work and the internal energy both reach the strain energy E A d^2 / (2 L)
// = 5.25e-4 of the end's travel d = 1e-4, the kinetic energy stays tiny, and
// the balance closes; the run log sums the strategy.
TEST(StepGuards, ThePulledBarsDriverWorkIsItsStrainEnergy) {
  tk::tmpdir dir;
  tk::spit(dir.file("bar.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/step_guards/pulled_bar.dat"));
  const tk::run_result r = tk::run_vosk({"bar.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  const auto rows = sg_energy_rows(dir.file("bar.@1.ebl"));
  ASSERT_EQ(rows.size(), 11u);  // time 0 and every 1e-4
  const std::vector<double>& last = rows.back();
  ASSERT_EQ(last.size(), 8u);
  EXPECT_NEAR(last[0], 1.0e-3, 1e-9);
  const double strain = 210000.0 * 1.0e-8 / 4.0;
  EXPECT_NEAR(last[2], strain, 2e-3 * strain);
  EXPECT_NEAR(last[6], strain, 2e-3 * strain);
  EXPECT_LT(last[1], 1e-6 * strain);
  for (const auto& row : rows) EXPECT_LT(row[7], 1e-3);
  const std::string rep = tk::slurp(dir.file("bar.rep"));
  EXPECT_NE(rep.find(" ENERGY BALANCE OF THE STRATEGY: KINETIC"), std::string::npos) << rep;
  EXPECT_NE(rep.find(" ENERGY BALANCE AT TIME  1.0000E-03: KINETIC"), std::string::npos) << rep;
}

// Runs that blow up while their values stay finite stop with status 1 at the
// energy check, naming the time, the energies and the set whose kinetic
// energy grew: the TRUSS bar of bar.dat at DTSCAL 3 and the LBST strip of
// lbst_free_vibration at DTSCAL 2.
TEST(StepGuards, ABlowUpWithFiniteValuesStopsAtTheEnergyCheck) {
  struct row {
    std::string file, from, to, set;
  };
  const row rows[] = {
      {"step_guards/bar.dat", "TIME: ENDTM = 1.0E-3, DTUSER = 5.0E-7", "TIME: ENDTM = 1.0E-3, DTSCAL = 3.0", "BAR"},
      {"lbst_free_vibration/strip.dat", "TIME: ENDTM = 3.1E-3", "TIME: ENDTM = 3.1E-3, DTSCAL = 2.0", "STRIP"},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.file);
    tk::tmpdir dir;
    const std::string screen = sg_stops(dir, sg_replaced(tk::slurp(std::string(VOSK_CASES_DIR) + "/" + c.file), c.from, c.to),
                                        "THE ENERGY BALANCE FAILS AT TIME ");
    EXPECT_EQ(screen.find("NORMAL END OF EXECUTION"), std::string::npos) << screen;
    const std::string rep = tk::slurp(dir.file("spin.rep"));
    EXPECT_NE(rep.find("THE KINETIC ENERGY OF ELEMENT SET " + c.set + " GREW MOST"), std::string::npos) << rep;
    EXPECT_NE(rep.find("ABOVE EBTOL  1.0000E+05 (KINETIC"), std::string::npos) << rep;
    EXPECT_EQ(rep.find("NOT FINITE"), std::string::npos) << rep;
  }
}

// The thick BST strip of squeezed_fold.dat, squeezed into a fold between its
// driven stations and then laid on its cylinder, on its own step. Its
// internal forces once acted on the step's mid-point geometry, half a step
// behind the motion: the part of the stiffness that comes from the stresses
// then fed energy into the squeezed station's ringing in proportion to the
// step, and the strip blew up on every step down to an eighth of the
// default, its internal forces making its kinetic energy. Now it ends on the
// cylinder holding the bent beam's E b t^3 L / (24 R^2) = 5468.75 within 1 %
// (the squeeze gone), its kinetic energy small throughout and its balance
// closed.
TEST(StepGuards, AThickStripSqueezedIntoAFoldRunsBoundedOnItsOwnStep) {
  tk::tmpdir dir;
  tk::spit(dir.file("fold.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/step_guards/squeezed_fold.dat"));
  const tk::run_result r = tk::run_vosk({"fold.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  const auto rows = sg_energy_rows(dir.file("fold.@1.ebl"));
  ASSERT_EQ(rows.size(), 101u);  // time 0 and every 2e-5
  const double bent = 210000.0 * 2.0 * 1.0 * 20.0 / (24.0 * 64.0);
  const std::vector<double>& last = rows.back();
  ASSERT_EQ(last.size(), 8u);
  EXPECT_NEAR(last[0], 2.0e-3, 1e-9);
  EXPECT_NEAR(last[2], bent, 0.01 * bent);
  for (const auto& row : rows) {
    EXPECT_LT(row[1], 1e-3 * bent) << "time " << row[0];  // the kinetic energy
    EXPECT_GE(row[2], 0.0) << "time " << row[0];           // nothing released
    if (row[0] > 1e-4) {
      EXPECT_LT(row[7], 1e-3) << "time " << row[0];
    }
  }
}

// The pulled bar of pulled_bar.dat, then released at its pulled end in a
// second strategy (on a finer step, so that the lumped masses' kinetic
// energy follows the bar's): it swings, its internal forces giving back the
// strain energy E A d^2 / (2 L) = 5.25e-4 of the first strategy and storing
// it again, over and over. Energy the model stored before is no energy made
// from nothing: the run ends normally, its balance closed.
TEST(StepGuards, ABarReleasedInALaterStrategyGivesBackItsStoreWithoutAStop) {
  const std::string released =
      "END_STRATEGY\nNEW_STRATEGY\nTITLE: Bar released\nTIME: ENDTM = 2.0E-3, DTSCAL = 0.2\n"
      "OUTPUT: TOUTD = 1.0E-7\nEND_CONTROL\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n101 1 1 1\n102 0 1 1\n"
      "103 0 1 1\nEND_BOUNDARY_CONDITIONS\nEND_KINEMATIC_CONDITIONS\nEND_STRATEGY\nEND_DATA";
  const std::string data =
      sg_replaced(tk::slurp(std::string(VOSK_CASES_DIR) + "/step_guards/pulled_bar.dat"), "END_STRATEGY\nEND_DATA", released);
  ASSERT_FALSE(data.empty());
  tk::tmpdir dir;
  tk::spit(dir.file("bar.dat"), data);
  const tk::run_result r = tk::run_vosk({"bar.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  const auto rows = sg_energy_rows(dir.file("bar.@2.ebl"));
  ASSERT_GT(rows.size(), 100u);
  const double store = 210000.0 * 1.0e-8 / 4.0;
  double least = 0.0, most_kinetic = 0.0, worst = 0.0;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 8u);
    least = std::min(least, row[2]);
    most_kinetic = std::max(most_kinetic, row[1]);
    worst = std::max(worst, row[7]);
  }
  // the store goes into motion and back (on two elements the lumped masses
  // move with up to a sixth more than it, the balance as far off)
  EXPECT_NEAR(least, -store, 0.15 * store);
  EXPECT_NEAR(most_kinetic, store, 0.2 * store);
  EXPECT_LT(worst, 0.5);
}

// Two corners of a block tied by a RIGID node list: the body is a rigid
// link, without inertia about its own line. At rest, and moving as a whole
// at (1, 0.5, 0), the run ends normally with every node where the motion
// puts it (before, the master's rotation about the line, rounding errors
// over rounding errors, went non-finite at any DTSCAL).
TEST(StepGuards, ARigidLinkStaysAtRestOrMovesWithTheBlock) {
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/step_guards/rigid_link.dat");
  std::string moving = data;
  const std::size_t a = moving.find("VELOCITY\n"), b = moving.find("END_VELOCITY");
  ASSERT_TRUE(a != std::string::npos && b != std::string::npos);
  std::string block = "VELOCITY\n";
  for (int n = 1; n <= 18; ++n) block += std::to_string(n) + " 1 0.5 0\n";
  block += "100 1 0.5 0\n";
  moving.replace(a, b - a, block);
  for (const auto& [text, v] : {std::pair{data, 0.0}, std::pair{moving, 1.0}}) {
    SCOPED_TRACE(v);
    tk::tmpdir dir;
    tk::spit(dir.file("link.dat"), text);
    const tk::run_result r = tk::run_vosk({"link.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("link.rep"));
    const rs::history h = rs::read_history(dir.file("link.@1.p11"));
    ASSERT_GE(h.times.size(), 10u);
    for (std::size_t i = 0; i < h.values.size(); ++i) {
      const double t = h.times[i];
      const auto& rec = h.values[i];
      for (std::size_t k = 0; k < rec.size(); ++k) {
        const std::size_t dof = k % std::size_t(h.nvals);
        const double expected = dof == 0 ? v * t : dof == 1 ? 0.5 * v * t : 0.0;
        EXPECT_NEAR(rec[k], expected, 1e-12) << t << " " << k;
      }
    }
  }
}
