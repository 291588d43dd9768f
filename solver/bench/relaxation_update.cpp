// One relaxation iteration of the pseudo-static loop (sxplit, which
// includes the position update coract) on a million equations: a 3-D model
// of 334,334 free nodes with three translational degrees of freedom, one
// load column and a velocity factor on every equation; in the followed
// solicitation and in the load strategy (projection and rescaling of the
// increment on every iteration). A handful of passes over the equation and
// nodal arrays, so it should run at memory speed.
#include <benchmark/benchmark.h>

#include "mainp/ctrl_db.h"
#include "mainp/damp_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/static_db.h"
#include "mainp/sxplit.h"

namespace {

using namespace vosk;

void relaxation_model(int npoin) {
  using namespace npo_db;
  const int ndime = 3, ndofn = 3, neq = ndofn * npoin;
  ctrl_db::ndime = ndime, ctrl_db::ndofn = ndofn, ctrl_db::npoin = npoin, ctrl_db::neq = neq;
  ctrl_db::neulr = 0, ctrl_db::numct = 0, ctrl_db::nload = 1;
  ifpre.allocate(ndofn, npoin);
  for (int k = 0; k < neq; ++k) ifpre.flat(k) = k + 1;
  for (rmat* a : {&coora, &coorc}) a->allocate(ndime, npoin);
  resid.allocate(ndofn, npoin);
  for (std::ptrdiff_t k = 0; k < resid.size(); ++k) resid.flat(k) = 1e-3 * double(k % 7);
  euler.allocate(1, 1);
  naeul.allocate(npoin);
  for (rvec* a : {&veloc, &acelr, &ddisp, &ymass}) a->allocate(neq);
  ymass.fill(0.25);
  for (int k = 1; k <= neq; ++k) ddisp(k) = 1e-4 * double(k % 5 + 1);
  force.allocate(neq + 1, 2);
  for (int k = 1; k <= neq; ++k) force(k, 2) = k % 3 == 0 ? 1e-3 : 0.0;
  kinc_db::nvfix = 0, kinc_db::nvelr = 0;
  kinc_db::velor.allocate(1, 1);
  kinc_db::npsdf.allocate(1);
  kinc_db::npsdf(1) = 1;
  kinc_db::nesdf.allocate(1);
  kinc_db::ftsdf.allocate(1);
  damp_db::damp.allocate(neq);
  damp_db::damp.fill(0.8);
  static_db::eqres.allocate(neq);
}

void BM_RelaxationIteration(benchmark::State& state) {
  relaxation_model(334334);  // 1,003,002 equations
  const int str_type = int(state.range(0));
  sxplit_state st;
  bool flag = true;
  double lambd = 1.0, dl2 = 0.0;
  for (auto _ : state) {
    sxplit(st, flag, 0.0, static_db::eqres, str_type, lambd, false, dl2);
    benchmark::DoNotOptimize(npo_db::coora.data());
    benchmark::ClobberMemory();
  }
  state.counters["equations"] = double(ctrl_db::neq);
  state.counters["loaded"] = double(st.lind.size());
}
BENCHMARK(BM_RelaxationIteration)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
