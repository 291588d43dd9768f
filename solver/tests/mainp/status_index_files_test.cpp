// The status file (.st2) and the output-index files (.@N.oif): their exact
// lines, the "running..." line completed in place, the copies saved at the
// restart dumps and put back at a restart, and nothing at all in a
// data-check run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"
#include "mainp/timing.h"
#include "mainp/wrtrpt.h"
#include "mainp/wrtst2_oif.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace so = vosk::wrtst2_oif;
using status_lines = std::vector<std::string>;

namespace {

const std::string head1 = "# ***** List of completed stages *****";
const std::string head2 = "# stg-filename ; stg-title ; status";

class StatusIndexFiles : public ::testing::Test {
 protected:
  void SetUp() override { new_process(); }
  void TearDown() override { tk::reset_all(); }

  // A process starting: the modules at their start and the status file
  // opened, as the opening of the run log does it.
  void new_process() {
    tk::reset_all();
    name_db::output = "job";
    const std::string prefix = dir.path().string() + "/";
    so::open_st2(prefix + "ignored", int(prefix.size()));
  }
  status_lines file(const std::string& name) {
    fio::flush(97);
    fio::flush(98);
    return tk::lines_of(dir.file(name));
  }
  // One complete output, as the output routine writes it.
  void output(double value) {
    ++so::istep_oif;
    so::update_oif(inttoch(so::istep_oif, 0), value);
  }
  // A stage begins or ends, as the main program marks it.
  void stage(int n, const std::string& title, int task) {
    name_db::output = "job.@" + std::to_string(n);
    so::update_st2(task, std::to_string(n), title);
  }

  tk::tmpdir dir;
};

TEST_F(StatusIndexFiles, TheStatusFileListsEveryStageOnceCompleted) {
  EXPECT_EQ(so::basename_srpt, dir.path().string() + "/job");
  stage(1, "Deep drawing   ", 0);
  EXPECT_EQ(file("job.st2"), (status_lines{head1, head2, "  job.@1  ;  Deep drawing  ;  running..."}));
  so::istep_oif = 7;
  stage(1, "Deep drawing", 1);
  EXPECT_EQ(so::istep_oif, 0);
  stage(1, "Deep drawing", 1);  // completing again never doubles the line
  stage(2, "Ironing", 0);
  stage(2, "Ironing", 1);
  stage(3, "Trimming", 0);
  EXPECT_EQ(file("job.st2"), (status_lines{head1, head2, "  job.@1  ;  Deep drawing  ;  completed.",
                                    "  job.@2  ;  Ironing  ;  completed.", "  job.@3  ;  Trimming  ;  running..."}));
  // The next process appends its header lines to the existing file.
  fio::close_all();
  new_process();
  EXPECT_EQ(file("job.st2").size(), 7u);
}

TEST_F(StatusIndexFiles, AnIndexFileHasTheHeaderOfItsKindAndOneLinePerOutput) {
  struct {
    char postype;
    const char* header;
    std::vector<double> values;
    status_lines index;
  } cases[] = {
      {'T', " # STEP NUMBER ;     Time step value", {0.5, 1.25e-3, 2.0},
       {"  1           0.5000000000E+00", "  2           0.1250000000E-02", "  3           0.2000000000E+01"}},
      {'C', " # STEP NUMBER ;     Curve step value", {-0.75}, {"  1          -0.7500000000E+00"}},
      {'D', " # STEP NUMBER ;     Distance step value", {}, {}},  // no outputs: the header alone
  };
  int n = 0;
  for (auto& c : cases) {
    ++n;
    const std::string name = "job.@" + std::to_string(n) + ".oif";
    stage(n, "S", 0);
    so::open_oif(std::to_string(n), c.postype, "ASIS  ");
    for (double v : c.values) output(v);
    so::open_oif(std::to_string(n), c.postype, "ASIS");  // reopened within the stage: no second header
    stage(n, "S", 1);
    status_lines expected{c.header};
    expected.insert(expected.end(), c.index.begin(), c.index.end());
    EXPECT_EQ(file(name), expected) << c.postype;
    so::close_oif();
  }
  // The number takes ten columns whatever its length.
  so::open_oif("4", 'T', "ASIS");
  so::update_oif("1234567890", 1.0);
  EXPECT_EQ(file("job.@4.oif").back(), "  1234567890  0.1000000000E+01");
}

TEST_F(StatusIndexFiles, ARestartGoesOnWithTheFilesAsTheyWereAtTheDump) {
  const std::string header = " # STEP NUMBER ;     Time step value";
  // Stage 1 dumps after two outputs, writes a third and completes.
  stage(1, "Deep drawing", 0);
  so::open_oif("1", 'T', "ASIS");
  output(0.1);
  output(0.2);
  so::dump_st2_oif("1", "0");
  EXPECT_EQ(file("job.@1.st_"), (status_lines{head1, head2, "  job.@1  ;  Deep drawing  ;  running..."}));
  EXPECT_EQ(file("job.@1.oi_"), (status_lines{header, "  1           0.1000000000E+00", "  2           0.2000000000E+00"}));
  output(0.3);
  stage(1, "Deep drawing", 1);
  so::close_oif();
  // Stage 2 dumps after one output, writes another and completes; stage 3
  // starts, writes an output, and the process is killed.
  stage(2, "Ironing", 0);
  so::open_oif("2", 'T', "ASIS");
  output(0.4);
  so::dump_st2_oif("2", "1");
  EXPECT_FALSE(std::filesystem::exists(dir.file("job.@1.oi_")));  // the previous stage's saved index goes
  EXPECT_TRUE(std::filesystem::exists(dir.file("job.@1.st_")));   // its saved status stays
  const status_lines st2_at_dump = {head1, head2, "  job.@1  ;  Deep drawing  ;  completed.",
                             "  job.@2  ;  Ironing  ;  running..."};
  EXPECT_EQ(file("job.@2.st_"), st2_at_dump);
  output(0.5);
  stage(2, "Ironing", 1);
  so::close_oif();
  stage(3, "Trimming", 0);
  so::open_oif("3", 'T', "ASIS");
  output(0.6);
  fio::close_all();

  // Restarted from the last dump: stage 2 is running again and stage 3 is
  // gone; the index of stage 2 holds the outputs up to the dump and goes on
  // numbering from there.
  new_process();
  name_db::output = "job.@2";
  so::rest_st2_oif("2");
  so::istep_oif = 1;  // from the restart file
  EXPECT_EQ(file("job.st2"), st2_at_dump);
  so::open_oif("2", 'T', "APPEND");
  output(0.5);
  stage(2, "Ironing", 1);
  EXPECT_EQ(file("job.@2.oif"), (status_lines{header, "  1           0.4000000000E+00", "  2           0.5000000000E+00"}));

  // Stage 3 begins again as in the run that was not interrupted: its index
  // starts afresh with its header.
  so::close_oif();
  stage(3, "Trimming", 0);
  so::open_oif("3", 'T', "ASIS");
  output(0.6);
  EXPECT_EQ(file("job.@3.oif"), (status_lines{header, "  1           0.6000000000E+00"}));
  EXPECT_EQ(file("job.st2"), (status_lines{head1, head2, "  job.@1  ;  Deep drawing  ;  completed.",
                                    "  job.@2  ;  Ironing  ;  completed.", "  job.@3  ;  Trimming  ;  running..."}));
}

TEST_F(StatusIndexFiles, ARestartWithoutSavedCopiesKeepsTheFilesAndLosesNoLine) {
  stage(1, "Deep drawing", 0);
  so::open_oif("1", 'C', "ASIS");
  output(1.5);
  fio::close_all();
  new_process();  // the header lines come again
  name_db::output = "job.@1";
  so::rest_st2_oif("1");
  so::open_oif("1", 'C', "APPEND");
  so::istep_oif = 1;
  output(2.5);
  stage(1, "Deep drawing", 1);
  EXPECT_EQ(file("job.st2"),
            (status_lines{head1, head2, "  job.@1  ;  Deep drawing  ;  running...", head1, head2,
                   "  job.@1  ;  Deep drawing  ;  completed."}));
  EXPECT_EQ(file("job.@1.oif"), (status_lines{" # STEP NUMBER ;     Curve step value", "  1           0.1500000000E+01",
                                       "  2           0.2500000000E+01"}));
}

TEST_F(StatusIndexFiles, ADataCheckRunWritesNoStatusOrIndexFile) {
  fio::close_all();
  std::filesystem::remove(dir.file("job.st2"));
  tk::reset_all();
  gvar_db::actchk = true;
  name_db::output = "job";
  name_db::input_path = dir.path().string();
  const std::string prefix = dir.path().string() + "/";
  wrtrpt("BEGINP");
  so::open_st2(prefix, int(prefix.size()));
  stage(1, "Check", 0);
  wrtrpt("STRSTR", {.text = "Check", .blflg = gvar_db::actchk});
  so::open_oif("1", 'T', "ASIS");
  output(0.1);
  so::dump_st2_oif("1", "0");
  stage(1, "Check", 1);
  so::rest_st2_oif("1");
  so::close_oif();
  wrtrpt("CLOSE", {.blflg = gvar_db::actchk});
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, status_lines{"job.rpt"});
  const status_lines rpt = tk::lines_of(dir.file("job.rpt"));
  // The report of the same run takes the check variants.
  ASSERT_EQ(rpt.size(), 8u);
  EXPECT_TRUE(rpt[4].starts_with("  BEGIN STAGE CHECK: ")) << rpt[4];
  EXPECT_TRUE(rpt[6].starts_with("  NORMAL END OF CHECK PROGRAM EXECUTION: ")) << rpt[6];
  EXPECT_EQ(rpt[7], "  FILE CHECKED. DATA STRUCTURE OK.");
}

}  // namespace

TEST_F(StatusIndexFiles, AFailedWriteOrOpenStopsTheRun) {
  auto stops = [](auto f) {
    testing::internal::CaptureStdout();
    std::string message = "(no stop)";
    try {
      f();
    } catch (const run_stopped& e) {
      message = e.message;
    }
    testing::internal::GetCapturedStdout();
    return message;
  };
  // A status file that cannot take lines (an unformatted unit refuses them).
  fio::close(98);
  ASSERT_EQ(fio::open(98, dir.file("job.st2"), {fio::form::unformatted, fio::status::replace}), 0);
  EXPECT_EQ(stops([] { so::update_st2(0, "1", "Deep drawing"); }), "");
  fio::close_all();
  // A status file in a folder that does not exist.
  EXPECT_NE(stops([&] { so::open_st2(dir.file("none") + "/", int(dir.file("none").size()) + 1); }), "(no stop)");
  EXPECT_FALSE(std::filesystem::exists(dir.file("none")));
}
