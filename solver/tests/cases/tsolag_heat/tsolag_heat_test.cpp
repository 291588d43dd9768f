// Coupled thermo-mechanical runs of TSOLAG hexahedra:
// - a cube of 2 x 2 x 2 elements, 10 x 10 x 10, held on its three symmetry
//   planes x = 0, y = 0, z = 0, compressed along x into uniform yielding (a
//   velocity on the face x = 10 that ramps up to 250 over 4e-4 and holds;
//   yield at 250 without hardening, no expansion, all plastic work turned
//   into heat, no heat lost): the plastic work per unit volume is 250 ep,
//   ep = |ln(1 + u/10)| - 250/E at the face displacement u, and it warms
//   every node by 250 ep / (rho c) within 2 %; the run on four threads
//   writes the same histories bit for bit.
// - a bar of 20 cubes along x (length 1, every displacement held, no
//   expansion, rho = c = k = 1) with the initial temperature sin(pi x) and
//   both end faces held at 0: at the default TDTSCA 0.75 the heat step sets
//   the increment, the sine decays as exp(-pi^2 t) within 2 % while it is
//   above exp(-4), and over the 10 000 thermal steps no node leaves
//   [0, 1] beyond rounding: a mode that grew by a factor a step would
//   show long before the last output, where every node is below 1e-12
//   (the one-point conduction does not damp the hourglass patterns of
//   temperature: rounding seeds them at some 1e-16 of the initial
//   amplitude, and there they stay).
// - a bar of 10 cubes of side 1 along x, held on the same three symmetry
//   planes, heated slowly and uniformly by prescribed temperatures from 0
//   to 100 (elastic, expansion coefficient 1e-5): the free bar grows by
//   alpha T in each direction within 1 %, at every output from half the
//   ramp on.
// The compressed cube's stress histories show the yield stress and the
// plastic strain of the displacement, and a run restarted from a dump inside
// its strategy writes the same files as the uninterrupted run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"
#include "testkit/thermal_solid_runs.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// The run of data in dir on the given threads, its loops on as many
// threads as their work pays for whatever else the machine runs; it ends
// normally.
void tsolag_run(const tk::tmpdir& dir, const std::string& data, const char* cpu) {
  tk::spit(dir.file("job.dat"), data);
  const tk::run_result r = tk::run_program(VOSK_HOOKED_EXE, {"--all-threads", "job.dat", cpu}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  EXPECT_EQ(r.status, 0) << r.screen << rep;
}

std::string case_data(const char* name) {
  return tk::slurp(std::string(VOSK_CASES_DIR) + "/tsolag_heat/" + name);
}

}  // namespace

TEST(TsolagHeat, ACubeCompressedIntoYieldWarmsByItsPlasticWork) {
  tk::tmpdir one, four;
  tsolag_run(one, case_data("compress.dat"), "CPU=1");
  const rs::history d = rs::read_history(one.file("job.@1.p11"));
  const rs::history t = rs::read_history(one.file("job.@1.p70"));
  // Nodes 27 (10, 10, 10), 3 (10, 0, 0), 1 (0, 0, 0) and 14 (5, 5, 5).
  ASSERT_EQ(d.labels, (std::vector<int>{27, 3, 1, 14}));
  ASSERT_EQ(t.labels, d.labels);
  ASSERT_EQ(t.times.size(), d.times.size());
  ASSERT_GE(t.times.size(), 8u);
  const double sigma0 = 250.0, young = 210000.0, rho = 7.85e-9, cap = 4.6e8;
  int checked = 0;
  for (std::size_t s = 0; s < t.times.size(); ++s) {
    SCOPED_TRACE(t.times[s]);
    const double u = d.values[s][std::size_t(d.nvals)];  // node 3, x
    const double ep = std::abs(std::log(1.0 + u / 10.0)) - sigma0 / young;
    if (ep < 0.01) continue;
    const double rise = sigma0 * ep / (rho * cap);
    for (int n = 0; n < t.count; ++n) EXPECT_NEAR(t.values[s][std::size_t(n)], rise, 0.02 * rise) << t.labels[n];
    ++checked;
  }
  EXPECT_GE(checked, 4);

  tk::expect_yield_histories(one, {8, 57}, 27);

  tsolag_run(four, case_data("compress.dat"), "CPU=4");
  for (const char* f : {"job.@1.p11", "job.@1.p70", "job.@1.p21", "job.@1.f16"}) {
    const std::string a = tk::slurp(one.file(f));
    EXPECT_FALSE(a.empty()) << f;
    EXPECT_TRUE(tk::slurp(four.file(f)) == a) << f;
  }
}

TEST(TsolagHeat, ARunRestartedInsideItsStrategyWritesTheSameFiles) {
  tk::expect_restart_as_whole(case_data("compress.dat"));
}

TEST(TsolagHeat, ASineTemperatureDecaysAndStaysBoundedOverTenThousandHeatSteps) {
  tk::tmpdir dir;
  tsolag_run(dir, case_data("sine.dat"), "CPU=1");
  const rs::history t = rs::read_history(dir.file("job.@1.p70"));
  const int n = 20;
  ASSERT_EQ(t.count, 4 * (n + 1));
  ASSERT_GE(t.times.size(), 150u);
  EXPECT_NEAR(t.times.back(), 9.375, 2e-3);
  const double pi = std::numbers::pi;
  int checked = 0;
  for (std::size_t s = 0; s < t.times.size(); ++s) {
    const double time = t.times[s];
    SCOPED_TRACE(time);
    const double decay = std::exp(-pi * pi * time);
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j < 4; ++j) {
        const double v = t.values[s][std::size_t(4 * i + j)];
        if (i == 0 || i == n) {
          EXPECT_EQ(v, 0.0) << i;
          continue;
        }
        EXPECT_GE(v, -1e-12) << i;
        EXPECT_LE(v, 1.0) << i;
        const double e = std::sin(pi * i / n) * decay;
        if (decay > std::exp(-4.0)) {
          EXPECT_NEAR(v, e, 0.02 * e) << i << " " << j;
        }
        if (s + 1 == t.times.size()) {
          EXPECT_LT(std::abs(v), 1e-12) << i;
        }
      }
    if (decay > std::exp(-4.0)) ++checked;
  }
  EXPECT_GE(checked, 6);
}

// The same bar with the mechanical increment fixed by the user (DTUSER,
// no NCDLT, so that the mechanical increment is never computed again):
// the heat step still takes its own stable increment, which is below
// DTUSER and so sets the increment, and the sine decays as before.
TEST(TsolagHeat, AFixedUserIncrementStillTakesTheHeatStep) {
  tk::tmpdir dir;
  std::string data = case_data("sine.dat");
  const std::string end = "TIME: ENDTM = 9.375";
  ASSERT_NE(data.find(end), std::string::npos);
  data.replace(data.find(end), end.size(), "TIME: ENDTM = 0.15, DTUSER = 1.0E-3");
  tsolag_run(dir, data, "CPU=1");
  const rs::history t = rs::read_history(dir.file("job.@1.p70"));
  const int n = 20;
  ASSERT_EQ(t.count, 4 * (n + 1));
  ASSERT_GE(t.times.size(), 3u);
  const double pi = std::numbers::pi;
  for (std::size_t s = 1; s < t.times.size(); ++s) {
    const double time = t.times[s];
    SCOPED_TRACE(time);
    const double e = std::exp(-pi * pi * time);  // at the middle station, sin(pi / 2) = 1
    EXPECT_NEAR(t.values[s][std::size_t(4 * (n / 2))], e, 0.02 * e);
  }
}

TEST(TsolagHeat, AFreeBarHeatedSlowlyExpandsByAlphaT) {
  tk::tmpdir dir;
  tsolag_run(dir, case_data("heated.dat"), "CPU=1");
  const rs::history d = rs::read_history(dir.file("job.@1.p11"));
  const rs::history t = rs::read_history(dir.file("job.@1.p70"));
  // Nodes 43 (10, 1, 1), 23 (5, 1, 1) and 1 (0, 0, 0).
  ASSERT_EQ(d.labels, (std::vector<int>{43, 23, 1}));
  ASSERT_EQ(t.labels, d.labels);
  ASSERT_GE(d.times.size(), 10u);
  const double alpha = 1e-5;
  int checked = 0;
  for (std::size_t s = 0; s < d.times.size(); ++s) {
    const double time = d.times[s];
    SCOPED_TRACE(time);
    // The prescribed values of the start of the last increment (below 2e-7).
    const double temp = 100.0 * std::min(time / 1e-3, 1.0);
    for (int n = 0; n < t.count; ++n) EXPECT_NEAR(t.values[s][std::size_t(n)], temp, 100.0 * 2e-7 / 1e-3);
    if (time < 0.5e-3) continue;
    // A node moves by alpha T times its position.
    const double e = alpha * t.values[s][0];
    const double pos[3][3] = {{10.0, 1.0, 1.0}, {5.0, 1.0, 1.0}, {0.0, 0.0, 0.0}};
    for (int n = 0; n < d.count; ++n)
      for (int c = 0; c < 3; ++c) {
        const double u = d.values[s][std::size_t(d.nvals * n + c)], x = pos[n][c];
        EXPECT_NEAR(u, x * e, 0.01 * x * e + 1e-12) << d.labels[std::size_t(n)] << " " << c;
      }
    ++checked;
  }
  EXPECT_GE(checked, 5);
}
