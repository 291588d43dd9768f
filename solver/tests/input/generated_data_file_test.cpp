// The generated data file: opening unit 5 flattens the data file, with every
// "@name" line replaced by the lines of the named file, into the generated
// file that the card reader then reads; bad includes stop the run and leave
// no generated file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace fs = std::filesystem;
using strings = std::vector<std::string>;

namespace {

class GeneratedDataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    name_db::input_path = dir.path().string();
    name_db::input = "job.dat";
    name_db::output = "job";
    ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
  }
  void TearDown() override { tk::reset_all(); }

  std::string generated() const { return dir.file("job.VOSK.data"); }
  // Everything the data unit delivers, line by line.
  strings data_lines() {
    strings v;
    std::string l;
    while (fio::read_line(lispa0::ludat, l) == 0) v.push_back(l);
    return v;
  }
  // Opens unit 5, which must stop the run; returns the message.
  std::string stop_message() {
    auto s = tk::catch_stop([] { c_input::openfi(5); });
    EXPECT_TRUE(s.stopped);
    return s.message;
  }

  tk::tmpdir dir;
};

TEST_F(GeneratedDataFile, IncludeLinesAreReplacedByTheFilesTheyName) {
  const std::string long_line = "LONG" + std::string(100, '-') + "0123456789ABCDEF";  // 120 characters
  tk::spit(dir.file("job.dat"),
           "TITLE: Cup\n"
           "@mat.dat extra words\n"
           "   ABC\n"
           "\n"
           "x\n" +
               long_line + "\n" + "END_DATA   \n");
  tk::spit(dir.file("mat.dat"), "MATERIAL\r\n  E = 210000\n");
  c_input::openfi(5);

  const strings expected = {"TITLE: Cup", "MATERIAL", "  E = 210000", "   ABC", "  ", "x ", long_line,
                            "END_DATA"};
  EXPECT_EQ(tk::lines_of(generated()), expected);
  EXPECT_EQ(fio::name_of(lispa0::ludat), generated());
  EXPECT_EQ(data_lines(), expected);
  EXPECT_EQ(name_db::data_file, "job.VOSK.data");
  // The listing and the debug file of the project beside it.
  EXPECT_EQ(fio::name_of(lispa0::lures), dir.file("job.rsn"));
  EXPECT_EQ(fio::name_of(58), dir.file("job.deb"));
  // The included file and the data file are closed again.
  EXPECT_FALSE(fio::is_open(7));
  EXPECT_FALSE(fio::is_open(8));
  // Every end of the run deletes the generated file and keeps the data file.
  fio::close(lispa0::ludat, name_db::gen_data_file);
  EXPECT_FALSE(fs::exists(generated()));
  EXPECT_TRUE(fs::exists(dir.file("job.dat")));
}

// The reader gets the generated file's lines as reading the file would give
// them: a carriage return left at the end of a line (a line that ended in two
// of them) is gone when it is read, trailing blanks and tabs are as written;
// the lines can be stepped back over and read again from the start.
TEST_F(GeneratedDataFile, TheReaderGetsTheLinesTheFileHolds) {
  tk::spit(dir.file("job.dat"), "A\r\r\nB \t \n\tC\r\n \r\r\nEND_DATA");
  c_input::openfi(5);
  EXPECT_EQ(tk::slurp(generated()), "A\r\nB \t\n\tC\n \r\nEND_DATA\n");
  const strings expected = {"A", "B \t", "\tC", " ", "END_DATA"};
  EXPECT_EQ(data_lines(), expected);
  ASSERT_EQ(fio::backspace(lispa0::ludat), 0);
  std::string l;
  EXPECT_EQ(fio::read_line(lispa0::ludat, l), 0);
  EXPECT_EQ(l, "END_DATA");
  ASSERT_EQ(fio::rewind(lispa0::ludat), 0);
  EXPECT_EQ(data_lines(), expected);
  fio::close(lispa0::ludat, name_db::gen_data_file);
  EXPECT_FALSE(fs::exists(generated()));
}

TEST_F(GeneratedDataFile, ANestedIncludeLandsAtTheInnermostPlace) {
  tk::spit(dir.file("job.dat"), "A\n@parts/a.dat\nD\n");
  fs::create_directory(dir.file("parts"));
  // Names of included files are taken from the input directory, at any level.
  tk::spit(dir.file("parts/a.dat"), "B1\n@b.dat\nB2\n");
  tk::spit(dir.file("b.dat"), "INNER\n@c.dat\n");
  tk::spit(dir.file("c.dat"), "DEEPEST");
  c_input::openfi(5);
  EXPECT_EQ(data_lines(), (strings{"A ", "B1", "INNER", "DEEPEST", "B2", "D "}));
}

TEST_F(GeneratedDataFile, AFileIncludedTwiceSideBySideIsNoCycle) {
  tk::spit(dir.file("job.dat"), "@m.dat\n@m.dat\n");
  tk::spit(dir.file("m.dat"), "M\n");
  c_input::openfi(5);
  EXPECT_EQ(data_lines(), (strings{"M ", "M "}));
}

TEST_F(GeneratedDataFile, AGeneratedFileOfAnEarlierRunIsWrittenAnew) {
  tk::spit(generated(), "left by an aborted run\nwith many lines\nof old cards\n");
  tk::spit(dir.file("job.dat"), "END_DATA\n");
  c_input::openfi(5);
  EXPECT_EQ(tk::slurp(generated()), "END_DATA\n");
}

TEST_F(GeneratedDataFile, ADataFileNamedWithAtIsReadDirectly) {
  name_db::gen_data_file = false;
  tk::spit(dir.file("job.dat"), "@mat.dat\nEND_DATA\n");
  c_input::openfi(5);
  EXPECT_EQ(fio::name_of(lispa0::ludat), dir.file("job.dat"));
  EXPECT_EQ(data_lines(), (strings{"@mat.dat", "END_DATA"}));
  EXPECT_FALSE(fs::exists(generated()));
  fio::close(lispa0::ludat, name_db::gen_data_file);
  EXPECT_TRUE(fs::exists(dir.file("job.dat")));
}

TEST_F(GeneratedDataFile, TwoProjectsInOneFolderHaveTheirOwnGeneratedFiles) {
  tk::spit(dir.file("job.dat"), "JOB\n");
  c_input::openfi(5);
  fio::close_all();
  name_db::data_file.clear();
  name_db::input = "job.dat";
  name_db::output = "other";  // OUT=other on the same data file
  c_input::openfi(5);
  EXPECT_EQ(fio::name_of(lispa0::ludat), dir.file("other.VOSK.data"));
  EXPECT_TRUE(fs::exists(generated()));  // the other run's file is left alone
}

TEST_F(GeneratedDataFile, AMissingDataFileStopsNamingIt) {
  EXPECT_EQ(stop_message(), "OPENFI: data file not found: " + dir.file("job.dat"));
  EXPECT_NE(tk::slurp(dir.file("job.rep")).find(" ERROR: OPENFI: data file not found: " + dir.file("job.dat")),
            std::string::npos);
  EXPECT_FALSE(fs::exists(generated()));
  EXPECT_FALSE(fs::exists(dir.file("job.dat")));  // nothing created in its place
  // The same when the data file is to be read directly.
  tk::reset_all();
  name_db::input_path = dir.path().string();
  name_db::input = "job.dat";
  name_db::output = "job";
  name_db::gen_data_file = false;
  ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
  EXPECT_EQ(stop_message(), "OPENFI: data file not found: " + dir.file("job.dat"));
}

TEST_F(GeneratedDataFile, BadIncludesStopAndLeaveNoGeneratedFile) {
  struct bad {
    std::vector<std::pair<std::string, std::string>> files;  // name, content; the first is job.dat
    std::string message;
  };
  const std::string d = dir.path().string() + "/";
  const std::vector<bad> cases = {
      {{{"job.dat", "A\n@mat.dat\n"}}, "RANDWR: included file not found: " + d + "mat.dat (included in " + d + "job.dat)"},
      {{{"job.dat", "A\n@job.dat\n"}}, "RANDWR: " + d + "job.dat includes itself, directly or through other files"},
      {{{"job.dat", "A\n@a.dat\n"}, {"a.dat", "B\n@b.dat\n"}, {"b.dat", "C\n@./a.dat\n"}},
       "RANDWR: " + d + "./a.dat includes itself, directly or through other files"},
      {{{"job.dat", "A\n@ mat.dat\n"}}, "RANDWR: include line without a file name in " + d + "job.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    tk::reset_all();
    name_db::input_path = dir.path().string();
    name_db::input = "job.dat";
    name_db::output = "job";
    ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
    for (const auto& [name, text] : c.files) tk::spit(dir.file(name), text);
    EXPECT_EQ(stop_message(), c.message);
    EXPECT_FALSE(fs::exists(generated()));
    for (int u = 3; u <= 10; ++u) EXPECT_FALSE(fio::is_open(u)) << u;
  }
}

TEST_F(GeneratedDataFile, IncludesNestedTooDeepStop) {
  // A chain of files, each including the next: 40 levels below the data file
  // are read, a 41st stops the run.
  tk::spit(dir.file("job.dat"), "@f1.dat\n");
  for (int k = 1; k < 40; ++k) tk::spit(dir.file("f" + std::to_string(k) + ".dat"), "@f" + std::to_string(k + 1) + ".dat\n");
  tk::spit(dir.file("f40.dat"), "LEVEL40\n");
  c_input::openfi(5);
  EXPECT_EQ(data_lines(), (strings{"LEVEL40"}));
  fio::close_all();
  tk::spit(dir.file("f40.dat"), "@f41.dat\n");
  tk::spit(dir.file("f41.dat"), "LEVEL41\n");
  ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
  EXPECT_EQ(stop_message(), "RANDWR: include files nested more than 40 levels deep");
  EXPECT_FALSE(fs::exists(generated()));
}

}  // namespace
