// Whole runs of a strip of QUAD4 squares in a 2 x 2 and a one-point set,
// pulled into the plastic range, with a dump every 40 steps (FRQ=-40, a
// multiple of NCDLT = 10). A run stopped after its first or its third dump
// and restarted from it with RES writes the same result files, node
// history and both Gauss-point histories as the uninterrupted run, byte for
// byte on one thread, and the same last dump apart from the clock times.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

std::string q4r_data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/quad4_restart/strip.dat"); }

tk::run_result q4r_hooked(const std::vector<std::string>& args, const std::string& cwd) {
  return tk::run_program(VOSK_HOOKED_EXE, args, cwd);
}

std::string q4r_pointed(const std::string& rsf) {
  std::string s = tk::slurp(rsf);
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

std::vector<std::string> q4r_outputs(const fs::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string x = e.path().extension().string();
    if (x == ".f16" || x == ".f17" || x == ".p11" || x == ".p21" || x == ".p22") v.push_back(e.path().filename().string());
  }
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(Quad4RestartRun, ARestartInsideTheStrategyGoesOnAsTheWholeRun) {
  tk::tmpdir whole;
  tk::spit(whole.file("strip.dat"), q4r_data());
  tk::run_result r = tk::run_vosk({"strip.dat", "CPU=1", "FRQ=-40"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(whole.file("strip.rep"));
  const std::vector<std::string> files = q4r_outputs(whole.path());
  ASSERT_EQ(files, (std::vector<std::string>{"strip.@1.f16", "strip.@1.f17", "strip.@1.p11", "strip.@1.p21",
                                              "strip.@1.p22"}));
  // the run went plastic: the last history record of the first point has
  // a plastic strain
  const std::vector<rs::rec> h = rs::records(whole.file("strip.@1.p21"));
  ASSERT_GE(h.size(), 5u);
  rs::rec last = h[h.size() - 2];
  for (int k = 0; k < 4; ++k) last.r8();
  EXPECT_GT(last.r8(), 0.0);

  const std::string dump = q4r_pointed(whole.file("strip.@1.rsf"));
  for (int k : {1, 3}) {
    SCOPED_TRACE("restart from dump " + std::to_string(k));
    tk::tmpdir dir;
    tk::spit(dir.file("strip.dat"), q4r_data());
    r = q4r_hooked({"--stop-after-dump=" + std::to_string(k), "strip.dat", "CPU=1", "FRQ=-40"}, dir.path().string());
    ASSERT_EQ(r.status, 1) << r.screen;
    if (k == 1) {
      // The dump moved alone into a fresh folder: the point histories start
      // anew from the dump's time under their header; the complete results
      // are those of the whole run.
      tk::tmpdir alone;
      tk::spit(alone.file("strip.dat"), q4r_data());
      fs::copy_file(dir.file("strip.@1.001"), alone.file("strip.@1.001"));
      const tk::run_result a = tk::run_vosk({"strip.dat", "RES", "RSF=strip.@1.001", "CPU=1", "FRQ=-40"},
                                            alone.path().string());
      ASSERT_EQ(a.status, 0) << a.screen << tk::slurp(alone.file("strip.rep"));
      EXPECT_EQ(tk::slurp(alone.file("strip.@1.f16")), tk::slurp(whole.file("strip.@1.f16")));
      for (const char* f : {"strip.@1.p21", "strip.@1.p22"})
        EXPECT_TRUE(tk::header_and_tail(whole.file(f), alone.file(f), 2)) << f;
    }
    r = q4r_hooked({"strip.dat", "RES", "RSF=strip.rsf", "CPU=1", "FRQ=-40"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("strip.rep"));
    EXPECT_NE(r.screen.find("+++++ Program succesfully restarted +++++"), std::string::npos);
    for (const std::string& f : files)
      EXPECT_TRUE(fs::exists(dir.file(f)) && tk::slurp(dir.file(f)) == tk::slurp(whole.file(f))) << f;
    ASSERT_TRUE(fs::exists(dir.file(dump)));
    EXPECT_EQ(tk::dump_differences(whole.file(dump), dir.file(dump)), std::vector<std::size_t>{});
  }
}
