// Contact-4 search per slave node: the projection of a slave node on a tool
// surface walking from the segment found in the previous step, and the
// fresh location of a node through the pair's cube grid (cube of the node,
// nearest candidate, projection). A wavy 200 x 200-quad tool (80 000
// triangles) and 40 000 slave nodes 0.02 below it; "per_node" is the time of
// one slave node.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cont4/cont4_db.h"
#include "cont4/cont4_search.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace {

using namespace vosk;
using geomdim::dim;

constexpr int cpb_m = 200;   // tool grid of m x m quadrilaterals
constexpr int cpb_s = 200;   // slave nodes s x s
constexpr double cpb_pen = 0.02;

double cpb_z(double x, double y) { return 0.3 * std::sin(0.05 * x) * std::cos(0.04 * y); }
int cpb_node(int i, int j) { return 1 + i + (cpb_m + 1) * j; }

struct cpb_model {
  std::unique_ptr<surf3_db> tool;
  pair3_db pair;
  int ntool = 0, nslave = 0;
  imat issdb;
  rmat rssdb, prdat;
  std::vector<int> start;  // segment found by a first projection

  cpb_model() {
    ntool = (cpb_m + 1) * (cpb_m + 1);
    nslave = cpb_s * cpb_s;
    ctrl_db::ndime = 3;
    ctrl_db::npoin = ntool + nslave;
    npo_db::coora.allocate(3, ctrl_db::npoin);
    for (int j = 0; j <= cpb_m; ++j)
      for (int i = 0; i <= cpb_m; ++i) {
        const int k = cpb_node(i, j);
        npo_db::coora(1, k) = i;
        npo_db::coora(2, k) = j;
        npo_db::coora(3, k) = cpb_z(i, j);
      }
    for (int j = 0; j < cpb_s; ++j)
      for (int i = 0; i < cpb_s; ++i) {
        const int k = ntool + 1 + i + cpb_s * j;
        const double x = 0.3 + i * double(cpb_m - 1) / cpb_s, y = 0.6 + j * double(cpb_m - 1) / cpb_s;
        npo_db::coora(1, k) = x;
        npo_db::coora(2, k) = y;
        npo_db::coora(3, k) = cpb_z(x, y) - cpb_pen;
      }
    npo_db::coord = npo_db::coora;
    npo_db::coorc = npo_db::coora;
    ctrl_db::dtime = 1e-3;
    ctrl_db::istep = 1;

    tool = std::make_unique<surf3_db>();
    surf3_db& s = *tool;
    s.sname = "TOOL";
    s.ncnod = ntool;
    s.nsegm = 2 * cpb_m * cpb_m;
    s.lcnod.allocate(s.ncnod);
    s.nr.allocate(ctrl_db::npoin);
    for (int i = 1; i <= s.ncnod; ++i) s.lcnod(i) = s.nr(i) = i;
    s.lcseg.allocate(3, s.nsegm);
    int c = 0;
    for (int j = 0; j < cpb_m; ++j)
      for (int i = 0; i < cpb_m; ++i) {
        ++c;
        s.lcseg(1, c) = cpb_node(i, j), s.lcseg(2, c) = cpb_node(i + 1, j), s.lcseg(3, c) = cpb_node(i + 1, j + 1);
        ++c;
        s.lcseg(1, c) = cpb_node(i, j), s.lcseg(2, c) = cpb_node(i + 1, j + 1), s.lcseg(3, c) = cpb_node(i, j + 1);
      }
    cont4_db::setupsurface_surf3_db(s, {});

    cont4_db::npair = 1;
    pair.cutoff = -0.5;
    pair.cutoffborders = -0.1;
    dim dm;
    cont4_db::gridstep_cscm(pair, s, nslave, npo_db::coora, true, false, dm);
    issdb.allocate(4, nslave);
    rssdb.allocate(5, nslave);
    prdat.allocate(11, nslave);
    start.resize(std::size_t(nslave));
    for (int i = 1; i <= nslave; ++i) {
      locate(i);
      start[std::size_t(i - 1)] = issdb(1, i);
    }
  }

  // Projection of slave node i from segment nearn.
  void project(int i, int nearn) {
    surf3_db& s = *tool;
    const int isn = ntool + i;
    double cutof = pair.cutoff;
    const dim tn{0, 0, -1};
    cont4_db::projt4l4(npo_db::coora.ptr(1, isn), nearn, npo_db::coora, isn, s.lcseg, {rssdb.ptr(1, i)}, s.nhseg,
                       s.nhsegside, s.nr, s.lcelnod, s.nodesborder, s.segmentborderside, {issdb.ptr(1, i)},
                       {prdat.ptr(1, i)}, 0.0, cutof, false, false, tn, s, pair);
  }

  // Cube of slave node i, the nearest candidate and the projection.
  void locate(int i) {
    const double* xs = npo_db::coora.ptr(1, ntool + i);
    int icube = 0;
    cscm_mod::nodeclass3(xs, pair.pmin, pair.pmax, pair.nx, pair.ny, pair.nz, icube);
    if (icube < 1 || icube > pair.ncubes) return;
    const int poss = pair.cubpos(icube);
    if (poss == 0) return;
    const cube_& cube = pair.ce(poss);
    int nearn = 0;
    cont4_db::nears4(*tool, tool->lcseg, cube.elems, cube.nelem, nearn, xs, dim{0, 0, 1});
    if (nearn > 0) project(i, nearn);
  }
};

cpb_model& cpb_shared() {
  static cpb_model m;
  return m;
}

void BM_projt4l4_walk(benchmark::State& state) {
  cpb_model& m = cpb_shared();
  for (auto _ : state) {
    for (int i = 1; i <= m.nslave; ++i) m.project(i, m.start[std::size_t(i - 1)]);
    benchmark::DoNotOptimize(m.prdat(1, 1));
  }
  state.counters["per_node"] = benchmark::Counter(double(state.iterations()) * m.nslave,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  int in_contact = 0;
  for (int i = 1; i <= m.nslave; ++i) in_contact += m.prdat(7, i) >= 11.0;
  state.counters["in_contact"] = in_contact;
}
BENCHMARK(BM_projt4l4_walk)->Unit(benchmark::kMillisecond);

void BM_projt4l4_grid(benchmark::State& state) {
  cpb_model& m = cpb_shared();
  for (auto _ : state) {
    for (int i = 1; i <= m.nslave; ++i) m.locate(i);
    benchmark::DoNotOptimize(m.prdat(1, 1));
  }
  state.counters["per_node"] = benchmark::Counter(double(state.iterations()) * m.nslave,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["cube_side"] = m.pair.ri;
}
BENCHMARK(BM_projt4l4_grid)->Unit(benchmark::kMillisecond);

}  // namespace
