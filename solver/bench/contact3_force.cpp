// The contact-3 force law and force limiter of one slave node, as the node
// loop of a pair runs them each step: force3 (penalty, Coulomb friction on
// the contact triangle with its stick point, wear, the normal impulse),
// ubcnfr on the node's accumulated force (both nodes fast, so the bound is
// formed and applied) and the additions into fcont of the slave and the
// three master nodes. A master grid of 50 x 50 squares (5000 triangles) in
// z = 0 and 10000 slave nodes 0.01 inside it, each over its own triangle,
// alternating between two points so that they slide and stick in turn.
// The loop is serial (contact 3 runs on the main thread). "per_node" is the
// time of one slave node and step.
#include <benchmark/benchmark.h>

#include "cont3/cont3_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"

namespace {

using namespace vosk;

constexpr int c3b_m = 50;        // master squares per side
constexpr int c3b_ns = 10000;    // slave nodes
constexpr int c3b_nm = (c3b_m + 1) * (c3b_m + 1);

struct c3b_model {
  imat lcseg{3, 2 * c3b_m * c3b_m};
  imat issdb{3, c3b_ns};
  rmat rssdb{3, c3b_ns};
  rmat vscdb{2, c3b_ns};
  rmat tn{3, 1};
  rvec area{c3b_ns};
  cont3_db::cprop3 cprop;
  int parity = 0;

  c3b_model() {
    ctrl_db::ndime = ctrl_db::ndofn = 3;
    ctrl_db::npoin = c3b_nm + c3b_ns;
    gvar_db::updiv = true;
    npo_db::coora.allocate(3, ctrl_db::npoin);
    npo_db::emass.allocate(3, ctrl_db::npoin);
    npo_db::fcont.allocate(3, ctrl_db::npoin);
    npo_db::ifpre.allocate(3, ctrl_db::npoin);
    npo_db::veloc.allocate(3 * ctrl_db::npoin);
    for (int j = 0; j <= c3b_m; ++j)
      for (int i = 0; i <= c3b_m; ++i) {
        const int n = j * (c3b_m + 1) + i + 1;
        npo_db::coora(1, n) = i, npo_db::coora(2, n) = j;
      }
    int s = 0;
    for (int j = 0; j < c3b_m; ++j)
      for (int i = 0; i < c3b_m; ++i) {
        const int a = j * (c3b_m + 1) + i + 1, b = a + 1, c = a + c3b_m + 1, d = c + 1;
        ++s, lcseg(1, s) = a, lcseg(2, s) = b, lcseg(3, s) = d;
        ++s, lcseg(1, s) = a, lcseg(2, s) = d, lcseg(3, s) = c;
      }
    for (int n = 1; n <= ctrl_db::npoin; ++n)
      for (int k = 1; k <= 3; ++k) {
        npo_db::emass(k, n) = n > c3b_nm ? 1.0 : 2.0;
        npo_db::ifpre(k, n) = 3 * (n - 1) + k;
        npo_db::veloc(3 * (n - 1) + k) = n > c3b_nm ? 10.0 : -5.0;
      }
    for (int p = 1; p <= c3b_ns; ++p) {
      issdb(1, p) = (p - 1) % (2 * c3b_m * c3b_m) + 1;
      issdb(2, p) = issdb(1, p);
      issdb(3, p) = 1;
      rssdb(1, p) = 0.2, rssdb(2, p) = 0.3;
      area(p) = 1.0;
    }
    cprop(1) = 1.0, cprop(2) = 1.0, cprop(3) = 0.2, cprop(4) = -0.1, cprop(6) = 0.1;
  }

  void step() {
    const double l2 = parity++ % 2 ? 0.25 : 0.2;
    double prdat[6] = {-0.01, 0.0, 0.0, 1.0, l2, 0.3};
    cont3_db::eresf3 eresf;
    cont3_db::lwear3 lwear;
    rmat& fc = npo_db::fcont;
    for (int p = 1; p <= c3b_ns; ++p) {
      const int isn = c3b_nm + p;
      prdat[0] = -0.01;
      cont3_db::force3(isn, {issdb.ptr(1, p)}, {rssdb.ptr(1, p)}, {vscdb.ptr(1, p)}, lcseg, 0, cprop, npo_db::coora,
                       {prdat}, 1.0e-3, npo_db::emass, eresf, false, tn, p, true, true, lwear, 1, 1, area, 1.0);
      const int nearn = issdb(1, p);
      cont3_db::ubcnfr(isn, nearn, 1.0e-3, lcseg);
      for (int q = 1; q <= 3; ++q) {
        fc(q, isn) -= eresf(q, 0);
        for (int k = 1; k <= 3; ++k) fc(q, lcseg(k, nearn)) -= eresf(q, k);
      }
    }
  }
};

void BM_force3_node_step(benchmark::State& state) {
  static c3b_model m;
  m.step();
  for (auto _ : state) {
    m.step();
    benchmark::DoNotOptimize(npo_db::fcont(3, 1));
  }
  state.counters["per_node"] =
      benchmark::Counter(double(state.iterations()) * c3b_ns, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_force3_node_step)->Unit(benchmark::kMicrosecond);

}  // namespace
