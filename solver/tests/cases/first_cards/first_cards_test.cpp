// Whole runs of the executable: a data file read to END_DATA ends normally;
// one that ends before END_DATA (the card after a strategy is missing)
// stops with the card reader's message, the run-log block, the "STOP"
// record of the report and exit status 1.
#include <gtest/gtest.h>

#include <string>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

const std::string control_block =
    "CONTROL: NDIME = 3, NDOFN = 3\nTIME: ENDTM = 1.0\nOUTPUT: TOUTD = 0.1\nEND_CONTROL\n";
// A model: three nodes, a material and an element set, which the test
// element reads (testkit/test_element.h).
const std::string model =
    "GEOMETRY_DEFINITION\nGENERAL\nSET 'STRIP'\n1 0.0 0.0 0.0\n2 1.0 0.0 0.0\n3 0.0 1.0 0.0\nEND_SET\n"
    "END_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MATYPE = 20\nYOUNG = 1000\nEND_MATERIAL\n"
    "SECTION\nEND_SECTION\nSET_DEFINITION\nELM_TYPE: BST, ELSNAM = 'STRIP'\n1 1 2 3\nEND_ELEMENTS\nEND_SET\n";

}  // namespace

TEST(FirstCards, ADataFileReadToItsEndRunsNormally) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), "TITLE: Strip\nECHO ON\n" + control_block + model + "END_STRATEGY\nEND_DATA\n");
  auto r = tk::run_vosk_test_element({"job.dat"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(tk::slurp(dir.file("job.rpt")).find("STOP"), std::string::npos);
  EXPECT_NE(tk::slurp(dir.file("job.rsn")).find(" NEWSTR <-- END_DATA"), std::string::npos);
}

TEST(FirstCards, EndOfFileBeforeEndDataStopsWithStatusOne) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), "TITLE: Strip\nECHO ON\n" + control_block + model + "END_STRATEGY\n");
  auto r = tk::run_vosk_test_element({"job.dat"}, dir.path().string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screen.find("* * * AN ERROR HAS BEEN DETECTED * * *\n"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("* * * See details in *.rep file * * *\n"), std::string::npos);
  std::string log = tk::slurp(dir.file("job.rep"));
  // The end of the file is met by the all-number test that starts every card.
  EXPECT_NE(log.find(" RDFRRE: END OF FILE DETECTED\n     LAST CARD READ : \nEND_STRATEGY\n"), std::string::npos)
      << log;
  EXPECT_NE(tk::slurp(dir.file("job.rpt")).find("          *** ABNORMAL END OF SIMULATION ***\n"),
            std::string::npos);
}
