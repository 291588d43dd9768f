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

}  // namespace

TEST(FirstCards, ADataFileReadToItsEndRunsNormally) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), "TITLE: Strip\nECHO ON\n" + control_block + "END_STRATEGY\nEND_DATA\n");
  auto r = tk::run_vosk({"job.dat"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(tk::slurp(dir.file("job.rpt")).find("STOP"), std::string::npos);
  EXPECT_NE(tk::slurp(dir.file("job.rsn")).find(" NEWSTR <-- END_DATA"), std::string::npos);
}

TEST(FirstCards, EndOfFileBeforeEndDataStopsWithStatusOne) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), "TITLE: Strip\nECHO ON\n" + control_block + "END_STRATEGY\n");
  auto r = tk::run_vosk({"job.dat"}, dir.path().string());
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
