// The start banner line by line (new run and restart, with a comment in
// place of the version text), the progress line with its estimate to the
// end of the stage in the run log and on the screen, and the version texts.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "mainp/mversion.h"
#include "mainp/screen.h"
#include "mainp/timing.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
using lines = std::vector<std::string>;

namespace {

std::string blanks(int n) { return std::string(std::size_t(n), ' '); }

// Read by the fixture's clock lambda, which captures nothing, so the variable has to live at
// namespace scope. SetUp does not set it back: a test whose result depends on the clock assigns it
// before the call.
double now = 0.0;

// Runs each test with a fixed date, a settable clock and unit 55 open on a report in its own
// directory, so that screen text and run log can be compared with literal lines.
class Banner : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    set_date([](date3& d, hour3& h) {
      // Year, month, day; the banner prints them the other way round, as 07/03/2024, and pads the
      // hour to 09:05:41.
      d = {2024, 3, 7};
      h = {9, 5, 41};
    });
    set_clock([] { return now; });
    ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
  }
  void TearDown() override { tk::reset_all(); }
  // Flushes the unit before the file is read through its path, as lines still buffered would be
  // absent from the result.
  lines log() {
    fio::flush(55);
    return tk::lines_of(dir.file("job.rep"));
  }
  // Keeps empty lines but drops text after the last newline: "a\n\nb" gives "a" and "". A banner
  // whose last line is not ended therefore comes out one line short and fails the comparison.
  static lines split(const std::string& s) {
    lines v;
    std::size_t b = 0;
    for (std::size_t e; (e = s.find('\n', b)) != std::string::npos; b = e + 1) v.push_back(s.substr(b, e - b));
    return v;
  }
  tk::tmpdir dir;
};

}  // namespace

TEST_F(Banner, NewRun) {
  name_db::comver = "Trial run";
  // A name other than the expected one, to show that screin itself sets the program name.
  name_db::prognm = "OTHER";
  now = 42.5;
  double cpui = 0.0;
  auto s = tk::catch_stop([&] { screin("BEGINP", cpui); });
  ASSERT_FALSE(s.stopped);
  EXPECT_EQ(cpui, 42.5);
  EXPECT_EQ(name_db::prognm, "VOSK");
  // The first 11 characters of the build text are its date, as in "Mmm dd yyyy"; the time of day
  // after them is not in the banner.
  const std::string build = mversion::program_version_get("BUILD");
  lines expected(7, "");
  expected.insert(expected.end(), {
                                      blanks(36) + "V O S K ",
                                      "",
                                      blanks(33) + "version: Trial run",
                                      blanks(33) + "date   : " + build.substr(0, 11),
                                      "",
                                      blanks(33) + "kernel: " + mversion::program_version_get("VERSION"),
                                      "",
                                      blanks(14) + "       COMPOSITE STRUCTURES DYNAMIC ANALYSIS      ",
                                      blanks(14) + "           Incremental Explicit Approach          ",
                                      blanks(64),
                                      "",
                                      "",
                                      "",
                                      "*** VOSK Solver     Started at  09:05:41  on  07/03/2024",
                                  });
  EXPECT_EQ(split(s.screen), expected);
  EXPECT_EQ(log(), expected);
}

TEST_F(Banner, Restart) {
  double cpui = 0.0;
  auto s = tk::catch_stop([&] { screin("RESTAR", cpui); });
  ASSERT_FALSE(s.stopped);
  const lines expected = {"*** VOSK Solver  RE-Started at  09:05:41  on  07/03/2024",
                          "     kernel: " + mversion::program_version_get("VERSION"), ""};
  EXPECT_EQ(split(s.screen), expected);
  EXPECT_EQ(log(), expected);
}

// Here comver is not assigned after the reset, so the version line falls back to the text of
// banner_version.
TEST_F(Banner, TheBannerShowsTheBuildsVersionTextWithoutAComment) {
  double cpui = 0.0;
  auto s = tk::catch_stop([&] { screin("BEGINP", cpui); });
  EXPECT_NE(s.screen.find(blanks(33) + "version: " + mversion::banner_version() + "\n"), std::string::npos);
}

TEST_F(Banner, AFailedRunLogStopsTheRun) {
  // With unit 55 closed the banner cannot reach the log, and screin has to stop the run instead of
  // going on.
  fio::close(55);
  double cpui = 0.0;
  auto s = tk::catch_stop([&] { screin("BEGINP", cpui); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "Problems detected in \"screin\".");
}

TEST_F(Banner, ProgressLines) {
  // The reference is taken at step 0, time 0, clock 0.5; the run started at
  // clock 0. At clock 3725.5 and time 1.0 of a stage ending at 4.0 the run
  // has taken 3725 s (1:02:05) and a quarter of the stage 3725 s of CPU:
  // three quarters more are 11175 s at the same increment (3:06:15), half of
  // that when the increment has doubled since the reference (5587 s,
  // 1:33:07). Without progress since the reference there is no estimate.
  struct progress_case {
    int step;
    double dtime, ttime;
    std::string log, screen;
  };
  // The estimates agree with a cost per step: 3725 s over 100 steps is 37.25 s. The remaining time
  // of 3.0 takes 300 steps at 0.01, or 11175 s, and 150 steps at 0.02, or 5587.5 s, shown without
  // the fraction.
  const std::vector<progress_case> table = {
      {100, 0.01, 1.0,
       "*STEP= 100   DelT=  0.1000E-01   T= 0.1000E+01   CPU* 1:02:05,  CPU* to end stage 3:06:15",
       "> 100  DT= 0.100E-01  Progress: 25.0%  ElapseT: 1:02:05  To end stg: 3:06:15"},
      {100, 0.02, 1.0,
       "*STEP= 100   DelT=  0.2000E-01   T= 0.1000E+01   CPU* 1:02:05,  CPU* to end stage 1:33:07",
       "> 100  DT= 0.200E-01  Progress: 25.0%  ElapseT: 1:02:05  To end stg: 1:33:07"},
      {100, 0.01, 0.0,
       "*STEP= 100   DelT=  0.1000E-01   T= 0.0000E+00   CPU* 1:02:05,  CPU* to end stage 0:00:00",
       "> 100  DT= 0.100E-01  Progress:  0.0%  ElapseT: 1:02:05  To end stg: 0:00:00"},
  };
  for (const progress_case& c : table) {
    reset_screen();
    fio::close(55);
    // Opened again with replace, so that the log holds the line of this row alone.
    ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
    bool tflag = true;
    now = 0.5;
    // With tflag set the call only takes the reference: it clears the flag and writes neither to
    // the screen nor to the log. The second call passes the cleared flag and prints.
    auto ref = tk::catch_stop([&] { screen(0, c.dtime, 0.0, 0.0, 4.0, tflag); });
    EXPECT_FALSE(tflag);
    EXPECT_EQ(ref.screen, "");
    EXPECT_TRUE(log().empty());
    now = 3725.5;
    auto s = tk::catch_stop([&] { screen(c.step, c.dtime, c.ttime, 0.0, 4.0, tflag); });
    ASSERT_FALSE(s.stopped);
    EXPECT_EQ(log(), lines{c.log});
    // Not a terminal here: an ordinary line.
    EXPECT_EQ(s.screen, c.screen + "\n");
  }
}

TEST_F(Banner, TheScreenLineIsCutAt79Characters) {
  bool tflag = true;
  now = 0.5;
  // The reference step lies 100 below the later one, which keeps the estimate at 3:06:15 as in the
  // first row of the table above.
  screen(1234567790, 0.01, 0.0, 0.0, 4.0, tflag);
  now = 3725.5;
  auto s = tk::catch_stop([&] { screen(1234567890, 0.01, 1.0, 0.0, 4.0, tflag); });
  // The whole line would have 83 characters, so the last four, "6:15", are lost; the newline comes
  // on top of the 79. The log line is not cut.
  EXPECT_EQ(s.screen, "> 1234567890  DT= 0.100E-01  Progress: 25.0%  ElapseT: 1:02:05  To end stg: 3:0\n");
  EXPECT_EQ(log(), lines{"*STEP= 1234567890   DelT=  0.1000E-01   T= 0.1000E+01   CPU* 1:02:05,  CPU* to end "
                         "stage 3:06:15"});
}

TEST(VersionTexts, KindsAndTheVersionLine) {
  const std::string v = mversion::program_version_get("VERSION");
  const std::string b = mversion::program_version_get("BUILD");
  EXPECT_FALSE(v.empty());
  EXPECT_LE(v.size(), 28u);
  EXPECT_EQ(mversion::program_version_get("SOLUTION"), "32R");
  // The day may be padded with a blank instead of a zero, so the date part has 11 characters on
  // any day.
  EXPECT_TRUE(std::regex_match(b, std::regex(R"([A-Z][a-z]{2} [ \d]\d \d{4} \d\d:\d\d:\d\d)"))) << b;
  const std::string full = "Solver: " + v + " [32R " + b + "]";
  EXPECT_EQ(mversion::program_version_get("FULLVERSION"), full);
  // A kind that is not known gives the full text, not an empty string or a stop.
  EXPECT_EQ(mversion::program_version_get("ANYTHING"), full);
  EXPECT_EQ(mversion::build_date(), b.substr(0, 11));

  auto s = tk::catch_stop([] {
    mversion::program_version_wrt(0, "FULLVERSION");
    // The trailing blank is deliberate: a padded kind must still select VERSION and not fall
    // through to the full text.
    mversion::program_version_wrt(0, "VERSION ");
    mversion::program_version_wrt(0, "SOLUTION");
  });
  // The full text already begins with "Solver: " and is written as it is; the two shorter kinds
  // get that prefix when written.
  EXPECT_EQ(s.screen, full + "\nSolver: " + v + "\nSolver: 32R\n");
}
