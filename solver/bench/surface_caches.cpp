// Contact-4 surface work: the node-normal cache as the contact search asks
// it for every slave node and step (an entry still fresh, and one refreshed
// at every call, on one thread and on several threads sharing the surface),
// and the reading of a 200 978-triangle blank surface from ELEMENTS cards
// (splitting, the duplicate search and the node list); the segment-
// curvature cache as the projection of the search asks it (fresh, and
// refreshed at every call); the set-up derivations of that surface.
// "per_call" is the time of one cache call; "per_segment" that of one card
// of the read or one triangle of the set-up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "cont2/csdata.h"
#include "cont4/cont4_db.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"

namespace {

using namespace vosk;

constexpr int surfb_m = 317;  // grid of m x m quadrilaterals, two triangles each

// Internal node of grid point (i, j).
int surfb_node(int i, int j) { return 1 + i + (surfb_m + 1) * j; }

void surfb_nodes() {
  const int n = (surfb_m + 1) * (surfb_m + 1);
  ctrl_db::ndime = 3;
  ctrl_db::npoin = n;
  npo_db::label.allocate(n);
  npo_db::coora.allocate(3, n);
  for (int j = 0; j <= surfb_m; ++j)
    for (int i = 0; i <= surfb_m; ++i) {
      const int k = surfb_node(i, j);
      npo_db::label(k) = k;
      npo_db::coora(1, k) = i;
      npo_db::coora(2, k) = j;
      npo_db::coora(3, k) = std::sin(0.05 * i) * std::cos(0.04 * j);
    }
  npo_db::coord = npo_db::coora;
}

std::unique_ptr<surf3_db> surfb_surface() {
  surfb_nodes();
  auto s = std::make_unique<surf3_db>();
  s->ncnod = ctrl_db::npoin;
  s->nsegm = 2 * surfb_m * surfb_m;
  s->lcnod.allocate(s->ncnod);
  s->nr.allocate(s->ncnod);
  for (int i = 1; i <= s->ncnod; ++i) s->lcnod(i) = s->nr(i) = i;
  s->lcseg.allocate(3, s->nsegm);
  int c = 0;
  for (int j = 0; j < surfb_m; ++j)
    for (int i = 0; i < surfb_m; ++i) {
      ++c;
      s->lcseg(1, c) = surfb_node(i, j), s->lcseg(2, c) = surfb_node(i + 1, j), s->lcseg(3, c) = surfb_node(i + 1, j + 1);
      ++c;
      s->lcseg(1, c) = surfb_node(i, j), s->lcseg(2, c) = surfb_node(i + 1, j + 1), s->lcseg(3, c) = surfb_node(i, j + 1);
    }
  s->computeinverseconnectivitymatrix();
  ctrl_db::istep = 1;
  s->computenormalatsegments();
  s->computenormalatnodes();
  return s;
}

surf3_db* surfb_shared = nullptr;

void BM_getnormalatnode(benchmark::State& state) {
  static std::unique_ptr<surf3_db> s;
  if (state.thread_index() == 0) {
    s = surfb_surface();
    surfb_shared = s.get();
  }
  const int each = int(state.range(0));
  double sum = 0.0;
  for (auto _ : state) {
    surf3_db& t = *surfb_shared;
    for (int i = 1 + state.thread_index(); i <= t.ncnod; i += state.threads()) sum += t.getnormalatnode(i, each)[2];
    benchmark::DoNotOptimize(sum);
  }
  const double calls = double(surfb_shared->ncnod) / state.threads();
  state.counters["per_call"] = benchmark::Counter(double(state.iterations()) * calls,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// each 200: the entry is fresh (read only); each 0: recomputed at every call.
BENCHMARK(BM_getnormalatnode)->Arg(200)->Arg(0)->ThreadRange(1, 4)->UseRealTime();

void BM_csdata_blank(benchmark::State& state) {
  surfb_nodes();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vosk_bench_surface";
  std::filesystem::create_directories(dir);
  const std::string deck = (dir / "blank.dat").string();
  {
    std::ofstream f(deck);
    f << "ELEMENTS\n";
    for (int j = 0; j < surfb_m; ++j)
      for (int i = 0; i < surfb_m; ++i)
        f << surfb_node(i, j) << " " << surfb_node(i + 1, j) << " " << surfb_node(i + 1, j + 1) << " "
          << surfb_node(i, j + 1) << "\n";
    f << "END_ELEMENTS\nEND_SURFACE\n";
  }
  fio::open(3, (dir / "blank.rsn").string(), {fio::form::formatted, fio::status::replace});
  const int nsexx = 2 * surfb_m * surfb_m, ncnxx = 3 * nsexx;
  ivec lcnod(ncnxx);
  imat lcseg(3, nsexx);
  for (auto _ : state) {
    fio::close(4);
    fio::open(4, deck, {fio::form::formatted, fio::status::old, fio::position::asis, fio::action::read});
    int ncnod = 0, nsegm = 1;
    double thick = 0.0;
    csdata(ncnod, nsegm, ncnxx, nsexx, 3, lcnod, lcseg, 0, npo_db::coord, "BLANK", thick);
    esets_db::delete_name("BLANK", 5);
    benchmark::DoNotOptimize(nsegm);
  }
  fio::close(4);
  fio::close(3);
  std::filesystem::remove_all(dir);
  state.counters["per_segment"] = benchmark::Counter(double(state.iterations()) * nsexx,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_csdata_blank)->Unit(benchmark::kMillisecond);

void BM_getcurvatureatsegment(benchmark::State& state) {
  static std::unique_ptr<surf3_db> s;
  if (state.thread_index() == 0) {
    s = surfb_surface();
    s->curved = true;
    cont4_db::setupsurface_surf3_db(*s, {});
    ctrl_db::istep = 2;
    surfb_shared = s.get();
  }
  const int each = int(state.range(0));
  double sum = 0.0;
  for (auto _ : state) {
    surf3_db& t = *surfb_shared;
    for (int i = 1 + state.thread_index(); i <= t.nsegm; i += state.threads())
      sum += t.getcurvatureatsegment(i, each)[2];
    benchmark::DoNotOptimize(sum);
  }
  const double calls = double(surfb_shared->nsegm) / state.threads();
  state.counters["per_call"] = benchmark::Counter(double(state.iterations()) * calls,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// each 100: the entry is fresh; each 0: recomputed (with three node-normal
// reads, fresh) at every call.
BENCHMARK(BM_getcurvatureatsegment)->Arg(100)->Arg(0)->ThreadRange(1, 4)->UseRealTime();

void BM_setupsurface(benchmark::State& state) {
  std::unique_ptr<surf3_db> s = surfb_surface();
  s->curved = true;
  for (auto _ : state) cont4_db::setupsurface_surf3_db(*s, {});
  state.counters["per_segment"] = benchmark::Counter(double(state.iterations()) * s->nsegm,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_setupsurface)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
