// The internal forces of TETRA sets per element and step: a block of 30 x 30 x 20 cubes of six tetrahedra (108 000
// elements, 20 181 nodes) stretched and shaken so that every point is
// strained, as
//   standard_elastic  the standard form (resv04), type 1 elastic,
//                     logarithmic strains;
//   standard_plastic  the same on a Mises material with linear hardening,
//                     every point on the return mapping (updiv false, so
//                     each call starts again from the same state);
//   nodal_plastic     the nodal-averaged form: the nodal forces of the
//                     model (resv04n) and the element pass of the set
//                     (resv04e), the same material and state;
//   nodal_elastic     the same on the elastic material.
// Both forms on 1, 2, 4 and 8 threads (the argument, also on a busy
// machine: its cores shared, the efficiencies are indicative; counters
// those of force_timing.h) and the standard form's grain benchmark
// (BM_resv04_grain, arguments: elements, threads: the first elements of the
// elastic block with one thread per element allowed), and those of the
// nodal-averaged form's loops (BM_resv04n_grain: the model's first nodes;
// BM_resv04e_grain: the set's first elements).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "force_timing.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shell_models.h"
#include "tetra/ele04_db.h"
#include "tetra/elem04.h"

namespace {

using namespace vosk;
using namespace vosk::ele04_db;

constexpr int nx = 30, ny = 30, nz = 20;

ele04_set* standard_set = nullptr;
ele04_set* nodal_set = nullptr;

void add_section(mat_dba::mater& m, int nvar) {
  auto s = mat_dba::ini_sect();
  s->secno = mat_dba::nusect + 1;
  s->secty = 0;
  s->mabas = m.matno;
  s->mtbas = &m;
  s->iprop = ivec(4);
  s->iprop(2) = nvar;
  s->rprop = rvec(4);
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
}

int node(int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); }

// The cubes split into six tetrahedra around their diagonals.
ele04_set* block_set(const char* name, bool nodvo) {
  static constexpr int perm[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  auto s = std::make_unique<ele04_set>();
  s->sname = name;
  s->nodvo = nodvo;
  s->lside = !nodvo;
  int label = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        for (const auto& p : perm) {
          ele04 e;
          e.numel = ++label;
          e.matno = 2;
          int c[3] = {0, 0, 0};
          e.lnods(1) = node(i, j, k);
          for (int t = 0; t < 3; ++t) {
            c[p[t]] = 1;
            e.lnods(t + 2) = node(i + c[0], j + c[1], k + c[2]);
          }
          // an odd permutation gives a negative volume
          if ((p[0] == 0 && p[1] == 2) || (p[0] == 1 && p[1] == 0) || (p[0] == 2 && p[1] == 1))
            std::swap(e.lnods(3), e.lnods(4));
          s->elems.push_back(std::move(e));
        }
  s->nelem = label;
  ele04_set* r = s.get();
  sets.push_back(std::move(s));
  return r;
}

void build() {
  if (standard_set) return;
  const int npoin = (nx + 1) * (ny + 1) * (nz + 1);
  ctrl_db::npoin = npoin;
  ctrl_db::ndofn = 3;
  npo_db::label = ivec(npoin);
  npo_db::coord = rmat(3, npoin);
  npo_db::ifpre = imat(3, npoin);
  npo_db::ifpre.fill(1);
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        const int n = node(i, j, k);
        npo_db::label(n) = n;
        npo_db::coord(1, n) = i;
        npo_db::coord(2, n) = j;
        npo_db::coord(3, n) = k;
      }
  npo_db::coora = npo_db::coord;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 1; n <= npoin; ++n) {
    const double x = npo_db::coord(1, n), y = npo_db::coord(2, n), z = npo_db::coord(3, n);
    npo_db::coora(1, n) = 1.01 * x + 0.002 * z + 0.003 * u(gen);
    npo_db::coora(2, n) = 0.995 * y + 0.003 * u(gen);
    npo_db::coora(3, n) = 0.995 * z + 0.003 * u(gen);
  }
  npo_db::resid = rmat(3, npoin);
  mat_dba::mater& elastic = bench::add_mises(1, 200.0);
  elastic.matdef(3) = 1;  // ELASTI
  add_section(elastic, 0);
  add_section(bench::add_mises(2, 200.0), 7);
  standard_set = block_set("STANDARD", false);
  nodal_set = block_set("NODAL", true);
  nodvo = true;
  int istop = 0;
  elem04(etask::NEW, ivec(28), "", nullptr, nullptr, &istop, nullptr, nullptr, nullptr, nullptr);
  elem04(etask::GAUSSC, ivec(28), "", nullptr, nullptr, &istop, nullptr, nullptr, nullptr, nullptr);
  prepare04(*standard_set);
  leave_busy_cores = false;  // the threads asked for, also on a busy machine
}

// Every element and patch on section position sec, trial evaluations
// (updiv false) on the plastic one.
void use_section(int sec) {
  for (auto& s : sets)
    for (ele04& e : s->elems) e.matno = sec;
  for (int i = 1; i <= ctrl_db::npoin; ++i)
    if (ncc(1, i) > 1) ncc(2, i) = sec;
  gvar_db::updiv = sec != 2;
}

bench::one_thread one_elastic, one_plastic, one_nodal_elastic, one_nodal_plastic;

void standard(int sec, benchmark::State& state, bench::one_thread& one) {
  build();
  use_section(sec);
  int ierr = 0;
  bench::bench_forces(state, standard_set->nelem, one, ierr, [&] {
    npo_db::resid.fill(0.0);
    resv04(*standard_set, npo_db::coora, npo_db::resid, ierr, 0.0, false);
  });
  gvar_db::updiv = true;
}

void nodal(int sec, benchmark::State& state, bench::one_thread& one) {
  build();
  use_section(sec);
  int ierr = 0;
  // the residual zeroed before the call, untimed (a step zeros it in the
  // explicit update's blocks)
  bench::bench_forces(
      state, nodal_set->nelem, one, ierr, [] { npo_db::resid.fill(0.0); },
      [&] {
        resv04n(ctrl_db::npoin, npo_db::coora, npo_db::resid, ierr, 0.0, stab);
        resv04e(*nodal_set, npo_db::coora, npo_db::resid, stab);
      });
  gvar_db::updiv = true;
}

void BM_resv04_standard_elastic(benchmark::State& state) { standard(1, state, one_elastic); }
void BM_resv04_standard_plastic(benchmark::State& state) { standard(2, state, one_plastic); }
void BM_resv04_nodal_elastic(benchmark::State& state) { nodal(1, state, one_nodal_elastic); }
void BM_resv04_nodal_plastic(benchmark::State& state) { nodal(2, state, one_nodal_plastic); }

// The grain benchmark: the first elements of the elastic standard block
// (the set's list shortened for the call, then restored); the residual
// only adds up.
void BM_resv04_grain(benchmark::State& state) {
  build();
  use_section(1);
  const std::size_t n = std::size_t(state.range(0));
  ele04_list all = std::move(standard_set->elems);
  standard_set->elems.assign(all.begin(), all.begin() + std::ptrdiff_t(n));
  int ierr = 0;
  bench::bench_grain(state, [&] { resv04(*standard_set, npo_db::coora, npo_db::resid, ierr, 0.0, false); });
  standard_set->elems = std::move(all);
}

// The grain benchmarks of the nodal-averaged form (arguments: nodes or
// elements, threads): the node loop over the model's first nodes (the
// elastic patches) and the element pass over the set's first elements.
void BM_resv04n_grain(benchmark::State& state) {
  build();
  use_section(1);
  const int n = int(state.range(0));
  int ierr = 0;
  bench::bench_grain(state, [&] { resv04n(n, npo_db::coora, npo_db::resid, ierr, 0.0, stab); });
}
void BM_resv04e_grain(benchmark::State& state) {
  build();
  use_section(1);
  const std::size_t n = std::size_t(state.range(0));
  ele04_list all = std::move(nodal_set->elems);
  nodal_set->elems.assign(all.begin(), all.begin() + std::ptrdiff_t(n));
  bench::bench_grain(state, [&] { resv04e(*nodal_set, npo_db::coora, npo_db::resid, stab); });
  nodal_set->elems = std::move(all);
}

}  // namespace

BENCHMARK(BM_resv04n_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resv04e_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resv04_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resv04_standard_elastic)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv04_standard_plastic)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv04_nodal_elastic)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resv04_nodal_plastic)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
