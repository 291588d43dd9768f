// The LBST set and element lists: search by name and by label, appending,
// inserting and removing at either end, removing a set with its elements,
// the pointer array and the copy of a set's values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lbst/ele14_db.h"

using namespace vosk;
using namespace vosk::ele14_db;

namespace {

// The labels of the element list head to tail, and whether tail is the last.
std::vector<int> labels(const ele14_set& s) {
  std::vector<int> out;
  const ele14* last = nullptr;
  for (const ele14* e = s.head.get(); e; e = e->next.get()) {
    out.push_back(e->numel);
    last = e;
  }
  EXPECT_EQ(last, s.tail);
  return out;
}

std::unique_ptr<ele14> element(int label) {
  auto e = new_ele14e();
  e->numel = label;
  return e;
}

// A set with elements labelled 1..n.
std::unique_ptr<ele14_set> set_of(const std::string& name, int n) {
  auto s = new_ele14();
  s->sname = name;
  for (int k = 1; k <= n; ++k) add_ele14e(element(k), s->head, s->tail);
  s->nelem = n;
  return s;
}

}  // namespace

TEST(LbstLists, NewRecordsTakeTheirDefaults) {
  const auto s = new_ele14();
  EXPECT_EQ(s->sname, "");
  EXPECT_EQ(s->nelem + s->nreqs + s->narch + s->plstr, 0);
  EXPECT_FALSE(s->logst || s->lside || s->gauss || s->gpcut || s->nonrg || s->origl);
  EXPECT_EQ(s->locax, 3);
  EXPECT_EQ(s->initialminthickness, 1.7976931348623157e308);
  EXPECT_FALSE(s->iscomputedinitialminthickness);
  EXPECT_FALSE(s->head || s->tail || s->ngrqs.allocated() || s->pelems.allocated());

  const auto e = new_ele14e();
  EXPECT_EQ(e->ldv2sd, (fvec<int, 3>{{1, 1, 1}}));
  EXPECT_EQ(e->ci, (fvec<double, 3>{{0.0, 0.0, 1.0}}));
  EXPECT_EQ(e->lnods, (fvec<int, 6>{}));
  EXPECT_FALSE(e->stres.allocated() || e->gausv.allocated());

  // The side tables: column i belongs to side i, opposite vertex i.
  EXPECT_EQ(hh(1, 1) * 10 + hh(2, 1), 32);
  EXPECT_EQ(hh(1, 2) * 10 + hh(2, 2), 13);
  EXPECT_EQ(hh(1, 3) * 10 + hh(2, 3), 21);
  EXPECT_EQ(kk(1, 2) * 100 + kk(2, 2) * 10 + kk(3, 2), 513);
  EXPECT_EQ(kk(1, 3) * 100 + kk(2, 3) * 10 + kk(3, 3), 621);
}

TEST(LbstLists, SetsAreFoundByTheirSignificantNameOnly) {
  std::unique_ptr<ele14_set> h;
  ele14_set* t = nullptr;
  ele14_set *anter = reinterpret_cast<ele14_set*>(1), *posic = anter;
  EXPECT_FALSE(srch_ele14(h, anter, posic, "A"));
  EXPECT_EQ(anter, nullptr);
  EXPECT_EQ(posic, nullptr);

  add_ele14(set_of("A", 0), h, t);
  EXPECT_EQ(h.get(), t);
  add_ele14(set_of("Plate", 0), h, t);
  add_ele14(set_of("Plate", 0), h, t);  // a second of the same name: the first wins
  ele14_set* first_plate = h->next.get();
  struct row {
    std::string name;
    bool found;
  };
  for (const row& r : {row{"Plate   ", true}, row{"PLATE", false}, row{" Plate", false}, row{"Plat", false}}) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(srch_ele14(h, anter, posic, r.name), r.found);
    EXPECT_EQ(posic, r.found ? first_plate : nullptr);
    EXPECT_EQ(anter, r.found ? h.get() : nullptr);
  }
  ASSERT_TRUE(srch_ele14(h, anter, posic, "A"));
  EXPECT_EQ(anter, nullptr);
}

TEST(LbstLists, RemovingASetFreesItsElementsAndMendsTheList) {
  std::unique_ptr<ele14_set> h;
  ele14_set* t = nullptr;
  add_ele14(set_of("A", 2), h, t);
  add_ele14(set_of("B", 3), h, t);
  ele14_set *anter = nullptr, *posic = nullptr;
  ASSERT_TRUE(srch_ele14(h, anter, posic, "B"));
  std::unique_ptr<ele14_set> gone = del_ele14(h, t, anter, posic);
  EXPECT_EQ(gone->sname, "B");
  EXPECT_FALSE(gone->head);
  EXPECT_EQ(gone->tail, nullptr);
  EXPECT_EQ(t, h.get());  // the last set removed: tail moves back
  EXPECT_FALSE(h->next);
  EXPECT_EQ(anter, nullptr);
  EXPECT_EQ(posic, nullptr);
  ASSERT_TRUE(srch_ele14(h, anter, posic, "A"));
  del_ele14(h, t, anter, posic);
  EXPECT_FALSE(h);
  EXPECT_EQ(t, nullptr);
}

TEST(LbstLists, ElementsAreInsertedAndRemovedAtEitherEnd) {
  auto s = set_of("S", 3);
  ele14 *anter = nullptr, *posic = nullptr;

  // Inserting after the last element moves the tail; in the middle it does not.
  ins_ele14e(element(4), s->tail, s->tail);
  ins_ele14e(element(9), s->head.get(), s->tail);
  EXPECT_EQ(labels(*s), (std::vector<int>{1, 9, 2, 3, 4}));

  // The first element: head moves, posic names the new first element.
  ASSERT_TRUE(srch_ele14e(s->head, anter, posic, 1));
  EXPECT_EQ(anter, nullptr);
  del_ele14e(s->head, s->tail, anter, posic);
  EXPECT_EQ(posic, s->head.get());
  EXPECT_EQ(labels(*s), (std::vector<int>{9, 2, 3, 4}));

  // The last element: tail moves to its predecessor, posic follows (null).
  ASSERT_TRUE(srch_ele14e(s->head, anter, posic, 4));
  EXPECT_EQ(anter->numel, 3);
  del_ele14e(s->head, s->tail, anter, posic);
  EXPECT_EQ(posic, nullptr);
  EXPECT_EQ(labels(*s), (std::vector<int>{9, 2, 3}));

  // A middle element cut: posic null, the list mended.
  ASSERT_TRUE(srch_ele14e(s->head, anter, posic, 2));
  cut_ele14e(s->head, s->tail, anter, posic);
  EXPECT_EQ(posic, nullptr);
  EXPECT_EQ(labels(*s), (std::vector<int>{9, 3}));
  EXPECT_FALSE(srch_ele14e(s->head, anter, posic, 2));
  EXPECT_EQ(anter, nullptr);

  // The only element left: head and tail null.
  auto one = set_of("O", 1);
  ASSERT_TRUE(srch_ele14e(one->head, anter, posic, 1));
  del_ele14e(one->head, one->tail, anter, posic);
  EXPECT_FALSE(one->head);
  EXPECT_EQ(one->tail, nullptr);
  EXPECT_EQ(posic, nullptr);
}

TEST(LbstLists, ThePointerArrayFollowsTheListOrder) {
  auto s = set_of("S", 3);
  ins_ele14e(element(7), s->head.get(), s->tail);
  s->nelem = 4;
  updatepelems14(*s);
  ASSERT_EQ(s->pelems.size(), 4);
  const int want[4] = {1, 7, 2, 3};
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(s->pelems(k).p->numel, want[k - 1]);

  auto empty = set_of("E", 0);
  updatepelems14(*empty);
  EXPECT_TRUE(empty->pelems.allocated());
  EXPECT_EQ(empty->pelems.size(), 0);
}

TEST(LbstLists, SetValuesAreCopiedOutAndIn) {
  auto s = new_ele14();
  int nelem = 5, nreqs = 2, narch = 21;
  bool logst = true;
  std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";  // 36 characters
  comm14(0, nelem, nreqs, narch, name, *s, logst);
  EXPECT_EQ(s->sname, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
  EXPECT_EQ(s->nelem, 5);
  EXPECT_EQ(s->nreqs, 2);
  EXPECT_EQ(s->narch, 21);
  EXPECT_TRUE(s->logst);

  s->nelem = 8;
  s->logst = false;
  std::string out;
  comm14(1, nelem, nreqs, narch, out, *s, logst);
  EXPECT_EQ(out, s->sname);
  EXPECT_EQ(nelem, 8);
  EXPECT_FALSE(logst);
}

TEST(LbstLists, ALongListIsFreedWithoutDeepRecursion) {
  auto s = set_of("LONG", 200000);
  EXPECT_EQ(s->tail->numel, 200000);
  s.reset();  // would overflow the stack with one nested destructor per element
}
