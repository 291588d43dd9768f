// Contact-4 search-and-force step of a pair (cscf4a) in a forming-like
// state: a wavy tool of 100 x 100 quadrilaterals (20 000 triangles) and a
// sheet of 320 x 320 nodes (102 400 slave nodes) 0.004 inside it, every
// node in contact, with friction. Each iteration is one step: the walk of
// every node from its previous segment, the force loop over all of them and
// the additions into fcont. Arguments: the number of threads. "per_node" is
// the time of one slave node and step (wall clock), "in_contact" the nodes
// in the force list. The grain benchmarks (*_grain, arguments: slave
// nodes, threads) run smaller sheets with one thread per slave node allowed
// in the loop they measure, for the grains of auxil/loop_threads.h.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <omp.h>

#include "auxil/loop_threads.h"
#include "cont4/conta4.h"
#include "cont4/cont4_db.h"
#include "cont4/cont4_pairsearch.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "force_timing.h"
#include "sheet_grid.h"

namespace {

using namespace vosk;

constexpr int cps_m = 100;  // tool cells per side
constexpr int cps_s = 320;  // sheet nodes per side
constexpr double cps_h = 96.0 / (cps_s - 1);  // sheet node spacing
constexpr double cps_pen = 0.004;

double cps_z(double x, double y) { return 0.3 * std::sin(0.05 * x) * std::cos(0.04 * y); }

std::unique_ptr<surf3_db> cps_surface(const char* name, int first, int n, bool up) {
  auto s = std::make_unique<surf3_db>();
  s->sname = name;
  s->ncnod = (n + 1) * (n + 1);
  s->nsegm = 2 * n * n;
  s->lcnod.allocate(s->ncnod);
  s->nr.allocate(ctrl_db::npoin);
  for (int i = 1; i <= s->ncnod; ++i) {
    s->lcnod(i) = first - 1 + i;
    s->nr(first - 1 + i) = i;
  }
  s->lcseg.allocate(3, s->nsegm);
  int c = 0;
  bench::for_each_grid_triangle(n, n, [&](const int* t) {
    ++c;
    s->lcseg(1, c) = first - 1 + t[0];
    s->lcseg(2, c) = first - 1 + (up ? t[1] : t[2]);
    s->lcseg(3, c) = first - 1 + (up ? t[2] : t[1]);
  });
  cont4_db::setupsurface_surf3_db(*s, {});
  return s;
}

struct cps_model {
  std::unique_ptr<surf3_db> tool, sheet;
  pair3_db pair;
  cont4_db::cprop4 cprop;
  double surtf[3] = {0.0, 0.0, 0.0};
  rmat cu;
  int nslave = 0;

  int side = 0;

  // A sheet of side x side nodes from (2, 2) at the spacing cps_h.
  explicit cps_model(int sheet_side) : side(sheet_side) {
    const int ntool = (cps_m + 1) * (cps_m + 1);
    nslave = side * side;
    ctrl_db::ndime = 3;
    ctrl_db::npoin = ntool + nslave;
    npo_db::coora.allocate(3, ctrl_db::npoin);
    for (int j = 0; j <= cps_m; ++j)
      for (int i = 0; i <= cps_m; ++i) {
        const int k = bench::grid_node(cps_m, i, j);
        npo_db::coora(1, k) = i;
        npo_db::coora(2, k) = j;
        npo_db::coora(3, k) = cps_z(i, j);
      }
    const double h = cps_h;
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        const int k = ntool + 1 + i + side * j;
        const double x = 2.0 + i * h + 0.013, y = 2.0 + j * h + 0.007;
        npo_db::coora(1, k) = x;
        npo_db::coora(2, k) = y;
        npo_db::coora(3, k) = cps_z(x, y) - cps_pen;
      }
    npo_db::coord = npo_db::coora;
    npo_db::coorc = npo_db::coora;
    npo_db::emass.allocate(3, ctrl_db::npoin);
    npo_db::emass.fill(1.0);
    npo_db::fcont.allocate(3, ctrl_db::npoin);
    npo_db::fcont.fill(0.0);
    ctrl_db::dtime = 1e-3;
    ctrl_db::istep = 1;
    gvar_db::updiv = true;
    tool = cps_surface("TOOL", 1, cps_m, true);
    sheet = cps_surface("SHEET", ntool + 1, side - 1, false);

    cont4_db::npair = 1;
    const double t = 0.5;
    pair.ncnod = nslave;
    pair.slsur = pair.mtsur = 1;
    pair.cutoff = -t / 3.0;
    pair.cutoffborders = -0.75 * t;
    pair.gapdisabledmax = -t / 50.0;
    pair.deltagapadmisible = -t / 200.0;
    pair.issdb.allocate(4, nslave);
    pair.issdb.fill(0);
    pair.rssdb.allocate(5, nslave);
    pair.rssdb.fill(0.0);
    pair.prdat.allocate(11, nslave);
    pair.prdat.fill(0.0);
    pair.presn.allocate(nslave);
    pair.mingp.allocate(nslave);
    cprop(1) = 1.0;
    cprop(2) = 1.0;
    cprop(3) = 0.15;
    cprop(6) = 0.1;
    step();  // the grid and the first location of every node
  }

  void step() {
    surf3_db& m = *tool;
    surf3_db& s = *sheet;
    cont4_db::cscf4a(m.lcseg, m.nhseg, m.nhsegside, nslave, s.lcnod, pair.issdb, pair.rssdb, npo_db::coora,
                     npo_db::coora, 1.0, 1.0, npo_db::fcont, surtf, npo_db::emass, 0, cprop, ctrl_db::dtime, m.nsegm,
                     pair.freq, false, false, cu, false, pair.presn, false, false, pair.mingp, true, s.area, 1, 1, 1.0,
                     pair, m, s, 1, pair.prdat);
  }
};

// The model of a sheet side, built again when another side is asked for.
cps_model& cps_of(int side) {
  static std::unique_ptr<cps_model> m;
  if (!m || m->side != side) {
    m.reset();
    m = std::make_unique<cps_model>(side);
  }
  return *m;
}

void BM_cscf4a_step(benchmark::State& state) {
  cps_model& m = cps_of(cps_s);
  const int before = omp_get_max_threads();
  omp_set_num_threads(int(state.range(0)));
  m.step();  // threads started
  for (auto _ : state) {
    m.step();
    benchmark::DoNotOptimize(npo_db::fcont(3, 1));
  }
  omp_set_num_threads(before);
  state.counters["per_node"] = benchmark::Counter(double(state.iterations()) * m.nslave,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  std::vector<int> force, second;
  cont4_db::lastsearchlists(force, second);
  state.counters["in_contact"] = double(force.size());
}
BENCHMARK(BM_cscf4a_step)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The thread counts of a benchmark: the CPU= or OMP_NUM_THREADS count of
// the environment when one is set (CPU=4 ./bench_contact_pair_step), else
// 1, 2, 4 and 8.
void cps_thread_args(benchmark::internal::Benchmark* b) {
  for (const char* name : {"CPU", "OMP_NUM_THREADS"})
    if (const char* v = std::getenv(name)) {
      const int n = std::atoi(v);
      if (n >= 1) {
        b->Arg(n);
        return;
      }
    }
  for (int t : {1, 2, 4, 8}) b->Arg(t);
}

// The step of a sheet of 141 x 141 nodes (19 881 slave nodes) on the
// faceted wavy tool: a forming blank's size. Each iteration is one step;
// the threads are those asked for also on a busy machine (the run's loops
// leave the cores that other programs use; here the count is the one
// measured). "per_node" is the wall time of a slave node and step
// (projection_per_node and force_per_node those of its two loops),
// "loops" the share of the step in the projection and force loops (the
// rest runs on one thread: the grid step, the joins and border
// candidates, the second list), "efficiency" the one-thread time over the
// threads times this one (against the one-thread run of the same process,
// when it ran first).
void BM_cscf4a_sheet(benchmark::State& state) {
  static double one = 0.0;
  cps_model& m = cps_of(141);
  const int threads = int(state.range(0));
  const int before = omp_get_max_threads();
  const bool leave = leave_busy_cores;
  leave_busy_cores = false;
  omp_set_num_threads(threads);
  m.step();  // threads started
  double loops = 0.0, total = 0.0, tprojection = 0.0, tforce = 0.0;
  for (auto _ : state) {
    const double t0 = omp_get_wtime();
    m.step();
    total += omp_get_wtime() - t0;
    double projection = 0.0, forces = 0.0;
    cont4_db::lastlooptimes(projection, forces);
    loops += projection + forces;
    tprojection += projection;
    tforce += forces;
    benchmark::DoNotOptimize(npo_db::fcont(3, 1));
  }
  omp_set_num_threads(before);
  leave_busy_cores = leave;
  const double per = total / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  if (threads == 1) one = per;
  state.counters["per_node"] = per * 1e9 / m.nslave;
  state.counters["loops"] = total > 0.0 ? loops / total : 0.0;
  const double steps = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["projection_per_node"] = tprojection / steps * 1e9 / m.nslave;
  state.counters["force_per_node"] = tforce / steps * 1e9 / m.nslave;
  if (one > 0.0) state.counters["efficiency"] = one / (threads * per);
}
BENCHMARK(BM_cscf4a_sheet)->Apply(cps_thread_args)->Unit(benchmark::kMillisecond)->UseRealTime();

// The grain benchmarks: a sheet of about n slave nodes (state.range(0)
// rounded to a square), all in contact, one step per iteration; the loop
// measured runs on state.range(1) threads, the other on one, and the time
// is that of the measured loop alone (the rest of the step is serial).
void cps_grain(benchmark::State& state, int* serial, bool force) {
  const int side = int(std::lround(std::sqrt(double(state.range(0)))));
  cps_model& m = cps_of(side);
  m.step();
  bench::bench_grain(state, [&] {
    *serial = 1 << 30;
    m.step();
    double projection = 0.0, forces = 0.0;
    cont4_db::lastlooptimes(projection, forces);
    return force ? forces : projection;
  });
}
void BM_cscf4a_search_grain(benchmark::State& state) { cps_grain(state, &loop_grains::cont4_force, false); }
void BM_cscf4a_force_grain(benchmark::State& state) { cps_grain(state, &loop_grains::cont4_search, true); }
void cps_grain_args(benchmark::internal::Benchmark* b) {
  for (int n : {16, 36, 64, 121, 256, 529, 1024, 2025, 4096})
    for (int t : {1, 2, 4, 8}) b->Args({n, t});
}
BENCHMARK(BM_cscf4a_search_grain)->Apply(cps_grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cscf4a_force_grain)->Apply(cps_grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The displacement bound of the step (the spread of all velocity entries),
// on an array of n entries (state.range(0)).
void BM_displacementbound_grain(benchmark::State& state) {
  rmat v(3, int(state.range(0) / 3));
  for (std::ptrdiff_t i = 0; i < v.size(); ++i) v.data()[i] = std::sin(0.001 * double(i));
  double d = 0.0;
  bench::bench_grain(state, [&] { d += cont4_db::displacementbound(&v, 1e-6); });
  benchmark::DoNotOptimize(d);
}
void bound_grain_args(benchmark::internal::Benchmark* b) {
  for (int n : {12500, 25000, 50000, 100000, 200000, 400000, 800000})
    for (int t : {1, 2, 4, 8}) b->Args({n, t});
}
BENCHMARK(BM_displacementbound_grain)->Apply(bound_grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
