// The internal forces of a six-node SHELT set per element and step
// (resvp7): a sheet of 250 x 200 cells of two triangles of legs 2 (100 000
// elements; the
// nodes a grid of unit spacing, the mid-side nodes on it), stretched by 2 %
// along x and 1 % along y and bent into a shallow dome, with nodal systems
// along the global axes; on an elastic one-layer SHELL4 section with the
// Gauss-point membrane strains (STYPE 0) and with the assumed side and
// centroid strains (STYPE 3), and on an elastic-plastic SHELL4 section of
// five layers (Mises, yield stress 3000, hardening modulus 1000, so that
// every layer of every point flows in the first step and returns
// afterwards). The same sheet of three-shear-point triangles (one point,
// translations at the vertices, rotations at the mid-side nodes) on the
// elastic section, with and without the QUAD membrane patch (resvp07). On
// 1, 2, 4 and 8 threads (the argument, also on a busy machine: its cores
// shared, the efficiencies are indicative); and the grain benchmark
// (BM_resvp7_grain, arguments: elements, threads), the first elements of
// the elastic six-node sheet with one thread per element allowed. Each set
// is made when a benchmark first needs it. The critical step of the
// three-shear-point sheet (codel7, which runs every NCDLT steps, 100 by
// default) on the threads of OMP_NUM_THREADS, counter per_elem the wall
// time an element.
//
// Counters: those of force_timing.h.
#include <benchmark/benchmark.h>

#include <memory>

#include "force_timing.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shell_models.h"
#include "shelt/ele07_db.h"

namespace {

using namespace vosk;
using namespace vosk::ele07_db;

constexpr int mx = 250, my = 200, nx = 2 * mx, ny = 2 * my;

ele07_set* elastic0 = nullptr;
ele07_set* elastic3 = nullptr;
ele07_set* layered7 = nullptr;
ele07_set* one_point = nullptr;
ele07_set* one_quad = nullptr;
bench::one_thread one_elastic0, one_elastic3, one_layered, one_plain, one_patch;

ele07_set* shelt_sheet(const char* name, int sec, int stype, int ngaus = 3, bool quad = false) {
  auto s = std::make_unique<ele07_set>();
  s->sname = name;
  s->stype = stype;
  s->ngaus = ngaus;
  s->ngamm = ngaus == 1 ? 3 : 8;
  s->nnode = quad ? 9 : 6;
  rule07(*s);
  const mat_dba::section& sc = *mat_dba::psecs(sec).p;
  const bool plast = plastic_section(sc.secdef(3), sc.mtbas->matdef(3));
  int label = 0;
  for (int j = 0; j < my; ++j)
    for (int i = 0; i < mx; ++i) {
      // the 3 x 3 nodes of the cell: (a, b) its column and row
      auto p = [&](int a, int b) { return bench::grid_node(nx, 2 * i + a, 2 * j + b); };
      const int tri[2][6] = {{p(0, 0), p(2, 0), p(2, 2), p(1, 0), p(2, 1), p(1, 1)},
                             {p(0, 0), p(2, 2), p(0, 2), p(1, 1), p(1, 2), p(0, 1)}};
      for (const auto& t : tri) {
        auto e = std::make_unique<ele07>();
        e->numel = ++label;
        e->matno = sec;
        alloc07(*e, ngaus, s->nnode, s->ngamm, stype, sc.secdef(3), sc.iprop(1), plast);
        e->lnods.allocate(s->nnode);
        // one point: mid-side entry 3 + k on the side opposite vertex k
        constexpr int order[2][6] = {{0, 1, 2, 3, 4, 5}, {0, 1, 2, 4, 5, 3}};
        for (int n = 1; n <= 6; ++n) e->lnods(n) = t[order[ngaus == 1][n - 1]];
        add_ele07e(std::move(e), s->head, s->tail);
      }
    }
  s->nelem = label;
  ele07_set* r = s.get();
  add_ele07(std::move(s), head, tail);
  if (quad) {
    imat ifpre(5, ctrl_db::npoin);
    npo_db::naeul = lvec(ctrl_db::npoin);
    acvdf7(ifpre, r->head.get(), r->ngaus, r->nnode, r->lside, r->nelem);
  }
  int istop = 0;
  gauss7(r->stype, npo_db::coord, npo_db::eule0, istop, r->ngaus, r->head.get(), r->gauss, r->angdf, r->locax,
         r->posgp, r->shape, r->weigp);
  return r;
}

void build() {
  static bool sheet = false;
  if (sheet) return;
  sheet = true;
  leave_busy_cores = false;  // the threads asked for, also on a busy machine
  bench::rotation_shell_sheet(nx, ny);
  fill_tables();
}

// The set of a benchmark, made at its first use.
ele07_set* made(ele07_set*& set, const char* name, int sec, int stype, int ngaus = 3, bool quad = false) {
  build();
  if (!set) set = shelt_sheet(name, sec, stype, ngaus, quad);
  return set;
}

void forces_of(ele07_set& s, int& ierr) {
  resvp7(s, npo_db::coora, npo_db::euler, npo_db::resid, ierr, false, false, npo_db::coorb, npo_db::coort,
         npo_db::ifact);
}

void forces_of_one_point(ele07_set& s, int& ierr) {
  resvp07(s, npo_db::coora, npo_db::euler, npo_db::resid, ierr, false, false, npo_db::coorb, npo_db::coort,
          npo_db::ifact);
}

void BM_resvp7_elastic(benchmark::State& state) {
  made(elastic0, "ELASTIC0", 1, 0);
  int ierr = 0;
  bench::bench_forces(state, elastic0->nelem, one_elastic0, ierr, [&] { forces_of(*elastic0, ierr); });
}

void BM_resvp7_elastic_stype3(benchmark::State& state) {
  made(elastic3, "ELASTIC3", 1, 3);
  int ierr = 0;
  bench::bench_forces(state, elastic3->nelem, one_elastic3, ierr, [&] { forces_of(*elastic3, ierr); });
}

void BM_resvp7_layered_plastic(benchmark::State& state) {
  made(layered7, "LAYERED", 2, 0);
  int ierr = 0;
  static bool flowed = false;  // the first call's flow made before any is timed
  if (!flowed) forces_of(*layered7, ierr);
  flowed = true;
  bench::bench_forces(state, layered7->nelem, one_layered, ierr, [&] { forces_of(*layered7, ierr); });
}

void BM_resvp07_one_point(benchmark::State& state) {
  made(one_point, "ONE", 1, 0, 1);
  int ierr = 0;
  bench::bench_forces(state, one_point->nelem, one_plain, ierr, [&] { forces_of_one_point(*one_point, ierr); });
}

void BM_resvp07_one_point_quad(benchmark::State& state) {
  made(one_quad, "QUAD", 1, 0, 1, true);
  int ierr = 0;
  bench::bench_forces(state, one_quad->nelem, one_patch, ierr, [&] { forces_of_one_point(*one_quad, ierr); });
}

// The grain benchmark: the first elements of the elastic six-node sheet
// (the set's count lowered for the call, its list cut after them and
// joined again after the benchmark); the residual only adds up.
void BM_resvp7_grain(benchmark::State& state) {
  ele07_set& s = *made(elastic0, "ELASTIC0", 1, 0);
  const int n = int(state.range(0)), saved = s.nelem;
  ele07* last = s.head.get();
  for (int k = 1; k < n; ++k) last = last->next.get();
  std::unique_ptr<ele07> rest = std::move(last->next);
  s.nelem = n;
  int ierr = 0;
  bench::bench_grain(state, [&] { forces_of(s, ierr); });
  last->next = std::move(rest);
  s.nelem = saved;
}

void BM_codel07_one_point(benchmark::State& state) {
  made(one_point, "ONE", 1, 0, 1);
  for (auto _ : state) {
    double deltc = 1.0;
    codel7(one_point->nelem, deltc, one_point->head.get(), npo_db::coora, 1, one_point->stabq);
    benchmark::DoNotOptimize(deltc);
  }
  state.counters["per_elem"] = benchmark::Counter(double(one_point->nelem) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_codel07_one_point)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resvp7_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resvp7_elastic)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resvp7_elastic_stype3)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resvp7_layered_plastic)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resvp07_one_point)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resvp07_one_point_quad)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
