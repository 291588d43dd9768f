// The internal forces of PRISM sets (resv16) per element and step: a block of 100 x 100 x 5 cells, each split into two
// prisms (100 000 elements), stretched and shaken so that every point is
// strained, as
//   elastic  type 1 elastic, logarithmic strains, the element mean pressure;
//   plastic  the same on a Mises material with linear hardening, every
//            point on the return mapping (updiv false, so that each call
//            starts again from the same state);
// on 1, 2, 4 and 8 threads (the argument, also on a busy machine: its cores
// shared, the efficiencies are indicative); and the grain benchmark
// (BM_resv16_grain, arguments: elements, threads), the first elements of
// the elastic block with one thread per element allowed. Counters: those
// of force_timing.h.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "force_timing.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "prism/ele16_db.h"
#include "shell_models.h"

namespace {

using namespace vosk;
using namespace vosk::ele16_db;

constexpr int nx = 100, ny = 100, nz = 5;

int prism_node(int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); }

void add_section(mat_dba::mater& m, int nvar) {
  auto s = mat_dba::ini_sect();
  s->secno = mat_dba::nusect + 1;
  s->secty = 0;
  s->mabas = m.matno;
  s->mtbas = &m;
  s->iprop = ivec(4);
  s->iprop(2) = nvar;
  s->rprop = rvec(4);
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
}

ele16_set* block = nullptr;

void build() {
  if (block) return;
  const int npoin = (nx + 1) * (ny + 1) * (nz + 1);
  ctrl_db::ndime = 3;
  ctrl_db::npoin = npoin;
  npo_db::label.allocate(npoin);
  npo_db::coord.allocate(3, npoin);
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        const int p = prism_node(i, j, k);
        npo_db::label(p) = p;
        npo_db::coord(1, p) = i;
        npo_db::coord(2, p) = j;
        npo_db::coord(3, p) = 0.2 * k;
      }
  npo_db::coora = npo_db::coord;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 1; n <= npoin; ++n) {
    const double x = npo_db::coord(1, n), y = npo_db::coord(2, n), z = npo_db::coord(3, n);
    npo_db::coora(1, n) = 1.01 * x + 0.002 * z + 0.003 * u(gen);
    npo_db::coora(2, n) = 0.995 * y + 0.003 * u(gen);
    npo_db::coora(3, n) = 0.995 * z + 0.0006 * u(gen);
  }
  npo_db::resid.allocate(3, npoin);
  mat_dba::mater& elastic = bench::add_mises(1, 200.0);
  elastic.matdef(3) = 1;  // ELASTI
  add_section(elastic, 0);
  add_section(bench::add_mises(2, 200.0), 7);
  auto s = std::make_unique<ele16_set>();
  s->ngaus = 2;
  s->btscal = 1.0;
  int count = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int tri[2][3][2] = {{{i, j}, {i + 1, j}, {i + 1, j + 1}}, {{i, j}, {i + 1, j + 1}, {i, j + 1}}};
        for (const auto& t : tri) {
          std::unique_ptr<ele16> e;
          new_ele16e(e);
          e->numel = ++count;
          e->matno = 1;
          for (int a = 0; a < 3; ++a) {
            e->lnods(a + 1) = prism_node(t[a][0], t[a][1], k);
            e->lnods(a + 4) = prism_node(t[a][0], t[a][1], k + 1);
          }
          add_ele16e(std::move(e), s->head, s->tail);
        }
      }
  s->nelem = count;
  int istop = 0;
  gaus16(s->head.get(), npo_db::coord, istop, s->gauss, s->angdf, 2, 0);
  block = s.get();
  add_ele16(std::move(s), head, tail);
}

// Every element on section position sec, trial evaluations (updiv false)
// on the plastic one.
void use_section(int sec) {
  build();
  leave_busy_cores = false;  // the threads asked for, also on a busy machine
  for (ele16* e = block->head.get(); e; e = e->next.get()) e->matno = sec;
  prepare16(*block);
  gvar_db::updiv = sec != 2;
}

void forces(benchmark::State& state, int sec, bench::one_thread& one) {
  use_section(sec);
  int ierr = 0;
  bench::bench_forces(state, block->nelem, one, ierr, [&] {
    npo_db::resid.fill(0.0);
    resv16(*block, npo_db::coora, npo_db::resid, ierr, 0.0, false, 2);
  });
  gvar_db::updiv = true;
}

bench::one_thread one_elastic, one_plastic;

void BM_resv16_elastic(benchmark::State& state) { forces(state, 1, one_elastic); }
void BM_resv16_plastic(benchmark::State& state) { forces(state, 2, one_plastic); }

// The grain benchmark: the first elements of the elastic block (the set's
// list cut after them for the call and joined again); the residual only
// adds up.
void BM_resv16_grain(benchmark::State& state) {
  use_section(1);
  const int n = int(state.range(0)), saved = block->nelem;
  ele16* last = block->head.get();
  for (int k = 1; k < n; ++k) last = last->next.get();
  std::unique_ptr<ele16> rest = std::move(last->next);
  ele16* tail = block->tail;
  block->nelem = n;
  block->tail = last;
  int ierr = 0;
  bench::bench_grain(state, [&] { resv16(*block, npo_db::coora, npo_db::resid, ierr, 0.0, false, 2); });
  last->next = std::move(rest);
  block->nelem = saved;
  block->tail = tail;
  gvar_db::updiv = true;
}

}  // namespace

BENCHMARK(BM_resv16_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resv16_elastic)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv16_plastic)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
