// The envelope Cholesky solver of the remesh balance: a random sparse
// positive definite system with long rows ordered last is solved to
// rounding for several right sides; a singular system and a term outside
// the couplings it was ordered for are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "remesh/envelope_cholesky.h"

using vosk::envelope_cholesky;

namespace {

// The unknowns of a grid of nx x ny nodes, coupled to their eight
// neighbours, and two unknowns coupled to every grid unknown.
struct grid_system {
  int n = 0;
  std::vector<std::vector<int>> adj;
  std::vector<std::vector<double>> a;  // dense, for the products
};

grid_system grid(int nx, int ny, unsigned seed) {
  grid_system s;
  const int ng = nx * ny;
  s.n = ng + 2;
  s.adj.assign(std::size_t(s.n), {});
  s.a.assign(std::size_t(s.n), std::vector<double>(std::size_t(s.n), 0.0));
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> w(-1.0, 1.0);
  auto couple = [&](int i, int j, double v) {
    s.adj[std::size_t(i)].push_back(j);
    s.a[std::size_t(i)][std::size_t(j)] += v;
    s.a[std::size_t(j)][std::size_t(i)] += v;
  };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int k = j * nx + i;
      for (int dj = 0; dj <= 1; ++dj)
        for (int di = -1; di <= 1; ++di) {
          if (dj == 0 && di <= 0) continue;
          const int ii = i + di, jj = j + dj;
          if (ii < 0 || ii >= nx || jj >= ny) continue;
          couple(k, jj * nx + ii, w(rng));
        }
      couple(ng, k, 0.3 * w(rng));
      couple(ng + 1, k, 0.3 * w(rng));
    }
  couple(ng, ng + 1, 0.5);
  // diagonally dominant, so positive definite
  for (int i = 0; i < s.n; ++i) {
    double row = 0.0;
    for (int j = 0; j < s.n; ++j)
      if (j != i) row += std::abs(s.a[std::size_t(i)][std::size_t(j)]);
    s.a[std::size_t(i)][std::size_t(i)] = row + 1.0 + 0.1 * i;
  }
  return s;
}

void fill(envelope_cholesky& c, const grid_system& s) {
  for (int i = 0; i < s.n; ++i)
    for (int j = 0; j <= i; ++j)
      if (s.a[std::size_t(i)][std::size_t(j)] != 0.0) c.add(i, j, s.a[std::size_t(i)][std::size_t(j)]);
}

}  // namespace

TEST(EnvelopeCholesky, SolvesASparseSystemWithLongRowsForEachRightSide) {
  for (const auto& [nx, ny] : std::vector<std::pair<int, int>>{{1, 1}, {7, 3}, {12, 12}, {30, 4}}) {
    SCOPED_TRACE(std::to_string(nx) + " x " + std::to_string(ny));
    const grid_system s = grid(nx, ny, unsigned(nx * 100 + ny));
    envelope_cholesky c;
    ASSERT_TRUE(c.order(s.adj, {s.n - 2, s.n - 1}, 1u << 20));
    // the long rows last: the envelope is the band of the grid plus them
    EXPECT_LT(c.entries(), std::size_t(s.n) * std::size_t(3 * std::min(nx, ny) + 6) + 2 * std::size_t(s.n));
    fill(c, s);
    ASSERT_TRUE(c.factor());
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> w(-2.0, 2.0);
    for (int rhs = 0; rhs < 3; ++rhs) {
      std::vector<double> x(std::size_t(s.n)), b(std::size_t(s.n), 0.0);
      for (double& v : x) v = w(rng);
      for (int i = 0; i < s.n; ++i)
        for (int j = 0; j < s.n; ++j) b[std::size_t(i)] += s.a[std::size_t(i)][std::size_t(j)] * x[std::size_t(j)];
      c.solve(b);
      for (int i = 0; i < s.n; ++i) EXPECT_NEAR(b[std::size_t(i)], x[std::size_t(i)], 1e-11) << "unknown " << i;
    }
  }
}

TEST(EnvelopeCholesky, RefusesASingularSystemATermOutsideItsCouplingsAndATooLargeEnvelope) {
  {  // [[1, 1], [1, 1]]
    envelope_cholesky c;
    ASSERT_TRUE(c.order({{}, {0}}, {}, 100));
    c.add(0, 0, 1.0);
    c.add(1, 0, 1.0);
    c.add(1, 1, 1.0);
    EXPECT_FALSE(c.factor());
  }
  {  // unknowns 0 and 2 were not said to couple
    envelope_cholesky c;
    ASSERT_TRUE(c.order({{}, {0}, {1}}, {}, 100));
    for (int i = 0; i < 3; ++i) c.add(i, i, 4.0);
    c.add(2, 0, 1.0);
    EXPECT_FALSE(c.factor());
  }
  {  // a full 10 x 10 system holds 55 values
    std::vector<std::vector<int>> adj(10);
    for (int i = 1; i < 10; ++i)
      for (int j = 0; j < i; ++j) adj[std::size_t(i)].push_back(j);
    envelope_cholesky c;
    EXPECT_FALSE(c.order(adj, {}, 54));
    EXPECT_TRUE(c.order(adj, {}, 55));
  }
}
