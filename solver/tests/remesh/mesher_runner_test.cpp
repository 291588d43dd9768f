// The outside mesher is started without a command interpreter: a recording
// program in its place shows the argument vector, the folder, the standard
// input and the environment it got; base names that a shell would split or
// run reach it unchanged; the folder comes from TALVERON or the program's
// own folder; a missing or failing mesher warns and its missing mesh file
// stops the run when it is opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/name_db.h"
#include "input/openfi.h"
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
    setenv("NUQ_RECORDER_MARK", "passed on", 1);
  }
  void TearDown() override {
    unsetenv("TALVERON");
    unsetenv("NUQ_RECORDER_STATUS");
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
    run_nuq();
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
    run_nuq();
    auto got = call(deck);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[1], "arg " + fs::absolute(prog).string());
  }
}

TEST_F(MesherRunner, MissingOrFailingMesherWarnsAndTheMeshFileStops) {
  for (bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "status 3");
    tk::card_deck deck("");
    name_db::output = "plate";
    if (missing) {
      setenv("TALVERON", (deck.dir().file("none") + "/").c_str(), 1);
    } else {
      install(deck, "bin", "nuq.exe");
      setenv("TALVERON", (deck.dir().file("bin") + "/").c_str(), 1);
      setenv("NUQ_RECORDER_STATUS", "3", 1);
    }
    auto s = tk::catch_stop([] { run_nuq(); });
    EXPECT_FALSE(s.stopped);
    EXPECT_NE(s.screen.find(missing ? "could not be started" : "ended with status 3"), std::string::npos) << s.screen;
    EXPECT_NE(deck.run_log().find("WARNING: the outside mesher"), std::string::npos);
    // The mesh file is required when unit 54 is opened.
    s = tk::catch_stop([] { c_input::openfi(54); });
    EXPECT_TRUE(s.stopped);
    EXPECT_NE((s.message + deck.run_log()).find("plate.nms"), std::string::npos) << s.message;
  }
}

}  // namespace
