// The per-step update of the refinement domains of the tool surfaces: eight
// rotating tools of 2 x 40 x 40 triangles with two refinement domains each,
// as the step loop asks it at every step ("per_step": one call over all
// tools). "still" leaves the tools where they are, so no domain is rebuilt;
// "rebuild" moves them more than a cell at every step, so every domain is
// rebuilt over its tool and its cells are marked again.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "cont4/cont4_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "surface/surface_db.h"

namespace {

using namespace vosk;

constexpr int refdb_m = 40;      // quadrilaterals per side of a tool
constexpr int refdb_tools = 8;

int refdb_node(int tool, int i, int j) { return 1 + tool * (refdb_m + 1) * (refdb_m + 1) + i + (refdb_m + 1) * j; }

// The tools side by side, each a gently curved sheet with a sharp fold.
void refdb_model() {
  const int per = (refdb_m + 1) * (refdb_m + 1);
  ctrl_db::ndime = 3;
  ctrl_db::npoin = refdb_tools * per;
  npo_db::label.allocate(ctrl_db::npoin);
  npo_db::coora.allocate(3, ctrl_db::npoin);
  for (int t = 0; t < refdb_tools; ++t)
    for (int j = 0; j <= refdb_m; ++j)
      for (int i = 0; i <= refdb_m; ++i) {
        const int k = refdb_node(t, i, j);
        npo_db::label(k) = k;
        npo_db::coora(1, k) = 0.05 * i + 3.0 * t;
        npo_db::coora(2, k) = 0.05 * j;
        npo_db::coora(3, k) = i > refdb_m / 2 ? -0.05 * (i - refdb_m / 2) : 0.0;
      }
  npo_db::coord = npo_db::coora;
  npo_db::coorc = npo_db::coora;

  cont4_db::reset();
  for (int t = 0; t < refdb_tools; ++t) {
    auto s = std::make_unique<surf3_db>();
    s->sname = "TOOL" + std::to_string(t + 1);
    s->surfacetype = "TOOL";
    s->setmovement("ROTATION");
    s->ncnod = per;
    s->nsegm = 2 * refdb_m * refdb_m;
    s->lcnod.allocate(s->ncnod);
    s->nr.allocate(ctrl_db::npoin);
    for (int p = 1; p <= per; ++p) {
      s->lcnod(p) = refdb_node(t, 0, 0) + p - 1;
      s->nr(s->lcnod(p)) = p;
    }
    s->lcseg.allocate(3, s->nsegm);
    int e = 0;
    for (int j = 0; j < refdb_m; ++j)
      for (int i = 0; i < refdb_m; ++i) {
        const int a = refdb_node(t, i, j), b = refdb_node(t, i + 1, j), c = refdb_node(t, i + 1, j + 1),
                  d = refdb_node(t, i, j + 1);
        ++e;
        s->lcseg(1, e) = a, s->lcseg(2, e) = b, s->lcseg(3, e) = c;
        ++e;
        s->lcseg(1, e) = a, s->lcseg(2, e) = c, s->lcseg(3, e) = d;
      }
    cont4_db::setupsurface_surf3_db(*s, {});
    cont4_db::add3_srf(std::move(s), cont4_db::shead, cont4_db::stail);
  }

  auto& ar = mautorefinement::autorefinement;
  mautorefinement::reset();
  ar.activate();
  ar.maxinitialthickness = 0.05;
  ar.maxlengththicknessratio = 10.0;  // REF_0 and REF_1
  ar.initialize();
  surface_db::createdomainsautorefinement("TOOLS");
  surface_db::updatedomainsautorefinement();  // the reference nodes are chosen
}

// One step of the tools: every node moves by dx along x.
void refdb_move(double dx) {
  npo_db::coorc = npo_db::coora;
  double* x = npo_db::coora.data();
  for (int n = 0; n < ctrl_db::npoin; ++n) x[3 * n] += dx;
}

void BM_RefinementDomainsStill(benchmark::State& state) {
  refdb_model();
  for (auto _ : state) {
    surface_db::updatedomainsautorefinement();
    benchmark::ClobberMemory();
  }
  state.counters["per_step"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate |
                                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_RefinementDomainsStill);

void BM_RefinementDomainsRebuild(benchmark::State& state) {
  refdb_model();
  for (auto _ : state) {
    state.PauseTiming();
    refdb_move(0.25);  // more than the larger cell side (0.2 of REF_1)
    state.ResumeTiming();
    surface_db::updatedomainsautorefinement();
    benchmark::ClobberMemory();
  }
  state.counters["per_step"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate |
                                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_RefinementDomainsRebuild);

}  // namespace
