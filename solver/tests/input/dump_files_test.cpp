// The files around a restart dump: the dump's name and first record, the
// result files copied beside a dump inside a strategy (and the failed copy
// that leaves the dump unnamed), the pointer files, the project pointer at
// start-up, the resolution of a pointer named for a restart, the result
// files put back by a restart, and the clear stops on missing, empty and
// damaged files. Nothing is copied in a data-check run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/restart_files.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

// A record as the file holds it: length, payload, length.
std::string framed(const std::string& payload) {
  std::string len(4, '\0');
  const auto n = std::uint32_t(payload.size());
  for (int i = 0; i < 4; ++i) len[std::size_t(i)] = char((n >> (8 * i)) & 0xff);
  return len + payload + len;
}
const std::string true4("\xff\xff\xff\xff", 4);
const std::string false4(4, '\0');

class DumpFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    name_db::input_path = dir.path().string();
  }
  void TearDown() override { tk::reset_all(); }
  std::string f(const std::string& n) const { return dir.file(n); }
  bool there(const std::string& n) const { return fs::exists(f(n)); }
  std::vector<std::string> left() const {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir.path())) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  }
  // Opens a dump for writing as the dump writer does and closes it.
  int write_dump(const std::string& suffix, int flag) {
    std::string rest = suffix;
    int oflag = 99;
    c_input::openfi(50, &rest, nullptr, &flag, &oflag);
    EXPECT_EQ(fio::close(50), 0);
    return oflag;
  }
  // Opens a dump for reading as the restart reader does.
  std::string read_dump(const std::string& name, int* endst = nullptr) {
    std::string rest = name;
    int flag = -5;
    c_input::openfi(51, &rest, nullptr, &flag);
    if (endst) *endst = flag;
    fio::close(51);
    c_input::put_back_dump_results();
    return rest;
  }
  tk::tmpdir dir;
};

}  // namespace

TEST_F(DumpFiles, AnEndOfStageDumpHoldsTheTrueFlagAndCopiesNothing) {
  name_db::output = "job.@1";
  tk::spit(f("job.@1.f16"), "results");
  EXPECT_EQ(write_dump(".001", 0), 0);
  EXPECT_EQ(name_db::rsfnam, "job.@1.001");
  EXPECT_EQ(tk::slurp(f("job.@1.001")), framed(true4));
  EXPECT_EQ(left(), (std::vector<std::string>{"job.@1.001", "job.@1.f16"}));
}

TEST_F(DumpFiles, AMidStageDumpCopiesTheResultFilesBesideIt) {
  name_db::output = "job.@2";
  for (const char* x : {".f16", ".f17", ".f18", ".p11", ".p40", ".ctc", ".dbl"})
    tk::spit(f(std::string("job.@2") + x), std::string("data of ") + x);
  tk::spit(f("job.@2.p99"), "not a result file of the list");
  EXPECT_EQ(write_dump(".005", 1), 0);
  EXPECT_EQ(tk::slurp(f("job.@2.005")), framed(false4));
  for (const char* x : {".f16", ".f17", ".f18", ".p11", ".p40", ".ctc", ".dbl"})
    EXPECT_EQ(tk::slurp(f(std::string("job.@2.005") + x)), std::string("data of ") + x) << x;
  EXPECT_FALSE(there("job.@2.005.p99"));
  EXPECT_FALSE(there("job.@2.005.p12"));
}

TEST_F(DumpFiles, AFailedCopyIsReportedAndTheOtherCopiesAreStillMade) {
  name_db::output = "job.@2";
  tk::spit(f("job.@2.f16"), "a");
  tk::spit(f("job.@2.f17"), "b");
  fs::create_directory(f("job.@2.006.f16"));  // the copy of .f16 cannot be made
  EXPECT_EQ(write_dump(".006", 1), -1);
  EXPECT_EQ(tk::slurp(f("job.@2.006.f17")), "b");
}

TEST_F(DumpFiles, PointerFilesNameTheLatestDumpOrTheDumpRead) {
  name_db::rsfprj = "job";
  name_db::rsfstg = ".@2";
  name_db::rsfnam = "job.@2.004";
  c_input::manage_last_file_names(1);
  EXPECT_EQ(tk::slurp(f("job.@2.rsf")), "job.@2.004\n");
  EXPECT_EQ(tk::slurp(f("job.rsf")), "job.@2.004\n");
  name_db::output = "new.@2";
  name_db::namr = "job.@2.004";
  c_input::manage_last_file_names(2);
  EXPECT_EQ(tk::slurp(f("new.@2.rsf")), "job.@2.004\n");
  c_input::manage_last_file_names(3);  // does nothing
  EXPECT_EQ(left().size(), 3u);
}

TEST_F(DumpFiles, TheProjectPointerAtStartUp) {
  std::string rest = "job";
  c_input::openfi(63, rest);
  EXPECT_EQ(rest, "");  // no pointer: a new problem
  tk::spit(f("job.rsf"), "job.@3.017   \n");
  rest = "job";
  c_input::openfi(63, rest);
  EXPECT_EQ(rest, "job.@3.017");
  EXPECT_FALSE(fio::is_open(63));
}

TEST_F(DumpFiles, APointerNamedForTheRestartOpensTheDumpItNames) {
  name_db::output = "job";
  tk::spit(f("job.@2.007"), framed(true4) + framed("next"));
  for (const char* ptr : {"job.rsf", "job.RsF"}) {
    tk::spit(f(ptr), "job.@2.007\n");
    int endst = 0;
    EXPECT_EQ(read_dump(ptr, &endst), "job.@2.007") << ptr;
    EXPECT_EQ(endst, 1);
  }
  // The dump is left at its second record.
  std::string rest = "job.@2.007";
  c_input::openfi(51, rest);
  fio::record_in r;
  ASSERT_EQ(fio::read_record(51, r), 0);
  EXPECT_EQ(r.text(4), "next");
}

TEST_F(DumpFiles, MissingEmptyAndDamagedFilesStopClearly) {
  struct row {
    const char* name;
    const char* message;
  } rows[] = {
      {"none.rsf", "Unknown 'none.rsf' file."},
      {"empty.rsf", "Bad name in 'empty.rsf' file."},
      {"job.@1.009", "Unknown 'job.@1.009' file."},
      {"job.@1.001", "OPENFI: THE RESTART FILE 'job.@1.001' IS EMPTY OR DAMAGED: NO DUMP CAN BE READ FROM IT"},
      {"job.@1.002", "OPENFI: THE RESTART FILE 'job.@1.002' IS EMPTY OR DAMAGED: NO DUMP CAN BE READ FROM IT"},
      {"away.rsf",
       "OPENFI: THE RESTART FILE NAME '../job.@1.003' MUST NOT HOLD A FOLDER: DUMPS ARE READ FROM THE FOLDER OF THE RUN"},
  };
  for (const row& w : rows) {
    // A stop closes the run log: each case runs in a fresh deck.
    tk::card_deck deck("END_DATA\n");
    const std::string d = deck.dir().path().string() + "/";
    name_db::input_path = deck.dir().path().string();
    name_db::output = "job";
    tk::spit(d + "empty.rsf", "\n");
    tk::spit(d + "away.rsf", "../job.@1.003\n");
    tk::spit(d + "job.@1.001", "");                           // an empty dump
    tk::spit(d + "job.@1.002", std::string("\x04\x00\x00", 3));  // cut inside its first length
    const std::string name = w.name;
    auto s = tk::catch_stop([&] { read_dump(name); });
    EXPECT_TRUE(s.stopped) << name;
    EXPECT_EQ(s.message, w.message);
  }
}

TEST_F(DumpFiles, AnEndOfStageRestartCopiesResultsOnlyUnderANewProjectName) {
  tk::spit(f("job.@2.007"), framed(true4));
  tk::spit(f("job.@2.f16"), "f16");
  tk::spit(f("job.@2.f17"), "f17");
  tk::spit(f("job.@2.p11"), "p11");
  name_db::output = "job";
  read_dump("job.@2.007");
  EXPECT_EQ(left(), (std::vector<std::string>{"job.@2.007", "job.@2.f16", "job.@2.f17", "job.@2.p11"}));
  name_db::output = "new";
  read_dump("job.@2.007");
  EXPECT_EQ(tk::slurp(f("new.@2.f16")), "f16");
  EXPECT_EQ(tk::slurp(f("new.@2.f17")), "f17");
  EXPECT_EQ(tk::slurp(f("new.@2.p11")), "p11");
  EXPECT_FALSE(there("new.@2.p12"));
}

TEST_F(DumpFiles, AMidStageRestartPutsTheResultFilesBackAsTheyWere) {
  // At the dump: .f16, .f17, .f18 and .p11 existed; since then the run
  // wrote more and began a .p12.
  tk::spit(f("job.@2.005"), framed(false4));
  for (const char* x : {".f16", ".f17", ".f18", ".p11"}) {
    tk::spit(f(std::string("job.@2.005") + x), std::string("kept ") + x);
    tk::spit(f(std::string("job.@2") + x), std::string("later ") + x);
  }
  tk::spit(f("job.@2.p12"), "begun after the dump");
  name_db::output = "job";
  int endst = -1;
  read_dump("job.@2.005", &endst);
  EXPECT_EQ(endst, 0);
  for (const char* x : {".f16", ".f17", ".f18", ".p11"})
    EXPECT_EQ(tk::slurp(f(std::string("job.@2") + x)), std::string("kept ") + x) << x;
  EXPECT_FALSE(there("job.@2.p12"));
  // Under another project name the same copies appear under that name.
  name_db::output = "new";
  read_dump("job.@2.005");
  EXPECT_EQ(tk::slurp(f("new.@2.f18")), "kept .f18");
}

TEST_F(DumpFiles, ADataCheckRunCopiesNothing) {
  gvar_db::actchk = true;
  name_db::output = "job.@1";
  tk::spit(f("job.@1.f16"), "x");
  EXPECT_EQ(c_input::if_exist_copy_file(f("job.@1.f16"), f("copy")), 0);
  c_input::copy_file(f("job.@1.f16"), f("copy"));
  c_input::if_exist_remove_file(f("job.@1.f16"), f("job.@1.f16"));
  EXPECT_EQ(left(), (std::vector<std::string>{"job.@1.f16"}));
  gvar_db::actchk = false;
  EXPECT_EQ(c_input::if_exist_copy_file(f("job.@1.f16"), f("copy")), 0);
  EXPECT_EQ(tk::slurp(f("copy")), "x");
  EXPECT_EQ(c_input::if_exist_copy_file(f("absent"), f("copy2")), 0);
  c_input::if_exist_remove_file(f("absent"), f("copy"));
  EXPECT_TRUE(there("copy"));
  c_input::if_exist_remove_file(f("job.@1.f16"), f("copy"));
  EXPECT_FALSE(there("copy"));
}
