// The runs of examples/ that show the fluid follower pressures and the
// multiple-trimming strategy, each against the value its comment head
// gives: a water bag on a floor in uniaxial strain keeps its volume and
// depth while the floor sinks by what the large-strain elastic law gives, a
// cavity pumped full of a compressible fluid takes the pressure of its bulk
// modulus, and a multiple trimming is passed over by a run that goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "results/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace exr = vosk::results;

namespace {

tk::run_result exm_run(const tk::tmpdir& dir, const std::string& name) {
  tk::spit(dir.file(name + ".dat"), tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/" + name + ".dat"));
  return tk::run_vosk({name + ".dat", "CPU=1"}, dir.path().string());
}

// The mean of column k of the rows from time t_from on.
double exm_mean(const std::vector<double>& times, const std::vector<std::vector<double>>& rows, std::size_t k,
                double t_from) {
  double sum = 0.0;
  int n = 0;
  for (std::size_t r = 0; r < times.size(); ++r)
    if (times[r] >= t_from) {
      sum += rows[r][k];
      ++n;
    }
  EXPECT_GT(n, 10);
  return n > 0 ? sum / n : 0.0;
}

}  // namespace

TEST(ExampleRunsMore, TheWaterBagKeepsItsVolumeWhileItsFloorSinks) {
  tk::tmpdir dir;
  const tk::run_result run = exm_run(dir, "water_bag");
  ASSERT_EQ(run.status, 0) << run.screen;
  // The block's stretch l in uniaxial strain under the pressure p = gamma
  // times the depth 1: its Kirchhoff stress E ln(1 / l) is the Cauchy
  // stress p times J = l, E = 100 (by fixed-point iteration).
  double l = 1.0;
  for (int i = 0; i < 50; ++i) l = std::exp(-1.0 * l / 100.0);
  const double d = 1.0 - l;  // 0.009853
  // The period of the block's axial mode: half its mass 2 on the top
  // nodes, its stiffness E W / H = 200.
  const double period = 2.0 * 3.141592653589793 / std::sqrt(200.0);
  const exr::history h = exr::read_history(dir.file("water_bag.@1.p11"));
  ASSERT_EQ(h.labels, (std::vector<int>{5}));
  ASSERT_EQ(h.nvals, 2);
  const double t_end = h.times.back();
  EXPECT_NEAR(t_end, 3.0, 1e-9);
  EXPECT_NEAR(exm_mean(h.times, h.values, 1, t_end - period), -d, 0.002 * d);
  EXPECT_NEAR(h.values.back()[0], 0.0, 1e-12);  // held along x

  const exr::volume_file v = exr::read_volumes(dir.file("water_bag.@1.vol"));
  ASSERT_FALSE(v.times.empty());
  ASSERT_FALSE(v.headers.empty());
  EXPECT_EQ(v.headers[0].nsets, 1);
  // The volume at the start, 2 x the level 1; then the volume kept and the
  // level lowered by the floor's sinking (the depth stays 1).
  EXPECT_NEAR(v.values.front()[0], 2.0, 1e-9);
  EXPECT_NEAR(v.values.front()[1], 1.0, 1e-12);
  EXPECT_NEAR(exm_mean(v.times, v.values, 0, t_end - period), 2.0, 1e-5);
  EXPECT_NEAR(exm_mean(v.times, v.values, 1, t_end - period), 1.0 - d, 0.002 * d);
}

TEST(ExampleRunsMore, TheTubeHydroformingPressureFollowsTheFluidsBulkModulus) {
  tk::tmpdir dir;
  const tk::run_result run = exm_run(dir, "tube_hydroforming");
  ASSERT_EQ(run.status, 0) << run.screen;
  const exr::volume_file v = exr::read_volumes(dir.file("tube_hydroforming.@1.vol"));
  ASSERT_GT(v.times.size(), 2u);
  // The pyramid from node 26 to the plate, before the plate moves.
  const double v0 = 100.0 * 100.0 * 50.0 / 3.0;
  EXPECT_NEAR(v.values[1][0], v0, 1e-5 * v0);
  const double t = v.times.back(), vol = v.values.back()[0], p = v.values.back()[1];
  EXPECT_NEAR(t, 3.0e-3, 1e-9);
  // The plate bulges away from node 26 and takes a small part of what is
  // pumped in (FLUXRE t = 300).
  EXPECT_GT(vol - v0, 30.0);
  EXPECT_LT(vol - v0, 300.0);
  // KVOL (FLUXRE t - (V - V0)) / V, the volume changing by less than a
  // thousandth over the run (its mean taken).
  const double law = 1.0 * (1.0e5 * t - (vol - v0)) / ((vol + v0) / 2.0);
  EXPECT_NEAR(p, law, 0.002 * law);

  const exr::history h = exr::read_history(dir.file("tube_hydroforming.@1.p11"));
  ASSERT_EQ(h.labels, (std::vector<int>{13}));
  const double w = h.values.back()[2];
  EXPECT_GT(w, 0.0);
  EXPECT_LT(w, 0.1);
}

TEST(ExampleRunsMore, AMultipleTrimmingIsPassedOverAndTheNextStrategyGoesOn) {
  tk::tmpdir dir;
  const tk::run_result run = exm_run(dir, "multiple_trimming");
  ASSERT_EQ(run.status, 0) << run.screen;
  EXPECT_EQ(run.screen.find("BEGIN STAGE 2"), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find("BEGIN STAGE 3: Pulled again"), std::string::npos) << run.screen;
  EXPECT_FALSE(std::filesystem::exists(dir.file("multiple_trimming.@2.f16")));
  // Nodes 3 and 6 pulled at 1.0: x = t at the end of each explicit stage.
  for (const auto& [stage, x] : std::vector<std::pair<int, double>>{{1, 1.0e-3}, {3, 2.5e-3}}) {
    SCOPED_TRACE(stage);
    const exr::history h = exr::read_history(dir.file("multiple_trimming.@" + std::to_string(stage) + ".p11"));
    ASSERT_EQ(h.labels, (std::vector<int>{3, 6}));
    EXPECT_NEAR(h.times.back(), x, 1e-12);
    EXPECT_NEAR(h.values.back()[0], x, 1e-6 * x);
    EXPECT_NEAR(h.values.back()[std::size_t(h.nvals)], x, 1e-6 * x);
  }
}
