// Whole runs of a bar of nodal-averaged tetrahedra of a plastic material,
// clamped at one end and pulled at the other, with a dump every 60 steps.
// The bar yields before the first dump, so the dumps carry the nodal
// internal variables. A run stopped after its first or second dump and
// restarted from it with RES writes the same complete-result files and the
// same node and element histories as the uninterrupted run, byte for byte
// on one thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

std::string bar() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/tetra_restart/bar.dat"); }

tk::run_result hooked(const std::vector<std::string>& args, const std::string& cwd) {
  return tk::run_program(VOSK_HOOKED_EXE, args, cwd);
}

std::vector<std::string> outputs(const fs::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string x = e.path().extension().string();
    if (x == ".f16" || x == ".f17" || x == ".p11" || x == ".p21") v.push_back(e.path().filename().string());
  }
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(TetraRestartRun, ARestartOfTheNodalFormGoesOnAsTheWholeRun) {
  tk::tmpdir whole;
  tk::spit(whole.file("bar.dat"), bar());
  tk::run_result r = tk::run_vosk({"bar.dat", "CPU=1", "FRQ=-60"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(whole.file("bar.rep"));
  const std::vector<std::string> files = outputs(whole.path());
  ASSERT_EQ(files, (std::vector<std::string>{"bar.@1.f16", "bar.@1.f17", "bar.@1.p11", "bar.@1.p21"}));
  for (int k : {1, 2}) {
    SCOPED_TRACE("restart from dump " + std::to_string(k));
    tk::tmpdir dir;
    tk::spit(dir.file("bar.dat"), bar());
    r = hooked({"--stop-after-dump=" + std::to_string(k), "bar.dat", "CPU=1", "FRQ=-60"}, dir.path().string());
    ASSERT_EQ(r.status, 1) << r.screen;
    r = hooked({"bar.dat", "RES", "RSF=bar.rsf", "CPU=1", "FRQ=-60"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("bar.rep"));
    EXPECT_NE(r.screen.find("+++++ Program succesfully restarted +++++"), std::string::npos);
    for (const std::string& f : files)
      EXPECT_TRUE(fs::exists(dir.file(f)) && tk::slurp(dir.file(f)) == tk::slurp(whole.file(f))) << f;
  }
}
