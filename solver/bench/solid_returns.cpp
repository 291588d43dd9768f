// The six-component return mappings as the 3-D and solid-shell elements call
// them once per integration point and step: corr18 (Mises and a Hill-type
// function) and corr23, each for an elastic and a plastic call. Every call
// starts from the same trial state, so each does the same work.
#include <benchmark/benchmark.h>

#include "matdb/mat_dba.h"
#include "matdb/solid_returns.h"

namespace {

constexpr double sb_gm = 210000.0 / 2.6;
const double sb_mises[9] = {1, -0.5, -0.5, 1, -0.5, 1, 3, 3, 3};
// Hill 1948 of r0 = 1.8, r90 = 2.2 with the shears of r45 = 1.4 (a few passes)
const double sb_hill[9] = {1, -0.643, -0.357, 1.227, -0.584, 0.941, 4.09, 3, 3};
const double sb_props[7] = {250, 1000, 0, 0, 0, 0, 0};
// a trial about 20 % beyond the yield stress 250, and one well inside it
const double sb_plastic[6] = {180, -60, -120, 50, -25, 20};
const double sb_elastic[6] = {60, -20, -40, 15, -8, 6};

template <class F>
void sb_run(benchmark::State& state, const double* trial, F f) {
  for (auto _ : state) {
    double s[6], ep[6], efpst = 0.0;
    for (int i = 0; i < 6; ++i) s[i] = trial[i];
    bool flag = false;
    int ierr = 0;
    f(s, efpst, ep, flag, ierr);
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(ep);
    benchmark::DoNotOptimize(efpst);
  }
}

void sb_corr18(benchmark::State& state, const double* trial, const double* b) {
  static const vosk::mat_dba::mater none;
  sb_run(state, trial, [b](double* s, double& efpst, double* ep, bool& flag, int& ierr) {
    vosk::mat_dba::corr18(s[0], s[1], s[2], s[3], s[4], s[5], efpst, sb_gm, sb_props, b, ierr, ep, flag, 2, 0,
                          nullptr, none);
  });
}

void sb_corr23(benchmark::State& state, const double* trial) {
  sb_run(state, trial, [](double* s, double& efpst, double* ep, bool& flag, int& ierr) {
    double h = 0.0;
    vosk::corr23(s[0], s[1], s[2], s[3], s[4], s[5], efpst, sb_gm, sb_props, sb_mises, sb_mises, ierr, ep, flag, 2,
                 0, nullptr, &h);
    benchmark::DoNotOptimize(h);
  });
}

void BM_corr18_mises_elastic(benchmark::State& s) { sb_corr18(s, sb_elastic, sb_mises); }
void BM_corr18_mises_plastic(benchmark::State& s) { sb_corr18(s, sb_plastic, sb_mises); }
void BM_corr18_hill_plastic(benchmark::State& s) { sb_corr18(s, sb_plastic, sb_hill); }
void BM_corr23_elastic(benchmark::State& s) { sb_corr23(s, sb_elastic); }
void BM_corr23_plastic(benchmark::State& s) { sb_corr23(s, sb_plastic); }

}  // namespace

BENCHMARK(BM_corr18_mises_elastic);
BENCHMARK(BM_corr18_mises_plastic);
BENCHMARK(BM_corr18_hill_plastic);
BENCHMARK(BM_corr23_elastic);
BENCHMARK(BM_corr23_plastic);
