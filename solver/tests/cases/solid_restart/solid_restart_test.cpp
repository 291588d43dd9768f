// Whole runs of a bar of three SOLID cubes of a rubber-like material (type
// 12), clamped at one end and pulled at the other, with a dump every 40
// steps (FRQ=-40, a multiple of NCDLT = 10). A run stopped after its first
// or its third dump and restarted from it with RES writes the same
// complete-result files, node history and Gauss-point history as the
// uninterrupted run, byte for byte on one thread, and the same last dump
// apart from the clock times.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

std::string rubber_bar() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/solid_restart/rubber.dat"); }

tk::run_result rubber_hooked(const std::vector<std::string>& args, const std::string& cwd) {
  return tk::run_program(VOSK_HOOKED_EXE, args, cwd);
}

std::string rubber_pointed(const std::string& rsf) {
  std::string s = tk::slurp(rsf);
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

std::vector<std::string> rubber_outputs(const fs::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string x = e.path().extension().string();
    if (x == ".f16" || x == ".f17" || x == ".p11" || x == ".p21") v.push_back(e.path().filename().string());
  }
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(SolidRestartRun, ARestartInsideTheStrategyGoesOnAsTheWholeRun) {
  tk::tmpdir whole;
  tk::spit(whole.file("rubber.dat"), rubber_bar());
  tk::run_result r = tk::run_vosk({"rubber.dat", "CPU=1", "FRQ=-40"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(whole.file("rubber.rep"));
  const std::vector<std::string> files = rubber_outputs(whole.path());
  ASSERT_EQ(files, (std::vector<std::string>{"rubber.@1.f16", "rubber.@1.f17", "rubber.@1.p11", "rubber.@1.p21"}));
  const std::string last = rubber_pointed(whole.file("rubber.@1.rsf"));
  for (int k : {1, 3}) {
    SCOPED_TRACE("restart from dump " + std::to_string(k));
    tk::tmpdir dir;
    tk::spit(dir.file("rubber.dat"), rubber_bar());
    r = rubber_hooked({"--stop-after-dump=" + std::to_string(k), "rubber.dat", "CPU=1", "FRQ=-40"},
                      dir.path().string());
    ASSERT_EQ(r.status, 1) << r.screen;
    r = rubber_hooked({"rubber.dat", "RES", "RSF=rubber.rsf", "CPU=1", "FRQ=-40"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("rubber.rep"));
    EXPECT_NE(r.screen.find("+++++ Program succesfully restarted +++++"), std::string::npos);
    for (const std::string& f : files)
      EXPECT_TRUE(fs::exists(dir.file(f)) && tk::slurp(dir.file(f)) == tk::slurp(whole.file(f))) << f;
    ASSERT_TRUE(fs::exists(dir.file(last)));
    EXPECT_EQ(tk::dump_differences(whole.file(last), dir.file(last)), std::vector<std::size_t>{});
  }
}
