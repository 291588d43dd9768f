// A lap joint of two NBST strips joined by four six-node welds, the upper
// strip pulled along its length (lap_joint.dat). Once the pull is steady the
// upper strip is in equilibrium: the internal forces at its pulled nodes
// (node history) are the shear forces of the welds (the welds' history)
// plus the pull of the grounded spot on one of those nodes, which is its
// stiffness times the node's prescribed travel; the spring acting along Z
// alone between the strips carries its stiffness times their distance 1,
// however far they slide along x. Dumped inside its strategy and restarted
// from the dump, the run writes the same result and history files; from the
// dump moved alone into a fresh folder, the same complete results and weld
// histories begun anew at the dump's time.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string lap_joint() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/spot_sheets/lap_joint.dat"); }

// The Gauss-point history of a SPOT set: per output the time and, per
// requested element, its nvals values.
struct spot_history {
  std::vector<double> times;
  std::vector<std::vector<std::vector<double>>> values;  // [output][request][value]
};

spot_history read_spot_history(const std::string& path, int nreqs, int nvals) {
  rs::cursor c(path);
  spot_history h;
  rs::rec& head = c.next();
  EXPECT_EQ(head.i4(), nreqs);
  EXPECT_EQ(head.i4(), nvals);
  c.next();  // the type, the set name and the value names
  while (!c.done()) {
    h.times.push_back(c.next().r8());
    h.values.emplace_back();
    for (int k = 0; k < nreqs; ++k) {
      rs::rec& r = c.next();
      EXPECT_EQ(r.size(), std::size_t(nvals) * 8);
      std::vector<double> v;
      for (int i = 0; i < nvals; ++i) v.push_back(r.r8());
      h.values.back().push_back(v);
    }
  }
  return h;
}

// The pulled node's travel: the velocity 100 ramped up over 2e-4.
double travel(double t) { return t <= 2.0e-4 ? 100.0 * t * t / 4.0e-4 : 100.0 * (t - 1.0e-4); }

}  // namespace

TEST(SpotSheets, TheWeldsCarryThePullOfTheUpperStrip) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), lap_joint());
  const tk::run_result run = tk::run_vosk({"job.dat"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;

  const rs::history pull = rs::read_history(dir.file("job.@1.p12"));
  ASSERT_EQ(pull.count, 3);
  const spot_history welds = read_spot_history(dir.file("job.@1.p21"), 4, 6);
  const spot_history springs = read_spot_history(dir.file("job.@1.p22"), 2, 3);
  ASSERT_EQ(welds.times.size(), pull.times.size());
  ASSERT_EQ(springs.times.size(), pull.times.size());
  ASSERT_GE(pull.times.size(), 20u);

  int steady = 0;
  for (std::size_t k = 0; k < pull.times.size(); ++k) {
    const double t = pull.times[k];
    SCOPED_TRACE(t);
    EXPECT_EQ(welds.times[k], t);
    EXPECT_EQ(springs.values[k][0][0], 1000.0);  // stiffness 1000 times the distance 1
    const double grounded = springs.values[k][1][0];
    // the node moves step by step: within its travel of one step (the step
    // is about 5.1e-7)
    EXPECT_NEAR(grounded, 1000.0 * travel(t), 1000.0 * 100.0 * 6.0e-7);
    if (t < 3.0e-4) continue;  // the ramp's vibrations die out first
    ++steady;
    double rx = 0.0, shear = 0.0, across = 0.0;
    for (int n = 0; n < 3; ++n) rx += pull.values[k][std::size_t(3 * n)];
    for (const std::vector<double>& w : welds.values[k]) {
      EXPECT_GT(w[1], 0.0);  // every weld takes a share
      shear += w[1];
      across += w[2];
    }
    EXPECT_NEAR(rx - grounded, shear, 0.01 * shear);
    EXPECT_LT(std::abs(across), 0.01 * shear);
  }
  EXPECT_GE(steady, 14);
}

TEST(SpotSheets, ARunRestartedInsideItsStrategyWritesTheSameFiles) {
  // The first dump (600 steps) lies before the first result output.
  const std::string data = lap_joint();
  tk::tmpdir whole, parts;
  tk::spit(whole.file("job.dat"), data);
  tk::spit(parts.file("job.dat"), data);
  tk::run_result r = tk::run_program(VOSK_HOOKED_EXE, {"job.dat", "CPU=1", "FRQ=-600"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  r = tk::run_program(VOSK_HOOKED_EXE, {"--stop-after-dump=1", "job.dat", "CPU=1", "FRQ=-600"},
                      parts.path().string());
  ASSERT_EQ(r.status, 1) << r.screen;
  tk::tmpdir alone;  // the dump alone, without the copies of the result files beside it
  tk::spit(alone.file("job.dat"), data);
  std::filesystem::copy_file(parts.file("job.@1.001"), alone.file("job.@1.001"));
  r = tk::run_program(VOSK_HOOKED_EXE, {"job.dat", "RES", "RSF=job.rsf", "CPU=1", "FRQ=-600"},
                      parts.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("+++++ Program succesfully restarted +++++"), std::string::npos) << r.screen;
  for (const char* f : {"job.@1.f16", "job.@1.f17", "job.@1.p11", "job.@1.p12", "job.@1.p21", "job.@1.p22"}) {
    const std::string a = tk::slurp(whole.file(f));
    EXPECT_FALSE(a.empty()) << f;
    EXPECT_EQ(tk::slurp(parts.file(f)), a) << f;
  }

  // Restarted from the dump alone: the weld histories start anew
  // from the dump's time, under the header they had, and the results are
  // those of the whole run.
  r = tk::run_program(VOSK_EXE, {"job.dat", "RES", "RSF=job.@1.001", "CPU=1", "FRQ=-600"}, alone.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(alone.file("job.rep"));
  EXPECT_EQ(tk::slurp(alone.file("job.@1.f16")), tk::slurp(whole.file("job.@1.f16")));
  for (const char* f : {"job.@1.p21", "job.@1.p22"})
    EXPECT_TRUE(tk::header_and_tail(whole.file(f), alone.file(f), 2)) << f;
}
