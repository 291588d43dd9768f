// The internal forces of SOLAG sets per element and step: a block of
// 100 x 100 x 10 cubes (100 000 hexahedra of 8 Gauss points, shared nodes)
// stretched and shaken so that every point is strained, as
//   elastic_green   type 1 elastic, SMALL (Green strains);
//   plastic_log     type 1 Mises with linear hardening, logarithmic
//                   strains, every point on the return mapping (updiv
//                   false, so each call starts again from the same state);
//   shell_log       type 1 elastic, logarithmic, the solid-shell form;
//   rubber          neo-Hooke rubber (principal stretches);
//   stabil_green    elastic_green with hourglass stabilisation (STABIL,
//                   FACTOR 0.01) on random nodal velocities;
// on 1, 2, 4 and 8 threads (the argument); and the grain benchmark
// (BM_resv18_grain, arguments: elements, threads), the first elements of
// the elastic block with one thread per element allowed. Counters: those
// of force_timing.h.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "force_timing.h"
#include "shell_models.h"
#include "solag/ele18_db.h"
#include "solag/forces18.h"
#include "solag/geometry18.h"

namespace {

using namespace vosk;
using namespace vosk::ele18_db;

constexpr int nx = 100, ny = 100, nz = 10;  // 100 000 elements

ele18_set* solid_set = nullptr;
ele18_set* shell_set = nullptr;

mat_dba::mater& add_elastic(int matno) {
  mat_dba::mater& m = bench::add_mises(matno, 200.0);
  m.matdef(3) = 1;  // ELASTI
  m.propp = rvec(1);
  m.propp = 0.0;
  return m;
}

mat_dba::mater& add_neohooke(int matno) {
  auto m = mat_dba::ini_mat();
  m->matno = matno;
  m->mtype = 6;
  m->matdef(2) = 2;
  m->matdef(3) = 1;
  m->matdef(8) = 3;  // neo-Hooke
  m->prope = rvec(22);
  m->prope = 0.0;
  m->prope(3) = 1.0;  // mu0
  m->prope(5) = 1e-9;
  m->prope(7) = 0.5;  // C10
  m->prope(9) = 0.1;  // D
  mat_dba::mater& r = *m;
  mat_dba::add_mat(std::move(m), mat_dba::mhead, mat_dba::mtail);
  ++mat_dba::numats;
  mat_dba::set_pmats();
  return r;
}

ele18_set* block_set(const char* name, bool shell) {
  auto node = [](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  auto s = std::make_unique<ele18_set>();
  s->sname = name;
  s->ngaus = 8;
  s->shell = shell;
  s->locax = shell ? 3 : 0;
  s->gpc.allocate(3, 8);
  int label = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        std::unique_ptr<ele18> e;
        new_ele18e(e);
        e->numel = ++label;
        e->matno = 1;
        const int c[8] = {node(i, j, k),     node(i + 1, j, k),     node(i + 1, j + 1, k),     node(i, j + 1, k),
                          node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
        for (int n = 1; n <= 8; ++n) e->lnods(n) = c[n - 1];
        if (shell) {
          e->nfdas.allocate(2, 8, 4);
          e->jacin.allocate(2, 2, 8);
        }
        add_ele18e(std::move(e), s->head, s->tail);
      }
  s->nelem = label;
  updatepelems18(*s);
  ele18_set* r = s.get();
  add_ele18(std::move(s), ele18_db::head, ele18_db::tail);
  int istop = 0;
  gaus18(*r, istop);
  return r;
}

void build() {
  if (solid_set) return;
  const int npoin = (nx + 1) * (ny + 1) * (nz + 1);
  ctrl_db::npoin = npoin;
  npo_db::label = ivec(npoin);
  npo_db::coord = rmat(3, npoin);
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        const int n = 1 + i + (nx + 1) * (j + (ny + 1) * k);
        npo_db::label(n) = n;
        npo_db::coord(1, n) = i;
        npo_db::coord(2, n) = j;
        npo_db::coord(3, n) = k;
      }
  // stretched 1 % along x, a little sheared, every node shaken
  npo_db::coora = npo_db::coord;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 1; n <= npoin; ++n) {
    const double x = npo_db::coord(1, n), y = npo_db::coord(2, n), z = npo_db::coord(3, n);
    npo_db::coora(1, n) = 1.01 * x + 0.002 * z + 0.003 * u(gen);
    npo_db::coora(2, n) = 0.995 * y + 0.003 * u(gen);
    npo_db::coora(3, n) = 0.995 * z + 0.003 * u(gen);
  }
  npo_db::velnp = rmat(3, npoin);
  npo_db::resid = rmat(3, npoin);
  // section positions: 1 elastic, 2 Mises, 3 rubber
  bench::add_solid_section(add_elastic(1), 0);
  bench::add_solid_section(bench::add_mises(2, 200.0), 7);
  bench::add_solid_section(add_neohooke(3), 0);
  solid_set = block_set("SOLID", false);
  shell_set = block_set("SHELL", true);
  // the hourglass data of the solid set and velocities for its STABIL case
  for (ele18* e = solid_set->head.get(); e; e = e->next.get()) {
    double x[24];
    for (int n = 0; n < 8; ++n)
      for (int i = 0; i < 3; ++i) x[3 * n + i] = npo_db::coord(i + 1, e->lnods(n + 1));
    bsta18(x, 3, e->bmthg.data());
  }
  for (int n = 1; n <= npoin; ++n)
    for (int i = 1; i <= 3; ++i) npo_db::velnp(i, n) = 100.0 * u(gen);
  ctrl_db::dtime = 1.0e-7;
}

using bench::one_thread;

// One case: the set, its section, its strain form, the stabilisation.
void bench_case(benchmark::State& state, ele18_set& set, int sec, bool small, one_thread& one,
                bool stabl = false) {
  build();
  for (ele18* e = set.head.get(); e; e = e->next.get()) e->matno = sec;
  set.small = small;
  set.stabl = stabl;
  set.fstab = stabl ? 0.01 : 0.0;
  gvar_db::updiv = sec != 2;
  int ierr = 0;
  bench::bench_forces(state, set.nelem, one, ierr, [&] {
    npo_db::resid.fill(0.0);
    resv18(set, ierr, 0.0);
  });
  gvar_db::updiv = true;
}

one_thread one_elastic, one_plastic, one_shell, one_rubber, one_stabil;

void BM_resv18_elastic_green(benchmark::State& state) {
  build();
  bench_case(state, *solid_set, 1, true, one_elastic);
}
void BM_resv18_plastic_log(benchmark::State& state) {
  build();
  bench_case(state, *solid_set, 2, false, one_plastic);
}
void BM_resv18_shell_log(benchmark::State& state) {
  build();
  bench_case(state, *shell_set, 1, false, one_shell);
}
void BM_resv18_rubber(benchmark::State& state) {
  build();
  bench_case(state, *solid_set, 3, false, one_rubber);
}
void BM_resv18_stabil_green(benchmark::State& state) {
  build();
  bench_case(state, *solid_set, 1, true, one_stabil, true);
}

// The grain benchmark: the first elements of the elastic block (Green
// strains), the set's count lowered for the call; the residual is not
// cleared between calls (the forces only add up).
void BM_resv18_grain(benchmark::State& state) {
  build();
  ele18_set& set = *solid_set;
  for (ele18* e = set.head.get(); e; e = e->next.get()) e->matno = 1;
  set.small = true;
  set.stabl = false;
  set.fstab = 0.0;
  const int n = int(state.range(0)), saved = set.nelem;
  set.nelem = n;
  int ierr = 0;
  bench::bench_grain(state, [&] { resv18(set, ierr, 0.0); });
  set.nelem = saved;
}

}  // namespace

BENCHMARK(BM_resv18_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resv18_elastic_green)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv18_plastic_log)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv18_shell_log)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv18_rubber)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv18_stabil_green)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
