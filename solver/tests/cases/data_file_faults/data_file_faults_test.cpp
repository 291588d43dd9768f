// Whole runs of the bundled example, each with one change that a typing or
// export fault makes: numbers of full export precision are read exactly;
// a node line with a word or a missing value, an item cut by column 88 and a
// curve with a sample line missing stop the run naming the line; text beyond
// column 88 warns and the run goes on as before; a mistyped clamp label and
// a history request for a label that is not in the mesh stop at their line. A data file named
// NORMAL.dat keeps its report whole across a restart, and a run log on a
// full device ends the run with exit status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testkit/columns.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;
namespace fs = std::filesystem;

namespace {

std::string example() { return tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/strip.dat"); }

// The example with the first occurrence of `from` replaced by `to`.
std::string changed(const std::string& from, const std::string& to) {
  std::string s = example();
  const std::size_t k = s.find(from);
  EXPECT_NE(k, std::string::npos) << from;
  if (k != std::string::npos) s.replace(k, from.size(), to);
  return s;
}

// The BST block of the mesh file after its first record: one head record and
// two records per element.
void skip_bst_block(rs::cursor& c, rs::set_block& b) {
  for (int k = 0; k <= 2 * b.nelem; ++k) b.body.push_back(c.next());
}

struct fault_case {
  const char* what;
  std::string from, to;
  int status;
  std::vector<std::string> in_log;      // texts the run log holds
  std::vector<std::string> in_listing;  // texts the listing holds
};

const std::string past88 = " WARNING: TEXT BEYOND COLUMN 88 IGNORED IN LINE: ";

}  // namespace

TEST(DataFileFaults, EachChangeOfTheExampleReadsExactlyStopsOrWarns) {
  const std::string split_node = tk::at_column("5  10.0  5.0", 86, "0.25");
  const std::string split_list = tk::at_column("3", 88, "66");
  const std::string word_card = tk::at_column("END_SET", 89, "NODES");
  const std::string word_node = tk::at_column("6  20.0  5.0  0.0", 90, "7");
  const std::vector<fault_case> cases = {
      {"21-character number", "2  10.0", "2  1.000000000000000E+01", 0, {}, {}},
      {"22-character number", "2  10.0", "2  1.0000000000000000E+01", 0, {}, {}},
      {"letter O for a zero", "2  10.0", "2  1O.0", 1,
       {"RDCOOR: A NODE LINE HOLDS NUMBERS ONLY, NOT 1O.0", "\n2  1O.0  0.0  0.0\n"}, {}},
      {"nan", "2  10.0", "2  nan", 1, {"RDCOOR: A NODE LINE HOLDS NUMBERS ONLY, NOT NAN", "\n2  nan  0.0  0.0\n"}, {}},
      {"beyond the range of a real", "2  10.0", "2  1E400", 1,
       {"RDCOOR: A NODE LINE HOLDS NUMBERS ONLY, NOT 1E400", "\n2  1E400  0.0  0.0\n"}, {}},
      {"short node line", "2  10.0  0.0  0.0", "2  10.0  0.0", 1,
       {"RDCOOR: A NODE LINE NEEDS THE LABEL AND 3 COORDINATES", "\n2  10.0  0.0\n"}, {}},
      {"value across column 88 on a node line", "5  10.0  5.0  0.0", split_node, 1,
       {"LISTEN: AN ITEM CROSSES COLUMN 88: 0.25"}, {}},
      {"value across column 88 in a list", "\n3 6\n", "\n" + split_list + "\n", 1,
       {"RDFRIN: AN ITEM CROSSES COLUMN 88"}, {"\n" + split_list + "\n"}},
      {"word beyond column 88 on a card", "END_SET", word_card, 0, {past88 + word_card + "\n"},
       {past88 + word_card + "\n"}},
      {"number beyond column 88 on a node line", "6  20.0  5.0  0.0", word_node, 0, {past88 + word_node + "\n"},
       {past88 + word_node + "\n"}},
      {"mistyped clamp label", "\n4  1 1 1\n", "\n99  1 1 1\n", 1,
       {" FIXVA0: LINE 41: NODE 99 OF THE BOUNDARY CONDITIONS IS NOT A NODE OF THE MODEL\n"}, {}},
      {"history request for no node", "\n3 6\n", "\n3 66\n", 1,
       {" HISTOR: LINE 53: NODE 66 OF THE HISTORY LIST DISPLACEMENTS IS NOT A NODE OF THE MODEL\n"}, {}},
      {"keyword item on an element card", "2  1  1 5 4", "2  1  1 5 SECNO = 4", 1,
       {"ELMD12: ELEMENT 2 HOLDS NUMBERS ONLY, NOT SECNO"}, {}},
      {"typed word continued on an element card", "2  1  1 5 4", "2  1  1 5 @../x", 1,
       {"ELMD12: ELEMENT 2 HOLDS NUMBERS ONLY, NOT @.."}, {}},
      {"typed word continued on the last element card", "4  1  2 6 5", "4  1  2 6 @../x", 1,
       {"ELMD12: ELEMENT 4 HOLDS NUMBERS ONLY, NOT @.."}, {}},
      {"a number too many on an element card", "2  1  1 5 4", "2  1  1 5 4  0.0 25.0 0.0 1", 1,
       {"ELMD12: ELEMENT 2 HOLDS 9 NUMBERS, AT MOST 8"}, {}},
      {"letter O for a zero in a fixity", "\n4  1 1 1\n", "\n4  1 O 1\n", 1,
       {"FIXVA0: NODE 4 HOLDS NUMBERS ONLY, NOT O"}, {}},
      {"word in a prescribed velocity", "6  1.0 0.0 0.0", "6  1.0 nan 0.0", 1,
       {"RDVELS: NODE 6 HOLDS NUMBERS ONLY, NOT NAN"}, {}},
      {"one sample point too many", "CURVE_DATA, LTYPE=1", "CURVE_DATA, LTYPE=3, NUMPTS=3\n0.0 1.0\n1.0 1.0", 1,
       {"RDCUR1: A SAMPLE LINE HOLDS ONE TIME AND ONE VALUE (SAMPLE 3 OF NUMPTS = 3)", "\n3  1.0 0.0 0.0\n"}, {}},
  };
  for (const fault_case& c : cases) {
    SCOPED_TRACE(c.what);
    tk::tmpdir dir;
    tk::spit(dir.file("strip.dat"), changed(c.from, c.to));
    const tk::run_result run = tk::run_vosk({"strip.dat"}, dir.path().string());
    EXPECT_EQ(run.status, c.status) << run.screen;
    const std::string log = tk::slurp(dir.file("strip.rep"));
    const std::string listing = tk::slurp(dir.file("strip.rsn"));
    for (const std::string& t : c.in_log) EXPECT_NE(log.find(t), std::string::npos) << t << "\n" << log;
    for (const std::string& t : c.in_listing) EXPECT_NE(listing.find(t), std::string::npos) << t;
    // A warning is written once, in each file.
    if (c.in_log.size() == 1 && c.status == 0) {
      EXPECT_EQ(log.find(c.in_log[0]), log.rfind(c.in_log[0])) << log;
    }
    if (c.status != 0) {
      EXPECT_NE(tk::slurp(dir.file("strip.rpt")).find("*** ABNORMAL END OF SIMULATION ***"), std::string::npos);
      continue;
    }
    // The mesh block of the results: node 2 at (10, 0, 0), node 6 at (20, 5, 0).
    const rs::f17 m = rs::read_f17(dir.file("strip.@1.f17"), false, &skip_bst_block);
    ASSERT_EQ(m.labels, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(m.coord[1], (std::vector<float>{10.0f, 0.0f, 0.0f}));
    EXPECT_EQ(m.coord[5], (std::vector<float>{20.0f, 5.0f, 0.0f}));
  }
}

TEST(DataFileFaults, ADataFileNamedNormalKeepsItsReportWholeAcrossARestart) {
  tk::tmpdir dir;
  tk::spit(dir.file("NORMAL.dat"), example());
  tk::run_result run = tk::run_vosk({"NORMAL.dat", "FRQ=-100"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  const std::string first = tk::slurp(dir.file("NORMAL.rpt"));
  const std::size_t end = first.find("  NORMAL END OF PROGRAM EXECUTION: ");
  ASSERT_NE(end, std::string::npos) << first;
  ASSERT_NE(first.find("  END OF STAGE: "), std::string::npos) << first;

  run = tk::run_vosk({"NORMAL.dat", "RES", "RSF=NORMAL.rsf"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  const std::string report = tk::slurp(dir.file("NORMAL.rpt"));
  // The first run's report up to its end line, then the restarted run.
  EXPECT_EQ(report.substr(0, end), first.substr(0, end)) << report;
  EXPECT_EQ(report.find("\n  -Program re-started: ", end), end) << report;
  EXPECT_EQ(report.find("NORMAL END OF PROGRAM EXECUTION"), report.rfind("NORMAL END OF PROGRAM EXECUTION"));
}

TEST(DataFileFaults, ARunLogOnAFullDeviceEndsTheRunWithStatusOne) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  tk::tmpdir dir;
  tk::spit(dir.file("strip.dat"), example());
  fs::create_symlink("/dev/full", dir.file("strip.rep"));
  const tk::run_result run = tk::run_vosk({"strip.dat"}, dir.path().string());
  EXPECT_EQ(run.status, 1) << run.screen;
  EXPECT_EQ(run.screen.find("NORMAL END OF EXECUTION"), std::string::npos) << run.screen;
  const std::string report = tk::slurp(dir.file("strip.rpt"));
  EXPECT_NE(report.find("ERROR WHILE WRITING \"REP\" FILE."), std::string::npos) << report;
  EXPECT_NE(report.find("*** ABNORMAL END OF SIMULATION ***"), std::string::npos) << report;
}

TEST(DataFileFaults, ALaterStrategyThatOnlyAddsANodeLeavesTheHistoriesAsTheyWere) {
  // The example, then a second strategy that goes on pulling, once as it is
  // and once with a geometry block that adds a node without elements. Both
  // second strategies start from the scaled critical increment, not from
  // the increment that ended the first strategy at its end time.
  std::string two = example();
  two.replace(two.find("END_DATA\n"), 9,
              "NEW_STRATEGY\nTITLE: Second stage\nTIME: ENDTM = 2.0E-3\nEND_CONTROL\n%END_STRATEGY\nEND_DATA\n");
  const std::size_t at = two.find('%');
  std::string plain = two, added = two;
  plain.erase(at, 1);
  added.replace(at, 1, "GEOMETRY_DEFINITION\nGENERAL\nSET 'EXTRA'\n7  30.0  0.0  0.0\nEND_SET\nEND_GEOMETRY_DEFINITION\n");
  tk::tmpdir a, b;
  tk::spit(a.file("strip.dat"), plain);
  tk::spit(b.file("strip.dat"), added);
  ASSERT_EQ(tk::run_vosk({"strip.dat"}, a.path().string()).status, 0);
  ASSERT_EQ(tk::run_vosk({"strip.dat"}, b.path().string()).status, 0);
  const rs::history ha = rs::read_history(a.file("strip.@2.p11")), hb = rs::read_history(b.file("strip.@2.p11"));
  EXPECT_EQ(ha.labels, (std::vector<int>{3, 6}));
  EXPECT_EQ(hb.labels, ha.labels);
  EXPECT_EQ(hb.times, ha.times);
  ASSERT_EQ(hb.values.size(), ha.values.size());
  ASSERT_GT(ha.values.size(), 1u);
  for (std::size_t k = 0; k < ha.values.size(); ++k) EXPECT_EQ(hb.values[k], ha.values[k]) << k;
  // The first progress line of the second strategy shows the same increment.
  const auto second_stage = [](const tk::tmpdir& d) {
    const std::string log = tk::slurp(d.file("strip.rep"));
    const std::size_t k = log.find("BEGIN STAGE 2");
    const std::size_t s = log.find("DelT=", k);
    return k == std::string::npos || s == std::string::npos ? std::string() : log.substr(s, 18);
  };
  EXPECT_EQ(second_stage(a), second_stage(b));
  EXPECT_FALSE(second_stage(a).empty());
}
