// The BST layer stress update per point, as the BST internal forces call it
// once per layer and step: an elastic layer, and Hill 1948 layers that flow
// plastically at every call (transverse and planar anisotropy with isotropic
// hardening, the planar one in turned material axes, and the transverse one
// with kinematic hardening).
#include <benchmark/benchmark.h>

#include <limits>
#include <memory>

#include "matdb/hill_coefs.h"
#include "matdb/mat_dba.h"
#include "matdb/stre11.h"

namespace {

using vosk::mat_dba::mater;

// A type-2 Hill 1948 material with linear hardening 250 + 1000 ep, made as
// the type-2 reader leaves it; kin gives the kinematic modulus and saturation.
std::unique_ptr<mater> make(int submodel, bool planar, double kin1 = 0.0, double kin2 = 0.0) {
  auto mp = std::make_unique<mater>();
  mater& m = *mp;
  m.mtype = 2;
  m.matdef(2) = 2;
  m.matdef(3) = 3;
  m.matdef(4) = 2;
  m.matdef(5) = kin1 != 0.0 ? 3 : 1;
  m.matdef(8) = submodel;
  const double e = 210000.0, nu = 0.3;
  m.prope = vosk::rvec(10);
  m.prope = 0.0;
  m.prope(1) = e;
  m.prope(2) = nu;
  m.prope(7) = e / (1 - nu * nu);
  m.prope(8) = nu * e / (1 - nu * nu);
  m.prope(9) = m.prope(7);
  m.prope(10) = e / (2 * (1 + nu));
  m.propp = vosk::rvec(27);
  m.propp = 0.0;
  m.propp(1) = 250.0;
  m.propp(2) = 1000.0;
  m.propp(5) = std::numeric_limits<double>::max();
  m.propp(6) = kin1;
  m.propp(7) = kin2;
  if (planar) {
    m.propp(13) = 1.8;
    m.propp(14) = 1.4;
    m.propp(15) = 2.2;
  } else {
    m.propp(12) = 1.6;
  }
  vosk::mat_dba::hillco(m.propp, m.matdef, m.prope);
  return mp;
}

// Each call starts from the same history (a layer on its yield surface), so
// every call does the same work; scale below 1 keeps the step elastic.
void run(benchmark::State& state, const mater& m, double scale, bool aniso = false) {
  const double dstra[3] = {0.0020 * scale, -0.0008 * scale, 0.0012 * scale};
  const double start[7] = {250.0, 0.0, 0.0, 0.002, 0.0, 0.0, 0.0};
  vosk::stre11_cache cache;
  bool newmt = true;
  for (auto _ : state) {
    double gausv[7];
    for (int i = 0; i < 7; ++i) gausv[i] = start[i];
    int ierr = 0;
    double fdlm = 1.0;
    vosk::stre11(m, dstra, gausv, 0.0, 1, ierr, 0.5, newmt, fdlm, aniso, 7, cache);
    benchmark::DoNotOptimize(gausv);
    benchmark::DoNotOptimize(ierr);
  }
}

void BM_stre11_elastic(benchmark::State& state) { run(state, *make(1, false), 1.0); }
void BM_stre11_hill48t_plastic(benchmark::State& state) { run(state, *make(5, false), 1.0); }
void BM_stre11_hill48_aniso_plastic(benchmark::State& state) { run(state, *make(9, true), 1.0, true); }
void BM_stre11_hill48tk_plastic(benchmark::State& state) {
  run(state, *make(15, false, 20000.0, 50.0), 1.0);
}

}  // namespace

BENCHMARK(BM_stre11_elastic);
BENCHMARK(BM_stre11_hill48t_plastic);
BENCHMARK(BM_stre11_hill48_aniso_plastic);
BENCHMARK(BM_stre11_hill48tk_plastic);
