// The internal forces of a TRUSS set per element and step (serial: the
// one-dimensional stress laws keep their material constants between calls):
// a lattice of 60 x 60 x 8 nodes with bars along the three axes (about
// 80 000 bars, one section for the whole set) whose nodes go back and forth
// between the reference lattice and a stretched and shaken one, as
//   elastic      type 1 elastic, engineering strain;
//   logarithmic  the same with the logarithmic strain and the Cauchy stress;
//   plastic      type 1 perfectly plastic, yield low enough that every bar
//                flows in both directions;
//   rubber       type 6 neo-Hooke, Kirchhoff stress.
// Counter ns_per_elem: the median real time per element and step.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "force_timing.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "truss/ele02_db.h"

namespace {

using namespace vosk;
using namespace vosk::ele02_db;

constexpr int nx = 60, ny = 60, nz = 8;

ele02_set* lattice = nullptr;
rmat x0, x1;  // the two configurations

// Section position p (1 to 4) on a material of type mtype: strain type
// stype, area 1.
void add_section(int p, int mtype, int stype, bool plastic) {
  auto m = mat_dba::ini_mat();
  m->matno = p;
  m->mtype = mtype;
  m->prope = rvec(18);
  m->prope = 0.0;
  m->prope(1) = 210000.0;
  m->prope(2) = 0.3;
  m->prope(4) = 175000.0;
  m->prope(7) = 40000.0;  // C10 of the rubber
  m->matdef(8) = 3;       // neo-Hooke
  m->matdef(3) = plastic ? 2 : 1;
  if (plastic) {
    m->matdef(4) = 1;  // constant yield stress
    m->matdef(5) = 1;  // no kinematic hardening
    m->propp = rvec(27);
    m->propp = 0.0;
    m->propp(1) = 500.0;  // yields at a strain of 0.0024
  }
  mat_dba::mater& r = *m;
  mat_dba::add_mat(std::move(m), mat_dba::mhead, mat_dba::mtail);
  ++mat_dba::numats;
  mat_dba::set_pmats();
  auto s = mat_dba::ini_sect();
  s->secno = p;
  s->secty = 1;
  s->mabas = p;
  s->mtbas = &r;
  s->iprop = ivec(2);
  s->iprop = 0;
  s->iprop(1) = stype;
  s->rprop = rvec(2);
  s->rprop = 0.0;
  s->rprop(1) = 1.0;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
}

void build() {
  if (lattice) return;
  const int npoin = nx * ny * nz;
  auto node = [](int i, int j, int k) { return 1 + i + nx * (j + ny * k); };
  ctrl_db::ndime = 3;
  ctrl_db::ndofn = 3;
  ctrl_db::npoin = npoin;
  x0 = rmat(3, npoin);
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int n = node(i, j, k);
        x0(1, n) = i;
        x0(2, n) = j;
        x0(3, n) = k;
      }
  x1 = x0;
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 1; n <= npoin; ++n) {
    x1(1, n) = 1.01 * x0(1, n) + 0.003 * u(gen);
    x1(2, n) = 0.995 * x0(2, n) + 0.003 * u(gen);
    x1(3, n) = x0(3, n) + 0.003 * u(gen);
  }
  npo_db::resid = rmat(3, npoin);
  add_section(1, 1, 3, false);
  add_section(2, 1, 1, false);
  add_section(3, 1, 3, true);
  add_section(4, 6, 2, false);
  auto s = std::make_unique<ele02_set>();
  s->sname = "LATTICE";
  auto bar = [&](int a, int b) {
    auto e = std::make_unique<ele02>();
    e->numel = s->nelem + 1;
    e->matno = 1;
    e->lnods = {a, b};
    e->gausv = rvec(8);
    e->gausv = 0.0;
    add_ele02e(std::move(e), s->head, s->tail);
    ++s->nelem;
  };
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        if (i + 1 < nx) bar(node(i, j, k), node(i + 1, j, k));
        if (j + 1 < ny) bar(node(i, j, k), node(i, j + 1, k));
        if (k + 1 < nz) bar(node(i, j, k), node(i, j, k + 1));
      }
  int istop = 0;
  gauss2(3, s->nelem, s->head.get(), x0, true, istop);
  lattice = s.get();
  add_ele02(std::move(s), ele02_db::head, ele02_db::tail);
}

bench::one_thread one;

void bench_case(benchmark::State& state, int secpos) {
  build();
  ele02_set& s = *lattice;
  for (ele02* e = s.head.get(); e; e = e->next.get()) {
    const double l0 = e->gausv(1);
    e->gausv = 0.0;
    e->gausv(1) = l0;
    e->matno = secpos;
  }
  const int ierr = 0;
  bool forth = true;
  bench::bench_forces(state, s.nelem, one, ierr, [&] {
    npo_db::resid.fill(0.0);
    resvp2(3, s.nelem, forth ? x1 : x0, npo_db::resid, s.head.get(), 0.0);
    forth = !forth;
  });
}

void BM_resvp2_elastic(benchmark::State& state) { bench_case(state, 1); }
void BM_resvp2_logarithmic(benchmark::State& state) { bench_case(state, 2); }
void BM_resvp2_plastic(benchmark::State& state) { bench_case(state, 3); }
void BM_resvp2_rubber(benchmark::State& state) { bench_case(state, 4); }

BENCHMARK(BM_resvp2_elastic)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resvp2_logarithmic)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resvp2_plastic)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resvp2_rubber)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
