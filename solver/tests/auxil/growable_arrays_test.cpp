// Growable arrays keep their leading contents and give new entries the default.
#include <gtest/gtest.h>

#include "auxil/inc_arrays.h"

using namespace vosk;

TEST(GrowableArrays, OneDimensional) {
  ivec a;
  // On an array not yet allocated, an increment of 0 still yields one entry, while a negative one
  // yields an allocated array of size 0.
  inc_vint(a, 0);
  ASSERT_EQ(a.size(), 1);
  EXPECT_EQ(a(1), 0);
  ivec none;
  inc_vint(none, -3);
  EXPECT_TRUE(none.allocated());
  EXPECT_EQ(none.size(), 0);

  rvec r(3);
  r(1) = 1;
  r(2) = 2;
  r(3) = 3;
  inc_vrea(r, 2, 7.5);
  ASSERT_EQ(r.size(), 5);
  EXPECT_EQ(r(3), 3);
  EXPECT_EQ(r(4), 7.5);
  EXPECT_EQ(r(5), 7.5);

  ivec b(3);
  b(1) = 4;
  b(2) = 5;
  b(3) = 6;
  inc_vint(b, -1);
  ASSERT_EQ(b.size(), 2);
  EXPECT_EQ(b(2), 5);
  // 2 - 5 would be -3, and the size stops at 0.
  inc_vint(b, -5);
  EXPECT_EQ(b.size(), 0);

  farray<std::string, 1> t(1);
  t(1) = "CLAMP";
  inc_vcha(t, 2);
  ASSERT_EQ(t.size(), 3);
  EXPECT_EQ(t(1), "CLAMP");
  EXPECT_EQ(t(3), "");
  lvec l;
  inc_vboo(l, 2, true);
  EXPECT_TRUE(l(1) && l(2));
}

TEST(GrowableArrays, TwoDimensional) {
  imat m(2, 3);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 2; ++i) m(i, j) = 10 * i + j;
  // On an allocated matrix an increment of 0 keeps that extent, here 3 columns; only the new row
  // takes the -1.
  inc_mint(m, 1, 0, -1);
  ASSERT_EQ(m.size(1), 3);
  ASSERT_EQ(m.size(2), 3);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(m(1, j), 10 + j);
    EXPECT_EQ(m(2, j), 20 + j);
    EXPECT_EQ(m(3, j), -1);
  }
  // Shrinks and grows in one call: 3 - 2 = 1 row, 3 + 1 = 4 columns, with the entries common to
  // both shapes kept.
  inc_mint(m, -2, 1);
  ASSERT_EQ(m.size(1), 1);
  ASSERT_EQ(m.size(2), 4);
  EXPECT_EQ(m(1, 3), 13);
  EXPECT_EQ(m(1, 4), 0);
  rmat u;
  inc_mrea(u, 0, 4, 2.5);
  ASSERT_EQ(u.size(1), 1);
  ASSERT_EQ(u.size(2), 4);
  EXPECT_EQ(u(1, 4), 2.5);
  rmat w;
  inc_mrea(w, -1, 2);
  EXPECT_EQ(w.size(), 0);
}

TEST(Arrays, ColumnMajorBoundsAndResize) {
  rmat c(3, 4);
  c(2, 3) = 7;
  EXPECT_EQ(c.data()[(3 - 1) * 3 + (2 - 1)], 7);  // components of a node contiguous
  farray<int, 1> z(span_t{0, 9});
  z(0) = 1;
  z(9) = 2;
  EXPECT_EQ(z.lbound(), 0);
  EXPECT_EQ(z.ubound(), 9);
  // The column stride drops from 3 to 2, so entry (2, 3) must move from offset 7 to 5 to keep its
  // indices.
  c.resize(2, 5);
  EXPECT_EQ(c(2, 3), 7);
  EXPECT_EQ(c(1, 5), 0);
  farray<double, 3> t(2, 2, 2);
  t(2, 1, 2) = 3;
  farray<double, 3> t2 = t;
  EXPECT_EQ(t2(2, 1, 2), 3);
  EXPECT_EQ(t2.ptr(1, 1, 2) - t2.data(), 4);
}
