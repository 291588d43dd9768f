// The through-thickness stress step of the rotation-free shells, per element
// and step as the internal-force loops call it: a SHELL2 section of five
// layers integrated through the thickness with logarithmic strains, elastic
// and yielding in every layer at every call, the closed-form resultants of
// the same section below its minimum strain, and a pre-integrated section.
#include <benchmark/benchmark.h>

#include <memory>

#include "lbst/resv_p0.h"
#include "mainp/gvar_db.h"
#include "matdb/mat_dba.h"

namespace {

using namespace vosk;

// Material 1: type 1, Mises with linear hardening (yield stress given).
void add_mises(int matno, double yield) {
  auto m = mat_dba::ini_mat();
  m->matno = matno;
  m->mtype = 1;
  m->matdef(2) = 2;
  m->matdef(3) = 2;
  m->matdef(4) = 2;
  m->matdef(5) = 1;
  const double e = 210000.0, nu = 0.3, c = e / (1 - nu * nu), g = e / (2 * (1 + nu));
  m->prope = rvec(10);
  const double pe[10] = {e, nu, g, e / (3 * (1 - 2 * nu)), 7.8e-9, 0.0, c, nu * c, c, g};
  for (int i = 1; i <= 10; ++i) m->prope(i) = pe[i - 1];
  m->propp = rvec(27);
  m->propp = 0.0;
  m->propp(1) = yield;
  m->propp(2) = 1000.0;
  m->propp(5) = 1.0e30;
  for (int k = 0; k < 6; ++k) m->propp(16 + k) = m->propp(22 + k) = k < 3 ? 0.5 : 1.5;
  mat_dba::add_mat(std::move(m), mat_dba::mhead, mat_dba::mtail);
  mat_dba::set_pmats();
}

void add_shell2(int matno, double minstr) {
  bool found = false;
  mat_dba::mater* m = nullptr;
  mat_dba::mat_search(matno, found, m);
  auto s = mat_dba::ini_sect();
  s->secno = mat_dba::nusect + 1;
  s->secty = 12;
  s->mabas = matno;
  s->mtbas = m;
  s->iprop = ivec(5);
  s->iprop = 0;
  s->iprop(1) = 5;
  s->iprop(2) = 4;
  s->rprop = rvec(17);
  s->rprop = 0.0;
  const double t = 1.0;
  s->rprop(1) = t;
  s->rprop(4) = minstr;
  for (int i = 0; i < 4; ++i) {
    s->rprop(5 + i) = t * m->prope(7 + i);
    s->rprop(9 + i) = s->rprop(5 + i) * t * t / 12;
  }
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
}

void add_shell3() {
  auto s = mat_dba::ini_sect();
  s->secno = mat_dba::nusect + 1;
  s->secty = 13;
  s->mabas = -1;
  s->iprop = ivec(4);
  s->iprop = 0;
  s->rprop = rvec(26);
  s->rprop = 0.0;
  s->rprop(1) = 1.0;
  s->rprop(4) = 1000.0;
  const double dm[21] = {230000, 69000, 100, 230000, 100, 80000, 19000, 5700, 10, 19000, 10, 6700,
                         50, 10, 1, 10, 50, 1, 1, 1, 20};
  for (int k = 0; k < 21; ++k) s->rprop(6 + k) = dm[k];
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
}

// Sections: 1 SHELL2 never yielding, 2 SHELL2 yielding, 3 pre-integrated,
// 4 SHELL2 below its minimum strain (closed form).
void build_model() {
  static bool built = false;
  if (built) return;
  built = true;
  add_mises(1, 1.0e9);
  add_mises(2, 200.0);
  add_shell2(1, 5.0e-4);
  add_shell2(2, 5.0e-4);
  add_shell3();
  add_shell2(1, 1.0);
}

// A membrane stretch with bending, as an element of a drawn sheet sees it.
const double bench_strain[6] = {1.012, 0.994, 0.004, 0.02, -0.008, 0.006};

void run(benchmark::State& state, int isec, bool with_gausv) {
  build_model();
  resv_sec s;
  s.reserve(5, 4);
  s.setup(isec, true, false, 0.0, nullptr);
  rmat gausv;
  if (with_gausv) {
    gausv = rmat(4, 5);
    gausv = 0.0;
  }
  const int lnods[3] = {1, 2, 3};
  resv_elem e;
  e.numel = 1;
  e.lnods = lnods;
  e.area1 = 0.5;
  e.lb = 1.0;
  e.gausv = &gausv;
  double stine[10] = {};
  int ierr = 0;
  for (auto _ : state) {
    if (with_gausv) gausv = 0.0;  // every call yields (or not) from the same state
    s.step(bench_strain, s.thick, 1.0, 0.0, e, 0.0, stine, ierr);
    benchmark::DoNotOptimize(stine);
  }
  if (ierr != 0) state.SkipWithError("the stress step failed");
}

void BM_shell2_layers_elastic(benchmark::State& state) { run(state, 1, true); }
void BM_shell2_layers_yielding(benchmark::State& state) { run(state, 2, true); }
void BM_shell2_closed_form(benchmark::State& state) { run(state, 4, false); }
void BM_preintegrated_elastic(benchmark::State& state) { run(state, 3, false); }

}  // namespace

BENCHMARK(BM_shell2_layers_elastic);
BENCHMARK(BM_shell2_layers_yielding);
BENCHMARK(BM_shell2_closed_form);
BENCHMARK(BM_preintegrated_elastic);
