// The BSQ dispatcher: no sets, the named-set protocol with the surface and
// connectivity it hands over, the tasks not available yet, a new search
// clearing the geometry, and the translation of the node numbers.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "bsq/ele25_db.h"
#include "bsq/elem25.h"
#include "bsq_fixture.h"
#include "lbst/lbst_patch_fixture.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele25_db;
namespace tk = vosk::testkit;

namespace {

class BsqDispatch : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
  static void run(etask task, const std::string& name = "", bool* flag1 = nullptr, bool* flag2 = nullptr,
                  imat** lnod = nullptr) {
    ivec nelms(28);
    elem25(task, nelms, name, nullptr, nullptr, nullptr, nullptr, lnod, flag1, flag2, nullptr);
  }
  static std::vector<std::array<int, 4>> segments() {
    std::vector<std::array<int, 4>> out;
    for (const srf_seg* g = surf_db::surfa->head.get(); g; g = g->next.get())
      out.push_back({g->nodes(1), g->nodes(2), g->nodes(3), g->nodes(4)});
    return out;
  }
};

}  // namespace

TEST_F(BsqDispatch, WithoutSetsEveryTaskReturnsAtOnce) {
  for (int k = 0; k <= int(etask::CLOSEF); ++k) {
    for (bool f : {true, false}) {
      bool flag1 = true, flag2 = f;
      const tk::stop_info st = tk::catch_stop([&] { run(etask(k), "A", &flag1, &flag2); });
      EXPECT_FALSE(st.stopped) << k;
      EXPECT_EQ(flag2, f) << k;
    }
  }
}

TEST_F(BsqDispatch, NamedTasksAnswerForTheFirstSetOfTheName) {
  tk::bsq_set("A", {{1, {1, 2, 3, 4}}});
  tk::bsq_set("B", {{2, {2, 5, 6, 3}}, {3, {5, 7, 8, 6}}});
  tk::bsq_set("B", {{4, {9, 10, 11, 12}}});

  bool flag2 = false;
  run(etask::SEARCH, "C", nullptr, &flag2);
  EXPECT_FALSE(flag2);
  run(etask::SEARCH, "B  ", nullptr, &flag2);
  EXPECT_TRUE(flag2);

  surf_db::surfa = surf_db::new_srf();
  flag2 = true;  // an earlier type answered: nothing is looked at
  run(etask::SURFAC, "B", nullptr, &flag2);
  EXPECT_EQ(surf_db::surfa->head, nullptr);
  for (int pass = 1; pass <= 2; ++pass) {  // the first set B replaces what the surface held
    flag2 = false;
    run(etask::SURFAC, "B", nullptr, &flag2);
    EXPECT_TRUE(flag2);
    EXPECT_EQ(surf_db::surfa->nelem, 2);
    EXPECT_EQ(segments(), (std::vector<std::array<int, 4>>{{2, 5, 6, 3}, {5, 7, 8, 6}})) << pass;
  }
  surf_db::dalloc_srf(surf_db::surfa);

  // The connectivity of the named set, in an array of its own shape.
  imat conn(3, 7);
  imat* table = &conn;
  flag2 = false;
  run(etask::SLNODS, "B", nullptr, &flag2, &table);
  EXPECT_TRUE(flag2);
  ASSERT_EQ(conn.size(1), 4);
  ASSERT_EQ(conn.size(2), 2);
  EXPECT_EQ((std::array<int, 8>{conn(1, 1), conn(2, 1), conn(3, 1), conn(4, 1), conn(1, 2), conn(2, 2), conn(3, 2),
                                conn(4, 2)}),
            (std::array<int, 8>{2, 5, 6, 3, 5, 7, 8, 6}));

  // SNELEM gives nothing and leaves flag2 alone.
  flag2 = false;
  run(etask::SNELEM, "A", nullptr, &flag2);
  EXPECT_FALSE(flag2);
}

TEST_F(BsqDispatch, ANewSearchOfASetWithGeometryClearsIt) {
  tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
  ctrl_db::ndofn = 3;
  ele25_set& s = tk::bsq_set("A", {{1, {1, 2, 3, 4}}, {2, {2, 5, 6, 3}}});
  s.gauss = true;
  s.lside = true;
  run(etask::NSTRA1);
  EXPECT_TRUE(s.gauss);  // the patch is current: nothing to redo
  s.lside = false;
  run(etask::NSTRA2);
  EXPECT_TRUE(s.lside);
  EXPECT_FALSE(s.gauss);
  EXPECT_EQ(tk::bsq_at(s, 1).lside(2), 2);
}

TEST_F(BsqDispatch, RenumberingTranslatesOrRemoves) {
  tk::card_deck deck("");  // the warning of a label that left the numbering
  // The old numbers 1..8 carry the labels 10..80; the new numbering puts a
  // node labelled 5 first, so old node n becomes node n + 1.
  auto numbering = [](const std::vector<int>& old_labels, const std::vector<int>& new_labels) {
    npo_db::oldlb = ivec(int(old_labels.size()));
    for (int n = 1; n <= int(old_labels.size()); ++n) npo_db::oldlb(n) = old_labels[std::size_t(n - 1)];
    ctrl_db::npoin = int(new_labels.size());
    npo_db::label = ivec(ctrl_db::npoin);
    for (int n = 1; n <= ctrl_db::npoin; ++n) npo_db::label(n) = new_labels[std::size_t(n - 1)];
  };
  ele25_set& a = tk::bsq_set("A", {{1, {1, 2, 3, 4}}, {2, {2, 5, 6, 3}}, {3, {5, 7, 8, 6}}});
  tk::bsq_set("B", {{1, {1, 2, 3, 4}}, {2, {2, 1, 5, 6}}, {3, {1, 2, 7, 8}}});
  ele25_set& b = *a.next;
  for (ele25_set* p : {&a, &b}) nghb25(p->lside, p->nelem, p->nbs, p->head.get(), p->bhead, p->btail);
  numbering({10, 20, 30, 40, 50, 60, 70, 80}, {5, 10, 20, 30, 40, 50, 60, 70, 80});
  run(etask::UPDLON);
  EXPECT_EQ(tk::bsq_at(a, 1).lnods(1), 2);
  EXPECT_EQ(tk::bsq_at(a, 1).lnods(7), 6);   // the patch nodes too: old 5
  EXPECT_EQ(tk::bsq_at(a, 2).lnods(11), 5);  // old 4
  EXPECT_TRUE(a.lside);
  // A branching side's nodes keep their signs.
  const sideb& r = *b.bhead;
  const int side_nodes[8] = {2, 3, 4, 5, -6, -7, 8, 9};
  for (int i = -1; i <= 6; ++i) EXPECT_EQ(r.lnods(i), side_nodes[i + 1]) << i;

  // Label 50 leaves the numbering: elements 2 and 3 of A and element 2 of B
  // go; the other elements lose their patch and B its branching side.
  numbering({5, 10, 20, 30, 40, 50, 60, 70, 80}, {5, 10, 20, 30, 40, 60, 70, 80});
  run(etask::UPDLON);
  EXPECT_EQ(a.nelem, 1);
  EXPECT_EQ(a.head->numel, 1);
  EXPECT_EQ(a.tail, a.head.get());
  ASSERT_EQ(a.pelems.size(), 1);
  EXPECT_FALSE(a.lside);
  for (int j = 5; j <= 12; ++j) EXPECT_EQ(a.head->lnods(j), 0);
  EXPECT_EQ(b.nelem, 2);
  EXPECT_EQ(b.nbs, 0);
  EXPECT_EQ(b.bhead, nullptr);
  ASSERT_EQ(b.pelems.size(), 2);
  EXPECT_EQ(tk::bsq_at(b, 2).numel, 3);
  EXPECT_EQ(tk::bsq_at(b, 2).lnods(4), 8);  // label 80
  for (int p = 1; p <= 2; ++p)
    for (int j = 1; j <= 4; ++j) {
      EXPECT_EQ(tk::bsq_at(b, p).si(j).p, nullptr);
      EXPECT_EQ(tk::bsq_at(b, p).lside(j), 0);
    }
}
