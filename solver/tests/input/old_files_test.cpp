// Deleting the files of earlier runs: the groups of the start of a run and
// of a strategy, the output base name taken literally, the data file never
// touched, the dump group deleted only when its exact name exists, and an
// unknown group refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "input/del_old_files.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

class OldFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    name_db::input_path = dir.path().string();
  }
  void TearDown() override { tk::reset_all(); }
  void make(const std::vector<std::string>& names) {
    for (const auto& n : names) tk::spit(dir.file(n), "x\n");
  }
  std::vector<std::string> left() {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir.path())) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  }
  tk::tmpdir dir;
};

}  // namespace

TEST_F(OldFiles, TheStartOfANewRun) {
  make({"job.rpt", "job.rep", "job.rea", "job.rsn", "job.deb", "job.rsf", "job.fct", "job.st2", "job.st_",
        "FLC_7.dat", "TFC_a", "job.@1.005", "job.@2.f16", "job.@1.005.f16", "job.@1_f.003.p11",
        "job.@3-PAIR-top.ctc", "job.dat", "job.tim", "jobx.rep", "other.rpt", "job.@1.ab"});
  name_db::output = "job";
  name_db::input = "job.dat";
  c_input::del_old_files(1);
  EXPECT_EQ(left(), (std::vector<std::string>{"job.@1.ab", "job.dat", "job.tim", "jobx.rep", "other.rpt"}));
}

TEST_F(OldFiles, TheStartOfAStrategy) {
  make({"job.@2.f16", "job.@2.005", "job.@2.005.f17", "job.@2-PAIR-die.ctc", "job.@2_s1.post.res",
        "job.@2.st2x", "job.@21.f16", "job.@1.f16", "job.rep"});
  name_db::output = "job.@2";
  c_input::del_old_files(2);
  EXPECT_EQ(left(), (std::vector<std::string>{"job.@1.f16", "job.@2.st2x", "job.@21.f16", "job.rep"}));
}

TEST_F(OldFiles, TheNameIsTakenLiterallyAndTheDataFileIsKept) {
  // "*" and "?" in the name are its own characters; a data file whose name
  // falls in a group stays.
  make({"j*b.rep", "jab.rep", "j*b.rsn"});
  name_db::output = "j*b";
  name_db::input = "j*b.rsn";
  c_input::del_old_files(1);
  EXPECT_EQ(left(), (std::vector<std::string>{"j*b.rsn", "jab.rep"}));
}

TEST_F(OldFiles, TheDataFileIsKeptUnderAnotherName) {
  // A report name that is a hard link to the data file is the data file.
  make({"in.dat", "job.rsn"});
  fs::create_hard_link(dir.file("in.dat"), dir.file("job.rep"));
  name_db::output = "job";
  name_db::input = "in.dat";
  c_input::del_old_files(1);
  EXPECT_EQ(left(), (std::vector<std::string>{"in.dat", "job.rep"}));
}

TEST_F(OldFiles, TheFilesOfAnOlderDump) {
  make({"job.@2.004", "job.@2.004.f16", "job.@2.004.p11", "job.@2.005"});
  name_db::output = "job.@2";
  c_input::del_old_files(3, ".003");  // no such dump: nothing goes
  EXPECT_EQ(left().size(), 4u);
  c_input::del_old_files(3, ".004");
  EXPECT_EQ(left(), (std::vector<std::string>{"job.@2.005"}));
}

TEST_F(OldFiles, AnUnknownGroupStops) {
  tk::card_deck deck("END_DATA\n");
  auto s = tk::catch_stop([] { c_input::del_old_files(4); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "del_old_files: non valid task, programming error");
}
