// Line-segment lists ordered into one chain: open and closed lines, the stop
// for a line that does not continue, and the listing of the ordered line.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mainp/line_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using segs = std::vector<std::pair<int, int>>;

// Empties the global list first, so segments left by an earlier case cannot join the new line.
// Segments are appended, which keeps the entry order that the sort starts from.
void build(const segs& s) {
  line_db::ini_lsg(line_db::headli, line_db::tailli);
  for (auto [a, b] : s) line_db::add_lsg(std::make_unique<lsg>(a, b), line_db::headli, line_db::tailli);
}

// Follows the owning next links and checks that the last segment reached is the one tailli points
// to, so each comparison of contents also tests the tail. For an empty list both must be null.
segs list() {
  segs s;
  const lsg* last = nullptr;
  for (const lsg* p = line_db::headli.get(); p; p = p->next.get()) {
    s.emplace_back(p->nods(1), p->nods(2));
    last = p;
  }
  EXPECT_EQ(last, line_db::tailli);
  return s;
}

}  // namespace

TEST(LineSegments, OrderingTable) {
  // An open line starts at the segment whose first node ends no other: in the first row nothing
  // ends at 1, so {1, 2} leads. A closed line has no such segment and keeps the first one entered,
  // as {4, 1} in the third row.
  struct row {
    segs in, out;
    bool closed;
  } rows[] = {
      {{{3, 4}, {1, 2}, {2, 3}}, {{1, 2}, {2, 3}, {3, 4}}, false},
      {{{2, 3}, {3, 1}, {1, 2}}, {{2, 3}, {3, 1}, {1, 2}}, true},
      {{{4, 1}, {2, 3}, {3, 4}, {1, 2}}, {{4, 1}, {1, 2}, {2, 3}, {3, 4}}, true},
      {{{5, 6}, {7, 8}, {6, 7}, {4, 5}}, {{4, 5}, {5, 6}, {6, 7}, {7, 8}}, false},
      {{{9, 10}}, {{9, 10}}, false},
  };
  for (const auto& r : rows) {
    tk::card_deck deck("");
    build(r.in);
    // Both flags start opposite to the expected result, so a call that leaves one unset fails.
    bool sorted = false, closed = !r.closed;
    line_db::sort_lsg(line_db::headli, line_db::tailli, sorted, closed);
    EXPECT_TRUE(sorted);
    EXPECT_EQ(closed, r.closed);
    EXPECT_EQ(list(), r.out);
    EXPECT_TRUE(deck.listing().empty());  // output level 0
  }
}

TEST(LineSegments, AnEmptyListIsClosedButNotSorted) {
  tk::card_deck deck("");
  // With listing switched on, an empty listing can only come from the empty list, not from the
  // output level.
  outp_db::iwrit = 1;
  bool sorted = true, closed = false;
  line_db::sort_lsg(line_db::headli, line_db::tailli, sorted, closed);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(sorted);
  EXPECT_TRUE(deck.listing().empty());
}

TEST(LineSegments, TheOrderedLineIsListedAtOutputLevelOne) {
  tk::card_deck deck("");
  outp_db::iwrit = 1;
  // The second segment leads because nothing ends at 7. Each node takes twelve columns, and the
  // negative number is chained and printed like any other.
  build({{20, -3}, {7, 20}});
  bool sorted, closed;
  line_db::sort_lsg(line_db::headli, line_db::tailli, sorted, closed);
  EXPECT_EQ(deck.listing(), (std::vector<std::string>{"           7          20", "          20          -3"}));
}

TEST(LineSegments, ALineThatDoesNotContinueStopsTheRun) {
  const segs cases[] = {
      {{1, 2}, {5, 6}},          // a gap
      {{1, 2}, {3, 2}},          // a segment entered the other way round is not turned
      {{1, 2}, {2, 2}, {3, 4}},  // the chain would have to use (2, 2) twice
  };
  for (const auto& c : cases) {
    tk::card_deck deck("");
    build(c);
    bool sorted = false, closed = true;
    // The stop is caught and returned as a value, so the loop can go on and the list can be
    // inspected afterwards.
    const auto stop = tk::catch_stop([&] { line_db::sort_lsg(line_db::headli, line_db::tailli, sorted, closed); });
    EXPECT_TRUE(stop.stopped);
    EXPECT_EQ(stop.message, "SORT_LSG: Line not continous.");
    EXPECT_NE(deck.run_log().find("\n SORT_LSG: Line not continous.\n"), std::string::npos) << deck.run_log();
    EXPECT_FALSE(sorted);
    // Every segment is still in the list, which is whole.
    EXPECT_EQ(list().size(), c.size());
  }
}

TEST(LineSegments, MovingSegments) {
  build({{1, 2}, {3, 4}, {5, 6}, {7, 8}});
  lsg *left, *right;
  bool found;
  // The search matches the first node of a segment: right is the segment found, {7, 8}, and left
  // its predecessor, {5, 6}. The moving routines take this pair.
  line_db::srch_lsg(line_db::headli, left, right, 7, found);
  ASSERT_TRUE(found);
  EXPECT_EQ(left->nods(1), 5);
  // Moving the last segment also has to set tailli back to {5, 6}, which list() checks.
  line_db::mov2h_lsg(line_db::headli, line_db::tailli, left, right);  // the tail to the head
  EXPECT_EQ(list(), (segs{{7, 8}, {1, 2}, {3, 4}, {5, 6}}));
  line_db::srch_lsg(line_db::headli, left, right, 7, found);
  // A null left marks the head, and moving the head to the head must change nothing.
  EXPECT_EQ(left, nullptr);
  line_db::mov2h_lsg(line_db::headli, line_db::tailli, left, right);  // already the head
  EXPECT_EQ(list(), (segs{{7, 8}, {1, 2}, {3, 4}, {5, 6}}));

  // The head after the tail, then a middle one after the new tail's predecessor.
  lsg* tail = line_db::tailli;
  lsg* head = line_db::headli.get();
  // The arguments are the predecessor, the segment to move, the segment it goes behind and that
  // one's successor. The null predecessor means the head moves; the null successor means it
  // becomes the new tail.
  line_db::mov_lsg(line_db::headli, line_db::tailli, nullptr, head, tail, nullptr);
  EXPECT_EQ(list(), (segs{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
  line_db::srch_lsg(line_db::headli, left, right, 3, found);
  // Here left is {1, 2}, right is {3, 4} and third is {5, 6}, so the moved segment lands before
  // {7, 8} and both ends of the list stay as they are.
  lsg* third = right->next.get();
  line_db::mov_lsg(line_db::headli, line_db::tailli, left, right, third, third->next.get());
  EXPECT_EQ(list(), (segs{{1, 2}, {5, 6}, {3, 4}, {7, 8}}));

  // This search looks at second nodes only: 6 ends {5, 6}, whereas 5 occurs just as a first node
  // and is not found.
  line_db::srch_left(line_db::headli.get(), 6, found);
  EXPECT_TRUE(found);
  line_db::srch_left(line_db::headli.get(), 5, found);
  EXPECT_FALSE(found);
  // A failed search must clear both pointers, which still hold the segments of the previous
  // search.
  line_db::srch_lsg(line_db::headli, left, right, 9, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(left, nullptr);
  EXPECT_EQ(right, nullptr);
  line_db::ini_lsg(line_db::headli, line_db::tailli);
  EXPECT_FALSE(line_db::headli);
  EXPECT_EQ(line_db::tailli, nullptr);
}
