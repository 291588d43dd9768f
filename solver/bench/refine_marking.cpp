// The marking kernels of a shell refinement on a 100 x 100 grid of squares,
// each split into two triangles (20000 triangles), lying on a cylinder of
// radius 50: the geometric and the chordal criterion (per triangle) and the
// closure of marks that start on one diagonal band (per triangle). All run
// serially, once at each due refinement check.
#include <benchmark/benchmark.h>

#include <cmath>

#include "mainp/ctrl_db.h"
#include "remesh/meshmo_db.h"
#include "remesh/refine_criteria.h"
#include "remesh/shl3dis.h"

namespace {

using namespace vosk;

constexpr int rmb_m = 100;

struct rmb_grid {
  int nelem = 2 * rmb_m * rmb_m, npoin = (rmb_m + 1) * (rmb_m + 1);
  imat lnods{3, nelem}, lside{3, nelem}, ldv2sd{3, nelem};
  rmat x{3, npoin};
  rmb_grid() {
    auto node = [](int i, int j) { return j * (rmb_m + 1) + i + 1; };
    // Cell (i, j) holds triangle 2c - 1 (lower right) and 2c (upper left).
    auto lower = [](int i, int j) { return 2 * (j * rmb_m + i) + 1; };
    for (int j = 0; j <= rmb_m; ++j)
      for (int i = 0; i <= rmb_m; ++i) {
        const double a = i / 50.0;
        x(1, node(i, j)) = 50.0 * std::sin(a);
        x(2, node(i, j)) = j;
        x(3, node(i, j)) = 50.0 * std::cos(a);
      }
    for (int j = 0; j < rmb_m; ++j)
      for (int i = 0; i < rmb_m; ++i) {
        const int a = lower(i, j), b = a + 1;
        const int na[3] = {node(i, j), node(i + 1, j), node(i + 1, j + 1)};
        const int nb[3] = {node(i, j), node(i + 1, j + 1), node(i, j + 1)};
        const int sa[3] = {j > 0 ? lower(i, j - 1) + 1 : 0, i + 1 < rmb_m ? lower(i + 1, j) + 1 : 0, b};
        const int sb[3] = {a, j + 1 < rmb_m ? lower(i, j + 1) : 0, i > 0 ? lower(i - 1, j) : 0};
        for (int k = 1; k <= 3; ++k) {
          lnods(k, a) = na[k - 1];
          lnods(k, b) = nb[k - 1];
          lside(k, a) = sa[k - 1];
          lside(k, b) = sb[k - 1];
          ldv2sd(k, a) = ldv2sd(k, b) = 1;
        }
      }
    ctrl_db::npoin = npoin;
  }
};

void rmb_per_triangle(benchmark::State& state, int nelem) {
  state.counters["ns_per_triangle"] =
      benchmark::Counter(double(nelem), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_geometric_criterion(benchmark::State& state) {
  const rmb_grid g;
  lvec refele(g.nelem);
  int newele = 0;
  for (auto _ : state) {
    mrcrt2(g.nelem, g.npoin, 0.01, 0.01, true, g.lnods, g.lside, g.ldv2sd, g.x, g.x, newele, refele);
    benchmark::DoNotOptimize(newele);
  }
  rmb_per_triangle(state, g.nelem);
}
BENCHMARK(BM_geometric_criterion)->Unit(benchmark::kMillisecond);

void BM_chordal_criterion(benchmark::State& state) {
  const rmb_grid g;
  lvec refele(g.nelem);
  int newele = 0;
  for (auto _ : state) {
    mrcrt3(g.nelem, g.npoin, 0.001, 0.01, true, g.lnods, g.lside, g.ldv2sd, g.x, g.x, newele, refele);
    benchmark::DoNotOptimize(newele);
  }
  rmb_per_triangle(state, g.nelem);
}
BENCHMARK(BM_chordal_criterion)->Unit(benchmark::kMillisecond);

void BM_closure(benchmark::State& state) {
  const rmb_grid g;
  lvec refele(g.nelem), refelb(g.nelem);
  int fnelem = 0;
  for (auto _ : state) {
    int newele = 0;
    for (int e = 1; e <= g.nelem; ++e) {
      const int c = (e - 1) / 2, i = c % rmb_m, j = c / rmb_m;
      refele(e) = i == j;
      if (refele(e)) ++newele;
    }
    fnelem = shl3_closure(g.nelem, g.lside, g.ldv2sd, newele, refele, refelb);
    benchmark::DoNotOptimize(fnelem);
  }
  rmb_per_triangle(state, g.nelem);
}
BENCHMARK(BM_closure)->Unit(benchmark::kMillisecond);

}  // namespace
