// Locating slave nodes in a contact pair's cube grid and walking the cubes
// between two cubes, as the contact search and the grid build do for every
// node and segment. A grid of 200 x 200 x 40 cubes; 4096 points spread over
// it (some outside), and walks of 0 to 6 cubes in every direction. The
// counter "per_call" is the time of one call (one thread).
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "cont4/cscm_mod.h"

namespace {

using namespace vosk;

constexpr int cscmb_nx = 200, cscmb_ny = 200, cscmb_nz = 40;

void BM_nodeclass3(benchmark::State& state) {
  const cscm_mod::dim pmin{-1, -2, -0.5}, pmax{199, 198, 39.5};
  std::vector<std::array<double, 3>> pts(4096);
  unsigned s = 12345u;
  auto next = [&s]() {
    s = s * 1664525u + 1013904223u;
    return double(s >> 8) / double(1u << 24);
  };
  for (auto& p : pts) p = {-5 + 210 * next(), -5 + 210 * next(), -2 + 44 * next()};
  long long sum = 0;
  for (auto _ : state) {
    for (const auto& p : pts) {
      int icube;
      cscm_mod::nodeclass3(p.data(), pmin, pmax, cscmb_nx, cscmb_ny, cscmb_nz, icube);
      sum += icube;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_call"] = benchmark::Counter(double(state.iterations()) * double(pts.size()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_nodeclass3);

void BM_edgepcubeclass(benchmark::State& state) {
  struct walk {
    int x, y, z, d, dmax, k0;
  };
  std::vector<walk> walks;
  for (int dz = -2; dz <= 2; ++dz)
    for (int dy = -6; dy <= 6; dy += 3)
      for (int dx = -6; dx <= 6; dx += 2) {
        const std::array<int, 3> a{100, 100, 20}, b{100 + dx, 100 + dy, 20 + dz};
        walk w;
        cscm_mod::dirmax(a, b, w.x, w.y, w.z, w.d, w.dmax);
        w.k0 = a[0] + cscmb_nx * (a[1] + cscmb_ny * a[2]) + 1;
        walks.push_back(w);
      }
  ivec kp(16);
  long long sum = 0;
  for (auto _ : state) {
    for (const walk& w : walks) {
      int nk;
      cscm_mod::edgepcubeclass(w.x, w.y, w.z, w.d, w.dmax, cscmb_nx, cscmb_ny, cscmb_nx * cscmb_ny * cscmb_nz, w.k0, kp,
                               nk);
      sum += kp(nk);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_call"] = benchmark::Counter(double(state.iterations()) * double(walks.size()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_edgepcubeclass);

}  // namespace
