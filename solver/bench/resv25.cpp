// The internal forces of a BSQ set per element and step: a sheet of
// 320 x 320 quadrilaterals (102 400) on the five-layer Mises SHELL2 section
// of shell_models.h, stretched by 2 % and 1 % and bent into a shallow dome,
// so that every layer of every element yields at every call (no commit:
// each call returns from the virgin state). The loop is serial (the shear
// estimate reads the moments in list order): one thread.
//
// Counter ns_per_elem: real time per element and step (median of the calls).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bsq/ele25_db.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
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

  auto set = new_ele25();
  set->sname = "SHEET";
  set->logst = true;
  set->stabs = 0.15;
  set->stabb = 0.05;
  int label = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      auto e = new_ele25e();
      e->numel = ++label;
      e->matno = 1;
      e->lnods(1) = bench::grid_node(nx, i, j);
      e->lnods(2) = bench::grid_node(nx, i + 1, j);
      e->lnods(3) = bench::grid_node(nx, i + 1, j + 1);
      e->lnods(4) = bench::grid_node(nx, i, j + 1);
      add_ele25e(std::move(e), set->head, set->tail);
    }
  set->nelem = label;
  updatepelems25(*set);
  bench_set = set.get();
  add_ele25(std::move(set), head, tail);
  // Activation may write listing lines: to a scratch file.
  fio::open(lispa0::lures, (std::filesystem::temp_directory_path() / "resv25_bench.lst").string(),
            {.st = fio::status::scratch});
  std::atexit([] { fio::close(lispa0::lures); });
  nghb25(bench_set->lside, bench_set->nelem, bench_set->nbs, bench_set->head.get(), bench_set->bhead,
         bench_set->btail);
  gaus25(*bench_set, npo_db::coord, npo_db::iffix);
}

bench::one_thread one;

void BM_resv25(benchmark::State& state) {
  build();
  int ierr = 0;
  ele25_set& s = *bench_set;
  bench::bench_forces(state, s.nelem, one, ierr, [&] {
    resv25(s, npo_db::iffix, npo_db::coora, npo_db::resid, s.logst, ierr, 0.0, false, false, npo_db::coorb,
           npo_db::coort, npo_db::ifact, s.nbs, s.bhead.get(), s.stabs, s.stabb);
  });
}

}  // namespace

BENCHMARK(BM_resv25)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
