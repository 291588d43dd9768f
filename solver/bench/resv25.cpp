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
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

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

}  // namespace

#ifdef _OPENMP
BENCHMARK(BM_resv25)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv25_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
#else
BENCHMARK(BM_resv25)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif
