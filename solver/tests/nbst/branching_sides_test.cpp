// NBST branching sides: a side of many elements recorded whole by the side
// pass, the rotations and derivative vectors of hand-filled side records
// around a side along z, and the strain matrix over the extended patch.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "nbst/kernels13.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele13_db;

namespace {

constexpr double br_pi = 3.141592653589793;

// A list of elements with the given vertices (labels 1, 2, ...).
struct br_list {
  std::unique_ptr<ele13> head;
  ele13* tail = nullptr;
  std::vector<ele13*> at;
  explicit br_list(const std::vector<std::array<int, 3>>& v) {
    for (std::size_t k = 0; k < v.size(); ++k) {
      auto e = new_ele13e();
      e->numel = int(k) + 1;
      for (int i = 1; i <= 3; ++i) e->lnods(i) = v[k][std::size_t(i - 1)];
      at.push_back(e.get());
      add_ele13e(std::move(e), head, tail);
    }
  }
};

// Three sheets around the side from (0, 0, 0) to (0, 0, len): sheet j's
// opposite node 2 + j at distance rad[j] in direction phi[j] at mid-height,
// its height vector from the side's mid-point (weights -1/2, -1/2, 1), so
// its height is rad[j] and its normal (sin phi, -cos phi, 0).
struct br_fan {
  double len = 2.0;
  double rad[3] = {0.5, 0.8, 1.1};
  rmat x = rmat(3, 5);
  std::unique_ptr<sideb> s = new_sideb(3, 1, 2);

  br_fan() {
    x(3, 2) = len;
    const double fc[3][3] = {{-0.6, -0.1, 0.7}, {0.5, -0.4, 1.3}, {0.1, 0.5, 0.9}};  // fc(k, j) = fc[k-1][j-1]
    for (int k = 1; k <= 3; ++k)
      for (int j = 1; j <= 3; ++j) s->fc(k, j) = fc[k - 1][j - 1];
    for (int j = 1; j <= 3; ++j) {
      s->c(1, j) = -0.5, s->c(2, j) = -0.5, s->c(3, j) = 1.0;
      s->lnods(j) = j == 2 ? -(2 + j) : 2 + j;  // sheet 2 runs the side the other way
    }
    s->alph0(1) = 2.0 * br_pi / 3.0;
    s->alph0(2) = 2.0 * br_pi / 3.0;
    s->alph0(3) = 1.0 / len;  // the side length scale: ls = 1
    place(0.0, 2.0 * br_pi / 3.0, 4.0 * br_pi / 3.0);
  }
  void place(double p1, double p2, double p3) {
    const double phi[3] = {p1, p2, p3};
    for (int j = 0; j < 3; ++j) {
      x(1, 3 + j) = rad[j] * std::cos(phi[j]);
      x(2, 3 + j) = rad[j] * std::sin(phi[j]);
      x(3, 3 + j) = len / 2.0;
    }
  }
};

}  // namespace

TEST(NbstBranchingSides, NineElementsOnOneSideAreRecordedWhole) {
  // A lone triangle first, then nine sheets on side 1-2, alternately running
  // it from 1 to 2 and from 2 to 1 (on their sides 3 and 1).
  std::vector<std::array<int, 3>> v = {{20, 21, 22}};
  for (int m = 1; m <= 9; ++m) v.push_back(m % 2 ? std::array<int, 3>{1, 2, 2 + m} : std::array<int, 3>{2 + m, 2, 1});
  br_list l(v);
  std::unique_ptr<sideb> bhead;
  sideb* btail = nullptr;
  bool lside = false;
  int nbs = 0;
  toar13(l.head.get(), lside, 10, bhead, btail, nbs);
  EXPECT_TRUE(lside);
  ASSERT_EQ(nbs, 1);
  ASSERT_NE(bhead, nullptr);
  EXPECT_EQ(btail, bhead.get());
  const sideb& s = *bhead;
  ASSERT_EQ(s.nn, 9);
  EXPECT_EQ(s.lnods(-1), 1);
  EXPECT_EQ(s.lnods(0), 2);
  for (int m = 1; m <= 9; ++m) {
    // Odd sheets run their side 3 from node 2 to node 1 (hh(2, 3) = 2,
    // hh(3, 3) = 1): the lower number at hh(3, k), a positive code; even
    // sheets run their side 1 from node 1 to node 2.
    const bool odd = m % 2 == 1;
    const int k = odd ? 3 : 1;
    EXPECT_EQ(s.lnods(m), odd ? 2 + m : -(2 + m)) << m;
    EXPECT_EQ(s.fc(m, 9), double(m + 1)) << m;
    const ele13& e = *l.at[std::size_t(m)];
    EXPECT_EQ(e.lnods(3 + k), -m) << m;
    EXPECT_EQ(e.lside(k), -1) << m;
    EXPECT_EQ(e.si(k).p, &s) << m;
  }
}

TEST(NbstBranchingSides, RotationsAroundTheSide) {
  br_fan f;
  // At the reference angles every theta is 0.
  bran13(1, f.s.get(), f.x);
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(f.s->gamma(k), 0.0, 1e-15) << k;

  // Sheet 2 turned by delta about the side: theta_1 = delta, theta_2 = -delta.
  const double delta = 0.3;
  f.place(0.0, 2.0 * br_pi / 3.0 + delta, 4.0 * br_pi / 3.0);
  bran13(1, f.s.get(), f.x);
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(f.s->gamma(k), (f.s->fc(k, 1) - f.s->fc(k, 2)) * delta, 1e-14) << k;
  // Sheet 3 turned back by delta: theta_2 = -delta alone.
  f.place(0.0, 2.0 * br_pi / 3.0, 4.0 * br_pi / 3.0 - delta);
  bran13(1, f.s.get(), f.x);
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(f.s->gamma(k), -f.s->fc(k, 2) * delta, 1e-14) << k;

  // Derivative vectors: fc(j, 3) c(3, j)/(h_j ls) along the sheet's normal
  // (sin phi, -cos phi, 0), ls = 1; the side nodes take -1/2 of the sum each.
  const double phi[3] = {0.0, 2.0 * br_pi / 3.0, 4.0 * br_pi / 3.0 - delta};
  double sum[3] = {0, 0, 0};
  for (int j = 1; j <= 3; ++j) {
    const double f3 = f.s->fc(j, 3) / f.rad[j - 1];
    const double n[3] = {std::sin(phi[j - 1]), -std::cos(phi[j - 1]), 0.0};
    for (int d = 1; d <= 3; ++d) {
      EXPECT_NEAR(f.s->bb(d, j), f3 * n[d - 1], 1e-14) << j << " " << d;
      sum[d - 1] += f3 * n[d - 1];
    }
  }
  for (int d = 1; d <= 3; ++d) {
    EXPECT_NEAR(f.s->bb(d, -1), -0.5 * sum[d - 1], 1e-14) << d;
    EXPECT_NEAR(f.s->bb(d, 0), -0.5 * sum[d - 1], 1e-14) << d;
  }

  // A longer side: ls = 1.5 divides every vector.
  f.s->alph0(3) = 1.5 / f.len;
  bran13(1, f.s.get(), f.x);
  EXPECT_NEAR(f.s->bb(1, 1), f.s->fc(1, 3) / f.rad[0] * std::sin(0.0) / 1.5, 1e-15);
  EXPECT_NEAR(f.s->bb(2, 1), -f.s->fc(1, 3) / f.rad[0] / 1.5, 1e-14);
}

TEST(NbstBranchingSides, AnglesJustBeyondHalfATurnWrap) {
  // Sheets 1 and 2 nearly opposite: the angle from 1 to 2 is pi - 0.01.
  // Measured against -0.05 it is pi + 0.04, wrapped to -pi + 0.04; the
  // mirror case against +0.05 gives pi - 0.04.
  for (double sign : {1.0, -1.0}) {
    br_fan f;
    for (int k = 1; k <= 3; ++k)
      for (int j = 1; j <= 3; ++j) f.s->fc(k, j) = (j == 1 && k == 1) ? 1.0 : 0.0;
    f.s->alph0(1) = -0.05 * sign;
    f.place(0.0, sign * (br_pi - 0.01), -sign * br_pi / 2.0);
    bran13(1, f.s.get(), f.x);
    EXPECT_NEAR(f.s->gamma(1), sign * (-br_pi + 0.04), 1e-13) << sign;
  }
}

TEST(NbstBranchingSides, ExtendedPatchMatrix) {
  // Sides 1 and 3 regular, side 2 branching with three elements, the element
  // the second of them (lnods(5) = -2): nbn = 3 + 2 + 2 = 7.
  auto s = new_sideb(3, 1, 2);
  for (int k = -1; k <= 3; ++k)
    for (int d = 1; d <= 3; ++d) s->bb(d, k) = 0.1 * d + 0.01 * k;
  fvec<pside, 3> esi{};
  esi(2).p = s.get();
  const int sides[3] = {1, -1, 1};
  const int ln[3] = {9, -2, 7};
  double bmat[108];
  for (int i = 0; i < 108; ++i) bmat[i] = 1.0 + i;
  auto bm = [&](int d, int n, int j) { return bmat[(d - 1) + 3 * (n - 1) + 18 * (j - 1)]; };
  const double r[3] = {bm(1, 5, 4), bm(1, 5, 5), bm(1, 5, 6)};
  const double lb = 2.0;
  constexpr int nbn = 7;

  for (bool reversed : {false, true}) {
    s->lnods(2) = reversed ? -8 : 8;
    double bx[3 * nbn * 6];
    bbra13(bmat, lb, sides, nbn, esi, bx, ln);
    // The slots: nodes 1-3, node across side 1 (bmat node 4), elements 1 and
    // 3 of the side, node across side 3 (bmat node 6). The side's vectors go
    // to: -1 the end vertex of side 2 (node 3, hh(3, 2)), 0 its start (node
    // 1), 2 the own vertex 2; 1 and 3 to slots 5 and 6 (99: none). Reversed:
    // nodes 1 and 3 exchanged and the weights negated.
    const int from_bmat[7] = {1, 2, 3, 4, 0, 0, 6};
    const int side_vector[7] = {0, 2, -1, 99, 1, 3, 99};
    const double sg = reversed ? -1.0 : 1.0;
    for (int n = 1; n <= nbn; ++n)
      for (int j = 1; j <= 6; ++j)
        for (int d = 1; d <= 3; ++d) {
          double want = from_bmat[n - 1] ? bm(d, from_bmat[n - 1], j) : 0.0;
          int k = side_vector[n - 1];
          if (reversed && (k == -1 || k == 0)) k = -1 - k;
          if (j >= 4 && k != 99) want += sg * r[j - 4] * s->bb(d, k) / lb;
          EXPECT_NEAR(bx[(d - 1) + 3 * (n - 1) + 3 * nbn * (j - 1)], want, 1e-12)
              << (reversed ? "reversed " : "") << "slot " << n << " component " << j << " d " << d;
        }
  }
}
