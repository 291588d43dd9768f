// The three run stops: the exact blocks in the run log, the screen lines, the
// "STOP" record of the report and the data file closed (deleted when it was
// generated).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "input/fio.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/outp_db.h"
#include "mainp/timing.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Five blanks and 34 pairs of star and blank, 73 characters in all. The last character is a blank,
// and it counts because the run log is compared as a whole.
std::string stars() {
  std::string s(5, ' ');
  for (int i = 0; i < 34; ++i) s += "* ";
  return s;
}

// The stage name in this text is the one SetUp puts in ctrl_db::text; change both together.
const std::string stop_record =
    "\n     ABNORMAL END OF EXECUTION in STAGE: Cup drawing\n\n          *** ABNORMAL END OF SIMULATION ***\n";

// Gives each test a run with its data file on unit 4, the run log on 55, the report on 62 and
// job.rsn on 3. The stops take no unit or file name as argument: they find them through the shared
// state set here.
class RunStops : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first, as the names and units set below are part of the state it clears.
    tk::reset_all();
    name_db::input_path = dir.path().string();
    name_db::output = "job";
    ctrl_db::text = "Cup drawing";
    // Status old needs an existing file, so the data file is written before unit 4 is opened.
    tk::spit(dir.file("job.dat"), "X\n");
    ASSERT_EQ(fio::open(4, dir.file("job.dat"), {fio::form::formatted, fio::status::old, fio::position::asis,
                                                  fio::action::read}),
              0);
    ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
    ASSERT_EQ(fio::open(62, dir.file("job.rpt"), {fio::form::formatted, fio::status::replace}), 0);
    ASSERT_EQ(fio::open(3, dir.file("job.rsn"), {fio::form::formatted, fio::status::replace}), 0);
  }
  void TearDown() override { tk::reset_all(); }

  // Runs f, which must stop the run; returns what the screen received.
  template <class F>
  std::string stopped(F f, const std::string& expected_message) {
    // A normal return of f is recorded as a failure, and so is a stop with a message other than
    // the expected one.
    testing::internal::CaptureStdout();
    try {
      f();
      ADD_FAILURE() << "the run did not stop";
    } catch (const run_stopped& e) {
      EXPECT_EQ(e.message, expected_message);
    }
    std::string out = testing::internal::GetCapturedStdout();
    // The units are closed before the caller reads the files back, so that no line is still held
    // in a buffer.
    fio::close_all();
    return out;
  }
  tk::tmpdir dir;
};

TEST_F(RunStops, RunendListsTheLastCardWordByWord) {
  // A card of three numbers and no words, as the card reader leaves it.
  name_db::gen_data_file = false;
  lispa0::card = "1 2 3.5";
  lispa0::nnwor = 0;
  lispa0::nnpar = 3;
  lispa0::nwopa = 3;
  lispa0::param(1) = 1;
  lispa0::param(2) = 2;
  lispa0::param(3) = 3.5;
  // The message goes in with three trailing blanks and is expected without them, in the exception
  // as well as in the log and on the screen.
  std::string screen = stopped([] { runend("INPDAT: ELM_TYPE CARD EXPECTED   "); }, "INPDAT: ELM_TYPE CARD EXPECTED");
  // With no words on the card the name before each "=" stays blank. The values have a mantissa
  // below one: 3.5 gives 0.3500000000E+01.
  const std::string log = "\n\n" + stars() + "\n\n" + std::string(25, ' ') + "AN ERROR HAS BEEN DETECTED:\n\n" +
                          " INPDAT: ELM_TYPE CARD EXPECTED\n"
                          "     LAST CARD READ : \n"
                          "1 2 3.5\n\n" +
                          stars() +
                          "\n"
                          "     Number of words:  0  Number of pars : 3\n"
                          "      =     0.1000000000E+01\n"
                          "      =     0.2000000000E+01\n"
                          "      =     0.3500000000E+01\n";
  EXPECT_EQ(tk::slurp(dir.file("job.rep")), log);
  // The screen shows the reason and the card.
  EXPECT_EQ(screen, "* * * AN ERROR HAS BEEN DETECTED * * *\n INPDAT: ELM_TYPE CARD EXPECTED\n LAST CARD READ: 1 2 3.5\n"
                    "\a\n* * * See details in *.rep file * * *\n");
  EXPECT_EQ(tk::slurp(dir.file("job.rpt")), stop_record);
  EXPECT_TRUE(std::filesystem::exists(dir.file("job.dat")));  // not generated: kept
}

TEST_F(RunStops, GeneratedDataFileIsDeletedByEveryStop) {
  name_db::gen_data_file = true;
  stopped([] { runen2(""); }, "");
  EXPECT_FALSE(std::filesystem::exists(dir.file("job.dat")));
}

TEST_F(RunStops, Runen2WithoutMessageWritesTheBlockButNothingBeforeTheStopText) {
  name_db::gen_data_file = false;
  std::string screen = stopped([] { runen2(""); }, "");
  const std::string block = "\n\n  AN ERROR HAS BEEN DETECTED WHILE WRITTING TO FILE.\n\n\n";
  EXPECT_EQ(screen, "\a\n* * * See details in *.rep file * * *\n");
  // The log gets the block alone, while the report gets the same block followed by the stop
  // record.
  EXPECT_EQ(tk::slurp(dir.file("job.rep")), block);
  EXPECT_EQ(tk::slurp(dir.file("job.rpt")), block + stop_record);
}

TEST_F(RunStops, Runen2WithMessageShowsItOnTheScreen) {
  name_db::gen_data_file = false;
  std::string screen = stopped([] { runen2(" error while writing to the disk"); }, " error while writing to the disk");
  // The bell character starts the closing lines, so the cut leaves just what comes before them:
  // the block, then the message with its leading blank kept.
  EXPECT_EQ(screen.substr(0, screen.find('\a')),
            "\n\n  AN ERROR HAS BEEN DETECTED WHILE WRITTING TO FILE.\n\n error while writing to the disk\n");
}

TEST_F(RunStops, Runen3WritesTheErrorAndTheTimingTable) {
  name_db::gen_data_file = false;
  double now = 100.0;
  static double* clock_value = &now;
  set_clock([] { return *clock_value; });
  // Starts timer 19 at 100.0, which needs the test clock already in place. The test never ends the
  // timer itself: the 3725.9 s checked below are added during the stop.
  timing(19, 1);
  now = 3825.9;  // 3725.9 s of run: 1 hour, 2 minutes, 5 seconds
  std::string screen = stopped([] { runen3("RIGBDY: a rigid body without mass defined"); },
                               "RIGBDY: a rigid body without mass defined");
  EXPECT_EQ(screen.substr(0, screen.find('\a')),
            "\n\n* * * AN ERROR HAS BEEN DETECTED * * *\nERROR: RIGBDY: a rigid body without mass defined\n");
  // The log has a blank before "ERROR:" that the screen text lacks.
  EXPECT_EQ(tk::slurp(dir.file("job.rep")),
            "\n\n* * * AN ERROR HAS BEEN DETECTED * * *\n ERROR: RIGBDY: a rigid body without mass defined\n");
  auto tim = tk::lines_of(dir.file("job.tim"));
  // Guards the fixed indices below, up to 7; the total and the hours line are searched for
  // instead, wherever they stand.
  ASSERT_GE(tim.size(), 10u);
  EXPECT_EQ(tim[3], "T I M I N G   I N F O R M A T I O N");
  EXPECT_EQ(tim[5], "     ACCION                           CPU(SEC)         %");
  EXPECT_EQ(tim[7], "     INITIAL COMPUTATIONS .........    0.0000E+00    0.00 %");
  bool total = false, hms = false;
  for (auto& l : tim) {
    // 3725.9 is rounded to four digits here, 0.3726E+04, whereas the seconds are cut: 3725.9 -
    // 3600 - 120 = 5.9 shows as 5.
    if (l == "     T O T A L                        0.3726E+04") total = true;
    if (l == std::string(15, ' ') + "HOURS:      1        MINUTES: 2        SECONDS: 5") hms = true;
  }
  EXPECT_TRUE(total);
  EXPECT_TRUE(hms);
  EXPECT_NEAR(outp_db::time(19), 3725.9, 1e-9);
}

TEST_F(RunStops, AStopBeforeTheReportIsOpenWritesNoRecord) {
  // SetUp has already created the report, so it is closed and removed first; a stop that opened it
  // again would make the file reappear.
  fio::close(62);
  std::filesystem::remove(dir.file("job.rpt"));
  name_db::gen_data_file = false;
  stopped([] { runend("LISTEN: END OF FILE DETECTED"); }, "LISTEN: END OF FILE DETECTED");
  EXPECT_FALSE(std::filesystem::exists(dir.file("job.rpt")));
}

}  // namespace
