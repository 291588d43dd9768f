// The unit table of c_input::openfi: the name, form, status and position that
// each unit number gives, the extra steps of some units, the history-unit
// counter, data-check runs and the stops.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh fixture object, and with it a fresh folder, in which the listing is
// already open on unit 3. Tests call c_input::openfi and then look at the fio unit, at the files
// in the folder or at the lines of the listing.
class UnitTable : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    name_db::input_path = dir.path().string();
    name_db::output = "job.@1";
    name_db::rsfprj = "job";
    name_db::gen_data_file = false;
    // The listing is opened through fio directly, not through openfi, because the tests of stops
    // and unknown units read the messages written there. A failed ASSERT in SetUp keeps the test
    // body from running.
    ASSERT_EQ(fio::open(3, dir.file("job.rsn"), {fio::form::formatted, fio::status::replace}), 0);
  }
  // Runs before the member dir is destroyed, so the globals are reset while the folder still
  // exists.
  void TearDown() override { tk::reset_all(); }

  // Unit 3 stays open during a test, so it is flushed first; otherwise lines still held in its
  // buffer would be missing from the file read here.
  std::vector<std::string> listing() {
    fio::flush(3);
    return tk::lines_of(dir.file("job.rsn"));
  }
  // The files of the folder other than the listing.
  std::vector<std::string> files() {
    std::vector<std::string> v;
    for (auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename() != "job.rsn") v.push_back(e.path().filename().string());
    // A directory iterator has no defined order; sorting lets the result be compared with a fixed
    // list.
    std::sort(v.begin(), v.end());
    return v;
  }

  tk::tmpdir dir;
};

// One line of the expected table: what is passed to openfi and what the unit must look like
// afterwards.
struct row {
  int unit;
  std::string rest;     // name part passed by the caller
  std::string name;     // file name expected in the input directory
  bool formatted;
  std::string present;  // a file that must exist before the open ("" none)
};

TEST_F(UnitTable, EachUnitOpensItsOwnFileAndForm) {
  const std::vector<row> rows = {
      {55, "", "job.@1.rep", true, ""},  // first: it names the status files
      {1, "", "job.@1.rel", true, ""},
      {2, "", "job.@1.tim", true, ""},
      {7, "", "accel.x", true, "accel.x"},
      {8, "", "accel.y", true, "accel.y"},
      {9, "", "accel.z", true, "accel.z"},
      {10, "disp_cp.prn", "disp_cp.prn", true, ""},
      {11, "", "job.@1.p11", false, ""},
      {15, "", "job.@1.p15", false, ""},
      {19, "", "job.@1.p19", false, ""},
      {20, "", "job.@1.p20", false, ""},
      {70, "", "job.@1.p70", false, ""},
      {16, "", "job.@1.f16", false, ""},
      {17, "", "job.@1.f17", false, ""},
      {18, "", "job.@1.f18", false, ""},
      {41, "", "job.@1.ctc", false, ""},
      {42, "", "job.@1.p42", false, ""},
      {43, "", "job.@1.dbl", false, ""},
      {44, "", "job.@1.fc4", false, ""},
      {45, "", "job.@1.fw4", false, ""},
      {46, "blank.exp", "blank.exp", false, ""},
      {47, "nst.dat", "nst.dat", true, ""},
      {50, ".001", "job.@1.001", false, ""},
      {52, "", "job.@1.vol", false, ""},
      {53, "", "job.@1.bnx", true, ""},
      {54, "", "job.@1.nms", true, "job.@1.nms"},
      {57, "pair1", "pair1.pai", true, ""},
      {62, "", "job.@1.rpt", true, ""},
      {71, "result.sbf_s", "result.sbf_s", false, "result.sbf_s"},
      {89, "imp.exp", "imp.exp", false, "imp.exp"},
      {500, "", "job.@1.opv", true, ""},
      {620, "", "job.@1_s.rpt", true, ""},
      {2020, "", "job.varlo.cfg", true, "job.varlo.cfg"},
      {2033, "", "job.tst", true, ""},
  };
  // The units are opened one after another in the same run without a reset between them, so the
  // order of the rows matters.
  for (const auto& r : rows) {
    SCOPED_TRACE("unit " + std::to_string(r.unit));
    if (!r.present.empty()) tk::spit(dir.file(r.present), "");
    // openfi takes a pointer to a string it may change (a failed open of unit 63 empties it), so
    // it gets a copy and the table stays constant.
    std::string rest = r.rest;
    // Starts at a value that is neither success nor a likely error, so a flag that openfi never
    // writes can't pass for 0.
    int oflag = -7;
    c_input::openfi(r.unit, &rest, nullptr, nullptr, &oflag);
    EXPECT_EQ(oflag, 0);
    ASSERT_TRUE(fio::is_open(r.unit));
    EXPECT_EQ(fio::name_of(r.unit), dir.path().string() + "/" + r.name);
    EXPECT_EQ(fio::is_formatted(r.unit), r.formatted);
    EXPECT_TRUE(fs::exists(dir.file(r.name)));
  }
}

TEST_F(UnitTable, WithoutAnInputDirectoryNamesStartInTheWorkingFolder) {
  name_db::input_path = "";
  const fs::path here = fs::current_path();
  // With an empty input_path the names are relative, so the process moves into the test folder to
  // keep the files there. The checks that follow are EXPECT, not ASSERT: a mismatch must still
  // reach the line that restores the folder for later tests.
  fs::current_path(dir.path());
  c_input::openfi(11);
  c_input::openfi(2);
  EXPECT_EQ(fio::name_of(11), "./job.@1.p11");
  EXPECT_EQ(fio::name_of(2), "./job.@1.tim");
  tk::reset_all();
  fs::current_path(here);
  EXPECT_TRUE(fs::exists(dir.file("job.@1.p11")));
}

TEST_F(UnitTable, TheDataFileNameIsNeverReplaced) {
  // Mixed case and a foreign extension, so that either a rebuilt name or a changed case would
  // show.
  name_db::input = "Press.DAT";
  c_input::openfi(11);
  EXPECT_EQ(name_db::input, "Press.DAT");
}

TEST_F(UnitTable, ResultFilesStartAfreshOrContinueAtTheirEnd) {
  // A result file of an earlier run, longer than what is written now.
  tk::spit(dir.file("job.@1.p12"), std::string(100, 'x'));
  c_input::openfi(12);
  wrec(12, fio::record().i4(5));
  fio::close(12);
  // One unformatted record: the length 4, the value 5 and the length 4 again, each a four-byte
  // little-endian integer. The explicit count 12 is needed because the literal holds zero bytes,
  // at the first of which a plain string would end. Any of the 100 old bytes left behind would
  // make the file longer than this.
  const std::string one = std::string("\4\0\0\0\5\0\0\0\4\0\0\0", 12);
  EXPECT_EQ(tk::slurp(dir.file("job.@1.p12")), one);

  int flag = 1;  // a run continued after a restart appends
  c_input::openfi(12, nullptr, nullptr, &flag);
  wrec(12, fio::record().i4(5));
  fio::close(12);
  EXPECT_EQ(tk::slurp(dir.file("job.@1.p12")), one + one);

  // Formatted files opened at their start are replaced as well.
  tk::spit(dir.file("job.@1.bnx"), "old line that is long\nsecond\n");
  c_input::openfi(53);
  wline(53, "NEW");
  fio::close(53);
  EXPECT_EQ(tk::slurp(dir.file("job.@1.bnx")), "NEW\n");
}

TEST_F(UnitTable, TheRunLogAndTheReportAreAppendedTo) {
  tk::spit(dir.file("job.@1.rep"), "earlier run\n");
  tk::spit(dir.file("job.@1.rpt"), "earlier report\n");
  // No position flag is passed, yet both files must keep their earlier line: appending belongs to
  // these units, unlike unit 12, which starts afresh without the flag.
  c_input::openfi(55);
  c_input::openfi(62);
  wline(55, "this run");
  wline(62, "BEGINP");
  fio::close(55);
  fio::close(62);
  EXPECT_EQ(tk::slurp(dir.file("job.@1.rep")), "earlier run\nthis run\n");
  EXPECT_EQ(tk::slurp(dir.file("job.@1.rpt")), "earlier report\nBEGINP\n");
}

TEST_F(UnitTable, TheRunLogOpensTheStatusFileAndUnit17TheOutputIndex) {
  name_db::output = "job";  // the run log is opened before the first stage is named
  c_input::openfi(55);
  EXPECT_TRUE(fs::exists(dir.file("job.st2")));
  ctrl_db::nstra = 2;
  // Turns the bare "job" into the name of stage 2, job.@2, on which the names below rest.
  defnam(name_db::output, ctrl_db::nstra);
  outp_db::postype = "C";
  c_input::openfi(16);
  // Unit 16 must not create the index; checking between the two opens shows that unit 17 does.
  EXPECT_FALSE(fs::exists(dir.file("job.@2.oif")));
  c_input::openfi(17);
  // Closing writes out what is still buffered, so the index can be read from disk.
  fio::close_all();
  auto oif = tk::lines_of(dir.file("job.@2.oif"));
  ASSERT_FALSE(oif.empty());
  EXPECT_NE(oif[0].find("Curve"), std::string::npos) << oif[0];
  EXPECT_TRUE(fs::exists(dir.file("job.@2.f17")));
}

TEST_F(UnitTable, ADataCheckRunLeavesNoResultFileAndReplacesTheRunLog) {
  gvar_db::actchk = true;
  tk::spit(dir.file("job.@1.rep"), "earlier run\n");
  tk::spit(dir.file("job.@1.opv"), "earlier output variables\n");
  int one = 1;
  // The flag asks for appending, which must not bring a file into being either.
  for (int u : {1, 2, 11, 16, 17, 41, 50, 52, 53}) c_input::openfi(u, nullptr, nullptr, &one);
  int narch = 0;
  c_input::openfi(21, nullptr, &narch);
  EXPECT_EQ(narch, 21);
  c_input::openfi(500);
  // The units have to be open and accept records, since a data-check run goes through the same
  // writes; only the folder shows the difference.
  for (int u : {1, 2, 11, 16, 17, 21, 41, 50, 52, 53, 500}) EXPECT_TRUE(fio::is_open(u)) << u;
  wrec(11, fio::record().i4(1));
  wline(2, "timing");
  c_input::openfi(55);
  wline(55, "check run");
  fio::close_all();
  // Both names left are files that existed before the run. Unit 500 would normally empty its file,
  // and unit 55 would normally append to its own.
  EXPECT_EQ(files(), (std::vector<std::string>{"job.@1.opv", "job.@1.rep"}));
  EXPECT_EQ(tk::slurp(dir.file("job.@1.rep")), "check run\n");
  EXPECT_EQ(tk::slurp(dir.file("job.@1.opv")), "earlier output variables\n");  // nothing deleted
}

TEST_F(UnitTable, HistoryFilesGetUnits21To40InTurn) {
  c_input::openfi(55);
  c_input::openfi(16);
  std::vector<int> got;
  for (int k = 0; k < 3; ++k) {
    int narch = 0;
    // The caller asks for 21 each time and reads the unit really given from narch.
    c_input::openfi(21, nullptr, &narch);
    got.push_back(narch);
  }
  EXPECT_EQ(got, (std::vector<int>{21, 22, 23}));
  for (int u : {21, 22, 23}) {
    EXPECT_EQ(fio::name_of(u), dir.file("job.@1.p" + std::to_string(u)));
    EXPECT_FALSE(fio::is_formatted(u));
  }
  // Opening a complete-result file again starts the next strategy's sets at 21.
  fio::close_all();
  // close_all closed the listing too. It is reopened at its end because the stop below writes its
  // message there.
  ASSERT_EQ(fio::open(3, dir.file("job.rsn"), {fio::form::formatted, fio::status::unknown, fio::position::append}), 0);
  c_input::openfi(55);
  c_input::openfi(17);
  int narch = 0;
  c_input::openfi(21, nullptr, &narch);
  EXPECT_EQ(narch, 21);
  // The twenty units of one strategy, then a 21st set stops the run.
  for (int k = 22; k <= 40; ++k) c_input::openfi(21, nullptr, &narch);
  EXPECT_EQ(narch, 40);
  auto s = tk::catch_stop([&] { c_input::openfi(21, nullptr, &narch); });
  ASSERT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "TOO many sets with required stresses Max=20");
  EXPECT_EQ(listing().back(), " TOO many sets with required stresses Max=20");
  // The message goes to the run log as well as the listing, and unit 55 is still open, so it is
  // flushed before its file is read.
  fio::flush(55);
  EXPECT_NE(tk::slurp(dir.file("job.@1.rep")).find(" TOO many sets with required stresses Max=20\n"), std::string::npos);
}

TEST_F(UnitTable, AHistoryRequestNeverTakesAUnitBelow21) {
  int narch = 0;
  // Neither unit 16 nor 17 was opened before, so the counter is still as the reset left it, and
  // the first request must give 21 all the same.
  c_input::openfi(21, nullptr, &narch);
  EXPECT_EQ(narch, 21);
  EXPECT_EQ(fio::name_of(21), dir.file("job.@1.p21"));
}

TEST_F(UnitTable, ADirectRequestForAHistoryUnitStops) {
  ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
  // No narch is passed, so this asks for unit 22 itself instead of the next free history unit.
  auto s = tk::catch_stop([] { c_input::openfi(22); });
  ASSERT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "OPENFI: internal error with file");
  std::string last = listing().back();
  // rfind with position 0 can only match at the start, so this tests the beginning of the line;
  // the unit number is then checked at its end.
  EXPECT_EQ(last.rfind(" OPENFI: tries to open file reserved for stresses", 0), 0u) << last;
  EXPECT_EQ(last.substr(last.size() - 3), " 22");
  EXPECT_FALSE(fio::is_open(22));
}

TEST_F(UnitTable, AUnitWithoutARowOpensItsNameInTheWorkingFolder) {
  const fs::path here = fs::current_path();
  fs::current_path(dir.path());
  std::string rest = ".dbg";
  c_input::openfi(300, rest);
  // The name is output plus the caller's part, "job.@1" + ".dbg", without input_path and without
  // the "./" that table units get.
  EXPECT_EQ(fio::name_of(300), "job.@1.dbg");
  EXPECT_TRUE(fio::is_formatted(300));
  EXPECT_EQ(listing().back(), " unknown file 300 OPEN ");
  tk::reset_all();
  fs::current_path(here);
  EXPECT_TRUE(fs::exists(dir.file("job.@1.dbg")));
}

TEST_F(UnitTable, NewFilesReplaceAnExistingFileOfThatName) {
  tk::spit(dir.file("job.@1.opv"), "old\n");
  tk::spit(dir.file("job.tst"), "old\n");
  int oflag = -1;
  c_input::openfi(500, nullptr, nullptr, nullptr, &oflag);
  c_input::openfi(2033);
  EXPECT_EQ(oflag, 0);
  fio::close_all();
  EXPECT_EQ(tk::slurp(dir.file("job.@1.opv")), "");
  EXPECT_EQ(tk::slurp(dir.file("job.tst")), "");
}

TEST_F(UnitTable, TheImplicitSolverReportCopiesItsRestartData) {
  tk::spit(dir.file("job.@1_s.rea"), "new data\n");
  // The old text is longer than the new, so a copy that did not cut the file would leave a tail.
  tk::spit(dir.file("job.@1.rea"), "old data, longer than the new\n");
  c_input::openfi(620);
  EXPECT_EQ(tk::slurp(dir.file("job.@1.rea")), "new data\n");
  // Without the file there is nothing to copy, and a data-check run copies nothing.
  fio::close(620);
  fs::remove(dir.file("job.@1_s.rea"));
  c_input::openfi(620);
  EXPECT_EQ(tk::slurp(dir.file("job.@1.rea")), "new data\n");
}

TEST_F(UnitTable, AMissingLauncherConfigurationLeavesTheUnitClosed) {
  int oflag = 0;
  c_input::openfi(2020, nullptr, nullptr, nullptr, &oflag);
  // A missing file is reported through oflag here, with no stop and no empty file created; unit 54
  // below stops instead.
  EXPECT_EQ(oflag, 1);
  EXPECT_FALSE(fio::is_open(2020));
  EXPECT_FALSE(fs::exists(dir.file("job.varlo.cfg")));
}

TEST_F(UnitTable, FailedResultOpensReportTheirStatus) {
  // (The restart dump, unit 51, stops when it is missing: see the tests of
  // the dump files.)
  std::string rest = "job";
  int oflag = 0;
  c_input::openfi(63, &rest, nullptr, nullptr, &oflag);
  EXPECT_NE(oflag, 0);
  // The caller's name part comes back empty after the failure, so it can't be used again for
  // another open.
  EXPECT_EQ(rest, "");
}

TEST_F(UnitTable, AMissingFileThatMustExistStopsTheRun) {
  ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
  auto s = tk::catch_stop([] { c_input::openfi(54); });
  ASSERT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("job.@1.nms"), std::string::npos) << s.message;
}

TEST_F(UnitTable, WorkFilesAreAnonymousAndVanishWhenClosed) {
  // Without a name unit 47 is an unformatted work file, while the table above opens it formatted
  // when given nst.dat.
  c_input::openfi(47);
  c_input::openfi(48);
  EXPECT_FALSE(fio::is_formatted(47));
  wrec(47, fio::record().i4(3));
  // The two files are visible in the folder while open; it is closing that removes them.
  EXPECT_EQ(files().size(), 2u);
  fio::close(47);
  fio::close(48);
  EXPECT_TRUE(files().empty());
}

}  // namespace
