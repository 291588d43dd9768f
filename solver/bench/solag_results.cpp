// The SOLAG results at output times: the history records of 20 requested
// points in a set of 100 000 elements (at every history output, possibly
// every step: each request looks its element up by label) and the
// complete-result records of a set of 10 000 elements of eight points with
// the triaxiality values (per element and output). The records go to
// scratch files.
#include <benchmark/benchmark.h>

#include <memory>

#include "input/fio.h"
#include "mainp/outp_db.h"
#include "matdb/mat_dba.h"
#include "solag/ele18_db.h"
#include "solag/results18.h"

namespace {

using namespace vosk;

// A set of n elements labelled 1 .. n on one Mises section with 62
// internal variables and four additional values, every element holding
// stresses and internal variables.
ele18_db::ele18_set& bench18_results_set(int n) {
  static mat_dba::mater m;
  static mat_dba::section sec;
  m.mtype = 1;
  m.matdef(3) = 2;
  sec.mtbas = &m;
  sec.iprop = ivec(4);
  sec.iprop(2) = 62;
  sec.secdef(4) = 4;
  sec.secdef(5) = 4;
  mat_dba::psecs = farray<mat_dba::psection, 1>(1);
  mat_dba::psecs(1).p = &sec;
  static std::unique_ptr<ele18_db::ele18_set> s;
  s = std::make_unique<ele18_db::ele18_set>();
  s->nelem = n;
  s->ngaus = 8;
  for (int k = 1; k <= n; ++k) {
    std::unique_ptr<ele18_db::ele18> e;
    ele18_db::new_ele18e(e);
    e->numel = k;
    e->matno = 1;
    for (int g = 1; g <= 8; ++g)
      for (int i = 1; i <= 6; ++i) e->stint(i, g) = e->st2pk(i, g) = 10.0 * i + g;
    e->gausv.allocate(62, 8);
    e->gausv.fill(0.01);
    ele18_db::add_ele18e(std::move(e), s->head, s->tail);
  }
  ele18_db::updatepelems18(*s);
  return *s;
}

void open_scratch(int unit) { fio::open(unit, "bench18.tmp", {.f = fio::form::unformatted, .st = fio::status::scratch}); }

// The time per call (20 requests spread over the set) is the figure.
void history_output(benchmark::State& state) {
  ele18_db::ele18_set& s = bench18_results_set(100000);
  s.nreqs = 20;
  s.ngrqs = ivec(20);
  for (int l = 1; l <= 20; ++l) s.ngrqs(l) = 8 * (5000 * l - 1) + 3;
  s.narch = 21;
  open_scratch(21);
  for (auto _ : state) ele18_db::outd18(s, true, false, 0, 1.0);
  fio::close(21);
}
BENCHMARK(history_output);

// The time per element (eight records) is the figure.
void complete_output(benchmark::State& state) {
  ele18_db::ele18_set& s = bench18_results_set(10000);
  outp_db::tfdpost = true;
  open_scratch(16);
  for (auto _ : state) ele18_db::outd18(s, false, true, 0, 1.0);
  fio::close(16);
  state.SetItemsProcessed(state.iterations() * s.nelem);
}
BENCHMARK(complete_output);

}  // namespace
