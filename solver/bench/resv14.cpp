// The internal forces of an LBST set per element and step: a sheet of
// 100 000 triangles on an elastic-plastic SHELL2 section of five layers,
// bent and stretched so that every element is integrated through the
// thickness, on 1, 2, 4 and 8 threads (the argument); built with the serial
// preset (no OpenMP), on one thread, to compare one thread with a serial
// build of the same loop. The same sheet as a TLBST set on a
// thermo-mechanical material (type 4, the same constants, one temperature
// per node) gives the thermo-mechanical internal forces (resv24) and the
// heat residual (tres24) per element and step.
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
#include "tlbst/ele24_db.h"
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

ele24_db::ele24_set* bench24 = nullptr;

// The TLBST sheet: material 2 of type 4 (E 210000, nu 0.3, the linear
// hardening of material 1, expansion 1.2e-5, heat capacity and
// conductivity of steel), section 2 as section 1 with MAXTHI 1000; nodal
// temperatures from 20 to 320 across the sheet.
void build24() {
  if (bench24) return;
  build();
  auto m = mat_dba::ini_mat();
  const mat_dba::mater& one = *mat_dba::pmats(1).p;
  m->matno = 2;
  m->mtype = 4;
  m->matdef(2) = 2;
  m->matdef(3) = 2;
  m->matdef(4) = 2;
  const double e = 210000.0, nu = 0.3, c = e / (1 - nu * nu), g = e / (2 * (1 + nu));
  const double pe[13] = {e, nu, g, e / (3 * (1 - 2 * nu)), 7.8e-9, 1.2e-5, 4.6e8, 50.0, 1.0, c, nu * c, c, g};
  m->prope = rvec(13);
  for (int i = 1; i <= 13; ++i) m->prope(i) = pe[i - 1];
  m->propp = one.propp;
  m->props = rvec(10);
  m->props = 0.0;
  mat_dba::mater& four = *m;
  mat_dba::add_mat(std::move(m), mat_dba::mhead, mat_dba::mtail);
  ++mat_dba::numats;
  mat_dba::set_pmats();
  bench::add_shell2(four, 5.0e-4);
  mat_dba::psecs(2).p->rprop(3) = 1000.0;

  auto set = ele24_db::new_ele24();
  set->sname = "SHEET24";
  int label = 0;
  bench::for_each_grid_triangle(nx, ny, [&](const int* v) {
    auto el = ele24_db::new_ele24e();
    el->numel = ++label;
    el->matno = 2;
    for (int k = 1; k <= 3; ++k) el->lnods(k) = v[k - 1];
    ele24_db::add_ele24e(std::move(el), set->head, set->tail);
  });
  set->nelem = label;
  set->logst = true;
  ele24_db::updatepelems24(*set);
  bench24 = set.get();
  ele24_db::add_ele24(std::move(set), ele24_db::head, ele24_db::tail);
  ele24_db::acvd24(npo_db::ifpre, bench24->head.get(), bench24->nelem, bench24->lside);
  int istop = 0;
  ele24_db::gaus24(*bench24, npo_db::coord, npo_db::iffix, istop);

  const int npoin = ctrl_db::npoin;
  ctrl_db::ndoft = 1;
  ctrl_db::tdtime = 1.0e-6;
  npo_db::tempe = rmat(1, npoin);
  npo_db::dtemp = rmat(1, npoin);
  npo_db::iftmp = imat(1, npoin);
  for (int n = 1; n <= npoin; ++n) {
    npo_db::tempe(1, n) = 20.0 + 300.0 * npo_db::coord(1, n) / nx;
    npo_db::dtemp(1, n) = 1.0e-3;
    npo_db::iftmp(1, n) = n;
  }
  npo_db::tresi = rvec(npoin);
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

// The medians of a benchmark's calls into its counters; ow and oc receive
// those of its one-thread run, which the other thread counts compare with.
template <class Call>
void bench_timed(benchmark::State& state, int nelem, double& ow, double& oc, Call call) {
  const int threads = int(state.range(0));
  omp_set_num_threads(threads);
  std::vector<double> wall, cpu;
  wall.reserve(1000);
  cpu.reserve(1000);
  for (auto _ : state) {
    const auto w0 = std::chrono::steady_clock::now();
    const double c0 = bench_cpu_seconds();
    call();
    benchmark::ClobberMemory();
    const double c1 = bench_cpu_seconds();
    const double dw = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    state.SetIterationTime(dw);
    wall.push_back(dw);
    cpu.push_back(c1 - c0);
  }
  const double mw = bench_median(wall), mc = bench_median(cpu);
  if (threads == 1) {
    ow = mw;
    oc = mc;
  }
  state.counters["ns_per_elem"] = 1.0e9 * mw / nelem;
  if (ow > 0.0) {
    state.counters["efficiency"] = ow / (threads * mw);
    state.counters["cpu_ratio"] = oc / mc;
  }
}

void BM_resv14(benchmark::State& state) {
  build();
  int ierr = 0;
  bench_timed(state, bench_set->nelem, one_wall, one_cpu, [&] {
    resv14(*bench_set, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, false, false, npo_db::coorb,
           npo_db::coort, npo_db::ifact, false);
  });
  if (ierr != 0) state.SkipWithError("the internal forces failed");
}

double one_wall24 = 0.0, one_cpu24 = 0.0, one_wall_heat = 0.0, one_cpu_heat = 0.0;

void BM_resv24(benchmark::State& state) {
  build24();
  int ierr = 0;
  bench_timed(state, bench24->nelem, one_wall24, one_cpu24, [&] {
    ele24_db::resv24(*bench24, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, false, false,
                     npo_db::coorb, npo_db::coort, npo_db::ifact, false);
  });
  if (ierr != 0) state.SkipWithError("the internal forces failed");
}

void BM_tres24(benchmark::State& state) {
  build24();
  int ierr = 0;
  ele24_db::resv24(*bench24, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, false, false,
                   npo_db::coorb, npo_db::coort, npo_db::ifact, false);  // the plastic work of a step
  bench_timed(state, bench24->nelem, one_wall_heat, one_cpu_heat,
              [&] { ele24_db::tres24(*bench24, npo_db::coora, npo_db::tresi); });
}

}  // namespace

#ifdef _OPENMP
BENCHMARK(BM_resv14)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv24)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tres24)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
#else
// The serial preset (no OpenMP): the same loops built serially, one thread.
BENCHMARK(BM_resv14)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv24)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tres24)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif
