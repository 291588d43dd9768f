// The strain kernels of one LBST element, as the internal forces call them
// once per element and step: the strains of the patch (stra14) and the
// bending strain-displacement matrix (bfle14), for an inner element and for
// one with a free side; and the sequence of the force loop (force_kernels):
// the strains, the bending matrix as derivatives of the normal displacement
// (bfle14_normal) and the nodal forces of the patch from its resultants
// (patch_forces).
#include <benchmark/benchmark.h>

#include "lbst/ele14_db.h"

namespace {

using namespace vosk;
using namespace vosk::ele14_db;

patch14 lbst_bench_patch(double lift) {
  const double x[6][3] = {{0, 0, 0},          {1, 0, 0.01 * lift},      {0.4, 0.9, 0.02 * lift},
                          {1.4, 0.9, 0.05 * lift}, {-0.6, 0.9, 0.04 * lift}, {0.6, -0.9, 0.03 * lift}};
  patch14 r{};
  for (int n = 1; n <= 6; ++n)
    for (int j = 1; j <= 3; ++j) r(j, n) = x[n - 1][j - 1];
  return r;
}

// An element of the bench patch, inner (argument 0) or with a free second
// side (1), its reference data from the flat patch and the lifted patch as
// the current one, with the kernels' work arrays.
struct lbst_bench_element {
  fvec<bool, 3> sides, is{};
  coef14 a{}, b{};
  fvec<double, 3> ci{{0.0, 0.0, 1.0}};
  const patch14 x = lbst_bench_patch(1.0);
  fvec<double, 3> t3;
  tang14 t;
  hess14 h;
  fvec<double, 6> stran;
  double lb = 0.0;

  explicit lbst_bench_element(const benchmark::State& state) : sides{{true, state.range(0) == 0, true}} {
    double area = 0.0;
    axep14(lbst_bench_patch(0.0), a, b, area, sides, is, 0.0, ci, true, 3);
  }
};

void kernels(benchmark::State& state) {
  lbst_bench_element e(state);
  bmat14 bb;
  for (auto _ : state) {
    stra14(e.a, e.b, e.x, e.t3, e.t, e.h, e.sides, e.is, e.ci, true, &e.stran, &e.lb);
    bfle14(e.lb, e.a, e.b, e.sides, e.is, bb, e.t, e.t3, e.h, e.ci, true);
    benchmark::DoNotOptimize(e.stran.data());
    benchmark::DoNotOptimize(bb.data());
  }
}
BENCHMARK(kernels)->Arg(0)->Arg(1);

void force_kernels(benchmark::State& state) {
  lbst_bench_element e(state);
  double bl[18], rl[18];
  const double stine[6] = {120.0, 80.0, -15.0, 2.0, -1.5, 0.4};
  for (auto _ : state) {
    stra14(e.a, e.b, e.x, e.t3, e.t, e.h, e.sides, e.is, e.ci, true, &e.stran, &e.lb);
    bfle14_normal(e.lb, e.a, e.b, e.sides, e.is, e.t, e.t3, e.h, e.ci, true, bl);
    lbst_twin::patch_forces(stine, e.a.data(), e.b.data(), e.t.data(), bl, e.t3.data(), true, rl);
    benchmark::DoNotOptimize(e.stran.data());
    benchmark::DoNotOptimize(rl);
  }
}
BENCHMARK(force_kernels)->Arg(0)->Arg(1);

}  // namespace
