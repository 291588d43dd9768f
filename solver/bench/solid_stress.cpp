// The stress of one QUAD4 or SOLID integration point through stress_solid,
// as the element loops call it once per point and step: an elastic type-3
// point, a type-3 point of the Newton submodel (Ludwik's law) that flows at
// every call, in 3-D and in plane strain, and the Ogden solid of type 12 in
// 3-D and in plane strain with its plastic return.
#include <benchmark/benchmark.h>

#include <memory>

#include "matdb/mat_dba.h"
#include "matdb/solid_stress.h"

namespace {

std::unique_ptr<vosk::mat_dba::mater> solid_bench_material(int mtype, int ndime, int submodel) {
  auto m = std::make_unique<vosk::mat_dba::mater>();
  m->mtype = mtype;
  m->matdef(1) = ndime;
  m->matdef(8) = submodel;
  m->prope = vosk::rvec(19);
  m->propp = vosk::rvec(30);
  if (mtype == 3) {
    m->prope(1) = 210000.0;
    m->prope(2) = 0.3;
    m->propp(1) = 500.0;   // CONS0
    m->propp(2) = 0.01;    // EFREF
    m->propp(3) = 0.2;     // CONSN
  } else {
    const double c[6] = {2.0, 1.0, -2.0, -0.5, 4.0, 0.1};
    for (int k = 0; k < 6; ++k) m->prope(7 + k) = c[k];
    m->propp(1) = 0.95;  // UNIAX: the plane-strain point flows
    m->propp(2) = 1.0;
  }
  return m;
}

// Each call starts from the same state and strain measure, so every call
// does the same work.
void solid_bench_run(benchmark::State& state, int mtype, int ndime, int submodel, int dmtyp, const double* bi0) {
  auto m = solid_bench_material(mtype, ndime, submodel);
  vosk::mat_dba::section sec;
  sec.mtbas = m.get();
  const int n = dmtyp == 0 || ndime == 3 ? 6 : 4;
  for (auto _ : state) {
    double gausv[25] = {};
    double bi[6];
    for (int k = 0; k < n; ++k) bi[k] = bi0[k];
    int ierr = 0;
    vosk::stress_solid(sec, gausv, 1, ierr, bi, 1e-6, 0.0, dmtyp);
    benchmark::DoNotOptimize(gausv);
    benchmark::DoNotOptimize(bi);
  }
}

// deviatoric trial measures (bi = -s/G): 3-D well inside and beyond the
// yield stress of CONS0*(0.01)^0.2 = 199, and a plane-strain one
const double bi_elastic3[6] = {-1e-4, 0.5e-4, 0.5e-4, 1e-4, 0, 0};
const double bi_plastic3[6] = {-4e-3, 2e-3, 2e-3, 1e-3, -5e-4, 2e-4};
const double bi_plastic2[6] = {-4e-3, 2e-3, 1e-3, 2e-3, 0, 0};
// Ogden: stretched points with turned axes (determinant 1 in 3-D)
const double bi_ogden3[6] = {0.9163532789005522, 1.2948885902017806, 0.9839420084635959,
                             -0.14466492573465473, -0.2881146014285292, -0.16690612932171084};
const double bi_ogden2[6] = {0.7416146101709973, 1.1873977355080148, -0.15248832229032586, 1.1664000000000003, 0, 0};

void BM_stress_solid_elastic3d(benchmark::State& s) { solid_bench_run(s, 3, 3, 1, 0, bi_elastic3); }
void BM_stress_solid_ludwik3d(benchmark::State& s) { solid_bench_run(s, 3, 3, 3, 0, bi_plastic3); }
void BM_stress_solid_ludwik_plane_strain(benchmark::State& s) { solid_bench_run(s, 3, 2, 3, 2, bi_plastic2); }
void BM_stress_solid_ogden3d(benchmark::State& s) { solid_bench_run(s, 12, 3, 1, 0, bi_ogden3); }
void BM_stress_solid_ogden_plastic2d(benchmark::State& s) { solid_bench_run(s, 12, 2, 1, 2, bi_ogden2); }

}  // namespace

BENCHMARK(BM_stress_solid_elastic3d);
BENCHMARK(BM_stress_solid_ludwik3d);
BENCHMARK(BM_stress_solid_ludwik_plane_strain);
BENCHMARK(BM_stress_solid_ogden3d);
BENCHMARK(BM_stress_solid_ogden_plastic2d);
