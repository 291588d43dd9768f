// The marking of a shell set for refinement: the closure of the marks on
// small side tables worked out by hand (plain triangles and child pairs),
// the count of ALL, the tables fetched through the BST and LBST families,
// and the per-step check that marks a due refinement set.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "bst/ele12_db.h"
#include "lbst/ele14_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "remesh/meshmo_db.h"
#include "remesh/mshcri.h"
#include "remesh/shl3dis.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace mm = vosk::meshmo_db;

namespace {

using tri3 = std::array<int, 3>;

// Side tables in the refinement convention: neighbours and kinds per triangle.
struct sides {
  int nelem;
  imat lside, ldv2sd;
  sides(const std::vector<tri3>& nb, const std::vector<tri3>& kinds)
      : nelem(int(nb.size())), lside(3, nelem), ldv2sd(3, nelem) {
    for (int e = 1; e <= nelem; ++e)
      for (int j = 1; j <= 3; ++j) {
        lside(j, e) = nb[std::size_t(e - 1)][std::size_t(j - 1)];
        ldv2sd(j, e) = kinds.empty() ? 1 : kinds[std::size_t(e - 1)][std::size_t(j - 1)];
      }
  }
};

std::vector<int> listed(const lvec& v, int n) {
  std::vector<int> out;
  for (int e = 1; e <= n; ++e)
    if (v(e)) out.push_back(e);
  return out;
}

// A parent (p, a, b) split at the midpoint m of a-b into the first child 1
// (p, a, m) and the second child 2 (m, b, p); plain triangle 3 lies across
// a-m (child 1's half side 2) and plain triangle 4 across m-b (child 2's
// half side 1), each with kind 2 on that side.
const std::vector<tri3> pair_nb = {{0, 3, 2}, {4, 0, 1}, {1, 0, 0}, {2, 0, 0}};
const std::vector<tri3> pair_kinds = {{1, 2, 0}, {2, 1, 0}, {2, 1, 1}, {2, 1, 1}};

}  // namespace

TEST(Shl3Closure, MarksAreClosedForAConformingDivisionAndCounted) {
  struct row {
    const char* what;
    std::vector<tri3> nb, kinds;
    std::vector<int> marked;  // before the closure
    std::vector<int> after, flagged;
    int fnelem;
  };
  const std::vector<row> rows = {
      {"nothing marked", {{2, 0, 0}, {1, 0, 0}}, {}, {}, {}, {}, 2},
      // The three neighbours stay whole but are each split in two: 4 + 3 + 3.
      {"one plain triangle with three plain neighbours", {{2, 3, 4}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {}, {1},
       {1}, {}, 10},
      // 5 sees 1 and 2 marked before it in the first pass; 3, visited
      // before 5, has then two marked neighbours (4 and 5) in the second.
      {"two marked neighbours mark a plain triangle, in this pass or the next",
       {{5, 0, 0}, {5, 0, 0}, {4, 5, 0}, {3, 0, 0}, {1, 2, 3}},
       {},
       {1, 2, 4},
       {1, 2, 3, 4, 5},
       {},
       20},
      // The pair becomes the parent's four triangles.
      {"a marked first child marks its partner", {{0, 0, 2}, {0, 0, 1}}, {{1, 2, 0}, {2, 1, 0}}, {1}, {1, 2}, {}, 4},
      // 2 marked and flagged beside 4 across its own half side, 1 by its
      // partner in the next pass; 3, across the half side of 1, stays whole
      // but is counted as split: 4 + 3 + 2 + 1 + 1.
      {"a second child beside a marked triangle across its half side", pair_nb, pair_kinds, {4}, {1, 2, 4}, {2},
       11},
      {"a child beside a marked triangle across its ordinary side",
       {{3, 0, 2}, {0, 0, 1}, {1, 0, 0}},
       {{1, 2, 0}, {2, 1, 0}, {1, 1, 1}},
       {3},
       {1, 2, 3},
       {},
       8},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const sides t(r.nb, r.kinds);
    lvec refele(t.nelem), refelb(t.nelem);
    for (int e : r.marked) refele(e) = true;
    const int fnelem = shl3_closure(t.nelem, t.lside, t.ldv2sd, int(r.marked.size()), refele, refelb);
    EXPECT_EQ(listed(refele, t.nelem), r.after);
    EXPECT_EQ(listed(refelb, t.nelem), r.flagged);
    EXPECT_EQ(fnelem, r.fnelem);
  }
}

TEST(Shl3Bounded, NoTriangleOfTheDivisionIsSmallerThanTheLimit) {
  // The limit is an area of 1: a plain triangle is divided into four only
  // from an area of 4, halved beside a marked neighbour from 2; a child pair
  // is divided from a child's area of 2, a flagged child from 4.
  struct row {
    const char* what;
    std::vector<tri3> nb, kinds;
    std::vector<double> area;
    std::vector<int> marked;  // by the criterion
    std::vector<int> after, flagged;
    int fnelem;
  };
  const std::vector<tri3> star = {{2, 3, 4}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
  const std::vector<tri3> chain3 = {{2, 0, 0}, {1, 3, 0}, {2, 0, 0}};
  const std::vector<tri3> chain5 = {{2, 0, 0}, {1, 3, 0}, {2, 4, 0}, {3, 5, 0}, {4, 0, 0}};
  const std::vector<row> rows = {
      {"large enough, with neighbours that may be halved", star, {}, {4, 2, 2, 2}, {1}, {1}, {}, 10},
      {"too small to be divided into four", star, {}, {3.9, 2, 2, 2}, {1}, {}, {}, 4},
      {"a neighbour too small to be halved", star, {}, {4, 2, 1.5, 2}, {1}, {}, {}, 4},
      {"the closure would divide a small triangle between two marks", chain3, {}, {4, 3, 4}, {1, 3}, {}, {}, 3},
      {"the same triangle large enough", chain3, {}, {4, 4, 4}, {1, 3}, {1, 2, 3}, {}, 12},
      // 2 would be divided by the closure: 1 and 3 are dropped; 5 stays,
      // with 4 halved beside it: 5 + 3 + 1.
      {"marks away from the small triangle stay", chain5, {}, {4, 3, 4, 4, 4}, {1, 3, 5}, {5}, {}, 9},
      // Child 2 would be flagged beside 4: quarters of a child of 3.
      {"a flagged child too small for its extra split", pair_nb, pair_kinds, {3, 3, 4, 4}, {4}, {}, {}, 4},
      {"a flagged child large enough", pair_nb, pair_kinds, {4, 4, 4, 4}, {4}, {1, 2, 4}, {2}, 11},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const sides t(r.nb, r.kinds);
    lvec refele(t.nelem), refelb(t.nelem);
    rvec area(t.nelem);
    for (int e = 1; e <= t.nelem; ++e) area(e) = r.area[std::size_t(e - 1)];
    for (int e : r.marked) refele(e) = true;
    const int fnelem = shl3_bounded(t.nelem, t.lside, t.ldv2sd, area, 1.0, refele, refelb);
    EXPECT_EQ(listed(refele, t.nelem), r.after);
    EXPECT_EQ(listed(refelb, t.nelem), r.flagged);
    EXPECT_EQ(fnelem, r.fnelem);
  }
}

TEST(Shl3Bounded, NoSideOfTheDivisionIsShorterThanTheLimit) {
  // Areas large enough everywhere; the shortest side allowed is 1. Triangle
  // 1 (sides 2, 2, 2) may be divided into four (sides of 1); its neighbour
  // 2 is halved across its side 1 (length 2) and gains the median to it.
  const sides star({{2, 3, 4}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {});
  rvec area(4);
  area.fill(100.0);
  struct row {
    const char* what;
    std::array<double, 3> one, two;  // side lengths of triangles 1 and 2
    int fnelem;
  };
  for (const row& r : {row{"sides of 1 after the division", {2, 2, 2}, {2, 2, 2}, 10},
                       row{"a side of 0.9 after the division", {2, 1.8, 2}, {2, 2, 2}, 4},
                       // Median to a side of 2 between sides 1.2 and 1.2:
                       // 0.5 sqrt(2 1.44 + 2 1.44 - 4) = 0.663.
                       row{"a short median in the halved neighbour", {2, 2, 2}, {2, 1.2, 1.2}, 4}}) {
    SCOPED_TRACE(r.what);
    rmat slen(3, 4);
    slen.fill(2.0);
    for (int j = 1; j <= 3; ++j) {
      slen(j, 1) = r.one[std::size_t(j - 1)];
      slen(j, 2) = r.two[std::size_t(j - 1)];
    }
    lvec refele(4), refelb(4);
    refele(1) = true;
    EXPECT_EQ(shl3_bounded(4, star.lside, star.ldv2sd, area, 0.0, refele, refelb, &slen, 1.0), r.fnelem);
  }
}

TEST(Shl3Closure, AllMarksEveryTriangleAndFlagsChildrenWithAHalfSideNeighbour) {
  // No child pairs: 4 nelem.
  const sides plain({{2, 3, 4}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {});
  lvec refele(4), refelb(4);
  EXPECT_EQ(shl3_all(4, plain.lside, plain.ldv2sd, refele, refelb), 16);
  EXPECT_EQ(listed(refele, 4), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(listed(refelb, 4), (std::vector<int>{}));
  // One pair, both half sides with neighbours: 4 nelem - 2.
  const sides pair(pair_nb, pair_kinds);
  refelb.fill(false);
  EXPECT_EQ(shl3_all(4, pair.lside, pair.ldv2sd, refele, refelb), 14);
  EXPECT_EQ(listed(refelb, 4), (std::vector<int>{1, 2}));
  // The same pair without the neighbour of child 2's half side: 4 nelem - 3.
  const sides open({{0, 3, 2}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}}, pair_kinds);
  EXPECT_EQ(shl3_all(4, open.lside, open.ldv2sd, refele, refelb), 13);
  EXPECT_EQ(listed(refelb, 4), (std::vector<int>{1}));
}

namespace {

// Six nodes of a 20 x 5 strip at height 0 (z = bow * x (20 - x) / 100 when
// bowed), four BST triangles (1,2,5), (1,5,4), (2,3,6), (2,6,5) with their
// neighbours, registered as the BST set SHEET; refinement set 1 for it.
void bst_strip(double bow = 0.0) {
  const double p[6][2] = {{0, 0}, {10, 0}, {20, 0}, {0, 5}, {10, 5}, {20, 5}};
  ctrl_db::npoin = 6;
  npo_db::label = ivec(6);
  npo_db::coord = rmat(3, 6);
  for (int n = 1; n <= 6; ++n) {
    npo_db::label(n) = n;
    npo_db::coord(1, n) = p[n - 1][0];
    npo_db::coord(2, n) = p[n - 1][1];
    npo_db::coord(3, n) = bow * p[n - 1][0] * (20.0 - p[n - 1][0]) / 100.0;
  }
  npo_db::coora = npo_db::coord;
  npo_db::coorc = npo_db::coord;
  const int v[4][3] = {{1, 2, 5}, {1, 5, 4}, {2, 3, 6}, {2, 6, 5}};
  const int nb[4][3] = {{0, 4, 2}, {1, 0, 0}, {0, 0, 4}, {3, 0, 1}};
  auto s = std::make_unique<ele12_db::ele12_set>();
  s->sname = "SHEET";
  for (int e = 0; e < 4; ++e) {
    ele12_db::ele12 el = ele12_db::new_ele12();
    el.numel = e + 1;
    for (int i = 1; i <= 3; ++i) {
      el.lnods(i) = v[e][i - 1];
      el.lside(i) = nb[e][i - 1];
    }
    ele12_db::add_ele12e(std::move(el), s->elems);
    ++s->nelem;
  }
  s->lside = true;
  ele12_db::add_ele12(std::move(s));
  esets_db::nelms(12) = 1;
  esets_db::elsets();
  mm::new_refine_entry(1, "SHEET");
  mm::f_max_eref(1) = 2;
}

// The pair fixture as an LBST set PAIR (the family keeps side k opposite
// corner k), on nodes p, a, b, m and the far corners of 3 and 4.
void lbst_pair() {
  const double p[6][2] = {{0, 2}, {-1, 0}, {1, 0}, {0, 0}, {-0.5, -1}, {0.5, -1}};
  ctrl_db::npoin = 6;
  npo_db::label = ivec(6);
  npo_db::coord = rmat(3, 6);
  for (int n = 1; n <= 6; ++n) {
    npo_db::label(n) = n;
    npo_db::coord(1, n) = p[n - 1][0];
    npo_db::coord(2, n) = p[n - 1][1];
  }
  npo_db::coora = npo_db::coord;
  const int v[4][3] = {{1, 2, 4}, {4, 3, 1}, {4, 2, 5}, {3, 4, 6}};
  auto s = ele14_db::new_ele14();
  s->sname = "PAIR";
  for (int e = 0; e < 4; ++e) {
    auto el = ele14_db::new_ele14e();
    el->numel = e + 1;
    for (int i = 1; i <= 3; ++i) el->lnods(i) = v[e][i - 1];
    // refinement side j is the family's side {3, 1, 2}[j]
    const int own[3] = {3, 1, 2};
    for (int j = 1; j <= 3; ++j) {
      el->lside(own[j - 1]) = pair_nb[std::size_t(e)][std::size_t(j - 1)];
      el->ldv2sd(own[j - 1]) = pair_kinds[std::size_t(e)][std::size_t(j - 1)];
    }
    ele14_db::add_ele14e(std::move(el), s->head, s->tail);
  }
  s->nelem = 4;
  s->lside = true;
  ele14_db::updatepelems14(*s);
  ele14_db::add_ele14(std::move(s), ele14_db::head, ele14_db::tail);
  esets_db::nelms(14) = 1;
  esets_db::elsets();
  mm::new_refine_entry(1, "PAIR");
}

}  // namespace

TEST(Shl3dis, MarksASetThroughItsFamilyTables) {
  {
    // A flat BST sheet with CORDAL: nothing marked, nothing to divide.
    tk::card_deck deck("");
    bst_strip();
    bool actref = true;
    shl3dis("SHEET", 3, 1e-6, actref, nullptr, 1);
    EXPECT_FALSE(actref);
    EXPECT_EQ(mm::fnelem, 4);
    EXPECT_EQ(listed(mm::refele, 4), (std::vector<int>{}));
    // The tables are the set's, in the refinement side convention.
    ASSERT_EQ(mm::lnods.size(2), 4);
    EXPECT_EQ((tri3{mm::lnods(1, 4), mm::lnods(2, 4), mm::lnods(3, 4)}), (tri3{2, 6, 5}));
    EXPECT_EQ((tri3{mm::lside(1, 1), mm::lside(2, 1), mm::lside(3, 1)}), (tri3{0, 4, 2}));
    // ALL: each triangle into four.
    shl3dis("SHEET", 1, 0.0, actref, nullptr, 1);
    EXPECT_TRUE(actref);
    EXPECT_EQ(mm::fnelem, 16);
    // Codes per triangle: 0 marks. Triangle 1 marked, its neighbours 2 and
    // 4 each split in two: 4 + 3 + 2.
    ivec codes(4);
    for (int e = 2; e <= 4; ++e) codes(e) = 1;
    shl3dis("SHEET", 0, 0.0, actref, &codes, 1);
    EXPECT_TRUE(actref);
    EXPECT_EQ(mm::fnelem, 9);
    EXPECT_EQ(listed(mm::refele, 4), (std::vector<int>{1}));
    const tk::stop_info s = tk::catch_stop([&] { shl3dis("SHEET", 0, 0.0, actref, nullptr, 1); });
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, "SHL3DIS: NO CODE PER TRIANGLE FOR THE MARKING OF SET SHEET");
    // A name no shell set has: nothing.
    shl3dis("OTHER", 1, 0.0, actref, nullptr, 1);
    EXPECT_FALSE(actref);
    EXPECT_EQ(mm::fnelem, 0);
  }
  {
    // A bowed sheet (sagitta 1 over the length 20) and a small chordal
    // error: the curved triangles are marked and the closure keeps the
    // marks conforming.
    tk::card_deck deck("");
    bst_strip(1.0);
    bool actref = false;
    shl3dis("SHEET", 3, 1e-3, actref, nullptr, 1);
    EXPECT_TRUE(actref);
    EXPECT_EQ(mm::fnelem, 16);
  }
  {
    // The LBST pair: its own side order is turned into the refinement
    // convention, so ALL counts 4 nelem - 2 with both children flagged.
    tk::card_deck deck("");
    lbst_pair();
    bool actref = false;
    shl3dis("PAIR", 1, 0.0, actref, nullptr, 1);
    EXPECT_TRUE(actref);
    EXPECT_EQ(mm::fnelem, 14);
    EXPECT_EQ(listed(mm::refelb, 4), (std::vector<int>{1, 2}));
    EXPECT_EQ((tri3{mm::ldv2sd(1, 2), mm::ldv2sd(2, 2), mm::ldv2sd(3, 2)}), (tri3{2, 1, 0}));
  }
}

TEST(Shl3dis, ADueRefinementIsMarkedAndEndsTheStageOnlyWhenItDividesSomething) {
  for (int crit : {3, 1}) {
    SCOPED_TRACE(crit);
    tk::card_deck deck("");
    bst_strip();
    mm::r_meshmo.allocate(0);
    mm::f_s_freq(1) = 2;  // steps 2, 4, ...
    mm::f_s_freq_c(1) = crit;
    mm::f_s_freq_e(1) = 0.01;
    bool act = true, end = true;
    mshcri(1, 0.1, 0.1, act, end);
    EXPECT_FALSE(act);
    EXPECT_FALSE(mm::f_last(1));
    mshcri(2, 0.2, 0.1, act, end);
    EXPECT_TRUE(mm::f_last(1));
    EXPECT_EQ(mm::f_criter(1), crit);
    EXPECT_FALSE(end);
    // The flat sheet has nothing to divide by CORDAL; ALL divides every triangle.
    EXPECT_EQ(act, crit == 1);
    EXPECT_EQ(mm::f_meshmo(1), crit == 1);
    EXPECT_EQ(mm::fnelem, crit == 1 ? 16 : 4);
  }
}
