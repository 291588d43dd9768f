// Whole runs of a TR2D set remeshed through the stand-in outside mesher:
// - the upset block (upset_block.h) remeshed at t = 0.5 by nodal averaging
//   and by patch recovery goes on to its end (upset_checks.h), the mesher
//   found in the program's folder (TALVERON not set);
// - the same run dumped after the remesh and restarted from that dump
//   writes the same result files;
// - a mesher that ends with an error (no positive element size) writes no
//   mesh file, and the run stops where it opens it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cases/tr2d_remesh/upset_block.h"
#include "cases/tr2d_remesh/upset_checks.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace up = vosk::upset;
namespace fs = std::filesystem;

namespace {

tk::run_result run_block(const tk::tmpdir& dir, const up::block_options& o, std::vector<std::string> words = {}) {
  unsetenv("TALVERON");
  tk::spit(dir.file("block.dat"), up::block(o));
  words.insert(words.begin(), {"block.dat", "CPU=1"});
  return tk::run_vosk(words, dir.path().string());
}

}  // namespace

TEST(Tr2dRemeshRun, TheUpsetBlockIsRemeshedAndGoesOnByEitherTransfer) {
  for (const char* transfer : {"", "TRANSF, SCPREC, "}) {
    SCOPED_TRACE(*transfer ? "patch recovery" : "nodal averaging");
    tk::tmpdir dir;
    const tk::run_result r = run_block(dir, {.remesh = transfer});
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("block.rep"));
    up::check_remeshed_run(dir, r, 1, true);
  }
}

TEST(Tr2dRemeshRun, ARestartFromADumpAfterTheRemeshWritesTheSameFiles) {
  const std::string data = up::block({.endtm = 0.6});
  const std::vector<std::string> words{"CPU=1", "FRQ=-200"};
  tk::tmpdir whole, dir;
  unsetenv("TALVERON");
  tk::spit(whole.file("block.dat"), data);
  const tk::run_result r = tk::run_vosk({"block.dat", "CPU=1", "FRQ=-200"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(whole.file("block.rep"));
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(whole.path())) {
    const std::string x = e.path().extension().string(), n = e.path().filename().string();
    if (n.find("_rm1.") != std::string::npos && (x == ".f16" || x == ".f17" || x == ".p11" || x == ".p12"))
      files.push_back(n);
  }
  ASSERT_EQ(files.size(), 4u) << ::testing::PrintToString(files);
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "block.dat", data, words, false,
                                         ".@1_rm1"),
            "");
  for (const std::string& f : files)
    EXPECT_TRUE(fs::exists(dir.file(f)) && tk::slurp(dir.file(f)) == tk::slurp(whole.file(f))) << f;
}

TEST(Tr2dRemeshRun, AMesherThatFailsLeavesNoMeshFileAndTheRunStopsOpeningIt) {
  tk::tmpdir dir;
  const tk::run_result r = run_block(dir, {.elmsiz = 0.0});
  EXPECT_EQ(r.status, 1);
  const std::string rep = tk::slurp(dir.file("block.rep"));
  EXPECT_NE(rep.find("block.@1_rm1.nms"), std::string::npos) << rep;
  EXPECT_NE(r.screen.find("WARNING: the outside mesher"), std::string::npos) << r.screen;
  EXPECT_TRUE(fs::exists(dir.file("block.@1_rm1.bnx")));
  EXPECT_FALSE(fs::exists(dir.file("block.@1_rm1.nuq")));
}
