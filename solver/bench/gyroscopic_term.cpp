// The gyroscopic term of the explicit update (gyroscopic) on 100,000 nodes
// that turn in their own axes, each with three rotational equations:
// BM_GyroscopicTurning, every node with unequal inertias and a general
// spin, so each solves Euler's equations for its step (the cost per node
// and step of a body or shell node with a rotational inertia tensor);
// BM_GyroscopicIsotropic, equal inertias, where the pass only looks at the
// masses (what a model of isotropic rotational masses pays).
#include <benchmark/benchmark.h>

#include "mainp/ctrl_db.h"
#include "mainp/gyroscopic.h"
#include "mainp/npo_db.h"

namespace {

using namespace vosk;

void gyro_model(int npoin, bool isotropic) {
  using namespace npo_db;
  ctrl_db::ndime = 3, ctrl_db::ndofn = 6, ctrl_db::npoin = npoin, ctrl_db::neulr = 9;
  ifpre.allocate(6, npoin);
  naeul.allocate(npoin);
  int neq = 0;
  for (int n = 1; n <= npoin; ++n) {
    naeul(n) = true;
    for (int i = 1; i <= 6; ++i) ifpre(i, n) = ++neq;
  }
  ctrl_db::neq = neq;
  for (rvec* a : {&veloc, &ddisp, &ymass}) a->allocate(neq);
  for (int n = 0; n < npoin; ++n)
    for (int i = 0; i < 6; ++i) {
      const int k = 6 * n + i + 1;
      ymass(k) = isotropic || i < 3 ? 1.0 : 1.0 / (1.0 + i);
      veloc(k) = 0.5 + 0.1 * ((n + i) % 7);
    }
}

void run(benchmark::State& state, bool isotropic) {
  gyro_model(100000, isotropic);
  const rvec start = npo_db::veloc;
  for (auto _ : state) {
    state.PauseTiming();
    npo_db::veloc = start;
    state.ResumeTiming();
    gyroscopic(1e-4, npo_db::ymass, npo_db::veloc, npo_db::ddisp);
    benchmark::DoNotOptimize(npo_db::veloc.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns/node"] =
      benchmark::Counter(double(ctrl_db::npoin), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GyroscopicTurning(benchmark::State& state) { run(state, false); }
void BM_GyroscopicIsotropic(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_GyroscopicTurning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GyroscopicIsotropic)->Unit(benchmark::kMillisecond);

}  // namespace
