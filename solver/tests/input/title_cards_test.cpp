// Title cards: c_input::rdtitle takes the strategy title and the names
// derived from it from a TITLE card, hands any other card to the next reader
// and makes up the titles of the strategy types that have one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/c_input_files.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
using strings = std::vector<std::string>;

TEST(TitleCards, ATitleCardGivesTheTitleAndItsTwoParts) {
  tk::card_deck deck("TITLE: Blank holder : closing\nNEW_STRATEGY\n");
  std::string text = "previous title";
  c_input::rdtitle("EXPLCT", 1, text);
  EXPECT_EQ(text, "Blank holder : closing");
  EXPECT_EQ(name_db::stgname, "Blank holder : closing");
  EXPECT_EQ(name_db::optname, "Blank holder");
  EXPECT_EQ(name_db::stgtype, "closing");
  // Two empty lines, the title after ten blanks in a field of 60, two empty lines.
  const strings list = deck.listing();
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list, (strings{"", "", std::string(10, ' ') + "Blank holder : closing" + std::string(60 - 22, ' '), "", ""}));
  c_input::listen("NEXT");  // the next card is read, not the title again
  EXPECT_EQ(lispa0::words(1), "NEWSTRATEGY");
}

TEST(TitleCards, TheLastColonDecidesAndATitleWithoutOneHasNoParts) {
  tk::card_deck deck("TITLE: Op 10: draw: second pass\nTITLE Plain title\n");
  std::string text;
  c_input::rdtitle("EXPLCT", 1, text);
  EXPECT_EQ(name_db::optname, "Op 10: draw");
  EXPECT_EQ(name_db::stgtype, "second pass");
  c_input::rdtitle("EXPLCT", 2, text);
  EXPECT_EQ(text, "Plain title");
  EXPECT_EQ(name_db::stgname, "Plain title");
  EXPECT_EQ(name_db::optname, "UNKNOWN");
  EXPECT_EQ(name_db::stgtype, "UNKNOWN");
}

TEST(TitleCards, ALongTitleIsListedCutButKeptWhole) {
  const std::string title = "Deep drawing of a rectangular cup with blank holder and drawbeads, stage one";  // 76
  tk::card_deck deck("TITLE: " + title + "\n");
  std::string text;
  c_input::rdtitle("EXPLCT", 1, text);
  EXPECT_EQ(text, title);
  EXPECT_EQ(deck.listing().at(2), std::string(10, ' ') + title.substr(0, 60));
}

TEST(TitleCards, UntitledStrategiesOfSomeTypesGetADefaultTitle) {
  struct expectation {
    std::string ptype;
    int istra;
    std::string title;
  };
  const expectation cases[] = {
      {"CUTTIN", 3, "CUTTING (STRATEGY 03)"},
      {"CUTTIN", 12, "CUTTING (STRATEGY 12)"},
      {"IMPLSP", 2, "IMPLICIT SPRINGBACK (STRATEGY 02)"},
      {"IMPLEI", 4, "IMPLICIT EIGENPROBLEM (STRATEGY 04)"},
      {"CUTMUL", 5, "MULTIPLE CUTTING (STRATEGY 05)"},
      {"TRAROT", 100, "POSITIONING (STRATEGY 100)"},
      {"EXPLCT", 6, "Forming"},  // keeps the previous title
      {"HEATRE", 7, "Forming"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ptype);
    tk::card_deck deck("NEW_STRATEGY\n");
    std::string text = "Forming";
    name_db::optname = "old";
    c_input::rdtitle(c.ptype, c.istra, text);
    EXPECT_EQ(text, c.title);
    EXPECT_EQ(name_db::optname, "UNKNOWN");
    EXPECT_TRUE(deck.listing().empty());
    // The card belongs to the next reader, which gets it again.
    EXPECT_TRUE(c_input::backs);
    c_input::listen("NEXT");
    EXPECT_EQ(lispa0::words(1), "NEWSTRATEGY");
    EXPECT_FALSE(c_input::backs);
  }
}

TEST(TitleCards, AHandedBackTitleCardIsTakenWithoutReading) {
  tk::card_deck deck("TITLE: Trimming\nEND_DATA\n");
  c_input::listen("OTHER");
  c_input::backs = true;
  std::string text;
  c_input::rdtitle("CUTTIN", 2, text);
  EXPECT_EQ(text, "Trimming");
  c_input::listen("NEXT");
  EXPECT_EQ(lispa0::words(1), "ENDDATA");
}
