// The Gauss-point transfer by patch recovery from a distorted triangle mesh
// of m x m cells split in two to another of about the same size, eight
// values per Gauss point, per old element: 2 m^2 triangles for m = 35, 71
// and 142 (about 2.5e3, 1e4 and 4e4). The whole transfer (transf_g), and the
// fit and evaluation alone on the prepared arrays, whose time per element
// stays near constant as long as evaluating a patch visits only the new
// points in its elements. In the whole transfer the neighbour lists grow
// with the row length (their window spans two rows of this numbering).
// Serial, once per remeshing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "mainp/ctrl_db.h"
#include "remesh/form_patch_lib.h"
#include "remesh/spr_constants.h"
#include "remesh/spr_elem_type_db.h"
#include "remesh/spr_lib.h"
#include "remesh/transf_g.h"

namespace {

using namespace vosk;

struct trb_mesh {
  imat nodes;
  rmat x;
};

// Inner nodes moved by up to a fifth of a cell; the boundary kept, so both
// meshes cover the same unit square.
trb_mesh trb_grid(int m, unsigned seed) {
  trb_mesh t;
  t.x.allocate(2, (m + 1) * (m + 1));
  t.nodes.allocate(3, 2 * m * m);
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-0.2, 0.2);
  for (int j = 0; j <= m; ++j)
    for (int i = 0; i <= m; ++i) {
      const bool inner = i > 0 && i < m && j > 0 && j < m;
      t.x(1, j * (m + 1) + i + 1) = (i + (inner ? u(gen) : 0.0)) / m;
      t.x(2, j * (m + 1) + i + 1) = (j + (inner ? u(gen) : 0.0)) / m;
    }
  int e = 0;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      const int a = j * (m + 1) + i + 1, b = a + 1, c = a + m + 2, d = a + m + 1;
      ++e, t.nodes(1, e) = a, t.nodes(2, e) = b, t.nodes(3, e) = c;
      ++e, t.nodes(1, e) = a, t.nodes(2, e) = c, t.nodes(3, e) = d;
    }
  return t;
}

void BM_transf_g(benchmark::State& state) {
  const int m = int(state.range(0)), nvarg = 8;
  const trb_mesh old_m = trb_grid(m, 1), new_m = trb_grid(m + 1, 2);
  const int nelem = 2 * m * m, ne_new = 2 * (m + 1) * (m + 1);
  ctrl_db::ndime = 2;
  ctrl_db::npoin = (m + 1) * (m + 1);
  spr_constants::scp_n_default = 6;
  spr_constants::scp_shap_default = 2;
  rarr3 sg_old(nvarg, 1, nelem);
  for (int e = 1; e <= nelem; ++e)
    for (int iv = 1; iv <= nvarg; ++iv) sg_old(iv, 1, e) = iv + 0.001 * e;
  rmat sg_new(nvarg, ne_new);
  for (auto _ : state) {
    transf_g((m + 2) * (m + 2), new_m.x, old_m.x, old_m.nodes, sg_old, new_m.nodes, sg_new);
    benchmark::DoNotOptimize(sg_new.data());
  }
  state.counters["ns_per_element"] =
      benchmark::Counter(double(nelem), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_transf_g)->Arg(35)->Arg(71)->Arg(142)->Unit(benchmark::kMillisecond);

// The fit and evaluation alone: the arrays that transf_g prepares, made once.
void BM_scp_fit_and_evaluation(benchmark::State& state) {
  namespace fp = form_patch_lib;
  namespace sc = spr_constants;
  const int m = int(state.range(0)), nvarg = 8;
  const trb_mesh old_m = trb_grid(m, 1), new_m = trb_grid(m + 1, 2);
  const int nelem = 2 * m * m, ne_new = 2 * (m + 1) * (m + 1), npoin = (m + 1) * (m + 1);
  ctrl_db::ndime = 2;
  ctrl_db::npoin = npoin;
  sc::scp_n_default = 6;
  sc::scp_shap_default = 2;
  sc::set_spr_constants();
  sc::nelem = sc::n_patch = nelem;
  sc::nvarg = nvarg;
  spr_elem_type_db::set_elem_type_info(1);
  rarr3 sg_old(nvarg, 1, nelem), coogp(2, 1, nelem), cgp_new(2, 1, ne_new);
  for (int e = 1; e <= nelem; ++e)
    for (int iv = 1; iv <= nvarg; ++iv) sg_old(iv, 1, e) = iv + 0.001 * e;
  imat l_proj(1, ne_new);
  ivec lf(npoin), ll(npoin), sum(nelem);
  fp::calc_gp_coord(old_m.nodes, old_m.x, coogp, nelem, 3, npoin, 2, 1);
  fp::calc_gp_coord(new_m.nodes, new_m.x, cgp_new, ne_new, 3, (m + 2) * (m + 2), 2, 1);
  fp::find_gp_lproj(old_m.nodes, old_m.x, cgp_new, l_proj, ne_new, 3, 1);
  fp::first_last_l_at_pt(old_m.nodes, lf, ll);
  fp::count_elems_at_elem(nelem, 3, npoin, lf, ll, old_m.nodes, 0, sum);
  sc::neigh_l = 0;
  for (int e = 1; e <= nelem; ++e) sc::neigh_l = std::max(sc::neigh_l, sum(e));
  imat neigh(sc::neigh_l, nelem);
  fp::form_elems_at_el(nelem, 3, npoin, lf, ll, old_m.nodes, 2, sum, neigh, sc::neigh_l, 0);
  rmat sg_new(nvarg, ne_new);
  for (auto _ : state) {
    spr_lib::calc_scp_ave_gp_fluxes(old_m.nodes, old_m.x, neigh, sg_new, sg_old, coogp, cgp_new, l_proj, ne_new);
    benchmark::DoNotOptimize(sg_new.data());
  }
  state.counters["ns_per_element"] =
      benchmark::Counter(double(nelem), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_scp_fit_and_evaluation)->Arg(35)->Arg(71)->Arg(142)->Unit(benchmark::kMillisecond);

}  // namespace
