// The internal forces of TSOLAG sets per element and step: a block of
// 100 x 100 x 10 cubes (100 000 hexahedra of 8 Gauss points, shared nodes,
// B-bar) stretched and shaken so that every point is strained, at nodal
// temperatures from 20 to 500, of a type-4 material with Young's modulus
// on a temperature curve, as
//   elastic_green   elastic, SMALL (Green strains);
//   plastic_log     Mises with linear hardening, the yield stress also on a
//                   temperature curve, logarithmic strains, every point on
//                   the return mapping (updiv false, so each call starts
//                   again from the same state);
// on 1, 2, 4 and 8 threads (the argument); and the grain benchmark
// (BM_resv27_grain, arguments: elements, threads), the first elements of
// the elastic block with one thread per element allowed. Counters: those
// of force_timing.h.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "force_timing.h"
#include "shell_models.h"
#include "tsolag/ele27_db.h"
#include "tsolag/kernels27.h"

namespace {

using namespace vosk;
using namespace vosk::ele27_db;

constexpr int nx = 100, ny = 100, nz = 10;  // 100 000 elements

ele27_set* block = nullptr;

// A curve of two points (t0, v0), (t1, v1) at the end of the material's list.
void add_curve(mat_dba::mater& m, double t0, double v0, double t1, double v1) {
  auto c = std::make_unique<mat_dba::curve>();
  c->np = 2;
  c->val = rmat(3, 2);
  c->val(1, 1) = t0, c->val(2, 1) = v0, c->val(1, 2) = t1, c->val(2, 2) = v1;
  c->val(3, 1) = c->val(3, 2) = (v1 - v0) / (t1 - t0);
  std::unique_ptr<mat_dba::curve>* at = &m.chead;
  while (*at) at = &(*at)->next;
  *at = std::move(c);
  ++m.ncurv;
}

// Type 4, Mises with linear hardening (yield 200, slope 1000; elastic
// with plastic false), E from 210000 at 0 to 150000 at 600, alpha 1e-5;
// with plastic the yield stress from 250 at 0 to 100 at 600.
mat_dba::mater& add_type4(int matno, bool plastic) {
  auto m = mat_dba::ini_mat();
  m->matno = matno;
  m->mtype = 4;
  m->matdef(2) = 2;
  m->matdef(3) = plastic ? 2 : 1;
  m->matdef(4) = 2;
  m->matdef(7) = 1;
  const double e = 210000.0, nu = 0.3;
  m->prope = rvec(13);
  m->prope = 0.0;
  m->prope(1) = e, m->prope(2) = nu, m->prope(3) = e / (2 * (1 + nu)), m->prope(4) = e / (3 * (1 - 2 * nu));
  m->prope(5) = 7.8e-9, m->prope(6) = 1e-5, m->prope(9) = 1.0;
  m->propp = rvec(27);
  m->propp = 0.0;
  m->propp(1) = 250.0, m->propp(2) = 1000.0, m->propp(5) = 1.0e30;
  for (int k = 0; k < 6; ++k) m->propp(16 + k) = k < 3 ? 0.5 : 1.5;
  m->props = rvec(10);
  m->props = 0.0;
  add_curve(*m, 0.0, 210000.0, 600.0, 150000.0);
  m->props(1) = 1.0;
  if (plastic) {
    add_curve(*m, 0.0, 250.0, 600.0, 100.0);
    m->props(4) = 2.0;
  }
  m->matdef(12) = m->ncurv;
  mat_dba::mater& r = *m;
  mat_dba::add_mat(std::move(m), mat_dba::mhead, mat_dba::mtail);
  ++mat_dba::numats;
  mat_dba::set_pmats();
  return r;
}

void build() {
  if (block) return;
  auto node = [](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  const int npoin = (nx + 1) * (ny + 1) * (nz + 1);
  ctrl_db::npoin = npoin;
  npo_db::label = ivec(npoin);
  npo_db::coord = rmat(3, npoin);
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        const int n = node(i, j, k);
        npo_db::label(n) = n;
        npo_db::coord(1, n) = i;
        npo_db::coord(2, n) = j;
        npo_db::coord(3, n) = k;
      }
  // stretched 1 % along x, a little sheared, every node shaken; the
  // temperatures from 20 to 500 along x
  npo_db::coora = npo_db::coord;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  npo_db::tempe = rmat(1, npoin);
  npo_db::dtemp = rmat(1, npoin);
  for (int n = 1; n <= npoin; ++n) {
    const double x = npo_db::coord(1, n), y = npo_db::coord(2, n), z = npo_db::coord(3, n);
    npo_db::coora(1, n) = 1.01 * x + 0.002 * z + 0.003 * u(gen);
    npo_db::coora(2, n) = 0.995 * y + 0.003 * u(gen);
    npo_db::coora(3, n) = 0.995 * z + 0.003 * u(gen);
    npo_db::tempe(1, n) = 20.0 + 4.8 * x;
    npo_db::dtemp(1, n) = 0.5;
  }
  npo_db::velnp = rmat(3, npoin);
  npo_db::resid = rmat(3, npoin);
  // section positions: 1 elastic, 2 Mises
  bench::add_solid_section(add_type4(1, false), 0);
  bench::add_solid_section(add_type4(2, true), 7);

  auto s = std::make_unique<ele27_set>();
  s->sname = "BLOCK";
  s->ngaus = 8;
  s->bbar = true;
  s->gpc.allocate(3, 8);
  int label = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        std::unique_ptr<ele27> e = input_family::new_element(8, false);
        e->numel = ++label;
        e->matno = 1;
        const int c[8] = {node(i, j, k),     node(i + 1, j, k),     node(i + 1, j + 1, k),     node(i, j + 1, k),
                          node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
        for (int n = 1; n <= 8; ++n) e->lnods(n) = c[n - 1];
        add_ele27e(std::move(e), s->head, s->tail);
      }
  s->nelem = label;
  int istop = 0;
  gaus27(s->head.get(), npo_db::coord, istop, s->gauss, s->angdf, 8, false, false, s->gpc, false, 0);
  block = s.get();
  add_ele27(std::move(s), ele27_db::head, ele27_db::tail);
  ctrl_db::dtime = 1.0e-7;
}

using bench::one_thread;

void bench_case(benchmark::State& state, int sec, bool small, one_thread& one) {
  build();
  ele27_set& set = *block;
  for (ele27* e = set.head.get(); e; e = e->next.get()) e->matno = sec;
  set.small = small;
  gvar_db::updiv = sec != 2;
  int ierr = 0;
  bench::bench_forces(state, set.nelem, one, ierr, [&] {
    npo_db::resid.fill(0.0);
    resv27(set, ierr, 0.0);
  });
  gvar_db::updiv = true;
}

one_thread one_elastic, one_plastic;

void BM_resv27_elastic_green(benchmark::State& state) { bench_case(state, 1, true, one_elastic); }
void BM_resv27_plastic_log(benchmark::State& state) { bench_case(state, 2, false, one_plastic); }

// The grain benchmark: the first elements of the elastic block (Green
// strains), the set's count lowered for the call; the residual is not
// cleared between calls (the forces only add up).
void BM_resv27_grain(benchmark::State& state) {
  build();
  ele27_set& set = *block;
  for (ele27* e = set.head.get(); e; e = e->next.get()) e->matno = 1;
  set.small = true;
  const int n = int(state.range(0)), saved = set.nelem;
  set.nelem = n;
  int ierr = 0;
  bench::bench_grain(state, [&] { resv27(set, ierr, 0.0); });
  set.nelem = saved;
}

}  // namespace

BENCHMARK(BM_resv27_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resv27_elastic_green)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv27_plastic_log)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
