// The internal forces of PRISM sets (resv16) per element and step, on the
// calling thread: a block of 100 x 100 x 5 cells, each split into two
// prisms (100 000 elements), stretched and shaken so that every point is
// strained, as
//   elastic  type 1 elastic, logarithmic strains, the element mean pressure;
//   plastic  the same on a Mises material with linear hardening, every
//            point on the return mapping (updiv false, so that each call
//            starts again from the same state).
// Counter: ns_per_elem, the real time per element and step (median).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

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

void forces(benchmark::State& state, int sec) {
  build();
  for (ele16* e = block->head.get(); e; e = e->next.get()) e->matno = sec;
  prepare16(*block);
  gvar_db::updiv = sec != 2;
  std::vector<double> wall;
  for (auto _ : state) {
    const auto w0 = std::chrono::steady_clock::now();
    npo_db::resid.fill(0.0);
    int ierr = 0;
    resv16(block->head.get(), npo_db::coora, npo_db::resid, ierr, 0.0, false, 2);
    benchmark::ClobberMemory();
    const double dw = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    state.SetIterationTime(dw);
    wall.push_back(dw);
    if (ierr != 0) state.SkipWithError("the force pass failed");
  }
  gvar_db::updiv = true;
  std::sort(wall.begin(), wall.end());
  state.counters["ns_per_elem"] = 1.0e9 * wall[wall.size() / 2] / block->nelem;
}

void BM_resv16_elastic(benchmark::State& state) { forces(state, 1); }
void BM_resv16_plastic(benchmark::State& state) { forces(state, 2); }

}  // namespace

BENCHMARK(BM_resv16_elastic)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv16_plastic)->UseManualTime()->Unit(benchmark::kMillisecond);
