// The internal forces of a SOLID set per element and step: a block of 100 x 100 x 10 cubes (100 000
// hexahedra of 8 Gauss points, shared nodes) whose nodes go back and forth
// between the reference block and a stretched, sheared and shaken one, so
// that every point is strained and its state stays bounded, as
//   elastic_averaged   type 3 elastic, the element-averaged pressure;
//   elastic_pointwise  the same with the point-wise pressure (+1000 codes);
//   rubber             type 12 (one Ogden term, alpha 2);
// on 1, 2, 4 and 8 threads (the argument, also on a busy machine: its cores
// shared, the efficiencies are indicative); and the grain benchmark
// (BM_resvp5_grain, arguments: elements, threads), the first elements of
// the elastic block with one thread per element allowed. Counters: those
// of force_timing.h.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "force_timing.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solid/ele05_db.h"

namespace {

using namespace vosk;
using namespace vosk::ele05_db;

constexpr int nx = 100, ny = 100, nz = 10;  // 100 000 elements

ele05_set* block = nullptr;
rmat x0, x1;  // the two configurations

// Section positions: 1 elastic type 3, 2 type 12.
void add_section(int matno, int mtype) {
  auto m = mat_dba::ini_mat();
  m->matno = matno;
  m->mtype = mtype;
  m->matdef(1) = 3;
  m->matdef(8) = 1;
  m->prope = rvec(18);
  m->prope = 0.0;
  const double e = 210000.0, nu = 0.3;
  m->prope(1) = e;
  m->prope(2) = nu;
  m->prope(3) = e / (2 * (1 + nu));
  m->prope(4) = e / (3 * (1 - 2 * nu));
  m->prope(5) = 7.8e-9;
  m->prope(7) = 2.0;                 // Ogden alpha1
  m->prope(8) = e / (4 * (1 + nu));  // mu1
  mat_dba::mater& r = *m;
  mat_dba::add_mat(std::move(m), mat_dba::mhead, mat_dba::mtail);
  ++mat_dba::numats;
  mat_dba::set_pmats();
  auto s = mat_dba::ini_sect();
  s->secno = matno;
  s->secty = 0;
  s->mabas = matno;
  s->mtbas = &r;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
}

void build() {
  if (block) return;
  leave_busy_cores = false;  // the threads asked for, also on a busy machine
  const int npoin = (nx + 1) * (ny + 1) * (nz + 1);
  auto node = [](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  ctrl_db::ndime = 3;
  ctrl_db::ndofn = 3;
  ctrl_db::npoin = npoin;
  x0 = rmat(3, npoin);
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        const int n = node(i, j, k);
        x0(1, n) = i;
        x0(2, n) = j;
        x0(3, n) = k;
      }
  x1 = x0;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 1; n <= npoin; ++n) {
    const double x = x0(1, n), y = x0(2, n), z = x0(3, n);
    x1(1, n) = 1.01 * x + 0.002 * z + 0.003 * u(gen);
    x1(2, n) = 0.995 * y + 0.003 * u(gen);
    x1(3, n) = 0.995 * z + 0.003 * u(gen);
  }
  npo_db::resid = rmat(3, npoin);
  add_section(1, 3);
  add_section(2, 12);
  const int nelem = nx * ny * nz;
  auto s = std::make_unique<ele05_set>();
  s->sname = "BLOCK";
  s->nelem = nelem;
  s->ngaus = 8;
  point5(nelem, 0, 8, s->lnods, s->matno, s->ngrqs, s->shape, s->deriv, s->strsg);
  rule5(8, s->posgp, s->weigp, s->shape, s->deriv);
  int e = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        ++e;
        const int c[8] = {node(i, j, k),     node(i + 1, j, k),     node(i + 1, j + 1, k),     node(i, j + 1, k),
                          node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
        for (int n = 1; n <= 8; ++n) s->lnods(n, e) = c[n - 1];
      }
  block = s.get();
  add_ele05(std::move(s), ele05_db::head, ele05_db::tail);
}

void bench_case(benchmark::State& state, int code, bench::one_thread& one) {
  build();
  ele05_set& s = *block;
  for (int e = 1; e <= s.nelem; ++e) s.matno(e) = code;
  instr5(s.strsg);
  int ierr = 0;
  bool forth = true;
  bench::bench_forces(state, s.nelem, one, ierr, [&] {
    npo_db::resid.fill(0.0);
    // from x0 to x1, then back
    const rmat& from = forth ? x0 : x1;
    const rmat& to = forth ? x1 : x0;
    resvp5(from, to, npo_db::resid, s.strsg, s.weigp, s.deriv, s.lnods, s.matno, s.nelem, s.ngaus, 3, ierr, 1e-7,
           s.slots);
    forth = !forth;
  });
}

bench::one_thread one_averaged, one_pointwise, one_rubber;

void BM_resvp5_elastic_averaged(benchmark::State& state) { bench_case(state, 1, one_averaged); }
void BM_resvp5_elastic_pointwise(benchmark::State& state) { bench_case(state, 1001, one_pointwise); }
void BM_resvp5_rubber(benchmark::State& state) { bench_case(state, 2, one_rubber); }

// The grain benchmark: the first elements of the elastic block, the set's
// count lowered for the call; the residual only adds up.
void BM_resvp5_grain(benchmark::State& state) {
  build();
  ele05_set& s = *block;
  for (int e = 1; e <= s.nelem; ++e) s.matno(e) = 1;
  instr5(s.strsg);
  const int n = int(state.range(0));
  int ierr = 0;
  bench::bench_grain(state, [&] {
    resvp5(x0, x1, npo_db::resid, s.strsg, s.weigp, s.deriv, s.lnods, s.matno, n, s.ngaus, 3, ierr, 1e-7, s.slots);
  });
}

BENCHMARK(BM_resvp5_grain)->Apply(bench::grain_args)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_resvp5_elastic_averaged)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resvp5_elastic_pointwise)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resvp5_rubber)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
