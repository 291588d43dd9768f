// The BST task dispatcher: the tasks that name one set and their answer
// flag, deletion of a whole set with the card given back, and the activation
// that builds the patch data and activates the vertices.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bst/ele12_db.h"
#include "bst/elem12.h"
#include "input/c_input.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele12_db;
namespace tk = vosk::testkit;

namespace {

// Sets SHEET (two triangles on a square, opposite orientations) and BLANK
// (one triangle), registered as two BST sets.
void two_sets() {
  const int v[3][3] = {{1, 2, 3}, {1, 4, 3}, {5, 6, 7}};
  for (int k = 0; k < 2; ++k) {
    auto s = std::make_unique<ele12_set>();
    s->sname = k == 0 ? "SHEET" : "BLANK";
    for (int e = k == 0 ? 0 : 2; e < (k == 0 ? 2 : 3); ++e) {
      ele12 el = new_ele12();
      el.numel = e + 1;
      for (int i = 1; i <= 3; ++i) el.lnods(i) = v[e][i - 1];
      add_ele12e(std::move(el), s->elems);
      ++s->nelem;
    }
    add_ele12(std::move(s));
  }
  esets_db::nelms(12) = 2;
  esets_db::elsets();
}

void task(etask t, const std::string& name, bool& flag2, int* igrav = nullptr) {
  elem12(t, esets_db::nelms, name, nullptr, nullptr, nullptr, igrav, nullptr, nullptr, nullptr, &flag2, nullptr);
}

}  // namespace

TEST(BstDispatcher, NamedTasksAnswerForTheirSetOnly) {
  tk::card_deck deck("");
  two_sets();
  bool flag2 = false;
  task(etask::SEARCH, "BLANK", flag2);
  EXPECT_TRUE(flag2);
  flag2 = false;
  task(etask::SEARCH, "NONE", flag2);
  EXPECT_FALSE(flag2);

  int igrav = 0;
  flag2 = false;
  task(etask::SNELEM, "SHEET   ", flag2, &igrav);
  EXPECT_EQ(igrav, 2);
  EXPECT_FALSE(flag2);  // the count is no answer that ends the search

  // An earlier type has answered: nothing is done.
  igrav = 0;
  flag2 = true;
  task(etask::SNELEM, "SHEET", flag2, &igrav);
  EXPECT_EQ(igrav, 0);
}

TEST(BstDispatcher, DeletingAWholeSetGivesTheCardBack) {
  tk::card_deck deck("ELSNAM = 'OTHER'\n");
  two_sets();
  bool flag2 = false;
  task(etask::DELETE, "SHEET", flag2);
  EXPECT_TRUE(flag2);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0]->sname, "BLANK");
  EXPECT_EQ(esets_db::nelms(12), 1);
  c_input::listen("TEST");
  EXPECT_EQ(lispa0::words(1), "ELSNAM");

  // Through the element dispatcher, as the deletion block of a strategy asks.
  c_input::backs = true;
  bool found = false;
  elemnt("DELETE", "BLANK", found);
  EXPECT_TRUE(found);
  EXPECT_TRUE(sets.empty());
  EXPECT_EQ(esets_db::nelms(12), 0);
  elemnt("DELETE", "BLANK", found);
  EXPECT_FALSE(found);
}

TEST(BstDispatcher, ActivationBuildsThePatchAndActivatesTheVertices) {
  tk::card_deck deck("");
  two_sets();
  ctrl_db::npoin = 8;
  npo_db::ifpre = imat(3, 8);
  for (int n = 1; n <= 8; ++n) {
    npo_db::ifpre(1, n) = 1;
    npo_db::ifpre(2, n) = 1;
    npo_db::ifpre(3, n) = 1;
  }
  npo_db::ifpre(1, 2) = -10000005;  // a prescribed node keeps its codes
  bool flag2 = false;
  task(etask::NSTRA1, "", flag2);
  const ele12_set& sheet = *sets[0];
  EXPECT_TRUE(sheet.lside);
  EXPECT_TRUE(sets[1]->lside);
  // The second triangle was turned to match the first.
  EXPECT_EQ(sheet.elem(2).lnods(2), 3);
  EXPECT_EQ(sheet.elem(2).lnods(3), 4);
  EXPECT_EQ(sheet.elem(1).lnods(5), 4);
  for (int n : {1, 3, 4, 5, 6, 7})
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(npo_db::ifpre(j, n), 0) << n;
  EXPECT_EQ(npo_db::ifpre(1, 2), -10000005);
  EXPECT_EQ(npo_db::ifpre(2, 2), 1);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(npo_db::ifpre(j, 8), 1);  // no element on node 8
}
