// The internal forces of SPRISM sets per element and step: a sheet of 250 x
// 200 quadrilaterals cut into two prisms each (100 000 prisms of legs 1 and
// thickness 0.1, shared nodes), one element thick, NGAUS 5, stretched 1 %
// along x and shaken so that every point is strained, type 1 Mises with
// linear hardening, logarithmic strains, every point on the return mapping
// (updiv false, so each call starts again from the same state), as
//   linear   the linear triangle of each face;
//   quad     QUAD, the quadratic patch of each face and its neighbours;
// on 1, 2, 4 and 8 threads (the argument); and the grain benchmark
// (BM_resv26_grain, arguments: elements, threads), the first elements of
// the QUAD sheet with one thread per element allowed. Counters: those of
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
#include "sprism/ele26_db.h"

namespace {

using namespace vosk;
using namespace vosk::ele26_db;

constexpr int nx = 250, ny = 200;  // 100 000 prisms

ele26_set* sheets[2] = {nullptr, nullptr};

void build_nodes() {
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
  bench::add_solid_section(bench::add_mises(1, 20.0), 7);
}

ele26_set& sheet(bool quad) {
  ele26_set*& s = sheets[quad ? 1 : 0];
  if (s) return *s;
  if (!sheets[0] && !sheets[1]) build_nodes();
  auto node = [](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  const int up = (nx + 1) * (ny + 1);
  auto set = std::make_unique<ele26_set>();
  set->sname = quad ? "QUAD" : "LINEAR";
  set->ngaus = 5;
  set->locax = 3;
  set->quad = quad;
  set->nnode = quad ? 12 : 6;
  int label = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = node(i, j, 0), b = node(i + 1, j, 0), c = node(i + 1, j + 1, 0), d = node(i, j + 1, 0);
      const int tri[2][3] = {{a, b, c}, {a, c, d}};
      for (const auto& t : tri) {
        std::unique_ptr<ele26> e;
        new_ele26e(e);
        size26e(*e, set->nnode);
        e->numel = ++label;
        e->matno = 1;
        for (int v = 0; v < 3; ++v) {
          e->lnods(v + 1) = t[v];
          e->lnods(v + 4) = t[v] + up;
        }
        add_ele26e(std::move(e), set->head, set->tail);
      }
    }
  set->nelem = label;
  if (quad) toar26(set->lface, set->nelem, set->head.get());
  int istop = 0;
  gaus26(set->head.get(), npo_db::coord, istop, 0.0, 3, set->nnode, quad, set->isg, set->psg, set->ngaus);
  set->gauss = true;
  s = set.get();
  add_ele26(std::move(set), ele26_db::head, ele26_db::tail);
  return *s;
}

using bench::one_thread;

void bench_case(benchmark::State& state, bool quad, one_thread& one) {
  ele26_set& s = sheet(quad);
  gvar_db::updiv = false;
  int ierr = 0;
  resv26(s, ierr, 0.0);  // the first call sizes the variables of the points
  bench::bench_forces(state, s.nelem, one, ierr, [&] {
    npo_db::resid.fill(0.0);
    resv26(s, ierr, 0.0);
  });
  gvar_db::updiv = true;
}

one_thread one_linear, one_quad;

void BM_resv26_linear(benchmark::State& state) { bench_case(state, false, one_linear); }
void BM_resv26_quad(benchmark::State& state) { bench_case(state, true, one_quad); }

// The grain benchmark: the first elements of the QUAD sheet, the set's
// count lowered for the call; the residual is not cleared between calls.
void BM_resv26_grain(benchmark::State& state) {
  ele26_set& s = sheet(true);
  gvar_db::updiv = false;
  const int n = int(state.range(0)), saved = s.nelem;
  s.nelem = n;
  int ierr = 0;
  bench::bench_grain(state, [&] { resv26(s, ierr, 0.0); });
  s.nelem = saved;
  gvar_db::updiv = true;
}

}  // namespace

BENCHMARK(BM_resv26_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resv26_linear)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv26_quad)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
