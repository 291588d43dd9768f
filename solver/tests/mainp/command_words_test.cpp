// The start-up on its own: what each command word sets (restart interval,
// memory parameter, progress interval, threads, kind of run, file names,
// switches), the short form, LST with and without a dump, the words that
// are refused, and the thread count limited to the processors.
#include <gtest/gtest.h>

#include <omp.h>

#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "mainp/beginp.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "tester/tester_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"
#include "varlo/varlo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

struct start {
  bool goes_on = false;
  int status = -1;
  std::string actio;
  int nrest = -99;
  int kstep = -99;
  tk::stop_info stop;
};

class CommandWords : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    tk::spit(dir.file("job.dat"), "TITLE: Job\nEND_DATA\n");
  }
  void TearDown() override { tk::reset_all(); }

  // beginp on the words; the data file, when named as "job.dat", is the one
  // of the test folder.
  start begin(std::vector<std::string> words) {
    for (std::string& w : words)
      if (w == "job.dat") w = dir.file("job.dat");
    words.insert(words.begin(), "/opt/vosk/bin/vosk");
    start s;
    double cpui = 0.0;
    s.stop = tk::catch_stop([&] { s.goes_on = beginp(words, s.actio, s.nrest, cpui, s.kstep, s.status); });
    fio::close_all();
    return s;
  }
  tk::tmpdir dir;
};

}  // namespace

TEST_F(CommandWords, DefaultsOfANewRun) {
  const start s = begin({"job.dat"});
  ASSERT_TRUE(s.goes_on) << s.stop.screen;
  EXPECT_EQ(s.actio, "NEW");
  EXPECT_EQ(s.nrest, 0);
  EXPECT_EQ(s.kstep, 1250);
  EXPECT_EQ(ctrl_db::memo, 26009600);
  EXPECT_EQ(name_db::input, "job.dat");
  EXPECT_EQ(name_db::input_path, dir.path().string());
  EXPECT_EQ(name_db::output, "job");
  EXPECT_EQ(name_db::exe_path, "/opt/vosk/bin/");
  EXPECT_TRUE(name_db::gen_data_file);
  EXPECT_EQ(name_db::data_file, "job.VOSK.data");
  EXPECT_FALSE(gvar_db::actchk);
  // The run log, the listing and the data file are open; the report has
  // its start record.
  EXPECT_TRUE(tk::slurp(dir.file("job.rpt")).starts_with("  -Program started: "));
  EXPECT_TRUE(tk::slurp(dir.file("job.rep")).find("V O S K") != std::string::npos);
}

TEST_F(CommandWords, RestartIntervalMemoryAndProgressInterval) {
  struct value_case {
    std::string word;
    int nrest, memo, kstep;
  };
  const std::vector<value_case> table = {
      {"FRQ=30", 0, 26009600, 1250},       // 30 minutes: no periodic dumps, as the default
      {"FRQ=10", 600, 26009600, 1250},     // minutes to seconds
      {"frq=-500", -500, 26009600, 1250},  // every 500 steps
      {"FRQ=0", 0, 26009600, 1250},
      {"MEM=5", 0, 2621440, 1250},       // at least 10 megabytes: 10 * 262144
      {"MEM=20", 0, 5242880, 1250},      // 20 * 262144
      {"MEM=100", 0, 26009600, 1250},    // 26214400, capped
      {"MEM=10000", 0, 26009600, 1250},  // 2621440000 does not fit 32 bits: capped all the same
      {"MEM=300000", 0, 300000, 1250},   // from 2**18 on taken as it is, below the cap
      {"FRS=100", 0, 26009600, 100},
  };
  for (const value_case& c : table) {
    tk::reset_all();
    const start s = begin({"job.dat", c.word});
    ASSERT_TRUE(s.goes_on) << c.word << s.stop.screen;
    EXPECT_EQ(s.nrest, c.nrest) << c.word;
    EXPECT_EQ(ctrl_db::memo, c.memo) << c.word;
    EXPECT_EQ(s.kstep, c.kstep) << c.word;
  }
}

TEST_F(CommandWords, KindOfRunNamesAndSwitches) {
  const start s = begin({"nst", "job.dat", "OUT=Trial", "RSF=C:\\runs\\job.@1.004", "COM=Die try-out 3", "QVL",
                         "TESTING", "ABCD=7"});
  ASSERT_TRUE(s.goes_on) << s.stop.screen;
  EXPECT_EQ(s.actio, "NSTRA0");
  EXPECT_EQ(name_db::output, "Trial");  // values keep their case
  EXPECT_EQ(name_db::namr, "job.@1.004");
  EXPECT_EQ(name_db::comver, "Die try-out 3");
  EXPECT_TRUE(varlo::getvarlostatus());
  EXPECT_TRUE(tester_db::gettesterstatus());
  EXPECT_TRUE(tk::slurp(dir.file("Trial.rep")).find("RE-Started") != std::string::npos);
  EXPECT_TRUE(tk::slurp(dir.file("Trial.rpt")).find("  -Program re-started: ") != std::string::npos);
}

TEST_F(CommandWords, TheDataFileWithoutKey) {
  tk::spit(dir.file("Model.Dat"), "END_DATA\n");
  start s = begin({dir.file("@Model.Dat"), "CHK"});
  ASSERT_TRUE(s.goes_on) << s.stop.screen;
  EXPECT_EQ(name_db::input, "Model.Dat");
  EXPECT_EQ(name_db::input_path, dir.path().string());
  EXPECT_EQ(name_db::output, "Model");
  EXPECT_FALSE(name_db::gen_data_file);  // the data file itself is read
  EXPECT_TRUE(gvar_db::actchk);

  // The short form with its key.
  tk::reset_all();
  s = begin({"INP=" + dir.file("Model.Dat")});
  ASSERT_TRUE(s.goes_on) << s.stop.screen;
  EXPECT_EQ(name_db::output, "Model");
  EXPECT_TRUE(name_db::gen_data_file);
}

TEST_F(CommandWords, AWordBeginningWithTestIsTheTestSwitch) {
  const start s = begin({"TESTCASE.DAT", "CHK"});
  EXPECT_FALSE(s.goes_on);
  EXPECT_EQ(s.status, 1);
  EXPECT_TRUE(tester_db::gettesterstatus());
  EXPECT_TRUE(s.stop.screen.starts_with(" ERROR: no input file name has been given\n \n The PROGRAM should"))
      << s.stop.screen;
}

TEST_F(CommandWords, LastDumpOrANewRun) {
  start s = begin({"job.dat", "LST"});
  ASSERT_TRUE(s.goes_on) << s.stop.screen;
  EXPECT_EQ(s.actio, "NEW");  // no pointer file: a new run

  tk::reset_all();
  tk::spit(dir.file("job.rsf"), "job.@2.007\n");
  s = begin({"LST", "job.dat"});
  ASSERT_TRUE(s.goes_on) << s.stop.screen;
  EXPECT_EQ(s.actio, "RESTAR");
  EXPECT_EQ(name_db::namr, "job.@2.007");
}

TEST_F(CommandWords, RefusedWordsEndTheStartUp) {
  const std::string conflict = "ERROR: \"RES\" and \"LST\" can't be defined simultaneously.\n";
  struct refused {
    std::vector<std::string> words;
    std::string first_line;
  };
  const std::vector<refused> table = {
      {{"job.dat", "RES", "LST"}, conflict},
      {{"job.dat", "LST", "RES"}, conflict},
      {{"job.dat", "OUT=a.@1"}, "  OUTput base filename must not include substring  .@  please modify\n"},
      {{"job.dat", "FRS=0"}, " ERROR: FRS= must give a positive number of steps between screen updates\n"},
      {{"job.dat", "MEM=1e3"}, " ERROR: MEM=1e3 : the value must be an integer\n"},
      {{"job.dat", "-X"}, " \n"},  // an unknown word: the usage text
      {{"job.dat", "RES"}, " ERROR: no restart file name has been given\n"},
      {{"job.txt"}, " \n"},
  };
  for (const refused& c : table) {
    tk::reset_all();
    const start s = begin(c.words);
    EXPECT_FALSE(s.goes_on) << c.words.back();
    EXPECT_FALSE(s.stop.stopped) << c.words.back();
    EXPECT_EQ(s.status, 1) << c.words.back();
    EXPECT_TRUE(s.stop.screen.starts_with(c.first_line)) << c.words.back() << "\n" << s.stop.screen;
    EXPECT_FALSE(fio::is_open(55));
  }
}

TEST_F(CommandWords, ThreadsNeverMoreThanTheProcessors) {
  const int nprocs = omp_get_num_procs();
  struct thread_case {
    std::string word;
    int threads;
  };
  const int runtime = std::min(omp_get_max_threads(), nprocs);
  const std::vector<thread_case> table = {
      {"CPU=1", 1}, {"CPU=64000", nprocs}, {"CPU=0", runtime}, {"CPU=-3", runtime}};
  for (const thread_case& c : table) {
    tk::reset_all();
    omp_set_num_threads(runtime);
    const start s = begin({"job.dat", c.word});
    ASSERT_TRUE(s.goes_on) << s.stop.screen;
    EXPECT_EQ(gvar_db::ncpu, c.threads) << c.word;
    EXPECT_EQ(omp_get_max_threads(), c.threads) << c.word;
    const bool told = s.stop.screen.find("INFO: This process will use a maximum of ") != std::string::npos;
    EXPECT_EQ(told, c.threads > 1) << c.word;
  }
  omp_set_num_threads(runtime);
}
