// The slave-node loop of contact 1 (cscf1a) for one pair and step: wire
// nodes at radius 0.6 inside a straight tube of 10 000 unit segments (dd
// 0.5, so every node penetrates), sliding along the tube by 1e-4 per step
// with stick-slip friction, forces on both sides and the force cap. The
// figure is the time per slave node and step: BM_cscf1a_wire_in_tube on
// one thread (100 000 and 1000 nodes); BM_cscf1a_threads on 1, 2, 4 and 8
// threads (state.range(0)) for a wire of 20 000 nodes, BM_cscf1a_small for
// one of 256 (a pair that runs on one thread); BM_cscf1a_search the same
// 20 000 nodes in a step in which every node searches for its segment (a
// pair's first step: the searches from where the one before ended, then
// the loop); BM_cscf1a_grain the grain benchmark of the loop
// (loop_threads.h).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "cont1/cont1_db.h"
#include "force_timing.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace {

using namespace vosk;

struct c1b_model {
  static constexpr int m = 10000;  // tube segments
  int ns;
  rmat x, velnp;
  imat lcseg{2, m};
  ivec lcnod;
  imat issdb;
  rmat rssdb, surtf{3, 1};
  rvec presn;
  cont1_db::seg_visits visits;
  cont1_db::cprop1 cprop;
  long long steps = 0;

  explicit c1b_model(int n) : ns(n) {
    const int np = m + 1 + ns;
    ctrl_db::ndime = 3;
    ctrl_db::ndofn = 3;
    ctrl_db::npoin = np;
    x.allocate(3, np);
    velnp.allocate(3, np);
    npo_db::emass.allocate(3, np);
    npo_db::emass.fill(1.0);
    npo_db::fcont.allocate(3, np);
    npo_db::fcont.fill(0.0);
    npo_db::ifpre.allocate(3, np);
    npo_db::ifpre.fill(0);
    for (int n = 1; n <= m + 1; ++n) x(1, n) = n - 1;
    for (int s = 1; s <= m; ++s) lcseg(1, s) = s, lcseg(2, s) = s + 1;
    lcnod.allocate(ns);
    const double span = m - 2.0;
    for (int i = 1; i <= ns; ++i) {
      const int n = m + 1 + i;
      lcnod(i) = n;
      const double a = 0.001 * i;  // around the axis
      x(1, n) = 1.0 + span * (i - 0.5) / ns;
      x(2, n) = 0.6 * std::cos(a);
      x(3, n) = 0.6 * std::sin(a);
    }
    issdb.allocate(3, ns);
    issdb.fill(0);
    rssdb.allocate(2, ns);
    rssdb.fill(0.0);
    presn.allocate(ns);
    surtf.fill(0.0);
    visits.size_for(m);
    cprop(1) = 1.0, cprop(2) = 100.0, cprop(3) = 0.3, cprop(4) = 0.2, cprop(5) = 2.0, cprop(6) = 1.0;
  }

  // The nodes slide on by a step's slip (back every 1000 steps, so that
  // they stay inside the tube), in blocks of consecutive nodes on the
  // threads that the position update takes for them.
  void slide() {
    const double slip = (++steps % 1000 == 0) ? -999.0e-4 : 1.0e-4;
    in_blocks(ns, loop_grains::position_update, omp_get_max_threads(), [&](long long b, long long e) {
      for (long long i = b + 1; i <= e; ++i) x(1, m + 1 + int(i)) += slip;
    });
  }
  void step() {
    cont1_db::cscf1a(lcseg, ns, lcnod, issdb, rssdb, x, npo_db::fcont, {&surtf(1, 1)}, npo_db::emass, 0, cprop, 0.5,
                     1e-3, m, false, presn, velnp, visits, true);
  }
};

// The model of ns nodes, built again when another size is asked for.
c1b_model& c1b_of(int ns) {
  static std::unique_ptr<c1b_model> m;
  if (!m || m->ns != ns) {
    m.reset();
    m = std::make_unique<c1b_model>(ns);
  }
  return *m;
}

void BM_cscf1a_wire_in_tube(benchmark::State& state) {
  c1b_model& m = c1b_of(int(state.range(0)));
  omp_set_num_threads(1);
  for (auto _ : state) {
    m.slide();
    m.step();
    benchmark::DoNotOptimize(npo_db::fcont.data());
  }
  state.counters["ns_per_node"] = benchmark::Counter(double(m.ns) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_cscf1a_wire_in_tube)->Arg(100000)->Arg(1000)->Unit(benchmark::kMillisecond);

// A wire of ns nodes on state.range(0) threads, every loop taking the
// threads asked for also on a busy machine.
void c1b_threads(benchmark::State& state, int ns, bench::one_thread& one) {
  c1b_model& m = c1b_of(ns);
  leave_busy_cores = false;
  omp_set_num_threads(int(state.range(0)));
  m.step();  // the threads started, the work arrays sized
  const int ierr = 0;
  bench::bench_forces(state, ns, one, ierr, [&] { m.slide(); }, [&] { m.step(); });
  leave_busy_cores = true;
}
void BM_cscf1a_threads(benchmark::State& state) {
  static bench::one_thread one;
  c1b_threads(state, 20000, one);
}
void BM_cscf1a_small(benchmark::State& state) {
  static bench::one_thread one;
  c1b_threads(state, 256, one);
}
void BM_cscf1a_search(benchmark::State& state) {
  static bench::one_thread one;
  c1b_model& m = c1b_of(20000);
  leave_busy_cores = false;
  omp_set_num_threads(int(state.range(0)));
  m.step();
  const int ierr = 0;
  bench::bench_forces(
      state, m.ns, one, ierr,
      [&] {
        m.issdb.fill(0);
        m.rssdb.fill(0.0);
      },
      [&] { m.step(); });
  leave_busy_cores = true;
}
BENCHMARK(BM_cscf1a_threads)->Apply(bench::thread_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cscf1a_search)->Apply(bench::thread_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cscf1a_small)->Apply(bench::thread_args)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_cscf1a_grain(benchmark::State& state) {
  c1b_model& m = c1b_of(int(state.range(0)));
  bench::bench_grain(state, [&] {
    m.slide();
    m.step();
  });
}
BENCHMARK(BM_cscf1a_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
