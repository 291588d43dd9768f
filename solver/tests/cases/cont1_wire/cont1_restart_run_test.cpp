// The wire of wire.dat (pressures written) dumped inside its strategy
// (FRQ=-N) and restarted from each dump with RES: the continued run writes
// the same contact histories (".ctc", ".fc4"), result files and last dump
// as the uninterrupted one, bit for bit on one thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

std::string c1r_pointed(const std::string& rsf) {
  std::string s = tk::slurp(rsf);
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

TEST(Contact1RestartRun, APulledWireGoesOnAsTheWholeRun) {
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/cont1_wire/wire.dat");
  // Dumps every 2300 steps: while settling, as the pull starts and inside
  // the slide, each between two history records.
  const std::vector<std::string> args{"wire.dat", "CPU=1", "FRQ=-2300"};
  tk::tmpdir whole;
  tk::spit(whole.file("wire.dat"), data);
  tk::run_result r = tk::run_vosk(args, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(whole.file("wire.rep"));
  const std::string dump = c1r_pointed(whole.file("wire.@1.rsf"));
  std::vector<std::string> files;
  for (const char* x : {".ctc", ".fc4", ".f16", ".f17", ".f18", ".p11"})
    if (fs::exists(whole.file(std::string("wire.@1") + x))) files.push_back(std::string("wire.@1") + x);
  ASSERT_GE(files.size(), 5u);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE("restart from dump " + std::to_string(k));
    tk::tmpdir dir;
    tk::spit(dir.file("wire.dat"), data);
    std::vector<std::string> a{"--stop-after-dump=" + std::to_string(k)};
    a.insert(a.end(), args.begin(), args.end());
    r = tk::run_program(VOSK_HOOKED_EXE, a, dir.path().string());
    ASSERT_EQ(r.status, 1) << r.screen;
    r = tk::run_program(VOSK_HOOKED_EXE, {"wire.dat", "RES", "RSF=wire.rsf", "CPU=1", "FRQ=-2300"},
                        dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("wire.rep"));
    EXPECT_NE(r.screen.find("+++++ Program succesfully restarted +++++"), std::string::npos);
    for (const std::string& f : files)
      EXPECT_TRUE(fs::exists(dir.file(f)) && tk::slurp(dir.file(f)) == tk::slurp(whole.file(f))) << f;
    ASSERT_TRUE(fs::exists(dir.file(dump)));
    EXPECT_EQ(tk::dump_differences(whole.file(dump), dir.file(dump)), std::vector<std::size_t>{});
  }
}
