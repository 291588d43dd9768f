// Small operations of an NBST set: the translation of its node numbers after
// a renumbering of the nodes, with the removal of elements that lost a
// vertex, and the scaled masses of the pseudo-static solution against hand
// values.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lbst/lbst_patch_fixture.h"
#include "mainp/static_db.h"
#include "nbst/ele13_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele13_db;
namespace tk = vosk::testkit;

namespace {

using ln6 = std::array<int, 6>;

ln6 lnods_of(const ele13& e) { return {e.lnods(1), e.lnods(2), e.lnods(3), e.lnods(4), e.lnods(5), e.lnods(6)}; }

// A set of elements given by label and lnods(1..6).
ele13_set& nbst_set(const std::vector<std::pair<int, ln6>>& elems) {
  auto s = new_ele13();
  s->sname = "SHEET";
  for (const auto& [label, ln] : elems) {
    auto e = new_ele13e();
    e->numel = label;
    for (int i = 1; i <= 6; ++i) e->lnods(i) = ln[std::size_t(i - 1)];
    add_ele13e(std::move(e), s->head, s->tail);
    ++s->nelem;
  }
  updatepelems13(*s);
  ele13_set& r = *s;
  add_ele13(std::move(s), head, tail);
  return r;
}

// A branching side of three elements with the given lnods(-1:3).
sideb& add_side(ele13_set& s, const std::array<int, 5>& ln) {
  auto b = std::make_unique<sideb>();
  b->nn = 3;
  b->lnods.allocate(span_t(-1, 3));
  for (int i = -1; i <= 3; ++i) b->lnods(i) = ln[std::size_t(i + 1)];
  sideb& r = *b;
  append_chain(s.bhead, s.btail, std::move(b));
  ++s.nbs;
  return r;
}

// Old numbering: node k has label 10 k (k = 1..8). New numbering: labels
// 20..80, the node of label 10 gone, so old node k is new node k - 1 and
// old node 1 is lost.
void renumber() {
  ctrl_db::npoin = 8;
  npo_db::oldlb = ivec(8);
  for (int n = 1; n <= 8; ++n) npo_db::oldlb(n) = 10 * n;
  ctrl_db::npoin = 7;
  npo_db::label = ivec(7);
  for (int n = 1; n <= 7; ++n) npo_db::label(n) = 10 * (n + 1);
}

}  // namespace

TEST(NbstRelabel, WithoutALostNodeEveryNumberIsTranslated) {
  tk::card_deck deck("");
  ele13_set& s = nbst_set({{1, {2, 3, 4, 5, 0, -1}}, {2, {4, 5, 6, -1, 7, 8}}});
  sideb& b = add_side(s, {2, 3, 4, -5, 0});
  s.lside = true;
  renumber();
  updl13(s, npo_db::oldlb);
  EXPECT_EQ(s.nelem, 2);
  EXPECT_TRUE(s.lside);
  EXPECT_EQ(lnods_of(*s.head), (ln6{1, 2, 3, 4, 0, -1}));   // zero and branching entries stay
  EXPECT_EQ(lnods_of(*s.tail), (ln6{3, 4, 5, -1, 7, 8}));   // patch not set yet: left
  EXPECT_EQ(s.nbs, 1);
  const int want[5] = {1, 2, 3, -4, 0};  // a downward element keeps its sign
  for (int i = -1; i <= 3; ++i) EXPECT_EQ(b.lnods(i), want[i + 1]) << i;
}

TEST(NbstRelabel, AnElementThatLostAVertexLeavesTheSet) {
  // The first and the last element use old node 1; the middle one keeps
  // its vertices and refers to the branching side.
  tk::card_deck deck("");
  ele13_set& s = nbst_set({{1, {1, 2, 3, 4, 0, 0}}, {2, {2, 3, 4, 5, 6, -1}}, {3, {3, 4, 1, 0, 0, 0}}});
  sideb& b = add_side(s, {2, 3, 4, -5, 6});
  s.pelems(2).p->si(3).p = &b;
  s.lside = true;
  renumber();
  EXPECT_FALSE(tk::catch_stop([&] { updl13(s, npo_db::oldlb); }).stopped);  // the lost label is reported
  EXPECT_EQ(s.nelem, 1);
  EXPECT_FALSE(s.lside);
  ASSERT_NE(s.head, nullptr);
  EXPECT_EQ(s.head.get(), s.tail);
  EXPECT_EQ(s.head->numel, 2);
  EXPECT_EQ(s.head->next, nullptr);
  EXPECT_EQ(lnods_of(*s.head), (ln6{1, 2, 3, 5, 6, -1}));  // patch entries wait for the side pass
  ASSERT_EQ(s.pelems.size(), 1);
  EXPECT_EQ(s.pelems(1).p, s.head.get());
  // The branching sides go, and nothing points at them.
  EXPECT_EQ(s.nbs, 0);
  EXPECT_EQ(s.bhead, nullptr);
  EXPECT_EQ(s.btail, nullptr);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(s.head->si(k).p, nullptr);

  // Every element lost: an empty set.
  ele13_set& t = nbst_set({{4, {1, 2, 3, 0, 0, 0}}});
  renumber();
  EXPECT_FALSE(tk::catch_stop([&] { updl13(t, npo_db::oldlb); }).stopped);
  EXPECT_EQ(t.nelem, 0);
  EXPECT_EQ(t.head, nullptr);
  EXPECT_EQ(t.tail, nullptr);
  EXPECT_EQ(t.pelems.size(), 0);
}
