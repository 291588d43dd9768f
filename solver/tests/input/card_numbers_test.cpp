// Cards of positional numbers (numbers_only, card_named, after_set_name):
// element cards and node list lines hold numbers only after their label or
// a leading SET and its set name, within their count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

TEST(CardNumbers, ACardOfPositionalNumbersStopsOnAWordALabelOrAWrongCount) {
  struct row {
    const char* card;
    int nmin, nmax;
    bool set;             // a list line that may name a node set
    const char* message;  // empty: the card passes
  };
  const row rows[] = {
      {"7 1 1 2 5 0.5\n", 5, 6, false, ""},
      {"7 1 1 2 SECNO = 5\n", 5, 6, false, "T: ELEMENT 7 HOLDS NUMBERS ONLY, NOT SECNO"},
      {"7 1 1 2 'FIVE'\n", 5, 6, false, "T: ELEMENT 7 HOLDS NUMBERS ONLY, NOT THE LABEL 'FIVE'"},
      // The typed word ends at its "/", which continues the card.
      {"7 1 1 @../x\n2 5\n", 5, 6, false, "T: ELEMENT 7 HOLDS NUMBERS ONLY, NOT @.."},
      {"X1 1 1 2 5\n", 5, 6, false, "T: ELEMENT CARD HOLDS NUMBERS ONLY, NOT X1"},
      {"7 1 1 2 5 0.5 9\n", 5, 6, false, "T: ELEMENT 7 HOLDS 7 NUMBERS, AT MOST 6"},
      {"7 1 1 2\n", 5, 6, false, "T: ELEMENT 7 HOLDS 4 NUMBERS, AT LEAST 5"},
      // A set named by a word, a label or a number takes the label's place.
      {"SET = BLANK 1 0.5\n", 0, 60, true, ""},
      {"SET 'Blank' 1 0.5\n", 0, 60, true, ""},
      {"SET = 5 1 0.5\n", 0, 60, true, ""},
      {"SET = BLANK 1 O.5\n", 0, 60, true, "T: ELEMENT CARD HOLDS NUMBERS ONLY, NOT O.5"},
      {"SET 'Blank' 1 'B'\n", 0, 60, true, "T: ELEMENT CARD HOLDS NUMBERS ONLY, NOT THE LABEL 'B'"},
      {"4 SET = BLANK 1\n", 0, 60, true, "T: ELEMENT 4 HOLDS NUMBERS ONLY, NOT SET"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.card);
    tk::card_deck deck(r.card);
    const tk::stop_info s = tk::catch_stop([&] {
      c_input::listen("T");
      c_input::numbers_only("T", c_input::card_named("ELEMENT"), r.nmin, r.nmax,
                            r.set ? c_input::after_set_name() : 1);
    });
    EXPECT_EQ(s.stopped, *r.message != '\0') << s.message;
    if (s.stopped) {
      EXPECT_EQ(s.message, r.message);
    }
  }
}

// The card that closes a block holds its keyword alone: a last card whose
// stray "/" continues it onto the closing card stops at its typed word (or
// at the keyword) instead of closing the block without it.
TEST(CardNumbers, TheClosingCardOfABlockHoldsItsKeywordAlone) {
  struct row {
    const char* cards;
    bool closes;
    const char* message;  // empty: no stop
  };
  const row rows[] = {
      {"END_ELEMENTS\n", true, ""},
      {"7 1 1 2 5\n", false, ""},
      {"7 1 1 @../x\nEND_ELEMENTS\n", false, "T: ELEMENT 7 HOLDS NUMBERS ONLY, NOT @.."},
      {"7 1 1 2 /\nEND_ELEMENTS\n", false, "T: ELEMENT 7 HOLDS NUMBERS ONLY, NOT ENDELEMENTS"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    tk::card_deck deck(r.cards);
    bool closes = false;
    const tk::stop_info s = tk::catch_stop([&] {
      c_input::listen("T");
      closes = c_input::closes_block("ENDELE", "T", c_input::card_named("ELEMENT"));
    });
    EXPECT_EQ(s.stopped, *r.message != '\0') << s.message;
    if (s.stopped) {
      EXPECT_EQ(s.message, r.message);
    } else {
      EXPECT_EQ(closes, r.closes);
    }
  }
}

// A history request c names point (c - 1) % per + 1 of element (c - 1) /
// per + 1, which the set must hold.
TEST(CardNumbers, HistoryRequestsNameElementsOfTheirSet) {
  const auto holds = [](int e) { return e == 2 || e == 5; };
  struct row {
    std::vector<int> codes;
    int per;
    const char* message;  // empty: every request holds
  };
  const row rows[] = {
      {{2, 5}, 1, ""},
      {{2, 3}, 1, "W: REQUESTED ELEMENT 3 IS NOT IN SET SHEET"},
      {{0}, 1, "W: REQUESTED ELEMENT 0 IS NOT IN SET SHEET"},
      {{5, 6, 17, 20}, 4, ""},  // elements 2 and 5 of four points
      {{4}, 4, "W: REQUESTED GAUSS POINT 4 NAMES ELEMENT 1, WHICH SET SHEET DOES NOT HOLD"},
      {{-3}, 4, "W: REQUESTED GAUSS POINT -3 NAMES ELEMENT 0, WHICH SET SHEET DOES NOT HOLD"},
      {{}, 4, ""},
  };
  for (const row& r : rows) {
    tk::card_deck deck("");
    const tk::stop_info s = tk::catch_stop(
        [&] { c_input::requests_in_set("W", "SHEET  ", r.codes.data(), int(r.codes.size()), r.per, holds); });
    EXPECT_EQ(s.stopped, *r.message != '\0') << s.message;
    if (s.stopped) {
      EXPECT_EQ(s.message, r.message);
    }
  }
}
