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
#include "shell_models.h"

namespace {

using namespace vosk;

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
  mat_dba::mater& strong = bench::add_mises(1, 1.0e9);
  mat_dba::mater& soft = bench::add_mises(2, 200.0);
  bench::add_shell2(strong, 5.0e-4);
  bench::add_shell2(soft, 5.0e-4);
  add_shell3();
  bench::add_shell2(strong, 1.0);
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
