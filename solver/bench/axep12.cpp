// The patch geometry of one BST element, as the internal forces compute it
// once per element and step: the standard approach with three neighbours
// (local axes, areas, unfolded coefficients) and the quadratic approach
// (mid-side frames and derivatives).
#include <benchmark/benchmark.h>

#include "bst/ele12_db.h"

namespace {

using namespace vosk;

// A gently curved patch: the element and its three neighbours off its plane.
rmat patch() {
  const double x[6][3] = {{0, 0, 0},        {1, 0, 0.01},      {0.4, 0.9, 0.02},
                          {1.4, 0.9, 0.05}, {-0.6, 0.9, 0.04}, {0.6, -0.9, 0.03}};
  rmat r(3, 6);
  for (int n = 1; n <= 6; ++n)
    for (int j = 1; j <= 3; ++j) r(j, n) = x[n - 1][j - 1];
  return r;
}

void standard(benchmark::State& state) {
  const rmat x = patch();
  rmat t(3, 6), a(3, 4), b(3, 4);
  rvec area2(4);
  const fvec<bool, 3> sides{{true, true, true}};
  for (auto _ : state) {
    ele12_db::axep12(x, t, a, b, area2, true, sides);
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(standard);

void quadratic(benchmark::State& state) {
  const rmat x = patch();
  rmat t(3, 9), a(3, 2);
  rarr3 cd(4, 2, 3);
  double area2 = 0;
  const fvec<bool, 3> sides{{true, true, true}}, is{};
  for (auto _ : state) {
    ele12_db::axep12q(x, t, a, cd, area2, sides, is);
    benchmark::DoNotOptimize(cd.data());
  }
}
BENCHMARK(quadratic);

}  // namespace
