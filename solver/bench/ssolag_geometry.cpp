// The SSOLAG kernels: the assumed-strain rows of one element (the in-plane
// rows of both faces, the shear rows of each face) and its two
// stabilisation force steps, as the internal-force loop calls them every
// step; the reference geometry of one element (local system and
// sampling-point data, once per set).
#include <benchmark/benchmark.h>

#include <cmath>

#include "ssolag/ele23_db.h"
#include "ssolag/matrices23.h"

namespace {

using namespace vosk;
using namespace vosk::ele23_db;

// A distorted hexahedron 2 x 1.5 x 0.3.
fmat<double, 3, 8> bench23_coords(double scale) {
  const double c[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1.5, 0}, {0, 1.5, 0},
                          {0, 0, 0.3}, {2, 0, 0.3}, {2, 1.5, 0.3}, {0, 1.5, 0.3}};
  fmat<double, 3, 8> x;
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 3; ++i) x(i, n) = c[n - 1][i - 1] + scale * std::sin(1.7 * n + 2.3 * i);
  return x;
}

// The element of those coordinates with its reference geometry.
const ele23& bench23_element() {
  static ele23 e;
  static bool made = false;
  if (made) return e;
  made = true;
  const fmat<double, 3, 8> x = bench23_coords(0.1);
  fmat<double, 3, 3> lb;
  lcsy23(lb, x, 3, 0.0);
  int istop = 0;
  jacob23(e.cartd, e.dvol, x, 1, istop, e.cdq, e.nfdas, lb, e.jacin, e.area);
  return e;
}

void reference_geometry(benchmark::State& state) {
  const fmat<double, 3, 8> x = bench23_coords(0.1);
  ele23 e;
  int istop = 0;
  for (auto _ : state) {
    fmat<double, 3, 3> lb;
    lcsy23(lb, x, 3, 0.0);
    jacob23(e.cartd, e.dvol, x, 1, istop, e.cdq, e.nfdas, lb, e.jacin, e.area);
    benchmark::DoNotOptimize(e.cdq);
    benchmark::DoNotOptimize(e.nfdas);
  }
}
BENCHMARK(reference_geometry);

// The rows of one element in a deformed position: bmat23q, then bsma23 for
// each face.
void strain_rows(benchmark::State& state) {
  const ele23& e = bench23_element();
  const fmat<double, 3, 8> x = bench23_coords(0.2);
  fmat4<double, 3, 2, 4, 2> tq;
  for (int f = 1; f <= 2; ++f)
    for (int k = 1; k <= 4; ++k)
      for (int a = 1; a <= 2; ++a)
        for (int c = 1; c <= 3; ++c) {
          double s = 0.0;
          for (int m = 1; m <= 4; ++m) s += x(c, f == 1 ? m : m + 4) * e.cdq(m, a, k, f);
          tq(c, a, k, f) = s;
        }
  fmat<double, 3, 4> gas, tas;
  for (int k = 1; k <= 4; ++k)
    for (int c = 1; c <= 3; ++c) {
      gas(c, k) = 0.5 * (x(c, k % 4 + 1) - x(c, k));
      tas(c, k) = x(c, k + 4) - x(c, k);
    }
  fmat4<double, 3, 4, 3, 2> bq;
  fmat3<double, 12, 4, 2> bm;
  fmat3<double, 3, 8, 2> bs;
  fmat<double, 24, 2> bh;
  for (auto _ : state) {
    bmat23q(e.cdq, bq, tq, bm, e.area);
    for (int f = 1; f <= 2; ++f) {
      bsma23(gas, tas, &e.nfdas(1, 1, f), bs, &e.jacin(1, 1, f), f, bh);
      benchmark::DoNotOptimize(bs);
      benchmark::DoNotOptimize(bh);
    }
    benchmark::DoNotOptimize(bq);
    benchmark::DoNotOptimize(bm);
    tq(1, 1, 1, 1) = -tq(1, 1, 1, 1);
  }
}
BENCHMARK(strain_rows);

// The in-plane and shear stabilisation forces of one element.
void stabilisation_forces(benchmark::State& state) {
  const ele23& e = bench23_element();
  fmat3<double, 12, 4, 2> bm;
  fmat3<double, 24, 2, 2> bh;
  for (int i = 0; i < 96; ++i) bm.v[i] = 0.01 * (i % 13) - 0.05;
  for (int i = 0; i < 96; ++i) bh.v[i] = 0.02 * (i % 11) - 0.1;
  fmat<double, 4, 2> ehm{{0.3, -1.2, 0.7, 2.1, -0.4, 0.9, 1.6, -2.2}};
  fmat<double, 2, 2> ehs{{1.4, -0.6, 0.8, 2.5}};
  fmat<double, 3, 8> s{};
  for (auto _ : state) {
    stbm23r(s, bm, ehm);
    stbs23r(s, bh, ehs, e.jacin);
    benchmark::DoNotOptimize(s);
    ehm(1, 1) = -ehm(1, 1);
  }
}
BENCHMARK(stabilisation_forces);

}  // namespace
