// The internal forces of a SHREV set per element and step (resvp9): a
// chain of 100 000 elements along x (from x = 100, so that in axisymmetry
// it is an annular plate) on a SHREV1 section 0.1 thick, stretched by 2 %
// and bent into a wave of amplitude 0.1 with the nodal angles turned
// along. The second argument is the case:
//   0  plane beam (ntype 1), two nodes, one point, elastic;
//   1  plane strain, three nodes, two points, elastic;
//   2  axisymmetry, three nodes, two points, elastic;
//   3  axisymmetry, three nodes, two points, Mises with linear hardening
//      (every point returns at every call: the plastic strains are cleared
//      before each call, outside the timing).
// On 1, 2, 4 and 8 threads (the first argument; counters those of
// force_timing.h), as the step calls it (no energy sums).
//
// Counter ns_per_elem: real time per element and step (median of the calls).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "force_timing.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shell_models.h"
#include "shrev/ele09_db.h"

namespace {

using namespace vosk;
using namespace vosk::ele09_db;

constexpr int nel = 100000;
constexpr double thick = 0.1;

// A SHREV1 section (kind 1) of width 1 on material m as its reader leaves it.
void add_shrev1(mat_dba::mater& m) {
  auto s = mat_dba::ini_sect();
  s->secno = mat_dba::nusect + 1;
  s->secty = 43;
  s->mabas = m.matno;
  s->mtbas = &m;
  s->secdef = 0;
  s->secdef(3) = 1;
  s->iprop = ivec(2);
  s->iprop(1) = 1;
  s->iprop(2) = 1;
  s->rprop = rvec(35);
  s->rprop = 0.0;
  rvec& r = s->rprop;
  const double e = m.prope(1), nu = m.prope(2), t = thick, a = thick, t2 = t * t;
  const double in = t * t2 / 12.0, kin = m.propp(6) < 1.0e20 ? m.propp(6) : 0.0;
  r(1) = t;
  r(3) = 1000.0;
  r(4) = a;
  r(10) = 1.0;
  r(11) = e * a;
  r(12) = e * in;
  r(13) = 5.0 / 12.0 * e * a / (1.0 + nu);
  r(21) = t * e / (1.0 - nu * nu);
  r(22) = r(21) * nu;
  r(23) = r(21) * t2 / 12.0;
  r(24) = r(22) * t2 / 12.0;
  r(25) = 5.0 * t * e / (12.0 * (1.0 + nu));
  for (int i = 1; i <= 4; ++i) r(4 + i) = m.propp(i);
  r(9) = kin;
  r(26) = t2 / 12.0;
  r(27) = 1.0 / t2;
  r(28) = 16.0 / (t2 * t2);
  r(29) = 1.1547005383792517 / (t2 * t);
  r(30) = t * e / (1.0 - nu);
  r(31) = t * e / (1.0 + nu);
  r(32) = 5.0 / 12.0 * t * e / (1.0 + nu);
  r(33) = (r(30) + kin) / 3.0;
  r(34) = r(31) + kin;
  r(35) = (r(32) + kin) * 2.0 / t2;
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
  // The set-up may write listing lines: to a scratch file.
  fio::open(lispa0::lures, (std::filesystem::temp_directory_path() / "resvp9_bench.lst").string(),
            {.st = fio::status::scratch});
  std::atexit([] { fio::close(lispa0::lures); });
}

// The chain of the case, built anew for each case.
ele09_set* build(int kase) {
  materials();
  ele09_db::reset();
  const int ntype = kase == 0 ? 1 : kase == 1 ? 2 : 3;
  const int nnode = kase == 0 ? 2 : 3;
  ctrl_db::ndime = 2;
  ctrl_db::ndofn = 3;
  ctrl_db::ntype = ntype;
  const int npoin = (nnode - 1) * nel + 1;
  ctrl_db::npoin = npoin;
  npo_db::coord = rmat(2, npoin);
  npo_db::coora = rmat(2, npoin);
  npo_db::eule0 = rmat(1, npoin);
  npo_db::euler = rmat(1, npoin);
  npo_db::resid = rmat(3, npoin);
  npo_db::coorb = rmat(2, npoin);
  npo_db::coort = rmat(2, npoin);
  npo_db::ifact = ivec(npoin);
  const double h = 1.0 / (nnode - 1);  // elements of length 1
  for (int n = 1; n <= npoin; ++n) {
    const double x = h * (n - 1);
    npo_db::coord(1, n) = 100.0 + x;
    npo_db::coora(1, n) = 100.0 + 1.02 * x;
    npo_db::coora(2, n) = 0.1 * std::sin(0.05 * x);
    npo_db::euler(1, n) = std::atan(0.005 * std::cos(0.05 * x));
  }
  auto set = std::make_unique<ele09_set>();
  set->sname = "CHAIN";
  set->nnode = nnode;
  set->ngaus = nnode - 1;
  set->nstre = ntype == 1 ? 3 : 5;
  size_tables(*set);
  const int sec = kase == 3 ? 2 : 1;
  set->elems.reserve(nel);
  for (int k = 1; k <= nel; ++k) {
    ele09 e = new_ele09e(*set, sec, kase == 3);
    e.numel = k;
    for (int i = 1; i <= nnode; ++i) e.lnods(i) = (nnode - 1) * (k - 1) + i;
    set->elems.push_back(std::move(e));
  }
  set->nelem = nel;
  ele09_set* s = set.get();
  add_ele09(std::move(set));
  int istop = 0;
  gauss9(ntype, *s, npo_db::coord, npo_db::eule0, istop);
  if (istop != 0) std::abort();
  return s;
}

bench::one_thread one[4];

void BM_resvp9(benchmark::State& state) {
  const int kase = int(state.range(1));
  ele09_set& s = *build(kase);
  int ierr = 0;
  bench::bench_forces(
      state, s.nelem, one[kase], ierr,
      [&] {
        if (kase == 3)
          for (ele09& e : s.elems) {
            e.strap = 0.0;
            e.ehist = 0.0;
          }
      },
      [&] {
        resvp9(ctrl_db::ntype, s, npo_db::coora, npo_db::euler, npo_db::resid, nullptr, ierr, false, false,
               npo_db::coorb, npo_db::coort, npo_db::ifact);
      });
  if (kase == 3) {
    double yielded = 0.0;
    for (const ele09& e : s.elems)
      for (int g = 1; g <= s.ngaus; ++g) yielded += e.ehist(1, g) > 0.0 ? 1.0 : 0.0;
    state.counters["yielded"] = yielded / (double(s.ngaus) * s.nelem);
  }
}

// (threads, case)
void cases(benchmark::internal::Benchmark* b) {
  for (int kase = 0; kase <= 3; ++kase)
    for (int t : {1, 2, 4, 8}) b->Args({t, kase});
}

}  // namespace

BENCHMARK(BM_resvp9)->Apply(cases)->UseManualTime()->Unit(benchmark::kMillisecond);
