// Whole runs and the command line: the version line, the usage text, the
// words of coman.dat, the refused words (each ending the run before any file
// is written) and the thread count capped at the processors.
#include <gtest/gtest.h>

#include <omp.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The tests compare this text whole with the screen, so a change of one blank or line in the
// printed usage fails them. It opens with a line holding a single blank.
const std::string usage =
    " \n"
    " The PROGRAM should be executed with the following statement:\n"
    " exe_name [param] [INP=]file1 [OUT=gname] [FRQ=num1] [RSF=file2]\n"
    "           [MEM=num2] [FRS=num3] [CPU=num4] [CHK] [QVL]\n"
    " * param : Is either \"NEW\" or \"RES\" or \"NST\" or \"LST\". (default=NEW)\n"
    " * file1 : Is the DATA input filename (no default).\n"
    "           It should be composed of <GenericName>.<ext>\n"
    " * file2 : Is the restart filename (necessary only IF \"RES\" or \"NST\"\n"
    "           is used). It should be composed of <GenericName>.<ext>\n"
    "           If <ext> is unknown the extension \"rsf\" can be used.\n"
    " * gname : Is the filename for output. (default=generic_name)\n"
    " * num1  : INTEGER number for restart dump frequency in minutes.\n"
    "           (default=30)(Negative value for number of time steps frequency)\n"
    " * num2  : INTEGER: MEMory size reserved for reading in Mbytes (default=4)\n"
    " * num3  : INTEGER: number of steps between screen updates (default=1250)\n"
    " * num4  : INTEGER: number to set CPU processor cores in use (default=0)\n"
    " * CHK   : Check for bugs in the input data file. Do not start simulation.\n"
    " * QVL   : This word is used with Varlo.\n"
    " * TEST  : This word is used to activate tester output.\n"
    " Parameters may be in any order and\n"
    " key words can be written either in lower or uppercase letters.\n"
    " The following shorthand version may also be used:\n"
    " exec_name  file1\n"
    "  where all the above defaults apply.\n";

// Used with regex_match, which must take in the whole screen text: one more line before or after
// the version fails. The day is two characters wide with a blank or a digit first, so both " 5"
// and "15" pass.
const std::regex version_line(R"(Solver: \S+ \[32R [A-Z][a-z]{2} [ \d]\d \d{4} \d\d:\d\d:\d\d\]\n)");

// Gives bare names, without the directory, in the unspecified order of directory_iterator.
// Comparing the result directly with a list is therefore reliable only while at most one name is
// expected; sort it before expecting more.
std::vector<std::string> files_in(const fs::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
  return v;
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/one_strategy/job.dat"));
  }
  tk::run_result run(const std::vector<std::string>& words) { return tk::run_vosk(words, dir.path().string()); }
  // A run that reads the model of job.dat, whose element set the test
  // element reads.
  tk::run_result run_model(const std::vector<std::string>& words) {
    return tk::run_vosk_test_element(words, dir.path().string());
  }
  tk::tmpdir dir;
};

}  // namespace

TEST_F(CommandLine, VersionIsOneLine) {
  auto r = run({"-VERSION"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(std::regex_match(r.screen, version_line)) << r.screen;
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"job.dat"});

  // The same word given with other words and in lower case, with the
  // version file as well.
  r = run({"job.dat", "-versionf"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(std::regex_match(r.screen, version_line)) << r.screen;
  EXPECT_EQ(tk::slurp(dir.file("VOSK_version.txt")), r.screen);
  // Although job.dat was among the words, no job.rep appears: the version word ends the run before
  // the model's log is opened.
  EXPECT_FALSE(fs::exists(dir.file("job.rep")));
}

TEST_F(CommandLine, NoWordAndNoComanFileShowsTheUsage) {
  auto r = run({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.screen, usage);
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"job.dat"});
}

TEST_F(CommandLine, ComanFileGivesTheWords) {
  // One word a line; blank lines and the blanks around a word do not count.
  tk::spit(dir.file("coman.dat"), "  job.dat\n\n   \nCHK  \n");
  // No words are passed here, so the input name and CHK can come only from coman.dat.
  auto r = run_model({});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(has(r.screen, "*** FILE CHECKED. DATA STRUCTURE OK.")) << r.screen;
  // The words are echoed on one line with one blank between them, which shows that the blanks
  // around each were dropped and the empty lines gave no word.
  EXPECT_TRUE(has(tk::slurp(dir.file("job.rpt")), "\n     job.dat CHK \n"));
}

TEST_F(CommandLine, RefusedWordsEndTheRunBeforeAnyFileIsWritten) {
  // RES is named first whichever order the words come in; the second row of the table gives lst
  // before res, in lower case, and expects the same text.
  const std::string conflict = "ERROR: \"RES\" and \"LST\" can't be defined simultaneously.\n";
  struct refused {
    std::vector<std::string> words;
    std::string screen;  // exactly, or (with usage) followed by the usage text
    bool with_usage;
  };
  // The rows without usage have a complete message of their own; an empty screen with usage means
  // the usage text alone. The last row holds job.dat and 13 numbers, 14 words in all, one over the
  // limit.
  const std::vector<refused> table = {
      {{"job.dat", "RES", "LST"}, conflict, false},
      {{"job.dat", "lst", "res", "RSF=job.005"}, conflict, false},
      {{"job.dat", "OUT=trial.@2"}, "  OUTput base filename must not include substring  .@  please modify\n", false},
      {{"INP=job.dat", "OUT=a.@"}, "  OUTput base filename must not include substring  .@  please modify\n", false},
      {{"job.dat", "FRS=0"}, " ERROR: FRS= must give a positive number of steps between screen updates\n", false},
      {{"job.dat", "FRS=-5"}, " ERROR: FRS= must give a positive number of steps between screen updates\n", false},
      {{"job.dat", "FRQ=ten"}, " ERROR: FRQ=ten : the value must be an integer\n", false},
      {{"job.dat", "CPU="}, " ERROR: CPU= : the value must be an integer\n", false},
      {{"job.txt"}, "", true},
      {{"job.dat", "FAST"}, "", true},
      {{"CHK", "OUT=trial"}, " ERROR: no input file name has been given\n", true},
      {{"job.dat", "NST"}, " ERROR: no restart file name has been given\n", true},
      {{"job.dat", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"},
       " ERROR: at most 13 command words can be given\n",
       true},
  };
  for (const refused& t : table) {
    auto r = run(t.words);
    EXPECT_EQ(r.status, 1) << t.words[1];
    EXPECT_EQ(r.screen, t.screen + (t.with_usage ? usage : "")) << t.words.back();
    // The rows share one directory, so a file written by one refused run would also fail the rows
    // after it.
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"job.dat"}) << t.words.back();
  }
}

TEST_F(CommandLine, TheThreadCountIsCappedAtTheProcessors) {
  // The expected count is taken here in the test, so it matches only if the run sees the same
  // number of processors.
  const int nprocs = omp_get_num_procs();
  auto r = run_model({"job.dat", "CPU=100000"});
  ASSERT_EQ(r.status, 0) << r.screen;
  char width2[8];
  // The count is padded to two places: 8 gives " 8" and 16 gives "16".
  std::snprintf(width2, sizeof width2, "%2d", nprocs);
  const std::string info = "INFO: This process will use a maximum of " + std::string(width2) + " CPU cores.\n\n";
  if (nprocs > 1) {
    EXPECT_TRUE(has(r.screen, info)) << r.screen;
    EXPECT_TRUE(has(tk::slurp(dir.file("job.rep")), info));
  } else {
    // With one processor the cap leaves a single thread, for which no message is printed.
    EXPECT_FALSE(has(r.screen, "INFO: This process will use"));
  }

  // One thread is no news.
  r = run_model({"job.dat", "CPU=1"});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_FALSE(has(r.screen, "INFO: This process will use"));
}
