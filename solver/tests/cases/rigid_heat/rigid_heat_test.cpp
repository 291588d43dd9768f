// A whole run of a rigid block of four unit cubes that conducts heat while
// its master moves it at the prescribed velocity v = (0.5, 0, 0.2)
// (heat.dat): with the faces x = 0 and x = 4 held at 0 and 100 it settles
// to the linear profile 25 x (worked out by hand: the slowest mode is down
// to about 0.2 by the end), every node moving by v t. Restarted from a dump
// inside the strategy, the run writes the same result files as the
// uninterrupted one, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;
namespace fs = std::filesystem;

namespace {

std::string rigid_heat_data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/rigid_heat/heat.dat"); }

}  // namespace

TEST(RigidHeatRun, TheBlockReachesTheLinearProfileWhileItMovesRigidly) {
  tk::tmpdir dir;
  tk::spit(dir.file("heat.dat"), rigid_heat_data());
  const tk::run_result r = tk::run_vosk({"heat.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("heat.rep"));

  // Nodes 4i + 1 .. 4i + 4 stand at x = i.
  const rs::history t = rs::read_history(dir.file("heat.@1.p70"));
  ASSERT_EQ(t.count, 20);
  ASSERT_EQ(t.nvals, 1);
  ASSERT_FALSE(t.times.empty());
  EXPECT_NEAR(t.times.back(), 20.0, 1e-9);
  for (int n = 1; n <= 20; ++n) EXPECT_NEAR(t.values.back()[std::size_t(n - 1)], 25.0 * ((n - 1) / 4), 1.0) << n;

  const rs::history d = rs::read_history(dir.file("heat.@1.p11"));
  ASSERT_EQ(d.labels, (std::vector<int>{1, 7, 20, 100}));
  ASSERT_EQ(d.nvals, 3);
  const double v[3] = {0.5, 0.0, 0.2};
  for (std::size_t k = 0; k < d.times.size(); ++k)
    for (std::size_t j = 0; j < 4; ++j)
      for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(d.values[k][3 * j + i], v[i] * d.times[k], 1e-9) << "node " << d.labels[j] << " t " << d.times[k];
}

TEST(RigidHeatRun, ARestartInsideTheStrategyGoesOnAsTheWholeRun) {
  tk::tmpdir whole;
  tk::spit(whole.file("heat.dat"), rigid_heat_data());
  tk::run_result r = tk::run_vosk({"heat.dat", "CPU=1", "FRQ=-250"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(whole.file("heat.rep"));
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(whole.path())) {
    const std::string x = e.path().extension().string();
    if (x == ".f16" || x == ".f17" || x == ".p11" || x == ".p70") files.push_back(e.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files, (std::vector<std::string>{"heat.@1.f16", "heat.@1.f17", "heat.@1.p11", "heat.@1.p70"}));
  tk::tmpdir dir;
  tk::spit(dir.file("heat.dat"), rigid_heat_data());
  r = tk::run_program(VOSK_HOOKED_EXE, {"--stop-after-dump=2", "heat.dat", "CPU=1", "FRQ=-250"}, dir.path().string());
  ASSERT_EQ(r.status, 1) << r.screen;
  r = tk::run_program(VOSK_HOOKED_EXE, {"heat.dat", "RES", "RSF=heat.rsf", "CPU=1", "FRQ=-250"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("heat.rep"));
  EXPECT_NE(r.screen.find("+++++ Program succesfully restarted +++++"), std::string::npos);
  for (const std::string& f : files)
    EXPECT_TRUE(fs::exists(dir.file(f)) && tk::slurp(dir.file(f)) == tk::slurp(whole.file(f))) << f;
}
