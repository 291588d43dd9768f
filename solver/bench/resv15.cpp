// The internal forces of an RBST set per element and step: a sheet of
// 100 000 triangles on an elastic SHELL2 section of five layers with 250
// reinforcement bars along its lower edge, stretched and bent into a
// shallow dome, on 1, 2, 4 and 8 threads (the argument); and the grain
// benchmark (BM_resv15_grain, arguments: elements, threads), sets of the
// first triangles of the sheet with one thread per element allowed.
//
// Counters, from the medians of the calls:
//   ns_per_elem      real time per element and step;
//   cpu_ns_per_elem  process CPU time (all threads) per element and step:
//                    the work, which on a loaded machine shows better than
//                    the real time.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/fio.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "rbst/ele15_db.h"
#include "dome_sheet.h"
#include "force_timing.h"
#include "sheet_grid.h"
#include "shell_models.h"

namespace {

using namespace vosk;
using namespace vosk::ele15_db;

constexpr int nx = 250, ny = 200;  // 100 000 triangles

ele15_set* bench_set = nullptr;


void build() {
  if (bench_set) return;
  bench::dome_sheet_nodes(nx, ny);

  // An elastic material: the RBST resultants come from the section.
  mat_dba::mater& m = bench::add_mises(1, 200.0);
  m.matdef(3) = 1;
  bench::add_shell2(m, 5.0e-4);
  mat_dba::psecs(1).p->rprop(3) = 1000.0;  // thickness-ratio limit
  auto beam = mat_dba::ini_sect();
  beam->secno = 2;
  beam->secty = 42;
  beam->mtbas = &m;
  beam->iprop = ivec(1);
  beam->rprop = rvec(17);
  beam->rprop(1) = 2.1e5, beam->rprop(4) = 1.0e4, beam->rprop(5) = 2.0e4, beam->rprop(15) = 7.8e-9;
  beam->rprop(16) = 2.1e5;
  mat_dba::add_sect(std::move(beam), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();

  auto set = new_ele15();
  set->sname = "SHEET";
  set->logst = true;
  int label = 0;
  bench::for_each_grid_triangle(nx, ny, [&](const int* v) {
    ele15 e = new_ele15e();
    e.numel = ++label;
    e.matno = 1;
    for (int k = 1; k <= 3; ++k) e.lnods(k) = v[k - 1];
    e.mems = fvec<bool, 3>{};
    add_ele15e(std::move(e), *set);
  });
  for (int i = 0; i < nx; ++i) {
    auto b = new_reinf();
    b->numel = i + 1;
    b->secno = 2;
    b->lnods(1) = bench::grid_node(nx, i, 0);
    b->lnods(2) = bench::grid_node(nx, i + 1, 0);
    set->bars.push_back(std::move(b));
  }
  set->nelem = label;
  set->nrf = nx;
  bench_set = set.get();
  add_ele15(std::move(set));
  // Activation writes its listing lines: to a scratch file.
  // (closed, and so removed, when the program ends)
  fio::open(lispa0::lures, (std::filesystem::temp_directory_path() / "resv15_bench.lst").string(),
            {.st = fio::status::scratch});
  std::atexit([] { fio::close(lispa0::lures); });
  acvd15(npo_db::ifpre, *bench_set);
  int istop = 0;
  gaus15(*bench_set, npo_db::coord, npo_db::iffix, istop);
}

using bench::bench_cpu_seconds;
using bench::bench_median;

void BM_resv15(benchmark::State& state) {
  build();
  omp_set_num_threads(int(state.range(0)));
  int ierr = 0;
  rmat none;
  ivec nonei;
  std::vector<double> wall, cpu;
  wall.reserve(1000);
  cpu.reserve(1000);
  for (auto _ : state) {
    const auto w0 = std::chrono::steady_clock::now();
    const double c0 = bench_cpu_seconds();
    resv15(*bench_set, npo_db::iffix, npo_db::coora, npo_db::resid, ierr, false, false, none, none, nonei);
    benchmark::ClobberMemory();
    cpu.push_back(bench_cpu_seconds() - c0);
    const double dw = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    state.SetIterationTime(dw);
    wall.push_back(dw);
  }
  if (ierr != 0) state.SkipWithError("the internal forces failed");
  state.counters["ns_per_elem"] = 1.0e9 * bench_median(wall) / bench_set->nelem;
  state.counters["cpu_ns_per_elem"] = 1.0e9 * bench_median(cpu) / bench_set->nelem;
}

// The grain benchmark: a set of the first n triangles of the sheet
// (state.range(0)), without bars, built once for each size.
ele15_set* first_triangles(int n) {
  static std::vector<std::pair<int, ele15_set*>> made;
  for (const auto& [size, set] : made)
    if (size == n) return set;
  auto set = new_ele15();
  set->sname = "PART" + std::to_string(n);
  set->logst = true;
  int label = 0;
  bench::for_each_grid_triangle(nx, ny, [&](const int* v) {
    if (label == n) return;
    ele15 e = new_ele15e();
    e.numel = ++label;
    e.matno = 1;
    for (int k = 1; k <= 3; ++k) e.lnods(k) = v[k - 1];
    e.mems = fvec<bool, 3>{};
    add_ele15e(std::move(e), *set);
  });
  set->nelem = label;
  ele15_set* r = set.get();
  add_ele15(std::move(set));
  acvd15(npo_db::ifpre, *r);
  int istop = 0;
  gaus15(*r, npo_db::coord, npo_db::iffix, istop);
  made.emplace_back(n, r);
  return r;
}

void BM_resv15_grain(benchmark::State& state) {
  build();
  ele15_set& set = *first_triangles(int(state.range(0)));
  int ierr = 0;
  rmat none;
  ivec nonei;
  bench::bench_grain(state, [&] {
    resv15(set, npo_db::iffix, npo_db::coora, npo_db::resid, ierr, false, false, none, none, nonei);
  });
}

}  // namespace

BENCHMARK(BM_resv15_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resv15)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
