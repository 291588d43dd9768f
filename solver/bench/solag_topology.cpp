// The topology of a SOLAG set on sheets of n x n x 4 hexahedra: the
// node-to-element table (computeinverseconnectivity18), the face-neighbour
// search (neigele18), the stack alignment of a sheet whose every other
// layer is turned (align18) and the boundary surfaces (surf18). All must
// grow linearly with the set: the complexity fit is printed with the
// figures.
#include <benchmark/benchmark.h>

#include <memory>

#include "mainp/ctrl_db.h"
#include "mainp/surf_db.h"
#include "solag/ele18_db.h"

namespace {

using namespace vosk;
using namespace vosk::ele18_db;

constexpr int layers = 4;

// The sheet of n x n x 4 unit hexahedra, node (i, j, k) numbered
// 1 + i + (n + 1) (j + (n + 1) k); with turned, the elements of every other layer have their
// in-plane numbering turned by one corner.
std::unique_ptr<ele18_set> topology_sheet(int n, bool turned) {
  auto s = std::make_unique<ele18_set>();
  auto node = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
  int count = 0;
  for (int k = 0; k < layers; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        std::unique_ptr<ele18> e;
        new_ele18e(e);
        e->numel = ++count;
        const int c[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
        const int shift = turned && k % 2 == 1 ? 1 : 0;
        for (int a = 0; a < 4; ++a) {
          const int b = (a + shift) % 4;
          e->lnods(a + 1) = node(c[b][0], c[b][1], k);
          e->lnods(a + 5) = node(c[b][0], c[b][1], k + 1);
        }
        add_ele18e(std::move(e), s->head, s->tail);
      }
  s->nelem = count;
  updatepelems18(*s);
  return s;
}

void per_element(benchmark::State& state, int nelem) {
  state.SetComplexityN(nelem);
  state.counters["per_elem"] = benchmark::Counter(double(nelem) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_computeinverseconnectivity18(benchmark::State& state) {
  auto s = topology_sheet(int(state.range(0)), false);
  for (auto _ : state) {
    computeinverseconnectivity18(*s);
    benchmark::DoNotOptimize(s->ic_inverseconnectivity.data());
  }
  per_element(state, s->nelem);
}

void BM_neigele18(benchmark::State& state) {
  auto s = topology_sheet(int(state.range(0)), false);
  computeinverseconnectivity18(*s);
  for (auto _ : state) {
    s->iscomputedneighbor = false;
    neigele18(*s);
    benchmark::DoNotOptimize(s->pelems(1).p->neighbors.data());
  }
  per_element(state, s->nelem);
}

void BM_align18_turned(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto s = topology_sheet(n, true);
    computeinverseconnectivity18(*s);
    state.ResumeTiming();
    align18(*s);
    benchmark::DoNotOptimize(s->pelems(1).p->lnods.data());
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  per_element(state, n * n * layers);
}

void BM_surf18(benchmark::State& state) {
  const int n = int(state.range(0));
  auto s = topology_sheet(n, false);
  computeinverseconnectivity18(*s);
  ctrl_db::npoin = (n + 1) * (n + 1) * (layers + 1);
  for (auto _ : state) {
    surf_db::surfa = surf_db::new_srf();
    surf18(*s);
    benchmark::DoNotOptimize(surf_db::surfa->nelem);
    state.PauseTiming();
    surf_db::dalloc_srf(surf_db::surfa);
    state.ResumeTiming();
  }
  per_element(state, s->nelem);
}

}  // namespace

BENCHMARK(BM_computeinverseconnectivity18)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_neigele18)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_align18_turned)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_surf18)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity();
