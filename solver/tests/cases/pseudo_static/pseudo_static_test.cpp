// Pseudo-static stages on the test element: points tied to their reference
// positions by springs of stiffness k = 1, with the fictitious mass m = 4
// per direction. With a type-2 damping set of ALPHA = 0.375 the velocity
// factor is 1 - 2 * 0.375 = 0.25, which damps the relaxation critically
// (the frequency per iteration is 1/2, and DTSCAL = 0.7 on the TIME cards
// keeps every factor down to 0 stable, so that the set's factor applies):
// the error e = u - F/k of every equation follows
//   v(n) = 0.25 v(n-1) - e(n-1) / 4,  e(n) = e(n-1) + v(n),
// from e(0) = -F and v(0) = 0: 1, 0.75, 0.5, 0.3125, 0.1875, 0.109375,
// 0.0625, 0.03515625, 0.01953125, 0.0107421875, 0.005859375 times -F
// before the iterations 1 to 11, and -0.003173828125 F after the 11th.
// The force ratio of iteration n is |e(n-1)| / |F|: below TOLER = 0.01 (the
// default) first in iteration 11, so a step started from rest converges there.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;
namespace fs = std::filesystem;

namespace {

std::string ps_data(const std::string& name) {
  return tk::slurp(std::string(VOSK_CASES_DIR) + "/pseudo_static/" + name);
}

std::string ps_replace(std::string s, const std::string& from, const std::string& to) {
  const std::size_t p = s.find(from);
  EXPECT_NE(p, std::string::npos) << from;
  if (p != std::string::npos) s.replace(p, from.size(), to);
  return s;
}

std::vector<std::string> ps_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

bool ps_has_line(const std::string& text, const std::string& line) {
  for (const std::string& l : ps_lines(text))
    if (l == line) return true;
  return false;
}

int ps_count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

struct ps_run {
  tk::tmpdir dir;
  tk::run_result r;
  std::string log;
  ps_run(const std::string& data, const std::vector<std::string>& words = {"job.dat"}) {
    tk::spit(dir.file("job.dat"), data);
    r = tk::run_vosk_test_element(words, dir.path().string());
    log = tk::slurp(dir.file("job.rep"));
  }
};

// One record of "disp_cp.prn": I6, 3E20.8, I6 (or I4 in the displacement strategy).
struct cp_record {
  int itera = 0;
  double u = 0.0, kr = 0.0, fr = 0.0;
  int istep = 0;
};
std::vector<cp_record> ps_control_points(const std::string& path) {
  std::vector<cp_record> out;
  for (const std::string& l : ps_lines(tk::slurp(path))) {
    EXPECT_EQ(l.size(), 72u) << l;
    if (l.size() != 72u) continue;
    out.push_back({std::stoi(l.substr(0, 6)), std::stod(l.substr(6, 20)), std::stod(l.substr(26, 20)),
                   std::stod(l.substr(46, 20)), std::stoi(l.substr(66, 6))});
  }
  return out;
}

const std::string ps_stop_lines[] = {"", std::string(12, ' ') + " NO CONVERGENCE IN ITERATIVE ALGORITHM : PROGRAM STOPPED",
                                     std::string(17, ' ') + " FINAL GEOMETRY SAVED FOR POSTPROCESSING!"};

}  // namespace

// ramp.dat: loads (1, 0, 0) on node 1 and (0, -0.5, 1.5) on node 2 times a
// curve t, four steps of 0.25, control point node 2, z.
TEST(PseudoStatic, ARampedLoadConvergesEveryStepToTheSpringSolution) {
  ps_run run(ps_data("ramp.dat"));
  ASSERT_EQ(run.r.status, 0) << run.r.screen;

  const std::string first = " Istep=     1  DelT= 0.250E+00  Time= 0.2500E+00 FR= 1.000000  KR= 1.000000";
  EXPECT_TRUE(ps_has_line(run.log, first)) << run.log;
  EXPECT_TRUE(ps_has_line(run.r.screen, first));
  // From rest the step needs 11 iterations (see above); the later steps
  // start from the linear prediction, already within the tolerance, and
  // are accepted at NPERI = 5.
  EXPECT_TRUE(ps_has_line(run.log, "Convergence in Istep =    1     in Iterations=      11")) << run.log;
  for (int k = 2; k <= 4; ++k)
    EXPECT_TRUE(ps_has_line(run.log, "Convergence in Istep =    " + std::to_string(k) + "     in Iterations=       5"))
        << k;

  // Every step ends within TOLER times the reference norm |F(0.25)| of
  // the equilibrium u = F(t) / k.
  const double fref = 0.25 * std::sqrt(1.0 + 0.25 + 2.25);
  const rs::history p11 = rs::read_history(run.dir.file("job.@1.p11"));
  const double p[6] = {1.0, 0.0, 0.0, 0.0, -0.5, 1.5};
  int checked = 0;
  for (std::size_t k = 0; k < p11.times.size(); ++k) {
    const double t = p11.times[k];
    if (t <= 0.0) continue;
    ++checked;
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(p11.values[k][std::size_t(j)], p[j] * t, 0.01 * fref) << t << " " << j;
  }
  EXPECT_EQ(checked, 4);

  // The control point is recorded every iteration (NPERI / 100 is below 1):
  // 11 records of step 1, then 5 per step; the first is the first update
  // of node 2, z: v = 0.375 / 4.
  const std::vector<cp_record> cp = ps_control_points(run.dir.file("disp_cp.prn"));
  ASSERT_EQ(cp.size(), 26u);
  EXPECT_EQ(cp[0].itera, 1);
  EXPECT_DOUBLE_EQ(cp[0].u, 0.09375);
  EXPECT_DOUBLE_EQ(cp[0].kr, 1.0);
  EXPECT_DOUBLE_EQ(cp[0].fr, 1.0);
  EXPECT_EQ(cp[10].itera, 11);
  EXPECT_NEAR(cp[10].u, 0.375 * (1.0 - 0.003173828125), 1e-8);
  EXPECT_EQ(cp[10].istep, 1);
  double total = 0.0;
  for (std::size_t i = 0; i < cp.size(); ++i)
    if (i + 1 == cp.size() || cp[i + 1].istep != cp[i].istep) total += cp[i].u;
  EXPECT_NEAR(total, 1.5, 0.01 * fref);
  EXPECT_EQ(cp.back().istep, 4);
}

// jump.dat: the same loads times a curve of 0.01 at t = 0.25 and 1 from
// t = 0.5 on, at most 14 iterations. Step 2 moves node 2 by 1.48 in z at
// once, beyond the test element's step limit of 0.5: the element stops the
// iterations (istop 1), the step fails and is repeated in the load strategy
// from t = 0.25 with istop back at 0. The load strategy keeps the length of
// the step-1 increment D1 = u1, and its equilibrium lies along the loads:
// u = 2 u1, 3 u1, 4 u1, with u1 = 0.01 (1 - 0.003173828125) times the loads.
TEST(PseudoStatic, AFailedStepChangesToTheLoadStrategyAndIsRepeated) {
  ps_run run(ps_data("jump.dat"));
  ASSERT_EQ(run.r.status, 0) << run.r.screen;
  const std::string msg = " New strategy with load strategy, at STEP    2";
  EXPECT_TRUE(ps_has_line(run.log, msg)) << run.log;
  EXPECT_TRUE(ps_has_line(run.r.screen, msg));
  EXPECT_TRUE(ps_has_line(run.log, " No Convergence at Istep=    2  Time= 0.5000E+00  f-rat= 0.317383  k-rat= 0.317383"))
      << run.log;
  EXPECT_EQ(ps_count(run.log, " Istep=     2  DelT= 0.250E+00  Time= 0.5000E+00"), 2);
  for (int k = 2; k <= 4; ++k)
    EXPECT_NE(run.log.find("Convergence in Istep =    " + std::to_string(k) + "     in Iterations=       5 Load Strategy"),
              std::string::npos)
        << k;

  const double u1 = 0.01 * (1.0 - 0.003173828125);
  const rs::history p11 = rs::read_history(run.dir.file("job.@1.p11"));
  ASSERT_FALSE(p11.times.empty());
  const std::vector<double>& last = p11.values.back();
  const double p[6] = {1.0, 0.0, 0.0, 0.0, -0.5, 1.5};
  for (int j = 0; j < 6; ++j) EXPECT_NEAR(last[std::size_t(j)], 4.0 * u1 * p[j], 1e-9) << j;
  const std::vector<cp_record> cp = ps_control_points(run.dir.file("disp_cp.prn"));
  ASSERT_FALSE(cp.empty());
  EXPECT_DOUBLE_EQ(cp[0].u, 0.0025);  // node 1, x: 0.01 / 4
}

// vel.dat: node 1 driven in x by a velocity 1, 3 over (0.25, 0.5], then 1
// again. Step 2 moves it by 0.75 > 0.5: the element stops the iterations;
// with velocities only the step is repeated in the displacement strategy
// with NSS = 2 sub-steps of 0.125, and after NDS = 1 step the stage is back
// in the followed solicitation with the increment 0.25. A sub-step moves
// the node by 3 * 0.125 * (pi/20) times the sum over i = 0..9 of
// cos(i pi / 20): the predicted position takes the multiplier pi/20 of
// the increment, each of the iterations 1 to 9 adds cos(i pi/20) of it,
// and the commit at iteration 10 keeps that motion (the addition of
// iteration 10, cos(pi/2), and the later zero multipliers move nothing
// beyond it). The control point is a
// prescribed degree of freedom: no "disp_cp.prn".
TEST(PseudoStatic, VelocitiesOnlyChangeToTheDisplacementStrategyAndBack) {
  ps_run run(ps_data("vel.dat"));
  ASSERT_EQ(run.r.status, 0) << run.r.screen;
  const std::string msg = " New strategy with velocitites only, at STEP    2";
  EXPECT_TRUE(ps_has_line(run.log, msg)) << run.log;
  EXPECT_TRUE(ps_has_line(run.r.screen, msg));
  EXPECT_TRUE(ps_has_line(run.log, " Istep=     2  DelT= 0.125E+00  Time= 0.3750E+00 FR= 0.000000  KR= 0.000000"));
  EXPECT_TRUE(ps_has_line(run.log, " Istep=     3  DelT= 0.125E+00  Time= 0.5000E+00 FR= 0.000000  KR= 0.000000"));
  EXPECT_TRUE(ps_has_line(run.log, " step   1 successfull with displacement strategy , at STEP    2"));
  EXPECT_TRUE(ps_has_line(run.log, " step   2 successfull with displacement strategy , at STEP    2"));
  EXPECT_TRUE(ps_has_line(run.log, " Istep=     4  DelT= 0.250E+00  Time= 0.7500E+00 FR= 0.000000  KR= 0.000000"));
  EXPECT_TRUE(ps_has_line(run.log, "Convergence in Istep =    4     in Iterations=      20"));
  EXPECT_FALSE(fs::exists(run.dir.file("disp_cp.prn")));

  double s = 0.0;
  for (int i = 0; i <= 9; ++i) s += std::cos(i * std::numbers::pi / 20.0);
  s *= std::numbers::pi / 20.0;
  const rs::history p11 = rs::read_history(run.dir.file("job.@1.p11"));
  ASSERT_FALSE(p11.times.empty());
  EXPECT_NEAR(p11.values.back()[0], 0.25 + 2.0 * 3.0 * 0.125 * s + 0.5, 1e-12);
}

// A failed step that may not change the strategy ends the stage: istop
// -2, the stop message, a dump and the main program's problem ending.
TEST(PseudoStatic, AFailedStepThatCannotChangeStrategyStopsTheRun) {
  const std::string vel = ps_data("vel.dat");
  const std::string loads = "LOAD_DATA\nLOAD_SET 'PUSH', FACTOR = 1.0\nA small load on node 2\n"
                            "CURVE_DATA, LTYPE = 3, NUMPTS = 2\n0.0 0.0\n1.0 1.0\nPOINT_LOAD\n"
                            "2  0.0  0.0  0.1\nEND_POINT_LOAD\nEND_SET\nEND_LOAD_DATA\nEND_STRATEGY\n";
  const struct {
    const char* what;
    std::string data;
  } rows[] = {
      {"STOP given", ps_replace(vel, "NDS=1", "NDS=1, STOP")},
      {"first step", ps_replace(vel, "0.0     1.0\n0.25    1.0", "0.0     3.0\n0.25    3.0")},
      {"loads and velocities", ps_replace(vel, "END_STRATEGY\n", loads)},
  };
  for (const auto& row : rows) {
    ps_run run(row.data);
    EXPECT_EQ(run.r.status, 1) << row.what << run.r.screen;
    const std::vector<std::string> log = ps_lines(run.log);
    bool found = false;
    for (std::size_t i = 0; i + 2 < log.size(); ++i)
      if (log[i] == ps_stop_lines[0] && log[i + 1] == ps_stop_lines[1] && log[i + 2] == ps_stop_lines[2]) found = true;
    EXPECT_TRUE(found) << row.what << run.log;
    EXPECT_NE(run.r.screen.find(ps_stop_lines[1]), std::string::npos) << row.what;
    EXPECT_NE(run.r.screen.find("*** END PROGRAM - PROBLEMS DETECTED ***"), std::string::npos) << row.what;
    EXPECT_EQ(run.log.find("New strategy"), std::string::npos) << row.what;
    // The dump of the failed step is the run's last one.
    EXPECT_TRUE(fs::exists(run.dir.file("job.@1.rsf"))) << row.what;
  }
}

// The followed solicitation of LVSET, shown by the load factor of the
// iteration lines (iteration 10 of the first step; its time 0.25). Two load
// sets with the curve t and FACTOR 1 and 3, or two velocity sets with the
// velocities 1 and 1.5 (load factor: their integral over the step).
TEST(PseudoStatic, TheLoadOrVelocitySetFollowedIsChosenByLvset) {
  const std::string ramp = ps_data("ramp.dat");
  const std::string second_load =
      "END_SET\nLOAD_SET 'MORE', FACTOR = 3.0\nA second load\nCURVE_DATA, LTYPE = 3, NUMPTS = 2\n0.0 0.0\n1.0 1.0\n"
      "POINT_LOAD\n1  0.0  0.0  0.0\nEND_POINT_LOAD\nEND_SET\nEND_LOAD_DATA";
  const std::string two_loads = ps_replace(ramp, "END_SET\nEND_LOAD_DATA", second_load);
  const std::string vel = ps_data("vel.dat");
  const std::string second_vel =
      "END_VEL_SET\nVEL_SET 'PUSH'\nCURVE_DATA, LTYPE=3, NUMPTS=2\n0.0 1.5\n1.0 1.5\n2  0.0 1.0 0.0\n"
      "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES";
  const std::string two_vels = ps_replace(vel, "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES", second_vel);
  const struct {
    const char* what;
    std::string data;
    const char* lambda;
  } rows[] = {
      {"LVSET 7, two load sets", ps_replace(two_loads, "SSTEP=4,", "SSTEP=4, LVSET=7,"), "0.7500E+00"},
      {"LVSET 0, two load sets", two_loads, "0.2500E+00"},
      {"LVSET -5, two velocity sets", ps_replace(two_vels, "NDS=1", "NDS=1, LVSET=-5"), "0.3750E+00"},
      {"LVSET 0, velocity sets only", two_vels, "0.2500E+00"},
  };
  for (const auto& row : rows) {
    ps_run run(row.data);
    EXPECT_EQ(run.r.status, 0) << row.what << run.r.screen;
    const std::string line = "  Itera=    10  Lambda=   " + std::string(row.lambda);
    EXPECT_NE(run.log.find(line), std::string::npos) << row.what << "\n" << run.log;
  }
}

// spring.dat: the loads of ramp.dat times 0.25 reached in one step (u1 =
// 0.25 (1 - 0.003173828125) times the loads), then a SPRING stage with
// MITER 2000 (NPERI 200, NIDES 20) and no load: the residual stored at its
// start is released along a quarter sine over NPERI iterations, and the
// springs take the points back to their reference positions. Without
// CPOINT the last equation (node 2, z) is followed, every NPERI / 100 = 2
// iterations; the step line goes to the screen only.
TEST(PseudoStatic, ASpringbackStageReleasesTheStoredResidualAlongAQuarterSine) {
  ps_run run(ps_data("spring.dat"));
  ASSERT_EQ(run.r.status, 0) << run.r.screen;
  const std::string line = " Istep=     3  Time= 0.2000E+01 FR=";
  EXPECT_NE(run.r.screen.find(line), std::string::npos) << run.r.screen;
  EXPECT_EQ(run.log.find(line), std::string::npos);
  EXPECT_TRUE(ps_has_line(run.log, "Convergence in Istep =    1     in Iterations=     200")) << run.log;

  const double u1 = 1.5 * 0.25 * (1.0 - 0.003173828125);
  const std::vector<cp_record> cp = ps_control_points(run.dir.file("disp_cp.prn"));
  ASSERT_EQ(cp.size(), 100u);
  for (std::size_t i = 0; i < cp.size(); ++i) {
    EXPECT_EQ(cp[i].itera, 2 * int(i) + 2);
    EXPECT_EQ(cp[i].istep, 3);
  }
  // Half-way the stored residual is released by sin(pi/4); the relaxation
  // follows it with a lag of a few iterations.
  EXPECT_NEAR(cp[49].u, -u1 * std::sin(std::numbers::pi / 4.0), 0.03 * u1);
  const double fref = 0.25 * std::sqrt(1.0 + 0.25 + 2.25);  // |F|: the stored residual norm |k u1| within 0.4 %
  EXPECT_NEAR(cp.back().u, -u1, 0.01 * fref);
  const rs::history p11 = rs::read_history(run.dir.file("job.@2.p11"));
  ASSERT_FALSE(p11.times.empty());
  for (int j = 0; j < 6; ++j) EXPECT_NEAR(p11.values.back()[std::size_t(j)], 0.0, 0.01 * fref) << j;
}

TEST(PseudoStatic, AStageWithoutSolicitationStops) {
  std::string data = ps_data("ramp.dat");
  const std::size_t from = data.find("LOAD_DATA"), to = data.find("END_LOAD_DATA\n");
  ASSERT_NE(to, std::string::npos);
  data.erase(from, to + 14 - from);
  ps_run run(data);
  EXPECT_EQ(run.r.status, 1) << run.r.screen;
  EXPECT_NE(run.log.find(" No solicitation (LOAD OR VEL SET) are present"), std::string::npos) << run.log;
}

// Dumps every step (FRQ=-1); the run whose end-of-stage dump fails goes on
// from the dump of step 3 and writes the same result files and control-point
// file as the uninterrupted run, in the followed solicitation and in the
// load strategy. The final dump of a completed stage has no pseudo-static
// section: its flag record (false), then the empty counts of the history
// headers and of the result files a dump inside a stage carries, come right
// before the checksums.
TEST(PseudoStatic, ARestartedStageGoesOnAsTheUninterruptedOne) {
  for (const char* file : {"ramp.dat", "jump.dat"}) {
    const std::string data = ps_data(file);
    tk::tmpdir whole;
    tk::spit(whole.file("job.dat"), data);
    const tk::run_result r = tk::run_vosk_test_element({"job.dat", "FRQ=-1", "CPU=1"}, whole.path().string());
    ASSERT_EQ(r.status, 0) << file << r.screen;

    std::string last = tk::slurp(whole.file("job.@1.rsf"));
    ASSERT_FALSE(last.empty()) << file;
    last.pop_back();  // the newline
    const std::vector<std::string> recs = tk::dump_records(whole.file(last));
    ASSERT_GE(recs.size(), 4u);
    EXPECT_EQ(recs[recs.size() - 4], std::string(4, '\0')) << file;
    EXPECT_EQ(recs[recs.size() - 3], std::string(4, '\0')) << file;
    EXPECT_EQ(recs[recs.size() - 2], std::string(8, '\0')) << file;
    EXPECT_EQ(recs.back().substr(0, 6), "CHECKS") << file;

    tk::tmpdir dir;
    const std::string fault = tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "job.dat",
                                                           data, {"FRQ=-1", "CPU=1"}, true);
    ASSERT_EQ(fault, "") << file;
    for (const char* x : {".f16", ".f17", ".p11"})
      EXPECT_EQ(tk::slurp(dir.file(std::string("job.@1") + x)), tk::slurp(whole.file(std::string("job.@1") + x)))
          << file << x;
    EXPECT_EQ(tk::slurp(dir.file("disp_cp.prn")), tk::slurp(whole.file("disp_cp.prn"))) << file;
  }
}
