// The submodel tables of material types 2 and 3: the first matching row
// wins, and a signature without a row is listed (type 2 then stops).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matdb/minp_123.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Builds a signature of any length, six entries for submod and four for submod_3. The vector
// counts from 1, so k is raised before it is used: {1, 1, 0, 0} fills s(1) to s(4).
ivec sig(std::initializer_list<int> v) {
  ivec s(int(v.size()));
  int k = 0;
  for (int x : v) s(++k) = x;
  return s;
}

}  // namespace

TEST(SubmodelTables, TypeTwoTakesTheFirstMatchingRow) {
  tk::card_deck deck("END_DATA\n");
  struct row {
    std::initializer_list<int> s;
    int want;
  };
  // Among the rows that start 3, 2, the third and fourth entries decide: with 1 in the third, a
  // fourth of 3, 5 or 7 gives 5, 6 or 29; with 2 in the third it gives 9, 10 or 40.
  const row rows[] = {
      {{3, 2, 2, 3, 1, 2}, 9},  {{3, 2, 1, 3, 1, 2}, 5},  {{3, 2, 1, 5, 1, 2}, 6},
      {{3, 2, 2, 5, 1, 2}, 10}, {{4, 2, 1, 3, 1, 2}, 7},  {{5, 2, 1, 3, 2, 2}, 18},
      {{6, 2, 0, 3, 1, 2}, 25}, {{6, 2, 0, 7, 1, 2}, 26}, {{3, 2, 1, 7, 1, 2}, 29},
      {{3, 2, 2, 7, 1, 2}, 40}, {{1, 2, 0, 0, 0, 6}, 1},  {{2, 2, 0, 1, 1, 0}, 4},
      // rows 41 to 48 repeat earlier rows and are never chosen
      {{4, 2, 1, 5, 1, 2}, 8},  {{5, 2, 2, 5, 1, 2}, 12}, {{5, 2, 2, 3, 1, 2}, 13},
  };
  for (const auto& r : rows) EXPECT_EQ(mat_dba::submod(sig(r.s)), r.want);
  EXPECT_TRUE(deck.listing().empty());
}

TEST(SubmodelTables, TypeTwoWithoutARowListsTheSignatureAndStops) {
  tk::card_deck deck("END_DATA\n");
  // Each signature is close to one that has a row: {0, 2, 0, 3, 1, 2} differs only in its first
  // entry from {6, 2, 0, 3, 1, 2}, which gives 25. One deck serves all three calls, so their lines
  // gather in call order.
  for (auto s : {sig({2, 2, 0, 3, 1, 2}), sig({1, 2, 0, 3, 0, 2}), sig({0, 2, 0, 3, 1, 2})}) {
    auto r = tk::catch_stop([&] { mat_dba::submod(s); });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.message, "SUBMOD: Incorrect submodel defined");
  }
  const std::vector<std::string> listing = {
      " Submodel definition    2    2    0    3    1    2",
      " Submodel definition    1    2    0    3    0    2",
      " Submodel definition    0    2    0    3    1    2",
  };
  EXPECT_EQ(deck.listing(), listing);
}

TEST(SubmodelTables, TypeThreeGivesTheRowOrZero) {
  tk::card_deck deck("END_DATA\n");
  EXPECT_EQ(mat_dba::submod_3(sig({1, 1, 0, 0})), 1);
  EXPECT_EQ(mat_dba::submod_3(sig({2, 2, 2, 1})), 2);
  EXPECT_EQ(mat_dba::submod_3(sig({2, 2, 3, 1})), 3);
  EXPECT_EQ(mat_dba::submod_3(sig({2, 2, 5, 1})), 4);
  EXPECT_EQ(mat_dba::submod_3(sig({3, 2, 2, 1})), 5);
  EXPECT_TRUE(deck.listing().empty());
  // No stop is caught here: a missing row must come back as 0. The check for an empty listing has
  // to stand before these two calls, since each adds a line.
  EXPECT_EQ(mat_dba::submod_3(sig({0, 1, 0, 1})), 0);
  EXPECT_EQ(mat_dba::submod_3(sig({0, 2, 2, 1})), 0);
  const std::vector<std::string> listing = {" Submodel definition    0    1    0    1",
                                            " Submodel definition    0    2    2    1"};
  EXPECT_EQ(deck.listing(), listing);
}
