// The neighbour table of a contact-3 master surface that is not declared
// conforming: a tool meshed as separate patches, here a grid of m x m
// squares whose triangles have nodes of their own (a triangle soup), so
// that every edge is left to the geometric pass. 2 m^2 triangles give
// 6 m^2 border edges; the argument is m.
#include <benchmark/benchmark.h>

#include "cont3/cont3_db.h"

namespace {

using namespace vosk;

void BM_mastd3_soup(benchmark::State& state) {
  const int m = int(state.range(0));
  const int nsegm = 2 * m * m;
  rmat x(3, 3 * nsegm);
  imat lcseg(3, nsegm);
  int s = 0, n = 0;
  const auto corner = [&](int i, int j) {
    ++n;
    x(1, n) = i, x(2, n) = j, x(3, n) = 0.0;
    return n;
  };
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      ++s;
      lcseg(1, s) = corner(i, j), lcseg(2, s) = corner(i + 1, j), lcseg(3, s) = corner(i + 1, j + 1);
      ++s;
      lcseg(1, s) = corner(i, j), lcseg(2, s) = corner(i + 1, j + 1), lcseg(3, s) = corner(i, j + 1);
    }
  imat nhseg(3, nsegm);
  for (auto _ : state) {
    cont3_db::mastd3(nsegm, 3, lcseg, nhseg, false, &x);
    benchmark::DoNotOptimize(nhseg.data());
  }
  state.counters["border_edges"] = 3.0 * nsegm;
}
BENCHMARK(BM_mastd3_soup)->Arg(41)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
