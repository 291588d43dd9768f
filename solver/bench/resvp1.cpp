// The internal forces of a SPOT set per weld and step, on 1, 2, 4 and 8
// threads (the argument: BM_resvp1_six_node/8):
//   six_node  100 000 six-node welds between two sheets of 400 x 250 unit
//             squares 1 apart, one weld on a triangle of each pair of
//             squares, whose nodes go back and forth between the reference
//             and a configuration where the upper sheet has slid and
//             stretched, every node shaken a little and one upper node in
//             five pressed towards the lower sheet (the closing penalty);
//   two_node  100 000 spring-dampers between the nodes of the two sheets
//             (no rotations), on the same configurations.
// And the grain benchmarks BM_resvp1_six_node_grain and _two_node_grain
// (arguments: elements, threads; force_timing.h).
// Counter ns_per_elem: the median real time per weld and step (the residual
// zeroed before each call, untimed). Run as
//   bench_resvp1 --benchmark_filter='six_node|two_node'
// (CPU time and its ratio meaningful with OMP_WAIT_POLICY=passive).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "force_timing.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "spot/ele01_db.h"

namespace {

using namespace vosk;
using namespace vosk::ele01_db;

constexpr int nx = 400, ny = 250;
constexpr int nxn = nx + 1, nyn = ny + 1;
constexpr int sheet_nodes = nxn * nyn;

ele01_set* six = nullptr;
ele01_set* two = nullptr;
rmat x0, x1;  // the two configurations

int node(int i, int j, int k) { return 1 + i + nxn * j + sheet_nodes * k; }

void add_section() {
  auto m = mat_dba::ini_mat();
  m->matno = 1;
  m->mtype = 20;
  m->prope = rvec(6);
  m->prope = 0.0;
  m->prope(1) = 210000.0;
  m->prope(3) = 80769.0;
  mat_dba::mater& mr = *m;
  mat_dba::add_mat(std::move(m), mat_dba::mhead, mat_dba::mtail);
  ++mat_dba::numats;
  mat_dba::set_pmats();
  auto s = mat_dba::ini_sect();
  s->secno = 1;
  s->secty = 2;
  s->mabas = 1;
  s->mtbas = &mr;
  s->iprop = ivec(6);
  s->iprop = 0;
  s->rprop = rvec(12);
  s->rprop = 0.0;
  s->rprop(1) = 1000.0;  // ASTIFF
  s->rprop(3) = 2.0;     // ADAMPI
  s->rprop(7) = 3.0;     // AREA
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
}

std::unique_ptr<ele01_set> new_set(const std::string& name, int nnode) {
  auto s = std::make_unique<ele01_set>();
  s->sname = name;
  s->nnode = nnode;
  return s;
}

void build() {
  if (six) return;
  const int npoin = 2 * sheet_nodes;
  ctrl_db::ndime = 3;
  ctrl_db::ndofn = 3;
  ctrl_db::npoin = npoin;
  x0 = rmat(3, npoin);
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < nyn; ++j)
      for (int i = 0; i < nxn; ++i) {
        const int n = node(i, j, k);
        x0(1, n) = i;
        x0(2, n) = j;
        x0(3, n) = k;
      }
  x1 = x0;
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 1; n <= npoin; ++n) {
    const bool upper = n > sheet_nodes;
    x1(1, n) = 1.002 * x0(1, n) + (upper ? 0.05 : 0.0) + 0.003 * u(gen);
    x1(2, n) = x0(2, n) + (upper ? 0.02 : 0.0) + 0.003 * u(gen);
    x1(3, n) = x0(3, n) + 0.003 * u(gen) + (upper && n % 5 == 0 ? -0.05 : 0.0);
  }
  npo_db::resid = rmat(3, npoin);
  npo_db::emass = rmat(3, npoin);
  npo_db::emass = 1.0e-6;
  npo_db::ifpre = imat(3, npoin);
  for (int n = 1; n <= npoin; ++n)
    for (int i = 1; i <= 3; ++i) npo_db::ifpre(i, n) = 3 * (n - 1) + i;
  npo_db::veloc = rvec(3 * npoin);
  for (int q = 1; q <= 3 * npoin; ++q) npo_db::veloc(q) = u(gen);
  npo_db::euler = rmat(1, 1);
  add_section();

  auto s6 = new_set("WELDS", 6);
  auto s2 = new_set("SPRINGS", 2);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      auto e = std::make_unique<ele01>();
      e->numel = s6->nelem + 1;
      e->matno = 1;
      e->lnods.allocate(6);
      const int tri[3] = {node(i + 1, j, 0), node(i + 1, j + 1, 0), node(i, j, 0)};
      for (int v = 0; v < 3; ++v) {
        e->lnods(1 + v) = tri[v];
        e->lnods(4 + v) = tri[v] + sheet_nodes;
      }
      e->gausv.allocate(22);
      e->gausv = 0.0;
      add_ele01e(std::move(e), s6->head, s6->tail);
      ++s6->nelem;

      auto p = std::make_unique<ele01>();
      p->numel = s2->nelem + 1;
      p->matno = 1;
      p->lnods.allocate(2);
      p->lnods(1) = node(i, j, 0);
      p->lnods(2) = node(i + 1, j + 1, 1);
      p->gausv.allocate(1);
      p->gausv = 0.0;
      add_ele01e(std::move(p), s2->head, s2->tail);
      ++s2->nelem;
    }
  std::string blank;
  bool gauss = true;
  gauss1(3, 6, 0, s6->nelem, s6->head.get(), x0, npo_db::euler, blank, blank, gauss);
  six = s6.get();
  two = s2.get();
  add_ele01(std::move(s6), ele01_db::head, ele01_db::tail);
  add_ele01(std::move(s2), ele01_db::head, ele01_db::tail);
}

bench::one_thread one6, one2;

void bench_set(benchmark::State& state, ele01_set& s, bench::one_thread& one) {
  const int ierr = 0;
  bool forth = true;
  leave_busy_cores = false;  // the threads asked for, also on a busy machine
  // The residual is set to zero before the call, untimed: a step zeros it
  // in the explicit update's blocks, not in the force loop.
  bench::bench_forces(
      state, s.nelem, one, ierr, [] { npo_db::resid.fill(0.0); },
      [&] {
        resvp1(3, 3, s, npo_db::ifpre, forth ? x1 : x0, npo_db::euler, npo_db::veloc, npo_db::resid,
               npo_db::emass, 0.0, 1.0e-6);
        forth = !forth;
      });
}

void BM_resvp1_six_node(benchmark::State& state) {
  build();
  bench_set(state, *six, one6);
}
void BM_resvp1_two_node(benchmark::State& state) {
  build();
  bench_set(state, *two, one2);
}

// The grain benchmarks (arguments: elements, threads): the first welds or
// spots of the set, with one thread per element allowed.
void grain(benchmark::State& state, ele01_set& s) {
  leave_busy_cores = false;
  bool forth = true;
  bench::bench_grain_first(state, s, [&] {
    resvp1(3, 3, s, npo_db::ifpre, forth ? x1 : x0, npo_db::euler, npo_db::veloc, npo_db::resid, npo_db::emass,
           0.0, 1.0e-6);
    forth = !forth;
  });
}
void BM_resvp1_six_node_grain(benchmark::State& state) {
  build();
  grain(state, *six);
}
void BM_resvp1_two_node_grain(benchmark::State& state) {
  build();
  grain(state, *two);
}

BENCHMARK(BM_resvp1_six_node_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resvp1_two_node_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resvp1_six_node)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resvp1_two_node)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
