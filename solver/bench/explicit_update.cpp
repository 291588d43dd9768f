// One explicit central-difference step (explit, which includes the position
// update coract and the nodal velocities) on a million equations: a 3-D
// model of 334,334 nodes with three translational degrees of freedom, one
// load set and one prescribed-velocity set acting on a fixed row of nodes.
// The update is a handful of passes over the equation and nodal arrays, so
// it should run at memory speed; the counters give the bytes per second.
#include <benchmark/benchmark.h>

#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/explit.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"

namespace {

using namespace vosk;

void model(int npoin) {
  using namespace npo_db;
  const int ndime = 3, ndofn = 3;
  const int nfix = 1000;  // the first nodes are prescribed in every direction
  ctrl_db::ndime = ndime, ctrl_db::ndofn = ndofn, ctrl_db::npoin = npoin;
  ctrl_db::neulr = 0, ctrl_db::numct = 0, ctrl_db::ifunc = 1, ctrl_db::vefac = 0.0;
  ctrl_db::dtime = ctrl_db::dtold = 1e-6;
  ifpre.allocate(ndofn, npoin);
  int neq = 0, nvfix = 0;
  for (int n = 1; n <= npoin; ++n)
    for (int i = 1; i <= ndofn; ++i) ifpre(i, n) = n <= nfix ? -10000000 - ++nvfix : ++neq;
  ctrl_db::neq = neq;
  for (rmat* a : {&coora, &coorc}) a->allocate(ndime, npoin);
  for (int n = 1; n <= npoin; ++n) coora(1, n) = 0.001 * n;
  for (rmat* a : {&resid, &velnp}) a->allocate(ndofn, npoin);
  for (std::ptrdiff_t k = 0; k < resid.size(); ++k) resid.flat(k) = 1e-3 * double(k % 7);
  euler.allocate(1, 1);
  naeul.allocate(npoin);
  for (rvec* a : {&veloc, &acelr, &ddisp, &ymass}) a->allocate(neq);
  ymass.fill(1.0);
  ctrl_db::nload = 1;
  force.allocate(neq + 1, 2);
  for (int k = 1; k <= neq; ++k) force(k, 1) = 1e-4;
  force(neq + 1, 1) = 1.0;
  loass.allocate(1);
  loass(1) = 1;
  kinc_db::nvfix = nvfix, kinc_db::nvelr = 1;
  kinc_db::velor.allocate(nvfix + 1, 2);
  for (int j = 1; j <= nvfix; ++j) kinc_db::velor(j, 1) = 1.0;
  kinc_db::velor(nvfix + 1, 1) = 1.0;
  kinc_db::lcvel.allocate(2);
  kinc_db::lcvel(1) = 1;
  kinc_db::npsdf.allocate(1);
  kinc_db::npsdf(1) = 1;
  kinc_db::nesdf.allocate(1);
  kinc_db::ftsdf.allocate(1);
  // One constant curve for the load and the velocities.
  curv_db::nlcur = 1, curv_db::numpac = 6;
  curv_db::curpa.allocate(6);
  curv_db::curpa(1) = 2, curv_db::curpa(2) = 1, curv_db::curpa(4) = 0.0, curv_db::curpa(5) = 1e30;
  curv_db::curpa(6) = 1.0;
}

void BM_ExplicitStep(benchmark::State& state) {
  model(334334);  // 1,003,002 degrees of freedom, 1,000,002 equations
  bool flag = true;
  for (auto _ : state) {
    explit(flag);
    benchmark::DoNotOptimize(npo_db::coora.data());
    benchmark::ClobberMemory();
  }
  // Rough traffic of one step: the equation arrays (ddisp, veloc, acelr,
  // ymass, the two load columns) and the nodal arrays (codes, resid, coora,
  // coorc, velnp) each read or written about once or twice.
  const double eq = double(ctrl_db::neq), nd = 3.0 * ctrl_db::npoin;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(eq * 8.0 * 10.0 + nd * (4.0 * 3.0 + 8.0 * 6.0)));
  state.counters["equations"] = eq;
}
BENCHMARK(BM_ExplicitStep)->Unit(benchmark::kMillisecond);

}  // namespace
