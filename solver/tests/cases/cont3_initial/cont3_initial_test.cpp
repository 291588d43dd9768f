// The initial penetration check of contact 3 in whole runs (inside.dat):
// slave nodes 0.5, 2e-5 and 5e-6 inside the master plane. The first two
// count (the threshold is 1e-5), the deepest is reported as 0.5 in the
// model's units although GAPINC is 0.001, and IWRIC 1 writes the pair's mesh
// (slave block first, then the plane) and its gaps. With the deepest two
// nodes equally deep (2e-5) the first is named, with 2e-5; without IWRIC
// only the messages are written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

std::string c3i_data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/cont3_initial/inside.dat"); }

std::string c3i_replace(std::string s, const std::string& from, const std::string& to) {
  const std::size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

tk::run_result c3i_run(const tk::tmpdir& dir, const std::string& data) {
  tk::spit(dir.file("inside.dat"), data);
  tk::run_result r = tk::run_vosk({"inside.dat", "CPU=1"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("inside.rep"));
  return r;
}

const std::string c3i_b15(15, ' ');

std::string c3i_block(int count, const std::string& deepest) {
  return "     *** WARNING: Initial penetrations in pair: P1" + std::string(28, ' ') + "\n" + c3i_b15 +
         "   Master Surface            : PLANE" + std::string(25, ' ') + "\n" + c3i_b15 +
         "   Slave Surface             : BLOCK" + std::string(25, ' ') + "\n" + c3i_b15 +
         "   Number of penetrated nodes:        " + std::to_string(count) + "\n" + c3i_b15 +
         "   Max penetration found: " + deepest + "  in node:      11\n\n" + c3i_b15 +
         ">>>Please check post results when first reported!<<<\n\n";
}

}  // namespace

TEST(Contact3InitialRun, PenetrationsDeeperThanTheThresholdAreReportedWithTheFiles) {
  tk::tmpdir dir;
  const tk::run_result r = c3i_run(dir, c3i_data());
  EXPECT_NE(r.screen.find("\n\n     *** WARNING Initial Penetrations in pair: P1\n"), std::string::npos) << r.screen;
  const std::string log = tk::slurp(dir.file("inside.rep"));
  EXPECT_NE(log.find(c3i_block(2, "  5.0000E-01")), std::string::npos) << log;

  const std::vector<std::string> pai = tk::lines_of(dir.file("inside.@1.pai"));
  ASSERT_EQ(pai.size(), 7u + 2u);
  EXPECT_EQ(pai[1], c3i_b15 + "   Master Surface            :PLANE" + std::string(25, ' '));
  EXPECT_EQ(pai[3], c3i_b15 + "   Number of penetrated nodes:       2");
  EXPECT_EQ(pai[6], "   Node   Penetration");
  EXPECT_EQ(std::stoi(pai[7]), 11);
  EXPECT_NEAR(std::stod(pai[7].substr(12)), -0.5, 1e-12);
  EXPECT_EQ(std::stoi(pai[8]), 12);
  EXPECT_NEAR(std::stod(pai[8].substr(12)), -2e-5, 1e-15);

  // Slave block (4 nodes, 2 triangles), then the plane (4 and 2).
  const std::vector<std::string> msh = tk::lines_of(dir.file("inside.@1-PAIR-P1.msh"));
  ASSERT_EQ(msh.size(), 2u * (5u + 4u + 2u));
  EXPECT_EQ(msh[0], " MESH \"BLOCK\"  dimension = 3 ElemType Triangle    Nnode =  3");
  EXPECT_EQ(msh[2], "        11   0.000000E+00   0.000000E+00  -0.500000E+00");
  EXPECT_EQ(msh[9], "       2      11      13      14");
  EXPECT_EQ(msh[11], " MESH \"PLANE\"  dimension = 3 ElemType Triangle    Nnode =  3");
  EXPECT_EQ(msh[20], "       2       1       3       4");
  const std::vector<std::string> res = tk::lines_of(dir.file("inside.@1-PAIR-P1.res"));
  ASSERT_EQ(res.size(), 9u + 2u * 4u);
  EXPECT_EQ(res[4], "        11 -0.5000E+00");
  EXPECT_EQ(res[6], "        13 -0.5000E-05");
  EXPECT_EQ(res[7], "        14  0.0000E+00");
}

TEST(Contact3InitialRun, EqualDepthsNameTheFirstNodeAndNoFilesWithoutTheOption) {
  std::string data = c3i_replace(c3i_data(), "11 0.0 0.0 -0.5", "11 0.0 0.0 -2.0E-5");
  data = c3i_replace(data, "CONTROL: IWRIC = 1\n", "");
  tk::tmpdir dir;
  c3i_run(dir, data);
  const std::string log = tk::slurp(dir.file("inside.rep"));
  EXPECT_NE(log.find(c3i_block(2, "  2.0000E-05")), std::string::npos) << log;
  EXPECT_TRUE(std::filesystem::exists(dir.file("inside.@1.pai")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("inside.@1-PAIR-P1.msh")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("inside.@1-PAIR-P1.res")));
}

// Initial displacements given in the strategy are still pending when the
// check runs: it sees the positions they give. Node 11 raised by 0.3 starts
// 0.2 deep, node 12 raised by 1 outside: one node, 200 mm.
TEST(Contact3InitialRun, PendingInitialDisplacementsAreSeenByTheCheck) {
  tk::tmpdir dir;
  const std::string data =
      c3i_replace(c3i_data(), "END_STRATEGY",
                  "INITIAL_CONDITIONS\nDISPLACEMENTS\n11 0.0 0.0 0.3\n12 0.0 0.0 1.0\nEND_DISPLACEMENTS\n"
                  "END_INITIAL_CONDITIONS\nEND_STRATEGY");
  c3i_run(dir, data);
  const std::string log = tk::slurp(dir.file("inside.rep"));
  EXPECT_NE(log.find(c3i_block(1, "  2.0000E-01")), std::string::npos) << log;
}
