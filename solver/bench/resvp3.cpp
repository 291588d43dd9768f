// The internal forces of a QUAD4 set per element and step, on 1, 2, 4 and 8
// threads (the argument; counters those of force_timing.h): a gently distorted block of 400 x 250 = 100 000
// quadrilaterals whose nodes go back and forth between the reference block
// and a stretched and sheared one, of an elastic-plastic type-3 material
// (linear hardening) that yields on the first pass, as
//   plane_strain_2x2  resvp3, mean dilatation;
//   axisym_2x2        resvp3 in axisymmetry (hoop terms);
//   plane_strain_1pt  resvp3r, one point with hourglass stabilisation.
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
using namespace vosk::ele03_db;

constexpr int nx = 400, ny = 250;

rmat x0, x1;  // the two configurations
ele03_set sets[2];  // 2 x 2 and one point

void plastic_section() {
  auto m = mat_dba::ini_mat();
  m->matno = 1;
  m->mtype = 3;
  m->matdef(1) = 2;
  m->matdef(8) = 2;  // linear hardening
  const double e = 210000.0, nu = 0.3;
  m->prope = rvec(10);
  m->prope(1) = e;
  m->prope(2) = nu;
  m->prope(3) = e / (2 * (1 + nu));
  m->prope(4) = e / (3 * (1 - 2 * nu));
  m->prope(5) = 7.8e-9;
  m->propp = rvec(30);
  m->propp(1) = 200.0;   // UNIAX: yield at a strain of about 1e-3
  m->propp(2) = 1000.0;  // HARDS
  mat_dba::mater& r = *m;
  mat_dba::add_mat(std::move(m), mat_dba::mhead, mat_dba::mtail);
  ++mat_dba::numats;
  mat_dba::set_pmats();
  auto s = mat_dba::ini_sect();
  s->secno = 1;
  s->mabas = 1;
  s->mtbas = &r;
  s->rprop = rvec(2);
  s->rprop(1) = 1.0;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
}

void build() {
  static bool made = false;
  if (made) return;
  made = true;
  const int npoin = (nx + 1) * (ny + 1);
  ctrl_db::npoin = npoin;
  ctrl_db::ndime = 2;
  ctrl_db::ndofn = 2;
  bench::distorted_block(nx, ny, x0);
  x1 = x0;
  for (int n = 1; n <= npoin; ++n) {
    x1(1, n) = 1.0 + 1.01 * (x0(1, n) - 1.0) + 0.003 * x0(2, n);
    x1(2, n) = 0.995 * x0(2, n);
  }
  npo_db::resid = rmat(2, npoin);
  plastic_section();
  for (int k = 0; k < 2; ++k) {
    ele03_set& s = sets[k];
    s.nelem = nx * ny;
    s.ngaus = 2 - k;
    s.stabs = k == 1 ? 0.005 : 0.0;
    point3(s.nelem, 0, s.ngaus, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv, s.strsg);
    rule3(s.ngaus, s.posgp, s.weigp, s.shape, s.deriv);
    hgacc3(s);
    int e = 0;
    bench::for_each_grid_quad(nx, ny, [&](const int (&q)[4]) {
      ++e;
      for (int i = 1; i <= 4; ++i) s.lnods(i, e) = q[i - 1];
      s.matno(e) = 1;
    });
  }
}

bench::one_thread one[3];

void bench_case(benchmark::State& state, int ntype, int which) {
  build();
  ele03_set& s = sets[which];
  instr3(s.strsg, s.nelem * s.ngaus * s.ngaus);
  int ierr = 0;
  bool forth = true;
  bench::bench_forces(state, s.nelem, one[which == 0 ? ntype - 2 : 2], ierr, [&] {
    npo_db::resid.fill(0.0);
    const rmat& from = forth ? x0 : x1;
    const rmat& to = forth ? x1 : x0;
    if (which == 0)
      resvp3(to, npo_db::resid, s.strsg, from, s.weigp, s.shape, s.deriv, s.lnods, s.matno, s.nelem, s.ngaus, ntype,
             ierr, 1e-7, s.slots);
    else
      resvp3r(to, npo_db::resid, s.strsg, from, s.stabs, s.lnods, s.matno, s.nelem, ntype, ierr, 1e-7, s.hgacc,
              s.slots);
    forth = !forth;
  });
}

void BM_resvp3_plane_strain_2x2(benchmark::State& state) { bench_case(state, 2, 0); }
void BM_resvp3_axisym_2x2(benchmark::State& state) { bench_case(state, 3, 0); }
void BM_resvp3r_plane_strain_1pt(benchmark::State& state) { bench_case(state, 2, 1); }

BENCHMARK(BM_resvp3_plane_strain_2x2)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resvp3_axisym_2x2)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resvp3r_plane_strain_1pt)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
