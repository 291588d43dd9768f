// Whole runs of a strip of QUADL squares in a four-point and a one-point set,
// pulled into the plastic range, with a dump every 40 steps (FRQ=-40, a
// multiple of NCDLT = 10). A run stopped after its first or its third dump
// and restarted from it with RES writes the same result files, node
// history and both Gauss-point histories as the uninterrupted run, byte for
// byte on one thread, and the same last dump apart from the clock times;
// the plastic points lie on the yield curve of the material.
#include <gtest/gtest.h>

#include <algorithm>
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
namespace fs = std::filesystem;

namespace {

std::string qlr_data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/quadl_restart/strip.dat"); }

tk::run_result qlr_hooked(const std::vector<std::string>& args, const std::string& cwd) {
  return tk::run_program(VOSK_HOOKED_EXE, args, cwd);
}

std::string qlr_pointed(const std::string& rsf) {
  std::string s = tk::slurp(rsf);
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

std::vector<std::string> qlr_outputs(const fs::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string x = e.path().extension().string();
    if (x == ".f16" || x == ".f17" || x == ".p11" || x == ".p21" || x == ".p22") v.push_back(e.path().filename().string());
  }
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(QuadlRestartRun, ARestartInsideTheStrategyGoesOnAsTheWholeRun) {
  tk::tmpdir whole;
  tk::spit(whole.file("strip.dat"), qlr_data());
  tk::run_result r = tk::run_vosk({"strip.dat", "CPU=1", "FRQ=-40"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(whole.file("strip.rep"));
  const std::vector<std::string> files = qlr_outputs(whole.path());
  ASSERT_EQ(files, (std::vector<std::string>{"strip.@1.f16", "strip.@1.f17", "strip.@1.p11", "strip.@1.p21",
                                              "strip.@1.p22"}));
  // the run went plastic: result records of points (the four stresses, the
  // equivalent plastic strain, the von Mises stress) have plastic strains;
  // no stress lies above the yield curve of the material card, 1 + 10 eps
  // (UNIAX 1, HARDS 10), and the points still flowing lie on it
  int plastic = 0, on_curve = 0;
  for (rs::rec r : rs::records(whole.file("strip.@1.f16"))) {
    if (r.size() != 48) continue;
    for (int k = 0; k < 4; ++k) r.r8();
    const double eps = r.r8(), vms = r.r8();
    if (eps <= 0.0) continue;
    ++plastic;
    const double yield = 1.0 + 10.0 * eps;
    EXPECT_LE(vms, yield * (1.0 + 1e-3));
    if (std::abs(vms - yield) <= 1e-3 * yield) ++on_curve;
  }
  EXPECT_GT(plastic, 10);
  EXPECT_GT(on_curve, plastic / 2);

  const std::string dump = qlr_pointed(whole.file("strip.@1.rsf"));
  for (int k : {1, 3}) {
    SCOPED_TRACE("restart from dump " + std::to_string(k));
    tk::tmpdir dir;
    tk::spit(dir.file("strip.dat"), qlr_data());
    r = qlr_hooked({"--stop-after-dump=" + std::to_string(k), "strip.dat", "CPU=1", "FRQ=-40"}, dir.path().string());
    ASSERT_EQ(r.status, 1) << r.screen;
    r = qlr_hooked({"strip.dat", "RES", "RSF=strip.rsf", "CPU=1", "FRQ=-40"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("strip.rep"));
    EXPECT_NE(r.screen.find("+++++ Program succesfully restarted +++++"), std::string::npos);
    for (const std::string& f : files)
      EXPECT_TRUE(fs::exists(dir.file(f)) && tk::slurp(dir.file(f)) == tk::slurp(whole.file(f))) << f;
    ASSERT_TRUE(fs::exists(dir.file(dump)));
    EXPECT_EQ(tk::dump_differences(whole.file(dump), dir.file(dump)), std::vector<std::size_t>{});
  }
}
