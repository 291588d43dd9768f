// Lists of reals, vectors and texts: order of appending, freeing (also of
// lists far too long for recursive freeing), and the text records.
#include <gtest/gtest.h>

#include <string>

#include "auxil/vreal_db.h"
#include "auxil/vstrg_db.h"
#include "auxil/vstru_db.h"

using namespace vosk;

TEST(Lists, RealsKeepTheOrderOfAppendingAndAreFreedTogether) {
  std::unique_ptr<vrea_db> head;
  vrea_db* last = nullptr;
  auto r = vreal_db::new_rea();
  EXPECT_EQ(r->val, 0.0);
  EXPECT_FALSE(r->next);
  for (double v : {1.5, -2.0, 3.25}) {
    auto n = vreal_db::new_rea();
    n->val = v;
    vreal_db::add_rea(std::move(n), head, last);
  }
  ASSERT_TRUE(head);
  EXPECT_EQ(head->val, 1.5);
  EXPECT_EQ(head->next->val, -2.0);
  EXPECT_EQ(last->val, 3.25);
  EXPECT_EQ(head->next->next.get(), last);
  vreal_db::dalloc_rea(head, last);
  EXPECT_FALSE(head);
  EXPECT_EQ(last, nullptr);

  // A million records: freeing runs in a loop (a recursive free would
  // overflow the stack here).
  for (int k = 0; k < 1000000; ++k) vreal_db::add_rea(vreal_db::new_rea(), head, last);
  vreal_db::dalloc_rea(head, last);
  EXPECT_FALSE(head);
}

TEST(Lists, VectorsHoldZerosOfTheirLength) {
  std::unique_ptr<vstr_db> head;
  vstr_db* last = nullptr;
  auto v = vstru_db::new_vec(3);
  EXPECT_EQ(v->dim, 3);
  ASSERT_EQ(v->vec.size(), 3);
  EXPECT_EQ(v->vec(1), 0.0);
  EXPECT_EQ(v->vec(3), 0.0);
  v->vec(2) = 4.0;
  vstru_db::add_vec(std::move(v), head, last);
  vstru_db::add_vec(vstru_db::new_vec(1), head, last);
  EXPECT_EQ(head->vec(2), 4.0);
  EXPECT_EQ(last->dim, 1);
  auto lone = vstru_db::new_vec(2);
  vstru_db::del_vec(lone);
  EXPECT_FALSE(lone);
  vstru_db::dalloc_vec(head, last);
  EXPECT_FALSE(head);
  EXPECT_EQ(last, nullptr);
}

TEST(Lists, TextRecordsWriteReadAndSearch) {
  std::unique_ptr<strg_db> head;
  strg_db* last = nullptr;
  auto a = vstrg_db::new_strg(5);
  EXPECT_EQ(a->strng, "     ");
  vstrg_db::wr_strg(*a, "ABCDEFG");  // cut to the record's length
  EXPECT_EQ(a->strng, "ABCDE");
  vstrg_db::wr_strg(*a, "XY  ");  // only the significant characters; the rest stays
  EXPECT_EQ(a->strng, "XYCDE");
  std::string out = "old";
  vstrg_db::rd_strg(*a, out);
  EXPECT_EQ(out, "XYCDE");
  vstrg_db::add_strg(std::move(a), head, last);

  auto b = vstrg_db::new_strg(6);
  vstrg_db::wr_strg(*b, "ABC");
  vstrg_db::add_strg(std::move(b), head, last);
  auto c = vstrg_db::new_strg(6);
  vstrg_db::wr_strg(*c, "AB");
  vstrg_db::add_strg(std::move(c), head, last);
  vstrg_db::rd_strg(*last, out);
  EXPECT_EQ(out, "AB");

  int iel = -1;
  strg_db* elm = nullptr;
  vstrg_db::search_strg("AB", head.get(), iel, elm);  // not ABC, which comes first
  EXPECT_EQ(iel, 3);
  EXPECT_EQ(elm, last);
  vstrg_db::search_strg("ABC   ", head.get(), iel, elm);
  EXPECT_EQ(iel, 2);
  EXPECT_EQ(elm, head->next.get());
  vstrg_db::search_strg("A", head.get(), iel, elm);
  EXPECT_EQ(iel, 0);
  EXPECT_EQ(elm, nullptr);
  vstrg_db::dalloc_strg(head, last);
  EXPECT_FALSE(head);
  EXPECT_EQ(last, nullptr);
}
