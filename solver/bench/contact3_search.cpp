// The node loop of a two-surface contact-3 pair (cscf3a) as the force step
// runs it: a tool of 100 x 100 squares (20000 triangles) in z = 0 and a
// sheet of 400 x 250 slave nodes (100000) 0.01 inside it. "local" is a
// step of nodes in contact, each walking from its last triangle and taking
// its forces; "global" is the first step, each node finding its start by
// the nearest centroid over all triangles; both on one thread.
// BM_contact3_search_threads is "local" for the first 20 000 slave nodes
// (50 rows) on 1, 2, 4 and 8 threads (state.range(0)),
// BM_contact3_search_small for the first 256 (a pair that runs on one
// thread), BM_contact3_search_grain the grain benchmark of the loop
// (loop_threads.h). The figure is the time of one slave node and step.
#include <benchmark/benchmark.h>

#include "cont3/cont3_db.h"
#include "force_timing.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "sheet_grid.h"

namespace {

using namespace vosk;

constexpr int c3s_m = 100;                 // tool squares per side
constexpr int c3s_nx = 400, c3s_ny = 250;  // slave nodes per row and column
constexpr int c3s_ns = c3s_nx * c3s_ny;
constexpr int c3s_nm = (c3s_m + 1) * (c3s_m + 1);
constexpr int c3s_nseg = 2 * c3s_m * c3s_m;

struct c3s_model {
  imat lcseg{3, c3s_nseg}, nhseg{3, c3s_nseg};
  ivec lcnod{c3s_ns};
  imat issdb{3, c3s_ns};
  rmat rssdb{3, c3s_ns}, vscdb{2, c3s_ns}, xc{3, c3s_nseg};
  rmat tn, cu;
  rvec presn, wwear, mingp, area;
  double surtf[3] = {};
  cont3_db::cprop3 cprop;

  c3s_model() {
    ctrl_db::ndime = ctrl_db::ndofn = 3;
    ctrl_db::npoin = c3s_nm + c3s_ns;
    gvar_db::updiv = true;
    npo_db::coora.allocate(3, ctrl_db::npoin);
    npo_db::emass.allocate(3, ctrl_db::npoin);
    npo_db::fcont.allocate(3, ctrl_db::npoin);
    npo_db::ifpre.allocate(3, ctrl_db::npoin);
    npo_db::veloc.allocate(3 * ctrl_db::npoin);
    for (int j = 0; j <= c3s_m; ++j)
      for (int i = 0; i <= c3s_m; ++i) {
        const int n = bench::grid_node(c3s_m, i, j);
        npo_db::coora(1, n) = i, npo_db::coora(2, n) = j;
      }
    int s = 0;
    bench::for_each_grid_triangle(c3s_m, c3s_m, [&](const int* t) {
      ++s;
      for (int k = 1; k <= 3; ++k) lcseg(k, s) = t[k - 1];
    });
    cont3_db::mastd3(c3s_nseg, 3, lcseg, nhseg);
    for (int l = 1; l <= c3s_nseg; ++l)
      for (int k = 1; k <= 3; ++k)
        xc(k, l) =
            (npo_db::coora(k, lcseg(1, l)) + npo_db::coora(k, lcseg(2, l)) + npo_db::coora(k, lcseg(3, l))) / 3.0;
    for (int p = 1; p <= c3s_ns; ++p) {
      const int n = c3s_nm + p;
      lcnod(p) = n;
      npo_db::coora(1, n) = 0.1 + 0.25 * ((p - 1) % c3s_nx);
      npo_db::coora(2, n) = 0.1 + 0.25 * ((p - 1) / c3s_nx);
      npo_db::coora(3, n) = -0.01;
    }
    for (int n = 1; n <= ctrl_db::npoin; ++n)
      for (int k = 1; k <= 3; ++k) {
        npo_db::emass(k, n) = 1.0;
        npo_db::ifpre(k, n) = 3 * (n - 1) + k;
      }
    cprop(1) = 1.0, cprop(2) = 1.0, cprop(3) = 0.2, cprop(4) = -0.1, cprop(5) = -0.01, cprop(6) = 0.1;
  }

  void step(int ns = c3s_ns) {
    cont3_db::cscf3a(lcseg, nhseg, ns, lcnod, xc, issdb, rssdb, vscdb, npo_db::coora, npo_db::coora, 1.0, 1.0,
                     npo_db::fcont, {surtf}, npo_db::emass, 0, cprop, 1.0e-6, c3s_nseg, 10000, false, false, tn, cu,
                     false, presn, false, wwear, false, mingp, true, area, 1, 1, 1.0);
  }
  void forget() {
    issdb.fill(0);
    rssdb.fill(0.0);
  }
};

c3s_model& c3s_the_model() {
  static c3s_model m;
  return m;
}

void BM_contact3_search_local(benchmark::State& state) {
  c3s_model& m = c3s_the_model();
  omp_set_num_threads(1);
  m.forget();
  m.step();  // every node finds its triangle
  for (auto _ : state) {
    m.step();
    benchmark::DoNotOptimize(npo_db::fcont.data());
  }
  state.counters["per_node"] = benchmark::Counter(double(state.iterations()) * c3s_ns,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_contact3_search_local)->Unit(benchmark::kMillisecond);

void BM_contact3_search_global(benchmark::State& state) {
  c3s_model& m = c3s_the_model();
  omp_set_num_threads(1);
  for (auto _ : state) {
    state.PauseTiming();
    m.forget();
    state.ResumeTiming();
    m.step();
    benchmark::DoNotOptimize(npo_db::fcont.data());
  }
  state.counters["per_node"] = benchmark::Counter(double(state.iterations()) * c3s_ns,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_contact3_search_global)->Unit(benchmark::kMillisecond)->Iterations(2);

// "local" for the first ns slave nodes on state.range(0) threads, every
// loop taking the threads asked for also on a busy machine.
void c3s_threads(benchmark::State& state, int ns, bench::one_thread& one) {
  c3s_model& m = c3s_the_model();
  leave_busy_cores = false;
  omp_set_num_threads(int(state.range(0)));
  m.forget();
  m.step(ns);  // every node finds its triangle, the threads started
  const int ierr = 0;
  bench::bench_forces(state, ns, one, ierr, [&] { m.step(ns); });
  leave_busy_cores = true;
}
void BM_contact3_search_threads(benchmark::State& state) {
  static bench::one_thread one;
  c3s_threads(state, 20000, one);
}
void BM_contact3_search_small(benchmark::State& state) {
  static bench::one_thread one;
  c3s_threads(state, 256, one);
}
BENCHMARK(BM_contact3_search_threads)->Apply(bench::thread_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_contact3_search_small)->Apply(bench::thread_args)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_contact3_search_grain(benchmark::State& state) {
  c3s_model& m = c3s_the_model();
  const int ns = int(state.range(0));
  m.forget();
  m.step(ns);
  bench::bench_grain(state, [&] { m.step(ns); });
}
BENCHMARK(BM_contact3_search_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
