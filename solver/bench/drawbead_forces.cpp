// The drawbead force sweep of one step (db3for) on a sheet of 400 x 400
// quadrilaterals (161,201 nodes, cells 1 x 1) crossed by a drawbead line of
// 201 or 2,001 points zigzagging across it, so that every element of its path
// holds a drawbead point. The sheet stands still (the sweep does the same
// work whatever the slide; the forces add up in fcont). Figures per crossed
// element and step, and the stage-start location once.
#include <benchmark/benchmark.h>

#include "drawb/db3_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace {

using namespace vosk;

constexpr int nx = 400, ny = 400;

int node(int i, int j) { return j * (nx + 1) + i + 1; }

int sheet(int nline) {
  using namespace npo_db;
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
  // Across the sheet along x, swinging by +-0.3 around y = 200.25.
  for (int k = 1; k <= nline; ++k) {
    p->xl(1, k) = -0.5 + (nx + 1.0) * (k - 1) / (nline - 1);
    p->xl(2, k) = 200.25 + (k % 2 == 0 ? 0.3 : -0.3);
  }
  db3_db::add_db3pair(std::move(p), db3_db::headp, db3_db::tailp);
  db3_db::ndbea = 1;
  db3_db::db3ini(0);
  return db3_db::headp->iparm(7);
}

void BM_drawbead_forces(benchmark::State& state) {
  const int crossed = sheet(int(state.range(0)));
  for (auto _ : state) {
    db3_db::db3for();
    benchmark::DoNotOptimize(npo_db::fcont.data());
  }
  state.counters["crossed"] = crossed;
  state.counters["per_element"] =
      benchmark::Counter(double(state.iterations()) * crossed, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_drawbead_forces)->Arg(201)->Arg(2001)->Unit(benchmark::kMicrosecond);

void BM_drawbead_location(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sheet(int(state.range(0))));
}
BENCHMARK(BM_drawbead_location)->Arg(201)->Arg(2001)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
