// Where a SOLAG blank is refined, on sheets of n x n x 2 hexahedra whose top
// nodes form the blank's contact surface: the nodal reference lengths and
// levels (reflength18, reflevelonnodes18: at every renumbering), the
// element levels (reflevel18: once per set), the refinement check of the
// step loop (checkrefinement18, every few hundred steps: "per_node" over
// the blank's nodes) against a tool whose refinement domain is marked along
// a band across the sheet, and the selection of the elements to split
// (markelementstosplit18 and verifymeshregularity18, "per_elem"). All must
// grow linearly with the sheet: the complexity fit is printed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "autoRefinement/mautorefinement.h"
#include "cont4/cont4_db.h"
#include "cont4/mdomain.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "solag/ele18_db.h"
#include "solag/refinement18.h"
#include "solag_sheet.h"

namespace {

using namespace vosk;
using namespace vosk::ele18_db;

constexpr int marks_layers = 2;

struct marks_model {
  int n = 0;
  ele18_set* set = nullptr;
  surf3_db* blank = nullptr;
};

// The sheet of unit cells 0.1 thick, its blank surface and a tool whose
// domain asks for half the length along the band 0.4 n <= x < 0.6 n.
marks_model marks_build(int n) {
  marks_model m;
  m.n = n;
  const int npoin = (n + 1) * (n + 1) * (marks_layers + 1);
  bench::solag_sheet_nodes(n, marks_layers, 0.05);
  npo_db::reflengthcurrent = rvec(npoin);
  npo_db::reflevel = ivec(npoin);

  ele18_db::reset();
  auto s = bench::solag_sheet_set(n, marks_layers);
  s->sname = "BLANK";
  s->initialminthickness = 0.1;
  s->initialmaxlengththicknessratio = 10.0;
  s->minelementlengthallowed = 0.1;
  s->maxrefinementlevel = 4;
  computeinverseconnectivity18(*s);
  neigele18(*s);
  reflength18(*s);
  reflevel18(*s);
  reflevelonnodes18(*s);
  m.set = s.get();
  add_ele18(std::move(s), ele18_db::head, ele18_db::tail);

  cont4_db::reset();
  auto b = std::make_unique<surf3_db>();
  b->sname = "BLANK";
  b->surfacetype = "BLANK";
  const int nc = (n + 1) * (n + 1);
  b->ncnod = nc;
  b->nsegm = 2 * n * n;
  b->lcnod.allocate(nc);
  b->nr.allocate(npoin);
  for (int q = 1; q <= nc; ++q) {
    b->lcnod(q) = bench::solag_sheet_node(n, 0, 0, marks_layers) + q - 1;
    b->nr(b->lcnod(q)) = q;
  }
  b->lcseg.allocate(3, b->nsegm);
  int t = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = bench::solag_sheet_node(n, i, j, marks_layers);
      const int c = bench::solag_sheet_node(n, i + 1, j + 1, marks_layers);
      b->lcseg(1, ++t) = a, b->lcseg(2, t) = a + 1, b->lcseg(3, t) = c;
      b->lcseg(1, ++t) = a, b->lcseg(2, t) = c, b->lcseg(3, t) = c - 1;
    }
  cont4_db::setupsurface_surf3_db(*b, {});
  b->computereflengthcurrent();
  b->computereflevel();
  b->computenodesabletoberefined(0.1);
  b->freshmarkingarrays();
  // Every node bent enough: the angles as laid out, not recomputed.
  b->angleatnodes.compute(nc, [](int) { return 10.0; });
  b->angleatnodes.isnecessarytoupdate = false;
  m.blank = b.get();
  cont4_db::add3_srf(std::move(b), cont4_db::shead, cont4_db::stail);

  auto tool = std::make_unique<surf3_db>();
  tool->sname = "PUNCH";
  tool->surfacetype = "TOOL";
  auto d = std::make_unique<domain_>();
  mdomain::initializershortbyminmaxpoints_domain_(*d, 1, "PUNCH_REF_0", {1.0, 1.0, 1.0},
                                                   {-0.5, -0.5, -0.5, n + 0.5, n + 0.5, 0.5});
  ivec ids(nc);
  rvec f(nc);
  int marked = 0;
  for (int q = 1; q <= nc; ++q) {
    const int g = bench::solag_sheet_node(n, 0, 0, marks_layers) + q - 1;
    const double x = npo_db::coora(1, g);
    if (x < 0.4 * n || x >= 0.6 * n) continue;
    ids(++marked) = d->locatepointindomain(npo_db::coora.ptr(1, g));
    f(marked) = 5.0;  // times the thickness 0.1: half the length
  }
  ids.resize(marked);
  f.resize(marked);
  d->info.markhexa("CURVE", ids, f);
  mdomain::add_domain_(std::move(d), tool->domainhead, tool->domaintail);
  cont4_db::add3_srf(std::move(tool), cont4_db::shead, cont4_db::stail);

  auto& ar = mautorefinement::autorefinement;
  mautorefinement::reset();
  ar.activate();
  ar.domainnumbers = 1;
  ar.domains.assign(1, {});
  ar.domains[0].name = "REF_0";
  ar.useminnumberofnodestorefine = false;
  return m;
}

void marks_rate(benchmark::State& state, const char* name, int count) {
  state.SetComplexityN(count);
  state.counters[name] = benchmark::Counter(double(count) * double(state.iterations()),
                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_nodal_reflength_reflevel(benchmark::State& state) {
  marks_model m = marks_build(int(state.range(0)));
  for (auto _ : state) {
    reflength18(*m.set);
    reflevelonnodes18(*m.set);
    benchmark::DoNotOptimize(npo_db::reflevel.data());
  }
  marks_rate(state, "per_elem", m.set->nelem);
}

void BM_reflevel18(benchmark::State& state) {
  marks_model m = marks_build(int(state.range(0)));
  for (auto _ : state) {
    m.set->iscomputedreflevel = false;
    reflevel18(*m.set);
    benchmark::DoNotOptimize(m.set->pelems(1).p->reflevel);
  }
  marks_rate(state, "per_elem", m.set->nelem);
}

void BM_checkrefinement18(benchmark::State& state) {
  marks_model m = marks_build(int(state.range(0)));
  bool due = false;
  for (auto _ : state) {
    due = checkrefinement18(*m.set, false);
    benchmark::DoNotOptimize(due);
  }
  if (!due) state.SkipWithError("no refinement found");
  marks_rate(state, "per_node", m.blank->ncnod);
}

// The selection from the marks of one check; the split marks are cleared
// for the next round inside the timing (one pass over the elements).
void BM_selection(benchmark::State& state) {
  marks_model m = marks_build(int(state.range(0)));
  checkrefinement18(*m.set, false);
  bool any = false;
  for (auto _ : state) {
    for (int p = 1; p <= m.set->nelem; ++p) m.set->pelems(p).p->split = false;
    any = markelementstosplit18(*m.set);
    verifymeshregularity18(*m.set, 1, 1);
    benchmark::DoNotOptimize(any);
  }
  if (!any) state.SkipWithError("nothing marked");
  marks_rate(state, "per_elem", m.set->nelem);
}

}  // namespace

BENCHMARK(BM_nodal_reflength_reflevel)->RangeMultiplier(4)->Range(32, 512)->Complexity(benchmark::oN);
BENCHMARK(BM_reflevel18)->RangeMultiplier(4)->Range(32, 512)->Complexity(benchmark::oN);
BENCHMARK(BM_checkrefinement18)->RangeMultiplier(4)->Range(32, 512)->Complexity(benchmark::oN);
BENCHMARK(BM_selection)->RangeMultiplier(4)->Range(32, 512)->Complexity(benchmark::oN);
