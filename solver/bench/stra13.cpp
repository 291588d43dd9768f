// The strain kernel of one NBST element, as the internal forces call it
// once per element and step (stra13): an element with three neighbours,
// and one with a free side.
#include <benchmark/benchmark.h>

#include "nbst/geometry13.h"

namespace {

using namespace vosk;
using namespace vosk::ele13_db;

patch13 nbst_bench_patch(double lift) {
  const double x[6][3] = {{0, 0, 0},          {1, 0, 0.01 * lift},      {0.4, 0.9, 0.02 * lift},
                          {1.4, 0.9, 0.05 * lift}, {-0.6, 0.9, 0.04 * lift}, {0.6, -0.9, 0.03 * lift}};
  patch13 r{};
  for (int n = 1; n <= 6; ++n)
    for (int j = 1; j <= 3; ++j) r(j, n) = x[n - 1][j - 1];
  return r;
}

void kernel13(benchmark::State& state) {
  const fvec<int, 3> sides{{1, state.range(0) == 0 ? 1 : 0, 1}};
  const fvec<bool, 3> is{}, mems{{true, true, true}};
  fvec<double, 3> a{}, b{}, a0{}, gamma{}, ci{{0.5, 0.3, 0.5}};
  coefc13 c{};
  coefcd13 cd{};
  fvec<double, 4> area2{};
  axep13(nbst_bench_patch(0.0), a, b, c, cd, area2, sides, 0.0, a0, 3);
  const patch13 x = nbst_bench_patch(1.0);
  tvec13 t{};
  fvec<double, 6> stran{};
  double lb = 0.0;
  for (auto _ : state) {
    stra13(a, b, c, cd, ci, a0, area2(1) / 2.0, t, lb, x, sides, is, mems, false, &stran, gamma);
    benchmark::DoNotOptimize(stran.data());
    benchmark::DoNotOptimize(t.data());
  }
}
BENCHMARK(kernel13)->Arg(0)->Arg(1);

}  // namespace
