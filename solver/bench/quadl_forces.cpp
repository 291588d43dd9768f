// The QUADL internal forces (task RESVPL) as every explicit step computes
// them: a gently distorted block of 400 x 250 total-Lagrangian
// quadrilaterals of elastic steel (type 1) stretched by 1 % along x, with
// four points (mean-dilatation pressure) and with one point and hourglass
// forces, in plane strain and axisymmetry, per element and step, on 1, 2,
// 4 and 8 threads (the first argument; counters those of force_timing.h);
// and the critical step of the same sets (task INCDLT, every NCDLT steps,
// on one thread), per element.
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include "force_timing.h"

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "quadl/ele17_db.h"
#include "sheet_grid.h"

namespace {

using namespace vosk;

constexpr int nx = 400, ny = 250;

void steel_section() {
  auto m = mat_dba::ini_mat();
  m->matno = 1;
  m->mtype = 1;
  m->matdef(3) = 1;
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

// The two sets (four points, one point) on the block, their geometry made
// once for every case of problem type ntype.
ele17_db::ele17_set& quadl_block(int ngaus, int ntype) {
  static std::unique_ptr<ele17_db::ele17_set> sets[2][4];
  static bool made = false;
  if (!made) {
    const int npoin = (nx + 1) * (ny + 1);
    ctrl_db::npoin = npoin;
    ctrl_db::ndime = 2;
    ctrl_db::ndofn = 2;
    bench::distorted_block(nx, ny, npo_db::coord);
    for (int n = 1; n <= npoin; ++n) npo_db::coord(1, n) += 1.0;  // off the axis
    npo_db::coora = npo_db::coord;
    for (int n = 1; n <= npoin; ++n) npo_db::coora(1, n) *= 1.01;
    npo_db::resid = rmat(2, npoin);
    steel_section();
    made = true;
  }
  std::unique_ptr<ele17_db::ele17_set>& s = sets[ngaus == 1 ? 0 : 1][ntype];
  if (!s) {
    s = std::make_unique<ele17_db::ele17_set>();
    s->ngaus = ngaus;
    s->stabs = 0.005;
    bench::for_each_grid_quad(nx, ny, [&](const int (&q)[4]) {
      ele17_db::ele17 e;
      e.numel = int(s->elems.size()) + 1;
      e.matno = 1;
      e.angle = 10.0;
      for (int k = 0; k < 4; ++k) e.lnods[k] = q[k];
      ele17_db::add_ele17e(*s, e);
    });
    s->nelem = int(s->elems.size());
    int istop = 0;
    ele17_db::gaus17(*s, npo_db::coord, istop, s->gauss, 0.0, ntype, ngaus, s->stabs);
  }
  return *s;
}

// One one-thread reference a case (points, problem type).
vosk::bench::one_thread one_forces[2][2];

void internal_forces(benchmark::State& state) {
  const int ngaus = int(state.range(1)), ntype = int(state.range(2));
  ele17_db::ele17_set& s = quadl_block(ngaus, ntype);
  int ierr = 0;
  vosk::bench::bench_forces(state, s.nelem, one_forces[ngaus == 4][ntype == 3], ierr, [&] {
    if (ngaus == 4)
      ele17_db::resv17(s, ntype, npo_db::coora, npo_db::resid, ierr, 0.0, npo_db::coord);
    else
      ele17_db::resv17r(s, ntype, npo_db::coora, npo_db::resid, ierr, 0.0, npo_db::coord, 0.0);
  });
}
// (threads, points, problem type): 2 plane strain, 3 axisymmetric
void forces_args(benchmark::internal::Benchmark* b) {
  for (const auto& [ngaus, ntype] : {std::pair{4, 2}, {4, 3}, {1, 2}, {1, 3}})
    for (int t : {1, 2, 4, 8}) b->Args({t, ngaus, ntype});
}
BENCHMARK(internal_forces)->Apply(forces_args)->UseManualTime()->Unit(benchmark::kMillisecond);

void critical_step(benchmark::State& state) {
  const int ngaus = int(state.range(0)), ntype = int(state.range(1));
  ele17_db::ele17_set& s = quadl_block(ngaus, ntype);
  ctrl_db::ntype = ntype;
  ctrl_db::mscal = 1.0;
  for (auto _ : state) {
    double dt = 1.0e30;
    ele17_db::delt17(s, dt, npo_db::coora, false, 0.0, 0.0);
    benchmark::DoNotOptimize(dt);
  }
  state.counters["ns_per_element"] =
      benchmark::Counter(double(s.nelem), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(critical_step)->Args({4, 2})->Args({4, 3})->Args({1, 2})->Args({1, 3})->Unit(benchmark::kMillisecond);

}  // namespace
