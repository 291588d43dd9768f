// Refinement of LBST sets from hand-made tables of the refinement stage:
// elements kept whole, bisected, split into four, and bisected pairs
// merged into four, five or six children; the labels, areas, side flags,
// angles and states of every record in list order, the list's tail, the
// listing, and tables that do not fit the set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lbst/ele14_db.h"
#include "lbst/elem14.h"
#include "lbst_patch_fixture.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele14_db;
namespace tk = vosk::testkit;

namespace {

// Nodes 1 (0,0), 2 (2,0), 3 (0,2), 4 (2,2) and the new nodes 5 (1,0),
// 6 (1,1), 7 (0,1), 8 (1,2), 9 (2,1), labelled 10 k; a section of two
// layers and five internal variables.
void lbst_refine_model() {
  tk::lbst_nodes({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 2, 0}, {2, 1, 0}});
  for (int k = 1; k <= 9; ++k) npo_db::label(k) = 10 * k;
  const mat_dba::mater& m = tk::add_plastic1(1, 210000, 0.3);
  tk::lbst_shell2(m, 2, 1.0, 5, 0.0);
}

// The element's state, marked by m: stint(i) = m + i, and with g gausv(i, l)
// = m + 10 l + i; its patch entries set, so that their clearing shows.
void lbst_state(ele14& e, double area, double angle, double m, bool g) {
  e.area1 = area;
  e.angle = angle;
  for (int i = 1; i <= 10; ++i) e.stint(i) = m + i;
  for (int k = 4; k <= 6; ++k) e.lnods(k) = 1;
  e.lside = fvec<int, 3>{{2, 2, 2}};
  if (!g) return;
  e.gausv.allocate(5, 2);
  for (int l = 1; l <= 2; ++l)
    for (int i = 1; i <= 5; ++i) e.gausv(i, l) = m + 10 * l + i;
}

struct lbst_tables {
  imat nwlnd;
  ivec lindi;
  int newel = 0;
};

lbst_tables lbst_make_tables(const std::vector<std::vector<int>>& kids, const std::vector<int>& parents) {
  lbst_tables t;
  t.newel = int(kids.size());
  t.nwlnd = imat(3, t.newel);
  t.lindi = ivec(t.newel);
  for (int c = 1; c <= t.newel; ++c) {
    for (int i = 1; i <= 3; ++i) t.nwlnd(i, c) = kids[std::size_t(c - 1)][std::size_t(i - 1)];
    t.lindi(c) = parents[std::size_t(c - 1)];
  }
  return t;
}

void lbst_refine(ele14_set& s, lbst_tables& t, int iwrit = 0) {
  mrel14(s.nelem, t.newel, s.head, s.tail, t.nwlnd, t.lindi, iwrit, npo_db::coord, npo_db::coora, npo_db::label);
  s.nelem = t.newel;
}

// What one record of the refined list must hold; state is the mark of the
// stint it carries.
struct lbst_want {
  int numel;
  std::vector<int> labels;
  double area;
  std::vector<int> flags;
  double angle;
  double state;
};

void lbst_expect_list(const ele14_set& s, const std::vector<lbst_want>& want) {
  std::size_t k = 0;
  const ele14* last = nullptr;
  for (const ele14* e = s.head.get(); e; last = e, e = e->next.get(), ++k) {
    ASSERT_LT(k, want.size());
    const lbst_want& w = want[k];
    SCOPED_TRACE("record " + std::to_string(k + 1));
    EXPECT_EQ(e->numel, w.numel);
    EXPECT_EQ((std::vector<int>{e->lnods(1), e->lnods(2), e->lnods(3)}), w.labels);
    EXPECT_EQ((std::vector<int>{e->lnods(4), e->lnods(5), e->lnods(6)}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ((std::vector<int>{e->lside(1), e->lside(2), e->lside(3)}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(e->area1, w.area);
    EXPECT_EQ((std::vector<int>{e->ldv2sd(1), e->ldv2sd(2), e->ldv2sd(3)}), w.flags);
    EXPECT_EQ(e->angle, w.angle);
    EXPECT_EQ(e->stint(1), w.state + 1);
  }
  EXPECT_EQ(k, want.size());
  EXPECT_EQ(s.tail, last);
}

}  // namespace

TEST(LbstRefinement, ElementsKeptWholeChangeOnlyFlagsPatchEntriesAndVertices) {
  tk::card_deck deck("");
  lbst_refine_model();
  // Two halves whose flags show the rule: the one before its partner
  // (lside(3) after it) marks side 3, the other side 1; an ordinary element.
  ele14_set& s = tk::lbst_set("S", {{11, {1, 5, 3}, {2, 0, 2}}, {12, {5, 2, 3}, {2, 0, 2}}, {13, {2, 4, 3}, {2, 1, 2}}});
  lbst_state(*s.pelems(1).p, 1.0, 30.0, 100, true);
  lbst_state(*s.pelems(2).p, 1.0, 30.0, 200, false);
  lbst_state(*s.pelems(3).p, 2.0, 0.0, 300, false);
  s.pelems(1).p->lside(3) = 2;
  s.pelems(2).p->lside(3) = 1;
  lbst_tables t = lbst_make_tables({{1, 5, 3}, {5, 2, 3}, {2, 4, 3}}, {1, 2, 3});
  lbst_refine(s, t);
  lbst_expect_list(s, {{11, {10, 50, 30}, 1.0, {2, 0, 1}, 30.0, 100},
                       {12, {50, 20, 30}, 1.0, {1, 0, 2}, 30.0, 200},
                       {13, {20, 40, 30}, 2.0, {1, 1, 1}, 0.0, 300}});
  EXPECT_EQ(s.pelems(1).p->gausv(5, 2), 125.0);
}

TEST(LbstRefinement, BisectionsAndSplitsIntoFourShareTheParentsAreaAndState) {
  struct row {
    std::string what;
    std::vector<std::vector<int>> kids;
    std::vector<int> parents;
    std::vector<lbst_want> want;
  };
  // Element 11 (1 2 3, area 2, angle 30, state 100) and the last element 12
  // (2 4 3, area 2, angle 0, state 200); the largest label is 12.
  const row rows[] = {
      {"both bisected: the new records right after their parents, the last one the tail",
       {{1, 5, 3}, {5, 2, 3}, {2, 4, 8}, {2, 8, 3}},
       {1, 1, 2, 2},
       {{11, {10, 50, 30}, 1.0, {2, 0, 1}, 30.0, 100},
        {13, {50, 20, 30}, 1.0, {1, 0, 2}, 30.0, 100},
        {12, {20, 40, 80}, 1.0, {2, 0, 1}, 0.0, 200},
        {14, {20, 80, 30}, 1.0, {1, 0, 2}, 0.0, 200}}},
      {"both split into four: the central child turned by 180 degrees, 0 becoming 180",
       {{1, 5, 7}, {5, 6, 7}, {5, 2, 6}, {7, 6, 3}, {2, 9, 6}, {9, 8, 6}, {9, 4, 8}, {6, 8, 3}},
       {1, 1, 1, 1, 2, 2, 2, 2},
       {{11, {10, 50, 70}, 0.5, {1, 1, 1}, 30.0, 100},
        {13, {50, 60, 70}, 0.5, {1, 1, 1}, -150.0, 100},
        {14, {50, 20, 60}, 0.5, {1, 1, 1}, 30.0, 100},
        {15, {70, 60, 30}, 0.5, {1, 1, 1}, 30.0, 100},
        {12, {20, 90, 60}, 0.5, {1, 1, 1}, 0.0, 200},
        {16, {90, 80, 60}, 0.5, {1, 1, 1}, 180.0, 200},
        {17, {90, 40, 80}, 0.5, {1, 1, 1}, 0.0, 200},
        {18, {60, 80, 30}, 0.5, {1, 1, 1}, 0.0, 200}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck("");
    lbst_refine_model();
    ele14_set& s = tk::lbst_set("S", {{11, {1, 2, 3}}, {12, {2, 4, 3}}});
    lbst_state(*s.pelems(1).p, 2.0, 30.0, 100, true);
    lbst_state(*s.pelems(2).p, 2.0, 0.0, 200, false);
    lbst_tables t = lbst_make_tables(r.kids, r.parents);
    lbst_refine(s, t);
    lbst_expect_list(s, r.want);
    // Every child of element 11 holds its own copy of the parent's layers.
    const ele14* second = s.head->next.get();
    ASSERT_TRUE(second->gausv.allocated());
    EXPECT_NE(second->gausv.data(), s.head->gausv.data());
    EXPECT_EQ(second->gausv(3, 2), 123.0);
  }
}

TEST(LbstRefinement, ABisectedPairMergesIntoFourFiveOrSixChildren) {
  struct row {
    int n;
    std::vector<std::vector<int>> kids;
    std::vector<lbst_want> further;  // the records after the pair's two
  };
  // The pair E = 11 (1 5 3, state 100, angle 30, with internal variables)
  // and P = 13 (2 3 5, state 300, angle -60, without), each of area 1,
  // then element 12 kept whole. B is E's copy, A is P's, each of area 0.5.
  const row rows[] = {
      {4,
       {{1, 5, 7}, {5, 6, 7}, {5, 2, 6}, {7, 6, 3}},
       {{14, {50, 20, 60}, 0.5, {1, 1, 1}, 30.0, 100}, {15, {70, 60, 30}, 0.5, {1, 1, 1}, -60.0, 300}}},
      // Children 3 and 4 from the copy whose vertex is their second one
      // (B's second, 5; A's first, 2), child 5 from the base of child 4.
      {5,
       {{1, 5, 7}, {5, 6, 7}, {7, 5, 6}, {5, 2, 9}, {9, 2, 6}},
       {{14, {70, 50, 60}, 0.5, {1, 1, 1}, 30.0, 100},
        {15, {50, 20, 90}, 0.25, {2, 0, 1}, -60.0, 300},
        {16, {90, 20, 60}, 0.25, {1, 0, 2}, -60.0, 300}}},
      {6,
       {{1, 5, 7}, {5, 6, 7}, {5, 2, 9}, {5, 9, 6}, {7, 6, 8}, {7, 8, 3}},
       {{14, {50, 20, 90}, 0.25, {2, 0, 1}, 30.0, 100},
        {15, {50, 90, 60}, 0.25, {1, 0, 2}, 30.0, 100},
        {16, {70, 60, 80}, 0.25, {2, 0, 1}, -60.0, 300},
        {17, {70, 80, 30}, 0.25, {1, 0, 2}, -60.0, 300}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.n);
    tk::card_deck deck("");
    lbst_refine_model();
    ele14_set& s =
        tk::lbst_set("S", {{11, {1, 5, 3}, {2, 0, 1}}, {13, {2, 3, 5}, {1, 0, 2}}, {12, {2, 4, 3}, {1, 1, 1}}});
    lbst_state(*s.pelems(1).p, 1.0, 30.0, 100, true);
    lbst_state(*s.pelems(2).p, 1.0, -60.0, 300, false);
    lbst_state(*s.pelems(3).p, 2.0, 0.0, 200, false);
    std::vector<std::vector<int>> kids = r.kids;
    kids.push_back({2, 4, 3});
    std::vector<int> parents(r.kids.size(), 1);
    parents.push_back(3);
    lbst_tables t = lbst_make_tables(kids, parents);
    lbst_refine(s, t);
    // E carries P's label and state with its own angle; P carries E's with
    // the angle turned; both the pair's mean area (0.5).
    std::vector<lbst_want> want = {{13, {10, 50, 70}, 0.5, {1, 1, 1}, 30.0, 300},
                                   {11, {50, 60, 70}, 0.5, {1, 1, 1}, 210.0, 100}};
    want.insert(want.end(), r.further.begin(), r.further.end());
    want.push_back({12, {20, 40, 30}, 2.0, {1, 1, 1}, 0.0, 200});
    lbst_expect_list(s, want);
    double area = 0.0;
    for (const ele14* e = s.head.get(); e; e = e->next.get()) area += e->area1;
    EXPECT_EQ(area, 4.0);
    // Both merged records hold the mean of every variable of E (100 + 10 l
    // + i) and of P, which has none (zeros).
    for (const ele14* e : {s.head.get(), s.head->next.get()}) {
      ASSERT_TRUE(e->gausv.allocated());
      for (int l = 1; l <= 2; ++l)
        for (int i = 1; i <= 5; ++i) EXPECT_EQ(e->gausv(i, l), (100 + 10 * l + i) / 2.0);
    }
  }
}

TEST(LbstRefinement, TheDispatcherMarksTheSetAndTheListingShowsTheConnectivity) {
  tk::card_deck deck("");
  lbst_refine_model();
  outp_db::iwrit = 1;
  ele14_set& s = tk::lbst_set("S", {{11, {1, 2, 3}}, {12, {2, 4, 3}}});
  s.lside = s.gauss = true;
  lbst_tables t = lbst_make_tables({{1, 5, 3}, {5, 2, 3}, {2, 4, 3}}, {1, 1, 2});
  imat* table = &t.nwlnd;
  int igrav = t.newel;
  bool found = false;
  const ivec nelms;
  elem14(etask::REFINE, nelms, "S", nullptr, nullptr, nullptr, &igrav, &t.lindi, &table, nullptr, &found, nullptr,
         nullptr, nullptr);
  EXPECT_TRUE(found);
  EXPECT_EQ(igrav, 3);
  EXPECT_EQ(s.nelem, 3);
  EXPECT_FALSE(s.lside);
  EXPECT_FALSE(s.gauss);
  EXPECT_TRUE(s.origl);
  ASSERT_EQ(s.pelems.size(), 3);
  EXPECT_EQ(s.pelems(2).p->numel, 13);
  const std::vector<std::string> l = deck.listing();
  ASSERT_GE(l.size(), 6u);
  const std::vector<std::string> tail(l.end() - 6, l.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"", "", "      ELEMENT     MAT       NODE NUMBERS ",
                                            "            11        1            10      50      30",
                                            "            13        1            50      20      30",
                                            "            12        1            20      40      30"}));
}

TEST(LbstRefinement, TablesThatDoNotFitTheSetStopWithTheSetUntouched) {
  struct row {
    std::vector<std::vector<int>> kids;
    std::vector<int> parents;
    std::string message;
  };
  const row rows[] = {
      {{{1, 5, 3}, {5, 2, 3}}, {1, 1}, "MREL14: REFINEMENT TABLES REFUSED: ELEMENT 12 HAS 0 CHILDREN"},
      {{{1, 5, 3}, {5, 2, 3}, {2, 4, 3}, {2, 4, 3}, {2, 4, 3}}, {1, 1, 2, 2, 2},
       "MREL14: REFINEMENT TABLES REFUSED: ELEMENT 12 HAS 3 CHILDREN"},
      {{{1, 5, 3}, {5, 2, 3}, {2, 4, 3}, {2, 4, 3}, {2, 4, 3}}, {1, 1, 1, 1, 1},
       "MREL14: REFINEMENT TABLES REFUSED: ELEMENT 11 HAS 5 CHILDREN"},
      {{{2, 4, 3}, {1, 2, 3}}, {2, 1}, "MREL14: REFINEMENT TABLES REFUSED: POSITION 1 OF NEW ELEMENT 2 IS OUT OF LIST ORDER"},
      {{{1, 2, 3}, {2, 4, 10}}, {1, 2}, "MREL14: REFINEMENT TABLES REFUSED: VERTEX 3 OF NEW ELEMENT 2 IS NOT A NODE"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    tk::card_deck deck("");
    lbst_refine_model();
    ele14_set& s = tk::lbst_set("S", {{11, {1, 2, 3}}, {12, {2, 4, 3}}});
    lbst_tables t = lbst_make_tables(r.kids, r.parents);
    const tk::stop_info st = tk::catch_stop([&] { lbst_refine(s, t); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
    EXPECT_EQ(s.head->next.get(), s.tail);
    EXPECT_EQ(s.head->lnods(2), 2);
  }
}
