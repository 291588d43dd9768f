// Cards of positional numbers (numbers_only, card_named, after_set_name):
// element cards and node list lines hold numbers only after their label or
// a leading SET and its set name, within their count.
#include <gtest/gtest.h>

#include <string>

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
