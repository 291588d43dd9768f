// The internal forces of TR2D sets per element and step: a plane-strain
// block of 300 x 200 unit squares split into 120 000 triangles (shared
// nodes), stretched and shaken so that every element is strained, of a
// von Mises material with linear hardening yielding everywhere, as
//   mises_total     the total form;
//   mises_euler     the Eulerian form (cd and area1 formed again each call)
//                   over a small step;
// on 1, 2, 4 and 8 threads (the argument); and the grain benchmark
// (BM_resv20_grain, arguments: elements, threads), the first elements of
// the total block with one thread per element allowed. Counters: those of
// force_timing.h.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "force_timing.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shell_models.h"
#include "tr2d/ele20_db.h"
#include "tr2d/resv20.h"
#include "tr2d/tri2d_sets.h"

namespace {

using namespace vosk;
using namespace vosk::ele20_db;

constexpr int nx = 300, ny = 200;  // 120 000 elements

std::unique_ptr<ele20_set> total_set, euler_set;

std::unique_ptr<ele20_set> block_set(bool eulrf) {
  auto node = [](int i, int j) { return 1 + i + (nx + 1) * j; };
  auto s = std::make_unique<ele20_set>();
  s->sname = eulrf ? "EULER" : "TOTAL";
  s->eulrf = eulrf;
  int label = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
      for (const std::array<int, 3>& t : {std::array<int, 3>{a, b, c}, std::array<int, 3>{a, c, d}}) {
        ele20 e;
        e.numel = ++label;
        e.matno = 1;
        for (int k = 0; k < 3; ++k) e.lnods[std::size_t(k)] = t[std::size_t(k)];
        e.gausv = rvec(6);
        tri2d::mises_start(e.gausv, eulrf);
        s->elems.push_back(std::move(e));
      }
    }
  s->nelem = label;
  s->eside = imat(3, label);
  toar20(s->elems, s->lside, false, s->eside);
  int istop = 0;
  gaus20(s->elems, npo_db::coord, istop, s->gauss, 0.0, 2);
  return s;
}

void build() {
  if (total_set) return;
  const int npoin = (nx + 1) * (ny + 1);
  ctrl_db::ndime = 2;
  ctrl_db::ndofn = 2;
  ctrl_db::ntype = 2;
  ctrl_db::npoin = npoin;
  npo_db::coord = rmat(2, npoin);
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      npo_db::coord(1, 1 + i + (nx + 1) * j) = i;
      npo_db::coord(2, 1 + i + (nx + 1) * j) = j;
    }
  // stretched 2 % along x, a little sheared, every node shaken
  npo_db::coora = npo_db::coord;
  npo_db::coorc = npo_db::coord;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 1; n <= npoin; ++n) {
    const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
    npo_db::coora(1, n) = 1.02 * x + 0.004 * y + 0.003 * u(gen);
    npo_db::coora(2, n) = 0.99 * y + 0.003 * u(gen);
  }
  // the Eulerian step: from positions 1e-5 of the stretch short of the
  // current ones, so that a series of calls stays a moderate deformation
  for (int n = 1; n <= npoin; ++n)
    for (int i = 1; i <= 2; ++i)
      npo_db::coorc(i, n) = npo_db::coora(i, n) - 1.0e-5 * (npo_db::coora(i, n) - npo_db::coord(i, n));
  npo_db::resid = rmat(2, npoin);
  bench::add_solid_section(bench::add_mises(1, 200.0), 6);
  total_set = block_set(false);
  euler_set = block_set(true);
  ctrl_db::dtime = 1.0e-7;
}

using bench::one_thread;

void bench_case(benchmark::State& state, ele20_set& set, one_thread& one) {
  int ierr = 0;
  bench::bench_forces(state, set.nelem, one, ierr, [&] {
    npo_db::resid.fill(0.0);
    resv20(set, ierr, 0.0);
  });
}

one_thread one_total, one_euler;

void BM_resv20_mises_total(benchmark::State& state) {
  build();
  bench_case(state, *total_set, one_total);
}
void BM_resv20_mises_euler(benchmark::State& state) {
  build();
  bench_case(state, *euler_set, one_euler);
}

void BM_resv20_grain(benchmark::State& state) {
  build();
  ele20_set& set = *total_set;
  const int n = int(state.range(0)), saved = set.nelem;
  set.nelem = n;
  int ierr = 0;
  bench::bench_grain(state, [&] { resv20(set, ierr, 0.0); });
  set.nelem = saved;
}

}  // namespace

BENCHMARK(BM_resv20_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resv20_mises_total)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv20_mises_euler)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
