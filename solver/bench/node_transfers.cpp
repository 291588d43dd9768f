// The transfers of one remeshing from a 100 x 100 grid of quadrilaterals to a
// new grid of the same size with its inner nodes shifted: the nodal values by
// location (per new node) and the nodal averages at the new Gauss points
// (per new element, four points each). Both run serially, once per
// remeshing.
#include <benchmark/benchmark.h>

#include "mainp/ctrl_db.h"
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

}  // namespace
