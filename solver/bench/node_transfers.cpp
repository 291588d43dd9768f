// The transfers of one remeshing from a 100 x 100 grid of quadrilaterals to a
// new grid of the same size with its inner nodes shifted: the nodal values by
// location (per new node) and the nodal averages at the new Gauss points
// (per new element, four points each), and the balance of the new QUAD4
// points between a held base and top (per new element; elastic, and with
// a yield stress of 2.1 that the balance reaches), and the same for TR2D
// triangles. All run serially, once per remeshing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "mainp/ctrl_db.h"
#include "remesh/stress_integrals.h"
#include "remesh/transf.h"
#include "remesh/transf1.h"

namespace {

using namespace vosk;

constexpr int ntb_m = 100;

struct ntb_grid {
  imat nodes{4, ntb_m * ntb_m};
  rmat x{2, (ntb_m + 1) * (ntb_m + 1)};
  explicit ntb_grid(double shift) {
    for (int j = 0; j <= ntb_m; ++j)
      for (int i = 0; i <= ntb_m; ++i) {
        const int n = j * (ntb_m + 1) + i + 1;
        // Inner nodes shifted, the boundary kept, so the new grid covers the old.
        const bool inner = i > 0 && i < ntb_m && j > 0 && j < ntb_m;
        x(1, n) = i + (inner ? shift : 0.0);
        x(2, n) = j + (inner ? 0.5 * shift : 0.0);
      }
    for (int j = 0; j < ntb_m; ++j)
      for (int i = 0; i < ntb_m; ++i) {
        const int e = j * ntb_m + i + 1, n1 = j * (ntb_m + 1) + i + 1;
        nodes(1, e) = n1;
        nodes(2, e) = n1 + 1;
        nodes(3, e) = n1 + ntb_m + 2;
        nodes(4, e) = n1 + ntb_m + 1;
      }
  }
};

rmat ntb_field(const rmat& x, int rows) {
  rmat v(rows, int(x.size(2)));
  for (int n = 1; n <= int(x.size(2)); ++n)
    for (int i = 1; i <= rows; ++i) v(i, n) = i * x(1, n) - x(2, n);
  return v;
}

void BM_transf_nodes(benchmark::State& state) {
  ctrl_db::ndime = 2;
  ctrl_db::ndofn = 2;
  const ntb_grid old(0.0), fresh(0.3);
  const rmat v_old = ntb_field(old.x, 2);
  const int numpn = int(fresh.x.size(2));
  rmat v_new;
  for (auto _ : state) {
    transf(numpn, fresh.x, old.x, old.nodes, v_old, v_new);
    benchmark::DoNotOptimize(v_new.data());
  }
  state.counters["ns_per_node"] =
      benchmark::Counter(double(numpn), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_transf_nodes)->Unit(benchmark::kMillisecond);

void BM_transf1_gauss_points(benchmark::State& state) {
  ctrl_db::ndime = 2;
  ctrl_db::ndofn = 2;
  const ntb_grid old(0.0), fresh(0.3);
  const int ne = ntb_m * ntb_m;
  const rmat strnd = ntb_field(old.x, 6);  // four stresses, plastic strain, one more
  rmat sg(6, 4 * ne);
  for (auto _ : state) {
    transf1(ne, 4, 4, fresh.x, old.x, old.nodes, fresh.nodes, sg, strnd);
    benchmark::DoNotOptimize(sg.data());
  }
  state.counters["ns_per_element"] =
      benchmark::Counter(double(ne), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_transf1_gauss_points)->Unit(benchmark::kMillisecond);

// The grid's base held in x and y, its top in y, pressed by 1.5 per cell.
std::vector<held_run> platen_runs() {
  std::vector<held_run> runs(3);
  for (int i = 0; i <= ntb_m; ++i) {
    runs[0].new_nodes.push_back(i + 1);
    runs[2].new_nodes.push_back(ntb_m * (ntb_m + 1) + i + 1);
  }
  runs[1].new_nodes = runs[0].new_nodes;
  runs[0].dir = 1;
  runs[1].dir = runs[2].dir = 2;
  runs[1].reaction = 1.5 * ntb_m;
  runs[2].reaction = -1.5 * ntb_m;
  return runs;
}

// A smoothed compression sigma_yy = -1 - x / 100 with a shear that swings
// from cell to cell, off balance; the base held in x and y, the top in y.
void BM_equilibrate_quad4(benchmark::State& state) {
  const ntb_grid fresh(0.3);
  const int ne = ntb_m * ntb_m, npt = 4 * ne;
  const double yield = state.range(0) == 0 ? 0.0 : 2.1;
  rmat sg0(20, npt);
  sg0.fill(0.0);
  for (int k = 1; k <= npt; ++k) {
    const int e = (k - 1) / 4 + 1;
    const double x = fresh.x(1, fresh.nodes(1, e)), s[4] = {0.0, -1.0 - x / ntb_m, (e % 2 ? 0.2 : -0.2), 0.0};
    const double p = (s[0] + s[1] + s[3]) / 3.0;
    for (int i = 0; i < 4; ++i) sg0(i + 1, k) = s[i];
    for (int i : {0, 1, 3}) sg0(i + 5, k) = 1.0 - (s[i] - p) / 400.0 - p / 1250.0;
    sg0(7, k) = -s[2] / 400.0;
    sg0(11, k) = yield;
  }
  const std::vector<held_run> runs = platen_runs();
  const stress_layout lay{.vector = false, .bulk = 833.3, .shear = 400.0, .mean_pressure = true};
  rmat sg;
  for (auto _ : state) {
    sg = sg0;
    benchmark::DoNotOptimize(equilibrate(sg, fresh.x, fresh.nodes, ne, false, -0.5 * ntb_m * ntb_m, runs, holds{}, lay));
  }
  state.counters["ns_per_element"] =
      benchmark::Counter(double(ne), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_equilibrate_quad4)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same balance for the TR2D points of the grid's cells split in two
// (per new triangle): each triangle strained over its patch, bound by its
// own transferred equivalent stress (1) or without a bound (0).
void BM_equilibrate_tr2d(benchmark::State& state) {
  const ntb_grid fresh(0.3);
  const int ne = 2 * ntb_m * ntb_m;
  imat tri(3, ne);
  for (int c = 1; c <= ntb_m * ntb_m; ++c) {
    const int a = fresh.nodes(1, c), b = fresh.nodes(2, c), d = fresh.nodes(3, c), e = fresh.nodes(4, c);
    tri(1, 2 * c - 1) = a, tri(2, 2 * c - 1) = b, tri(3, 2 * c - 1) = d;
    tri(1, 2 * c) = a, tri(2, 2 * c) = d, tri(3, 2 * c) = e;
  }
  rmat sg0(7, ne);
  sg0.fill(0.0);
  for (int e = 1; e <= ne; ++e) {
    const double x = fresh.x(1, tri(1, e)), s[4] = {0.0, -1.0 - x / ntb_m, (e % 2 ? 0.2 : -0.2), 0.0};
    const double p = (s[0] + s[1] + s[3]) / 3.0, d[4] = {s[0] - p, s[1] - p, s[2], s[3] - p};
    for (int i = 0; i < 4; ++i) sg0(i + 1, e) = d[i];
    sg0(5, e) = p;
    sg0(6, e) = state.range(0) == 0 ? 0.0 : std::sqrt(1.5 * (d[0] * d[0] + d[1] * d[1] + d[3] * d[3]) + 2.0 * d[2] * d[2]);
  }
  const std::vector<held_run> runs = platen_runs();
  const stress_layout lay{.vector = true};
  rmat sg;
  for (auto _ : state) {
    sg = sg0;
    benchmark::DoNotOptimize(equilibrate(sg, fresh.x, tri, ne, false, -0.5 * ntb_m * ntb_m, runs, holds{}, lay));
  }
  state.counters["ns_per_element"] =
      benchmark::Counter(double(ne), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_equilibrate_tr2d)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
