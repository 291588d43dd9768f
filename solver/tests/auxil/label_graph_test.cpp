// Label tree, node-to-element graph and the integer sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "auxil/farray.h"
#include "auxil/label_db.h"
#include "auxil/tree_db.h"

using namespace vosk;

namespace {

tr_nod* insert(std::unique_ptr<tr_nod>& root, int srt, int lbl) {
  auto n = tree_db::new_trnod();
  n->srt = srt;
  n->lbl = lbl;
  return tree_db::add_trnod(std::move(n), root);
}

}  // namespace

TEST(LabelTree, InsertSearchAndDuplicates) {
  std::unique_ptr<tr_nod> root;
  EXPECT_EQ(tree_db::schr_trnod(5, root.get()), 0);
  auto fresh = tree_db::new_trnod();
  EXPECT_EQ(fresh->srt, 0);
  EXPECT_EQ(fresh->lbl, 0);
  EXPECT_FALSE(fresh->min || fresh->max || fresh->up);

  tr_nod* r = insert(root, 50, 1);
  EXPECT_EQ(r, root.get());
  tr_nod* a = insert(root, 20, 2);
  tr_nod* b = insert(root, 70, 3);
  tr_nod* c = insert(root, 30, 4);
  // The shape follows the comparisons: 20 left of 50, 70 right, 30 right of 20.
  EXPECT_EQ(root->min.get(), a);
  EXPECT_EQ(root->max.get(), b);
  EXPECT_EQ(a->max.get(), c);
  EXPECT_EQ(c->up, a);
  EXPECT_EQ(a->up, root.get());
  EXPECT_EQ(tree_db::schr_trnod(30, root.get()), 4);
  EXPECT_EQ(tree_db::schr_trnod(70, root.get()), 3);
  EXPECT_EQ(tree_db::schr_trnod(60, root.get()), 0);

  // A value already present: the tree is unchanged and the new node is gone.
  EXPECT_EQ(insert(root, 30, 99), nullptr);
  EXPECT_EQ(tree_db::schr_trnod(30, root.get()), 4);
  EXPECT_FALSE(c->min || c->max);

  tree_db::dalloc_trnod(root);
  EXPECT_FALSE(root);

  // Ascending values make a chain as deep as the tree is large; freeing it
  // must not recurse.
  tr_nod* bottom = nullptr;
  for (int k = 1; k <= 200000; ++k) {
    auto n = tree_db::new_trnod();
    n->srt = k;
    n->lbl = k;
    tr_nod* p = n.get();
    if (!bottom) {
      root = std::move(n);
    } else {  // the place the descent would end: below the largest value
      n->up = bottom;
      bottom->max = std::move(n);
    }
    bottom = p;
  }
  EXPECT_EQ(tree_db::schr_trnod(1, root.get()), 1);
  tree_db::dalloc_trnod(root);
  EXPECT_FALSE(root);
}

TEST(LabelGraph, TwoTriangles) {
  imat lnods(3, 2);
  const int l[6] = {1, 5, 9, 9, 5, 7};
  for (int k = 0; k < 6; ++k) lnods.flat(k) = l[k];
  imat llnds;
  ledge_array ledge;
  labgraf(3, 2, lnods, llnds, ledge);
  const int want[6] = {1, 2, 3, 3, 2, 4};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(llnds.flat(k), want[k]) << k;
  ASSERT_EQ(ledge.size(), 4);
  EXPECT_EQ(ledge(1).degree, 1);
  EXPECT_EQ(ledge(2).degree, 2);
  const tp_nods* o = ledge(2).head.get();
  ASSERT_TRUE(o && o->next);
  EXPECT_EQ(o->elm, 1);
  EXPECT_EQ(o->nod, 2);
  EXPECT_EQ(o->next->elm, 2);
  EXPECT_EQ(o->next->nod, 2);
  EXPECT_EQ(o->next.get(), ledge(2).last);
  EXPECT_EQ(ledge(3).degree, 2);
  EXPECT_EQ(ledge(3).head->elm, 1);
  EXPECT_EQ(ledge(3).head->nod, 3);
  EXPECT_EQ(ledge(3).last->nod, 1);
  EXPECT_EQ(ledge(4).degree, 1);
  label_db::dalloc_ledge(ledge);
  EXPECT_FALSE(ledge.allocated());
}

TEST(LabelGraph, ALargeMeshInAscendingLabelsIsNumberedByFirstAppearance) {
  // A strip of 200000 quadrilaterals with ascending labels 10, 20, ...:
  // bottom nodes 10 (2k - 1), top nodes 10 (2k); element e has the bottom
  // nodes e, e + 1 and the top nodes e + 1, e.
  const int ne = 200000;
  imat lnods(4, ne);
  for (int e = 1; e <= ne; ++e) {
    lnods(1, e) = 10 * (2 * e - 1);
    lnods(2, e) = 10 * (2 * e + 1);
    lnods(3, e) = 10 * (2 * e + 2);
    lnods(4, e) = 10 * (2 * e);
  }
  imat llnds;
  ledge_array ledge;
  labgraf(4, ne, lnods, llnds, ledge);
  // First appearance: element 1 numbers 1, 2, 3, 4; every later element adds
  // its nodes 2 and 3 as the next two numbers.
  EXPECT_EQ(llnds(1, 1), 1);
  EXPECT_EQ(llnds(2, 1), 2);
  EXPECT_EQ(llnds(3, 1), 3);
  EXPECT_EQ(llnds(4, 1), 4);
  for (int e = 2; e <= ne; ++e) {
    ASSERT_EQ(llnds(1, e), llnds(2, e - 1));
    ASSERT_EQ(llnds(4, e), llnds(3, e - 1));
    ASSERT_EQ(llnds(2, e), 2 * e + 1);
    ASSERT_EQ(llnds(3, e), 2 * e + 2);
  }
  EXPECT_EQ(ledge.size(), 2 * ne + 2);
  EXPECT_EQ(ledge(2).degree, 2);  // shared by elements 1 and 2
  EXPECT_EQ(ledge(1).degree, 1);
}

TEST(SortIntegers, TableOfSequences) {
  std::mt19937 gen(12345);
  std::vector<std::vector<int>> cases = {{}, {7}, {2, 1}, {5, 3, 3, 9, 1}, std::vector<int>(100, 4)};
  std::vector<int> desc(1000);
  for (int k = 0; k < 1000; ++k) desc[k] = 1000 - k;
  cases.push_back(desc);
  for (int n : {3, 11, 12, 13, 50, 1000, 100000}) {
    std::vector<int> v(n);
    std::uniform_int_distribution<int> d(-n / 3, n / 3);  // many repeated values
    for (int& x : v) x = d(gen);
    cases.push_back(v);
  }
  std::vector<int> organ(2001);  // up then down
  for (int k = 0; k <= 2000; ++k) organ[k] = k <= 1000 ? k : 2000 - k;
  cases.push_back(organ);
  for (auto v : cases) {
    std::vector<int> want = v;
    std::sort(want.begin(), want.end());
    sortnd(v.data(), int(v.size()));
    EXPECT_EQ(v, want) << "n = " << want.size();
  }
  // The sort touches only a(1..n).
  ivec a(4);
  a(1) = 3;
  a(2) = 1;
  a(3) = 2;
  a(4) = -5;
  sortnd(a, 3);
  EXPECT_EQ(a(1), 1);
  EXPECT_EQ(a(2), 2);
  EXPECT_EQ(a(3), 3);
  EXPECT_EQ(a(4), -5);
}
