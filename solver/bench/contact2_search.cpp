// The node loop of a two-surface contact-2 pair (cscf2a) as the force step
// runs it: a straight master of 10 000 unit segments along x and 100 000
// slave nodes 0.001 inside it. "tracking" is a step of nodes in contact,
// each moved on by a step's slip, projected from its last segment and
// given its forces with friction and the limiter; "global" is the first
// step, each node matched by the nearest segment centre over the whole
// master; both on one thread. BM_contact2_search_threads is "tracking" for
// the first 20 000 slave nodes on 1, 2, 4 and 8 threads (state.range(0)),
// BM_contact2_search_small for the first 256 (a pair that runs on one
// thread), BM_contact2_search_grain the grain benchmark of the loop
// (loop_threads.h). The figure is the time of one slave node and step.
#include <benchmark/benchmark.h>

#include "cont2/cont2_db.h"
#include "force_timing.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace {

using namespace vosk;

constexpr int c2b_nseg = 10000;  // master segments
constexpr int c2b_ns = 100000;   // slave nodes
constexpr int c2b_nm = c2b_nseg + 1;

struct c2b_model {
  imat lcseg{2, c2b_nseg}, nhseg{2, c2b_nseg};
  ivec lcnod{c2b_ns};
  imat issdb{3, c2b_ns};
  rmat rssdb{2, c2b_ns}, xc{2, c2b_nseg}, tn;
  rvec cu, presn, wwear, mingp, area;
  double surtf[2] = {};
  cont2_db::cprop2 cprop;
  long long steps = 0;

  c2b_model() {
    ctrl_db::ndime = ctrl_db::ndofn = 2;
    ctrl_db::npoin = c2b_nm + c2b_ns;
    npo_db::coora.allocate(2, ctrl_db::npoin);
    npo_db::emass.allocate(2, ctrl_db::npoin);
    npo_db::fcont.allocate(2, ctrl_db::npoin);
    npo_db::ifpre.allocate(2, ctrl_db::npoin);
    npo_db::veloc.allocate(2 * ctrl_db::npoin);
    for (int n = 1; n <= c2b_nm; ++n) npo_db::coora(1, n) = n - 1;
    for (int s = 1; s <= c2b_nseg; ++s) {
      lcseg(1, s) = s;
      lcseg(2, s) = s + 1;
    }
    cont2_db::mastdb(c2b_nseg, 2, lcseg, nhseg);
    for (int s = 1; s <= c2b_nseg; ++s) xc(1, s) = s - 0.5;
    const double span = c2b_nseg - 4.0;
    for (int i = 1; i <= c2b_ns; ++i) {
      const int n = c2b_nm + i;
      lcnod(i) = n;
      npo_db::coora(1, n) = 1.0 + span * (i - 0.5) / c2b_ns;
      npo_db::coora(2, n) = -0.001;
    }
    for (int n = 1; n <= ctrl_db::npoin; ++n)
      for (int k = 1; k <= 2; ++k) {
        npo_db::emass(k, n) = 1.0;
        npo_db::ifpre(k, n) = 2 * (n - 1) + k;
      }
    cprop(1) = 1.0, cprop(2) = 100.0, cprop(3) = 0.3, cprop(4) = -0.1, cprop(5) = -0.005, cprop(6) = 0.2;
  }

  void step(int ns = c2b_ns) {
    cont2_db::cscf2a(lcseg, nhseg, ns, lcnod, xc, issdb, rssdb, npo_db::coora, npo_db::coora, 1.0, 1.0,
                     npo_db::fcont, {surtf}, npo_db::emass, 0, cprop, 1.0e-3, c2b_nseg, 10000, false, false, tn, cu,
                     false, presn, false, wwear, false, mingp, true, area, 1, 1, 1.0);
  }
  // The slave nodes slide on by a step's slip, and back every 1000 steps,
  // in blocks of consecutive nodes on the threads that the position update
  // takes for them.
  void slide(int ns = c2b_ns) {
    const double slip = (++steps % 1000 == 0) ? -999.0e-4 : 1.0e-4;
    in_blocks(ns, loop_grains::position_update, omp_get_max_threads(), [&](long long b, long long e) {
      for (long long i = b + 1; i <= e; ++i) npo_db::coora(1, c2b_nm + int(i)) += slip;
    });
  }
  void forget() {
    issdb.fill(0);
    rssdb.fill(0.0);
  }
};

c2b_model& c2b_the_model() {
  static c2b_model m;
  return m;
}

void BM_contact2_search_tracking(benchmark::State& state) {
  c2b_model& m = c2b_the_model();
  omp_set_num_threads(1);
  m.forget();
  m.step();  // every node finds its segment
  for (auto _ : state) {
    m.slide();
    m.step();
    benchmark::DoNotOptimize(npo_db::fcont.data());
  }
  state.counters["per_node"] = benchmark::Counter(double(state.iterations()) * c2b_ns,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_contact2_search_tracking)->Unit(benchmark::kMillisecond);

void BM_contact2_search_global(benchmark::State& state) {
  c2b_model& m = c2b_the_model();
  omp_set_num_threads(1);
  for (auto _ : state) {
    state.PauseTiming();
    m.forget();
    state.ResumeTiming();
    m.step();
    benchmark::DoNotOptimize(npo_db::fcont.data());
  }
  state.counters["per_node"] = benchmark::Counter(double(state.iterations()) * c2b_ns,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_contact2_search_global)->Unit(benchmark::kMillisecond)->Iterations(2);

// "tracking" for the first ns slave nodes on state.range(0) threads, every
// loop taking the threads asked for also on a busy machine.
void c2b_threads(benchmark::State& state, int ns, bench::one_thread& one) {
  c2b_model& m = c2b_the_model();
  leave_busy_cores = false;
  omp_set_num_threads(int(state.range(0)));
  m.forget();
  m.step(ns);  // every node finds its segment, the threads started
  const int ierr = 0;
  bench::bench_forces(state, ns, one, ierr, [&] { m.slide(ns); }, [&] { m.step(ns); });
  leave_busy_cores = true;
}
void BM_contact2_search_threads(benchmark::State& state) {
  static bench::one_thread one;
  c2b_threads(state, 20000, one);
}
void BM_contact2_search_small(benchmark::State& state) {
  static bench::one_thread one;
  c2b_threads(state, 256, one);
}
BENCHMARK(BM_contact2_search_threads)->Apply(bench::thread_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_contact2_search_small)->Apply(bench::thread_args)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_contact2_search_grain(benchmark::State& state) {
  c2b_model& m = c2b_the_model();
  const int ns = int(state.range(0));
  m.forget();
  m.step(ns);
  bench::bench_grain(state, [&] {
    m.slide(ns);
    m.step(ns);
  });
}
BENCHMARK(BM_contact2_search_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
