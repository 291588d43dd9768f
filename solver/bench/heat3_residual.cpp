// The HEAT3 conduction residual (task TRESID) as the explicit heat step
// calls it after every step, and the critical thermal step (task TINCDT)
// as the increment is recomputed: a block of 50 x 50 x 40 eight-node
// hexahedra with 2 x 2 x 2 points and a heat source, per element and call;
// the residual and the lumped capacities (task TLMASS) on 1, 2, 4 and 8
// threads (the argument; counters those of force_timing.h), the step on
// one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "ele22/ele22_db.h"
#include "force_timing.h"
#include "heat_material.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace {

using namespace vosk;

// The block, made once for every case.
const ele22_set& heat3_block() {
  static ele22_set s;
  static bool made = false;
  if (made) return s;
  made = true;
  const int nx = 50, ny = 50, nz = 40;
  const int npoin = (nx + 1) * (ny + 1) * (nz + 1);
  auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  ctrl_db::npoin = npoin;
  ctrl_db::ndime = 3;
  npo_db::coora = rmat(3, npoin);
  npo_db::tempe = rmat(1, npoin);
  npo_db::iftmp = imat(1, npoin);
  npo_db::tresi = rvec(npoin);
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        const int n = id(i, j, k);
        // a gently distorted grid
        npo_db::coora(1, n) = 0.01 * i + 0.001 * std::sin(0.3 * j);
        npo_db::coora(2, n) = 0.01 * j + 0.001 * std::sin(0.2 * k);
        npo_db::coora(3, n) = 0.002 * k;
        npo_db::tempe(1, n) = 20.0 + 5.0 * i / nx;
        npo_db::iftmp(1, n) = n;
      }
  bench::heat_section(7800.0, 460.0, 45.0);

  s.nelem = nx * ny * nz;
  s.hgs = 1.0e6;
  ele22_db::poin22(s.nelem, 0, 2, 8, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv);
  int e = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        ++e;
        const int c[8] = {id(i, j, k),         id(i + 1, j, k),         id(i + 1, j + 1, k),     id(i, j + 1, k),
                          id(i, j, k + 1),     id(i + 1, j, k + 1),     id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
        for (int a = 1; a <= 8; ++a) s.lnods(a, e) = c[a - 1];
        s.matno(e) = 1;
      }
  int istop = 0;
  ele22_db::gaus22(s, npo_db::coora, istop);
  return s;
}

bench::one_thread one_residual, one_capacity;

void conduction_residual(benchmark::State& state) {
  const ele22_set& s = heat3_block();
  int ierr = 0;
  bench::bench_forces(
      state, s.nelem, one_residual, ierr, [] { npo_db::tresi.fill(0.0); },
      [&] { ele22_db::heat22(s, npo_db::tempe, npo_db::coora, npo_db::iftmp, npo_db::tresi, 0.0); });
}
BENCHMARK(conduction_residual)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

void capacities(benchmark::State& state) {
  const ele22_set& s = heat3_block();
  npo_db::tmass = rvec(ctrl_db::npoin);
  int ierr = 0;
  bench::bench_forces(
      state, s.nelem, one_capacity, ierr, [] { npo_db::tmass.fill(0.0); },
      [&] { ele22_db::luma22(s, npo_db::coora, npo_db::iftmp, npo_db::tmass); });
}
BENCHMARK(capacities)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

void critical_step(benchmark::State& state) {
  const ele22_set& s = heat3_block();
  for (auto _ : state) {
    double dt = 1.0e30;
    ele22_db::code22(s, npo_db::coora, dt);
    benchmark::DoNotOptimize(dt);
  }
  state.counters["ns_per_element"] =
      benchmark::Counter(double(s.nelem), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(critical_step)->Unit(benchmark::kMillisecond);

}  // namespace
