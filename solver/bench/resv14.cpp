// The internal forces of an LBST set per element and step: a sheet of
// 100 000 triangles on an elastic-plastic SHELL2 section of five layers,
// bent and stretched so that every element is integrated through the
// thickness, on 1, 2, 4 and 8 threads (the argument); built with the serial
// preset (no OpenMP), on one thread, to compare one thread with a serial
// build of the same loop.
//
// Counters, from the medians of the calls:
//   ns_per_elem  real time per element and step;
//   efficiency   real time on one thread / (threads x real time);
//   cpu_ratio    process CPU time on one thread / process CPU time on n
//                threads: below 1 when the work per element grows with the
//                threads (memory traffic, shared lines). Meaningful with
//                OMP_WAIT_POLICY=passive (no spinning at the barriers), and
//                hardly disturbed by other processes on the cores, unlike
//                the efficiency.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "lbst/ele14_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "dome_sheet.h"
#include "sheet_grid.h"
#include "shell_models.h"

namespace {

using namespace vosk;
using namespace vosk::ele14_db;

constexpr int nx = 250, ny = 200;  // 100 000 triangles

ele14_set* bench_set = nullptr;

void build() {
  if (bench_set) return;
  bench::dome_sheet_nodes(nx, ny);

  bench::add_shell2(bench::add_mises(1, 200.0), 5.0e-4);

  auto set = new_ele14();
  set->sname = "SHEET";
  int label = 0;
  bench::for_each_grid_triangle(nx, ny, [&](const int* v) {
    auto el = new_ele14e();
    el->numel = ++label;
    el->matno = 1;
    for (int k = 1; k <= 3; ++k) el->lnods(k) = v[k - 1];
    add_ele14e(std::move(el), set->head, set->tail);
  });
  set->nelem = label;
  set->logst = true;
  updatepelems14(*set);
  bench_set = set.get();
  add_ele14(std::move(set), head, tail);
  acvd14(npo_db::ifpre, bench_set->head.get(), bench_set->nelem, bench_set->lside);
  int istop = 0;
  gaus14(*bench_set, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
}

double bench_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + 1.0e-9 * double(ts.tv_nsec);
}

double bench_median(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// The one-thread medians (the first argument run) that the others compare with.
double one_wall = 0.0, one_cpu = 0.0;

void BM_resv14(benchmark::State& state) {
  build();
  const int threads = int(state.range(0));
  omp_set_num_threads(threads);
  int ierr = 0;
  std::vector<double> wall, cpu;
  wall.reserve(1000);
  cpu.reserve(1000);
  for (auto _ : state) {
    const auto w0 = std::chrono::steady_clock::now();
    const double c0 = bench_cpu_seconds();
    resv14(*bench_set, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, false, false, npo_db::coorb,
           npo_db::coort, npo_db::ifact, false);
    benchmark::ClobberMemory();
    const double c1 = bench_cpu_seconds();
    const double dw = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    state.SetIterationTime(dw);
    wall.push_back(dw);
    cpu.push_back(c1 - c0);
  }
  if (ierr != 0) state.SkipWithError("the internal forces failed");
  const double mw = bench_median(wall), mc = bench_median(cpu);
  if (threads == 1) {
    one_wall = mw;
    one_cpu = mc;
  }
  state.counters["ns_per_elem"] = 1.0e9 * mw / bench_set->nelem;
  if (one_wall > 0.0) {
    state.counters["efficiency"] = one_wall / (threads * mw);
    state.counters["cpu_ratio"] = one_cpu / mc;
  }
}

}  // namespace

#ifdef _OPENMP
BENCHMARK(BM_resv14)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
#else
// The serial preset (no OpenMP): the same loop built serially, one thread.
BENCHMARK(BM_resv14)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif
