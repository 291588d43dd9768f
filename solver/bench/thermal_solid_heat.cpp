// The heat residual of the thermo-mechanical hexahedra per element and
// step: 100 000 TSOLAG hexahedra (tres27) and 100 000 TSSOLA solid-shells
// (tres28), each a sheet of 400 x 250 elements of 1 x 1 x 0.1 one element
// thick (shared nodes), stretched and shaken, at nodal temperatures spread
// over 20 to 400 with changes of the last thermal step, on a type-4
// material with temperature curves of E and of the conductivity,
// expansion 1.2e-5, and heat terms therf in every element; on 1, 2, 4 and 8
// threads (the argument); and the grain benchmark (BM_tres28_grain,
// arguments: elements, threads). Counters: those of force_timing.h.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "force_timing.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shell_models.h"
#include "tsolag/ele27_db.h"
#include "tssolag/ele28_db.h"

namespace {

using namespace vosk;

constexpr int nx = 400, ny = 250;  // 100 000 elements

ele27_db::ele27_set* hexas = nullptr;
ele28_db::ele28_set* shells = nullptr;

int node(int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); }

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

// Type 4 on the constants of the benchmarks' Mises material, c 4.6e8, k 50:
// curve 1 E, curve 2 the conductivity.
mat_dba::mater& add_thermal_material() {
  mat_dba::mater& m = bench::add_mises(1, 200.0);
  m.mtype = 4;
  rvec e = m.prope;
  m.prope = rvec(13);
  m.prope = 0.0;
  for (int k = 1; k <= 10; ++k) m.prope(k) = e(k);
  m.prope(6) = 1.2e-5;
  m.prope(7) = 4.6e8;
  m.prope(8) = 50.0;
  m.prope(9) = 0.9;
  m.props = rvec(10);
  m.props = 0.0;
  m.props(1) = 1;
  m.props(8) = 2;
  add_curve(m, {{0.0, 210000.0}, {200.0, 190000.0}, {400.0, 160000.0}, {800.0, 100000.0}});
  add_curve(m, {{0.0, 50.0}, {300.0, 40.0}, {600.0, 30.0}});
  m.matdef(12) = m.ncurv;
  return m;
}

template <class E>
void connect(E& e, int i, int j, int label) {
  e.numel = label;
  e.matno = 1;
  const int c[8] = {node(i, j, 0), node(i + 1, j, 0), node(i + 1, j + 1, 0), node(i, j + 1, 0),
                    node(i, j, 1), node(i + 1, j, 1), node(i + 1, j + 1, 1), node(i, j + 1, 1)};
  for (int n = 1; n <= 8; ++n) e.lnods(n) = c[n - 1];
  e.therf(1) = 0.01 * (label % 7);
  e.therf(3) = 0.001 * (label % 5);
}

void build() {
  if (hexas) return;
  const int npoin = (nx + 1) * (ny + 1) * 2;
  ctrl_db::npoin = npoin;
  ctrl_db::tdtime = 1.0e-6;
  ctrl_db::tref = 273.0;
  npo_db::label = ivec(npoin);
  npo_db::coord = rmat(3, npoin);
  npo_db::coora = rmat(3, npoin);
  npo_db::tempe = rmat(1, npoin);
  npo_db::dtemp = rmat(1, npoin);
  npo_db::iftmp = imat(1, npoin);
  npo_db::tresi = rvec(npoin);
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int k = 0; k <= 1; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        const int n = node(i, j, k);
        const double x = i, y = j, z = 0.1 * k;
        npo_db::label(n) = n;
        npo_db::coord(1, n) = x;
        npo_db::coord(2, n) = y;
        npo_db::coord(3, n) = z;
        npo_db::coora(1, n) = 1.01 * x + 0.02 * z + 0.003 * u(gen);
        npo_db::coora(2, n) = 0.995 * y + 0.003 * u(gen);
        npo_db::coora(3, n) = 0.995 * z + 0.0003 * u(gen);
        npo_db::tempe(1, n) = 210.0 + 190.0 * u(gen);
        npo_db::dtemp(1, n) = 0.1 + 0.05 * u(gen);
        npo_db::iftmp(1, n) = n;
      }
  bench::add_solid_section(add_thermal_material(), 7);

  auto s27 = std::make_unique<ele27_db::ele27_set>();
  auto s28 = std::make_unique<ele28_db::ele28_set>();
  s27->sname = "HEXAS";
  s28->sname = "SHELLS";
  int label = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      ++label;
      std::unique_ptr<ele27_db::ele27> a;
      ele27_db::new_ele27e(a);
      connect(*a, i, j, label);
      ele27_db::add_ele27e(std::move(a), s27->head, s27->tail);
      std::unique_ptr<ele28_db::ele28> b;
      ele28_db::new_ele28e(b);
      connect(*b, i, j, label);
      ele28_db::add_ele28e(std::move(b), s28->head, s28->tail);
    }
  s27->nelem = s28->nelem = label;
  hexas = s27.get();
  shells = s28.get();
  ele27_db::add_ele27(std::move(s27), ele27_db::head, ele27_db::tail);
  ele28_db::add_ele28(std::move(s28), ele28_db::head, ele28_db::tail);
}

using bench::one_thread;

one_thread one27, one28;

void BM_tres27(benchmark::State& state) {
  build();
  int ierr = 0;
  ele27_db::tres27(*hexas, npo_db::coora, npo_db::tresi, ierr);  // the first call builds the gather table
  bench::bench_forces(state, hexas->nelem, one27, ierr, [&] {
    npo_db::tresi.fill(0.0);
    ele27_db::tres27(*hexas, npo_db::coora, npo_db::tresi, ierr);
  });
}

void BM_tres28(benchmark::State& state) {
  build();
  int ierr = 0;
  ele28_db::tres28(*shells, npo_db::coora, npo_db::tresi, ierr);
  bench::bench_forces(state, shells->nelem, one28, ierr, [&] {
    npo_db::tresi.fill(0.0);
    ele28_db::tres28(*shells, npo_db::coora, npo_db::tresi, ierr);
  });
}

// The grain benchmark: the first elements of the TSSOLA sheet, the set's
// count lowered for the call (the residual only adds up).
void BM_tres28_grain(benchmark::State& state) {
  build();
  const int n = int(state.range(0)), saved = shells->nelem;
  shells->nelem = n;
  int ierr = 0;
  bench::bench_grain(state, [&] { ele28_db::tres28(*shells, npo_db::coora, npo_db::tresi, ierr); });
  shells->nelem = saved;
}

}  // namespace

BENCHMARK(BM_tres28_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tres27)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tres28)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
