// The kernels of the patch recovery on a 100 x 100 grid of quadrilaterals:
// the neighbour lists of the old mesh (per old element), the location of
// the Gauss points of a shifted new grid of the same size (per new Gauss
// point) and the factorisation and solve of one patch's 36 x 6 design matrix
// (per patch). All run serially, once per remeshing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "mainp/ctrl_db.h"
#include "remesh/form_patch_lib.h"
#include "remesh/spr_constants.h"
#include "remesh/spr_elem_type_db.h"
#include "remesh/spr_type_db.h"

namespace {

using namespace vosk;

constexpr int sprb_m = 100;

struct sprb_grid {
  imat nodes{4, sprb_m * sprb_m};
  rmat x{2, (sprb_m + 1) * (sprb_m + 1)};
  explicit sprb_grid(double shift) {
    for (int j = 0; j <= sprb_m; ++j)
      for (int i = 0; i <= sprb_m; ++i) {
        const int n = j * (sprb_m + 1) + i + 1;
        // Inner nodes shifted, the boundary kept, so the new grid covers the old.
        const bool inner = i > 0 && i < sprb_m && j > 0 && j < sprb_m;
        x(1, n) = i + (inner ? shift : 0.0);
        x(2, n) = j + (inner ? 0.5 * shift : 0.0);
      }
    for (int j = 0; j < sprb_m; ++j)
      for (int i = 0; i < sprb_m; ++i) {
        const int e = j * sprb_m + i + 1, n1 = j * (sprb_m + 1) + i + 1;
        nodes(1, e) = n1;
        nodes(2, e) = n1 + 1;
        nodes(3, e) = n1 + sprb_m + 2;
        nodes(4, e) = n1 + sprb_m + 1;
      }
  }
};

void sprb_setup() {
  ctrl_db::ndime = 2;
  ctrl_db::npoin = (sprb_m + 1) * (sprb_m + 1);
  spr_constants::nelem = sprb_m * sprb_m;
  spr_elem_type_db::set_elem_type_info(2);
}

void BM_neighbour_lists(benchmark::State& state) {
  sprb_setup();
  const sprb_grid g(0.0);
  const int nelem = sprb_m * sprb_m, npoin = ctrl_db::npoin;
  ivec lf(npoin), ll(npoin), sum(nelem);
  imat neigh(8, nelem);
  for (auto _ : state) {
    form_patch_lib::first_last_l_at_pt(g.nodes, lf, ll);
    form_patch_lib::count_elems_at_elem(nelem, 4, npoin, lf, ll, g.nodes, 0, sum);
    form_patch_lib::form_elems_at_el(nelem, 4, npoin, lf, ll, g.nodes, 2, sum, neigh, 8, 0);
    benchmark::DoNotOptimize(neigh.data());
  }
  state.counters["ns_per_element"] =
      benchmark::Counter(double(nelem), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_neighbour_lists)->Unit(benchmark::kMillisecond);

void BM_locate_new_gauss_points(benchmark::State& state) {
  sprb_setup();
  const sprb_grid old(0.0), fresh(0.3);
  const int ne = sprb_m * sprb_m;
  rarr3 cgp(2, 4, ne);
  form_patch_lib::calc_gp_coord(fresh.nodes, fresh.x, cgp, ne, 4, ctrl_db::npoin, 2, 4);
  imat lp(4, ne);
  for (auto _ : state) {
    form_patch_lib::find_gp_lproj(old.nodes, old.x, cgp, lp, ne, 4, 4);
    benchmark::DoNotOptimize(lp.data());
  }
  state.counters["ns_per_point"] =
      benchmark::Counter(4.0 * ne, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_locate_new_gauss_points)->Unit(benchmark::kMillisecond);

void BM_patch_svd_solve(benchmark::State& state) {
  const int m = 36, n = 6;
  std::vector<double> a0(m * n), a(m * n), v(n * n), w(n), b(m), c(n);
  for (int k = 0; k < m * n; ++k) a0[k] = std::sin(0.7 * k + 0.3);
  for (int k = 0; k < m; ++k) b[k] = std::cos(0.4 * k);
  for (auto _ : state) {
    std::copy(a0.begin(), a0.end(), a.begin());
    const spr_type_db::mview av{a.data(), m, n}, vv{v.data(), n, n};
    spr_type_db::svdc_factor(av, m, n, w.data(), vv);
    spr_type_db::svdc_back_subst(av, w.data(), vv, m, n, b.data(), c.data());
    benchmark::DoNotOptimize(c.data());
  }
}
BENCHMARK(BM_patch_svd_solve);

}  // namespace
