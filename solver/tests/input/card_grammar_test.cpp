// The card grammar of c_input::listen: where words, numbers and labels land,
// separators, comments, continuation, units texts, TITLE and ECHO cards, the
// all-number test with its step back, number conversion and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "testkit/cards.h"
#include "testkit/columns.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using strings = std::vector<std::string>;

// The card as (word, number) pairs of positions 1..nwopa.
struct slot {
  std::string word;
  double value;
  bool operator==(const slot&) const = default;
};
std::vector<slot> slots() {
  std::vector<slot> v;
  for (int i = 1; i <= lispa0::nwopa; ++i) v.push_back({lispa0::words(i), lispa0::param(i)});
  return v;
}
std::ostream& operator<<(std::ostream& o, const slot& s) { return o << "{" << s.word << "," << s.value << "}"; }

void expect_counts(int nnwor, int nnpar, int nwopa) {
  EXPECT_EQ(lispa0::nnwor, nnwor);
  EXPECT_EQ(lispa0::nnpar, nnpar);
  EXPECT_EQ(lispa0::nwopa, nwopa);
}

}  // namespace

TEST(CardGrammar, WordsAndNumbersSharePositions) {
  tk::card_deck deck(
      "NODE 5 7 COORD 1.5\n"
      "NDIME = 3, NDOFN = 6\n"
      "5 NODE\n"
      "DTSCAL=0.9 [s] : NSTEP,100 $ comment\n"
      "LEN[mm]=5\tWIDTH\t2 ! tail\n"
      "new_Strategy\n");
  c_input::listen("TESTER");
  EXPECT_EQ(slots(), (std::vector<slot>{{"NODE", 5}, {"", 7}, {"COORD", 1.5}}));
  expect_counts(2, 3, 3);
  EXPECT_EQ(lispa0::card, "NODE 5 7 COORD 1.5");

  c_input::listen("TESTER");
  EXPECT_EQ(slots(), (std::vector<slot>{{"NDIME", 3}, {"NDOFN", 6}}));
  expect_counts(2, 2, 2);

  c_input::listen("TESTER");  // a card that starts with a number
  EXPECT_EQ(slots(), (std::vector<slot>{{"", 5}, {"NODE", 0}}));

  c_input::listen("TESTER");
  EXPECT_EQ(slots(), (std::vector<slot>{{"DTSCAL", 0.9}, {"NSTEP", 100}}));

  c_input::listen("TESTER");  // a units text ends an item; TAB separates
  EXPECT_EQ(slots(), (std::vector<slot>{{"LEN", 5}, {"WIDTH", 2}}));

  c_input::listen("TESTER");  // upper-cased, underscores dropped
  EXPECT_EQ(slots(), (std::vector<slot>{{"NEWSTRATEGY", 0}}));
}

TEST(CardGrammar, LabelsKeepTheirTextAndTakeTheirSlot) {
  tk::card_deck deck(
      "NAME 'Blank Holder'\n"
      "SET 'Clamp' 1 1 1\n"
      "SET 4 \"a_b=c\" 2\n"
      "'Die'\n"
      "'Punch' TOOL 3\n"
      "S 'x'\n");
  c_input::listen("TESTER");
  EXPECT_EQ(lispa0::names(1), "Blank Holder");
  EXPECT_EQ(slots(), (std::vector<slot>{{"NAME", -1}}));
  expect_counts(1, 0, 1);

  // The numbers follow the label instead of overwriting its marker.
  c_input::listen("TESTER");
  EXPECT_EQ(lispa0::names(1), "Clamp");
  EXPECT_EQ(slots(), (std::vector<slot>{{"SET", -1}, {"", 1}, {"", 1}, {"", 1}}));
  expect_counts(1, 3, 4);

  // A number already read keeps its slot; the label takes the next one.
  c_input::listen("TESTER");
  EXPECT_EQ(lispa0::names(1), "a_b=c");
  EXPECT_EQ(slots(), (std::vector<slot>{{"SET", 4}, {"", -1}, {"", 2}}));

  // A lone label makes a card: both counts 1, marked at position 1.
  c_input::listen("TESTER");
  EXPECT_EQ(lispa0::names(1), "Die");
  EXPECT_EQ(slots(), (std::vector<slot>{{"", -1}}));
  expect_counts(1, 1, 1);

  c_input::listen("TESTER");
  EXPECT_EQ(slots(), (std::vector<slot>{{"", -1}, {"TOOL", 3}}));

  c_input::listen("TESTER");  // a one-character label is valid
  EXPECT_EQ(lispa0::names(1), "x");
}

TEST(CardGrammar, ContinuedCardsGatherAllTheirLines) {
  tk::card_deck deck(
      "ECHO ON\n"
      "\n"
      "! a comment line\n"
      "   $ another\n"
      "SET_NAME 'Blank Holder' / the rest is ignored\n"
      "  NDIME: 3 \\\n"
      "  NDOFN 6\n"
      "NODE 1\n");
  c_input::listen("TESTER");
  EXPECT_EQ(slots(), (std::vector<slot>{{"SETNAME", -1}, {"NDIME", 3}, {"NDOFN", 6}}));
  EXPECT_EQ(lispa0::names(1), "Blank Holder");
  EXPECT_EQ(lispa0::card, "  NDOFN 6");  // only the last line
  EXPECT_EQ(deck.listing(), (strings{" LISTEN <-- ECHO ON", " TESTER <-- SET_NAME 'Blank Holder' \\",
                                     " TESTER <-- NDIME: 3 \\", " TESTER <-- NDOFN 6"}));
  c_input::listen("TESTER");
  EXPECT_EQ(slots(), (std::vector<slot>{{"NODE", 1}}));
}


TEST(CardGrammar, TextBeyondColumn88IsIgnoredWithOneWarning) {
  const std::string word = tk::at_column("LONG 5", 89, "EXTRA");
  const std::string numbers = tk::at_column("1 2", 90, "3");
  const std::string comment = tk::at_column("NODE 1", 85, "! a comment past column 88");
  const std::string title = tk::at_column("TITLE: Cup", 80, "drawn deep");
  tk::card_deck deck(word + "\n" + numbers + "\n" + comment + "\nNEXT\n" + title + "\n");
  const std::string w = " WARNING: TEXT BEYOND COLUMN 88 IGNORED IN LINE: ";
  c_input::listen("TESTER");
  EXPECT_EQ(slots(), (std::vector<slot>{{"LONG", 5}}));
  EXPECT_EQ(lispa0::card.size(), 6u);
  c_input::listen("TESTER");  // a list card: its warning once, after the test
  EXPECT_EQ(slots(), (std::vector<slot>{{"", 1}, {"", 2}}));
  c_input::listen("TESTER");  // a comment is no text to warn about
  EXPECT_EQ(slots(), (std::vector<slot>{{"NODE", 1}}));
  c_input::listen("TESTER");
  EXPECT_EQ(slots(), (std::vector<slot>{{"NEXT", 0}}));
  c_input::listen("TESTER");  // the title ends at column 88
  EXPECT_EQ(lispa0::card, "Cup" + std::string(69, ' ') + "drawn dee");
  const strings warnings = {w + word, w + numbers, w + title};
  EXPECT_EQ(deck.listing(), warnings);
  std::string log;
  for (const std::string& l : warnings) log += l + "\n";
  EXPECT_EQ(deck.run_log(), log);
}

TEST(CardGrammar, AContinuationMarkBeyondColumn88StopsNamingItsLine) {
  // Dropped with the text beyond the card, the mark would make the next line
  // a card of its own; on a card of words and on a list of numbers alike.
  for (const std::string& line : {tk::at_column("NODE 2", 89, "/"), tk::at_column("1 2", 90, "3 /")}) {
    SCOPED_TRACE(line);
    tk::card_deck deck("! first\n" + line + "\n3\n");
    const tk::stop_info r = tk::catch_stop([] { c_input::listen("TESTER"); });
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(r.message.rfind("LISTEN: LINE 2: A CONTINUATION MARK IN COLUMN ", 0), 0u) << r.message;
    EXPECT_NE(r.message.find(" IS BEYOND COLUMN 88 AND WOULD NOT BE READ: "), std::string::npos) << r.message;
  }
}

TEST(CardGrammar, AnItemAcrossColumn88StopsTheRun) {
  const struct {
    std::string line;
    std::string message;
  } cases[] = {
      {tk::at_column("1 2", 86, "0.25"), "LISTEN: AN ITEM CROSSES COLUMN 88: 0.25"},
      {tk::at_column("NODE 1", 88, "25"), "LISTEN: AN ITEM CROSSES COLUMN 88: 25"},
      {tk::at_column("NAME", 85, "'Die'"), "LISTEN: AN ITEM CROSSES COLUMN 88: 'Die'"},
      {tk::at_column("LEN 5", 86, "[mm]"), "LISTEN: AN ITEM CROSSES COLUMN 88: [mm]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    tk::card_deck deck(c.line + "\n");
    auto r = tk::catch_stop([] { c_input::listen("TESTER"); });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.message, c.message);
  }
  // A list read on its own stops too, naming the line in the listing.
  const std::string list = tk::at_column("1 2", 88, "33");
  tk::card_deck deck(list + "\n");
  ivec v;
  int n = 0;
  auto r = tk::catch_stop([&] { c_input::rdfrin("LISTER", v, n, 5); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.message, "RDFRIN: AN ITEM CROSSES COLUMN 88");
  EXPECT_EQ(deck.listing(), (strings{"LISTER", list}));
}

TEST(CardGrammar, TitleCardsCarryFreeText) {
  tk::card_deck deck(
      "ECHO ON\n"
      "TITLE: Deep drawing of a cup\n"
      "title  Cup 'A' / 50% $ kept\n");
  c_input::listen("TESTER");
  EXPECT_EQ(lispa0::card, "Deep drawing of a cup");
  EXPECT_EQ(slots(), (std::vector<slot>{{"TITLE", 21}}));
  expect_counts(1, 0, 1);
  c_input::listen("TESTER");  // nothing after the word is parsed
  EXPECT_EQ(lispa0::card, "Cup 'A' / 50% $ kept");
  EXPECT_EQ(lispa0::param(1), 20);
  EXPECT_EQ(deck.listing(),
            (strings{" LISTEN <-- ECHO ON", " LISTEN <-- TITLE: Deep drawing of a cup",
                     " TESTER <-- Deep drawing of a cup", " LISTEN <-- title  Cup 'A' / 50% $ kept",
                     " TESTER <-- Cup 'A' / 50% $ kept"}));
}

TEST(CardGrammar, EchoCardsSwitchTheEchoAndAreNotDelivered) {
  tk::card_deck deck(
      "NODE 1\n"
      "ECHO ON\n"
      "NODE 2 / cont\n"
      "3\n"
      "ECHO OFF\n"
      "NODE 4\n"
      "ECHO ON\n"
      "NODE 5\n");
  c_input::listen("TESTER");
  EXPECT_TRUE(deck.listing().empty());  // the echo starts off
  EXPECT_FALSE(c_input::echo);
  c_input::listen("TESTER");
  EXPECT_EQ(slots(), (std::vector<slot>{{"NODE", 2}, {"", 3}}));
  EXPECT_TRUE(c_input::echo);
  c_input::listen("TESTER");  // ECHO OFF writes its own line
  EXPECT_EQ(slots(), (std::vector<slot>{{"NODE", 4}}));
  EXPECT_FALSE(c_input::echo);
  c_input::listen("NOECHO");  // switches, but writes nothing
  EXPECT_EQ(slots(), (std::vector<slot>{{"NODE", 5}}));
  EXPECT_TRUE(c_input::echo);
  EXPECT_EQ(deck.listing(), (strings{" LISTEN <-- ECHO ON", " TESTER <-- NODE 2 \\", " TESTER <-- 3",
                                     " LISTEN <-- ECHO OFF"}));
}

TEST(CardGrammar, NumbersOnlyCardsComeFromTheListTest) {
  tk::card_deck deck(
      "ECHO ON\n"
      "NODE 1\n"
      "1 2 3.5\n"
      "\n"
      "1.5+3 -2 /\n"
      "  $ comment inside the list\n"
      "  7\n"
      "1 2 ! comment\n"
      "1,2\n");
  c_input::listen("TESTER");  // ECHO ON, then NODE 1 through the grammar
  c_input::listen("TESTER");
  EXPECT_EQ(slots(), (std::vector<slot>{{"", 1}, {"", 2}, {"", 3.5}}));
  expect_counts(0, 3, 3);
  c_input::listen("TESTER");  // blank and comment lines, a continued list
  EXPECT_EQ(slots(), (std::vector<slot>{{"", 1500}, {"", -2}, {"", 7}}));
  // Neither card is echoed; the next two fail the test and are read by the grammar.
  EXPECT_EQ(deck.listing(), (strings{" LISTEN <-- ECHO ON", " TESTER <-- NODE 1"}));
  c_input::listen("TESTER");
  EXPECT_EQ(slots(), (std::vector<slot>{{"", 1}, {"", 2}}));
  c_input::listen("TESTER");
  EXPECT_EQ(slots(), (std::vector<slot>{{"", 1}, {"", 2}}));
  EXPECT_EQ(deck.listing(),
            (strings{" LISTEN <-- ECHO ON", " TESTER <-- NODE 1", " TESTER <-- 1 2", " TESTER <-- 1,2"}));
}

TEST(CardGrammar, AFailedListTestStepsBackOverEveryLineItRead) {
  tk::card_deck deck(
      "\n"
      "! lead comment\n"
      "1 2 /\n"
      " 3 X\n"
      "NEXT 1\n");
  c_input::listen("TESTER");
  EXPECT_EQ(slots(), (std::vector<slot>{{"", 1}, {"", 2}, {"", 3}, {"X", 0}}));
  EXPECT_EQ(lispa0::card, " 3 X");
  c_input::listen("TESTER");
  EXPECT_EQ(slots(), (std::vector<slot>{{"NEXT", 1}}));
}

TEST(CardGrammar, ManyNumbersOnOneListCard) {
  // 45 numbers: counted, the first 40 kept, a warning in the listing.
  std::string l1, l2;
  for (int i = 1; i <= 30; ++i) l1 += std::to_string(i) + " ";
  for (int i = 31; i <= 45; ++i) l2 += std::to_string(i) + " ";
  tk::card_deck deck(l1 + "/\n" + l2 + "\n");
  c_input::listen("TESTER");
  expect_counts(0, 45, 45);
  EXPECT_EQ(lispa0::param(40), 40);
  EXPECT_EQ(lispa0::param(41), 0);
  EXPECT_EQ(deck.listing(), (strings{"   Warning !!! More REALS than Expected.", " " + l2.substr(0, l2.size() - 1)}));
}

TEST(CardGrammar, BackedCardIsDeliveredAgain) {
  tk::card_deck deck("NODE 1\nNODE 2\n");
  c_input::listen("TESTER");
  c_input::backs = true;
  c_input::listen("TESTER");
  EXPECT_FALSE(c_input::backs);
  EXPECT_EQ(lispa0::param(1), 1);
  c_input::listen("TESTER");
  EXPECT_EQ(lispa0::param(1), 2);
}

// Items as the grammar judges them (each after a word, so the grammar reads it).
TEST(CardGrammar, NumberConversionFollowsTheDataSyntax) {
  struct item_case {
    const char* item;
    bool number;
    double value;        // when a number
    const char* word;    // when a word
  };
  const item_case cases[] = {
      {"1.5+3", true, 1500, ""},   {"1E5", true, 100000, ""},   {"1.5D0", true, 1.5, ""},
      {"-2.5e-1", true, -0.25, ""}, {"+.5", true, 0.5, ""},      {"5.", true, 5, ""},
      {"2d-3", true, 0.002, ""},    {"7-2", true, 7e-2, ""},     {"1e-400", true, 0, ""},
      {"12345678901234567890123", true, 12345678901234567890123.0, ""},
      {"1.000000000000000E+01", true, 10, ""},  {"-1.0000000000000000E+01", true, -10, ""},
      {"0.1000000000000000055511151231257827", true, 0.1, ""},
      // Whole numbers: exact up to 2**53, then rounded to the nearest even.
      {"007", true, 7, ""},         {"+12", true, 12, ""},       {"-40", true, -40, ""},
      {"999999999999999", true, 999999999999999.0, ""},
      {"1234567890123456", true, 1234567890123456.0, ""},
      {"9007199254740993", true, 9007199254740992.0, ""},
      {"+", false, 0, "+"},         {"12a", false, 0, "12A"},
      {"E5", false, 0, "E5"},       {"d1", false, 0, "D1"},      {"1_000", false, 0, "1000"},
      {"INF", false, 0, "INF"},     {"nan", false, 0, "NAN"},    {"0x1A", false, 0, "0X1A"},
      {"1.2.3", false, 0, "1.2.3"}, {"-", false, 0, "-"},        {".", false, 0, "."},
      {"1E", false, 0, "1E"},       {"1e+", false, 0, "1E+"},    {"+-1", false, 0, "+-1"},
      {"1E400", false, 0, "1E400"}, {"1.5E+3x", false, 0, "1.5E+3X"},
  };
  std::string text;
  for (const auto& c : cases) text += std::string("X ") + c.item + "\n";
  tk::card_deck deck(text);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    c_input::listen("TESTER");
    if (c.number) {
      EXPECT_EQ(slots(), (std::vector<slot>{{"X", c.value}}));
    } else {
      EXPECT_EQ(slots(), (std::vector<slot>{{"X", 0}, {c.word, 0}}));
    }
  }
}

// A card of numbers only: a negative zero keeps its sign, as a real read
// from the text does.
TEST(CardGrammar, ANumbersCardKeepsTheSignOfZero) {
  tk::card_deck deck("-0 +0 -00 -0.0 4\n");
  c_input::listen("TESTER");
  ASSERT_EQ(lispa0::nnpar, 5);
  EXPECT_TRUE(std::signbit(lispa0::param(1)));
  EXPECT_FALSE(std::signbit(lispa0::param(2)));
  EXPECT_TRUE(std::signbit(lispa0::param(3)));
  EXPECT_TRUE(std::signbit(lispa0::param(4)));
  EXPECT_EQ(lispa0::param(5), 4.0);
}

TEST(CardGrammar, BadCardsStopTheRun) {
  std::string words61, numbers61 = "X";
  for (int i = 0; i < 40; ++i) words61 += "A ";
  words61 += "/\n";
  for (int i = 0; i < 21; ++i) words61 += "B ";
  for (int i = 0; i < 30; ++i) numbers61 += " 1";
  numbers61 += " /\n";
  for (int i = 0; i < 31; ++i) numbers61 += " 2";
  std::string list61;
  for (int i = 0; i < 40; ++i) list61 += "1 ";
  list61 += "/\n";
  for (int i = 0; i < 21; ++i) list61 += "2 ";
  const struct {
    std::string deck;
    std::string message;
  } cases[] = {
      {"A [mm 1\n", "LISTEN: UNITS MUST END WITH \"]\""},
      {"NAME 'abc\n", "LISTEN: non paired label chars"},
      {"NAME \"abc'\n", "LISTEN: non paired label chars"},
      {"NAME ''\n", "LISTEN: a null label is not valid"},
      {"N 'a' 'b' 'c' 'd' 'e' 'f' 'g' 'h'\n", "LISTEN: TOO MANY LABELS IN COMMAND"},
      {words61 + "\n", "LISTEN: TOO MANY WORDS IN COMMAND"},
      {numbers61 + "\n", "LISTEN: TOO MANY PARAM IN COMMAND"},
      {list61 + "\n", "LISTEN: TOO MANY PARAM IN COMMAND"},
      {"TITLE\n", "LISTEN: BLANK IS ILEGAL HEADER"},
      {"TITLE:   \n", "LISTEN: BLANK IS ILEGAL HEADER"},
      {"NODE 1 /\n", "LISTEN: END OF FILE DETECTED"},
      {"\n\n", "RDFRRE: END OF FILE DETECTED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deck);
    tk::card_deck deck(c.deck);
    auto r = tk::catch_stop([] { c_input::listen("TESTER"); });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.message, c.message);
  }
}

TEST(CardGrammar, AStopShowsTheCardInTheRunLog) {
  tk::card_deck deck("NODE 3 /\nNAME 'abc\n");
  auto r = tk::catch_stop([] { c_input::listen("TESTER"); });
  ASSERT_TRUE(r.stopped);
  const std::string log = deck.run_log();
  EXPECT_NE(log.find("\n LISTEN: non paired label chars\n     LAST CARD READ : \nNAME 'abc\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("     NODE = "), std::string::npos) << log;
}

// A card is cleared as far as the cards before it filled it: after a long
// card, after labels, and after numbers that the all-number test stored
// before a word failed it, a short card holds nothing else at any of the
// sixty positions or in any label.
TEST(CardGrammar, AShortCardKeepsNothingOfTheLongerCardsBeforeIt) {
  tk::card_deck deck(
      "A 1 B 2 C 3 D 4 E 5 F 6 G 7 H 8 I 9 J 10 'L1' 'L2' 'L3'\n"
      "5 6\n"
      "1 2 3 4 5 6 7 8 9 X\n"
      "7\n");
  const auto expect_only = [](const std::vector<double>& numbers) {
    for (int i = 1; i <= lispa0::maxpos; ++i) {
      EXPECT_EQ(lispa0::words(i), "") << i;
      EXPECT_EQ(lispa0::param(i), i <= int(numbers.size()) ? numbers[std::size_t(i - 1)] : 0.0) << i;
    }
    for (int i = 1; i <= lispa0::maxnames; ++i) EXPECT_EQ(lispa0::names(i), "") << i;
  };
  c_input::listen("TESTER");
  EXPECT_EQ(lispa0::words(10), "J");
  EXPECT_EQ(lispa0::names(3), "L3");
  c_input::listen("TESTER");
  expect_only({5, 6});
  c_input::listen("TESTER");
  EXPECT_EQ(lispa0::param(9), 9.0);
  EXPECT_EQ(lispa0::words(10), "X");
  c_input::listen("TESTER");
  expect_only({7});
}
