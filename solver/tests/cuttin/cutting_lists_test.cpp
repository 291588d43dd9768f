// The lists of the cut: the cut-point list with its cursor (insertion in
// order behind the saved vertex, merging of equal positions, the jumps of
// the cursor) and the point and boundary lists.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cuttin/cut_db.h"
#include "cuttin/cutlp_db.h"

using namespace vosk;
using namespace vosk::cutlp_db;

namespace {

pdata at(double xi, int node = 0) {
  pdata d;
  d.xi = xi;
  d.closest(1) = node;
  return d;
}

std::vector<double> positions(const list_pdata& l) {
  std::vector<double> v;
  for (const pnode* p = l.head; p; p = p->next) v.push_back(p->data.xi);
  return v;
}

// A vertex, saved, then the crossings of its segment as the projection adds
// them: looked up, and inserted when none lies within the merge distance.
void add_crossing(list_pdata& l, const pdata& d) {
  // The search also sets the cursor, and l_insert runs only on a miss, so a second crossing inside
  // the merge distance leaves the first one's data in place.
  bool found = false;
  l_search(l, d.xi, found);
  if (!found) l_insert(l, d);
}

void vertex(list_pdata& l) {
  add_nd_at_end(l, at(0.0));
  // Later searches and insertions work behind this mark, so each vertex has to be saved before the
  // crossings of its segment are added.
  set_posno(l);
}

}  // namespace

TEST(CuttingLists, CutPointListCases) {
  // 2^-10 is below the merge distance 0.001, 2^-9 above it.
  const double near = 0.0009765625, far = 0.001953125;
  struct row {
    std::string what;
    std::function<void(list_pdata&)> build;
    std::vector<double> want;  // positions from the head
    double cursor;             // position of the cursor entry; -1 at the end
  };
  const std::vector<row> rows = {
      {"crossings enter in order behind their vertex",
       [](list_pdata& l) {
         vertex(l);
         // The last one, 0.375, lands between 0.25 and 0.5, which leaves the cursor in the middle
         // of the list and not at its tail.
         for (double xi : {0.5, 0.25, 0.75, 0.375}) add_crossing(l, at(xi));
       },
       {0.0, 0.25, 0.375, 0.5, 0.75}, 0.375},
      {"a crossing within the merge distance of one is not added",
       [near](list_pdata& l) {
         vertex(l);
         add_crossing(l, at(0.5, 1));
         // 0.5009765625 lies 2^-10 from the entry at 0.5, so the search reports it found and the
         // cursor rests on 0.5. The next call tries the same gap from below.
         add_crossing(l, at(0.5 + near, 2));
         add_crossing(l, at(0.5 - near, 3));
       },
       {0.0, 0.5}, 0.5},
      {"a crossing at the merge distance or farther is added",
       [far](list_pdata& l) {
         vertex(l);
         add_crossing(l, at(0.5));
         add_crossing(l, at(0.5 + far));
       },
       {0.0, 0.5, 0.5 + far}, 0.5 + far},
      {"the next segment's crossings stay behind its own vertex",
       [](list_pdata& l) {
         vertex(l);
         add_crossing(l, at(0.5));
         vertex(l);
         // 0.25 is smaller than the first segment's 0.5 but must not move in front of it, since
         // positions are ordered only within a segment.
         add_crossing(l, at(0.25));
         add_crossing(l, at(0.125));
       },
       {0.0, 0.5, 0.0, 0.125, 0.25}, 0.125},
      {"insert_pnode after l_posno puts the entry at the head of the whole list",
       [](list_pdata& l) {
         vertex(l);
         add_crossing(l, at(0.5));
         vertex(l);
         // The jump puts the cursor on the second vertex, yet the new entry goes before the first
         // vertex and not directly before the saved one.
         l_posno(l);
         insert_pnode(l, at(0.75));
       },
       {0.75, 0.0, 0.5, 0.0}, 0.75},
      {"insert_pnode at the end appends",
       [](list_pdata& l) {
         vertex(l);
         int io = 0;
         l_next(l, io);
         insert_pnode(l, at(0.5));
       },
       {0.0, 0.5}, 0.5},
      {"delete_nd of the last entry moves the tail and leaves the cursor at the end",
       [](list_pdata& l) {
         vertex(l);
         add_crossing(l, at(0.5));
         int io = 0;
         // The cursor is still on 0.5 from its insertion. Nothing follows that entry, hence -1.
         delete_nd(l, io);
         EXPECT_EQ(io, -1);
         // Appending goes wrong if the tail still refers to the deleted entry, so this checks the
         // tail as well.
         add_nd_at_end(l, at(0.75));
         // From the vertex, the first step reaches 0.75 and the second leaves the list, which
         // gives the expected cursor of -1.
         l_posno(l);
         l_next(l, io);
         l_next(l, io);
       },
       {0.0, 0.75}, -1.0},
      {"delete_nd after a jump finds the entry before the cursor",
       [](list_pdata& l) {
         vertex(l);
         add_crossing(l, at(0.25));
         add_crossing(l, at(0.5));
         l_head(l);
         int io = 0;
         l_next(l, io);
         set_posno(l);
         // The entry at 0.25 is reached by a jump, not a step. Deleting it must still link 0.0 to
         // 0.5 and move the cursor on to 0.5.
         l_posno(l);
         delete_nd(l, io);
         EXPECT_EQ(io, 0);
       },
       {0.0, 0.5}, 0.5},
      {"insert_at_head on an empty list makes the only entry",
       [](list_pdata& l) { insert_at_head(l, at(0.5)); }, {0.5}, 0.5},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    list_pdata l;
    r.build(l);
    EXPECT_EQ(positions(l), r.want);
    EXPECT_EQ(get_npoin(l), int(r.want.size()));
    ASSERT_NE(l.tail, nullptr);
    EXPECT_EQ(l.tail->data.xi, r.want.back());
    EXPECT_EQ(l.tail->next, nullptr);
    // No row uses a negative position, so a negative value can stand for the end.
    if (r.cursor < 0.0) {
      EXPECT_TRUE(eol(l));
    } else {
      ASSERT_FALSE(eol(l));
      EXPECT_EQ(l.posic->data.xi, r.cursor);
    }
  }
}

TEST(CuttingLists, EqualPositionOverwritesAndTheCursorStopsAtTheEnd) {
  list_pdata l;
  vertex(l);
  // Called without a search first, unlike add_crossing, which would skip the second point and keep
  // node 7.
  l_insert(l, at(0.5, 7));
  l_insert(l, at(0.5, 9));  // the same position: the entry takes the new data
  EXPECT_EQ(positions(l), (std::vector<double>{0.0, 0.5}));
  EXPECT_EQ(l.head->next->data.closest(1), 9);

  // 5 is neither of the results checked below, so the 0 must come from l_next.
  int io = 5;
  l_head(l);
  l_next(l, io);
  EXPECT_EQ(io, 0);
  l_next(l, io);
  EXPECT_EQ(io, -1);
  l_next(l, io);  // at the end nothing moves
  EXPECT_EQ(io, -1);
  EXPECT_TRUE(eol(l));
  EXPECT_TRUE(quasi_eol(l, at(0.0)));
  get_pdata(l, io);
  EXPECT_EQ(io, -1);

  // Both run on the same list, so the second round also shows that a list emptied by ln_ini can be
  // filled again.
  for (void (*empty_it)(list_pdata&) : {&ln_ini, &dalloc_list_pdata}) {
    vertex(l);
    empty_it(l);
    EXPECT_EQ(get_npoin(l), 0);
    EXPECT_TRUE(empty(l));
    EXPECT_EQ(l.head, nullptr);
    EXPECT_EQ(l.tail, nullptr);
    EXPECT_EQ(l.posno, nullptr);
  }
}

TEST(CuttingLists, PointAndBoundaryLists) {
  using namespace cut_db;
  // The head owns the entries and the tail is a plain pointer, so every call that changes the list
  // takes both.
  std::unique_ptr<cut_db::node> head;
  cut_db::node* tail = nullptr;
  for (int n : {4, 7, 9}) {
    auto p = std::make_unique<cut_db::node>();
    p->node = n;
    add_nod(std::move(p), head, tail);
  }
  cut_db::node *anter = nullptr, *posic = nullptr;
  bool found = false;
  srch_nod(head, anter, posic, 9, found);
  ASSERT_TRUE(found);
  EXPECT_EQ(anter->node, 7);
  del_nod(head, tail, anter, posic);  // the last: the tail follows
  EXPECT_EQ(tail->node, 7);
  // After a deletion posic is the entry that followed, here none.
  EXPECT_EQ(posic, nullptr);
  srch_nod(head, anter, posic, 4, found);
  ASSERT_TRUE(found);
  EXPECT_EQ(anter, nullptr);
  // The null anter marks the entry as the head, so ownership of the rest passes to head itself.
  del_nod(head, tail, anter, posic);  // the head
  EXPECT_EQ(head->node, 7);
  EXPECT_EQ(head.get(), tail);
  srch_nod(head, anter, posic, 4, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(posic, nullptr);

  // A long list frees without recursion.
  for (int n = 1; n <= 200000; ++n) {
    auto p = std::make_unique<cut_db::node>();
    p->node = n;
    add_nod(std::move(p), head, tail);
  }
  // The list holds 200001 entries, the remaining 7 and the 200000 new ones.
  delete_nod(head, tail);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(tail, nullptr);

  std::unique_ptr<lseg> hl;
  lseg* tl = nullptr;
  for (int n : {3, 5}) {
    auto r = std::make_unique<lseg>();
    // The search below compares this second number, so 5 finds the second entry with the head
    // before it.
    r->lnods(2) = n;
    add_lseg(std::move(r), hl, tl);
  }
  lseg *la = nullptr, *lp = nullptr;
  srch_lseg(hl, la, lp, 5, found);
  ASSERT_TRUE(found);
  EXPECT_EQ(la, hl.get());
  del_list_lseg(hl, tl);
  EXPECT_EQ(hl, nullptr);
  EXPECT_EQ(tl, nullptr);
}
