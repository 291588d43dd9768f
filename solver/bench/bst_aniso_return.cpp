// One plastic return of the BST shell's non-quadratic mappings, as the BST
// stress dispatcher calls them once per layer and step: Hill 1979 (corh79),
// Hill 1990 (corh90), Hill 1990 with hardening by points (corr08_h90) and
// BBC 2003 (corb03). Every call starts from the same trial state, about
// 20 % beyond the yield stress, so each does the same work.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "matdb/bst_return.h"

namespace {

constexpr double young = 210000.0, poiss = 0.3;
const double ce[4] = {young / (1 - poiss * poiss), poiss * young / (1 - poiss * poiss),
                      young / (1 - poiss * poiss), young / (2 * (1 + poiss))};
const double trial[3] = {290.0, 60.0, 40.0};
// the same direction for Hill 1990, whose uniaxial yield stress is about 250 at 290
const double trial90[3] = {348.0, 72.0, 48.0};

// propp of a type-2 material, linear hardening 250 + 1000 ep, with the given
// slots set (1-based slot, value).
std::vector<double> props(std::initializer_list<std::pair<int, double>> slots) {
  std::vector<double> p(27, 0.0);
  p[0] = 250.0;
  p[1] = 1000.0;
  for (auto [k, v] : slots) p[std::size_t(k - 1)] = v;
  return p;
}

using mapping = void (*)(double*, const double*, double&, const double*, const double*, int, int&,
                         bool&, int, double&, vosk::stre11_cache&);

void run(benchmark::State& state, mapping map, const std::vector<double>& p, const double* s = trial) {
  vosk::stre11_cache cache;
  bool newmt = true;
  for (auto _ : state) {
    double sigma[3], efpst = 0.0, fdlm = 1.0;
    int ierr = 0;
    map(sigma, s, efpst, ce, p.data(), 1, ierr, newmt, 2, fdlm, cache);
    benchmark::DoNotOptimize(sigma);
    benchmark::DoNotOptimize(efpst);
  }
}

void BM_corh79(benchmark::State& state) {  // r = 1.6, m = 1.7
  run(state, vosk::corh79, props({{16, 1.7}, {17, 1.0 / 5.2}, {18, 4.2 / 5.2}}));
}

void BM_corh90(benchmark::State& state) {  // m = 2.4, k2 = 3.8, af = 0.12, bf = -0.35, b = 1.05
  run(state, vosk::corh90, props({{9, 1.05}, {16, 2.4}, {17, 3.8}, {18, 0.12}, {19, -0.35}}), trial90);
}

void BM_corb03(benchmark::State& state) {  // an anisotropic coefficient set
  run(state, vosk::corb03,
      props({{18, 4}, {19, 0.6}, {20, 1.1}, {21, 0.95}, {22, 0.95}, {23, 0.9}, {24, 1.02}, {25, 1.08}, {26, 0.97}}));
}

void BM_corr08_h90(benchmark::State& state) {
  vosk::stre11_cache cache;
  const double conh90[3] = {1.05, 0.12, -0.35};
  for (auto _ : state) {
    double sigma[3], efpst = 0.0;
    int ierr = 0;
    vosk::corr08_h90(sigma, trial90, efpst, young, poiss, 0.0, 0.0, 1.4, 0.0, conh90, 2.4, 0.0, 250.0, 1000.0,
                     1, ierr, cache);
    benchmark::DoNotOptimize(sigma);
    benchmark::DoNotOptimize(efpst);
  }
}

}  // namespace

BENCHMARK(BM_corh79);
BENCHMARK(BM_corh90);
BENCHMARK(BM_corr08_h90);
BENCHMARK(BM_corb03);
