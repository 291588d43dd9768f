// The outside mesher is started without a command interpreter: a recording
// program in its place shows the argument vector, the folder, the standard
// input and the environment it got; base names that a shell would split or
// run reach it unchanged; the folder comes from TALVERON or the program's
// own folder; a mesher that cannot be started, cannot be waited for or
// fails stops the run naming the remesh, its status and the reason it wrote
// on standard error.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "input/name_db.h"
#include "remesh/nuqrun.h"
#include "remesh/prenuq.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

class MesherRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("TALVERON");
    unsetenv("NUQ_RECORDER_STATUS");
    unsetenv("NUQ_RECORDER_REASON");
    setenv("NUQ_RECORDER_MARK", "passed on", 1);
  }
  void TearDown() override {
    unsetenv("TALVERON");
    unsetenv("NUQ_RECORDER_STATUS");
    unsetenv("NUQ_RECORDER_REASON");
    unsetenv("NUQ_RECORDER_MARK");
  }
  // The recorder installed as folder/name.
  static std::string install(const tk::card_deck& deck, const std::string& folder, const std::string& name) {
    const std::string d = deck.dir().file(folder);
    fs::create_directories(d);
    fs::copy_file(VOSK_NUQ_RECORDER_EXE, d + "/" + name);
    return d + "/" + name;
  }
  static std::vector<std::string> call(const tk::card_deck& deck) {
    return tk::lines_of(deck.dir().file("nuq_call.txt"));
  }
  static bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
};

TEST_F(MesherRunner, ArgumentsFolderInputAndEnvironment) {
  for (const std::string base : {"plate", "my plate", "it's \"q\"", "a;touch x"}) {
    SCOPED_TRACE(base);
    tk::card_deck deck("");
    name_db::output = base;
    const std::string prog = install(deck, "bin", "nuq.exe");
    setenv("TALVERON", (deck.dir().file("bin") + "/").c_str(), 1);
    // An old mesh file and the project folder of the base name are removed.
    tk::spit(deck.dir().file(base + ".nms"), "old\n");
    fs::create_directories(deck.dir().file(base + ".nuq/sub"));
    run_nuq("BLOCK", 2);
    std::string wd = prenuq_workdir();
    wd.pop_back();
    const std::vector<std::string> want = {"argc 4", "arg " + fs::absolute(prog).string(), "arg -n", "arg -b",
                                           "arg " + base + ".bnx", "cwd " + wd, "stdin empty"};
    auto got = call(deck);
    ASSERT_GE(got.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + std::ptrdiff_t(want.size())), want);
    EXPECT_TRUE(has(got, "env NUQ_RECORDER_MARK=passed on"));
    EXPECT_FALSE(fs::exists(deck.dir().file(base + ".nms")));
    EXPECT_FALSE(fs::exists(deck.dir().file(base + ".nuq")));
    EXPECT_FALSE(fs::exists(deck.dir().file("x")));
    EXPECT_EQ(deck.run_log().find("WARNING"), std::string::npos);
  }
}

TEST_F(MesherRunner, FolderOfTheProgram) {
  struct row {
    const char* what;
    const char* talveron;  // nullptr: unset; "@": the folder "bin/pre"
    std::string installed;
  };
  for (const auto& r : {row{"unset", nullptr, "prog/nuq.exe"}, row{"empty", "", "prog/nuq.exe"},
                        row{"joined without a separator", "@", "bin/prenuq.exe"}}) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck("");
    name_db::output = "plate";
    name_db::exe_path = deck.dir().file("prog") + "/";
    const auto slash = r.installed.find('/');
    const std::string prog = install(deck, r.installed.substr(0, slash), r.installed.substr(slash + 1));
    if (r.talveron) setenv("TALVERON", std::string(r.talveron) == "@" ? deck.dir().file("bin/pre").c_str() : "", 1);
    else unsetenv("TALVERON");
    run_nuq("BLOCK", 2);
    auto got = call(deck);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[1], "arg " + fs::absolute(prog).string());
  }
}

TEST_F(MesherRunner, AMesherThatFailsStopsTheRunWithItsStatusAndReason) {
  struct row {
    const char* what;
    const char* status;  // nullptr: no mesher in the folder
    const char* reason;  // written on standard error; nullptr: nothing
    std::string stop;    // after "REMESH 2 OF SET BLOCK: THE OUTSIDE MESHER <program> "
    bool reaped = false;  // the system reaps the mesher itself (SIGCHLD ignored): it cannot be waited for
  };
  for (const auto& r : {row{"missing", nullptr, nullptr, "COULD NOT BE STARTED: No such file or directory"},
                        row{"status 3 with two lines", "3", "nuq.exe: bad corner\n  at line 7 \n\n",
                            "FAILED WITH EXIT STATUS 3: nuq.exe: bad corner; at line 7"},
                        row{"status 4, silent", "4", nullptr, "FAILED WITH EXIT STATUS 4 AND GAVE NO REASON"},
                        row{"aborted", "abort", "dying", "FAILED BY SIGNAL 6: dying"},
                        row{"reaped", "0", nullptr, "COULD NOT BE WAITED FOR: No child processes", true}}) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck("");
    name_db::output = "plate";
    std::string prog = deck.dir().file("none") + "/nuq.exe";
    if (r.status) {
      prog = install(deck, "bin", "nuq.exe");
      setenv("TALVERON", (deck.dir().file("bin") + "/").c_str(), 1);
      setenv("NUQ_RECORDER_STATUS", r.status, 1);
    } else {
      setenv("TALVERON", (deck.dir().file("none") + "/").c_str(), 1);
    }
    if (r.reason) setenv("NUQ_RECORDER_REASON", r.reason, 1);
    else unsetenv("NUQ_RECORDER_REASON");
    fs::create_directories(deck.dir().file("plate.nuq"));
    const auto old = std::signal(SIGCHLD, r.reaped ? SIG_IGN : SIG_DFL);
    const auto s = tk::catch_stop([] { run_nuq("BLOCK", 2); });
    std::signal(SIGCHLD, old);
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, "REMESH 2 OF SET BLOCK: THE OUTSIDE MESHER " + fs::absolute(prog).string() + " " + r.stop);
    EXPECT_FALSE(fs::exists(deck.dir().file("plate.nuq")));
    EXPECT_FALSE(fs::exists(deck.dir().file("plate.nms")));
  }
  // A mesher that succeeds has what it wrote shown, and the run goes on.
  tk::card_deck deck("");
  name_db::output = "plate";
  install(deck, "bin", "nuq.exe");
  setenv("TALVERON", (deck.dir().file("bin") + "/").c_str(), 1);
  unsetenv("NUQ_RECORDER_STATUS");
  setenv("NUQ_RECORDER_REASON", "slow surface\n", 1);
  const auto s = tk::catch_stop([] { run_nuq("BLOCK", 2); });
  EXPECT_FALSE(s.stopped) << s.message;
  EXPECT_NE(s.screen.find(" The outside mesher wrote: slow surface"), std::string::npos) << s.screen;
  EXPECT_NE(deck.run_log().find(" The outside mesher wrote: slow surface"), std::string::npos);
}

}  // namespace
