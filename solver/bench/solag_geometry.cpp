// The SOLAG reference-geometry kernels: the B matrix of one Gauss point and
// the assumed-shear rows of one element, as the internal-force loop calls
// them every step; the initial geometry of a set per element (once per
// strategy, solid-shell form with two layers); the critical increment
// (every NCDLT steps) and the lumped and fictitious masses per element.
#include <benchmark/benchmark.h>

#include <memory>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solag/ele18_db.h"
#include "solag/geometry18.h"
#include "solag/mass_step18.h"

namespace {

using namespace vosk;

const double bench18_x[24] = {0.1,  0, 0.05, 2.2, 0.1, 0,   2,   1.9, 0.1, 0, 2.05, 0,
                              -0.1, 0, 2,    2.1, 0.1, 2.2, 2.3, 2,   1.9, 0, 2.1,  2.1};

void b_matrix(benchmark::State& state) {
  double cartd[24], t[9] = {1.01, 0.02, -0.01, 0.0, 0.98, 0.03, 0.01, -0.02, 1.02}, bmat[144];
  for (int k = 0; k < 24; ++k) cartd[k] = 0.1 * (k % 7) - 0.3;
  for (auto _ : state) {
    ele18_db::bmat18(cartd, bmat, t, 8, false);
    benchmark::DoNotOptimize(bmat);
    t[0] = -t[0];
  }
}
BENCHMARK(b_matrix);

// range(0): 0 mid-surface form, 1 two-layer form
void shear_rows(benchmark::State& state) {
  const bool alshf = state.range(0) == 1;
  double gas[24], tas[24], nfdas[64], bs[96], bsa[192];
  for (int k = 0; k < 24; ++k) gas[k] = 0.01 * k;
  for (int k = 0; k < 64; ++k) nfdas[k] = 0.02 * (k % 9) - 0.08;
  for (auto _ : state) {
    for (int k = 0; k < 24; ++k) tas[k] = 1.0 + 0.001 * k;
    ele18_db::bsma18(gas, tas, nfdas, alshf, bs, bsa);
    benchmark::DoNotOptimize(bs);
    benchmark::DoNotOptimize(bsa);
  }
}
BENCHMARK(shear_rows)->Arg(0)->Arg(1);

constexpr int bench18_nelem = 1000;

// A set of 1000 distorted solid-shell elements with stabilisation on
// nodes of their own, section 1 an isotropic elastic material (range 1) or
// a type-5 matrix material (range 5).
ele18_db::ele18_set& bench18_set(int kind) {
  static ele18_db::ele18_set s;
  static bool made = false;
  static mat_dba::mater m;
  static mat_dba::section sec;
  m.mtype = kind;
  m.prope = rvec(80);
  m.prope(1) = 210000.0;
  m.prope(2) = 0.3;
  m.prope(5) = 7.8e-9;
  for (int i = 1; i <= 3; ++i) m.prope(44 + i + 6 * (i - 1)) = 280000.0;
  sec.mabas = 1;
  sec.mtbas = &m;
  mat_dba::psecs = farray<mat_dba::psection, 1>(1);
  mat_dba::psecs(1).p = &sec;
  if (made) return s;
  made = true;
  constexpr int nelem = bench18_nelem;
  ctrl_db::npoin = 8 * nelem;
  npo_db::coord = rmat(3, 8 * nelem);
  for (int e = 0; e < nelem; ++e)
    for (int n = 0; n < 8; ++n)
      for (int i = 0; i < 3; ++i) npo_db::coord(i + 1, 8 * e + n + 1) = bench18_x[3 * n + i] + 3.0 * e * (i == 0);
  s.nelem = nelem;
  s.ngaus = 8;
  s.shell = s.alshf = s.stabl = true;
  s.locax = 3;
  s.gpc.allocate(3, 8);
  for (int e = 0; e < nelem; ++e) {
    std::unique_ptr<ele18_db::ele18> el;
    ele18_db::new_ele18e(el);
    for (int n = 1; n <= 8; ++n) el->lnods(n) = 8 * e + n;
    el->matno = 1;
    el->nfdas.allocate(2, 8, 4);
    el->jacin.allocate(2, 2, 8);
    ele18_db::add_ele18e(std::move(el), s.head, s.tail);
  }
  s.pelems.allocate(nelem);
  int k = 0;
  for (ele18_db::ele18* e = s.head.get(); e; e = e->next.get()) s.pelems(++k).p = e;
  s.btscal = 1.0;
  return s;
}

// The time per element is the figure.
void initial_geometry(benchmark::State& state) {
  ele18_db::ele18_set& s = bench18_set(1);
  const int nelem = s.nelem;
  int istop = 0;
  for (auto _ : state) {
    s.gauss = false;
    for (ele18_db::ele18* e = s.head.get(); e; e = e->next.get()) e->gauss = false;
    ele18_db::gaus18(s, istop);
    benchmark::DoNotOptimize(s.head->dvol);
  }
  state.SetItemsProcessed(state.iterations() * nelem);
}
BENCHMARK(initial_geometry);

// range(0): 1 two-constant material, 5 matrix material
void critical_increment(benchmark::State& state) {
  ele18_db::ele18_set& s = bench18_set(int(state.range(0)));
  int istop = 0;
  s.gauss = false;
  ele18_db::gaus18(s, istop);
  ctrl_db::rleng = 1.0;
  ctrl_db::mscal = 1.0;
  for (auto _ : state) {
    double deltc = 1.0e30;
    ele18_db::delt18(s.nelem, s.head.get(), deltc, npo_db::coord, 1.0, false, 0.0, 0.0);
    benchmark::DoNotOptimize(deltc);
  }
  state.SetItemsProcessed(state.iterations() * s.nelem);
}
BENCHMARK(critical_increment)->Arg(1)->Arg(5);

// range(0): 0 lumped masses, 1 fictitious masses
void masses(benchmark::State& state) {
  ele18_db::ele18_set& s = bench18_set(1);
  rmat mass(3, ctrl_db::npoin);
  double sumat = 0.0;
  for (auto _ : state) {
    if (state.range(0) == 0)
      ele18_db::luma18(s.head.get(), mass, sumat, npo_db::coord);
    else
      ele18_db::slum18(s.nelem, s.head.get(), mass, npo_db::coord, 0.9, 1.0, false, 0.0, 0.0);
    benchmark::DoNotOptimize(mass.data());
  }
  state.SetItemsProcessed(state.iterations() * s.nelem);
}
BENCHMARK(masses)->Arg(0)->Arg(1);

}  // namespace
