// One explicit central-difference step (explit, which includes the position
// update coract and the nodal velocities) on a million equations: a 3-D
// model of 334,334 nodes with three translational degrees of freedom, one
// load set and one prescribed-velocity set acting on a fixed row of nodes.
// The update is a handful of passes over the equation and nodal arrays, so
// it should run at memory speed; the counters give the bytes per second.
// The same step with each damping type, and with selective mass scaling on
// fibres of four nodes through the whole model; the fibre masses alone; and
// the fibre builder on hexahedral plates of growing size (its time should
// grow with the plate, not with its square). BM_ExplicitStepThreads: the
// step of a model of state.range(0) nodes on state.range(1) threads, every
// loop on all of them (the grain that sizes the update's threads,
// loop_grains::nodal_update, is the least count of equations at which two
// threads gain).
#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <string>

#include "auxil/loop_threads.h"
#include "input/fio.h"

#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/damp_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/explit.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/sms_db.h"

namespace {

using namespace vosk;

void model(int npoin, bool loads = true) {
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
  ctrl_db::nload = loads ? 1 : 0;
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

void BM_ExplicitStepThreads(benchmark::State& state) {
  // The 1 000 prescribed nodes hold no equation; a third argument 0 leaves
  // the load set out (a forming run has none).
  model(int(state.range(0)) + 1000, state.range(2) != 0);
  const int most = omp_get_max_threads(), grain = loop_grains::nodal_update;
  const int cap = loop_grains::nodal_update_threads, moves = loop_grains::position_update;
  const bool leave = leave_busy_cores;
  omp_set_num_threads(int(state.range(1)));
  loop_grains::nodal_update = 1;
  loop_grains::nodal_update_threads = int(state.range(1));
  loop_grains::position_update = 1;
  leave_busy_cores = false;
  bool flag = true;
  for (auto _ : state) {
    explit(flag);
    benchmark::DoNotOptimize(npo_db::coora.data());
    benchmark::ClobberMemory();
  }
  loop_grains::nodal_update = grain;
  loop_grains::nodal_update_threads = cap;
  loop_grains::position_update = moves;
  leave_busy_cores = leave;
  omp_set_num_threads(most);
  state.counters["equations"] = double(ctrl_db::neq);
}
BENCHMARK(BM_ExplicitStepThreads)
    ->ArgsProduct({{4096, 16384, 65536, 262144}, {1, 2, 4, 8}, {1}})
    ->ArgsProduct({{2048, 4096, 10240}, {1, 2, 4, 8}, {0}})
    ->Unit(benchmark::kMicrosecond);

// The step of a model of state.range(0) nodes (no load set) with the
// program's own grains on at most state.range(1) threads (the CPU= count;
// pick one with --benchmark_filter, e.g. 'ProgramGrains/3700/8'), taking
// the threads asked for also on a busy machine: a small model must take
// no longer at 8 than at 4.
void BM_ExplicitStepProgramGrains(benchmark::State& state) {
  model(int(state.range(0)) + 1000, false);
  const int most = omp_get_max_threads();
  const bool leave = leave_busy_cores;
  omp_set_num_threads(int(state.range(1)));
  leave_busy_cores = false;
  bool flag = true;
  explit(flag);
  for (auto _ : state) {
    explit(flag);
    benchmark::DoNotOptimize(npo_db::coora.data());
    benchmark::ClobberMemory();
  }
  leave_busy_cores = leave;
  omp_set_num_threads(most);
  state.counters["equations"] = double(ctrl_db::neq);
  state.counters["ns_per_node"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExplicitStepProgramGrains)
    ->ArgsProduct({{3700, 10240, 40960}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMicrosecond);

// Damping of type state.range(0) on every equation.
void BM_ExplicitStepDamped(benchmark::State& state) {
  model(334334);
  const int neq = ctrl_db::neq, type = int(state.range(0));
  damp_db::ndamp = 1;
  damp_db::dtype = type;
  if (type == 3) {
    damp_db::dampr.allocate(neq, 2);
    damp_db::dampr.fill(0.01);
    damp_db::dispr.allocate(neq);
    damp_db::stifr.allocate(neq);
  } else {
    damp_db::damp.allocate(neq);
    damp_db::damp.fill(0.01);
  }
  bool flag = true;
  for (auto _ : state) {
    explit(flag);
    benchmark::DoNotOptimize(npo_db::coora.data());
    benchmark::ClobberMemory();
  }
  state.counters["equations"] = double(neq);
  damp_db::reset();
}
BENCHMARK(BM_ExplicitStepDamped)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Fibres of four consecutive nodes over the whole model.
void fibres_of_four() {
  using namespace sms_db;
  const int nf = ctrl_db::npoin / 4;
  sms_nf = nf;
  sms_nnf = 4;
  sms_fibre.allocate(4, nf);
  for (int f = 1; f <= nf; ++f)
    for (int j = 1; j <= 4; ++j) sms_fibre(j, f) = 4 * (f - 1) + j;
  sms_mf.allocate(2, nf);
  for (int f = 1; f <= nf; ++f) sms_mf(2, f) = 0.1;
  sms_faux.allocate(ctrl_db::ndime, nf);
  npo_db::emass.allocate(ctrl_db::ndofn, ctrl_db::npoin);
  npo_db::emass.fill(1.0);
  fibre_mass(npo_db::emass);
  selective_mass_scaling = true;
}

void BM_ExplicitStepSms(benchmark::State& state) {
  model(334334);
  fibres_of_four();
  bool flag = true;
  for (auto _ : state) {
    explit(flag);
    benchmark::DoNotOptimize(npo_db::coora.data());
    benchmark::ClobberMemory();
  }
  state.counters["fibres"] = double(sms_db::sms_nf);
  sms_db::reset();
}
BENCHMARK(BM_ExplicitStepSms)->Unit(benchmark::kMillisecond);

void BM_FibreMass(benchmark::State& state) {
  model(334334);
  fibres_of_four();
  for (auto _ : state) {
    sms_db::fibre_mass(npo_db::emass);
    benchmark::DoNotOptimize(sms_db::sms_mf.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * sms_db::sms_nf);
  sms_db::reset();
}
BENCHMARK(BM_FibreMass)->Unit(benchmark::kMillisecond);

// A plate of n x n x 3 hexahedra of in-plane size 1 and layer thickness
// 0.1, answered to "SLNODS" by a set of type SOLAG.
imat plate_conn;

void plate_set(etask task, const elemnt_args& a) {
  if (task != etask::SLNODS || a.name != "PLATE") return;
  if (a.flag2) *a.flag2 = true;
  if (!a.lnod || !*a.lnod) return;
  imat& t = **a.lnod;
  t.allocate(plate_conn.size(1), plate_conn.size(2));
  std::copy(plate_conn.begin(), plate_conn.end(), t.begin());
}

void plate_model(int n) {
  const int nl = 3, m = n + 1, npoin = m * m * (nl + 1);
  ctrl_db::ndime = 3;
  ctrl_db::npoin = npoin;
  npo_db::label.allocate(npoin);
  npo_db::coora.allocate(3, npoin);
  auto id = [m](int i, int j, int k) { return 1 + i + m * (j + m * k); };
  for (int k = 0; k <= nl; ++k)
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) {
        const int p = id(i, j, k);
        npo_db::label(p) = p;
        npo_db::coora(1, p) = i;
        npo_db::coora(2, p) = j;
        npo_db::coora(3, p) = 0.1 * k;
      }
  plate_conn.allocate(8, n * n * nl);
  int e = 0;
  for (int k = 0; k < nl; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        ++e;
        const int c[8] = {id(i, j, k),         id(i + 1, j, k),         id(i + 1, j + 1, k),     id(i, j + 1, k),
                          id(i, j, k + 1),     id(i + 1, j, k + 1),     id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
        for (int q = 0; q < 8; ++q) plate_conn(q + 1, e) = c[q];
      }
  fio::open(3, "bench_fibres.lst", {fio::form::formatted, fio::status::replace});  // the listing
  elemnt_table::elem(18) = &plate_set;
  esets_db::nelms(18) = 1;
  esets_db::elsets();
}

void BM_FibreBuilder(benchmark::State& state) {
  plate_model(int(state.range(0)));
  for (auto _ : state) {
    sms_db::sms_ns = 1;
    sms_db::sms_name = {"PLATE"};
    sms_db::sms_alp.allocate(1);
    sms_db::sms_alp(1) = 0.1;
    sms_db::sms_thl.allocate(1);
    sms_db::sms_thl(1) = 1.0;
    sms_db::compute_sms_db(21);
    benchmark::DoNotOptimize(sms_db::sms_fibre.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * plate_conn.size(2));
  state.counters["fibres"] = double(sms_db::sms_nf);
  sms_db::reset();
}
BENCHMARK(BM_FibreBuilder)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
