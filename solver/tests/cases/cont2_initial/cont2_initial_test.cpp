// The initial penetration check of contact 2 in a whole run (inside.dat):
// slave nodes 0.5, 2e-6 and 1e-6 inside the master line. The first two
// count (the threshold is 1e-6, strictly), the deepest is reported as
// 1000 x 0.5 = 500.0000 mm although GAPINC is 0.001, and IWRIC 1 writes the
// pair's mesh (the slave line first, then the master's distinct nodes, a
// master without a node list of its own) and its gaps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

TEST(Contact2InitialRun, PenetrationsDeeperThanTheThresholdAreReportedWithTheFiles) {
  tk::tmpdir dir;
  tk::spit(dir.file("inside.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/cont2_initial/inside.dat"));
  const tk::run_result r = tk::run_vosk({"inside.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("inside.rep"));

  EXPECT_NE(r.screen.find("\n\n     *** WARNING Initial Penetrations in pair: P1\n"), std::string::npos) << r.screen;
  const std::string b15(15, ' ');
  const std::string block = "     *** WARNING: Initial penetrations in pair: P1" + std::string(28, ' ') + "\n" + b15 +
                            "   Master Surface            : LINE" + std::string(26, ' ') + "\n" + b15 +
                            "   Slave Surface             : BLOCK" + std::string(25, ' ') + "\n" + b15 +
                            "   Number of penetrated nodes:        2\n" + b15 +
                            "   Max penetration found:   5.0000E-01  in node:      11\n\n" + b15 +
                            ">>>Please check post results when first reported!<<<\n";
  const std::string log = tk::slurp(dir.file("inside.rep"));
  EXPECT_NE(log.find(block), std::string::npos) << log;
  EXPECT_EQ(log.find(block + "\n"), std::string::npos) << log;  // no empty line after the note

  const std::vector<std::string> pai = tk::lines_of(dir.file("inside.@1.pai"));
  ASSERT_EQ(pai.size(), 7u + 2u);
  EXPECT_EQ(pai[1], b15 + "   Master Surface            :LINE" + std::string(26, ' '));
  EXPECT_EQ(pai[6], "   Node   Penetration");
  EXPECT_EQ(pai[7].substr(0, 12), "          11");
  EXPECT_EQ(pai[8].substr(0, 12), "          12");

  const std::vector<std::string> msh = tk::lines_of(dir.file("inside.@1-PAIR-P1.msh"));
  const std::vector<std::string> mesh{
      R"( MESH "BLOCK"  dimension = 2 ElemType Linear      Nnode =  2)",
      " Coordinates",
      "        11   0.000000E+00  -0.500000E+00",
      "        12   0.100000E+01  -0.200000E-05",
      "        13   0.200000E+01  -0.100000E-05",
      " End Coordinates",
      " Elements",
      "       1      11      12",
      "       2      12      13",
      " end elements",
      R"( MESH "LINE"  dimension = 2 ElemType Linear      Nnode =  2)",
      " Coordinates",
      "         1  -0.100000E+01   0.000000E+00",
      "         2   0.400000E+01   0.000000E+00",
      " End Coordinates",
      " Elements",
      "       1       1       2",
      " end elements"};
  EXPECT_EQ(msh, mesh);

  const std::vector<std::string> res = tk::lines_of(dir.file("inside.@1-PAIR-P1.res"));
  ASSERT_EQ(res.size(), 15u);
  EXPECT_EQ(res[0], " NuQ Post Results File 1.0");
  EXPECT_EQ(res[1].substr(0, 34), R"( Result "Penetration" "Time Step ")");
  EXPECT_EQ(res[4], "      11 -0.5000E+00");
  EXPECT_EQ(res[6], "      13 -0.1000E-05");
  EXPECT_EQ(res[7], " End Values");
  EXPECT_EQ(res[9], R"( ComponentNames "Distance")");
}

// Initial displacements given in the strategy are still pending when the
// check runs: it sees the positions they give. Node 11 raised by 0.3 starts
// 0.2 deep, nodes 12 and 13 raised by 1 start outside: one node, 200 mm.
TEST(Contact2InitialRun, PendingInitialDisplacementsAreSeenByTheCheck) {
  tk::tmpdir dir;
  std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/cont2_initial/inside.dat");
  const std::size_t at = data.find("END_STRATEGY");
  ASSERT_NE(at, std::string::npos);
  data.insert(at, "INITIAL_CONDITIONS\nDISPLACEMENTS\n11 0.0 0.3\n12 0.0 1.0\n13 0.0 1.0\nEND_DISPLACEMENTS\n"
                  "END_INITIAL_CONDITIONS\n");
  tk::spit(dir.file("inside.dat"), data);
  const tk::run_result r = tk::run_vosk({"inside.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("inside.rep"));
  const std::string b15(15, ' ');
  const std::string log = tk::slurp(dir.file("inside.rep"));
  EXPECT_NE(log.find(b15 + "   Number of penetrated nodes:        1\n" + b15 +
                     "   Max penetration found:   2.0000E-01  in node:      11\n"),
            std::string::npos)
      << log;
}
