// The damage shell form and the fibre composite of shells per integration
// point, as the NBST and LBST shells call them once per layer point and
// step: a damage point below and beyond its threshold, and a type-91 point
// of a damage matrix and an elastic fibre in compression without buckling
// data, with an intact wavy fibre and with a buckled one (whose
// misalignment update solves the arc of the fibre at every call).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "matdb/bst_cache.h"
#include "matdb/composite.h"
#include "matdb/damage.h"
#include "matdb/fibre_buckling.h"
#include "matdb/mat_dba.h"

namespace {

using vosk::mat_dba::mater;

// E 3000, nu 0.35 with SIGAS 60, ENE 2, GDTEN 1 (an epoxy matrix).
void damage_matrix(mater& m) {
  m.mtype = 7;
  m.matdef(3) = 7;
  m.prope = vosk::rvec(80);
  m.prope = 0.0;
  const double e = 3000, nu = 0.35, q = e / (1 - nu * nu), g = e / (2 * (1 + nu));
  m.prope(1) = e;
  m.prope(2) = nu;
  m.prope(3) = g;
  m.prope(16) = q;
  m.prope(17) = nu * q;
  m.prope(18) = q;
  m.prope(19) = g;
  m.propp = vosk::rvec(7);
  const double d[7] = {60, 2, 1, 0, 1, 0, 0};
  for (int k = 0; k < 7; ++k) m.propp(k + 1) = d[k];
}

// An elastic carbon fibre of type 1 (E 230000, nu 0.2).
void elastic_fibre(mater& m) {
  m.mtype = 1;
  m.matdef(3) = 1;
  m.matdef(4) = 1;
  m.prope = vosk::rvec(10);
  m.prope = 0.0;
  const double e = 230000, nu = 0.2, q = e / (1 - nu * nu);
  m.prope(1) = e;
  m.prope(2) = nu;
  m.prope(7) = q;
  m.prope(8) = nu * q;
  m.prope(9) = q;
  m.prope(10) = e / (2 * (1 + nu));
  m.propp = vosk::rvec(1);
  m.propp = 0.0;
}

// The composite of 40 % matrix and 60 % fibre; with buckling data of a
// misaligned fibre when ampli is not 0.
void composite(mater& m, const mater& mat, bool buckling, double ampli) {
  m.mtype = 91;
  m.matdef(6) = 4;  // matrix history
  m.matdef(7) = 0;  // the elastic fibre has none
  const int nb = buckling ? 10 : 1;
  m.matdef(10) = nb;
  m.matdef(3) = 24 + 4 + nb;
  m.prope = vosk::rvec(7);
  m.prope = 0.0;
  m.prope(6) = 0.4;
  m.prope(7) = 0.6;
  m.propp = vosk::rvec(nb);
  m.propp = 0.0;
  if (buckling) {
    const double fb[6] = {0.0035, ampli, 0.5, mat.prope(1), mat.prope(3), 230000};
    for (int k = 0; k < 6; ++k) m.propp(k + 1) = fb[k];
    vosk::fibuck_ctes(&m.propp(1));
  }
}

void BM_stre07_sh(benchmark::State& state, double scale) {
  mater m;
  damage_matrix(m);
  const double stran[3] = {0.01 * scale, -0.002 * scale, 0.004 * scale};
  for (auto _ : state) {
    double stres[3] = {1.0, 0.5, 0.0};  // transverse shears
    double intv[3] = {0.0, 0.0, 0.0};
    int ierr = 0;
    bool pflag = false;
    vosk::stre07_sh(stran, stres, intv, m, ierr, 0.5, pflag);
    benchmark::DoNotOptimize(stres);
    benchmark::DoNotOptimize(intv);
  }
}

// Each call starts from the same history (copied in), so every call does
// the same work.
void BM_stre91(benchmark::State& state, bool buckling, bool buckled) {
  mater mm, mf, mc;
  damage_matrix(mm);
  elastic_fibre(mf);
  composite(mc, mm, buckling, 0.005);
  const std::size_t n = std::size_t(mc.matdef(3));
  std::vector<double> start(n, 0.0), varin(n, 0.0);
  const double stran[3] = {buckled ? -0.1 : -0.004, 0.001, 0.002};
  vosk::stress_stop stop;
  if (buckled) {  // two steps: the fibre buckles, then lies one strain step behind
    const double s1[3] = {-0.09, 0.001, 0.002};
    double stres[3] = {0.0, 0.0, 0.0}, aux = 0.0;
    int ierr = 0;
    bool pflag = false;
    vosk::stre91(s1, stres, start.data(), mc, &mm, &mf, ierr, 0.5, aux, pflag, stop, 1);
  }
  // the record's threshold: negative while intact, positive once buckled
  state.counters["threshold"] = buckling ? start[12 + 4 + 8] : 0.0;
  for (auto _ : state) {
    std::copy(start.begin(), start.end(), varin.begin());
    double stres[3] = {1.0, 0.5, 0.0}, aux = 0.0;
    int ierr = 0;
    bool pflag = false;
    vosk::stre91(stran, stres, varin.data(), mc, &mm, &mf, ierr, 0.5, aux, pflag, stop, 1);
    benchmark::DoNotOptimize(stres);
    benchmark::DoNotOptimize(varin.data());
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_stre07_sh, below_threshold, 0.1);
BENCHMARK_CAPTURE(BM_stre07_sh, damaging, 1.0);
BENCHMARK_CAPTURE(BM_stre91, no_buckling_data, false, false);
BENCHMARK_CAPTURE(BM_stre91, intact_wavy_fibre, true, false);
BENCHMARK_CAPTURE(BM_stre91, buckled_fibre, true, true);
