// The internal forces of the rotation-free shell sets per element and step:
// a sheet of 100 000 triangles on an elastic-plastic SHELL2 section of five
// layers, bent and stretched so that every element is integrated through
// the thickness, as an LBST set (resv14) and as an NBST set (resv13), and
// the same NBST sheet with nine stiffeners of 250 x 4 cells standing on its
// grid lines y = 20, 40, ..., 180 (118 000 triangles, 2250 branching sides
// of three elements each), on 1, 2, 4 and 8 threads (the argument); built
// with the serial preset (no OpenMP), on one thread, to compare one thread
// with a serial build of the same loop. The LBST sheet as a TLBST set on a
// thermo-mechanical material (type 4, the same constants, one temperature
// per node) gives the thermo-mechanical internal forces (resv24) and the
// heat residual (tres24) per element and step. The grain benchmarks
// (*_grain, arguments: elements, threads) run the first elements of the
// same sets with one thread per element allowed, for the grains of
// auxil/loop_threads.h. The LBST sheet heated (*_heated) by a temperature
// load given element by element (all its elements, in reverse order, top
// and bottom faces 20 apart) gives the cost of the thermal terms and of
// finding each element's temperatures.
//
// Counters: those of force_timing.h.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "lbst/ele14_db.h"
#include "loads/loa_db.h"
#include "mainp/curv_db.h"
#include "nbst/ele13_db.h"
#include "nbst/forces13.h"
#include "nbst/geometry13.h"
#include "tlbst/ele24_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "dome_sheet.h"
#include "force_timing.h"
#include "sheet_grid.h"
#include "shell_models.h"

namespace {

using namespace vosk;
using namespace vosk::ele14_db;

constexpr int nx = 250, ny = 200;  // 100 000 triangles
constexpr int nstiff = 9, sh = 4;   // stiffeners on y = 20, 40, ..., 180, 4 cells high

ele14_set* bench_set = nullptr;
ele13_db::ele13_set* flat13 = nullptr;
ele13_db::ele13_set* stiff13 = nullptr;

// Node of stiffener s (1..nstiff) at grid column i and height k (1..sh),
// numbered after the grid's nodes; height 0 is the grid's node.
int stiff_node(int s, int i, int k) {
  const int j = 20 * s;
  if (k == 0) return bench::grid_node(nx, i, j);
  return (nx + 1) * (ny + 1) + ((s - 1) * (nx + 1) + i) * sh + k;
}

ele13_db::ele13_set* nbst_set(const char* name, bool stiffened) {
  auto set = ele13_db::new_ele13();
  set->sname = name;
  int label = 0;
  auto add = [&](const int* v) {
    auto el = ele13_db::new_ele13e();
    el->numel = ++label;
    el->matno = 1;
    for (int k = 1; k <= 3; ++k) el->lnods(k) = v[k - 1];
    for (int k = 1; k <= 3; ++k) el->mems(k) = false;
    ele13_db::add_ele13e(std::move(el), set->head, set->tail);
  };
  bench::for_each_grid_triangle(nx, ny, add);
  if (stiffened)
    for (int s = 1; s <= nstiff; ++s)
      for (int k = 0; k < sh; ++k)
        for (int i = 0; i < nx; ++i) {
          const int a = stiff_node(s, i, k), b = stiff_node(s, i + 1, k), c = stiff_node(s, i + 1, k + 1),
                    d = stiff_node(s, i, k + 1);
          const int t1[3] = {a, b, c}, t2[3] = {a, c, d};
          add(t1);
          add(t2);
        }
  set->nelem = label;
  set->logst = true;
  ele13_db::updatepelems13(*set);
  ele13_db::ele13_set* r = set.get();
  ele13_db::add_ele13(std::move(set), ele13_db::head, ele13_db::tail);
  ele13_db::acvd13(npo_db::ifpre, r->head.get(), r->lside, r->nelem, r->nbs, r->bhead, r->btail, 0,
                   npo_db::skipnodes);
  int istop = 0;
  ele13_db::gaus13(*r, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
  return r;
}

void build() {
  if (bench_set) return;
  bench::dome_sheet_nodes(nx, ny);
  // The stiffeners' nodes after the grid's, their current positions above
  // the deformed sheet.
  const int ngrid = ctrl_db::npoin, npoin = ngrid + nstiff * (nx + 1) * sh;
  ctrl_db::npoin = npoin;
  for (rmat* a : {&npo_db::coord, &npo_db::coora, &npo_db::resid, &npo_db::coorb, &npo_db::coort})
    a->resize(3, npoin);
  npo_db::iffix.resize(npoin);
  npo_db::ifact.resize(npoin);
  npo_db::label.resize(npoin);
  npo_db::ifpre = imat(3, npoin);
  npo_db::ifpre = 1;
  npo_db::skipnodes = ivec(npoin);
  npo_db::velnp = rmat(3, npoin);
  for (int s = 1; s <= nstiff; ++s)
    for (int i = 0; i <= nx; ++i)
      for (int k = 1; k <= sh; ++k) {
        const int n = stiff_node(s, i, k), f = stiff_node(s, i, 0);
        npo_db::label(n) = n;
        npo_db::iffix(n) = 0;
        npo_db::coord(1, n) = npo_db::coord(1, f);
        npo_db::coord(2, n) = npo_db::coord(2, f);
        npo_db::coord(3, n) = k;
        npo_db::coora(1, n) = npo_db::coora(1, f);
        npo_db::coora(2, n) = npo_db::coora(2, f);
        npo_db::coora(3, n) = npo_db::coora(3, f) + 1.01 * k;
      }

  bench::add_shell2(bench::add_mises(1, 200.0), 5.0e-4);

  auto set = new_ele14();
  set->sname = "SHEET";
  int label = 0;
  bench::for_each_grid_triangle(nx, ny, [&](const int* v) {
    auto el = new_ele14e();
    el->numel = ++label;
    el->matno = 1;
    for (int k = 1; k <= 3; ++k) el->lnods(k) = v[k - 1];
    add_ele14e(std::move(el), set->head, set->tail);
  });
  set->nelem = label;
  set->logst = true;
  updatepelems14(*set);
  bench_set = set.get();
  add_ele14(std::move(set), head, tail);
  acvd14(npo_db::ifpre, bench_set->head.get(), bench_set->nelem, bench_set->lside);
  int istop = 0;
  gaus14(*bench_set, npo_db::coord, npo_db::coora, npo_db::iffix, istop);

  flat13 = nbst_set("SHEET13", false);
  stiff13 = nbst_set("STIFF13", true);
}

using bench::bench_forces;
using bench::one_thread;

ele24_db::ele24_set* bench24 = nullptr;

// The TLBST sheet: material 2 of type 4 (E 210000, nu 0.3, the linear
// hardening of material 1, expansion 1.2e-5, heat capacity and
// conductivity of steel), section 2 as section 1 with MAXTHI 1000; nodal
// temperatures from 20 to 320 across the sheet.
void build24() {
  if (bench24) return;
  build();
  auto m = mat_dba::ini_mat();
  const mat_dba::mater& one = *mat_dba::pmats(1).p;
  m->matno = 2;
  m->mtype = 4;
  m->matdef(2) = 2;
  m->matdef(3) = 2;
  m->matdef(4) = 2;
  const double e = 210000.0, nu = 0.3, c = e / (1 - nu * nu), g = e / (2 * (1 + nu));
  const double pe[13] = {e, nu, g, e / (3 * (1 - 2 * nu)), 7.8e-9, 1.2e-5, 4.6e8, 50.0, 1.0, c, nu * c, c, g};
  m->prope = rvec(13);
  for (int i = 1; i <= 13; ++i) m->prope(i) = pe[i - 1];
  m->propp = one.propp;
  m->props = rvec(10);
  m->props = 0.0;
  mat_dba::mater& four = *m;
  mat_dba::add_mat(std::move(m), mat_dba::mhead, mat_dba::mtail);
  ++mat_dba::numats;
  mat_dba::set_pmats();
  bench::add_shell2(four, 5.0e-4);
  mat_dba::psecs(2).p->rprop(3) = 1000.0;

  auto set = ele24_db::new_ele24();
  set->sname = "SHEET24";
  int label = 0;
  bench::for_each_grid_triangle(nx, ny, [&](const int* v) {
    auto el = ele24_db::new_ele24e();
    el->numel = ++label;
    el->matno = 2;
    for (int k = 1; k <= 3; ++k) el->lnods(k) = v[k - 1];
    ele24_db::add_ele24e(std::move(el), set->head, set->tail);
  });
  set->nelem = label;
  set->logst = true;
  ele24_db::updatepelems24(*set);
  bench24 = set.get();
  ele24_db::add_ele24(std::move(set), ele24_db::head, ele24_db::tail);
  ele24_db::acvd24(npo_db::ifpre, bench24->head.get(), bench24->nelem, bench24->lside);
  int istop = 0;
  ele24_db::gaus24(*bench24, npo_db::coord, npo_db::iffix, istop);

  const int npoin = ctrl_db::npoin;
  ctrl_db::ndoft = 1;
  ctrl_db::tdtime = 1.0e-6;
  npo_db::tempe = rmat(1, npoin);
  npo_db::dtemp = rmat(1, npoin);
  npo_db::iftmp = imat(1, npoin);
  for (int n = 1; n <= npoin; ++n) {
    npo_db::tempe(1, n) = 20.0 + 300.0 * npo_db::coord(1, n) / nx;
    npo_db::dtemp(1, n) = 1.0e-3;
    npo_db::iftmp(1, n) = n;
  }
  npo_db::tresi = rvec(npoin);
}


one_thread one14, one14h, one13, one13b, one24, one24heat;

void BM_resv14(benchmark::State& state) {
  build();
  int ierr = 0;
  bench_forces(state, bench_set->nelem, one14, ierr, [&] {
    resv14(*bench_set, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, false, false, npo_db::coorb,
           npo_db::coort, npo_db::ifact, false);
  });
}

void resv13_of(ele13_db::ele13_set& s, int& ierr) {
  ele13_db::resv13(s, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, false, false, npo_db::coorb,
                   npo_db::coort, npo_db::ifact, s.nbs, s.bhead.get(), s.shear, s.moments, s.factors, s.ninv,
                   npo_db::velnp);
}

void BM_resv13_flat(benchmark::State& state) {
  build();
  int ierr = 0;
  bench_forces(state, flat13->nelem, one13, ierr, [&] { resv13_of(*flat13, ierr); });
}

void BM_resv13_branching(benchmark::State& state) {
  build();
  int ierr = 0;
  bench_forces(state, stiff13->nelem, one13b, ierr, [&] { resv13_of(*stiff13, ierr); });
}

void BM_resv24(benchmark::State& state) {
  build24();
  int ierr = 0;
  bench_forces(state, bench24->nelem, one24, ierr, [&] {
    ele24_db::resv24(*bench24, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, false, false,
                     npo_db::coorb, npo_db::coort, npo_db::ifact, false);
  });
}

void BM_tres24(benchmark::State& state) {
  build24();
  int ierr = 0;
  ele24_db::resv24(*bench24, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, false, false,
                   npo_db::coorb, npo_db::coort, npo_db::ifact, false);  // the plastic work of a step
  bench_forces(state, bench24->nelem, one24heat, ierr,
               [&] { ele24_db::tres24(*bench24, npo_db::coora, npo_db::tresi); });
}

// The temperature tables of the heated sheet, installed around a call.
struct heated_sheet {
  heated_sheet() {
    if (!curv_db::headcp) {
      auto curve = std::make_unique<curv_db::curpar>();
      curve->dim = 9;
      curve->vec = rvec(9);
      const double table[9] = {3, 1, 0, 10, 1, 0, 1, 10, 1};  // the value 1 on [0, 10]
      for (int i = 1; i <= 9; ++i) curve->vec(i) = table[i - 1];
      curv_db::add_cur(std::move(curve), curv_db::headcp, curv_db::tailcp);
      curv_db::gen_curpa();
    }
    npo_db::loass = ivec(1);
    npo_db::loass(1) = 1;
    const int n = bench_set->nelem;
    loa_db::itloa = 1;
    loa_db::tlfac = 1.0;
    loa_db::tltyp = 1;
    loa_db::lbtmp = ivec(n);
    loa_db::ettmp = rmat(2, n);
    for (int k = 1; k <= n; ++k) {
      loa_db::lbtmp(k) = n + 1 - k;
      loa_db::ettmp(1, k) = 110.0;
      loa_db::ettmp(2, k) = 90.0;
    }
    loa_db::index_lbtmp();
  }
  ~heated_sheet() { loa_db::reset(); }
};

void BM_resv14_heated(benchmark::State& state) {
  build();
  const heated_sheet heat;
  int ierr = 0;
  bench_forces(state, bench_set->nelem, one14h, ierr, [&] {
    resv14(*bench_set, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, false, false, npo_db::coorb,
           npo_db::coort, npo_db::ifact, false);
  });
}

// The grain benchmarks: the first n elements of a sheet (state.range(0)),
// the set's count lowered for the call.
struct first_elements {
  int& nelem;
  int saved;
  first_elements(int& count, int n) : nelem(count), saved(count) { nelem = n; }
  ~first_elements() { nelem = saved; }
};

void BM_resv14_grain(benchmark::State& state) {
  build();
  int ierr = 0;
  const first_elements part(bench_set->nelem, int(state.range(0)));
  bench::bench_grain(state, [&] {
    resv14(*bench_set, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, false, false, npo_db::coorb,
           npo_db::coort, npo_db::ifact, false);
  });
}

void BM_resv13_grain(benchmark::State& state) {
  build();
  int ierr = 0;
  const first_elements part(flat13->nelem, int(state.range(0)));
  bench::bench_grain(state, [&] { resv13_of(*flat13, ierr); });
}

void BM_resv24_grain(benchmark::State& state) {
  build24();
  int ierr = 0;
  const first_elements part(bench24->nelem, int(state.range(0)));
  bench::bench_grain(state, [&] {
    ele24_db::resv24(*bench24, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, false, false,
                     npo_db::coorb, npo_db::coort, npo_db::ifact, false);
  });
}

void BM_tres24_grain(benchmark::State& state) {
  build24();
  int ierr = 0;
  ele24_db::resv24(*bench24, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, false, false,
                   npo_db::coorb, npo_db::coort, npo_db::ifact, false);
  const first_elements part(bench24->nelem, int(state.range(0)));
  bench::bench_grain(state, [&] { ele24_db::tres24(*bench24, npo_db::coora, npo_db::tresi); });
}

// The critical thermal increment (code24, serial) per element and call.
void BM_code24(benchmark::State& state) {
  build24();
  for (auto _ : state) {
    double deltc = 1.0e30;
    ele24_db::code24(bench24->nelem, bench24->head.get(), deltc, npo_db::coora);
    benchmark::DoNotOptimize(deltc);
  }
  state.counters["ns_per_elem"] = benchmark::Counter(double(bench24->nelem),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_code24)->Unit(benchmark::kMillisecond);

}  // namespace

#ifdef _OPENMP
BENCHMARK(BM_resv14_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resv13_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resv24_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tres24_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resv14)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv14_heated)->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv13_flat)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv13_branching)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv24)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tres24)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
#else
// The serial preset (no OpenMP): the same loop built serially, one thread.
BENCHMARK(BM_resv14)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv13_flat)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv13_branching)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv24)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tres24)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif
