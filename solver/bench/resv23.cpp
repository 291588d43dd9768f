// The internal forces of SSOLAG sets per element and step: a sheet of 400 x
// 250 solid-shells one element thick (100 000 elements of 1 x 1 x 0.1,
// shared nodes), NGAUS 5, stretched 1 % along x and shaken so that every
// point is strained, as
//   plastic_log   type 1 Mises with linear hardening, logarithmic strains,
//                 every point on the return mapping (updiv false, so each
//                 call starts again from the same state);
//   elastic_green type 1 elastic, SMALL (Green strains);
// on 1, 2, 4 and 8 threads (the argument); and the grain benchmark
// (BM_resv23_grain, arguments: elements, threads), the first elements of the
// plastic sheet with one thread per element allowed. Counters: those of
// force_timing.h.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "force_timing.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shell_models.h"
#include "ssolag/ele23_db.h"

namespace {

using namespace vosk;
using namespace vosk::ele23_db;

constexpr int nx = 400, ny = 250;  // 100 000 elements

ele23_set* sheet = nullptr;

void build() {
  if (sheet) return;
  auto node = [](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  const int npoin = (nx + 1) * (ny + 1) * 2;
  ctrl_db::npoin = npoin;
  npo_db::label = ivec(npoin);
  npo_db::coord = rmat(3, npoin);
  for (int k = 0; k <= 1; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        const int n = node(i, j, k);
        npo_db::label(n) = n;
        npo_db::coord(1, n) = i;
        npo_db::coord(2, n) = j;
        npo_db::coord(3, n) = 0.1 * k;
      }
  npo_db::coora = npo_db::coord;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 1; n <= npoin; ++n) {
    const double x = npo_db::coord(1, n), y = npo_db::coord(2, n), z = npo_db::coord(3, n);
    npo_db::coora(1, n) = 1.01 * x + 0.02 * z + 0.003 * u(gen);
    npo_db::coora(2, n) = 0.995 * y + 0.003 * u(gen);
    npo_db::coora(3, n) = 0.995 * z + 0.0003 * u(gen);
  }
  npo_db::resid = rmat(3, npoin);
  mat_dba::mater& elastic = bench::add_mises(1, 200.0);
  elastic.matdef(3) = 1;  // ELASTI
  bench::add_solid_section(elastic, 0);
  bench::add_solid_section(bench::add_mises(2, 20.0), 7);

  auto s = std::make_unique<ele23_set>();
  s->sname = "SHEET";
  s->ngaus = 5;
  s->locax = 3;
  s->beta = {{0.15, 0.15, 0.5}};
  int label = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      std::unique_ptr<ele23> e;
      new_ele23e(e);
      e->numel = ++label;
      e->matno = 2;
      const int c[8] = {node(i, j, 0), node(i + 1, j, 0), node(i + 1, j + 1, 0), node(i, j + 1, 0),
                        node(i, j, 1), node(i + 1, j, 1), node(i + 1, j + 1, 1), node(i, j + 1, 1)};
      for (int n = 1; n <= 8; ++n) e->lnods(n) = c[n - 1];
      add_ele23e(std::move(e), s->head, s->tail);
    }
  s->nelem = label;
  sheet = s.get();
  add_ele23(std::move(s), ele23_db::head, ele23_db::tail);
  int istop = 0;
  gaus23(sheet->head.get(), npo_db::coord, istop, 0.0, 3, sheet->isg, sheet->psg, sheet->ngaus);
  sheet->gauss = true;
}

using bench::one_thread;

void bench_case(benchmark::State& state, int sec, bool small, one_thread& one) {
  build();
  for (ele23* e = sheet->head.get(); e; e = e->next.get()) e->matno = sec;
  sheet->small = small;
  gvar_db::updiv = false;
  int ierr = 0;
  resv23(*sheet, ierr, 0.0);  // the first call sizes the variables of the points
  bench::bench_forces(state, sheet->nelem, one, ierr, [&] {
    npo_db::resid.fill(0.0);
    resv23(*sheet, ierr, 0.0);
  });
  gvar_db::updiv = true;
}

one_thread one_plastic, one_elastic;

void BM_resv23_plastic_log(benchmark::State& state) { bench_case(state, 2, false, one_plastic); }
void BM_resv23_elastic_green(benchmark::State& state) { bench_case(state, 1, true, one_elastic); }

// The grain benchmark: the first elements of the plastic sheet, the set's
// count lowered for the call; the residual is not cleared between calls
// (the forces only add up).
void BM_resv23_grain(benchmark::State& state) {
  build();
  for (ele23* e = sheet->head.get(); e; e = e->next.get()) e->matno = 2;
  sheet->small = false;
  gvar_db::updiv = false;
  const int n = int(state.range(0)), saved = sheet->nelem;
  sheet->nelem = n;
  int ierr = 0;
  bench::bench_grain(state, [&] { resv23(*sheet, ierr, 0.0); });
  sheet->nelem = saved;
  gvar_db::updiv = true;
}

}  // namespace

BENCHMARK(BM_resv23_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resv23_plastic_log)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv23_elastic_green)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
