// The internal forces of a BEAM set per element and step: 100 000 two-node
// elements of length 1 along x, bent in the plane onto a circle of
// curvature 0.02 with their nodal systems turned along it, on an elastic
// section and on a resultant-plastic one whose limit moment the bending
// exceeds, so that every point of the plastic set goes through the return
// at every call (the state is set back to the reference before each call,
// outside the timing), on 1, 2, 4 and 8 threads (the argument:
// BM_resvp8_elastic/8). Counters: those of force_timing.h, and the share
// of elements that yielded. BM_resvp8_grain: the grain benchmark
// (force_timing.h).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "beame/ele08_db.h"
#include "force_timing.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace {

using namespace vosk;
using namespace vosk::ele08_db;

constexpr int nel = 100000;
constexpr double curvature = 0.02;

// Section secno: E A 1000, G A 400, G J 100, E I 10; plastic: limits 10, 5,
// 5, 2, 0.1, 0.1 (the moment E I curvature = 0.2 is twice the limit).
void add_section(int secno, bool plastic) {
  auto s = mat_dba::ini_sect();
  s->secno = secno;
  s->secty = 42;
  s->rprop = rvec(17);
  s->rprop = 0.0;
  const double p[17] = {1000, 400, 400, 100, 10, 10, 10, 5, 5, 2, 0.1, 0.1, 0.5, 1e-6, 1, 1000, 1};
  for (int i = 1; i <= 17; ++i) s->rprop(i) = i <= 12 && i >= 7 && !plastic ? 0.0 : p[i - 1];
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
}

ele08_set* build(int matno) {
  const int npoin = nel + 1;
  ctrl_db::ndime = 3;
  ctrl_db::npoin = npoin;
  npo_db::coord = rmat(3, npoin);
  npo_db::eule0 = rmat(3, npoin);
  npo_db::coord = 0.0;
  npo_db::eule0 = 0.0;
  for (int n = 1; n <= npoin; ++n) npo_db::coord(1, n) = n - 1;
  auto set = std::make_unique<ele08_set>();
  set->sname = "BEAMS";
  set->nnode = 2;
  set->ngaus = 1;
  set->posgp.allocate(1);
  set->weigh.allocate(1);
  set->shape.allocate(2, 1);
  set->deriv.allocate(2, 1);
  for (int k = 1; k <= nel; ++k) {
    auto e = std::make_unique<ele08>();
    e->numel = k;
    e->matno = matno;
    e->lnods.allocate(2);
    e->lnods(1) = k;
    e->lnods(2) = k + 1;
    e->llbd.allocate(3, 3, 1);
    e->llbd = 0.0;
    e->jac.allocate(1);
    e->jac = 0.0;
    e->stran.allocate(6, 1);
    e->stres.allocate(6, 1);
    e->epdef.allocate(1);
    e->sedef.allocate(1);
    add_ele08e(std::move(e), set->head, set->tail);
    ++set->nelem;
  }
  int istop = 0;
  gauss8(3, set->nelem, 2, 1, set->axesc, set->head, npo_db::coord, npo_db::eule0, set->posgp, set->shape,
         set->deriv, set->weigh, true, istop);
  ele08_set* p = set.get();
  add_ele08(std::move(set), head, tail);
  return p;
}

// The bent configuration: nodes on the circle, systems along it, at rest.
void bend() {
  const int npoin = nel + 1;
  npo_db::coora = rmat(3, npoin);
  npo_db::euler = rmat(9, npoin);
  npo_db::velnp = rmat(6, npoin);
  npo_db::resid = rmat(6, npoin);
  npo_db::coora = 0.0;
  npo_db::velnp = 0.0;
  for (int n = 1; n <= npoin; ++n) {
    const double a = curvature * (n - 1);
    npo_db::coora(1, n) = std::sin(a) / curvature;
    npo_db::coora(2, n) = (1.0 - std::cos(a)) / curvature;
    const double angles[3] = {a, 0.0, 0.0};
    inrotm(angles, &npo_db::euler(1, n));
  }
}

void reference(ele08_set& s) {
  for (ele08* e = s.head.get(); e; e = e->next.get()) {
    for (int i = 1; i <= 6; ++i) {
      e->stran(i, 1) = i == 1 ? 1.0 : 0.0;
      e->stres(i, 1) = 0.0;
    }
    e->epdef(1) = 0.0;
    e->sedef(1) = 1.0;
  }
}

bench::one_thread ones[2];

void run(benchmark::State& state, ele08_set& s, bench::one_thread& one) {
  leave_busy_cores = false;  // the threads asked for, also on a busy machine
  int istop = 0;
  bench::bench_forces(
      state, s.nelem, one, istop, [&] { reference(s); npo_db::resid = 0.0; },
      [&] { resvp8(3, s, npo_db::coora, npo_db::euler, npo_db::velnp, npo_db::resid, istop); });
  double yielded = 0.0;
  for (const ele08* e = s.head.get(); e; e = e->next.get()) yielded += e->epdef(1) > 0.0 ? 1.0 : 0.0;
  state.counters["yielded"] = yielded / nel;
}

ele08_set* sets[2] = {nullptr, nullptr};

void prepare() {
  if (sets[0]) return;
  // The set-up writes listing lines: to a scratch file.
  fio::open(lispa0::lures, (std::filesystem::temp_directory_path() / "resvp8_bench.lst").string(),
            {.st = fio::status::scratch});
  std::atexit([] { fio::close(lispa0::lures); });
  add_section(1, false);
  add_section(2, true);
  sets[0] = build(1);
  sets[1] = build(2);
  bend();
}

void BM_resvp8_elastic(benchmark::State& state) {
  prepare();
  run(state, *sets[0], ones[0]);
}

void BM_resvp8_plastic(benchmark::State& state) {
  prepare();
  run(state, *sets[1], ones[1]);
}

// The grain benchmark (arguments: elements, threads): the first elements
// of the elastic set, with one thread per element allowed.
void BM_resvp8_grain(benchmark::State& state) {
  prepare();
  leave_busy_cores = false;
  int istop = 0;
  ele08_set& s = *sets[0];
  bench::bench_grain_first(
      state, s, [&] { resvp8(3, s, npo_db::coora, npo_db::euler, npo_db::velnp, npo_db::resid, istop); });
}

}  // namespace

BENCHMARK(BM_resvp8_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resvp8_elastic)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resvp8_plastic)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
