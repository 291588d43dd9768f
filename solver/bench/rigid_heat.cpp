// The conduction residual of a RIGID heat set (task TRESID) as the explicit
// heat step calls it after every step, and its heat step (task TINCDT): a
// block of 50 x 50 x 40 eight-node hexahedra (100 000) with 2 x 2 x 2
// points, per element and call: the residual on 1, 2, 4 and 8 threads (the
// argument: conduction_residual/8, heat_step/8; counters those of
// force_timing.h).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "force_timing.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "rigid/ele10_db.h"

namespace {

using namespace vosk;

// A type-4 material of steel-like heat values on section 1.
void rigid_heat_section() {
  auto m = mat_dba::ini_mat();
  m->mtype = 4;
  m->prope = rvec(9);
  m->prope(5) = 7800.0;
  m->prope(7) = 460.0;
  m->prope(8) = 45.0;
  m->props = rvec(10);
  auto sec = mat_dba::ini_sect();
  sec->secno = 1;
  sec->mtbas = m.get();
  sec->rprop = rvec(1);
  sec->rprop(1) = 1.0;
  mat_dba::add_mat(std::move(m), mat_dba::mhead, mat_dba::mtail);
  mat_dba::add_sect(std::move(sec), mat_dba::shead, mat_dba::stail);
  mat_dba::nusect = 1;
  mat_dba::set_psecs();
}

// The block, made once for every case.
ele10_set& rigid_block() {
  static ele10_set s;
  static bool made = false;
  if (made) return s;
  made = true;
  const int nx = 50, ny = 50, nz = 40;
  const int npoin = (nx + 1) * (ny + 1) * (nz + 1);
  auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  ctrl_db::npoin = npoin;
  ctrl_db::ndime = 3;
  ctrl_db::tmscal = 1.0;
  npo_db::coord = rmat(3, npoin);
  npo_db::tempe = rmat(1, npoin);
  npo_db::iftmp = imat(1, npoin);
  npo_db::tresi = rvec(npoin);
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        const int n = id(i, j, k);
        // a gently distorted grid
        npo_db::coord(1, n) = 0.01 * i + 0.001 * std::sin(0.3 * j);
        npo_db::coord(2, n) = 0.01 * j + 0.001 * std::sin(0.2 * k);
        npo_db::coord(3, n) = 0.002 * k;
        npo_db::tempe(1, n) = 20.0 + 5.0 * i / nx;
        npo_db::iftmp(1, n) = n;
      }
  rigid_heat_section();
  s.nelem = nx * ny * nz;
  s.nnode = 8;
  s.ntype = 2;
  s.heat = true;
  ele10_db::poin10(s.nelem, s.nnode, s.lnods, s.matno, true);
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
  ele10_db::gaus10(s.nelem, s.ntype, s.ngaus, s.nnode, s.lnods, npo_db::coord, s.cartd, s.dvolu, s.shape, istop);
  return s;
}

bench::one_thread one_conduction;

void conduction_residual(benchmark::State& state) {
  ele10_set& s = rigid_block();
  leave_busy_cores = false;  // the threads asked for, also on a busy machine
  const int ierr = 0;
  bench::bench_forces(state, s.nelem, one_conduction, ierr, [&] {
    npo_db::tresi.fill(0.0);
    ele10_db::tres10(s.ngaus, s.nnode, s.nelem, 3, s.ntype, s.matno, s.lnods, s.shape, s.cartd, s.dvolu,
                     npo_db::tresi, s.hslots);
  });
}
BENCHMARK(conduction_residual)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

bench::one_thread one_step;

void heat_step(benchmark::State& state) {
  ele10_set& s = rigid_block();
  leave_busy_cores = false;
  const int ierr = 0;
  double dt = 1.0e30;
  bench::bench_forces(state, s.nelem, one_step, ierr, [&] {
    dt = 1.0e30;
    ele10_db::code10(s.nelem, s.nnode, 3, s.ntype, s.ngaus, s.lnods, s.matno, s.shape, s.cartd, s.dvolu, dt,
                     npo_db::coord);
  });
  benchmark::DoNotOptimize(dt);
}
BENCHMARK(heat_step)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
