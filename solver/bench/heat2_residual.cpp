// The HEAT2 conduction residual (task TRESID) as the explicit heat step
// calls it after every step, and the critical thermal step (task TINCDT)
// as the increment is recomputed: a gently distorted block of 400 x 250
// four-node quadrilaterals with 2 x 2 points and a heat source, plane and
// axisymmetric, per element and call; the residual and the lumped
// capacities (task TLMASS) on 1, 2, 4 and 8 threads (the first argument;
// counters those of force_timing.h), the step on one.
#include <benchmark/benchmark.h>

#include "ele21/ele21_db.h"
#include "heat_material.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "force_timing.h"
#include "sheet_grid.h"

namespace {

using namespace vosk;

constexpr int nx = 400, ny = 250;

void heat2_model(ele21_set& s) {
  const int npoin = (nx + 1) * (ny + 1);
  ctrl_db::npoin = npoin;
  ctrl_db::ndime = 2;
  bench::distorted_block(nx, ny, npo_db::coora);
  npo_db::tempe = rmat(1, npoin);
  npo_db::iftmp = imat(1, npoin);
  npo_db::tresi = rvec(npoin);
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const int n = bench::grid_node(nx, i, j);
      npo_db::tempe(1, n) = 20.0 + 5.0 * i / nx;
      npo_db::iftmp(1, n) = n;
    }
  bench::heat_section(7800.0, 460.0, 45.0);

  s.nelem = nx * ny;
  s.hgs = 1.0e6;
  ele21_db::poin21(s.nelem, 0, 2, 4, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv);
  int e = 0;
  bench::for_each_grid_quad(nx, ny, [&](const int (&q)[4]) {
    ++e;
    for (int k = 1; k <= 4; ++k) s.lnods(k, e) = q[k - 1];
    s.matno(e) = 1;
  });
  ele21_db::rule21(s);
}

// The block, made once for every case.
const ele21_set& heat2_block() {
  static ele21_set s;
  static bool made = false;
  if (!made) {
    heat2_model(s);
    made = true;
  }
  return s;
}

bench::one_thread one_residual[2], one_capacity[2];

// (threads, problem type): 1 plane, 3 axisymmetric
void heat_args(benchmark::internal::Benchmark* b) {
  for (int ntype : {1, 3})
    for (int t : {1, 2, 4, 8}) b->Args({t, ntype});
}

void conduction_residual(benchmark::State& state) {
  const ele21_set& s = heat2_block();
  const int ntype = int(state.range(1));
  int ierr = 0;
  bench::bench_forces(
      state, s.nelem, one_residual[ntype == 3], ierr, [] { npo_db::tresi.fill(0.0); },
      [&] { ele21_db::heat21(s, ntype, npo_db::tempe, npo_db::coora, npo_db::iftmp, npo_db::tresi, 0.0); });
}
BENCHMARK(conduction_residual)->Apply(heat_args)->UseManualTime()->Unit(benchmark::kMillisecond);

void capacities(benchmark::State& state) {
  const ele21_set& s = heat2_block();
  const int ntype = int(state.range(1));
  npo_db::tmass = rvec(ctrl_db::npoin);
  int ierr = 0;
  bench::bench_forces(
      state, s.nelem, one_capacity[ntype == 3], ierr, [] { npo_db::tmass.fill(0.0); },
      [&] { ele21_db::luma21(s, ntype, npo_db::coora, npo_db::iftmp, npo_db::tmass); });
}
BENCHMARK(capacities)->Apply(heat_args)->UseManualTime()->Unit(benchmark::kMillisecond);

void critical_step(benchmark::State& state) {
  const ele21_set& s = heat2_block();
  const int ntype = int(state.range(0));
  for (auto _ : state) {
    double dt = 1.0e30;
    ele21_db::code21(s, ntype, npo_db::coora, 2, dt);
    benchmark::DoNotOptimize(dt);
  }
  state.counters["ns_per_element"] =
      benchmark::Counter(double(s.nelem), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(critical_step)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
