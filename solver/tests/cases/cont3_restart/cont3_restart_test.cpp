// Whole runs of contact 3 dumped inside their strategy (FRQ=-N) and
// restarted from a dump with RES: the block of cont3_slide sliding with
// wear, pressure and gap fields (WEARIN, PRESS, CPRESS, WRINKL), and the
// LBST sheet of cont3_lbst_press with the same options. The continued run
// writes the same contact histories (".ctc", ".fc4", ".fw4"), result files
// and last dump as the uninterrupted one, bit for bit on one thread.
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

std::string c3r_replace(std::string s, const std::string& from, const std::string& to) {
  const std::size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// The case's data with wear on and pressures written.
std::string c3r_data(const std::string& dir, const std::string& file, const std::string& options) {
  std::string s = tk::slurp(std::string(VOSK_CASES_DIR) + "/" + dir + "/" + file);
  s = c3r_replace(s, "PAIR_INFO\n", "CONTROL: WEARIN\nPAIR_INFO\n");
  return c3r_replace(s, options, "PRESS, CPRESS, WRINKL");
}

std::string c3r_pointed(const std::string& rsf) {
  std::string s = tk::slurp(rsf);
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

void c3r_check(const std::string& name, const std::string& data, const std::string& frq, int dumps) {
  const std::string dat = name + ".dat";
  const std::vector<std::string> args{dat, "CPU=1", "FRQ=" + frq};
  tk::tmpdir whole;
  tk::spit(whole.file(dat), data);
  tk::run_result r = tk::run_vosk(args, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(whole.file(name + ".rep"));
  const std::string dump = c3r_pointed(whole.file(name + ".@1.rsf"));
  std::vector<std::string> files;
  for (const char* x : {".ctc", ".fc4", ".fw4", ".f16", ".f17", ".f18", ".p11"})
    if (fs::exists(whole.file(name + ".@1" + x))) files.push_back(name + ".@1" + x);
  ASSERT_GE(files.size(), 6u);
  for (int k = 1; k <= dumps; ++k) {
    SCOPED_TRACE(name + ": restart from dump " + std::to_string(k));
    tk::tmpdir dir;
    tk::spit(dir.file(dat), data);
    std::vector<std::string> a{"--stop-after-dump=" + std::to_string(k)};
    a.insert(a.end(), args.begin(), args.end());
    r = tk::run_program(VOSK_HOOKED_EXE, a, dir.path().string());
    ASSERT_EQ(r.status, 1) << r.screen;
    r = tk::run_program(VOSK_HOOKED_EXE, {dat, "RES", "RSF=" + name + ".rsf", "CPU=1", "FRQ=" + frq},
                        dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file(name + ".rep"));
    EXPECT_NE(r.screen.find("+++++ Program succesfully restarted +++++"), std::string::npos);
    for (const std::string& f : files)
      EXPECT_TRUE(fs::exists(dir.file(f)) && tk::slurp(dir.file(f)) == tk::slurp(whole.file(f))) << f;
    ASSERT_TRUE(fs::exists(dir.file(dump)));
    EXPECT_EQ(tk::dump_differences(whole.file(dump), dir.file(dump)), std::vector<std::size_t>{});
  }
}

}  // namespace

TEST(Contact3RestartRun, ASlidingBlockWithWearGoesOnAsTheWholeRun) {
  // Dumps every 350 steps: inside the first slide, at rest and while it
  // sticks again; the search refresh (every freq steps) does not divide it.
  c3r_check("slide", c3r_data("cont3_slide", "slide.dat", "WRINKL"), "-350", 3);
}

TEST(Contact3RestartRun, APressedSheetGoesOnAsTheWholeRun) {
  c3r_check("press", c3r_data("cont3_lbst_press", "press.dat", "PRESS, WRINKL"), "-100", 1);
}
