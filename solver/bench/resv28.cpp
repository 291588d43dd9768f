// The thermo-mechanical internal forces of TSSOLA sets per element and
// step: a sheet of 400 x 250 solid-shells one element thick (100 000
// elements of 1 x 1 x 0.1, shared nodes), NGAUS 5, stretched 1 % along x
// and shaken, at nodal temperatures spread over 20 to 400, on a type-4
// material with temperature curves of E and of the initial yield stress
// (linear hardening), expansion 1.2e-5 and heat fraction 0.9, as
//   plastic_log   logarithmic strains, every point on the return mapping
//                 (updiv false, so each call starts again from the same state);
//   elastic_green the same material in an elastic stage (gvar_db::elastic), SMALL;
// on 1, 2, 4 and 8 threads (the argument); and the grain benchmark
// (BM_resv28_grain, arguments: elements, threads). Counters: those of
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
#include "tssolag/ele28_db.h"

namespace {

using namespace vosk;
using namespace vosk::ele28_db;

constexpr int nx = 400, ny = 250;  // 100 000 elements

ele28_set* sheet = nullptr;

// A curve of the material through the points (t, v), slopes in row 3.
void add_curve(mat_dba::mater& m, std::initializer_list<std::pair<double, double>> pts) {
  auto c = std::make_unique<mat_dba::curve>();
  c->np = int(pts.size());
  c->val = rmat(3, c->np);
  int i = 0;
  for (const auto& [t, v] : pts) {
    c->val(1, ++i) = t;
    c->val(2, i) = v;
  }
  for (i = 1; i < c->np; ++i) c->val(3, i) = (c->val(2, i + 1) - c->val(2, i)) / (c->val(1, i + 1) - c->val(1, i));
  mat_dba::curve* raw = c.get();
  if (m.ctail)
    m.ctail->next = std::move(c);
  else
    m.chead = std::move(c);
  m.ctail = raw;
  ++m.ncurv;
}

// Type 4 on the constants of the benchmarks' Mises material: curve 1 E,
// curve 2 the initial yield stress.
mat_dba::mater& add_thermal_mises() {
  mat_dba::mater& m = bench::add_mises(1, 200.0);
  m.mtype = 4;
  rvec e = m.prope;
  m.prope = rvec(13);
  m.prope = 0.0;
  for (int k = 1; k <= 10; ++k) m.prope(k) = e(k);
  m.prope(6) = 1.2e-5;
  m.prope(9) = 0.9;
  m.props = rvec(10);
  m.props = 0.0;
  m.props(1) = 1;
  m.props(4) = 2;
  add_curve(m, {{0.0, 210000.0}, {200.0, 190000.0}, {400.0, 160000.0}, {800.0, 100000.0}});
  add_curve(m, {{0.0, 220.0}, {150.0, 200.0}, {300.0, 160.0}, {600.0, 60.0}});
  m.matdef(12) = m.ncurv;
  return m;
}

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
  npo_db::tempe = rmat(1, npoin);
  npo_db::dtemp = rmat(1, npoin);
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 1; n <= npoin; ++n) {
    const double x = npo_db::coord(1, n), y = npo_db::coord(2, n), z = npo_db::coord(3, n);
    npo_db::coora(1, n) = 1.01 * x + 0.02 * z + 0.003 * u(gen);
    npo_db::coora(2, n) = 0.995 * y + 0.003 * u(gen);
    npo_db::coora(3, n) = 0.995 * z + 0.0003 * u(gen);
    npo_db::tempe(1, n) = 210.0 + 190.0 * u(gen);
    npo_db::dtemp(1, n) = 0.1 + 0.05 * u(gen);
  }
  npo_db::resid = rmat(3, npoin);
  bench::add_solid_section(add_thermal_mises(), 7);

  auto s = std::make_unique<ele28_set>();
  s->sname = "SHEET";
  s->ngaus = 5;
  s->locax = 3;
  s->beta = {{0.15, 0.15, 0.5}};
  int label = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      std::unique_ptr<ele28> e;
      new_ele28e(e);
      e->numel = ++label;
      e->matno = 1;
      const int c[8] = {node(i, j, 0), node(i + 1, j, 0), node(i + 1, j + 1, 0), node(i, j + 1, 0),
                        node(i, j, 1), node(i + 1, j, 1), node(i + 1, j + 1, 1), node(i, j + 1, 1)};
      for (int n = 1; n <= 8; ++n) e->lnods(n) = c[n - 1];
      add_ele28e(std::move(e), s->head, s->tail);
    }
  s->nelem = label;
  sheet = s.get();
  add_ele28(std::move(s), ele28_db::head, ele28_db::tail);
  int istop = 0;
  gaus28(sheet->head.get(), npo_db::coord, istop, 0.0, 3, sheet->isg, sheet->psg, sheet->ngaus);
  sheet->gauss = true;
}

using bench::one_thread;

void bench_case(benchmark::State& state, bool elastic, bool small, one_thread& one) {
  build();
  sheet->small = small;
  gvar_db::updiv = false;
  gvar_db::elastic = elastic;
  int ierr = 0;
  resv28(*sheet, ierr, 0.0);  // the first call sizes the variables of the points
  bench::bench_forces(state, sheet->nelem, one, ierr, [&] {
    npo_db::resid.fill(0.0);
    resv28(*sheet, ierr, 0.0);
  });
  gvar_db::updiv = true;
  gvar_db::elastic = false;
}

one_thread one_plastic, one_elastic;

void BM_resv28_plastic_log(benchmark::State& state) { bench_case(state, false, false, one_plastic); }
void BM_resv28_elastic_green(benchmark::State& state) { bench_case(state, true, true, one_elastic); }

// The grain benchmark: the first elements of the plastic sheet, the set's
// count lowered for the call; the residual is not cleared between calls
// (the forces only add up).
void BM_resv28_grain(benchmark::State& state) {
  build();
  sheet->small = false;
  gvar_db::updiv = false;
  const int n = int(state.range(0)), saved = sheet->nelem;
  sheet->nelem = n;
  int ierr = 0;
  bench::bench_grain(state, [&] { resv28(*sheet, ierr, 0.0); });
  sheet->nelem = saved;
  gvar_db::updiv = true;
}

}  // namespace

BENCHMARK(BM_resv28_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resv28_plastic_log)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv28_elastic_green)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
