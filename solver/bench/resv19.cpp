// The thermo-mechanical step of TTR2D sets per element and call: a plane-strain block of 300 x 200
// unit squares split into 120 000 triangles (Eulerian form), stretched and
// shaken so that every element is strained, of a von Mises material of
// type 4 with linear hardening yielding everywhere, with a temperature
// field over the block and a curve of E over temperature:
//   BM_resv19   the internal forces (task RESVPL) over a small step;
//   BM_tres19   the heat residual (task TRESID) with the heat sources the
//               forces left;
//   BM_tlma19   the lumped heat capacities (task TLMASS);
// on 1, 2, 4 and 8 threads (the argument). Counters: those of
// force_timing.h.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "force_timing.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shell_models.h"
#include "tr2d/tri2d_sets.h"
#include "ttr2d/ele19_db.h"
#include "ttr2d/therm19.h"

namespace {

using namespace vosk;
using namespace vosk::ele19_db;

constexpr int nx = 300, ny = 200;  // 120 000 elements

std::unique_ptr<ele19_set> block;

void build() {
  if (block) return;
  const int npoin = (nx + 1) * (ny + 1);
  auto node = [](int i, int j) { return 1 + i + (nx + 1) * j; };
  ctrl_db::ndime = 2;
  ctrl_db::ndofn = 2;
  ctrl_db::ntype = 2;
  ctrl_db::npoin = npoin;
  ctrl_db::ndoft = 1;
  ctrl_db::itemp = true;
  ctrl_db::tdtime = 1.0e-6;
  npo_db::coord = rmat(2, npoin);
  npo_db::tempe = rmat(1, npoin);
  npo_db::dtemp = rmat(1, npoin);
  npo_db::iftmp = imat(1, npoin);
  npo_db::tresi = rvec(npoin);
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const int n = node(i, j);
      npo_db::coord(1, n) = i;
      npo_db::coord(2, n) = j;
      npo_db::tempe(1, n) = 20.0 + 100.0 * i / nx;
      npo_db::dtemp(1, n) = 0.01;
      npo_db::iftmp(1, n) = n;
    }
  npo_db::coora = npo_db::coord;
  npo_db::coorc = npo_db::coord;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 1; n <= npoin; ++n) {
    const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
    npo_db::coora(1, n) = 1.02 * x + 0.004 * y + 0.003 * u(gen);
    npo_db::coora(2, n) = 0.99 * y + 0.003 * u(gen);
  }
  // the step: from positions a little short of the current ones
  for (int n = 1; n <= npoin; ++n)
    for (int i = 1; i <= 2; ++i)
      npo_db::coorc(i, n) = npo_db::coora(i, n) - 1.0e-3 * (npo_db::coora(i, n) - npo_db::coord(i, n));
  npo_db::resid = rmat(2, npoin);

  // type 4, von Mises, linear hardening, thermal; E falls with temperature
  mat_dba::mater& m = bench::add_mises(1, 200.0);
  m.mtype = 4;
  m.matdef(7) = 1;
  m.prope(6) = 1.2e-5;
  m.prope.resize(13);
  m.prope(7) = 4.6e8;
  m.prope(8) = 45.0;
  m.prope(9) = 0.9;
  m.props = rvec(10);
  m.props = 0.0;
  m.props(1) = 1.0;
  auto cv = std::make_unique<mat_dba::curve>();
  cv->np = 2;
  cv->val = rmat(3, 2);
  cv->val(1, 1) = 0.0;
  cv->val(2, 1) = 210000.0;
  cv->val(1, 2) = 1000.0;
  cv->val(2, 2) = 110000.0;
  cv->val(3, 1) = cv->val(3, 2) = -100.0;
  m.chead = std::move(cv);
  bench::add_solid_section(m, 6);

  block = std::make_unique<ele19_set>();
  ele19_set& s = *block;
  s.sname = "HOT";
  s.eulrf = true;
  int label = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
      for (const std::array<int, 3>& t : {std::array<int, 3>{a, b, c}, std::array<int, 3>{a, c, d}}) {
        ele19 e;
        e.numel = ++label;
        e.matno = 1;
        for (int k = 0; k < 3; ++k) e.lnods[std::size_t(k)] = t[std::size_t(k)];
        e.gausv = rvec(6);
        tri2d::mises_start(e.gausv, true);
        e.strpl = rvec(5);
        e.strpl = 0.0;
        s.elems.push_back(std::move(e));
      }
    }
  s.nelem = label;
  s.eside = imat(3, label);
  toar19(s.elems, s.lside, false, s.eside);
  int istop = 0;
  gaus19(s.elems, npo_db::coord, istop, s.gauss, 0.0, 2);
}

using bench::one_thread;
one_thread one_forces, one_heat, one_capacity;

void BM_resv19(benchmark::State& state) {
  build();
  int ierr = 0;
  bench::bench_forces(
      state, block->nelem, one_forces, ierr, [] { npo_db::resid.fill(0.0); }, [&] { resv19(*block, ierr); });
}

void BM_tres19(benchmark::State& state) {
  build();
  int ierr = 0;
  resv19(*block, ierr);  // the heat sources of a plastic step
  bench::bench_forces(
      state, block->nelem, one_heat, ierr, [] { npo_db::tresi.fill(0.0); },
      [&] { tres19(*block, npo_db::coora, npo_db::tresi); });
}

void BM_tlma19(benchmark::State& state) {
  build();
  int ierr = 0;
  npo_db::tmass = rvec(ctrl_db::npoin);
  bench::bench_forces(
      state, block->nelem, one_capacity, ierr, [] { npo_db::tmass.fill(0.0); },
      [&] { tlma19(*block, npo_db::tmass, npo_db::iftmp, ctrl_db::ntype, npo_db::coord); });
}

}  // namespace

BENCHMARK(BM_resv19)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tres19)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tlma19)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
