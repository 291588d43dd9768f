// The 2-D solid return mappings and the plane-stress rubber as the TR2D,
// QUADL and rotation-free shell elements call them once per integration
// point and step: corr17 (Mises, elastic and plastic), corr20 in its
// Eulerian and total forms (plastic), rubberps in its three forms and
// core06ps (plastic). Every call starts from the same state, so each does
// the same work.
#include <benchmark/benchmark.h>

#include "matdb/rubber.h"
#include "matdb/solid2d_returns.h"

namespace {

constexpr double b2_gm = 80000.0, b2_km = 480000.0;
const double b2_mises[7] = {1, -0.5, 1, 3, -0.5, -0.5, 1};
const double b2_props[4] = {250, 1000, 0, 0};
const double b2_plastic[4] = {300, -100, 80, -200};  // about twice the yield stress
const double b2_elastic[4] = {60, -20, 16, -40};
const double b2_t[4] = {1.01, 0.0, 0.02, 1.0};  // a step of stretch and shear

void b2_corr17(benchmark::State& state, const double* trial) {
  for (auto _ : state) {
    double s[4] = {trial[0], trial[1], trial[2], trial[3]}, ep[4], efpst = 0.0;
    bool flag = false;
    int ierr = 0;
    vosk::corr17(s[0], s[1], s[2], s[3], efpst, b2_gm, b2_props, b2_mises, ierr, ep, flag, 2, 1, 0, nullptr);
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(ep);
    benchmark::DoNotOptimize(efpst);
  }
}
BENCHMARK_CAPTURE(b2_corr17, plastic, b2_plastic);
BENCHMARK_CAPTURE(b2_corr17, elastic, b2_elastic);

void b2_corr20(benchmark::State& state, bool eulrf) {
  const double propv[3] = {0, 0, 0};
  // Eulerian: the unit metric; total: the unit inverse plastic deformation
  const double g0[6] = {1, eulrf ? 1.0 : 0.0, 0, 1, 1, 0.01};
  for (auto _ : state) {
    double g[6] = {g0[0], g0[1], g0[2], g0[3], g0[4], g0[5]}, s[4], sg[4];
    int ierr = 0;
    vosk::corr20(eulrf, b2_t, 0.995, g, 2, b2_props, propv, b2_gm, b2_km, s, sg, 0, nullptr, ierr);
    benchmark::DoNotOptimize(g);
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(sg);
  }
}
BENCHMARK_CAPTURE(b2_corr20, eulerian_plastic, true);
BENCHMARK_CAPTURE(b2_corr20, total_plastic, false);

// Mooney-Rivlin and three-term Ogden
const double b2_mooney[12] = {0.5, 0.2, 0.05, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const double b2_ogden[12] = {0.8, 2.2, -0.1, -1.5, 0.02, 4.0, 0, 0, 0, 0.05, 0, 0};

void b2_rubberps(benchmark::State& state, const double* pr, int model, int form) {
  for (auto _ : state) {
    double lb[3] = {1.3, 0.85, 0}, s[3], vec[3];
    if (form == 0) vosk::rubberps(pr, lb, model, s);
    if (form == 1) vosk::rubberps(pr, lb, model, s, 0.8, 0.6);
    if (form == 2) vosk::rubberps(pr, lb, model, s, vec);
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(vec);
    benchmark::DoNotOptimize(lb);
  }
}
BENCHMARK_CAPTURE(b2_rubberps, mooney_principal, b2_mooney, 2, 0);
BENCHMARK_CAPTURE(b2_rubberps, mooney_angles, b2_mooney, 2, 1);
BENCHMARK_CAPTURE(b2_rubberps, mooney_tangent, b2_mooney, 2, 2);
BENCHMARK_CAPTURE(b2_rubberps, ogden3_angles, b2_ogden, 6, 1);
BENCHMARK_CAPTURE(b2_rubberps, ogden3_tangent, b2_ogden, 6, 2);

void b2_core06ps(benchmark::State& state) {
  const double pp[2] = {0.5, 0.5};  // about 10 % below the trial's equivalent stress
  for (auto _ : state) {
    double vps[3] = {1.3, 0.9, 0}, beta[3], ehs[3], ep = 0.0;
    bool pflow = false;
    int istop = 0;
    vosk::core06ps(b2_mooney, pp, 2, pflow, vps, beta, ep, istop, 0.8, 0.6, ehs);
    benchmark::DoNotOptimize(beta);
    benchmark::DoNotOptimize(ehs);
    benchmark::DoNotOptimize(ep);
  }
}
BENCHMARK(b2_core06ps);

}  // namespace
