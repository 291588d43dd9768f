// Vector helpers and dense products, against products worked out by hand,
// including results that share storage with an operand.
#include <gtest/gtest.h>

#include <vector>

#include "auxil/farray.h"
#include "auxil/vector_helpers.h"

using namespace vosk;

TEST(VectorHelpers, UnitVectorsAndLengths) {
  double v[2] = {3.0, 4.0}, l = -1.0;
  vecuni(2, v, l);
  EXPECT_DOUBLE_EQ(l, 5.0);
  EXPECT_DOUBLE_EQ(v[0], 0.6);
  EXPECT_DOUBLE_EQ(v[1], 0.8);

  double z[3] = {0.0, 0.0, 0.0};
  vecuni(3, z, l);
  EXPECT_EQ(l, 0.0);
  EXPECT_EQ(z[0], 0.0);
  EXPECT_EQ(z[2], 0.0);

  vecuni(0, v, l);
  EXPECT_EQ(l, 0.0);
  EXPECT_EQ(vmodul(-1, v), 0.0);
  const double w[4] = {1.0, 2.0, 2.0, 4.0};
  EXPECT_DOUBLE_EQ(vmodul(4, w), 5.0);
}

TEST(VectorHelpers, CopiesDifferencesAndCrossProducts) {
  const double a[3] = {1.0, 2.0, 3.0}, b[3] = {4.0, 6.0, 8.0};
  double c[3] = {9.0, 9.0, 9.0};
  vecasi(0, a, c);
  EXPECT_EQ(c[0], 9.0);
  vecasi(3, a, c);
  EXPECT_EQ(c[2], 3.0);
  vecdif(3, a, b, c);  // b - a
  EXPECT_EQ(c[0], 3.0);
  EXPECT_EQ(c[1], 4.0);
  EXPECT_EQ(c[2], 5.0);

  // (1,2,3) x (4,6,8) = (2*8 - 3*6, 3*4 - 1*8, 1*6 - 2*4) = (-2, 4, -2)
  vecpro(a, b, c);
  EXPECT_EQ(c[0], -2.0);
  EXPECT_EQ(c[1], 4.0);
  EXPECT_EQ(c[2], -2.0);
  auto p = provec(a, b);
  EXPECT_EQ(p[0], -2.0);
  EXPECT_EQ(p[1], 4.0);
  EXPECT_EQ(p[2], -2.0);
  // The result may overwrite an operand.
  double d[3] = {1.0, 2.0, 3.0};
  vecpro(d, b, d);
  EXPECT_EQ(d[0], -2.0);
  EXPECT_EQ(d[1], 4.0);
  EXPECT_EQ(d[2], -2.0);

  double w[3], m;
  const double ex[3] = {2.0, 0.0, 0.0}, ey[3] = {0.0, 3.0, 0.0};
  vecvet3(ex, ey, w, m);
  EXPECT_DOUBLE_EQ(m, 6.0);
  EXPECT_DOUBLE_EQ(w[2], 1.0);
  EXPECT_EQ(w[0], 0.0);
}

namespace {

// b(2,3) = [1 2 3; 4 5 6], stored by columns.
const double B[6] = {1, 4, 2, 5, 3, 6};

}  // namespace

TEST(VectorHelpers, MatrixProductsByHand) {
  // c(3,2) = [1 0; 0 1; 1 1] -> b c = [4 5; 10 11]
  const double c[6] = {1, 0, 1, 0, 1, 1};
  double a[4];
  proma1(a, B, c, 2, 2, 3);
  EXPECT_EQ(a[0], 4.0);
  EXPECT_EQ(a[1], 10.0);
  EXPECT_EQ(a[2], 5.0);
  EXPECT_EQ(a[3], 11.0);

  // c(2,3) = [1 1 0; 0 1 1] -> b c^T = [3 5; 9 11]
  const double ct[6] = {1, 0, 1, 1, 0, 1};
  proma2(a, B, ct, 2, 2, 3);
  EXPECT_EQ(a[0], 3.0);
  EXPECT_EQ(a[1], 9.0);
  EXPECT_EQ(a[2], 5.0);
  EXPECT_EQ(a[3], 11.0);

  // b c with c = (1, 1, 1): (6, 15); added to (1, 2): (7, 17)
  const double v[3] = {1, 1, 1};
  double r[2] = {1.0, 2.0};
  proma3(r, B, v, 2, 3, false);
  EXPECT_EQ(r[0], 7.0);
  EXPECT_EQ(r[1], 17.0);
  proma3(r, B, v, 2, 3, true);
  EXPECT_EQ(r[0], 6.0);
  EXPECT_EQ(r[1], 15.0);

  // b(2,3)^T c(2,2) with c = [1 2; 3 4] -> [13 18; 17 24; 21 30]
  const double c2[4] = {1, 3, 2, 4};
  double a3[6];
  proma4(a3, B, c2, 3, 2, 2);
  const double expect[6] = {13, 17, 21, 18, 24, 30};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(a3[k], expect[k]) << k;
}

TEST(VectorHelpers, ProductsIntoTheirOwnOperand) {
  // a = b b with a and b the same storage: [1 2; 3 4]^2 = [7 10; 15 22].
  double m[4] = {1, 3, 2, 4};
  proma1(m, m, m, 2, 2, 2);
  EXPECT_EQ(m[0], 7.0);
  EXPECT_EQ(m[1], 15.0);
  EXPECT_EQ(m[2], 10.0);
  EXPECT_EQ(m[3], 22.0);

  // a = b b^T in place: [1 2; 3 4][1 3; 2 4] = [5 11; 11 25].
  double n[4] = {1, 3, 2, 4};
  proma2(n, n, n, 2, 2, 2);
  EXPECT_EQ(n[0], 5.0);
  EXPECT_EQ(n[1], 11.0);
  EXPECT_EQ(n[2], 11.0);
  EXPECT_EQ(n[3], 25.0);

  // a = b^T c into c: [1 2; 3 4]^T [1 0; 1 1] = [1 3; 2 4][1 0; 1 1] = [4 3; 6 4].
  const double bt[4] = {1, 3, 2, 4};
  double c[4] = {1, 1, 0, 1};
  proma4(c, bt, c, 2, 2, 2);
  EXPECT_EQ(c[0], 4.0);
  EXPECT_EQ(c[1], 6.0);
  EXPECT_EQ(c[2], 3.0);
  EXPECT_EQ(c[3], 4.0);

  // a = a + b a, a the vector: (1, 1) + [1 2; 3 4](1, 1) = (4, 8).
  double v[2] = {1.0, 1.0};
  proma3(v, bt, v, 2, 2, false);
  EXPECT_EQ(v[0], 4.0);
  EXPECT_EQ(v[1], 8.0);

  // A large result in place (beyond the stack buffer): the identity times b.
  const int n1 = 40;
  std::vector<double> big(n1 * n1), id(n1 * n1, 0.0);
  for (int k = 0; k < n1 * n1; ++k) big[k] = k + 1;
  for (int k = 0; k < n1; ++k) id[k * (n1 + 1)] = 1.0;
  proma1(big.data(), id.data(), big.data(), n1, n1, n1);
  for (int k = 0; k < n1 * n1; ++k) ASSERT_EQ(big[k], k + 1) << k;
}

TEST(VectorHelpers, GatherSkipsDegreesOfFreedomWithoutEquation) {
  rvec glovec(3);
  glovec(1) = 10.0;
  glovec(2) = 20.0;
  glovec(3) = 30.0;
  imat ifpre(2, 3);
  const int codes[6] = {1, 0, -5, 3, -10000002, 2};
  for (int k = 0; k < 6; ++k) ifpre.flat(k) = codes[k];
  rmat loc(2, 3);
  loc = 99.0;
  rlocve(2, 3, 3, glovec, ifpre, loc);
  const double expect[6] = {10, 0, 0, 30, 0, 20};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(loc.flat(k), expect[k]) << k;
}
