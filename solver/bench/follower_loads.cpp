// The loads that follow the geometry in every step: loadfl on 100,000
// triangular follower segments (a plate of 250 x 200 cells, two triangles
// each, 50,451 nodes), as a SIMPLE pressure and as an inflation around a
// centre node (one more pass over the segments for the volume), and loadce
// on the same nodes. Figures per segment (per node) and step.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "loads/loa_db.h"
#include "loads/loadfl.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/npo_db.h"

namespace {

using namespace vosk;

constexpr int nx = 250, ny = 200;

int node(int i, int j) { return j * (nx + 1) + i + 1; }

void plate(const char* fltype) {
  using namespace npo_db;
  loa_db::reset();
  const int npoin = (nx + 1) * (ny + 1) + 1;
  ctrl_db::ndime = 3, ctrl_db::ndofn = 3, ctrl_db::npoin = npoin, ctrl_db::ntype = 0;
  ctrl_db::dtime = 1e-6, ctrl_db::mscal = 1.0;
  coora.allocate(3, npoin);
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      coora(1, node(i, j)) = 0.4 * i;
      coora(2, node(i, j)) = 0.5 * j;
      coora(3, node(i, j)) = 1e-3 * ((i * 7 + j * 3) % 11);  // not quite flat
    }
  coora(3, npoin) = -50.0;  // the centre node
  resid.allocate(3, npoin);
  emass.allocate(3, npoin);
  emass.fill(2.0);
  auto s = loa_db::new_loas();
  s->lbl = "P";
  s->factor = 1.0;
  s->fltype = fltype;
  s->flpar.nodcen = npoin;
  s->flpar.lc = 1;
  s->icent = 1000;
  s->angvel = 10.0;
  s->bpoin = {0.0, 0.0, 1.0};
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
      for (const auto& t : {std::array<int, 3>{a, b, c}, std::array<int, 3>{a, c, d}}) {
        auto g = std::make_unique<loa_db::foll_seg>();
        g->nnode = 3;
        g->lnofl = {t[0], t[1], t[2], 0};
        g->fload = 1.0;
        loa_db::add_rec(std::move(g), s->headf, s->tailf);
        ++s->numfl;
      }
    }
  loa_db::add_loas(std::move(s), loa_db::headls, loa_db::taills);
  ctrl_db::nload = 1;
  loa_db::ifloa = loa_db::icloa = 1;
  loass.allocate(1);
  loass(1) = 1;
  // One constant curve.
  curv_db::nlcur = 1, curv_db::numpac = 6;
  curv_db::curpa.allocate(6);
  curv_db::curpa(1) = 2, curv_db::curpa(2) = 1, curv_db::curpa(4) = 0.0, curv_db::curpa(5) = 1e30;
  curv_db::curpa(6) = 1.0;
}

void follower(benchmark::State& state, const char* fltype) {
  plate(fltype);
  int istop = 0;
  for (auto _ : state) {
    loadfl(0.5, istop);
    benchmark::DoNotOptimize(npo_db::resid.data());
    benchmark::ClobberMemory();
  }
  // The time of one segment and step in nanoseconds: the inverse of a rate
  // of 1e-9 per segment.
  state.counters["ns/segment"] = benchmark::Counter(1e-9 * double(state.iterations()) * loa_db::headls->numfl,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LoadflSimple(benchmark::State& state) { follower(state, "SIMPLE"); }
void BM_LoadflInflat(benchmark::State& state) { follower(state, "INFLAT"); }

void BM_Loadce(benchmark::State& state) {
  plate("SIMPLE");
  int istop = 0;
  for (auto _ : state) {
    loadce(0.5, istop);
    benchmark::DoNotOptimize(npo_db::resid.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns/node"] = benchmark::Counter(1e-9 * double(state.iterations()) * ctrl_db::npoin,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_LoadflSimple)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadflInflat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Loadce)->Unit(benchmark::kMicrosecond);

}  // namespace
