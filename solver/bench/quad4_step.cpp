// The QUAD4 critical time step (task INCDLT) as the explicit step recomputes
// it, with the element's own stable limit, and the lumped masses (task
// LUMASS): a gently distorted block of 400 x 250 four-node quadrilaterals of
// steel with 2 x 2 points, in plane stress, plane strain and axisymmetry,
// per element and call; the step on 1, 2, 4 and 8 threads (the first
// argument; counters those of force_timing.h).
#include <benchmark/benchmark.h>

#include <memory>

#include "force_timing.h"

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "quad4/ele03_db.h"
#include "sheet_grid.h"

namespace {

using namespace vosk;

constexpr int nx = 400, ny = 250;

void steel_section() {
  auto m = mat_dba::ini_mat();
  m->matno = 1;
  m->mtype = 3;
  m->prope = rvec(10);
  m->prope(1) = 210000.0;
  m->prope(2) = 0.3;
  m->prope(3) = 210000.0 / 2.6;
  m->prope(4) = 210000.0 / 1.2;
  m->prope(5) = 7.8e-9;
  auto sec = mat_dba::ini_sect();
  sec->secno = 1;
  sec->mabas = 1;
  sec->mtbas = m.get();
  sec->rprop = rvec(2);
  sec->rprop(1) = 1.0;
  mat_dba::add_mat(std::move(m), mat_dba::mhead, mat_dba::mtail);
  mat_dba::add_sect(std::move(sec), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
}

void quad4_model(ele03_db::ele03_set& s) {
  const int npoin = (nx + 1) * (ny + 1);
  ctrl_db::npoin = npoin;
  ctrl_db::ndime = 2;
  ctrl_db::ndofn = 2;
  ctrl_db::mscal = 1.0;
  bench::distorted_block(nx, ny, npo_db::coora);
  npo_db::emass = rmat(2, npoin);
  steel_section();

  s.nelem = nx * ny;
  s.ngaus = 2;
  ele03_db::point3(s.nelem, 0, 2, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv, s.strsg);
  ele03_db::rule3(2, s.posgp, s.weigp, s.shape, s.deriv);
  int e = 0;
  bench::for_each_grid_quad(nx, ny, [&](const int (&q)[4]) {
    ++e;
    for (int k = 1; k <= 4; ++k) s.lnods(k, e) = q[k - 1];
    s.matno(e) = 1;
  });
}

// The block, made once for every case.
const ele03_db::ele03_set& quad4_block() {
  static ele03_db::ele03_set s;
  static bool made = false;
  if (!made) {
    quad4_model(s);
    made = true;
  }
  return s;
}

vosk::bench::one_thread one_step[3];

void critical_step(benchmark::State& state) {
  const ele03_db::ele03_set& s = quad4_block();
  ctrl_db::ntype = int(state.range(1));
  int ierr = 0;
  double dt = 1.0e30;
  vosk::bench::bench_forces(
      state, s.nelem, one_step[ctrl_db::ntype - 1], ierr, [&] { dt = 1.0e30; },
      [&] { ele03_db::codelt3(s.nelem, dt, s.lnods, s.matno, npo_db::coora, false, 1.0, 0.0); });
  benchmark::DoNotOptimize(dt);
}
// (threads, problem type): 1 plane stress, 2 plane strain, 3 axisymmetric
void step_args(benchmark::internal::Benchmark* b) {
  for (int ntype : {1, 2, 3})
    for (int t : {1, 2, 4, 8}) b->Args({t, ntype});
}
BENCHMARK(critical_step)->Apply(step_args)->UseManualTime()->Unit(benchmark::kMillisecond);

void lumped_mass(benchmark::State& state) {
  const ele03_db::ele03_set& s = quad4_block();
  const int ntype = int(state.range(0));
  ctrl_db::ntype = ntype;
  for (auto _ : state) {
    double sumat = 0.0;
    npo_db::emass.fill(0.0);
    ele03_db::lumas3(ctrl_db::npoin, 2, s.nelem, ntype, s.ngaus, s.lnods, s.matno, npo_db::coora, npo_db::emass,
                     s.posgp, s.weigp, s.shape, s.deriv, 0, sumat);
    benchmark::DoNotOptimize(sumat);
    benchmark::DoNotOptimize(npo_db::emass.data());
  }
  state.counters["ns_per_element"] =
      benchmark::Counter(double(s.nelem), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(lumped_mass)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
