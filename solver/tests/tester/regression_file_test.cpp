// The writers of the regression-test file (formats used again line after
// line, the list-directed text line) and the file body of gentesterfile
// with the records an element type adds; the file is one of the run,
// written anew at every stage end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/mversion.h"
#include "mainp/npo_db.h"
#include "tester/tester_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
using lines = std::vector<std::string>;

namespace {

class RegressionFile : public ::testing::Test {
 protected:
  tk::card_deck deck{"END_DATA\n"};
  // What the writer wrote on a unit of its own.
  template <class F>
  lines written(F f) {
    const std::string path = deck.dir().file("out.txt");
    fio::open(77, path, {fio::form::formatted, fio::status::replace});
    f(77);
    fio::close(77);
    return tk::lines_of(path);
  }
};

}  // namespace

TEST_F(RegressionFile, FormatsAreUsedAgainLineAfterLine) {
  const std::vector<double> five = {1.0, -2.5, 0.0, 1234.5, 1.0e-3};
  EXPECT_EQ(written([&](int u) { tester_db::writereal1dimarray(u, five, "(3E15.7)"); }),
            (lines{"  0.1000000E+01 -0.2500000E+01  0.0000000E+00", "  0.1234500E+04  0.1000000E-02"}));
  // Column after column: the first index runs fastest.
  rmat a(2, 2);
  a(1, 1) = 1.0, a(2, 1) = 2.0, a(1, 2) = 3.0, a(2, 2) = 4.0;
  EXPECT_EQ(written([&](int u) { tester_db::writereal2dimarray(u, a, "(2X,3F6.2)"); }),
            (lines{"    1.00  2.00  3.00", "    4.00"}));
  EXPECT_EQ(written([&](int u) { tester_db::writeintegerscalar(u, 42, "(I10)"); }), (lines{"        42"}));
  EXPECT_EQ(written([&](int u) { tester_db::writeintegerscalar(u, 7, "(i5.3)"); }), (lines{"  007"}));
  EXPECT_EQ(written([&](int u) { tester_db::writerealscalar(u, 0.5, "(ES10.2E3)"); }), (lines{" 5.00E-001"}));
  EXPECT_EQ(written([&](int u) { tester_db::writestring(u, "COORA"); }), (lines{" COORA"}));
  // No values: one empty line.
  EXPECT_EQ(written([&](int u) { tester_db::writereal1dimarray(u, {}, "(3E15.7)"); }), (lines{""}));
}

TEST_F(RegressionFile, AFormatOutsideTheSupportedSetStopsTheRun) {
  for (const char* f : {"3E15.7", "(A10)", "(2X)", "(E15)", "(I10)"}) {
    SCOPED_TRACE(f);
    tk::card_deck fresh("END_DATA\n");  // a stop closes the run log
    const tk::stop_info s = tk::catch_stop([&] { tester_db::writerealscalar(6, 1.0, f); });
    EXPECT_TRUE(s.stopped);
    EXPECT_NE(s.message.find("TESTER_DB: FORMAT NOT SUPPORTED"), std::string::npos) << s.message;
  }
}

namespace {

// An element type that adds its records to the test file.
void regression_file_test_type(etask t, const elemnt_args&) {
  if (t != etask::TESTER) return;
  const int u = tester_db::gettesterwriteunit();
  tester_db::writestring(u, "ELEMENT SET: SOLID");
  tester_db::writereal1dimarray(u, std::vector<double>{0.25, 0.5}, "(3E15.7)");
}

}  // namespace

TEST_F(RegressionFile, TheFileHoldsTheVersionTheCoordinatesAndTheRecordsOfTheElementTypes) {
  ctrl_db::ndime = 2;
  ctrl_db::npoin = 2;
  npo_db::coora = rmat(2, 2);
  npo_db::coora(1, 1) = 1.0, npo_db::coora(2, 1) = 2.0, npo_db::coora(1, 2) = 3.0, npo_db::coora(2, 2) = -4.0;
  esets_db::esets = 1;
  esets_db::eset(1) = 18;
  elemnt_table::elem(18) = &regression_file_test_type;

  name_db::output = "job.@1";
  c_input::openfi(tester_db::gettesterwriteunit());
  tester_db::gentesterfile();
  fio::close(tester_db::gettesterwriteunit());
  // The next stage writes the same file anew.
  npo_db::coora(1, 1) = 5.0;
  name_db::output = "job.@2";
  c_input::openfi(tester_db::gettesterwriteunit());
  tester_db::gentesterfile();
  fio::close(tester_db::gettesterwriteunit());

  std::string version = mversion::program_version_get("VERSION");
  version.erase(0, version.find_first_not_of(' '));
  EXPECT_EQ(tk::lines_of(deck.dir().file("job.tst")),
            (lines{" version", " 16mar2017", " SolverVersion", " " + std::string(trim(version)), " NPOIN",
                   "         2", " COORA", "  0.5000000E+01  0.2000000E+01  0.3000000E+01", " -0.4000000E+01",
                   " GAUSS POINT VARIABLES", " ELEMENT SET: SOLID", "  0.2500000E+00  0.5000000E+00", " END"}));
  EXPECT_FALSE(std::filesystem::exists(deck.dir().file("job.@1.tst")));
  EXPECT_FALSE(std::filesystem::exists(deck.dir().file("job.@2.tst")));
}
