// The segment tables of a contact-2 surface as its set-up builds them: the
// neighbour table of a closed chain given in scrambled order and direction
// (shared nodes only), of a chain cut into loose segments with nodes of
// their own that lie a little apart (every end joined by distance), and the
// nodal normals and curvature values of a curved master ring. The argument
// is the number of segments.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "cont2/cont2_db.h"

namespace {

using namespace vosk;

// A ring of n segments of radius 1; loose: every segment has two nodes of
// its own, its ends drawn in by a hundredth of its length.
void ring(int n, bool loose, rmat& x, imat& lcseg) {
  const int np = loose ? 2 * n : n;
  x.allocate(2, np);
  lcseg.allocate(2, n);
  const double step = 2.0 * std::numbers::pi / n;
  const auto at = [&](double a, int node) {
    x(1, node) = std::cos(a);
    x(2, node) = std::sin(a);
  };
  for (int j = 1; j <= n; ++j) {
    if (loose) {
      at((j - 1 + 0.01) * step, 2 * j - 1);
      at((j - 0.01) * step, 2 * j);
      lcseg(1, j) = 2 * j - 1;
      lcseg(2, j) = 2 * j;
    } else {
      at((j - 1) * step, j);
      lcseg(1, j) = j;
      lcseg(2, j) = j % n + 1;
    }
  }
}

void scramble(imat& lcseg, int n) {
  std::mt19937 gen(7);
  std::vector<int> perm(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) perm[std::size_t(j)] = j + 1;
  std::shuffle(perm.begin(), perm.end(), gen);
  imat out(2, n);
  for (int j = 1; j <= n; ++j) {
    const int from = perm[std::size_t(j - 1)];
    const bool flip = gen() % 2;
    out(1, j) = lcseg(flip ? 2 : 1, from);
    out(2, j) = lcseg(flip ? 1 : 2, from);
  }
  lcseg = std::move(out);
}

void BM_mastdb_scrambled_chain(benchmark::State& state) {
  const int n = int(state.range(0));
  rmat x;
  imat lcseg, nhseg;
  ring(n, false, x, lcseg);
  scramble(lcseg, n);
  for (auto _ : state) {
    cont2_db::mastdb(n, 2, lcseg, nhseg, false, &x);
    benchmark::DoNotOptimize(nhseg.data());
  }
}
BENCHMARK(BM_mastdb_scrambled_chain)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_mastdb_loose_segments(benchmark::State& state) {
  const int n = int(state.range(0));
  rmat x;
  imat lcseg, nhseg;
  ring(n, true, x, lcseg);
  scramble(lcseg, n);
  for (auto _ : state) {
    cont2_db::mastdb(n, 2, lcseg, nhseg, false, &x);
    benchmark::DoNotOptimize(nhseg.data());
  }
  state.counters["free_ends"] = 2.0 * n;
}
BENCHMARK(BM_mastdb_loose_segments)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_curve2_ring(benchmark::State& state) {
  const int n = int(state.range(0));
  rmat x;
  imat lcseg;
  ring(n, false, x, lcseg);
  cont2_db::surf2_db s;
  s.ncnod = s.nsegm = n;
  s.imcod = s.iscod = s.curved = true;
  s.lcseg = lcseg;
  s.lcnod.allocate(n);
  for (int i = 1; i <= n; ++i) s.lcnod(i) = i;
  cont2_db::mastdb(n, 2, s.lcseg, s.nhseg);
  for (auto _ : state) {
    cont2_db::curve2(x, s, n);
    benchmark::DoNotOptimize(s.cu.data());
  }
}
BENCHMARK(BM_curve2_ring)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
