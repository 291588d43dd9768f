// The slave-node loop of contact 1 (cscf1a) for one pair and step: 100 000
// wire nodes at radius 0.6 inside a straight tube of 10 000 unit segments
// (dd 0.5, so every node penetrates), sliding along the tube by 1e-4 per
// step with stick-slip friction, forces on both sides and the force cap.
// Serial, as contact 1 runs: the figure is the time per slave node and step.
#include <benchmark/benchmark.h>

#include <cmath>

#include "cont1/cont1_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace {

using namespace vosk;

void BM_cscf1a_wire_in_tube(benchmark::State& state) {
  const int m = 10000, ns = int(state.range(0));
  const int np = m + 1 + ns;
  ctrl_db::ndime = 3;
  ctrl_db::ndofn = 3;
  ctrl_db::npoin = np;
  rmat x(3, np);
  npo_db::emass.allocate(3, np);
  npo_db::emass.fill(1.0);
  npo_db::fcont.allocate(3, np);
  npo_db::fcont.fill(0.0);
  npo_db::ifpre.allocate(3, np);
  npo_db::ifpre.fill(0);
  rmat velnp(3, np);
  for (int n = 1; n <= m + 1; ++n) x(1, n) = n - 1;
  imat lcseg(2, m);
  for (int s = 1; s <= m; ++s) lcseg(1, s) = s, lcseg(2, s) = s + 1;
  ivec lcnod(ns);
  const double span = m - 2.0;
  for (int i = 1; i <= ns; ++i) {
    const int n = m + 1 + i;
    lcnod(i) = n;
    const double a = 0.001 * i;  // around the axis
    x(1, n) = 1.0 + span * (i - 0.5) / ns;
    x(2, n) = 0.6 * std::cos(a);
    x(3, n) = 0.6 * std::sin(a);
  }
  imat issdb(3, ns);
  issdb.fill(0);
  rmat rssdb(2, ns);
  rssdb.fill(0.0);
  rvec presn(ns);
  rmat surtf(3, 1);
  surtf.fill(0.0);
  cont1_db::seg_visits visits;
  visits.size_for(m);
  cont1_db::cprop1 cprop;
  cprop(1) = 1.0, cprop(2) = 100.0, cprop(3) = 0.3, cprop(4) = 0.2, cprop(5) = 2.0, cprop(6) = 1.0;
  const double slip = 1e-4;
  long long steps = 0;
  for (auto _ : state) {
    for (int i = 1; i <= ns; ++i) x(1, m + 1 + i) += slip;
    cont1_db::cscf1a(lcseg, ns, lcnod, issdb, rssdb, x, npo_db::fcont, {&surtf(1, 1)}, npo_db::emass, 0, cprop,
                     0.5, 1e-3, m, false, presn, velnp, visits, true);
    ++steps;
    // Slide back every 1000 steps so that the nodes stay inside the tube.
    if (steps % 1000 == 0)
      for (int i = 1; i <= ns; ++i) x(1, m + 1 + i) -= 1000 * slip;
    benchmark::DoNotOptimize(npo_db::fcont.data());
  }
  state.counters["ns_per_node"] =
      benchmark::Counter(double(ns) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_cscf1a_wire_in_tube)->Arg(100000)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
