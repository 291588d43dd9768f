// Whole runs of BEAM cantilevers: the strip of strip.dat (20 elements, 100
// long, 5 thick along z, 1 wide, E 210000, Poisson's ratio 0, rho 7.85e-9,
// clamped at x = 0) swings at its first bending frequency; loaded at its
// tip by P = 10 ramped up over two periods and held (undamped), its mean
// deflection is the static
// P L^3/(3 E I), I = b t^3/12, on one thread and on four with the same
// files; its tip turned slowly by theta bends it at the moment of the
// uniform curvature, M = E I theta / L, and on a resultant-plastic section
// the moment stops at the limit moment and grows as 1 + kp epdef. A tip
// torque twists it by T L / (G J) with the section's polar moment J. Stopped
// after a dump inside its strategy and restarted, the loaded run writes the
// same files as the whole run. A history request for a point the set does
// not hold stops the run when the result files are headed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "cases/strip_vibration.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

constexpr double br_len = 100.0, br_thick = 5.0, br_young = 210000.0, br_rho = 7.85e-9;
constexpr double br_inertia = 1.0 * br_thick * br_thick * br_thick / 12.0;  // about the width

double br_period() {
  return 2 * std::numbers::pi * br_len * br_len / (1.875 * 1.875) /
         std::sqrt(br_young * br_thick * br_thick / (12 * br_rho));
}

std::string br_strip() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/beam_run/strip.dat"); }

void br_replace(std::string& s, const std::string& from, const std::string& to) {
  const std::size_t at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  s.replace(at, from.size(), to);
}

// strip.dat with its initial velocities replaced by `blocks`, run to endtm.
std::string br_without_velocities(const std::string& blocks, const std::string& endtm) {
  std::string s = br_strip();
  const std::size_t a = s.find("INITIAL_CONDITIONS"), b = s.find("END_INITIAL_CONDITIONS\n");
  s.replace(a, b + 23 - a, blocks);
  br_replace(s, "ENDTM = 3.1E-3", "ENDTM = " + endtm);
  return s;
}

// The strip under the tip load ramped over two periods, run for
// 3.6 periods; `requests` the history requests after the element cards.
std::string br_loaded(const std::string& requests = "") {
  std::string s = br_without_velocities(
      ""
      "LOAD_DATA\nLOAD_SET 'TIP', FACTOR = 1.0\nTip load\nCURVE_DATA, LTYPE = 7, FREQ = 4.788E-3\n"
      "POINT_LOAD\n21 0.0 0.0 10.0\nEND_POINT_LOAD\nEND_SET\nEND_LOAD_DATA\n",
      "8.62E-3");
  if (!requests.empty()) {
    br_replace(s, "NREQS = 0", "NREQS = " + std::to_string(std::count(requests.begin(), requests.end(), ' ') + 1));
    br_replace(s, "END_ELEMENTS\n", "END_ELEMENTS\nGAUSS_POINTS\n" + requests + "\n");
  }
  return s;
}

// The tip node 21 turned about +y by theta at a rate rising linearly to its
// peak over five periods and falling back to zero over five more, then
// held for one, the tip translations free; the points of elements 1, 10
// and 20 recorded. `section` replaces the section card, `material` the
// material's definition.
std::string br_turned(double theta, const std::string& section = "", const std::string& material = "") {
  const double ramp = 10 * br_period();
  char points[160], endtm[40];
  std::snprintf(points, sizeof points, "0.0 0.0\n%.6E 1.0\n%.6E 0.0\n1.0 0.0\n", ramp / 2, ramp);
  std::snprintf(endtm, sizeof endtm, "%.6E", 11 * br_period());
  std::string s = br_without_velocities("", endtm);
  br_replace(s, "NREQS = 0", "NREQS = 3");
  br_replace(s, "END_ELEMENTS\n", "END_ELEMENTS\nGAUSS_POINTS\n11 101 201\n");
  br_replace(s, "END_KINEMATIC_CONDITIONS",
             "PRESCRIBED_VELOCITIES\nVEL_SET 'TURN'\nCURVE_DATA, LTYPE=3, NUMPTS=4\n" + std::string(points) +
                 "21 0.0 0.0 0.0 0.0 " + std::to_string(2 * theta / ramp) +
                 " 0.0\nEND_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS");
  if (!section.empty()) br_replace(s, "NUMAT = 1, B = 1, H = 5", section);
  if (!material.empty()) br_replace(s, "MATYPE = 1, ELASTI\nYOUNG = 210000, POISS = 0.0, DENS = 7.85E-9", material);
  return s;
}

// The eight values of the three recorded points averaged over the eleventh
// period of a run of br_turned.
std::vector<std::vector<double>> br_held_points(const std::string& data) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), data);
  const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
  const rs::solag_history h = rs::read_beam_history(dir.file("job.@1.p21"));
  EXPECT_EQ(h.requests, (std::vector<int>{11, 101, 201}));
  EXPECT_EQ(h.code, 8);
  EXPECT_EQ(h.names, (std::vector<std::string>{"N    ", "Q_2  ", "Q_3  ", "M_T  ", "M_2  ", "M_3  ", "EPD  ", "Lambd"}));
  std::vector<std::vector<double>> mean(3, std::vector<double>(8, 0.0));
  int n = 0;
  for (std::size_t k = 0; k < h.times.size(); ++k) {
    if (h.times[k] < 10 * br_period()) continue;
    ++n;
    for (std::size_t q = 0; q < 3 && q < h.points[k].size(); ++q)
      for (std::size_t i = 0; i < 8 && i < h.points[k][q].size(); ++i) mean[q][i] += h.points[k][q][i];
  }
  EXPECT_GT(n, 50);
  for (auto& p : mean)
    for (double& v : p) v /= std::max(n, 1);
  return mean;
}

}  // namespace

// A torque T = 100 about the axis at the tip, ramped up over 1.1e-3 (about
// ten periods of the first torsion mode) and held (undamped): the tip turns by T L / (G J), G = E/2 (Poisson's ratio 0) and
// J = B H (B^2 + H^2)/12, the polar moment the section takes for a
// rectangle, averaged over the last 4e-4 of the run (the second Euler angle
// of the tip is the twist about x for a small turn). A torsional rigidity
// off by a factor would show here.
TEST(BeamRun, ATipTorqueTwistsTheStripByTheTorqueTimesTheLengthOverGJ) {
  std::string s = br_without_velocities(
      ""
      "LOAD_DATA\nLOAD_SET 'TIP', FACTOR = 1.0\nTip torque\nCURVE_DATA, LTYPE = 7, FREQ = 1.1E-3\n"
      "POINT_LOAD\n21 0.0 0.0 0.0 100.0 0.0 0.0\nEND_POINT_LOAD\nEND_SET\nEND_LOAD_DATA\n",
      "1.6E-3");
  br_replace(s, "TOUTD = 2.0E-5", "TOUTD = 5.0E-6");
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), s);
  const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  const double b = 1.0, h = br_thick, j = b * h * (b * b + h * h) / 12.0, g = br_young / 2.0;
  const double twist = 100.0 * br_len / (g * j);
  const rs::history hist = rs::read_history(dir.file("job.@1.p11"));
  ASSERT_EQ(hist.labels, (std::vector<int>{21}));
  ASSERT_GE(hist.nvals, 5);
  ASSERT_GT(hist.times.back(), 1.59e-3);
  double sum = 0.0;
  int n = 0;
  for (std::size_t k = 0; k < hist.times.size(); ++k) {
    if (hist.times[k] < hist.times.back() - 4.0e-4) continue;
    sum += hist.values[k][4];
    ++n;
    EXPECT_NEAR(hist.values[k][1], 0.0, 1e-9 * br_len);  // no bending
    EXPECT_NEAR(hist.values[k][2], 0.0, 1e-9 * br_len);
  }
  ASSERT_GT(n, 50);
  EXPECT_NEAR(sum / n, twist, 0.015 * twist);
}

TEST(BeamRun, TheTipSwingsAtTheFirstBendingFrequency) { tk::expect_first_bending_frequency("beam_run", 21, 2); }

TEST(BeamRun, AHeldTipLoadBendsTheBeamAsTheBeamFormulaSaysOnOneThreadAndOnFour) {
  const std::string data = br_loaded();
  tk::tmpdir one, four;
  tk::spit(one.file("job.dat"), data);
  tk::spit(four.file("job.dat"), data);
  const tk::run_result r1 = tk::run_vosk({"job.dat", "CPU=1"}, one.path().string());
  ASSERT_EQ(r1.status, 0) << r1.screen;
  const tk::run_result r4 = tk::run_vosk({"job.dat", "CPU=4"}, four.path().string());
  ASSERT_EQ(r4.status, 0) << r4.screen;
  const double p = 10.0, static_tip = p * br_len * br_len * br_len / (3.0 * br_young * br_inertia);
  ASSERT_LT(static_tip / br_len, 0.02);
  tk::expect_held_tip_deflection(one.file("job.@1.p11"), static_tip, br_period(), 21);
  for (const char* f : {"job.@1.p11", "job.@1.f16", "job.@1.f17"}) {
    SCOPED_TRACE(f);
    const std::string a = tk::slurp(one.file(f));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(tk::slurp(four.file(f)) == a);
  }
}

TEST(BeamRun, ATurnedTipBendsTheBeamAtTheMomentOfItsCurvature) {
  // A uniform curvature theta/L about the local axis 2: every point carries
  // M_2 = E I theta / L and no shear.
  const double theta = 0.01, m2 = br_young * br_inertia * theta / br_len;
  const std::vector<std::vector<double>> v = br_held_points(br_turned(theta));
  for (int q = 0; q < 3; ++q) {
    SCOPED_TRACE(q);
    EXPECT_NEAR(v[std::size_t(q)][4], m2, 0.03 * m2);
    EXPECT_NEAR(v[std::size_t(q)][2], 0.0, 0.03 * m2 / br_len);
    EXPECT_NEAR(v[std::size_t(q)][0], 0.0, 0.03 * m2 / br_len);
    EXPECT_EQ(v[std::size_t(q)][6], 0.0);
  }
}

TEST(BeamRun, APlasticSectionHoldsTheLimitMomentGrownByItsHardening) {
  // A general section of the same beam with the plastic moment b t^2/4 =
  // 6.25 about axis 2 and yield stress 200: limit moment P = 1250, reached
  // at the elastic curvature 1250 / (E I) = 5.7e-4, far below theta / L =
  // 2e-3. In pure bending the plastic strain grows as LBM2 / A times the
  // plastic curvature, so with kp the moment M = P (1 + kp epdef) is
  // M = P (1 + c kappa) / (1 + P c / (E I)), c = kp LBM2 / A.
  const double theta = 0.2, kappa = theta / br_len, lbm2 = 6.25, area = 5.0, sy = 200.0, limit = lbm2 * sy;
  const std::string section =
      "NUMAT = 1, AREA = 5, SHEAR2 = 4.1666667, SHEAR3 = 4.1666667, /\n"
      "TORINE = 2.0, INERT2 = 10.4166667, INERT3 = 0.4166667, /\n"
      "LAXF = 5, LSHF2 = 5, LSHF3 = 5, LTM = 2, LBM2 = 6.25, LBM3 = 1.25";
  for (const double kp : {0.0, 100.0}) {
    SCOPED_TRACE(kp);
    const std::string material = "MATYPE = 1, MISES, IHLINE\nYOUNG = 210000, POISS = 0.0, DENS = 7.85E-9\nUNIAX = 200, "
                                 "HARDS = " + std::to_string(kp);
    const std::vector<std::vector<double>> v = br_held_points(br_turned(theta, section, material));
    const double c = kp * lbm2 / area, ei = br_young * 10.4166667;
    const double want = limit * (1 + c * kappa) / (1 + limit * c / ei);
    for (int q = 0; q < 3; ++q) {
      SCOPED_TRACE(q);
      const std::vector<double>& p = v[std::size_t(q)];
      EXPECT_NEAR(p[4], want, 0.02 * want);
      EXPECT_GT(p[6], 0.0);
      EXPECT_NEAR(p[4], limit * (1 + kp * p[6]), 0.01 * want);
    }
  }
}

TEST(BeamRun, ARunRestartedInsideItsStrategyGoesOnAsTheWholeRun) {
  const std::string data = br_loaded("11 201");
  tk::tmpdir whole, parts;
  tk::spit(whole.file("job.dat"), data);
  tk::spit(parts.file("job.dat"), data);
  tk::run_result r = tk::run_program(VOSK_HOOKED_EXE, {"job.dat", "CPU=1", "FRQ=-2000"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  r = tk::run_program(VOSK_HOOKED_EXE, {"--stop-after-dump=2", "job.dat", "CPU=1", "FRQ=-2000"},
                      parts.path().string());
  ASSERT_EQ(r.status, 1) << r.screen;
  r = tk::run_program(VOSK_HOOKED_EXE, {"job.dat", "RES", "RSF=job.rsf", "CPU=1", "FRQ=-2000"},
                      parts.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("+++++ Program succesfully restarted +++++"), std::string::npos) << r.screen;
  for (const char* f : {"job.@1.f16", "job.@1.f17", "job.@1.p11", "job.@1.p21"}) {
    const std::string a = tk::slurp(whole.file(f));
    EXPECT_FALSE(a.empty()) << f;
    EXPECT_TRUE(tk::slurp(parts.file(f)) == a) << f;
  }
}

TEST(BeamRun, AHistoryRequestForAPointTheSetLacksStops) {
  struct row {
    std::string requests, message;
  };
  const std::vector<row> rows = {
      {"991", "MASEL8: BEAM SET STRIP: THE REQUESTED POINT 991 NAMES POINT 1 OF ELEMENT 99, WHICH THE SET DOES NOT HOLD"},
      {"12", "MASEL8: BEAM SET STRIP: THE REQUESTED POINT 12 NAMES POINT 2 OF ELEMENT 1, WHICH THE SET DOES NOT HOLD"},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.requests);
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), br_loaded(c.requests));
    const tk::run_result run = tk::run_vosk({"job.dat"}, dir.path().string());
    const std::string rep = tk::slurp(dir.file("job.rep"));
    EXPECT_EQ(run.status, 1) << run.screen << rep;
    EXPECT_NE(rep.find("ERROR: " + c.message), std::string::npos) << rep;
  }
}
