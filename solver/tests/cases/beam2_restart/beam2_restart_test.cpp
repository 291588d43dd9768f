// Whole runs of the plastic BEAM2 T of tee.dat (a branching node, a clamped
// end, layers that yield from about step 25 on) with a dump every 100
// steps. A run stopped after its first or its second dump and restarted
// from it with RES writes the same complete-result files and the same node
// and integration-point histories as the uninterrupted run, byte for byte
// on one thread.
#include <gtest/gtest.h>

#include <algorithm>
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

std::string b2r_tee() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/beam2_restart/tee.dat"); }

tk::run_result b2r_hooked(const std::vector<std::string>& args, const std::string& cwd) {
  return tk::run_program(VOSK_HOOKED_EXE, args, cwd);
}

std::vector<std::string> b2r_outputs(const fs::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string x = e.path().extension().string();
    if (x == ".f16" || x == ".f17" || x == ".p11" || x == ".p21") v.push_back(e.path().filename().string());
  }
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(Beam2RestartRun, ARestartGoesOnAsTheWholeRun) {
  tk::tmpdir whole;
  tk::spit(whole.file("tee.dat"), b2r_tee());
  tk::run_result r = tk::run_vosk({"tee.dat", "CPU=1", "FRQ=-100"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(whole.file("tee.rep"));
  const std::vector<std::string> files = b2r_outputs(whole.path());
  ASSERT_EQ(files, (std::vector<std::string>{"tee.@1.f16", "tee.@1.f17", "tee.@1.p11", "tee.@1.p21"}));
  // The layers of both requested points have yielded before the first dump
  // (step 100, near 1.5e-4).
  const rs::solag_history h = rs::read_beam2_history(whole.file("tee.@1.p21"));
  std::size_t before = 0;
  while (before + 1 < h.times.size() && h.times[before + 1] < 1.5e-4) ++before;
  ASSERT_GT(before, 0u);
  ASSERT_EQ(h.points[before].size(), 2u);
  for (const std::vector<double>& p : h.points[before]) EXPECT_GT(p[3], 0.0);
  for (int k : {1, 2}) {
    SCOPED_TRACE("restart from dump " + std::to_string(k));
    tk::tmpdir dir;
    tk::spit(dir.file("tee.dat"), b2r_tee());
    r = b2r_hooked({"--stop-after-dump=" + std::to_string(k), "tee.dat", "CPU=1", "FRQ=-100"}, dir.path().string());
    ASSERT_EQ(r.status, 1) << r.screen;
    r = b2r_hooked({"tee.dat", "RES", "RSF=tee.rsf", "CPU=1", "FRQ=-100"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("tee.rep"));
    EXPECT_NE(r.screen.find("+++++ Program succesfully restarted +++++"), std::string::npos);
    for (const std::string& f : files)
      EXPECT_TRUE(fs::exists(dir.file(f)) && tk::slurp(dir.file(f)) == tk::slurp(whole.file(f))) << f;
  }
}
