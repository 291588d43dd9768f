// The closing of the tools before the first step: a punch of m x m cells
// ([2, 8]^2, facing down) 5.02 above a blank of m x m cells ([0, 10]^2) that
// lies 3.03 above a die of m x m cells ([-5, 15]^2), t = 1, the punch on a
// trapezoidal curve. "launch" is the whole closing (two cycles: domains,
// the steps through them, the projection with the contact search, the
// moves); "domain_steps" is the stepping through the closing domains alone
// from 5.02 above the blank to the first marked cell (17 steps), reported
// per step and per node of punch and blank. "orientation" is the whole
// orientation of the tools (ANORM: the trial closing, the split into pieces,
// the distances, the turn of the punch, which faces away here, and the
// geometry of every surface again); "expansion" is the distance search of one
// piece of the punch towards a blank out of its way (99999 passes), reported
// per probe point.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "autoClosing/mautoclosing.h"
#include "autoNormals/mautonormals.h"
#include "cont4/cont4_db.h"
#include "cont4/cont4_search.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace {

using namespace vosk;

struct tcl_grid {
  const char* name;
  double x0, side, z;
  bool up;
  const char* type;
  const char* movement;
};

void tcl_model(int m, bool punchup = false) {
  const tcl_grid grids[3] = {{"PUNCH", 2.0, 6.0, 5.02, punchup, "TOOL", "TRANSLATION"},
                             {"BLANK", 0.0, 10.0, 0.0, true, "BLANK", "FREE"},
                             {"DIE", -5.0, 20.0, -3.03, true, "TOOL", "FIXED"}};
  const int per = (m + 1) * (m + 1);
  ctrl_db::ndime = 3;
  ctrl_db::npoin = 3 * per;
  ctrl_db::initialminthickness = 1.0;
  ctrl_db::dtime = 1.0e-3;
  ctrl_db::ttime = 0.0;
  ctrl_db::endtm = 100.0;
  ctrl_db::istep = 1;
  npo_db::label.allocate(ctrl_db::npoin);
  npo_db::coora.allocate(3, ctrl_db::npoin);
  for (int g = 0; g < 3; ++g)
    for (int j = 0; j <= m; ++j)
      for (int i = 0; i <= m; ++i) {
        const int k = 1 + g * per + i + (m + 1) * j;
        npo_db::label(k) = k;
        npo_db::coora(1, k) = grids[g].x0 + grids[g].side * i / m;
        npo_db::coora(2, k) = grids[g].x0 + grids[g].side * j / m;
        npo_db::coora(3, k) = grids[g].z;
      }
  npo_db::coord = npo_db::coora;
  npo_db::coorc = npo_db::coora;

  cont4_db::reset();
  cont4_db::resetsearch();
  for (int g = 0; g < 3; ++g) {
    auto s = std::make_unique<surf3_db>();
    s->sname = grids[g].name;
    s->surfacetype = grids[g].type;
    s->movement = grids[g].movement;
    s->ncnod = per;
    s->nsegm = 2 * m * m;
    s->lcnod.allocate(per);
    s->nr.allocate(ctrl_db::npoin);
    for (int p = 1; p <= per; ++p) {
      s->lcnod(p) = g * per + p;
      s->nr(s->lcnod(p)) = p;
    }
    s->lcseg.allocate(3, s->nsegm);
    int e = 0;
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) {
        const int a = 1 + g * per + i + (m + 1) * j, b = a + 1, c = a + m + 2, d = a + m + 1;
        const int t[2][3] = {{a, b, c}, {a, c, d}};
        for (const auto& v : t) {
          ++e;
          s->lcseg(1, e) = v[0];
          s->lcseg(2, e) = grids[g].up ? v[1] : v[2];
          s->lcseg(3, e) = grids[g].up ? v[2] : v[1];
        }
      }
    cont4_db::setupsurface_surf3_db(*s, {});
    cont4_db::add3_srf(std::move(s), cont4_db::shead, cont4_db::stail);
    ++cont4_db::nsurf;
  }
  for (const char* master : {"PUNCH", "DIE"}) {
    std::unique_ptr<pair3_db> p;
    cont4_db::new_pair3(p);
    p->pname = std::string(master) + "P";
    p->slave = "BLANK";
    p->master = master;
    p->imast = master[0] == 'P' ? 1 : 3;
    p->islav = 2;
    p->mtsur = p->slsur = 1;
    p->npenal = p->tpenal = 0.3;
    p->cutoff = -0.3;
    p->end = 1.0e9;
    cont4_db::slavearrays_pair3_db(*p, per, p->cutoff);
    cont4_db::add_pair3(std::move(p), cont4_db::headp, cont4_db::tailp);
    ++cont4_db::npair;
  }
  surfacemovementcurve& c = cont4_db::shead->movementcurve;
  c.curvetype = 3;
  c.curverepresents = -1;
  c.numberofpoints = 4;
  c.isanycurveactive = true;
  c.movementcurve.allocate(8);
  const double pts[8] = {0.0, 0.0, 1.0, 1.0, 9.0, 1.0, 10.0, 0.0};
  for (int i = 1; i <= 8; ++i) c.movementcurve(i) = pts[i - 1];
  c.vectordirector = {0.0, 0.0, -1.0};
}

void BM_closing_launch(benchmark::State& state) {
  const int m = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    tcl_model(m);
    mautoclosing::autoclosing_ ac;
    state.ResumeTiming();
    ac.launch("ALL", "ALL", false);
    benchmark::DoNotOptimize(ctrl_db::ttime);
  }
  state.counters["nodes"] = 3.0 * (m + 1) * (m + 1);
}
BENCHMARK(BM_closing_launch)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_closing_domain_steps(benchmark::State& state) {
  const int m = int(state.range(0));
  long long steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tcl_model(m);
    mautoclosing::autoclosing_ ac;
    ac.createdomains();
    ac.initialize("HEXA", "ALL", false);
    rvec acum(1);
    acum.fill(0.0);
    std::string moving, target;
    bool eos = false;
    state.ResumeTiming();
    ac.approximationbyhexasmethod(acum, moving, target, eos);
    state.PauseTiming();
    steps += (long long)(acum(1) / 0.25 + 0.5) + 2;  // forward steps and the tested contact position
    ac.deletedomains();
    state.ResumeTiming();
  }
  // Per step, the nodes of both sides are looked up once each.
  state.counters["per_step_node"] = benchmark::Counter(double(steps) * 2.0 * (m + 1) * (m + 1),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_closing_domain_steps)->Arg(60)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_orientation_launch(benchmark::State& state) {
  const int m = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    tcl_model(m, true);
    mautonormals::autonormals_ an;
    state.ResumeTiming();
    an.launch();
    benchmark::DoNotOptimize(cont4_db::shead->lcseg(2, 1));
  }
  state.counters["nodes"] = 3.0 * (m + 1) * (m + 1);
}
BENCHMARK(BM_orientation_launch)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_orientation_expansion(benchmark::State& state) {
  const int m = int(state.range(0));
  tcl_model(m);
  // The blank far to the side: no probe ever finds it.
  for (int n = (m + 1) * (m + 1) + 1; n <= 2 * (m + 1) * (m + 1); ++n) npo_db::coora(1, n) += 1000.0;
  surf3_db& blank = *cont4_db::shead->next;
  blank.createdomain("AUTONORMALS", mautonormals::orientationdomainname(blank), {0.3, 0.3, 0.3}, 1);
  blank.markdomain("SWP", "ALL");
  mautonormals::surfaceforswap_ piece;
  piece.surface = cont4_db::shead.get();
  piece.computesubsurfaces();
  for (auto _ : state) {
    double offset = 0.0;
    mautonormals::gapbetweensurfaces(piece, 1, &blank, offset);
    benchmark::DoNotOptimize(offset);
  }
  // Two probes a node and a pass.
  state.counters["per_probe"] = benchmark::Counter(double(state.iterations()) * 99999.0 * 2.0 * (m + 1) * (m + 1),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_orientation_expansion)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
