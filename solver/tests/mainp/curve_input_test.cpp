// Curve input: the CURVE_DATA card of every type with its keys and
// defaults, curves defined by points with their sample cards and phase, the
// references of type 20 to earlier curves, and the input errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainp/curv_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Flattens a curve into a plain vector, so that one comparison checks its length and every slot.
// vec counts from 1, so slot 1 lands at index 0 of the result.
std::vector<double> params(const curv_db::curpar& c) {
  std::vector<double> v;
  for (int i = 1; i <= c.dim; ++i) v.push_back(c.vec(i));
  return v;
}

// Compares whole lines, so leading blanks and column widths of the listing count too.
bool curve_input_test_has_line(const std::vector<std::string>& l, const std::string& s) {
  for (const auto& x : l)
    if (x == s) return true;
  return false;
}

}  // namespace

TEST(CurveInput, EveryTypeWithItsKeysAndDefaults) {
  struct row {
    const char* card;
    // Passed to rdcurv beside the card and decides slot 2: in the rows below VELOC gives -1, FORCE
    // 1 and COUTP 0.
    const char* stype;
    std::vector<double> expect;
  };
  // Slot 1 holds the type, slots 3 and 4 START and END; without a key these are 0 and 1e9, or 1e20
  // for type 12. From slot 5 on the layout depends on the type: FREQ is in slot 6 for type 4 but
  // in slot 7 for type 8, where FREQ=3, PHASE=0.25, CONST=1 ends as 1, 1, 3, 0.25.
  const std::vector<row> rows = {
      {"CURVE_DATA, LTYPE=1", "VELOC", {1, -1, 0, 1e9, 1.0}},
      {"CURVE_DATA, LTYPE=12", "FORCE", {12, 1, 0, 1e20, 1.0}},
      {"CURVE_DATA, LTYPE=1, START=0.5, END=2, CONST=3", "COUTP", {1, 0, 0.5, 2, 3}},
      {"CURVE_DATA, LTYPE=2, FREQ=6", "FORCE", {2, 1, 0, 1e9, 0, 1, 6, 0}},
      {"CURVE_DATA, LTYPE=4, FREQ=2, AMPLI=5", "VELOC", {4, -1, 0, 1e9, 5, 2}},
      {"CURVE_DATA, LTYPE=5, FREQ=2", "VELOC", {5, -1, 0, 1e9, 1, 2}},
      {"CURVE_DATA, LTYPE=7, FREQ=0.1", "VELOC", {7, -1, 0, 1e9, 1, 0.1}},
      {"CURVE_DATA, LTYPE=8, FREQ=3, PHASE=0.25, CONST=1", "FORCE", {8, 1, 0, 1e9, 1, 1, 3, 0.25}},
      {"CURVE_DATA, LTYPE=9, AMPLI=10, STINC=1, FREQ=0.5", "FORCE", {9, 1, 0, 1e9, 1, 10, 0.5, 1}},
      {"CURVE_DATA, LTYPE=10, FREQ=4", "FORCE", {10, 1, 0, 1e9, 1, 4}},
      {"CURVE_DATA, LTYPE=11, FREQ=4, CONST=2", "FORCE", {11, 1, 0, 1e9, 2, 1, 4}},
      {"CURVE_DATA, LTYPE=12, TANGT=0.5, END=3", "FORCE", {12, 1, 0, 3, 0.5}},
      {"CURVE_DATA, LTYPE=20", "VELOC", {20, -1, 0, 1e9, 0, 1, 1, 0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.card);
    // A new deck for each row; the count of 1 expected below holds only if no curve of the row
    // before remains.
    tk::card_deck deck(std::string(r.card) + "\n");
    rdcurv(r.stype, "C");
    // Fatal on failure, because the checks below dereference tailcp.
    ASSERT_NE(curv_db::tailcp, nullptr);
    EXPECT_EQ(curv_db::nlcur, 1);
    EXPECT_EQ(curv_db::tailcp->name, "C");
    EXPECT_EQ(curv_db::tailcp->dim, int(r.expect.size()));
    EXPECT_EQ(params(*curv_db::tailcp), r.expect);
  }
}

TEST(CurveInput, CurveDefinedByPoints) {
  // Two curves in one deck: the second read goes on where the first stopped, so NUMPTS must match
  // the sample cards. The packed length is 5 + 2 x NUMPTS, here 11 and 9. The second curve also
  // shows that two samples at the same time are accepted.
  tk::card_deck deck(
      "CURVE_DATA, LTYPE=3, NUMPTS=3, PHASE=0.5\n"
      "0 0\n"
      "TIME=1, VALUE=2\n"
      "VALUE=4 TIME=3\n"
      "CURVE_DATA, LTYPE=3, NUMPTS=2\n"
      "TIME=0.2, VALUE=1\n"
      "0.2 1\n");
  // Set before the reads, whose sample lines in the listing are checked at the end.
  outp_db::iwrit = 1;
  rdcurv("VELOC", "PHASED");
  // Sample times shifted by the phase; slots 3 and 4 the first and last time.
  EXPECT_EQ(params(*curv_db::tailcp), (std::vector<double>{3, -1, 0.5, 3.5, 1, 0.5, 0, 1.5, 2, 3.5, 4}));
  rdcurv("VELOC", "SAME");
  // A card of keys and a card of bare numbers give the same pair.
  EXPECT_EQ(params(*curv_db::tailcp), (std::vector<double>{3, -1, 0.2, 0.2, 1, 0.2, 1, 0.2, 1}));
  EXPECT_EQ(curv_db::nlcur, 2);
  // New curves go in at the tail, so the head is still the first one read.
  EXPECT_EQ(curv_db::headcp->name, "PHASED");
  const auto l = deck.listing();
  EXPECT_TRUE(curve_input_test_has_line(l, " Note that curve was phased   0.5000E+00 seconds, as requested"));
  // The listing gives the shifted time, 1 + 0.5 = 1.5, not the one on the card.
  EXPECT_TRUE(curve_input_test_has_line(l, "  Sample Point         2 TIME   0.1500E+01 VALUE   0.2000E+01"));
  EXPECT_TRUE(curve_input_test_has_line(l, "  Sample Point         3 TIME   0.3500E+01 VALUE   0.4000E+01"));
}

TEST(CurveInput, ParametersTakenFromEarlierCurves) {
  tk::card_deck deck(
      "CURVE_DATA, LTYPE=1\n"
      "CURVE_DATA, LTYPE=1, CONST=2\n"
      "CURVE_DATA, LTYPE=20, CONST=5, FAMPLI='second', FPHASE='first'\n");
  rdcurv("VELOC", "first");
  rdcurv("VELOC", "second");
  rdcurv("VELOC", "combined");
  // A reference is stored as -1e6 times the position of the named curve: 'second' gives -2e6 and
  // 'first' -1e6. The named curves must therefore be read first. Slot 7 has no key here and keeps
  // its default of 1.
  EXPECT_EQ(params(*curv_db::tailcp), (std::vector<double>{20, -1, 0, 1e9, 5, -2e6, 1, -1e6}));
}

TEST(CurveInput, ErrorsStopTheRun) {
  struct row {
    const char* deck;
    const char* stype;
    const char* message;
  };
  // Messages about samples give the number of the one that failed: with NUMPTS = 3 and two good
  // cards, the card of four numbers is reported as sample 3.
  const std::vector<row> rows = {
      {"LOAD_DATA\n", "VELOC", "RDCUR1: CURVE_DATA CARD EXPECTED"},
      {"CURVE_DATA, LTYPE=6\n", "VELOC", "RDCURV: CURVE TYPE 6 not ALLOWED."},
      {"CURVE_DATA, LTYPE=13\n", "VELOC", "RDCUR1: ERROR IN CURVE TYPE ......."},
      {"CURVE_DATA, LTYPE=1\n", "SPEED", "RDCURV: not recognizable STYPE"},
      {"CURVE_DATA, LTYPE=3, NUMPTS=2\n0 0\nTME=1, VALUE=2\n", "VELOC", "RDCUR1: Error in the curve input."},
      {"CURVE_DATA, LTYPE=3, NUMPTS=2\n0 0\nTIME=1\n", "VELOC", "RDCUR1: Error in the curve input."},
      {"CURVE_DATA, LTYPE=3, NUMPTS=2\n0 0\nTIME=1, VALUE=2, SLOPE=3\n", "VELOC", "RDCUR1: Error in the curve input."},
      // A sample short: the next card is not taken as one.
      {"CURVE_DATA, LTYPE=3, NUMPTS=3\n0 0\n1 1\n3 1.0 0.0 0.0\n", "VELOC",
       "RDCUR1: A SAMPLE LINE HOLDS ONE TIME AND ONE VALUE (SAMPLE 3 OF NUMPTS = 3)"},
      {"CURVE_DATA, LTYPE=3, NUMPTS=2\n0.5\n", "VELOC",
       "RDCUR1: A SAMPLE LINE HOLDS ONE TIME AND ONE VALUE (SAMPLE 1 OF NUMPTS = 2)"},
      {"CURVE_DATA, LTYPE=3, NUMPTS=2\nTIME=0, VALUE=1\nEND_VEL_SET\n", "VELOC",
       "RDCUR1: THE CURVE ENDS BEFORE ITS LAST SAMPLE POINT (SAMPLE 2 OF NUMPTS = 2)"},
      {"CURVE_DATA, LTYPE=3, NUMPTS=0\n", "VELOC", "RDCURV: A CURVE DEFINED BY POINTS NEEDS A SAMPLE POINT"},
      {"CURVE_DATA, LTYPE=2\n", "VELOC", "GETINT: COMPULSORY PARAM. NOT FOUND: FREQ (Circular Frequency. <W>) ON THE CARD \"CURVE_DATA, LTYPE=2\""},
      {"CURVE_DATA, LTYPE=20, FCONST='none'\n", "VELOC", "FINDCURV: curve name not found"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.deck);
    tk::card_deck deck(r.deck);
    // Catches the stop, so that the remaining rows still run and the message can be compared.
    const auto st = tk::catch_stop([&] { rdcurv(r.stype, "C"); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
    // A curve that fails, even after some good samples, must not be left in the list.
    EXPECT_EQ(curv_db::headcp, nullptr);
  }
}
