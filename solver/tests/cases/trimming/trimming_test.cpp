// Whole runs of sheet.dat: a flat BST sheet (nodes 1 + i + 5j at x = 10i,
// y = 10j, two triangles per square, (a b d) and (a d c)) trimmed in its
// second strategy along the closed clockwise square (7, 6) - (7, 34) -
// (33, 34) - (33, 6) with TRIM, which removes the part outside.
//
// Hand values. Inside lie the nodes with x and y in {10, 20, 30}; the
// elements kept are the eight of the four squares between them, every
// other element lies outside or is crossed. Each crossing of the line with
// an element edge moves the edge's node nearer to it, here always the
// inside one: along x = 7 the edges from x = 0 are crossed at y = 7, 10,
// 17, 20, 27, 30 (diagonals at 7, 17, 27), along y = 34 at x = 10, 14, 20,
// 24, 30, along x = 33 at y = 33, 30, 23, 20, 13, 10 and along y = 6 at
// x = 30, 26, 20, 16, 10. A node moved by several crossings goes to their
// mean: node 8 (20, 10) to (18, 6), node 12 (10, 20) to (7, 18.5), node 14
// (30, 20) to (33, 21.5), node 18 (20, 30) to (22, 34) (on the line); the
// corner nodes, moved from two sides, to 7: (8, 23/3), 9: (30.5, 8.75),
// 17: (9.5, 31.25), 19: (32, 97/3). Node 13 (20, 20) stays.
#include <gtest/gtest.h>

#include <array>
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

bool trimming_has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string trimming_data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/trimming/sheet.dat"); }

// The BST block after its first record: one connectivity record and one
// angle record per element.
void trimming_block(rs::cursor& c, rs::set_block& b) {
  b.body.push_back(c.next());
  for (int k = 0; k < 2 * b.nelem; ++k) b.body.push_back(c.next());
}

}  // namespace

TEST(TrimmingRun, TheStageCutsTheSheetAlongTheSquare) {
  tk::tmpdir dir;
  tk::spit(dir.file("sheet.dat"), trimming_data());
  const tk::run_result r = tk::run_vosk({"sheet.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;

  const std::string title = "Trim" + std::string(95, ' ');
  const std::string b5(5, ' ');
  for (const std::string& text : {r.screen, tk::slurp(dir.file("sheet.rep"))}) {
    EXPECT_TRUE(trimming_has(text, "\n\n" + b5 + "***  BEGIN STAGE 2: " + title + "\n\n"));
    EXPECT_TRUE(trimming_has(text, b5 + "***  END OF STAGE 2: " + title + "\n\n"));
  }
  const std::string banner = "    --- C U T T I N G   O F  T H E  B L A N K ---\n\n\n";
  EXPECT_TRUE(trimming_has(r.screen, banner));
  const std::string listing = tk::slurp(dir.file("sheet.rsn"));
  EXPECT_TRUE(trimming_has(listing, banner));
  EXPECT_TRUE(trimming_has(listing, "\n  Direction of stamping:  Z\n  Part of the blank to remove: OUTSID\n"));
  EXPECT_TRUE(trimming_has(listing, "\n\nSurface (element set) name to cut:SHEET\n"));

  const std::string report = tk::slurp(dir.file("sheet.rpt"));
  const std::size_t stage = report.find("# NEW STAGE: \"Trim\"\n  BEGIN STAGE: ");
  ASSERT_NE(stage, std::string::npos) << report;
  EXPECT_NE(report.find("  END OF STAGE: ", stage), std::string::npos);
  EXPECT_TRUE(trimming_has(tk::slurp(dir.file("sheet.st2")), "sheet.@2  ;  Trim  ;  completed."));
  EXPECT_TRUE(fs::exists(dir.file("sheet.@2.001")));  // the dump of the end of the stage

  // The trimmed mesh: the eight elements inside, in their order.
  rs::f17 m = rs::read_f17(dir.file("sheet.@2.f17"), false, &trimming_block);
  ASSERT_EQ(m.sets.size(), 1u);
  ASSERT_EQ(m.sets[0].nelem, 8);
  const int conn[8][3] = {{7, 8, 13},   {7, 13, 12},  {8, 9, 14},   {8, 14, 13},
                          {12, 13, 18}, {12, 18, 17}, {13, 14, 19}, {13, 19, 18}};
  for (int e = 0; e < 8; ++e) {
    rs::rec& c = m.sets[0].body[std::size_t(1 + e)];
    c.i4();
    for (int v : conn[e]) EXPECT_EQ(c.i4(), v) << "element " << e + 1;
  }

  // The stage's results are those of the time the first strategy ended
  // (ENDTM 1.0E-5): no time passes in a trimming strategy.
  const std::size_t cut = listing.find(banner);
  ASSERT_NE(cut, std::string::npos);
  const std::size_t out = listing.find("Results are reported for postprocess at:\n", cut);
  ASSERT_NE(out, std::string::npos);
  EXPECT_EQ(listing.substr(listing.find("Ttime=", out), 22), "Ttime=   0.1000000E-04");
  // The one result step of the stage holds the node moves (current minus
  // reference coordinates).
  ASSERT_EQ(m.steps.size(), 1u);
  std::vector<std::array<double, 2>> want(29);
  for (int n = 1; n <= 25; ++n) want[std::size_t(n - 1)] = {10.0 * ((n - 1) % 5), 10.0 * ((n - 1) / 5)};
  const std::array<double, 2> ends[4] = {{7, 6}, {7, 34}, {33, 34}, {33, 6}};
  for (int k = 0; k < 4; ++k) want[std::size_t(25 + k)] = ends[k];
  const std::pair<int, std::array<double, 2>> moved[] = {
      {7, {8.0, 23.0 / 3.0}}, {8, {18.0, 6.0}},    {9, {30.5, 8.75}},  {12, {7.0, 18.5}},
      {14, {33.0, 21.5}},     {17, {9.5, 31.25}},  {18, {22.0, 34.0}}, {19, {32.0, 97.0 / 3.0}}};
  for (const auto& [n, x] : moved) want[std::size_t(n - 1)] = x;
  ASSERT_EQ(m.coord.size(), 29u);
  for (std::size_t n = 0; n < 29; ++n)
    for (std::size_t i = 0; i < 2; ++i)
      EXPECT_NEAR(double(m.coord[n][i]) + double(m.steps[0].disp[n][i]), want[n][i], 1e-5)
          << "node " << n + 1 << " component " << i + 1;
}

TEST(TrimmingRun, ADataCheckReadsTheCutAndWritesNothingOfIt) {
  tk::tmpdir dir;
  tk::spit(dir.file("sheet.dat"), trimming_data());
  const tk::run_result r = tk::run_vosk({"sheet.dat", "CHK"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(trimming_has(r.screen, "***  BEGIN STAGE 2: Trim"));
  EXPECT_TRUE(trimming_has(r.screen, "    --- C U T T I N G   O F  T H E  B L A N K ---"));
  EXPECT_TRUE(trimming_has(r.screen, "***  END OF STAGE 2: Trim"));
  EXPECT_TRUE(trimming_has(r.screen, "*** FILE CHECKED. DATA STRUCTURE OK."));
  EXPECT_TRUE(trimming_has(tk::slurp(dir.file("sheet.rpt")), "# NEW STAGE: \"Trim\""));
  EXPECT_FALSE(fs::exists(dir.file("sheet.@2.f17")));
  EXPECT_FALSE(fs::exists(dir.file("sheet.@2.f16")));
  EXPECT_FALSE(fs::exists(dir.file("sheet.@2.001")));
  EXPECT_FALSE(fs::exists(dir.file("sheet.msh")));  // nothing was cut
}

TEST(TrimmingRun, ARestartFromTheEndOfTheTrimmingRunsTheNextStrategyAlike) {
  tk::tmpdir whole;
  tk::spit(whole.file("sheet.dat"), trimming_data());
  const tk::run_result run = tk::run_vosk({"sheet.dat", "CPU=1"}, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  const std::string f16 = tk::slurp(whole.file("sheet.@3.f16"));
  ASSERT_FALSE(f16.empty());

  // One dump at the end of each strategy; the run stops as the third
  // strategy is about to write its own (the hook counts the dumps of the
  // time integration: the first strategy's is its first), so the last dump
  // is the trimming's.
  tk::tmpdir dir;
  tk::spit(dir.file("sheet.dat"), trimming_data());
  tk::run_result r = tk::run_program(VOSK_HOOKED_EXE, {"--stop-after-dump=1", "sheet.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 1) << r.screen;
  ASSERT_EQ(tk::slurp(dir.file("sheet.rsf")).substr(0, 12), "sheet.@2.001");
  r = tk::run_vosk({"sheet.dat", "RES", "RSF=sheet.rsf", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(tk::slurp(dir.file("sheet.@3.f16")) == f16);
}

TEST(TrimmingRun, APlaneModelHandsTheLineToTheSetToCut) {
  tk::tmpdir dir;
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/trimming/plane.dat");
  tk::spit(dir.file("plane.dat"), data);
  tk::run_result r = tk::run_vosk_test_element({"plane.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string listing = tk::slurp(dir.file("plane.rsn"));
  EXPECT_TRUE(trimming_has(listing, "\n\nElement set name to cut:PLATE\n")) << listing;
  // The reference ends (0, 0) and (2, 1); node 4 lies left of the line: 1.
  // (list-directed: a blank, then the reals in fields of 25, the integer in 12)
  const std::string line = "TEST ELEMENT CUT PLATE:   0.0000000000000000        0.0000000000000000"
                           "        2.0000000000000000        1.0000000000000000                1\n";
  EXPECT_TRUE(trimming_has(listing, line)) << listing;
  EXPECT_TRUE(trimming_has(r.screen, "***  END OF STAGE 2: Cut"));
  EXPECT_TRUE(fs::exists(dir.file("plane.@2.001")));

  // A set of another name does not answer.
  std::string other = data;
  other.replace(other.find("SURFACE = 'PLATE'"), 17, "SURFACE = 'SHEET'");
  tk::spit(dir.file("plane.dat"), other);
  r = tk::run_vosk_test_element({"plane.dat", "CPU=1"}, dir.path().string());
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(trimming_has(tk::slurp(dir.file("plane.rep")), "CUTTIN: Element set not found.")) << r.screen;
}
