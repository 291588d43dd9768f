// The pair list and the allocation of a pair's arrays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawb/db3_db.h"
#include "mainp/surf_db.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

struct DrawbeadList : ::testing::Test {
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
  static void add(const std::string& name) {
    auto p = db3_db::new_db3();
    p->pname = name;
    db3_db::add_db3pair(std::move(p), db3_db::headp, db3_db::tailp);
  }
  static std::vector<std::string> names() {
    std::vector<std::string> v;
    for (const db3pair_db* p = db3_db::headp.get(); p; p = p->next.get()) v.push_back(p->pname);
    return v;
  }
  // Deletes the pair of that name; false when there is none.
  static bool remove(const std::string& name) {
    db3pair_db *anter = nullptr, *posic = nullptr;
    bool found = false;
    db3_db::srch_db3pair(db3_db::headp, anter, posic, name, found);
    if (!found) return false;
    db3_db::del_db3pair(db3_db::headp, db3_db::tailp, anter, posic);
    EXPECT_EQ(anter, nullptr);
    EXPECT_EQ(posic, nullptr);
    return true;
  }
};

}  // namespace

TEST_F(DrawbeadList, SearchAndDeleteKeepHeadAndTail) {
  const auto start = db3_db::new_db3();  // a pair the search must not keep
  db3pair_db *anter = start.get(), *posic = anter;
  bool found = true;
  db3_db::srch_db3pair(db3_db::headp, anter, posic, "A", found);
  EXPECT_FALSE(found);
  EXPECT_EQ(anter, nullptr);
  EXPECT_EQ(posic, nullptr);

  for (const char* n : {"A", "B", "C", "D"}) add(n);
  db3_db::srch_db3pair(db3_db::headp, anter, posic, "C   ", found);  // trailing blanks ignored
  ASSERT_TRUE(found);
  EXPECT_EQ(posic->pname, "C");
  EXPECT_EQ(anter->pname, "B");
  EXPECT_TRUE(remove("D"));  // the tail: its predecessor becomes the tail
  EXPECT_EQ(db3_db::tailp->pname, "C");
  add("E");
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "E"}));
  EXPECT_TRUE(remove("A"));  // the head: its successor becomes the head
  EXPECT_EQ(db3_db::headp->pname, "B");
  EXPECT_TRUE(remove("C"));
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "E"}));
  EXPECT_FALSE(remove("C"));
  EXPECT_TRUE(remove("B"));
  EXPECT_TRUE(remove("E"));  // the only pair
  EXPECT_EQ(db3_db::headp, nullptr);
  EXPECT_EQ(db3_db::tailp, nullptr);
  add("F");
  EXPECT_EQ(db3_db::headp.get(), db3_db::tailp);
}

TEST_F(DrawbeadList, AllocationByTask) {
  db3pair_db p;
  // A line of one point: no segment column, one point column.
  db3_db::alloc_db3(p, 0, 0, 0, 1, 0, 1);
  EXPECT_EQ(p.lnd.size(1), 2);
  EXPECT_EQ(p.lnd.size(2), 0);
  EXPECT_EQ(p.xl.size(2), 1);
  EXPECT_EQ(p.xl(1, 1), 0.0);
  // No crossing still gives one stage-start entry.
  db3_db::alloc_db3(p, 0, 0, 0, 0, 0, 5);
  ASSERT_EQ(p.nstini.size(), 1);
  EXPECT_EQ(p.nstini(1), 0);
  ASSERT_EQ(p.fdaini.size(2), 1);
  EXPECT_EQ(p.fdaini(2, 1), 0.0);

  // The element arrays grow and keep their first columns; daz is replaced.
  db3_db::alloc_db3(p, 0, 0, 2, 0, 0, 2);
  EXPECT_EQ(p.irect.size(1), 4);
  EXPECT_EQ(p.ldbs.size(1), 2);
  EXPECT_EQ(p.fdat.size(1), 3);
  p.irect(4, 2) = 7;
  p.ldbs(1, 1) = 3;
  p.fdat(3, 2) = 2.5;
  p.nstnew(2) = -1;
  p.nstold(1) = 1;
  p.daz(1) = true;
  db3_db::alloc_db3(p, 0, 0, 3, 0, 0, 2);
  EXPECT_EQ(p.irect.size(2), 5);
  EXPECT_EQ(p.irect(4, 2), 7);
  EXPECT_EQ(p.irect(4, 5), 0);
  EXPECT_EQ(p.ldbs(1, 1), 3);
  EXPECT_EQ(p.fdat(3, 2), 2.5);
  EXPECT_EQ(p.fdat(3, 5), 0.0);
  EXPECT_EQ(p.nstnew.size(), 5);
  EXPECT_EQ(p.nstnew(2), -1);
  EXPECT_EQ(p.nstold(1), 1);
  EXPECT_EQ(p.nstold(5), 0);
  ASSERT_EQ(p.daz.size(), 3);
  EXPECT_FALSE(p.daz(1));

  db3_db::alloc_db3(p, 6, 4, 0, 0, 0, 3);
  EXPECT_EQ(p.nseg.size(), 5);
  EXPECT_EQ(p.msr.size(), 4);
  db3_db::alloc_db3(p, 6, 4, 0, 0, 0, 4);
  EXPECT_EQ(p.lmsr.size(), 6);
  db3_db::alloc_db3(p, 6, 4, 0, 0, 0, 9);  // any other task: nothing
  EXPECT_EQ(p.lmsr.size(), 6);
}

TEST_F(DrawbeadList, ChnumsTurnsNumbersIntoLabelsAndLeavesZeros) {
  ivec label(4);
  for (int n = 1; n <= 4; ++n) label(n) = 100 + n;
  std::unique_ptr<srf_seg> head;
  srf_seg* tail = nullptr;
  for (int k = 0; k < 2; ++k) {
    auto s = surf_db::new_seg();
    s->nodes(1) = 1 + k;
    s->nodes(2) = 2 + k;
    s->nodes(3) = 3 + k;
    surf_db::add_seg(std::move(s), head, tail);
  }
  int nelem = 0;
  db3_db::chnums(head.get(), nelem, label);
  EXPECT_EQ(nelem, 2);
  EXPECT_EQ(head->nodes, (fvec<int, 4>{{101, 102, 103, 0}}));
  EXPECT_EQ(tail->nodes, (fvec<int, 4>{{102, 103, 104, 0}}));
}
