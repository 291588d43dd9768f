// Hydroforming inside a sealing line: hydflo on 100,000 quadrilateral faces
// (a plate of 400 x 250 cells, 100,651 nodes) under a circular sealing line
// of 256 vertices that encloses about half of the plate. Each step moves the
// sheet a little in plane, so every node outside the line walks its nearest
// vertex again. Figures per face and step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "loads/hydf_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/npo_db.h"

namespace {

using namespace vosk;

constexpr int nx = 400, ny = 250, nline = 256;

int hyd_node(int i, int j) { return j * (nx + 1) + i + 1; }

std::unique_ptr<hydf_db::hydf_load> hyd_plate() {
  using namespace npo_db;
  const int npoin = (nx + 1) * (ny + 1);
  ctrl_db::ndime = 3, ctrl_db::ndofn = 3, ctrl_db::npoin = npoin;
  ctrl_db::ttime = 0.0;
  coora.allocate(3, npoin);
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      coora(1, hyd_node(i, j)) = 0.4 * i;
      coora(2, hyd_node(i, j)) = 0.4 * j;
      coora(3, hyd_node(i, j)) = 1e-3 * ((i * 7 + j * 3) % 11);  // not quite flat
    }
  resid.allocate(3, npoin);
  std::unique_ptr<hydf_db::hydf_load> h;
  hydf_db::ini_hydfl(h, 3);
  h->press = 1.0;
  h->nelem = nx * ny;
  h->lnods.allocate(4, h->nelem);
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      ++e;
      h->lnods(1, e) = hyd_node(i, j);
      h->lnods(2, e) = hyd_node(i + 1, j);
      h->lnods(3, e) = hyd_node(i + 1, j + 1);
      h->lnods(4, e) = hyd_node(i, j + 1);
    }
  hydf_db::countn(*h);
  hydf_db::localn(*h);
  // A clockwise circle round the plate's middle, radius 40 (the plate is
  // 160 x 100).
  h->npoic = nline;
  h->xl.allocate(nline);
  h->yl.allocate(nline);
  for (int k = 1; k <= nline; ++k) {
    const double a = -2.0 * std::numbers::pi * (k - 1) / nline;
    h->xl(k) = 80.0 + 40.0 * std::cos(a);
    h->yl(k) = 50.0 + 40.0 * std::sin(a);
  }
  // One constant curve.
  curv_db::nlcur = 1, curv_db::numpac = 6;
  curv_db::curpa.allocate(6);
  curv_db::curpa(1) = 2, curv_db::curpa(2) = 1, curv_db::curpa(4) = 0.0, curv_db::curpa(5) = 1e30;
  curv_db::curpa(6) = 1.0;
  return h;
}

void BM_Hydflo(benchmark::State& state) {
  auto h = hyd_plate();
  hydf_db::hydflo(*h, 1, 1.0);  // the first call searches the whole polygon
  double shift = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    shift = shift > 0.0 ? -1e-3 : 1e-3;
    for (int n = 1; n <= ctrl_db::npoin; ++n) npo_db::coora(1, n) += shift;
    state.ResumeTiming();
    hydf_db::hydflo(*h, 1, 1.0);
    benchmark::DoNotOptimize(npo_db::resid.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns/face"] = benchmark::Counter(1e-9 * double(state.iterations()) * h->nelem,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  int inside = 0;
  for (int v : h->insidn) inside += v;
  state.counters["inside"] = inside;
}

void BM_HydfloFirstCall(benchmark::State& state) {
  auto h = hyd_plate();
  for (auto _ : state) {
    h->ilocs.deallocate();
    hydf_db::hydflo(*h, 1, 1.0);
    benchmark::DoNotOptimize(npo_db::resid.data());
  }
  state.counters["ns/face"] = benchmark::Counter(1e-9 * double(state.iterations()) * h->nelem,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Hydflo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HydfloFirstCall)->Unit(benchmark::kMillisecond);

}  // namespace
