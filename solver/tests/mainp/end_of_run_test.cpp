// The timing table of the run, row by row with its percentages, its hours,
// minutes and seconds, none in a data-check run, no endless stop when the
// table cannot be written; and the restart clock of the time-based dumps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "mainp/byebye.h"
#include "mainp/gvar_db.h"
#include "mainp/outp_db.h"
#include "mainp/timing.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
using lines = std::vector<std::string>;

namespace {

class EndOfRun : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    name_db::input_path = dir.path().string();
    name_db::output = "job.@2";
  }
  void TearDown() override { tk::reset_all(); }
  tk::tmpdir dir;
};

}  // namespace

TEST_F(EndOfRun, TheTimingTable) {
  rvec time(40);
  // Seconds of the activities; the run took 100 s, its initial computations 10 s.
  const double secs[20] = {10, 1, 99, 2, 0.5, 4, 0.25, 0, 1, 1.25, 3, 6, 20, 40, 5, 8, 2, 1, 100, 0};
  for (int k = 1; k <= 20; ++k) time(k) = secs[k - 1];
  byebye(time);
  // Rows 2 to 10 in percent of the initial computations, the others of the
  // run; the dynamic analysis is the run less the initial computations, the
  // springback data and the file closing: 100 - 10 - 6 - 1 = 83 s.
  const lines expected = {
      "",
      "",
      "",
      "T I M I N G   I N F O R M A T I O N",
      "",
      "     ACCION                           CPU(SEC)         %",
      "",
      "     INITIAL COMPUTATIONS .........    0.1000E+02   10.00 %",
      "",
      "               RESTART INPUT-OUTPUT .........    0.1000E+01   10.00 %",
      "",
      "               GAUSSIN VARIABLES INTIALIZAT..    0.5000E+00    5.00 %",
      "",
      "               DATA INPUT ...................    0.4000E+01   40.00 %",
      "",
      "               CONTACT DATA INPUT ...........    0.2000E+01   20.00 %",
      "",
      "               INITIAL CONDITIONS ...........    0.2500E+00    2.50 %",
      "",
      "               INITIAL STRESS STATE .........    0.0000E+00    0.00 %",
      "",
      "               NODAL LOAD VECTOR COMPUT. ....    0.1000E+01   10.00 %",
      "",
      "               LUMPED MASS COMPUTATION ......    0.1250E+01   12.50 %",
      "",
      "               DUMPING OF SPRINGBACK DATA....    0.6000E+01    6.00 %",
      "",
      "     DYNAMIC ANALYSIS .............    0.8300E+02   83.00 %",
      "",
      "               TIME INTEGRATION .............    0.2000E+02   20.00 %",
      "",
      "               RESIDUAL FORCES COMPUTATION ..    0.4000E+02   40.00 %",
      "",
      "               RESULTS OUTPUT ...............    0.5000E+01    5.00 %",
      "",
      "               CONTACT COMPUTATIONS .........    0.8000E+01    8.00 %",
      "",
      "               TIME INCREMENT EVALUATION ....    0.2000E+01    2.00 %",
      "",
      "               MESH REFINAMENT EVALUATION ...    0.3000E+01    3.00 %",
      "",
      "     FILE CLOSING .................    0.1000E+01    1.00 %",
      "",
      "     T O T A L                        0.1000E+03",
      "",
      "",
      "",
      "",
      "",
      "               HOURS:      0        MINUTES: 1        SECONDS:40",
      "",
  };
  EXPECT_EQ(tk::lines_of(dir.file("job.@2.tim")), expected);
  EXPECT_FALSE(fio::is_open(2));
  // The percentages stay in the upper slots.
  EXPECT_EQ(time(21), 10.0);
  EXPECT_EQ(time(22), 10.0);
  EXPECT_EQ(time(30), 12.5);
  EXPECT_EQ(time(31), 3.0);
  EXPECT_EQ(time(32), 6.0);
  EXPECT_EQ(time(37), 2.0);
  EXPECT_EQ(time(38), 1.0);
}

TEST_F(EndOfRun, HoursMinutesAndSecondsAreTruncated) {
  rvec time(40);
  time(19) = 3725.9;  // 1 h, 2 min, 5.9 s; no initial computations
  byebye(time);
  const lines l = tk::lines_of(dir.file("job.@2.tim"));
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[l.size() - 2], "               HOURS:      1        MINUTES: 2        SECONDS: 5");
  EXPECT_EQ(l[7], "     INITIAL COMPUTATIONS .........    0.0000E+00    0.00 %");
  EXPECT_EQ(l[9], "               RESTART INPUT-OUTPUT .........    0.0000E+00    0.00 %");
}

TEST_F(EndOfRun, ADataCheckWritesNoTable) {
  gvar_db::actchk = true;
  rvec time(40);
  time(19) = 5.0;
  byebye(time);
  EXPECT_FALSE(std::filesystem::exists(dir.file("job.@2.tim")));
  EXPECT_EQ(time(21), 0.0);
}

TEST_F(EndOfRun, ATableThatCannotBeWrittenStopsOnce) {
  // The output folder does not exist: the timing file cannot be opened, and
  // the stop that follows writes its own table, which must not try again.
  ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
  name_db::input_path = dir.file("missing");
  rvec time(40);
  time(19) = 5.0;
  auto s = tk::catch_stop([&] { byebye(time); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(s.screen.find("* * * AN ERROR HAS BEEN DETECTED * * *"), std::string::npos);
}

TEST(RestartClock, ADumpIsDueOnceTheIntervalHasPassed) {
  tk::reset_all();
  static double now;
  set_clock([] { return now; });
  bool due = true;
  now = 100.0;
  timerst(true, 600, due);
  EXPECT_TRUE(due);  // setting the stamp leaves the flag alone
  struct tick {
    double at;
    bool due;
  };
  // Due on the first reading more than 600 s after the stamp, then 600 s
  // after that reading.
  const std::vector<tick> ticks = {{700.0, false}, {700.5, true}, {1300.0, false}, {1300.6, true}, {1900.6, false}};
  for (const tick& t : ticks) {
    now = t.at;
    timerst(false, 600, due);
    EXPECT_EQ(due, t.due) << t.at;
  }
  tk::reset_all();
}
