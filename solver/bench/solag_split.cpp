// The refinement pass of a SOLAG blank (splitelements18) on sheets of
// n x n x 2 unit hexahedra, a band of every fifth column of stacks marked:
// the children, their nodes and face neighbours, their state, the
// node-to-element table, the nodal arrays and the hanging-node table.
// It runs once per refinement pass, not in the step loop; the figure is the
// time per element of the set before the pass ("per_elem") and must stay
// linear in the sheet: the complexity fit is printed. The sheet is built
// anew outside the timing for every pass.
#include <benchmark/benchmark.h>

#include <memory>

#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/nar_db.h"
#include "mainp/npo_db.h"
#include "solag/ele18_db.h"
#include "solag/refinement18.h"
#include "solag_sheet.h"

namespace {

using namespace vosk;
using namespace vosk::ele18_db;

constexpr int split_layers = 2;

ele18_set* split_build(int n) {
  npo_db::reset();
  nar_db::reset();  // the hanging nodes of the last pass
  kinc_db::naris = 0;
  bench::solag_sheet_nodes(n, split_layers, 0.05);
  const int npoin = ctrl_db::npoin;
  ctrl_db::ndofn = 3;
  npo_db::coorc = npo_db::coora;
  npo_db::coors = npo_db::coora;
  npo_db::velnp.allocate(3, npoin);
  npo_db::reflengthcurrent.allocate(npoin);
  npo_db::reflevel.allocate(npoin);

  ele18_db::reset();
  auto s = bench::solag_sheet_set(
      n, split_layers,
      [](ele18& e, int i, int, int) {
        e.matno = 1;
        e.reflength = 1.0;
        e.split = i % 5 == 0;
      },
      [](int) { return false; });
  s->sname = "BLANK";
  s->ngaus = 8;
  s->minelementlengthallowed = 0.1;
  computeinverseconnectivity18(*s);
  neigele18(*s);
  ele18_set* r = s.get();
  add_ele18(std::move(s), ele18_db::head, ele18_db::tail);
  return r;
}

void BM_splitelements18(benchmark::State& state) {
  const int n = int(state.range(0));
  int nelem = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ele18_set* s = split_build(n);
    nelem = s->nelem;
    state.ResumeTiming();
    splitelements18(*s, 1, 1);
    benchmark::DoNotOptimize(s->nelem);
  }
  state.SetComplexityN(nelem);
  state.counters["per_elem"] = benchmark::Counter(double(nelem) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_splitelements18)->RangeMultiplier(4)->Range(32, 256)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
