// Formatted units: opening by status and position, stepping back over lines,
// rewriting the last line, read-only units held in memory, scratch files and
// whole lines from many threads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "input/fio.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

class TextUnits : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
  tk::tmpdir dir;
};

TEST_F(TextUnits, StatusRulesAndReopeningKeepsThePosition) {
  std::string p = dir.file("a.txt");
  EXPECT_NE(fio::open(3, p, {fio::form::formatted, fio::status::old}), 0);  // missing
  EXPECT_FALSE(fio::is_open(3));
  ASSERT_EQ(fio::open(3, p, {fio::form::formatted, fio::status::new_file}), 0);
  EXPECT_EQ(fio::write_line(3, "one"), 0);
  // Opening the open unit again keeps the file and its position.
  ASSERT_EQ(fio::open(3, dir.file("other.txt"), {fio::form::formatted, fio::status::replace}), 0);
  EXPECT_EQ(fio::write_line(3, "two"), 0);
  EXPECT_EQ(fio::name_of(3), p);
  fio::close(3);
  EXPECT_FALSE(fs::exists(dir.file("other.txt")));
  EXPECT_EQ(tk::slurp(p), "one\ntwo\n");
  EXPECT_NE(fio::open(3, p, {fio::form::formatted, fio::status::new_file}), 0);  // exists
  // unknown + append continues the file; replace empties it.
  ASSERT_EQ(fio::open(3, p, {fio::form::formatted, fio::status::unknown, fio::position::append}), 0);
  fio::write_line(3, "three");
  fio::close(3);
  EXPECT_EQ(tk::slurp(p), "one\ntwo\nthree\n");
  ASSERT_EQ(fio::open(3, p, {fio::form::formatted, fio::status::replace}), 0);
  fio::write_line(3, "new");
  fio::close(3);
  EXPECT_EQ(tk::slurp(p), "new\n");
  // unknown at the start of an existing file: the first line written becomes
  // the last one, as a sequential write does.
  ASSERT_EQ(fio::open(3, p, {fio::form::formatted, fio::status::unknown, fio::position::asis}), 0);
  fio::write_line(3, "N");
  fio::close(3);
  EXPECT_EQ(tk::slurp(p), "N\n");
}

// Units of any number, low (the program's own) and high (those handed out
// by free_unit), open, write, close and open again independently.
TEST_F(TextUnits, LowAndHighUnitNumbersKeepTheirOwnFiles) {
  const int units[] = {0, 3, 255, 256, 1000, 70000};
  for (int u : units) {
    SCOPED_TRACE(u);
    ASSERT_EQ(fio::open(u, dir.file("u" + std::to_string(u)), {fio::form::formatted, fio::status::replace}), 0);
  }
  EXPECT_EQ(fio::free_unit(1000), 1001);
  EXPECT_FALSE(fio::is_open(-1));
  EXPECT_FALSE(fio::is_open(4));
  for (int u : units) EXPECT_EQ(fio::write_line(u, "unit " + std::to_string(u)), 0);
  for (int u : units) fio::close(u);
  for (int u : units) {
    SCOPED_TRACE(u);
    EXPECT_FALSE(fio::is_open(u));
    EXPECT_EQ(tk::slurp(dir.file("u" + std::to_string(u))), "unit " + std::to_string(u) + "\n");
  }
  ASSERT_EQ(fio::open(255, dir.file("again"), {fio::form::formatted, fio::status::replace}), 0);
  EXPECT_EQ(fio::name_of(255), dir.file("again"));
  fio::close(255);
}

TEST_F(TextUnits, WritingAClosedUnitFails) {
  EXPECT_GT(fio::write_line(77, "x"), 0);
  EXPECT_FALSE(fio::last_error().empty());
}

TEST_F(TextUnits, BackspaceAndRewriteOfTheLastLine) {
  std::string p = dir.file("rpt.txt");
  ASSERT_EQ(fio::open(62, p, {fio::form::formatted, fio::status::replace}), 0);
  fio::write_line(62, "BEGIN");
  fio::write_line(62, "progress 10");
  ASSERT_EQ(fio::rewrite_last_line(62, "progress 20"), 0);
  ASSERT_EQ(fio::rewrite_last_line(62, "p 3"), 0);
  fio::write_line(62, "END");
  fio::flush(62);
  EXPECT_EQ(tk::slurp(p), "BEGIN\np 3\nEND\n");
  // Step back over END and read it again.
  ASSERT_EQ(fio::backspace(62), 0);
  std::string line;
  ASSERT_EQ(fio::read_line(62, line), 0);
  EXPECT_EQ(line, "END");
  EXPECT_EQ(fio::read_line(62, line), -1);
  // A write after stepping back over two lines cuts what followed.
  fio::backspace(62);
  fio::backspace(62);
  fio::write_line(62, "cut");
  fio::flush(62);
  EXPECT_EQ(tk::slurp(p), "BEGIN\ncut\n");
  fio::rewrite_last_line(62, "p 3");
  fio::write_line(62, "END");
  fio::close(62);
  // Reopened (as after a restart): the last line is found from the end of the file.
  ASSERT_EQ(fio::open(62, p, {fio::form::formatted, fio::status::unknown, fio::position::append}), 0);
  ASSERT_EQ(fio::rewrite_last_line(62, "completed."), 0);
  fio::close(62);
  EXPECT_EQ(tk::slurp(p), "BEGIN\np 3\ncompleted.\n");
}

// A read-only unit takes its file in blocks of 64 KB: lines that start in one
// block and end in the next (one longer than a block, a CR and its LF in
// two blocks) come back whole, as they were written.
TEST_F(TextUnits, ReadOnlyUnitsReadLinesAcrossTheReadBlocks) {
  constexpr std::size_t block = 65536;
  std::vector<std::string> want;
  std::string text;
  const auto add = [&](const std::string& line, const char* end) {
    want.push_back(line);
    text += line;
    text += end;
  };
  for (int k = 0; text.size() < block - 40; ++k) add("line " + std::to_string(k), "\n");
  // The CR of this line is the block's last byte, its LF the next block's first.
  add(std::string(block - 1 - text.size(), 'a'), "\r\n");
  ASSERT_EQ(text.size(), block + 1);
  add(std::string(block + 100, 'b'), "\n");  // longer than a block
  add("", "\n");
  add("last", "");  // no final newline
  std::string p = dir.file("blocks.dat");
  tk::spit(p, text);
  ASSERT_EQ(fio::open(4, p, {fio::form::formatted, fio::status::old, fio::position::asis, fio::action::read}), 0);
  std::string s;
  std::vector<std::string> got;
  while (fio::read_line(4, s) == 0) got.push_back(s);
  EXPECT_EQ(got, want);
  fio::close(4);
}

TEST_F(TextUnits, ReadOnlyUnitsStepBackOverManyLines) {
  std::string p = dir.file("job.dat");
  tk::spit(p, "l1\r\nl2\n\nl4");  // CRLF, an empty line, no final newline
  ASSERT_EQ(fio::open(4, p, {fio::form::formatted, fio::status::old, fio::position::asis, fio::action::read}), 0);
  std::string s;
  std::vector<std::string> got;
  while (fio::read_line(4, s) == 0) got.push_back(s);
  EXPECT_EQ(got, (std::vector<std::string>{"l1", "l2", "", "l4"}));
  for (int i = 0; i < 3; ++i) fio::backspace(4);
  ASSERT_EQ(fio::read_line(4, s), 0);
  EXPECT_EQ(s, "l2");
  fio::rewind(4);
  ASSERT_EQ(fio::read_line(4, s), 0);
  EXPECT_EQ(s, "l1");
  EXPECT_GT(fio::write_line(4, "x"), 0);  // read-only
}

// The look ahead counts the lines from the read position on that pass the
// test, up to the first that does not, and reads none of them.
TEST_F(TextUnits, ALookAheadCountsLinesWithoutReadingThem) {
  std::string p = dir.file("cards.dat");
  tk::spit(p, "HEAD\n1 2\n  3\n\t4\nEND\n5\n");
  const auto number = [](std::string_view l) {
    const std::size_t b = l.find_first_not_of(" \t");
    return b != std::string_view::npos && std::isdigit(static_cast<unsigned char>(l[b])) != 0;
  };
  EXPECT_EQ(fio::leading_lines(4, number), 0u);  // not open
  ASSERT_EQ(fio::open(4, p, {fio::form::formatted, fio::status::old, fio::position::asis, fio::action::read}), 0);
  EXPECT_EQ(fio::leading_lines(4, number), 0u);  // HEAD comes first
  std::string s;
  ASSERT_EQ(fio::read_line(4, s), 0);
  EXPECT_EQ(fio::leading_lines(4, number), 3u);
  EXPECT_EQ(fio::leading_lines(4, [](std::string_view) { return true; }), 5u);
  ASSERT_EQ(fio::read_line(4, s), 0);
  EXPECT_EQ(s, "1 2");
  fio::close(4);
  ASSERT_EQ(fio::open(5, p, {fio::form::formatted, fio::status::replace}), 0);
  EXPECT_EQ(fio::leading_lines(5, number), 0u);  // a unit that is written
}

// A file that can be read only once (a pipe) gives its lines all the same.
TEST_F(TextUnits, APipeIsReadAsAFile) {
  std::string p = dir.file("pipe");
  ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
  std::thread writer([&p] {
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) return;
    std::fputs("one\r\ntwo\n\nlast", f);
    std::fclose(f);
  });
  const int rc = fio::open(4, p, {fio::form::formatted, fio::status::old, fio::position::asis, fio::action::read});
  writer.join();
  ASSERT_EQ(rc, 0);
  std::string s;
  std::vector<std::string> got;
  while (fio::read_line(4, s) == 0) got.push_back(s);
  EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "", "last"}));
  fio::close(4);
}

TEST_F(TextUnits, ScratchFilesVanishAtClose) {
  ASSERT_EQ(fio::open(47, dir.file("x"), {fio::form::unformatted, fio::status::scratch}), 0);
  std::string name = fio::name_of(47);
  EXPECT_TRUE(fs::exists(name));
  EXPECT_EQ(fs::path(name).parent_path(), dir.path());
  fio::write_record(47, fio::record().i4(5));
  fio::rewind(47);
  fio::record_in r;
  ASSERT_EQ(fio::read_record(47, r), 0);
  EXPECT_EQ(r.i4(), 5);
  fio::close(47);
  EXPECT_FALSE(fs::exists(name));
}

TEST_F(TextUnits, CloseCanDeleteTheFile) {
  std::string p = dir.file("gen.dat");
  ASSERT_EQ(fio::open(4, p, {fio::form::formatted, fio::status::replace}), 0);
  fio::close(4, true);
  EXPECT_FALSE(fs::exists(p));
  EXPECT_EQ(fio::close(4), 0);  // closing a closed unit does nothing
}

TEST_F(TextUnits, LinesFromManyThreadsStayWhole) {
  std::string p = dir.file("log.txt");
  ASSERT_EQ(fio::open(55, p, {fio::form::formatted, fio::status::replace}), 0);
  const std::string a(200, 'a'), b(200, 'b');
  std::vector<std::thread> th;
  for (int t = 0; t < 4; ++t)
    th.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) fio::write_line(55, t % 2 ? a : b);
    });
  for (auto& x : th) x.join();
  fio::close(55);
  auto lines = tk::lines_of(p);
  ASSERT_EQ(lines.size(), 2000u);
  for (auto& l : lines) EXPECT_TRUE(l == a || l == b);
}

}  // namespace
