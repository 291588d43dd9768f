// The distortion check of a TR2D set (the task ELMDIS of the remeshing test
// in the step loop) on a 200 x 200 grid of split squares, 80 000 triangles,
// slightly sheared so that the check does not trigger: one pass of ratios
// per call, on the calling thread (the figures at 2, 4 and 8 threads show
// that it takes no more). Criteria 1 (angles), 2 (lengths), 3 (quality).
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "force_timing.h"
#include "mainp/npo_db.h"
#include "remesh/meshmo_db.h"
#include "tr2d/ele20_db.h"
#include "tr2d/ele20_remesh.h"

namespace {

using namespace vosk;

struct dist_case {
  std::vector<ele20_db::ele20> elems;
  imat eside;
  rmat coora;
};

dist_case& dist_mesh() {
  static dist_case c = [] {
    dist_case d;
    const int n = 200;
    auto id = [&](int i, int j) { return j * (n + 1) + i + 1; };
    const int np = (n + 1) * (n + 1);
    npo_db::coord = rmat(2, np);
    d.coora = rmat(2, np);
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        npo_db::coord(1, id(i, j)) = i;
        npo_db::coord(2, id(i, j)) = j;
        d.coora(1, id(i, j)) = i + 0.05 * j;
        d.coora(2, id(i, j)) = j;
      }
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        for (const std::array<int, 3>& t : {std::array<int, 3>{id(i, j), id(i + 1, j), id(i + 1, j + 1)},
                                            std::array<int, 3>{id(i, j), id(i + 1, j + 1), id(i, j + 1)}}) {
          ele20_db::ele20 e;
          for (int k = 0; k < 3; ++k) e.lnods[std::size_t(k)] = t[std::size_t(k)];
          e.area1 = 0.5;
          d.elems.push_back(e);
        }
    d.eside = imat(3, int(d.elems.size()));
    return d;
  }();
  return c;
}

void distortion_check(benchmark::State& state) {
  dist_case& d = dist_mesh();
  static bench::one_thread one[4];
  const int crit = int(state.range(1));
  meshmo_db::r_crit = crit;
  meshmo_db::r_l_dist = 0.6;
  meshmo_db::r_b_dist = 0.8;
  meshmo_db::r_elm_zone = true;
  for (auto& e : d.elems) e.beta = {1.0, 1.0, 1.0};
  ele20_db::dist20(d.elems, d.eside, npo_db::coord, false);
  const int ierr = 0;
  bench::bench_forces(state, int(d.elems.size()), one[crit], ierr, [&] {
    meshmo_db::r_z_actv = false;
    ele20_db::dist20(d.elems, d.eside, d.coora, true);
  });
  if (meshmo_db::r_z_actv) state.SkipWithError("the check triggered");
}

void dist_args(benchmark::internal::Benchmark* b) {
  for (int crit : {1, 2, 3})
    for (int t : {1, 2, 4, 8}) b->Args({t, crit});
}

BENCHMARK(distortion_check)->Apply(dist_args)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
