// The internal forces of a TRUSS set per element and step: 100 000
// elastic-plastic bars (Mises material with linear hardening, engineering
// strain) of length 1 along x, chained end to end in a plane and stretched
// by 2 %, so that every bar is on the return mapping at every call (the
// plastic state is cleared before each call, outside the timing), on 1, 2,
// 4 and 8 threads (the argument: BM_resvp2/8); and the grain benchmark
// (BM_resvp2_grain, arguments: elements, threads), the first bars of the
// set with one thread per element allowed. Counters: those of
// force_timing.h, and the share of bars that yielded.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "force_timing.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shell_models.h"
#include "truss/ele02_db.h"

namespace {

using namespace vosk;
using namespace vosk::ele02_db;

constexpr int nel = 100000;

ele02_set* build() {
  mat_dba::mater& m = bench::add_mises(1, 200.0);
  auto s = mat_dba::ini_sect();
  s->secno = 1;
  s->secty = 1;
  s->mabas = m.matno;
  s->mtbas = &m;
  s->iprop = ivec(2);
  s->iprop = 0;
  s->iprop(1) = 3;  // engineering strain
  s->rprop = rvec(2);
  s->rprop = 0.0;
  s->rprop(1) = 1.0;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();

  const int npoin = nel + 1;
  ctrl_db::ndime = 2;
  ctrl_db::npoin = npoin;
  npo_db::coord = rmat(2, npoin);
  npo_db::coora = rmat(2, npoin);
  npo_db::resid = rmat(2, npoin);
  for (int n = 1; n <= npoin; ++n) {
    const double x = n - 1;
    npo_db::coord(1, n) = x;
    npo_db::coora(1, n) = 1.02 * x;
    npo_db::coora(2, n) = 0.01 * std::sin(0.05 * x);
  }
  auto set = std::make_unique<ele02_set>();
  set->sname = "BARS";
  for (int k = 1; k <= nel; ++k) {
    auto e = std::make_unique<ele02>();
    e->numel = k;
    e->matno = 1;
    e->lnods = {k, k + 1};
    e->gausv = rvec(8);
    e->gausv = 0.0;
    e->gausv(1) = 1.0;
    add_ele02e(std::move(e), set->head, set->tail);
    ++set->nelem;
  }
  ele02_set* p = set.get();
  add_ele02(std::move(set), head, tail);
  return p;
}

ele02_set* bars() {
  static ele02_set* s = build();
  return s;
}

// Every bar back to its state before the first call (the stretch then
// yields each one again).
void clear(ele02_set& s) {
  for (ele02* e = s.head.get(); e; e = e->next.get())
    for (int i = 2; i <= 8; ++i) e->gausv(i) = 0.0;
  npo_db::resid = 0.0;
}

bench::one_thread one;

void BM_resvp2(benchmark::State& state) {
  ele02_set* s = bars();
  leave_busy_cores = false;  // the threads asked for, also on a busy machine
  int ierr = 0;
  bench::bench_forces(
      state, s->nelem, one, ierr, [&] { clear(*s); }, [&] { resvp2(2, *s, npo_db::coora, npo_db::resid, 0.0); });
  double yielded = 0.0;
  for (const ele02* e = s->head.get(); e; e = e->next.get()) yielded += e->gausv(7) > 0.0 ? 1.0 : 0.0;
  state.counters["yielded"] = yielded / nel;
}

// The grain benchmark: the first bars of the set (its list cut after them
// for the call and joined again); the state goes on yielding.
void BM_resvp2_grain(benchmark::State& state) {
  ele02_set* s = bars();
  leave_busy_cores = false;
  const int n = int(state.range(0)), saved = s->nelem;
  ele02* last = s->head.get();
  for (int k = 1; k < n; ++k) last = last->next.get();
  std::unique_ptr<ele02> rest = std::move(last->next);
  ele02* tail_was = s->tail;
  s->nelem = n;
  s->tail = last;
  bench::bench_grain(state, [&] { resvp2(2, *s, npo_db::coora, npo_db::resid, 0.0); });
  last->next = std::move(rest);
  s->nelem = saved;
  s->tail = tail_was;
}

}  // namespace

BENCHMARK(BM_resvp2_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resvp2)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
