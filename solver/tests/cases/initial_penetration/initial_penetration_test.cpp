// The sheet of the pressed-sheet case starting half its thickness (0.5)
// inside the die: the start of the strategy reports the 25 penetrating
// nodes on the screen, in the run log and in the pair-information file,
// writes the pair's mesh and gaps (IWRIC = 1), and the run goes on to its
// normal end; a data check shows the same report and writes no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

TEST(InitialPenetrationRun, TheStartingPenetrationsAreReportedAndTheRunEndsNormally) {
  tk::tmpdir dir;
  tk::spit(dir.file("inside.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/initial_penetration/inside.dat"));
  const tk::run_result run = tk::run_vosk({"inside.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  EXPECT_NE(run.screen.find("\n\n     *** WARNING Initial Penetrations in pair: P1\n"), std::string::npos) << run.screen;

  const std::string b15(15, ' ');
  const std::string log = tk::slurp(dir.file("inside.rep"));
  const std::string block = "     *** WARNING: Initial penetrations in pair: P1" + std::string(28, ' ') + "\n" + b15 +
                            "   Master Surface            : DIE" + std::string(125, ' ') + "\n" + b15 +
                            "   Slave Surface             : BLANK" + std::string(123, ' ') + "\n" + b15 +
                            "   Number of penetrated nodes:       25\n" + b15 +
                            "   Max penetration found:   5.0000E-01  in node:         1\n\n" + b15 +
                            ">>>Please check post results when first reported!<<<\n\n";
  EXPECT_NE(log.find(block), std::string::npos) << log;

  // The pair-information block: the run-log lines without the blank after
  // the colons, then every node with its gap.
  const std::vector<std::string> pai = tk::lines_of(dir.file("inside.@1.pai"));
  ASSERT_EQ(pai.size(), 7u + 25u);
  EXPECT_EQ(pai[3], b15 + "   Number of penetrated nodes:      25");
  EXPECT_EQ(pai[6], "   Node   Penetration");
  for (int n = 1; n <= 25; ++n) {
    const std::string& l = pai[std::size_t(6 + n)];
    EXPECT_EQ(std::stoi(l), n) << l;
    EXPECT_NEAR(std::stod(l.substr(12)), -0.5, 1e-12) << l;
  }

  // The mesh of the sheet (25 nodes, 32 triangles) and of the die (4 and
  // 2); the gaps of the sheet's nodes twice (penetration, distance).
  const std::vector<std::string> msh = tk::lines_of(dir.file("inside.@1-PAIR-P1.msh"));
  ASSERT_EQ(msh.size(), 5u + 25u + 32u + 5u + 4u + 2u);
  EXPECT_EQ(msh[0], " MESH \"BLANK\"  dimension = 3 ElemType Triangle    Nnode =  3");
  EXPECT_EQ(msh[62], " MESH \"DIE\"  dimension = 3 ElemType Triangle    Nnode =  3");
  EXPECT_EQ(msh[64], "       101  -0.500000E+01  -0.500000E+01   0.500000E+00");
  const std::vector<std::string> res = tk::lines_of(dir.file("inside.@1-PAIR-P1.res"));
  ASSERT_EQ(res.size(), 9u + 2u * 25u);
  EXPECT_EQ(std::count(res.begin(), res.end(), "        25 -0.5000E+00"), 2);
}

// Initial displacements given in the strategy are still pending when the
// check runs: it sees the positions they give. The whole sheet raised by
// 0.3 towards the die's side (its normal is +z) starts 0.2 inside it.
TEST(InitialPenetrationRun, PendingInitialDisplacementsAreSeenByTheCheck) {
  tk::tmpdir dir;
  std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/initial_penetration/inside.dat");
  const std::size_t at = data.find("END_STRATEGY");
  ASSERT_NE(at, std::string::npos);
  data.insert(at, "INITIAL_CONDITIONS\nDISPLACEMENTS\nSET 'BLANK' 0.0 0.0 0.3\nEND_DISPLACEMENTS\n"
                  "END_INITIAL_CONDITIONS\n");
  tk::spit(dir.file("inside.dat"), data);
  const tk::run_result run = tk::run_vosk({"inside.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  const std::string b15(15, ' ');
  const std::string log = tk::slurp(dir.file("inside.rep"));
  EXPECT_NE(log.find(b15 + "   Number of penetrated nodes:       25\n" + b15 +
                     "   Max penetration found:   2.0000E-01  in node:         1\n"),
            std::string::npos)
      << log;
  const std::vector<std::string> pai = tk::lines_of(dir.file("inside.@1.pai"));
  ASSERT_EQ(pai.size(), 7u + 25u);
  for (int n = 1; n <= 25; ++n) EXPECT_NEAR(std::stod(pai[std::size_t(6 + n)].substr(12)), -0.2, 1e-12) << n;
}

// The die made a holder with a square opening (3.5 to 6.5) over the middle
// of the sheet, its face 0.5 above the sheet: the 24 nodes under its face
// penetrate by 0.5; node 13 at (5, 5) lies 1.5 inside the opening, under no
// face, 0.5 below the plane of the nearest one: it is no penetration.
TEST(InitialPenetrationRun, ANodeUnderTheOpeningOfAHolderIsNoPenetration) {
  tk::tmpdir dir;
  std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/initial_penetration/inside.dat");
  const auto put = [&data](const std::string& from, const std::string& to) {
    const std::size_t k = data.find(from);
    ASSERT_NE(k, std::string::npos) << from;
    data.replace(k, from.size(), to);
  };
  put("104 -5 15 0.5\n", "104 -5 15 0.5\n105 3.5 3.5 0.5\n106 6.5 3.5 0.5\n107 6.5 6.5 0.5\n108 3.5 6.5 0.5\n");
  put("101 102 103\n101 103 104\n",
      "101 102 106\n101 106 105\n102 103 107\n102 107 106\n103 104 108\n103 108 107\n104 101 105\n104 105 108\n");
  put("104 0.0 0.0 100000\n", "104 0.0 0.0 100000\n105 0.0 0.0 100000\n106 0.0 0.0 100000\n107 0.0 0.0 100000\n"
                              "108 0.0 0.0 100000\n");
  tk::spit(dir.file("hold.dat"), data);
  const tk::run_result run = tk::run_vosk({"hold.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  const std::string b15(15, ' ');
  const std::string log = tk::slurp(dir.file("hold.rep"));
  EXPECT_NE(log.find(b15 + "   Number of penetrated nodes:       24\n" + b15 +
                     "   Max penetration found:   5.0000E-01  in node:         1\n"),
            std::string::npos)
      << log;
  const std::vector<std::string> pai = tk::lines_of(dir.file("hold.@1.pai"));
  ASSERT_EQ(pai.size(), 7u + 24u);
  for (std::size_t k = 7; k < pai.size(); ++k) EXPECT_NE(std::stoi(pai[k]), 13) << pai[k];
}

// A data check sets up the pair as the run does and shows the same report
// on the screen and in the run log, but writes neither the pair-information
// file nor the pair's mesh and gaps, nor any result file.
TEST(InitialPenetrationRun, TheDataCheckReportsThePenetrationsAndWritesNoFiles) {
  tk::tmpdir dir;
  tk::spit(dir.file("inside.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/initial_penetration/inside.dat"));
  const tk::run_result run = tk::run_vosk({"inside.dat", "CHK"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  EXPECT_NE(run.screen.find("\n\n     *** WARNING Initial Penetrations in pair: P1\n"), std::string::npos) << run.screen;
  const std::string b15(15, ' ');
  EXPECT_NE(tk::slurp(dir.file("inside.rep")).find(b15 + "   Number of penetrated nodes:       25\n"), std::string::npos);
  std::vector<std::string> written;
  for (const auto& f : std::filesystem::directory_iterator(dir.path())) written.push_back(f.path().filename().string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"inside.dat", "inside.deb", "inside.rep", "inside.rpt", "inside.rsn"}));
}
