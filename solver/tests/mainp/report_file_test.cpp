// The report file: the exact lines of every event, the stage and run
// durations added up at the restart dumps, the progress line replaced in
// place, the cut of an old report at a restart, the check-run variants and
// the stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/timing.h"
#include "mainp/wrtrpt.h"
#include "mainp/wrtst2_oif.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
using lines = std::vector<std::string>;

namespace {

date3 fake_date = {2024, 3, 7};
hour3 fake_hour = {9, 5, 41};

void at(int y, int mo, int d, int h, int mi, int s) {
  fake_date = {y, mo, d};
  fake_hour = {h, mi, s};
}

class ReportFile : public ::testing::Test {
 protected:
  void SetUp() override { fresh_run(); }
  // The modules at their start, the output named job in the test folder, the
  // date given by the test and the run log open.
  void fresh_run() {
    tk::reset_all();
    ctrl_db::elapsed = 0;
    ctrl_db::elapstg = 0;
    gvar_db::nref = 0;
    name_db::input_path = dir.path().string();
    name_db::output = "job";
    set_date([](date3& d, hour3& h) {
      d = fake_date;
      h = fake_hour;
    });
    at(2024, 3, 7, 9, 5, 41);
    ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
  }
  void TearDown() override { tk::reset_all(); }

  lines report() {
    fio::flush(62);
    return tk::lines_of(dir.file("job.rpt"));
  }
  // The report's lines from number n (0-based) on.
  lines report_from(std::size_t n) {
    lines all = report();
    return n < all.size() ? lines(all.begin() + long(n), all.end()) : lines();
  }
  void begin(std::vector<std::string> words = {"JOB.DAT"}) {
    wrtrpt("BEGINP", {.narg = int(words.size()), .params = words});
  }

  tk::tmpdir dir;
};

TEST_F(ReportFile, AStagedRunRecordsItsEventsAndTheDurationsOfItsDumps) {
  std::vector<std::string> words = {"JOB.DAT", "NEW", "CPU=2", "COM=first try", "FRQ=10"};
  at(2023, 12, 31, 23, 40, 0);
  wrtrpt("BEGINP", {.narg = 5, .params = words});
  const std::string prefix = dir.path().string() + "/";
  wrtst2_oif::open_st2(prefix, int(prefix.size()));
  // The stage base names and the status lines, as the main program sets them.
  auto status = [](int n, const char* title, int task) {
    name_db::output = "job.@" + std::to_string(n);
    wrtst2_oif::update_st2(task, std::to_string(n), title);
  };

  // Stage 1 spans midnight: 23:50:00 to the dumps at 00:10:30 and 02:15:05.
  ctrl_db::elapstg = 77;  // left over from an earlier stage: cleared at the start
  at(2023, 12, 31, 23, 50, 0);
  wrtrpt("STRSTR", {.text = "Deep drawing   ", .blflg = false});
  status(1, "Deep drawing", 0);
  at(2024, 1, 1, 0, 10, 30);
  wrtrpt("DUMPIN");
  EXPECT_EQ(ctrl_db::elapstg, 1230);
  at(2024, 1, 1, 2, 15, 5);
  wrtrpt("DUMPIN");
  EXPECT_EQ(ctrl_db::elapstg, 8705);
  EXPECT_EQ(ctrl_db::elapsed, 8705);
  at(2024, 1, 1, 2, 16, 0);  // the end adds nothing of its own
  testing::internal::CaptureStdout();
  wrtrpt("ENDSTR", {.blflg = false});
  const std::string screen = testing::internal::GetCapturedStdout();
  status(1, "Deep drawing", 1);

  // Stage 2: 40 minutes to its one dump.
  at(2024, 1, 1, 2, 20, 0);
  wrtrpt("STRSTR", {.text = "Ironing"});
  status(2, "Ironing", 0);
  at(2024, 1, 1, 3, 0, 0);
  wrtrpt("DUMPIN");
  testing::internal::CaptureStdout();
  wrtrpt("ENDSTR");
  testing::internal::GetCapturedStdout();
  status(2, "Ironing", 1);
  at(2024, 1, 1, 3, 1, 2);
  wrtrpt("CLOSE");
  EXPECT_FALSE(fio::is_open(62));

  EXPECT_EQ(tk::lines_of(dir.file("job.rpt")), (lines{
                                                   "  -Program started: 31/12/2023 at 23:40:00",
                                                   "     JOB.DAT NEW CPU=2 ",
                                                   "",
                                                   "# NEW STAGE: \"Deep drawing\"",
                                                   "  BEGIN STAGE: 31/12/2023 AT 23:50:00",
                                                   "  END OF STAGE: 01/01/2024 AT 2:16:00",
                                                   "  STAGE DURATION: 2 hours 25 minutes 5 seconds.",
                                                   "  EXECUTION TIME: 2 hours 25 minutes 5 seconds.",
                                                   "",
                                                   "# NEW STAGE: \"Ironing\"",
                                                   "  BEGIN STAGE: 01/01/2024 AT 2:20:00",
                                                   "  END OF STAGE: 01/01/2024 AT 3:00:00",
                                                   "  STAGE DURATION: 0 hours 40 minutes 0 seconds.",
                                                   "  EXECUTION TIME: 3 hours 5 minutes 5 seconds.",
                                                   "",
                                                   "  NORMAL END OF PROGRAM EXECUTION: 01/01/2024 AT 3:01:02",
                                                   "",
                                               }));
  fio::close(98);
  EXPECT_EQ(tk::lines_of(dir.file("job.st2")),
            (lines{"# ***** List of completed stages *****", "# stg-filename ; stg-title ; status",
                   "  job.@1  ;  Deep drawing  ;  completed.", "  job.@2  ;  Ironing  ;  completed."}));
  EXPECT_EQ(screen,
            "\n     STAGE DURATION: 2 hours 25 minutes 5 seconds.\n"
            "     EXECUTION TIME: 2 hours 25 minutes 5 seconds.\n");
  fio::close(55);
  EXPECT_EQ(tk::slurp(dir.file("job.rep")),
            "\n     STAGE DURATION: 2 hours 25 minutes 5 seconds.\n"
            "     EXECUTION TIME: 2 hours 25 minutes 5 seconds.\n"
            "\n     STAGE DURATION: 0 hours 40 minutes 0 seconds.\n"
            "     EXECUTION TIME: 3 hours 5 minutes 5 seconds.\n");
}

TEST_F(ReportFile, ANewRunReplacesAnOldReportAndAStageWithoutDumpsLastsNothing) {
  tk::spit(dir.file("job.rpt"), "an old report\nof two lines\n");
  ctrl_db::elapsed = 999;
  begin({"COM=only a comment", "JOB.DAT"});
  EXPECT_EQ(ctrl_db::elapsed, 0);
  wrtrpt("STRSTR", "Bending");
  testing::internal::CaptureStdout();
  wrtrpt("ENDSTR");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(report(), (lines{"  -Program started: 07/03/2024 at 9:05:41", "     ", "", "# NEW STAGE: \"Bending\"",
                             "  BEGIN STAGE: 07/03/2024 AT 9:05:41", "  END OF STAGE: 07/03/2024 AT 9:05:41",
                             "  STAGE DURATION: 0 hours 0 minutes 0 seconds.",
                             "  EXECUTION TIME: 0 hours 0 minutes 0 seconds."}));
}

TEST_F(ReportFile, ARestartCutsTheOldReportAtItsFirstEndLine) {
  const std::string head =
      "  -Program started: 06/03/2024 at 8:00:00\n     JOB.DAT \n\n# NEW STAGE: \"Cup\"\n"
      "  BEGIN STAGE: 06/03/2024 AT 8:00:01\n";
  const std::string restarted = "\n  -Program re-started: 07/03/2024 at 9:05:41\n     JOB.DAT RES \n";
  struct {
    std::string old_report, kept;
  } cases[] = {
      // an abnormal end: the blank line before it stays
      {head + "\n     ABNORMAL END OF EXECUTION in STAGE: Cup\n\n          *** ABNORMAL END OF SIMULATION ***\n",
       head + "\n"},
      // a normal end, and a later abnormal end of an earlier restart
      {head + "\n  NORMAL END OF PROGRAM EXECUTION: 06/03/2024 AT 9:00:00\n\nABNORMAL\n", head + "\n"},
      {head + "  NORMAL END OF CHECK PROGRAM EXECUTION: 06/03/2024 AT 9:00:00\n", head},
      // only the end lines themselves end a run: the command words of a data
      // file named NORMAL.dat, or other lines that begin with the word, do not
      {head + "\n  -Program re-started: 07/03/2024 at 9:00:00\n     NORMAL.dat RES \n     ABNORMAL.dat\nNORMAL\n",
       head + "\n  -Program re-started: 07/03/2024 at 9:00:00\n     NORMAL.dat RES \n     ABNORMAL.dat\nNORMAL\n"},
      {head + "     ABNORMAL END OF EXECUTION in STAGE: \n", head},
      // no end line (the run was killed): everything is kept
      {head, head},
      {head + "  AN ERROR HAS BEEN DETECTED:\n", head + "  AN ERROR HAS BEEN DETECTED:\n"},
      // no old report at all
      {"", ""},
  };
  for (auto& c : cases) {
    fresh_run();
    std::filesystem::remove(dir.file("job.rpt"));
    if (!c.old_report.empty()) tk::spit(dir.file("job.rpt"), c.old_report);
    std::vector<std::string> words = {"JOB.DAT", "RES"};
    ctrl_db::elapsed = 3600;
    wrtrpt("RESTAR", {.narg = 2, .params = words});
    EXPECT_EQ(ctrl_db::elapsed, 3600);  // the run counter goes on from the restart file
    fio::flush(62);
    EXPECT_EQ(tk::slurp(dir.file("job.rpt")), c.kept + restarted) << c.old_report;
  }
}

TEST_F(ReportFile, ADataCheckRunWritesTheCheckVariants) {
  begin();
  wrtrpt("STRSTR", {.text = "Check me", .blflg = true});
  at(2024, 3, 7, 10, 0, 0);
  wrtrpt("ENDSTR", {.blflg = true});
  wrtrpt("CLOSE", {.blflg = true});
  EXPECT_EQ(tk::lines_of(dir.file("job.rpt")),
            (lines{"  -Program started: 07/03/2024 at 9:05:41", "     JOB.DAT ", "", "# NEW STAGE: \"Check me\"",
                   "  BEGIN STAGE CHECK: 07/03/2024 AT 9:05:41", "  END OF STAGE CHECK: 07/03/2024 AT 10:00:00",
                   "  INPUT DATA STRUCTURE OK !", "", "  NORMAL END OF CHECK PROGRAM EXECUTION: 07/03/2024 AT 10:00:00",
                   "  FILE CHECKED. DATA STRUCTURE OK."}));
}

TEST_F(ReportFile, NodeCountsErrorsAndSpringbackEvents) {
  begin();
  struct {
    const char* task;
    int newnum, oldnum;
    lines written;
    int nref;
  } cases[] = {
      {"DELNOD", 100, 100, {}, 0},
      {"DELNOD", 90, 100, {"  SOME NODES HAVE BEEN DELETED. THE NUMBER OF NODES CHANGED FROM 100 TO 90"}, 0},
      {"NUMNOD", 50, 0, {"  NUMBER OF NODES: 50"}, 0},
      {"NUMNOD", 60, 50, {"  SOME NODES HAVE BEEN ADDED. THE NUMBER OF NODES CHANGED FROM 50 TO 60"}, 0},
      {"REFNOD", 60, 0, {"  NUMBER OF NODES: 60"}, 0},
      {"REFNOD", 80, 60, {"  REFINEMENT 1 HAS CHANGED THE NUMBER OF NODES FROM 60 TO 80"}, 1},
      {"REFNOD", 125, 80, {"  REFINEMENT 2 HAS CHANGED THE NUMBER OF NODES FROM 80 TO 125"}, 2},
      {"BADPSNAP", 7, 0,
       {"  ERROR: Node 7 is not a master node with prescribed velocity.",
        "         Snaps refinement based on displacements can not be done."},
       2},
      {"BADPSNAP", 1000, 0,
       {"  ERROR: Node 1000 is not a master node with prescribed velocity.",
        "         Snaps refinement based on displacements can not be done."},
       2},
      {"NOSUCH", 1, 2, {}, 2},
  };
  for (auto& c : cases) {
    const std::size_t n = report().size();
    wrtrpt(c.task, {.newnum = c.newnum, .oldnum = c.oldnum});
    EXPECT_EQ(report_from(n), c.written) << c.task << " " << c.newnum;
    EXPECT_EQ(gvar_db::nref, c.nref) << c.task;
  }

  std::size_t n = report().size();
  wrtrpt("ERROR", "No convergence in the RETURN algorithm!   ");
  EXPECT_EQ(report_from(n), (lines{"", "  AN ERROR HAS BEEN DETECTED:", "    No convergence in the RETURN algorithm!"}));

  // The springback results run: the stage counter starts again when the
  // results are read, and the next dump measures from then.
  n = report().size();
  wrtrpt("STRSTR", "Springback");
  EXPECT_EQ(gvar_db::nref, 0);
  at(2024, 3, 7, 9, 30, 0);
  wrtrpt("STRSPB");
  ctrl_db::elapstg = 500;
  at(2024, 3, 8, 7, 0, 0);
  wrtrpt("ENDSPB");
  EXPECT_EQ(ctrl_db::elapstg, 0);
  at(2024, 3, 8, 7, 1, 40);
  wrtrpt("DUMPIN");
  EXPECT_EQ(ctrl_db::elapstg, 100);
  EXPECT_EQ(report_from(n + 3), (lines{"  Implicit springback input prepared: 07/03/2024 at 9:30:00",
                                       "  Implicit springback output reading: 08/03/2024 at 7:00:00"}));
}

TEST_F(ReportFile, EventsWithoutAReferenceMeasureNothing) {
  // No start recorded yet: the end of a stage writes nothing and a dump only
  // takes the reference.
  ASSERT_EQ(fio::open(62, dir.file("job.rpt"), {fio::form::formatted, fio::status::replace}), 0);
  wrtrpt("ENDSTR");
  wrtrpt("DUMPIN");
  EXPECT_EQ(ctrl_db::elapsed, 0);
  at(2024, 3, 7, 9, 6, 0);
  wrtrpt("DUMPIN");
  EXPECT_EQ(ctrl_db::elapsed, 19);
  // A clock set back adds nothing.
  at(2024, 3, 7, 8, 0, 0);
  wrtrpt("DUMPIN");
  EXPECT_EQ(ctrl_db::elapsed, 19);
  EXPECT_EQ(report(), lines{});
}

TEST_F(ReportFile, TheProgressLineIsReplacedByWhatFollows) {
  begin();
  wrtrpt("WTIME", {.newnum = 1250, .vint = {1, 2, 5}, .nrea = 2.5e-6});
  EXPECT_EQ(report_from(2), lines{"  STEP= 1250  DelT=  0.2500E-05  CPU to end stage (est.)= 1:02:05"});
  wrtrpt("WTIME", {.newnum = 2500, .vint = {0, 59, 0}, .nrea = -1.0});
  EXPECT_EQ(report_from(2), lines{"  STEP= 2500  DelT= -0.1000E+01  CPU to end stage (est.)= 0:59:00"});
  wrtrpt("DUMPIN");  // writes nothing: the progress line stays for the next line
  wrtrpt("STRSTR", "Stage two");
  EXPECT_EQ(report_from(2), (lines{"", "# NEW STAGE: \"Stage two\"", "  BEGIN STAGE: 07/03/2024 AT 9:05:41"}));

  // A line written by someone else after the progress line is kept.
  wrtrpt("WTIME", {.newnum = 3, .vint = {0, 0, 1}, .nrea = 1.0});
  ASSERT_EQ(fio::write_line(62, "a line of the stop"), 0);
  wrtrpt("ERROR", "oops");
  EXPECT_EQ(report_from(5), (lines{"  STEP= 3  DelT=  0.1000E+01  CPU to end stage (est.)= 0:00:01",
                                   "a line of the stop", "", "  AN ERROR HAS BEEN DETECTED:", "    oops"}));
}

TEST_F(ReportFile, AStopIsRecordedOnlyInAnOpenReport) {
  wrtrpt("STOP", "Cup drawing");
  EXPECT_FALSE(std::filesystem::exists(dir.file("job.rpt")));
  begin();
  wrtrpt("STOP", "Cup drawing    ");
  EXPECT_TRUE(fio::is_open(62));  // the stopping routine ends the program
  EXPECT_EQ(report_from(2), (lines{"", "     ABNORMAL END OF EXECUTION in STAGE: Cup drawing", "",
                                   "          *** ABNORMAL END OF SIMULATION ***"}));
}

TEST_F(ReportFile, AFailedWriteStopsTheRunOnceEvenWhileTheStopIsWritten) {
  // A report that cannot take lines (an unformatted unit refuses them).
  struct {
    const char* what;
    void (*act)();
    std::string message;
  } cases[] = {
      {"an event", [] { wrtrpt("ERROR", "x"); }, " error while writing to the disk"},
      {"the stop record", [] { wrtrpt("STOP", "Cup"); }, " error while writing to the disk"},
      {"a stop", [] { runen3("ELEMENT FAILED"); }, "ELEMENT FAILED"},
  };
  for (auto& c : cases) {
    fio::close_all();
    ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
    ASSERT_EQ(fio::open(62, dir.file("job.rpt"), {fio::form::unformatted, fio::status::replace}), 0);
    testing::internal::CaptureStdout();
    try {
      c.act();
      ADD_FAILURE() << c.what << ": the run did not stop";
    } catch (const run_stopped& e) {
      EXPECT_EQ(e.message, c.message) << c.what;
    }
    const std::string screen = testing::internal::GetCapturedStdout();
    fio::close_all();
    // One stop: the closing line of a stop appears once on the screen.
    const std::string tail = "* * * See details in *.rep file * * *";
    std::size_t count = 0;
    for (std::size_t p = screen.find(tail); p != std::string::npos; p = screen.find(tail, p + 1)) ++count;
    EXPECT_EQ(count, 1u) << c.what << "\n" << screen;
    EXPECT_EQ(tk::slurp(dir.file("job.rpt")), "") << c.what;
  }
}

}  // namespace
