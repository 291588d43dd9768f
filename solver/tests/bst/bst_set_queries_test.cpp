// The BST set operations outside the time step: renumbering after the
// model's nodes were renumbered, the surface, the node list, the side
// matching for trimming, the copies of connectivity, side codes and
// neighbours, and the list of sections.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "bst/ele12_db.h"
#include "bst_fixture.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mass_step_fixture.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "remesh/meshmo_db.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele12_db;
namespace tk = vosk::testkit;
namespace bt = vosk::bst_test;

namespace {

// A strip of three triangles on old nodes 1..5 labelled 10..50, with patch
// nodes and valid patch data.
ele12_set& strip() {
  ele12_set& s = bt::add_set("STRIP", {bt::element(1, 1, {1, 2, 3, 4, 0, 0}), bt::element(2, 1, {2, 4, 3, 5, 0, 1}),
                                       bt::element(3, 1, {3, 4, 5, 0, 0, 2})});
  s.lside = true;
  return s;
}

const ivec& old_labels() {
  static ivec o = [] {
    ivec v(5);
    for (int n = 1; n <= 5; ++n) v(n) = 10 * n;
    return v;
  }();
  return o;
}

std::vector<std::vector<int>> nodes_of(const ele12_set& s) {
  std::vector<std::vector<int>> out;
  for (const ele12& e : s.elems) {
    std::vector<int> v{e.numel};
    for (int k = 1; k <= 6; ++k) v.push_back(e.lnods(k));
    out.push_back(v);
  }
  return out;
}

using table = std::vector<std::vector<int>>;

}  // namespace

TEST(BstRenumbering, NewNumbersAndRemovedElements) {
  struct row {
    const char* what;
    std::initializer_list<int> labels;  // the model's labels after the renumbering
    table elems;                        // label, lnods(1:6) after it
    bool lside;
  };
  const row rows[] = {
      // A new node labelled 5 in front: every number grows by one.
      {"no node lost", {5, 10, 20, 30, 40, 50}, {{1, 2, 3, 4, 5, 0, 0}, {2, 3, 5, 4, 6, 0, 2}, {3, 4, 5, 6, 0, 0, 3}}, true},
      // Label 10 gone: the first element goes, the patch node 10 becomes a free side.
      {"first removed", {20, 30, 40, 50}, {{2, 1, 3, 2, 4, 0, 0}, {3, 2, 3, 4, 0, 0, 1}}, false},
      // Label 50 gone: the last element goes.
      {"last removed", {10, 20, 30, 40}, {{1, 1, 2, 3, 4, 0, 0}, {2, 2, 4, 3, 0, 0, 1}}, false},
  };
  for (const row& r : rows) {
    tk::card_deck deck("");
    ele12_set& s = strip();
    bt::nodes(r.labels);
    const auto st = tk::catch_stop([&] { updl12(s, old_labels()); });
    EXPECT_FALSE(st.stopped) << r.what;
    EXPECT_EQ(st.screen, "") << r.what;  // lost nodes are no warning
    EXPECT_EQ(nodes_of(s), r.elems) << r.what;
    EXPECT_EQ(s.nelem, int(r.elems.size())) << r.what;
    EXPECT_EQ(s.lside, r.lside) << r.what;
  }
}

TEST(BstRenumbering, PatchNodesStayWhenPatchDataAreInvalid) {
  tk::card_deck deck("");
  ele12_set& s = strip();
  s.lside = false;
  bt::nodes({5, 10, 20, 30, 40, 50});
  updl12(s, old_labels());
  EXPECT_EQ(nodes_of(s), (table{{1, 2, 3, 4, 4, 0, 0}, {2, 3, 5, 4, 5, 0, 1}, {3, 4, 5, 6, 0, 0, 2}}));
}

TEST(BstRenumbering, ASetFromRefinementIsRenumberedThroughItsLabels) {
  tk::card_deck deck("");
  ele12_set& s = bt::add_set("FINE", {bt::element(1, 1, {30, 10, 20}), bt::element(2, 1, {20, 10, 99})});
  s.origl = true;
  bt::nodes({10, 20, 30});
  updl12(s, ivec());  // the old labels are not looked at
  EXPECT_EQ(nodes_of(s), (table{{1, 3, 1, 2, 0, 0, 0}}));
  EXPECT_EQ(s.nelem, 1);
  EXPECT_FALSE(s.origl);
}

TEST(BstSurface, OneSegmentPerTriangle) {
  tk::card_deck deck("");
  mat_dba::mater& mat = tk::ms_material();
  tk::ms_section(mat, 1.5);
  tk::ms_section(mat, 0.8);
  ele12_set& s = strip();
  s.elem(2).matno = 2;
  // A scratch surface that still holds segments of an earlier set.
  surf_db::surfa = surf_db::new_srf();
  for (int k = 0; k < 5; ++k) surf_db::add_seg(surf_db::new_seg(), surf_db::surfa->head, surf_db::surfa->tail);
  surf12(s);
  ASSERT_TRUE(surf_db::surfa);
  EXPECT_EQ(surf_db::surfa->nelem, 3);
  table got;
  for (const srf_seg* g = surf_db::surfa->head.get(); g; g = g->next.get())
    got.push_back({g->nodes(1), g->nodes(2), g->nodes(3), g->nodes(4)});
  EXPECT_EQ(got, (table{{1, 2, 3, 0}, {2, 4, 3, 0}, {3, 4, 5, 0}}));
  EXPECT_EQ(surf_db::surfa->tail, surf_db::surfa->head->next->next.get());
  // The surface is as thick as the first element's section.
  EXPECT_EQ(surf_db::surfa->initialminthickness, 1.5);

  surf_db::surfa.reset();  // no scratch surface yet: the set makes one
  surf12(s);
  ASSERT_TRUE(surf_db::surfa);
  EXPECT_EQ(surf_db::surfa->nelem, 3);
}

TEST(BstNodeList, EachVertexLabelOnceInNodeOrder) {
  tk::card_deck deck("");
  bt::nodes({10, 20, 30, 40, 50, 60, 70, 80});
  ele12_set& s = bt::add_set("S", {bt::element(1, 1, {4, 2, 5, 8, 0, 0}), bt::element(2, 1, {5, 2, 7, 0, 0, 4})});
  meshmo_db::nodset = ivec(20);
  nods12(s, npo_db::label);
  EXPECT_EQ(meshmo_db::numpo, 4);
  ASSERT_EQ(meshmo_db::nodset.size(), 4);
  const int want[] = {20, 40, 50, 70};  // patch node 8 is no vertex of the set
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(meshmo_db::nodset(k), want[k - 1]);
}

TEST(BstSideMatching, ConsistentSidesAreMatchedOthersStayFree) {
  tk::card_deck deck("");
  // The strip: sides 2-3 of elements 1 and 2, sides 4-3 of elements 2 and 3.
  ele12_set& s = strip();
  for (ele12& e : s.elems) e.lside = fvec<int, 3>{{9, 9, 9}};
  order12(s);
  table got;
  for (const ele12& e : s.elems) got.push_back({e.lside(1), e.lside(2), e.lside(3)});
  EXPECT_EQ(got, (table{{0, 2, 0}, {0, 3, 1}, {2, 0, 0}}));
  EXPECT_EQ(s.elem(2).lnods(4), 5);  // patch nodes untouched

  // Two triangles that run their shared side 1-3 the same way.
  ele12_set& t = bt::add_set("T", {bt::element(1, 1, {1, 2, 3}), bt::element(2, 1, {1, 4, 3})});
  order12(t);
  for (const ele12& e : t.elems) EXPECT_EQ(e.lside, (fvec<int, 3>{}));
}

TEST(BstCopies, ConnectivitySideCodesAndNeighbours) {
  tk::card_deck deck("");
  ele12_set& s = strip();
  s.elem(2).ldv2sd = fvec<int, 3>{{1, 2, 3}};
  s.elem(3).lside = fvec<int, 3>{{2, 0, 0}};

  imat lnod(3, 3);
  const int* before = lnod.data();
  slnods12(s, lnod);
  EXPECT_EQ(lnod.data(), before);  // the right shape is kept
  imat wrong(3, 7);
  slnods12(s, wrong);
  ASSERT_EQ(wrong.size(2), 3);
  imat none;
  slnods12(s, none);
  ASSERT_EQ(none.size(1), 3);
  ASSERT_EQ(none.size(2), 3);
  for (int k = 1; k <= 3; ++k)
    for (int v = 1; v <= 3; ++v) {
      EXPECT_EQ(lnod(v, k), s.elem(k).lnods(v));
      EXPECT_EQ(none(v, k), s.elem(k).lnods(v));
    }

  imat codes(3, 3), sides(3, 3);
  sdv2sd12(s, codes);
  slside12(s, sides);
  const int want_codes[3][3] = {{1, 1, 1}, {1, 2, 3}, {1, 1, 1}};
  const int want_sides[3][3] = {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}};
  for (int k = 1; k <= 3; ++k)
    for (int v = 1; v <= 3; ++v) {
      EXPECT_EQ(codes(v, k), want_codes[k - 1][v - 1]);
      EXPECT_EQ(sides(v, k), want_sides[k - 1][v - 1]);
    }
  imat small(3, 1);  // too small for the set: made to fit
  slside12(s, small);
  EXPECT_EQ(small.size(2), 3);
}

TEST(BstSections, DistinctPositionsInOrderOfFirstUse) {
  tk::card_deck deck("");
  std::vector<ele12> el;
  int label = 0;
  for (int m : {2, 2, 5, 2, 7, 5}) el.push_back(bt::element(++label, m, {1, 2, 3}));
  ele12_set& s = bt::add_set("S", std::move(el));
  ivec v(5);
  for (int k = 1; k <= 5; ++k) v(k) = -1;
  secd12(s, v);
  const int want[] = {2, 5, 7, -1, -1};  // what follows keeps the caller's values
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(v(k), want[k - 1]);

  ivec grow;  // no room: the list grows
  secd12(s, grow);
  ASSERT_EQ(grow.size(), 3);
  EXPECT_EQ(grow(3), 7);

  ele12_set& empty = bt::add_set("EMPTY", {});
  ivec e(2);
  secd12(empty, e);
  EXPECT_EQ(e(1), 0);
  EXPECT_EQ(e(2), 0);
}

// The thinnest section of the model: each BST set lowers it to its thinnest
// element's section, read from the sections at each call.
TEST(BstThickness, TheThinnestSectionOfTheSetsIsTheModelsInitialThickness) {
  tk::card_deck deck("");
  mat_dba::mater& mat = tk::ms_material();
  tk::ms_section(mat, 1.5);
  tk::ms_section(mat, 0.8);
  ele12_set& s = strip();
  esets_db::nelms(12) = 1;
  esets_db::elsets();
  ctrl_db::initialminthickness = std::numeric_limits<double>::max();
  elemnt("COMPUTE_INIMINTHICKNESS");
  elemnt("COMPUTE_GLOBAL_INITIALMINTHICKNESS");
  EXPECT_EQ(ctrl_db::initialminthickness, 1.5);
  s.elem(3).matno = 2;
  elemnt("COMPUTE_GLOBAL_INITIALMINTHICKNESS");
  EXPECT_EQ(ctrl_db::initialminthickness, 0.8);
  // A thinner value already found elsewhere stays.
  ctrl_db::initialminthickness = 0.5;
  elemnt("COMPUTE_GLOBAL_INITIALMINTHICKNESS");
  EXPECT_EQ(ctrl_db::initialminthickness, 0.5);
}
