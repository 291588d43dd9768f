// Every word of a card is taken by a reader or refused: a misspelt keyword,
// a keyword given twice and a card that no reader knows stop the run when
// the card is left, naming the line, the card, the word and the keyword it
// resembles; LAX makes that a warning.
#include <gtest/gtest.h>

#include <string>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// A deck whose words are accounted for, as in a run.
struct checked_deck : tk::card_deck {
  explicit checked_deck(const std::string& text) : tk::card_deck(text) { c_input::check_words = true; }
};

}  // namespace

TEST(CardWordsTaken, AMisspeltKeywordStopsWhenTheCardIsLeft) {
  checked_deck deck(
      "! a comment line\n"
      "YOUNG = 210000, POISS = 0.3\n"
      "UNAIX = 250, HARDS = 1000\n"
      "END_MATERIAL\n");
  c_input::listen("MATELA");
  c_input::getrea("YOUNG", 0.0, " Young ....");
  c_input::getrea("POISS", 0.0, " Poisson ....");
  c_input::listen("MATPLA");
  c_input::getrea("UNIAX", 0.0, " Yield ....");
  c_input::getrea("HARDS", 0.0, " Hardening ....");
  EXPECT_EQ(c_input::word_not_taken(),
            "LINE 3, CARD \"UNAIX = 250, HARDS = 1000\": UNAIX IS NOT A KEYWORD OF THIS CARD: UNIAX?");
  const tk::stop_info r = tk::catch_stop([] { c_input::listen("MATINP"); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.message, "MATPLA: LINE 3, CARD \"UNAIX = 250, HARDS = 1000\": UNAIX IS NOT A KEYWORD OF THIS CARD: UNIAX?");
  // The screen shows the reason and the card with its line.
  EXPECT_NE(r.screen.find(" LAST CARD READ (LINE 3): UNAIX = 250, HARDS = 1000\n"), std::string::npos) << r.screen;
  EXPECT_NE(deck.run_log().find("     AT LINE 3 OF THE DATA FILE\n"), std::string::npos) << deck.run_log();
}

TEST(CardWordsTaken, WhatTheGettersAndTheListsTakeAndAPushedBackCard) {
  checked_deck deck(
      "DEFINITION: SECTYP = SHELL1, NAME = STRIP, KIND = 'x'\n"
      "FLAG\n"
      "NODES\n"
      "1 2 3\n"
      "POINTS /\n"
      "  MORE\n"
      "END\n");
  // getchar and get_name take the word they read as the value; a label is
  // no word.
  c_input::listen("A");
  EXPECT_TRUE(c_input::exists("DEFINI"));
  EXPECT_EQ(c_input::getchar("SECTYP", "", " Type ...."), "SHELL1");
  EXPECT_EQ(c_input::get_name("NAME"), "STRIP");
  EXPECT_EQ(c_input::get_name("KIND"), "x");
  EXPECT_EQ(c_input::word_not_taken(), "");
  // A card handed back is taken by the next reader.
  c_input::listen("A");
  EXPECT_FALSE(c_input::exists("OTHER"));
  c_input::backs = true;
  c_input::listen("B");
  EXPECT_TRUE(c_input::exists("FLAG"));
  // A list read after its heading leaves the heading: the heading is checked
  // there, and once.
  c_input::listen("C");
  EXPECT_TRUE(c_input::exists("NODES"));
  int n = 0;
  c_input::rdfrin("C", c_input::intrd, n, 40);
  EXPECT_EQ(n, 3);
  // Words of every line of a continued card; the one not taken is named on
  // its own line.
  c_input::listen("D");
  EXPECT_TRUE(c_input::exists("POINTS"));
  EXPECT_EQ(c_input::word_not_taken(), "LINE 6, CARD \"MORE\": MORE IS NOT A KEYWORD OF THIS CARD");
  c_input::pass_over();  // skipped on purpose
  c_input::listen("E");
  EXPECT_TRUE(c_input::exists("END"));
}

TEST(CardWordsTaken, UnknownCardsRepeatedKeywordsAndLax) {
  checked_deck deck(
      "FOO_BAR_CARD: X = 1\n"
      "CONTROL: NDIME = 3, NDOFN = 3, NDOFN = 6\n"
      "TIME: DTSACL = 0.1\n"
      "END\n");
  c_input::listen("CONTOL");
  EXPECT_FALSE(c_input::exists("CONTRO"));
  EXPECT_EQ(c_input::word_not_taken(), "LINE 1, CARD \"FOO_BAR_CARD: X = 1\": FOOBARCARD IS NOT A CARD OF THIS PLACE");
  c_input::pass_over();
  c_input::listen("CONTOL");
  c_input::exists("CONTRO");
  c_input::getint("NDIME", 0, "- ");
  c_input::getint("NDOFN", 0, "- ");
  EXPECT_EQ(c_input::word_not_taken(),
            "LINE 2, CARD \"CONTROL: NDIME = 3, NDOFN = 3, NDOFN = 6\": NDOFN IS GIVEN TWICE ON THIS CARD: ONLY THE FIRST "
            "IS READ");
  c_input::pass_over();
  // LAX: a warning in the run log and the listing, and the run goes on.
  c_input::lax = true;
  c_input::listen("CONTOL");
  c_input::exists("TIME");
  c_input::getrea("DTSCAL", 1.0, "- ");
  const tk::stop_info r = tk::catch_stop([] { c_input::listen("CONTOL"); });
  EXPECT_FALSE(r.stopped);
  EXPECT_NE(deck.run_log().find(
                " WARNING: LINE 3, CARD \"TIME: DTSACL = 0.1\": DTSACL IS NOT A KEYWORD OF THIS CARD: DTSCAL? (IGNORED: "
                "LAX RUN)"),
            std::string::npos)
      << deck.run_log();
}
