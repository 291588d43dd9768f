// Whole runs and the data file: the cards of included files are read in
// place of their include line, the generated data file is gone after every
// end of the run, and a missing data file stops the run before the report
// is opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace fs = std::filesystem;

TEST(DataFile, IncludedCardsAreReadAndTheGeneratedFileIsDeleted) {
  tk::tmpdir dir;
  // The included control block is followed by a model, whose element set
  // the test element reads (testkit/test_element.h).
  tk::spit(dir.file("job.dat"),
           "TITLE: Included control block\nECHO ON\n@control.dat first part\n"
           "GEOMETRY_DEFINITION\nGENERAL\nSET 'S'\n1 0.0 0.0 0.0\nEND_SET\nEND_GEOMETRY_DEFINITION\n"
           "MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 20\nYOUNG = 1000\nEND_MATERIAL\nSECTION\nEND_SECTION\n"
           "SET_DEFINITION\nELM_TYPE: BST\nEND_ELEMENTS\nEND_SET\nEND_STRATEGY\nEND_DATA\n");
  tk::spit(dir.file("control.dat"), "CONTROL: NDIME = 3, NDOFN = 3\nTIME: ENDTM = 1.0\nOUTPUT: TOUTD = 0.1\nEND_CONTROL\n");
  auto r = tk::run_vosk_test_element({"job.dat"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
  // The control reader reads the card after END_CONTROL (a MESHMO block may
  // follow) and hands it back, so that card is echoed under its name; the
  // model follows up to END_STRATEGY.
  const std::string rsn = tk::slurp(dir.file("job.rsn"));
  const std::size_t control_end =
      rsn.find(" CONTOL <-- END_CONTROL\nType of analysis: mechanical\n CONTOL <-- GEOMETRY_DEFINITION\n");
  EXPECT_NE(control_end, std::string::npos) << rsn;
  EXPECT_NE(rsn.find(" INPDAT <-- END_STRATEGY\n", control_end), std::string::npos) << rsn;
  EXPECT_FALSE(fs::exists(dir.file("job.VOSK.data")));
  EXPECT_TRUE(fs::exists(dir.file("job.dat")));
}

TEST(DataFile, AStopDeletesTheGeneratedFile) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), "@strategy.dat\n");
  tk::spit(dir.file("strategy.dat"), "NEW_STRATEGY\n");
  auto r = tk::run_vosk({"job.dat"}, dir.path().string());
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(tk::slurp(dir.file("job.rpt")).find("*** ABNORMAL END OF SIMULATION ***"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.file("job.VOSK.data")));
}

TEST(DataFile, AMissingDataFileStopsBeforeTheReportIsOpened) {
  tk::tmpdir dir;
  auto r = tk::run_vosk({"job.dat"}, dir.path().string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screen.find("ERROR: OPENFI: data file not found: ./job.dat\n"), std::string::npos) << r.screen;
  EXPECT_NE(tk::slurp(dir.file("job.rep")).find(" ERROR: OPENFI: data file not found: ./job.dat\n"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir.file("job.rpt")));
  EXPECT_FALSE(fs::exists(dir.file("job.dat")));
  EXPECT_FALSE(fs::exists(dir.file("job.VOSK.data")));
}
