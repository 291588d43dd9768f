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
#include "solag_sheet.h"

namespace {

using namespace vosk;
using namespace vosk::ele18_db;

constexpr int layers = 4;

// The sheet of n x n x 4 unit hexahedra; with turned, the elements of
// every other layer have their in-plane numbering turned by one corner.
std::unique_ptr<ele18_set> topology_sheet(int n, bool turned) {
  return bench::solag_sheet_set(
      n, layers, [](ele18&, int, int, int) {}, [turned](int k) { return turned && k % 2 == 1; });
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
