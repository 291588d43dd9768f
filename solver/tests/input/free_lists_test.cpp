// Free-format lists of integers and reals after a card (rdfrin, rdfrre), the
// requested Gauss points (rdreqs), and their stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using strings = std::vector<std::string>;

// Copies the whole list, not just the values read, so a comparison through it also pins the final
// size and any zeros behind the values.
template <class A>
std::vector<typename A::value_type> entries(const A& a) {
  return std::vector<typename A::value_type>(a.begin(), a.end());
}

}  // namespace

TEST(FreeLists, ReadOverContinuedLinesSkippingComments) {
  // Both "/" and a backslash at the end of a line carry the list on to the next line, and a "!"
  // remark may follow the slash. The first line without either mark ends a list, so "4 $ tail"
  // closes the reals and "6" closes the integers.
  tk::card_deck deck(
      "1.5 2 /\n"
      "  $ comment line\n"
      "\n"
      "3E1 \\\n"
      "4 $ tail\n"
      "1 2 / ! three\n"
      "-4 +5 /\n"
      "6\n"
      "NEXT\n");
  int n = -1;
  c_input::reard(5) = 9.0;  // cleared by the read
  c_input::rdfrre("TESTER", c_input::reard, n, 40);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(c_input::reard(1), 1.5);
  EXPECT_EQ(c_input::reard(2), 2.0);
  EXPECT_EQ(c_input::reard(3), 30.0);
  EXPECT_EQ(c_input::reard(4), 4.0);
  EXPECT_EQ(c_input::reard(5), 0.0);

  ivec list(3);  // grows as it is read
  // Five values are read under a limit of 6. The list grows from 3 to 6 entries, and the sixth is
  // left at zero.
  c_input::rdfrin("TESTER", list, n, 6);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(entries(list), (std::vector<int>{1, 2, -4, 5, 6, 0}));
  EXPECT_TRUE(deck.listing().empty());
  // The next card must still be waiting: a list read may not run past its own last line.
  c_input::listen("TESTER");
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

// A large capacity (the MEM= work space, for one) is a limit, not a size:
// the list holds about what was read, every value in order.
TEST(FreeLists, ALargeCapacityIsALimitNotASize) {
  std::string text;
  // Ten squares to a line, with " /" after 100, 400 and 900 but not after 1600. A value out of
  // order or lost at a line change shows up as a wrong square.
  for (int i = 1; i <= 40; ++i) text += std::to_string(i * i) + (i % 10 == 0 ? (i < 40 ? " /\n" : "\n") : " ");
  tk::card_deck deck(text + "NEXT\n");
  ivec list;  // not allocated
  int n = 0;
  c_input::rdfrin("TESTER", list, n, 26000000);
  EXPECT_EQ(n, 40);
  ASSERT_GE(list.ubound(), 40);
  // The bound leaves room for growing in steps, but fails if the list is sized from the 26000000
  // passed in.
  EXPECT_LE(list.ubound(), 128);
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(list(i), i * i) << i;
  for (int i = 41; i <= list.ubound(); ++i) EXPECT_EQ(list(i), 0) << i;
  EXPECT_TRUE(deck.listing().empty());

  // A list that already holds more keeps its size, cleared behind the values.
  tk::card_deck again("7 8\n");
  ivec big(50);
  // Filled with a nonzero value so that entries 3 to 50 prove the clearing.
  big.fill(3);
  c_input::rdfrin("TESTER", big, n, 26000000);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(big.ubound(), 50);
  EXPECT_EQ(big(1), 7);
  EXPECT_EQ(big(2), 8);
  for (int i = 3; i <= 50; ++i) EXPECT_EQ(big(i), 0) << i;
}

TEST(FreeLists, SurplusValuesAreCountedDroppedAndWarnedAfterEachLine) {
  tk::card_deck deck("1 2 /\n3 4 /\n5\n1.5 2.5 3.5\n");
  ivec list(3);
  int n = 0;
  // The limit of 3 is passed within the second line: 3 is stored and 4 dropped, giving the first
  // warning. The 5 on the third line gives the second, and n still counts all five.
  c_input::rdfrin("TESTER", list, n, 3);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(entries(list), (std::vector<int>{1, 2, 3}));
  rvec reals(2);
  c_input::rdfrre("TESTER", reals, n, 2);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(entries(reals), (std::vector<double>{1.5, 2.5}));
  EXPECT_EQ(deck.listing(), (strings{"   Warning !!! More INTEGERS than Expected.", " 3 4 /",
                                     "   Warning !!! More INTEGERS than Expected.", " 5",
                                     "   Warning !!! More REALS than Expected.", " 1.5 2.5 3.5"}));
}

TEST(FreeLists, BackedCardGivesItsNumbersWithoutReading) {
  tk::card_deck deck("1 2.7 -3.9\nNEXT\n");
  c_input::listen("TESTER");
  // With the flag set, the numbers come from the card that listen has just read, and rdfrin resets
  // the flag. On this path reals are cut toward zero (2.7 gives 2, -3.9 gives -3) instead of
  // stopping the run, and the limit of 2 drops nothing.
  c_input::backs = true;
  ivec list(2);  // shorter than the card: it grows
  int n = 0;
  c_input::rdfrin("TESTER", list, n, 2);
  EXPECT_FALSE(c_input::backs);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(entries(list), (std::vector<int>{1, 2, -3}));
  c_input::listen("TESTER");
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

TEST(FreeLists, BadItemsAndEndOfFileStopTheRun) {
  // A "!" between values is a bad item, unlike one after the slash. 3000000000 is beyond the
  // largest 32-bit integer, 2147483647. In "1 /" the slash asks for a line that does not exist.
  // Bad items list the caller's name, without its trailing blanks, and the line; an end of file
  // lists nothing.
  const struct {
    const char* deck;
    bool integers;
    const char* message;
    strings listing;
  } cases[] = {
      {"1 X\n", false, "RDFRRE: A REAL NUMBER WAS EXPECTED", {"CALLER", "1 X"}},
      {"1 ! 2\n", false, "RDFRRE: A REAL NUMBER WAS EXPECTED", {"CALLER", "1 ! 2"}},
      {"1 2.5\n", true, "RDFRIN: AN INTEGER WAS EXPECTED", {"CALLER", "1 2.5"}},
      {"3000000000\n", true, "RDFRIN: AN INTEGER WAS EXPECTED", {"CALLER", "3000000000"}},
      {"1 /\n", true, "RDFRIN: END OF FILE DETECTED", {}},
      {"\n", false, "RDFRRE: END OF FILE DETECTED", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deck);
    tk::card_deck deck(c.deck);
    const bool integers = c.integers;
    auto r = tk::catch_stop([integers] {
      int n = 0;
      if (integers)
        c_input::rdfrin("CALLER  ", c_input::intrd, n, 40);
      else
        c_input::rdfrre("CALLER  ", c_input::reard, n, 40);
    });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(deck.listing(), c.listing);
  }
}

TEST(FreeLists, RequestedGaussPointsAreListedByElementAndPoint) {
  tk::card_deck deck("GAUSS_POINTS\n1 5 8\n");
  ivec ngrqs;
  c_input::rdreqs(4, 0, ngrqs, 1);  // nothing requested: nothing read
  EXPECT_FALSE(ngrqs.allocated());
  // Finds the GAUSS_POINTS card only because the call before it consumed no line. With 4 points
  // per element, request 5 is element 4/4+1 = 2, point 0+1 = 1, and request 8 is element 7/4+1 =
  // 2, point 3+1 = 4.
  c_input::rdreqs(4, 3, ngrqs, 1);
  EXPECT_EQ(entries(ngrqs), (std::vector<int>{1, 5, 8}));
  EXPECT_EQ(c_input::nintg, 3);
  // point g of a set with 4 points per element: element (g-1)/4+1, point mod(g-1,4)+1
  EXPECT_EQ(deck.listing(), (strings{"", "", "  REQUESTED GAUSS POINTS FOR OUTPUT", "    ELEMENT      POINT ", "",
                                     "         1         1", "", "         2         1", "",
                                     "         2         4", ""}));
}

TEST(FreeLists, RequestedGaussPointsNeedTheirCard) {
  // The line of numbers is well formed, so the wrong card name alone causes the stop.
  tk::card_deck deck("NODE 1\n1 5 8\n");
  ivec ngrqs;
  auto r = tk::catch_stop([&] { c_input::rdreqs(4, 3, ngrqs, 0); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.message, "RDREQS: GAUSS_POINTS card expected");
}
