// The list operations of the fixed list and the prescribed sets.
#include <gtest/gtest.h>

#include <vector>

#include "testkit/cards.h"
#include "therm/ift_db.h"
#include "therm/thermal_model.h"

using namespace vosk;
namespace tk = vosk::testkit;

// Each deletion uses the anter and posic left by the search just before it, so the order matters:
// 10, 20, 30 loses 30, then 10, and 20 remains.
TEST(TemperatureLists, SearchDeleteAndStore) {
  tk::card_deck deck("");
  for (int l : {10, 20, 30}) tk::fixed_node(l, {1}, {double(l)});
  ift_db::ift_nod *anter = nullptr, *posic = nullptr;
  bool found = false;
  ift_db::srch_ift(ift_db::head, anter, posic, 30, found);
  ASSERT_TRUE(found);
  EXPECT_EQ(anter->ifix(1), 20);
  ift_db::del_ift(ift_db::head, ift_db::tail, anter, posic);  // the last record: the tail moves back
  EXPECT_EQ(posic, nullptr);
  EXPECT_EQ(ift_db::tail->ifix(1), 20);
  ift_db::srch_ift(ift_db::head, anter, posic, 10, found);
  ASSERT_TRUE(found);
  // A null anter means the match is the first record, so the deletion has no predecessor to relink
  // and must move head instead.
  EXPECT_EQ(anter, nullptr);
  ift_db::del_ift(ift_db::head, ift_db::tail, anter, posic);  // the head moves on
  EXPECT_EQ(ift_db::head->ifix(1), 20);
  EXPECT_EQ(ift_db::head.get(), ift_db::tail);
  // found is still true from the search for 10, so a miss has to clear it as well as null posic.
  ift_db::srch_ift(ift_db::head, anter, posic, 99, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(posic, nullptr);

  tk::prescribed_set("HOT", 1.0, {{10, {1, 2}}, {20, {3, 4}}});
  tk::prescribed_set("COLD", 1.0, {});
  ift_db::rpt_set *sa = nullptr, *sp = nullptr;
  ift_db::srch_rpts(ift_db::headv, sa, sp, "HOT   ", found);  // trailing blanks ignored
  ASSERT_TRUE(found);
  rmat vel;
  ivec nods;
  // One column per node, one row per temperature; read column by column, node 10's 1, 2 come
  // before node 20's 3, 4.
  vel.allocate(2, 2);
  nods.allocate(2);
  ift_db::store_rpt(sp->head.get(), vel, nods, 2);
  EXPECT_EQ(std::vector<int>(nods.begin(), nods.end()), (std::vector<int>{10, 20}));
  EXPECT_EQ(std::vector<double>(vel.begin(), vel.end()), (std::vector<double>{1, 2, 3, 4}));
  // HOT is the first of two sets, so its removal leaves COLD as both head and tail.
  ift_db::del_rpts(ift_db::headv, ift_db::tailv, sa, sp);
  EXPECT_EQ(ift_db::headv->lc, "COLD");
  EXPECT_EQ(ift_db::headv.get(), ift_db::tailv);
  // This set is never linked into headv; the call gets the owning pointer itself and must leave it
  // null.
  std::unique_ptr<ift_db::rpt_set> alone = std::make_unique<ift_db::rpt_set>();
  ift_db::dalloc_rpts(alone);
  EXPECT_EQ(alone, nullptr);
}
