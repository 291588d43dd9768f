// The plane-stress stress update of one integration point, as the shell
// elements call it once per layer point and step: an elastic point, and a
// Mises and a Hill 1948 point that flow plastically at every call.
#include <benchmark/benchmark.h>

#include "matdb/stre14.h"

namespace {

struct point {
  double cm[4];
  double prop[5] = {250.0, 1000.0, 0.0, 0.0, 2.0};  // linear hardening
  double d[6], b[4];
  point(const double (&dd)[6], const double (&bb)[4]) {
    const double e = 210000.0, nu = 0.3;
    cm[0] = e / (1 - nu * nu);
    cm[1] = nu * e / (1 - nu * nu);
    cm[2] = cm[0];
    cm[3] = e / (2 * (1 + nu));
    for (int i = 0; i < 6; ++i) d[i] = dd[i];
    for (int i = 0; i < 4; ++i) b[i] = bb[i];
  }
};

const double mises_d[6] = {1.0, -0.5, 1.0, 3.0, 3.0, 3.0};
const double mises_b[4] = {1.0, -0.5, 1.0, 3.0};
// Hill 1948 of r0 = 1.8, r45 = 1.4, r90 = 2.2 (G + H = 1).
const double hill_d[6] = {1.0, -0.642857142857, 0.935064935065, 2.467532467532, 3.0, 3.0};
const double hill_b[4] = {1.0, -0.642857142857, 0.935064935065, 2.467532467532};

// Each call starts from the same history, so every call does the same work;
// the strain is given a small step beyond the yield point when plastic.
void run(benchmark::State& state, const point& p, int yieldf, double scale) {
  const double stran[3] = {0.0030 * scale, -0.0006 * scale, 0.0010 * scale};
  for (auto _ : state) {
    double sigma[3] = {0.0, 0.0, 0.0};
    double varin[4] = {0.0005, -0.0002, 0.0001, 0.0006};
    double vms = 0.0;
    int ierr = 0;
    bool pflag = false;
    vosk::stre14(stran, sigma, p.cm, p.prop, p.b, p.d, varin, ierr, 3, true, false, nullptr, 0,
                 vms, yieldf, pflag, nullptr);
    benchmark::DoNotOptimize(sigma);
    benchmark::DoNotOptimize(varin);
    benchmark::DoNotOptimize(vms);
  }
}

void BM_stre14_elastic(benchmark::State& state) { run(state, point(mises_d, mises_b), 2, 0.3); }
void BM_stre14_mises_plastic(benchmark::State& state) { run(state, point(mises_d, mises_b), 2, 1.0); }
void BM_stre14_hill48_plastic(benchmark::State& state) { run(state, point(hill_d, hill_b), 3, 1.0); }

}  // namespace

BENCHMARK(BM_stre14_elastic);
BENCHMARK(BM_stre14_mises_plastic);
BENCHMARK(BM_stre14_hill48_plastic);
