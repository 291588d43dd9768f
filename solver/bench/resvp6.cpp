// The internal forces of a SHELQ set per element and step (resvp6): a sheet
// of 400 x 250 unit quadrilaterals (100 000 elements), stretched by 2 % along x and 1 % along
// y and bent into a shallow dome, with nodal systems along the global axes,
// on an elastic one-layer SHELL4 section and on an elastic-plastic SHELL4
// section of five layers (Mises, yield stress 3000, hardening modulus 1000,
// so that every layer of every point flows in the first step and returns
// afterwards), on 1, 2, 4 and 8 threads (the argument, also on a busy
// machine: its cores shared, the efficiencies are indicative); and the grain
// benchmark (BM_resvp6_grain, arguments: elements, threads), the first
// elements of the elastic sheet with one thread per element allowed. The
// critical step of the elastic sheet (codel6, which runs every NCDLT steps,
// 100 by default) on the threads of OMP_NUM_THREADS, counter per_elem the
// wall time an element.
//
// Counters: those of force_timing.h.
#include <benchmark/benchmark.h>

#include <memory>

#include "force_timing.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shell_models.h"
#include "shelq/ele06_db.h"

namespace {

using namespace vosk;
using namespace vosk::ele06_db;

constexpr int nx = 400, ny = 250;

ele06_set* elastic6 = nullptr;
ele06_set* layered6 = nullptr;
bench::one_thread one_elastic, one_layered;

ele06_set* shelq_sheet(const char* name, int sec) {
  auto s = std::make_unique<ele06_set>();
  s->sname = name;
  int label = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      ele06 e;
      e.numel = ++label;
      e.matno = sec;
      const int p = bench::grid_node(nx, i, j);
      e.lnods = {p, p + 1, p + nx + 2, p + nx + 1};
      make_plastic_arrays(e, *mat_dba::psecs(sec).p);
      s->elems.push_back(std::move(e));
    }
  s->nelem = label;
  ele06_set* r = s.get();
  add_ele06(std::move(s));
  int istop = 0;
  gauss6(npo_db::coord, npo_db::eule0, istop, *r);
  return r;
}

void build() {
  if (elastic6) return;
  leave_busy_cores = false;  // the threads asked for, also on a busy machine
  bench::rotation_shell_sheet(nx, ny);
  fill_tables();
  elastic6 = shelq_sheet("ELASTIC", 1);
  layered6 = shelq_sheet("LAYERED", 2);
}

void forces_of(ele06_set& s, int& ierr) {
  resvp6(s, npo_db::coora, npo_db::euler, npo_db::resid, ierr, false, false, npo_db::coorb, npo_db::coort,
         npo_db::ifact);
}

void BM_resvp6_elastic(benchmark::State& state) {
  build();
  int ierr = 0;
  bench::bench_forces(state, elastic6->nelem, one_elastic, ierr, [&] { forces_of(*elastic6, ierr); });
}

void BM_resvp6_layered_plastic(benchmark::State& state) {
  build();
  int ierr = 0;
  static bool flowed = false;  // the first call's flow made before any is timed
  if (!flowed) forces_of(*layered6, ierr);
  flowed = true;
  bench::bench_forces(state, layered6->nelem, one_layered, ierr, [&] { forces_of(*layered6, ierr); });
}

// The grain benchmark: the first elements of the elastic sheet (the set's
// list shortened for the call, then restored); the residual only adds up.
void BM_resvp6_grain(benchmark::State& state) {
  build();
  const std::size_t n = std::size_t(state.range(0));
  ele06_list all = std::move(elastic6->elems);
  elastic6->elems.assign(all.begin(), all.begin() + std::ptrdiff_t(n));
  elastic6->nelem = int(n);
  int ierr = 0;
  bench::bench_grain(state, [&] { forces_of(*elastic6, ierr); });
  elastic6->elems = std::move(all);
  elastic6->nelem = int(elastic6->elems.size());
}

void BM_codel6(benchmark::State& state) {
  build();
  for (auto _ : state) {
    double deltc = 1.0;
    codel6(elastic6->elems, deltc, npo_db::coora);
    benchmark::DoNotOptimize(deltc);
  }
  state.counters["per_elem"] = benchmark::Counter(double(elastic6->nelem) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_codel6)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resvp6_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resvp6_elastic)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resvp6_layered_plastic)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
