// The internal forces of a BEAM2 set per element and step: a chain of
// 100 000 elements of length 1 along x (from x = 100, so that in
// axisymmetry it is an annular plate), two points each, a five-layer
// section 0.1 thick, stretched by 2 % and bent into a wave of amplitude
// 0.1. The arguments are the threads (1, 2, 4, 8) and the case:
//   0  plane stress, elastic;
//   1  plane stress, Mises with linear hardening (the one-dimensional law);
//   2  plane strain, the same material (the plane return);
//   3  axisymmetry, the same material (the plane return).
// In the plastic cases every layer of every point yields at every call: the
// plastic strains are cleared before each call, outside the timing.
// BM_resv11/8/1: eight threads, case 1. Counters: those of force_timing.h
// (the efficiency against the same case's one-thread run), and the share
// of the layer points that yielded.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "beam2/ele11_db.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "force_timing.h"
#include "shell_models.h"

namespace {

using namespace vosk;
using namespace vosk::ele11_db;

constexpr int nel = 100000;
constexpr double thick = 0.1;

// Section secno (its position) of five layers on material m, as the
// section reader leaves a SHREV1 section of width 1.
void add_shrev1(mat_dba::mater& m) {
  auto s = mat_dba::ini_sect();
  s->secno = mat_dba::nusect + 1;
  s->secty = 43;
  s->mabas = m.matno;
  s->mtbas = &m;
  s->iprop = ivec(2);
  s->iprop(1) = 5;
  s->iprop(2) = 1;
  s->rprop = rvec(35);
  s->rprop = 0.0;
  const double e = m.prope(1);
  s->rprop(1) = thick;
  s->rprop(3) = 1000.0;
  s->rprop(4) = thick;
  s->rprop(10) = 1.0;
  s->rprop(11) = e * thick;
  s->rprop(12) = e * thick * thick * thick / 12.0;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
}

void materials() {
  static bool made = false;
  if (made) return;
  made = true;
  mat_dba::mater& elastic = bench::add_mises(1, 200.0);
  elastic.matdef(3) = 1;
  add_shrev1(elastic);
  add_shrev1(bench::add_mises(2, 200.0));
  // Activation and geometry may write listing lines: to a scratch file.
  fio::open(lispa0::lures, (std::filesystem::temp_directory_path() / "resv11_bench.lst").string(),
            {.st = fio::status::scratch});
  std::atexit([] { fio::close(lispa0::lures); });
}

// The chain of the case, built anew for each case.
ele11_set* build(int kase) {
  materials();
  ele11_db::reset();
  const int ntype = kase <= 1 ? 1 : kase;
  ctrl_db::ndime = 2;
  ctrl_db::ndofn = 2;
  ctrl_db::ntype = ntype;
  const int npoin = nel + 1;
  ctrl_db::npoin = npoin;
  npo_db::coord = rmat(2, npoin);
  npo_db::coora = rmat(2, npoin);
  npo_db::resid = rmat(2, npoin);
  npo_db::iffix = ivec(npoin);
  npo_db::ifpre = imat(2, npoin);
  npo_db::ifpre = 1;
  npo_db::coorb = rmat(2, npoin);
  npo_db::coort = rmat(2, npoin);
  npo_db::ifact = ivec(npoin);
  npo_db::label = ivec(npoin);
  for (int n = 1; n <= npoin; ++n) {
    const double x = n - 1;
    npo_db::label(n) = n;
    npo_db::coord(1, n) = 100.0 + x;
    npo_db::coora(1, n) = 100.0 + 1.02 * x;
    npo_db::coora(2, n) = 0.1 * std::sin(0.05 * x);
  }

  auto set = std::make_unique<ele11_set>();
  set->sname = "CHAIN";
  set->ngaus = 2;
  set->nstre = ntype == 1 ? 2 : 4;
  set->shap[0] = {0.788675134, 0.211324866};
  set->shap[1] = {0.211324866, 0.788675134};
  const bool plastic = kase > 0;
  for (int k = 1; k <= nel; ++k) {
    auto e = new_ele11e();
    e->numel = k;
    e->matno = plastic ? 2 : 1;
    e->lnods = {0, k, k + 1, 0, 0, 0};
    if (ntype == 3) e->ro.allocate(2, 2);
    if (plastic) e->gausv.allocate(set->nstre / 2 + 1, 5, 2);
    add_ele11e(std::move(e), *set);
  }
  set->stint.allocate((set->nstre + 1) * set->ngaus, set->nelem);
  ele11_set* s = set.get();
  add_ele11(std::move(set));
  acvd11(npo_db::ifpre, s->head, s->lside, s->nelem, s->nbn, s->nhead, s->ntail, s->nptr);
  int istop = 0;
  gaus11(s->nstre, s->nbn, ntype, s->ngaus, npo_db::iffix, npo_db::coord, istop, s->shap, s->head, s->gauss,
         s->nhead, s->nptr, s->strai);
  if (istop != 0) std::abort();
  return s;
}

bench::one_thread ones[4];

void BM_resv11(benchmark::State& state) {
  const int kase = int(state.range(1));
  ele11_set& s = *build(kase);
  leave_busy_cores = false;  // the threads asked for, also on a busy machine
  int ierr = 0;
  bench::bench_forces(
      state, s.nelem, ones[kase], ierr,
      [&] {
        if (kase > 0)
          for (ele11* e = s.head.get(); e; e = e->next.get()) e->gausv = 0.0;
      },
      [&] {
        resv11(s, ctrl_db::ntype, npo_db::iffix, npo_db::coora, npo_db::resid, ierr, 0.0, false, false, npo_db::coorb,
               npo_db::coort, npo_db::ifact);
      });
  // The share of the layer points that yielded at the last call.
  if (kase > 0) {
    const int ep = s.nstre / 2 + 1;
    double yielded = 0.0;
    for (ele11* e = s.head.get(); e; e = e->next.get())
      for (int g = 1; g <= 2; ++g)
        for (int k = 1; k <= 5; ++k) yielded += e->gausv(ep, k, g) > 0.0 ? 1.0 : 0.0;
    state.counters["yielded"] = yielded / (10.0 * s.nelem);
  }
}

// The grain benchmark (arguments: elements, threads): the first elements
// of the elastic chain, with one thread per element allowed.
void BM_resv11_grain(benchmark::State& state) {
  ele11_set& s = *build(0);
  leave_busy_cores = false;
  int ierr = 0;
  bench::bench_grain_first(state, s, [&] {
    resv11(s, ctrl_db::ntype, npo_db::iffix, npo_db::coora, npo_db::resid, ierr, 0.0, false, false, npo_db::coorb,
           npo_db::coort, npo_db::ifact);
  });
}

}  // namespace

BENCHMARK(BM_resv11_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resv11)->ArgsProduct({{1, 2, 4, 8}, {0, 1, 2, 3}})->UseManualTime()->Unit(benchmark::kMillisecond);
