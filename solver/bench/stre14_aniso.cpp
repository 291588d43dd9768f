// One plastic return of each non-quadratic and kinematic plane-stress
// mapping, as the shell elements call them once per layer point and step:
// Hill 1979, Hill 1990, Yoshida, Yoshida-Uemori and the orthotropic corr05.
// Every call starts from the same trial state, so each does the same work.
#include <benchmark/benchmark.h>

#include <cmath>

#include "matdb/corr05.h"
#include "matdb/stre14.h"

namespace {

struct elastic {
  double c[4];
  elastic() {
    const double e = 210000.0, nu = 0.3;
    c[0] = e / (1 - nu * nu);
    c[1] = nu * e / (1 - nu * nu);
    c[2] = c[0];
    c[3] = e / (2 * (1 + nu));
  }
};

const elastic el;
// Hill 1979 (m = 1.7, r = 1.6), Hill 1990 (m = 1.6), Yoshida (sixth-order).
const double h79[3] = {1.7, 1.0 / 5.2, 4.2 / 5.2};
const double h90_d[4] = {1.6, 4.2, 0.15, -0.3};
const double h90_b[4] = {2.2, -0.2, 0.93, -0.4};
const double yos[17] = {1.2, 0.9, 1.1, 0.8, 1.3, 1.05, 0.95, 1.1, 0.9, 1.2, 0.85, 1.0, 1.15, 0.9, 1.05, 1.2, 1.1};
const double mises_d[6] = {1.0, -0.5, 1.0, 3.0, 3.0, 3.0};

// trial stress about 20 % beyond the yield stress 250
constexpr double t11 = 290.0, t22 = 60.0, t12 = 40.0;

template <class F>
void run_corr14(benchmark::State& state, F f) {
  for (auto _ : state) {
    double s11 = t11, s22 = t22, s12 = t12, efpst = 0, yield = 250, fi = 0;
    double dstpl[3];
    int ierr = 0;
    f(s11, s22, s12, efpst, ierr, dstpl, yield, fi);
    benchmark::DoNotOptimize(s11);
    benchmark::DoNotOptimize(dstpl);
    benchmark::DoNotOptimize(efpst);
  }
}

void BM_corr14_79(benchmark::State& state) {
  run_corr14(state, [](double& a, double& b, double& c, double& e, int& ierr, double* d, double& y, double& fi) {
    vosk::mat_dba::corr14_79(a, b, c, e, el.c, h79, ierr, d, y, 1000.0, fi, 10.0, 5.0);
  });
}
void BM_corr14_90(benchmark::State& state) {
  run_corr14(state, [](double& a, double& b, double& c, double& e, int& ierr, double* d, double& y, double& fi) {
    vosk::mat_dba::corr14_90(a, b, c, e, el.c, h90_d, h90_b, ierr, d, y, 1000.0, fi, 10.0, 5.0);
  });
}
void BM_corr14_yyf(benchmark::State& state) {
  run_corr14(state, [](double& a, double& b, double& c, double& e, int& ierr, double* d, double& y, double& fi) {
    vosk::mat_dba::corr14_yyf(a, b, c, e, el.c, yos, ierr, d, y, 1000.0, fi, 10.0, 5.0);
  });
}

void BM_corr14yu(benchmark::State& state) {
  const double props[9] = {200, 40, 600, 250, 12, 320, 120, 0.4, 2};
  for (auto _ : state) {
    double s11 = 200, s22 = -60, s12 = 40, efpst = 0, fi = 0, ep[3];
    double a[3] = {10, -5, 3}, b[3] = {4, -2, 1}, q[3] = {1, 0, 0}, rb = 20, rs = 1, mab = 0;
    int ierr = 0;
    vosk::mat_dba::corr14yu(s11, s22, s12, efpst, el.c, mises_d, fi, 10.0, 5.0, props, ierr, ep, a, b, q, rb,
                            rs, mab);
    benchmark::DoNotOptimize(s11);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(rs);
  }
}

void BM_corr05(benchmark::State& state) {
  // Ludwik-Nadai hardening, scaled orthotropic yield function
  const double prop[13] = {520, 0.015, 0.22, 0, 3, 1.2, 0.9, 1.1, 1.1, -0.2, 0.1, 0.85, 1.3};
  for (auto _ : state) {
    double s11 = 450, s22 = 120, s12 = 80, efpst = 0.01, fi = 0, dstpl[3];
    int ierr = 0;
    vosk::corr05(s11, s22, s12, efpst, el.c, prop, ierr, dstpl, fi);
    benchmark::DoNotOptimize(s11);
    benchmark::DoNotOptimize(dstpl);
  }
}

}  // namespace

BENCHMARK(BM_corr14_79);
BENCHMARK(BM_corr14_90);
BENCHMARK(BM_corr14_yyf);
BENCHMARK(BM_corr14yu);
BENCHMARK(BM_corr05);
