// Segment surfaces: segment and surface lists, copying segments into a
// connectivity table (quadrilaterals split for triangle users), and the
// side-node request through the scratch surface.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "testkit/testkit.h"

using namespace vosk;

namespace {

class SegmentSurfaces : public ::testing::Test {
 protected:
  void SetUp() override { testkit::reset_all(); }
  void TearDown() override { testkit::reset_all(); }
};

void add(cont_srf& s, int n1, int n2, int n3, int n4) {
  auto g = surf_db::new_seg();
  g->nodes(1) = n1;
  g->nodes(2) = n2;
  g->nodes(3) = n3;
  g->nodes(4) = n4;
  surf_db::add_seg(std::move(g), s.head, s.tail);
}

std::vector<int> firsts(const cont_srf& s) {
  std::vector<int> v;
  for (const srf_seg* p = s.head.get(); p; p = p->next.get()) v.push_back(p->nodes(1));
  return v;
}

}  // namespace

TEST_F(SegmentSurfaces, NewRecordsHoldTheirStartValues) {
  auto g = surf_db::new_seg();
  EXPECT_FALSE(g->frees);
  EXPECT_EQ(g->face, 0);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(g->nodes(i), 0);
  EXPECT_FALSE(g->next);
  auto s = surf_db::new_srf();
  EXPECT_EQ(s->sname, "");
  EXPECT_EQ(s->nelem, 0);
  EXPECT_EQ(s->iwrit, 0);
  EXPECT_FALSE(s->sidenodes.allocated());
  EXPECT_EQ(s->initialminthickness, 0.0);
  EXPECT_EQ(s->minelementlengthallowed, 1.7976931348623157e308);
  EXPECT_FALSE(s->head);
  EXPECT_EQ(s->tail, nullptr);
}

TEST_F(SegmentSurfaces, StoreSplitsQuadrilateralsForTriangles) {
  auto s = surf_db::new_srf();
  add(*s, 1, 2, 3, 4);
  add(*s, 5, 6, 7, 8);
  add(*s, 9, 10, 11, 11);  // a triangle with nodes(4) = nodes(3)
  add(*s, 12, 13, 14, 15);
  add(*s, 16, 17, 18, 19);
  imat lnods(3, 9);
  int nelem = -1;
  surf_db::store_segs(s->head.get(), lnods, 3, &nelem);
  EXPECT_EQ(nelem, 9);
  const int want[9][3] = {{1, 2, 3},    {1, 3, 4},    {5, 6, 7},    {5, 7, 8},    {9, 10, 11},
                          {12, 13, 14}, {12, 14, 15}, {16, 17, 18}, {16, 18, 19}};
  for (int k = 0; k < 9; ++k)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lnods(i + 1, k + 1), want[k][i]) << k;

  // Four nodes: one column each, as stored; a table too small grows.
  imat l4(4, 2);
  surf_db::store_segs(s->head.get(), l4, 4, &nelem);
  EXPECT_EQ(nelem, 5);
  ASSERT_GE(l4.ubound(2), 5);
  EXPECT_EQ(l4(4, 3), 11);
  EXPECT_EQ(l4(4, 5), 19);

  // A triangle with nodes(4) = 0 stays one column.
  auto t = surf_db::new_srf();
  add(*t, 4, 5, 6, 0);
  imat l3;
  surf_db::store_segs(t->head.get(), l3, 3, &nelem);
  EXPECT_EQ(nelem, 1);
  EXPECT_EQ(l3(3, 1), 6);

  // An empty list writes nothing and leaves the count.
  auto e = surf_db::new_srf();
  nelem = 42;
  surf_db::store_segs(e->head.get(), lnods, 3, &nelem);
  EXPECT_EQ(nelem, 42);
  EXPECT_EQ(lnods(1, 1), 1);
}

TEST_F(SegmentSurfaces, RemovingASegmentByItsNodes) {
  auto s = surf_db::new_srf();
  add(*s, 1, 2, 0, 0);
  srf_seg key;
  key.nodes(1) = 1;
  key.nodes(2) = 2;
  surf_db::del_esrf(key, s->head, s->tail);  // the only segment
  EXPECT_FALSE(s->head);
  EXPECT_EQ(s->tail, nullptr);

  add(*s, 1, 2, 0, 0);
  add(*s, 2, 3, 0, 0);
  add(*s, 3, 4, 0, 0);
  key.nodes(1) = 3;
  key.nodes(2) = 4;
  surf_db::del_esrf(key, s->head, s->tail);  // the tail
  EXPECT_EQ(firsts(*s), (std::vector<int>{1, 2}));
  EXPECT_EQ(s->tail->nodes(1), 2);
  key.nodes(1) = 7;
  surf_db::del_esrf(key, s->head, s->tail);  // none: unchanged
  EXPECT_EQ(firsts(*s), (std::vector<int>{1, 2}));
  surf_db::del_esrf(*s->head, s->head, s->tail);  // the list's own head
  EXPECT_EQ(firsts(*s), (std::vector<int>{2}));
  EXPECT_EQ(s->head.get(), s->tail);
  add(*s, 8, 9, 0, 0);
  EXPECT_EQ(firsts(*s), (std::vector<int>{2, 8}));
  surf_db::delete_seg(s->head, s->tail);
  EXPECT_FALSE(s->head);
  EXPECT_EQ(s->tail, nullptr);
}

TEST_F(SegmentSurfaces, CountingDistinctNodeValues) {
  auto s = surf_db::new_srf();
  add(*s, 1, 2, 3, 0);
  add(*s, 3, 2, 4, 0);
  add(*s, 9, 9, 9, 0);
  int nsn = -1;
  surf_db::count_nodes(s->head.get(), 3, 2, 10, nsn);
  EXPECT_EQ(nsn, 4);
  surf_db::count_nodes(s->head.get(), 3, 3, 10, nsn);
  EXPECT_EQ(nsn, 5);
  surf_db::count_nodes(s->head.get(), 3, 0, 10, nsn);
  EXPECT_EQ(nsn, 0);
  surf_db::count_nodes(s->head.get(), 3, 3, 2, nsn);  // a bound too small does not spoil the count
  EXPECT_EQ(nsn, 5);
}

TEST_F(SegmentSurfaces, LabelsToInternalNumbers) {
  // Nodes labelled 10, 20, 30 are internal numbers 1, 2, 3.
  ctrl_db::npoin = 3;
  ctrl_db::echo_chnode = false;
  npo_db::label = ivec(3);
  npo_db::label(1) = 10;
  npo_db::label(2) = 20;
  npo_db::label(3) = 30;
  auto s = surf_db::new_srf();
  add(*s, 30, 20, 30, 0);
  add(*s, 20, 99, 10, 10);  // 99 is no node label
  add(*s, 10, 10, 10, 10);
  int nsn = -1;
  ivec nsv;
  surf_db::get_nodes(s->head.get(), 2, 1, 3, nsn, nsv);
  EXPECT_EQ(nsn, 2);
  EXPECT_EQ(nsv(1), 2);
  EXPECT_EQ(nsv(2), 3);
  surf_db::get_nodes(s->head.get(), 3, 2, 3, nsn, nsv);
  EXPECT_EQ(nsn, 3);
  EXPECT_EQ(nsv(1), 1);
  EXPECT_EQ(nsv(2), 2);
  EXPECT_EQ(nsv(3), 3);
  surf_db::get_nodes(s->head.get(), 3, 0, 3, nsn, nsv);
  EXPECT_EQ(nsn, 0);

  surf_db::chnodl(3, s->head.get(), 2);
  const srf_seg* a = s->head.get();
  EXPECT_EQ(a->nodes(1), 3);
  EXPECT_EQ(a->nodes(2), 2);
  EXPECT_EQ(a->nodes(3), 3);
  EXPECT_EQ(a->nodes(4), 0);
  EXPECT_EQ(a->next->nodes(2), 0);
  EXPECT_EQ(a->next->nodes(3), 1);
  EXPECT_EQ(a->next->nodes(4), 10);  // beyond nnode: left alone
  EXPECT_EQ(s->tail->nodes(1), 10);  // beyond nelem: left alone
}

TEST_F(SegmentSurfaces, SurfaceListsSearchAndDelete) {
  std::unique_ptr<cont_srf> head;
  cont_srf* tail = nullptr;
  for (const char* n : {"DIE", "PUNCH", "BLANK_TOP"}) {
    auto s = surf_db::new_srf();
    s->sname = n;
    surf_db::add_srf2(std::move(s), head, tail);
  }
  cont_srf *anter = nullptr, *posic = nullptr;
  bool found = false;
  surf_db::srch_srf(head, anter, posic, "PUNCH                         ", found);
  ASSERT_TRUE(found);
  EXPECT_EQ(posic->sname, "PUNCH");
  EXPECT_EQ(anter, head.get());
  surf_db::srch_srf(head, anter, posic, "DIE", found);
  EXPECT_TRUE(found);
  EXPECT_EQ(anter, nullptr);
  surf_db::srch_srf(head, anter, posic, "PUNC", found);
  EXPECT_FALSE(found);
  EXPECT_EQ(anter, nullptr);
  EXPECT_EQ(posic, nullptr);

  surf_db::srch_srf(head, anter, posic, "BLANK_TOP", found);
  add(*posic, 1, 2, 3, 4);
  surf_db::del_srf(head, tail, anter, posic);  // the tail
  EXPECT_EQ(posic, nullptr);
  EXPECT_EQ(tail->sname, "PUNCH");
  surf_db::srch_srf(head, anter, posic, "DIE", found);
  surf_db::del_srf(head, tail, anter, posic);  // the head
  EXPECT_EQ(head->sname, "PUNCH");
  surf_db::srch_srf(head, anter, posic, "PUNCH", found);
  surf_db::del_srf(head, tail, anter, posic);  // the only one
  EXPECT_FALSE(head);
  EXPECT_EQ(tail, nullptr);
}

TEST_F(SegmentSurfaces, SideNodesThroughTheScratchSurface) {
  ivec side(3);
  // No set of that name: no array, the scratch surface stays (empty).
  int asked = 0;
  surf_db::computesidenodes("NOSUCHSET", side, [&](std::string_view n) {
    ++asked;
    EXPECT_EQ(n, "NOSUCHSET");
    return false;
  });
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(side.allocated());
  ASSERT_TRUE(surf_db::surfa);

  // A set that fills the side nodes: they are copied, the scratch surface goes.
  auto sheet = [](std::string_view n) {
    if (n != "SHEET") return false;
    cont_srf& s = *surf_db::surfa;
    add(s, 1, 2, 3, 0);
    s.nelem = 1;
    s.sidenodes.allocate(4);
    for (int i = 1; i <= 4; ++i) s.sidenodes(i) = 10 * i;
    return true;
  };
  surf_db::computesidenodes("SHEET", side, sheet);
  ASSERT_TRUE(side.allocated());
  ASSERT_EQ(side.size(), 4);
  EXPECT_EQ(side.lbound(), 1);
  EXPECT_EQ(side(1), 10);
  EXPECT_EQ(side(4), 40);
  EXPECT_FALSE(surf_db::surfa);

  // A set that answers without side nodes: no array; its segments stay in the
  // scratch surface for the next user to release.
  surf_db::computesidenodes("TOOL", side, [](std::string_view) {
    add(*surf_db::surfa, 5, 6, 7, 8);
    surf_db::surfa->nelem = 1;
    return true;
  });
  EXPECT_FALSE(side.allocated());
  ASSERT_TRUE(surf_db::surfa);
  EXPECT_EQ(surf_db::surfa->nelem, 1);
  surf_db::dalloc_srf(surf_db::surfa);
  EXPECT_FALSE(surf_db::surfa);
  surf_db::dalloc_srf(surf_db::surfa);  // a null surface stays null
}
