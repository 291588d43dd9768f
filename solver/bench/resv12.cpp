// The internal forces of a BST set, as the step loop asks for them once per
// step: a sheet of 320 x 160 squares (102 400 triangles) of an elastic-plastic
// SHELL1 section (transversely isotropic Hill 1948 with linear hardening,
// five Gauss layers) stretched by the same increment at every call, so that
// every layer of every element flows plastically at every call. Standard and
// quadratic approach, and the elastic section for comparison. The counter
// "per_elem" is the time per element and step (one thread).
//
// The grain benchmark (BM_resv12_grain, arguments: elements, threads) runs
// sets of the first elements of a 64 x 64 sheet of the plastic section with
// one thread per element allowed, for the loop's grain
// (auxil/loop_threads.h), taking the threads asked for also on a busy
// machine. Counters of force_timing.h.
#include <benchmark/benchmark.h>

#include <limits>
#include <map>
#include <memory>

#include "bst/ele12_db.h"
#include "bst/resv12.h"
#include "force_timing.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "sheet_grid.h"
#include "shell_models.h"

namespace {

using namespace vosk;

int nx = 320, ny = 160;  // the sheet's squares
constexpr int nlayr = 5;

// The section at position 1 of the section list, and the sheet.
void model(bool plastic, bool quad, ele12_db::ele12_set& set) {
  mat_dba::empty_lists();
  bench::add_shell1(bench::add_shell1_material(plastic, 1.6), 0.8, nlayr);

  const int npoin = (nx + 1) * (ny + 1);
  const double len = 2.0;
  auto node = [](int i, int j) { return 1 + i + (nx + 1) * j; };
  npo_db::coord = rmat(3, npoin);
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      npo_db::coord(1, node(i, j)) = i * len;
      npo_db::coord(2, node(i, j)) = j * len;
    }
  // every call the same increment: a biaxial stretch of 1e-4 with a small
  // deflection, well past yield after the warm-up calls
  npo_db::coorc = npo_db::coord;
  npo_db::coora = npo_db::coord;
  for (int n = 1; n <= npoin; ++n) {
    const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
    npo_db::coora(1, n) += 1e-4 * x;
    npo_db::coora(2, n) += 0.5e-4 * y;
    npo_db::coora(3, n) += 1e-7 * (x * x + y * y);
  }
  npo_db::resid = rmat(3, npoin);
  npo_db::iffix = ivec(npoin);
  npo_db::coorb = rmat(3, 1);
  npo_db::coort = rmat(3, 1);
  npo_db::ifact = ivec(1);

  set.sname = "SHEET";
  set.quad = quad;
  set.plasf = 1;
  int label = 0;
  bench::for_each_grid_triangle(nx, ny, [&](const int (&t)[3]) {
    ele12_db::ele12 e = ele12_db::new_ele12();
    e.numel = ++label;
    e.matno = 1;
    e.nvare = 4;
    for (int k = 0; k < 3; ++k) e.lnods(k + 1) = t[k];
    e.gausv = rmat(4, nlayr);
    e.elvar(1) = len * len / 2.0;
    e.elvar(6) = 1.0;
    set.elems.push_back(std::move(e));
  });
  set.nelem = label;
  ele12_db::nghb12(set.lside, set.nelem, set.elems);
}

void run(benchmark::State& state, bool plastic, bool quad) {
  ele12_db::ele12_set set;
  model(plastic, quad, set);
  auto call = [&set] {
    int ierr = 0;
    ele12_db::resv12(set, npo_db::iffix, npo_db::coora, npo_db::coorc, npo_db::resid, ierr, 0.0, npo_db::coorb,
                     npo_db::coort, npo_db::ifact, npo_db::coord);
    return ierr;
  };
  for (int k = 0; k < 20; ++k) call();  // every layer yields
  for (auto _ : state) {
    const int ierr = call();
    benchmark::DoNotOptimize(ierr);
    benchmark::DoNotOptimize(npo_db::resid.data());
  }
  state.counters["per_elem"] = benchmark::Counter(double(set.nelem) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["gausv4"] = set.elems[100].gausv(4, 1);  // plastic strain of a layer: > 0
}

// The grain sets, by size: the first elements of the 64 x 64 sheet.
void BM_resv12_grain(benchmark::State& state) {
  static std::map<long long, ele12_db::ele12_set> sized;
  static ele12_db::ele12_set whole;
  leave_busy_cores = false;  // the threads asked for, also on a busy machine
  if (whole.elems.empty()) {
    nx = ny = 64;
    model(true, false, whole);
  }
  const long long n = state.range(0);
  ele12_db::ele12_set& set = sized[n];
  if (set.elems.empty()) {
    set.sname = "GRAIN";
    set.plasf = 1;
    set.elems.assign(whole.elems.begin(), whole.elems.begin() + n);
    set.nelem = int(n);
    ele12_db::nghb12(set.lside, set.nelem, set.elems);
  }
  bench::bench_grain(state, [&] {
    int ierr = 0;
    ele12_db::resv12(set, npo_db::iffix, npo_db::coora, npo_db::coorc, npo_db::resid, ierr, 0.0, npo_db::coorb,
                     npo_db::coort, npo_db::ifact, npo_db::coord);
    benchmark::DoNotOptimize(ierr);
  });
}

void BM_resv12_plastic_standard(benchmark::State& state) { run(state, true, false); }
void BM_resv12_plastic_quad(benchmark::State& state) { run(state, true, true); }
void BM_resv12_elastic_standard(benchmark::State& state) { run(state, false, false); }

}  // namespace

BENCHMARK(BM_resv12_plastic_standard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv12_plastic_quad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv12_elastic_standard)->Unit(benchmark::kMillisecond);
#ifdef _OPENMP
BENCHMARK(BM_resv12_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
#endif
