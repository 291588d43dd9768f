// The internal forces of a BSQ set per element and step: a sheet of
// 320 x 320 quadrilaterals (102 400) on the five-layer Mises SHELL2 section
// of shell_models.h, stretched by 2 % and 1 % and bent into a shallow dome,
// so that every layer of every element yields at every call (no commit:
// each call returns from the virgin state), on 1, 2, 4 and 8 threads.
// The grain benchmark (BM_resv25_grain, arguments: elements, threads) runs
// the first elements of the sheet with one thread per element allowed,
// for the loop's grain (auxil/loop_threads.h).
//
// Counters of force_timing.h.
//
// The kernels alone, on one thread, on 128 elements of the sheet's second
// row (all with four neighbours) whose records, patches and results stay in
// the core's second-level cache: BM_stra25_lanes the strains four elements
// at once, BM_force25 the nodal forces of an element from fixed resultants
// and stabilisation forces (bending on), each call one sweep of the
// elements (argument: threads, 1); no traffic from memory and no stress
// step, so that a change of the kernels' arithmetic shows apart from them.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bsq/ele25_db.h"
#include "auxil/loop_threads.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "bsq_sheet.h"
#include "dome_sheet.h"
#include "force_timing.h"
#include "sheet_grid.h"
#include "shell_models.h"

namespace {

using namespace vosk;
using namespace vosk::ele25_db;

constexpr int nx = 320, ny = 320;

ele25_set* bench_set = nullptr;

void build() {
  if (bench_set) return;
  bench::dome_sheet_nodes(nx, ny);
  mat_dba::mater& m = bench::add_mises(1, 200.0);
  bench::add_shell2(m, 0.0);
  mat_dba::psecs(1).p->rprop(3) = 1000.0;  // thickness-ratio limit

  // Activation may write listing lines: to a scratch file.
  fio::open(lispa0::lures, (std::filesystem::temp_directory_path() / "resv25_bench.lst").string(),
            {.st = fio::status::scratch});
  std::atexit([] { fio::close(lispa0::lures); });
  bench_set = bench::bsq_sheet(nx, ny, "SHEET");
}

bench::one_thread one;

void call(ele25_set& s, int& ierr) {
  resv25(s, npo_db::iffix, npo_db::coora, npo_db::resid, s.logst, ierr, 0.0, false, false, npo_db::coorb,
         npo_db::coort, npo_db::ifact, s.nbs, s.bhead.get(), s.stabs, s.stabb);
}

void BM_resv25(benchmark::State& state) {
  build();
  int ierr = 0;
  leave_busy_cores = false;
  bench::bench_forces(state, bench_set->nelem, one, ierr, [&] { call(*bench_set, ierr); });
}

// The first n elements of the sheet (state.range(0)), the set's count
// lowered for the call.
void BM_resv25_grain(benchmark::State& state) {
  build();
  int ierr = 0;
  ele25_set& s = *bench_set;
  const int saved = s.nelem;
  s.nelem = int(state.range(0));
  bench::bench_grain(state, [&] { call(s, ierr); });
  s.nelem = saved;
}

// The elements and patches of the kernel benchmarks, with the strains of
// each (the forces' input) and a place for its forces.
struct kernel_case {
  static constexpr int n = 128;
  std::vector<ele25*> e;
  std::vector<patch25> x;
  std::vector<patch_rows25> rows;  // the patches as the strains read them
  std::vector<std::array<double, 4>> pads;
  std::vector<fvec<int, 4>> sides;
  std::vector<fvec<bool, 4>> is;
  std::vector<strain25> w;
  std::vector<double> rl;
  std::vector<fvec<double, 4>> gamma;  // the side rotations before the sweeps

  // The elements' rotations as they were (the strains write them), for
  // the set's own benchmark.
  void restore() {
    for (std::size_t i = 0; i < e.size(); ++i) e[i]->gamma = gamma[i];
  }
};

kernel_case& kernels() {
  static kernel_case k;
  if (!k.e.empty()) return k;
  build();
  k.x.resize(kernel_case::n);
  k.rows.resize(kernel_case::n);
  k.pads.resize(kernel_case::n);
  k.sides.resize(kernel_case::n);
  k.is.resize(kernel_case::n);
  k.w.resize(kernel_case::n);
  k.rl.assign(36 * std::size_t(kernel_case::n), 0.0);
  for (int i = 0; i < kernel_case::n; ++i) {
    ele25* e = bench_set->pelems(nx + 1 + i).p;
    k.e.push_back(e);
    k.gamma.push_back(e->gamma);
    gather25(*e, npo_db::coora, npo_db::iffix, k.x[std::size_t(i)], k.sides[std::size_t(i)], k.is[std::size_t(i)],
             false);
    patch_rows(k.x[std::size_t(i)], k.pads[std::size_t(i)].data(), k.rows[std::size_t(i)]);
  }
  return k;
}

// One sweep of the strains over the case's elements, four at once.
void strains_sweep(kernel_case& k) {
  for (int i = 0; i < kernel_case::n; i += 4) {
    const patch_rows25* xs[4];
    const fvec<int, 4>* sds[4];
    const fvec<bool, 4>* iss[4];
    strain25* ws[4];
    const bool frames[4] = {false, false, false, false};
    for (int l = 0; l < 4; ++l) {
      const std::size_t m = std::size_t(i + l);
      xs[l] = &k.rows[m];
      sds[l] = &k.sides[m];
      iss[l] = &k.is[m];
      ws[l] = &k.w[m];
    }
    stra25_lanes(k.e.data() + i, xs, sds, iss, ws, frames, 4);
  }
}

bench::one_thread one_strains, one_forces;
int kernel_ierr = 0;

void BM_stra25_lanes(benchmark::State& state) {
  kernel_case& k = kernels();
  bench::bench_forces(state, kernel_case::n, one_strains, kernel_ierr, [&] { strains_sweep(k); });
  k.restore();
}

void BM_force25(benchmark::State& state) {
  kernel_case& k = kernels();
  strains_sweep(k);
  // Resultants (times the area) and stabilisation forces of the size a
  // yielding millimetre sheet gives.
  const double stine[6] = {250.0, 120.0, 30.0, 4.0, 2.0, 0.5};
  const double gmem[4] = {0.1, -0.1, 0.05, -0.05}, gbend[4] = {0.01, -0.02, 0.01, 0.02};
  bench::bench_forces(state, kernel_case::n, one_forces, kernel_ierr, [&] {
    for (int i = 0; i < kernel_case::n; ++i) {
      const std::size_t m = std::size_t(i);
      force25(*k.e[m], k.sides[m], k.is[m], k.w[m], k.w[m].sc, stine, gmem, gbend, true, k.rl.data() + 36 * m);
    }
  });
  k.restore();
}

}  // namespace

BENCHMARK(BM_stra25_lanes)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_force25)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

#ifdef _OPENMP
BENCHMARK(BM_resv25)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv25_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
#else
BENCHMARK(BM_resv25)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif
