// The explicit heat step as the step loop calls it, on a sheet of 1000 x
// 1000 nodes with one temperature each: the step itself (one fixed and one
// prescribed row of nodes, two heat sets) per degree, and the convection
// and radiation of a surface over its 2 x 999 x 999 triangles per face.
#include <benchmark/benchmark.h>

#include <memory>

#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/npo_db.h"
#include "therm/heat_db.h"
#include "therm/ift_db.h"
#include "therm/thermal.h"

namespace {

using namespace vosk;

constexpr int side = 1000;

int node_of(int i, int j) { return 1 + i + side * j; }

// Nodes, codes (row j = 0 fixed, row j = 1 prescribed, the others free),
// capacities, residuals, two heat sets and one constant curve.
void heat_model() {
  const int npoin = side * side;
  ctrl_db::npoin = npoin;
  ctrl_db::ndime = 3;
  ctrl_db::ndoft = 1;
  ctrl_db::therm = true;
  npo_db::coora = rmat(3, npoin);
  npo_db::tempe = rmat(1, npoin);
  npo_db::dtemp = rmat(1, npoin);
  npo_db::iftmp = imat(1, npoin);
  int neqt = 0;
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const int n = node_of(i, j);
      npo_db::coora(1, n) = 0.001 * i;
      npo_db::coora(2, n) = 0.001 * j;
      npo_db::coora(3, n) = 0.0;
      npo_db::tempe(1, n) = 20.0 + 0.01 * i;
      npo_db::iftmp(1, n) = j == 0 ? -(i + 1) : j == 1 ? -10000000 - (i + 1) : ++neqt;
    }
  ctrl_db::neqt = neqt;
  npo_db::tmass = rvec(neqt);
  npo_db::tmass.fill(3.5);
  npo_db::tresi = rvec(neqt);
  npo_db::tresi.fill(0.0);
  npo_db::trate = rvec(neqt);
  ift_db::ntfix = side;
  ift_db::fxtem = rvec(side);
  ift_db::fxtem.fill(20.0);
  ift_db::npret = 1;
  ift_db::nprev = side;
  ift_db::lctmp = ivec(2);
  ift_db::lctmp(1) = 1;
  ift_db::prtmp = rmat(side + 1, 2);
  ift_db::prtmp.fill(50.0);
  ift_db::prtmp(side + 1, 1) = 1.0;
  ctrl_db::nheat = 2;
  npo_db::heati = rmat(neqt + 1, 3);
  npo_db::heati.fill(0.01);
  npo_db::heata = ivec(2);
  npo_db::heata.fill(1);
  curv_db::curpa = rvec(9);  // one constant curve 1 from time 0 on
  curv_db::curpa.fill(0.0);
  curv_db::curpa(1) = 2.0;
  curv_db::curpa(2) = 1.0;
  curv_db::curpa(4) = 0.0;
  curv_db::curpa(5) = 1.0e9;
  curv_db::curpa(6) = 1.0;
  curv_db::numpac = 9;
  curv_db::nlcur = 1;
}

void heat_step(benchmark::State& state) {
  heat_model();
  heat_db::ncsur = 0;
  ctrl_db::ttime = 1.0;
  ctrl_db::tdtime = 1.0e-6;
  for (auto _ : state) {
    texplit();
    benchmark::DoNotOptimize(npo_db::tempe.data());
  }
  state.counters["ns_per_degree"] = benchmark::Counter(
      double(side) * side, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(heat_step)->Unit(benchmark::kMillisecond);

void convection_radiation(benchmark::State& state) {
  heat_model();
  auto c = std::make_unique<heat_db::srf_con>();
  c->solid = true;
  c->nn = 3;
  c->nelem = 2 * (side - 1) * (side - 1);
  c->lnods = imat(3, c->nelem);
  int e = 0;
  for (int j = 0; j + 1 < side; ++j)
    for (int i = 0; i + 1 < side; ++i) {
      const int a = node_of(i, j), b = node_of(i + 1, j), d = node_of(i + 1, j + 1), f = node_of(i, j + 1);
      ++e;
      c->lnods(1, e) = a;
      c->lnods(2, e) = b;
      c->lnods(3, e) = d;
      ++e;
      c->lnods(1, e) = a;
      c->lnods(2, e) = d;
      c->lnods(3, e) = f;
    }
  c->area = rvec(c->nelem);
  c->hf(1) = 25.0;
  c->tf(1) = 20.0;
  c->hf(4) = 5.0e-8;
  c->tf(4) = 20.0;
  c->afreq = 100000;
  const int nelem = c->nelem;
  heat_db::add_csr(std::move(c), heat_db::headsc, heat_db::tailsc);
  heat_db::ncsur = 1;
  ctrl_db::istep = 2;
  ctrl_db::tref = 273.0;
  for (auto _ : state) {
    tcsurf();
    benchmark::DoNotOptimize(npo_db::tresi.data());
  }
  state.counters["ns_per_face"] =
      benchmark::Counter(double(nelem), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(convection_radiation)->Unit(benchmark::kMillisecond);

}  // namespace
