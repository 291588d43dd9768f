// The work of contact 2 for one slave node and step: the projection onto
// its master segment and the contact force with stick-slip friction and
// wear, for 1 000 000 slave nodes sliding along a straight master of 1000
// segments, each node moved on by a step's slip before its projection.
// Serial, as contact 2 runs: the figure is the time per node and step.
#include <benchmark/benchmark.h>

#include "cont2/cont2_db.h"

namespace {

using namespace vosk;

void BM_projt2_force2_sliding(benchmark::State& state) {
  const int m = 1000, ns = int(state.range(0));
  const int np = m + 1 + ns;
  rmat x(2, np), emass(2, np), fcont(2, np);
  imat lcseg(2, m), nhseg(2, m);
  for (int n = 1; n <= m + 1; ++n) x(1, n) = n - 1;
  for (int s = 1; s <= m; ++s) {
    lcseg(1, s) = s;
    lcseg(2, s) = s + 1;
    nhseg(1, s) = s - 1;
    nhseg(2, s) = s < m ? s + 1 : 0;
  }
  emass.fill(1.0);
  imat issdb(3, ns);
  rmat rssdb(2, ns), prdat(6, 1), xs(2, ns), tn(2, 1);
  rvec cu(m), area(1), wwear(np);
  const double span = m - 2.0;
  for (int i = 1; i <= ns; ++i) {
    xs(1, i) = 1.0 + span * (i - 0.5) / ns;
    xs(2, i) = -0.001;
    issdb(1, i) = int(xs(1, i)) + 1;
  }
  cont2_db::cprop2 cprop;
  cprop(1) = 1.0, cprop(2) = 100.0, cprop(3) = 0.3, cprop(4) = -0.1, cprop(5) = -0.005, cprop(6) = 0.2;
  double surtf[2] = {0.0, 0.0};
  const double slip = 1e-4;
  long long steps = 0;
  for (auto _ : state) {
    for (int i = 1; i <= ns; ++i) {
      const int isn = m + 1 + i;
      xs(1, i) += slip;
      int nearn = issdb(1, i);
      cont2_db::projt2(xs.ptr(1, i), nearn, x, isn, lcseg, {rssdb.ptr(1, i)}, nhseg, {issdb.ptr(1, i)},
                       {prdat.ptr(1, 1)}, 1.0, cprop(4), cprop(5), false, cu);
      if (prdat(1, 1) < 0.0)
        cont2_db::force2(isn, {issdb.ptr(1, i)}, {rssdb.ptr(1, i)}, lcseg, 0, cprop, x, {prdat.ptr(1, 1)}, 1e-3,
                         emass, fcont, {surtf}, false, tn, i, false, true, wwear, 1, 1, area, 1.0);
    }
    ++steps;
    // Slide back every 1000 steps so that the nodes stay over the master.
    if (steps % 1000 == 0)
      for (int i = 1; i <= ns; ++i) xs(1, i) -= 1000 * slip;
    benchmark::DoNotOptimize(fcont.data());
  }
  state.counters["ns_per_node"] =
      benchmark::Counter(double(ns) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_projt2_force2_sliding)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
