// Whole runs of a plate of three solid-shell SOLAG hexahedra with hourglass
// stabilisation, of a plastic material, clamped at one end and pulled at the
// other, with a dump every 60 steps (FRQ=-60: a multiple of NCDLT = 10, so
// the increment is recomputed at the step after each dump). The plate
// yields before the first dump, so the dumps carry internal variables. A
// run stopped after its first or its second dump and restarted from it with
// RES writes the same complete-result files and the same node history as
// the uninterrupted run, byte for byte on one thread, and the same last
// dump apart from the clock and activity times; the set's results and
// Gauss-point history included, and the output-variables file that the
// control card's OTPTV asks for at the end of the strategy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

const std::string restarted = "+++++ Program succesfully restarted +++++";

std::string plate() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/solag_restart/plate.dat"); }

tk::run_result hooked(const std::vector<std::string>& args, const std::string& cwd) {
  return tk::run_program(VOSK_HOOKED_EXE, args, cwd);
}

// The dump the project's pointer file names.
std::string pointed(const std::string& rsf) {
  std::string s = tk::slurp(rsf);
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// The result and history files of a run folder.
std::vector<std::string> outputs(const fs::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string x = e.path().extension().string();
    if (x == ".f16" || x == ".f17" || x == ".p11" || x == ".p21" || x == ".opv")
      v.push_back(e.path().filename().string());
  }
  std::sort(v.begin(), v.end());
  return v;
}

// What the dump's SOLAG set holds of its first element: the first extent
// of gausv (from E2, the 20th record of the section) and whether its
// hourglass stresses (E6, after E3, E4 and E5) are non-zero.
struct first_element {
  int size1 = -1;
  bool hourglass = false;
};

first_element first_of(const std::vector<std::string>& records) {
  first_element f;
  for (std::size_t k = 0; k + 19 < records.size(); ++k) {
    if (records[k].rfind("SOLAG PLATE", 0) != 0) continue;
    std::memcpy(&f.size1, records[k + 18].data() + 40, 4);
    const std::size_t e6 = k + 19 + (f.size1 > 0 ? 1 : 0) + 2;
    if (e6 < records.size() && records[e6].size() == 288)
      for (std::size_t i = 0; i < 12; ++i) {
        double v = 0.0;
        std::memcpy(&v, records[e6].data() + 8 * i, 8);
        f.hourglass = f.hourglass || v != 0.0;
      }
    break;
  }
  return f;
}

}  // namespace

TEST(SolagRestartRun, ARestartFromADumpInsideTheStrategyGoesOnAsTheWholeRun) {
  tk::tmpdir whole;
  tk::spit(whole.file("plate.dat"), plate());
  tk::run_result r = tk::run_vosk({"plate.dat", "CPU=1", "FRQ=-60"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(whole.file("plate.rep"));
  const std::vector<std::string> files = outputs(whole.path());
  ASSERT_EQ(files, (std::vector<std::string>{"plate.@1.f16", "plate.@1.f17", "plate.@1.opv", "plate.@1.p11",
                                             "plate.@1.p21"}));
  const std::string last = pointed(whole.file("plate.@1.rsf"));
  // The plate has yielded: its elements carry internal variables, and
  // hourglass stresses.
  const first_element f = first_of(tk::dump_records(whole.file(last)));
  EXPECT_GT(f.size1, 0);
  EXPECT_TRUE(f.hourglass);

  for (int k : {1, 2}) {
    SCOPED_TRACE("restart from dump " + std::to_string(k));
    tk::tmpdir dir;
    tk::spit(dir.file("plate.dat"), plate());
    r = hooked({"--stop-after-dump=" + std::to_string(k), "plate.dat", "CPU=1", "FRQ=-60"}, dir.path().string());
    ASSERT_EQ(r.status, 1) << r.screen;
    EXPECT_GT(first_of(tk::dump_records(dir.file(pointed(dir.file("plate.@1.rsf"))))).size1, 0);
    r = hooked({"plate.dat", "RES", "RSF=plate.rsf", "CPU=1", "FRQ=-60"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("plate.rep"));
    EXPECT_NE(r.screen.find(restarted), std::string::npos);
    for (const std::string& f : files)
      EXPECT_TRUE(fs::exists(dir.file(f)) && tk::slurp(dir.file(f)) == tk::slurp(whole.file(f))) << f;
    ASSERT_TRUE(fs::exists(dir.file(last)));
    EXPECT_EQ(tk::dump_differences(whole.file(last), dir.file(last)), std::vector<std::size_t>{});
  }
}
