// The drawbead force sweep of one step (db3for) on a sheet of 400 x 400
// quadrilaterals (161,201 nodes, cells 1 x 1) crossed by a drawbead line of
// 201 or 2,001 points zigzagging across it, so that every element of its path
// holds a drawbead point. The sheet stands still (the sweep does the same
// work whatever the slide; the forces add up in fcont).
//
// BM_drawbead_forces/<points>/<threads>: the sweep on 1, 2, 4 or 8 threads
// (pick one with --benchmark_filter, e.g. 'drawbead_forces/2001/8'), taking
// the threads asked for also on a busy machine. Counters of force_timing.h
// per drawbead point (crossed element) and step (ns_per_elem, efficiency
// against the one-thread run of the same line), and the elements each step
// examines (the holders and their neighbours).
// BM_drawbead_grain/<examined>/<threads>: lines of 21 points across a part
// of a sheet of 2000 x 4 cells such that a step examines about that many
// elements, with a thread per element allowed, taking the threads asked for
// also on a busy machine, for the loop's grain (auxil/loop_threads.h).
// BM_drawbead_location: the stage-start location once.
#include <benchmark/benchmark.h>

#include <cmath>

#include "drawb/db3_db.h"
#include "force_timing.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace {

using namespace vosk;

int nx = 400, ny = 400;

int node(int i, int j) { return j * (nx + 1) + i + 1; }

// A sheet of sx x sy cells and a line of nline points from x = -0.5 to
// x = span - 0.5 around y = sy / 2 + 0.25; the elements crossed at the
// stage start.
int sheet(int nline, double span = 401.0, int sx = 400, int sy = 400) {
  using namespace npo_db;
  nx = sx, ny = sy;
  db3_db::reset();
  const int npoin = (nx + 1) * (ny + 1);
  ctrl_db::ndime = 3, ctrl_db::ndofn = 3, ctrl_db::npoin = npoin;
  coora.allocate(3, npoin);
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      coora(1, node(i, j)) = i;
      coora(2, node(i, j)) = j;
    }
  fcont.allocate(3, npoin);
  auto p = db3_db::new_db3();
  const int nrtm = nx * ny;
  p->iparm(1) = nline;
  p->iparm(2) = nrtm;
  p->iparm(5) = 4;
  p->iparm(6) = 1;
  p->rparm(1) = 100.0;
  p->rparm(2) = 1000.0;
  db3_db::alloc_db3(*p, 0, 0, 0, nline, 0, 1);
  db3_db::alloc_db3(*p, 0, 0, nrtm, 0, 0, 2);
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      ++e;
      p->irect(1, e) = node(i, j);
      p->irect(2, e) = node(i + 1, j);
      p->irect(3, e) = node(i + 1, j + 1);
      p->irect(4, e) = node(i, j + 1);
    }
  // Along x, swinging by +-0.3.
  for (int k = 1; k <= nline; ++k) {
    p->xl(1, k) = -0.5 + span * (k - 1) / (nline - 1);
    p->xl(2, k) = 0.5 * ny + 0.25 + (k % 2 == 0 ? 0.3 : -0.3);
  }
  db3_db::add_db3pair(std::move(p), db3_db::headp, db3_db::tailp);
  db3_db::ndbea = 1;
  db3_db::db3ini(0);
  return db3_db::headp->iparm(7);
}

template <int Points>
void BM_drawbead_forces(benchmark::State& state) {
  static bench::one_thread one;
  const bool leave = leave_busy_cores;
  leave_busy_cores = false;
  const int crossed = sheet(Points);
  db3_db::db3for();  // the sweep's lists sized
  const int ierr = 0;
  bench::bench_forces(state, crossed, one, ierr, [] {
    db3_db::db3for();
    benchmark::DoNotOptimize(npo_db::fcont.data());
  });
  leave_busy_cores = leave;
  state.counters["crossed"] = crossed;
  state.counters["examined"] = double(db3_db::headp->sweep.size());
}
BENCHMARK(BM_drawbead_forces<201>)
    ->Name("BM_drawbead_forces/201")
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)
    ->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_drawbead_forces<2001>)
    ->Name("BM_drawbead_forces/2001")
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)
    ->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_drawbead_grain(benchmark::State& state) {
  // About three examined elements a cell of the line's path (the holder
  // and the neighbours above and below it that no earlier holder reached).
  const double span = std::max(2.0, double(state.range(0)) / 3.0);
  sheet(21, span, 2000, 4);
  const bool leave = leave_busy_cores;
  leave_busy_cores = false;
  bench::bench_grain(state, [] { db3_db::db3for(); });
  leave_busy_cores = leave;
  state.counters["examined"] = double(db3_db::headp->sweep.size());
}
BENCHMARK(BM_drawbead_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_drawbead_location(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sheet(int(state.range(0))));
}
BENCHMARK(BM_drawbead_location)->Arg(201)->Arg(2001)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
