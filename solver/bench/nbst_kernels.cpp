// The NBST strain-matrix kernels, per call as the internal forces call them
// once per element and step: the membrane and bending matrices of an inner
// element (bmem13 + bfle13), of one with a free side, the nodal forces of the
// same two without the matrices (frc13), and the matrix over the
// extended patch of an element with one branching side of three elements
// (bbra13); and the update of one branching side (bran13), once per side and
// force evaluation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "nbst/kernels13.h"

namespace {

using namespace vosk;
using namespace vosk::ele13_db;

// Element data with distinct entries (the kernels do not depend on them
// being consistent).
struct nbst_bench_element {
  fvec<double, 3> a{{0.4, -0.7, 0.3}}, b{{-0.25, 0.05, 0.2}}, a0{{0.1, 0.9, 0.2}}, gamma{{0.01, 0.05, -0.02}};
  fvec<double, 3> ci{{0.3, 0.8, 1.1}};
  fmat3<double, 4, 2, 3> cd{};
  fmat3<double, 3, 3, 2> c{};
  fvec<bool, 3> mems{{true, true, true}};
  double t[45] = {};
  nbst_bench_element() {
    for (int k = 0; k < 45; ++k) t[k] = 0.01 * (k % 7) - 0.02 * (k % 5) + 0.1;
    for (int m = 1; m <= 4; ++m)
      for (int q = 1; q <= 2; ++q)
        for (int i = 1; i <= 3; ++i) cd(m, q, i) = 0.3 * m - 0.2 * q + 0.15 * i - 0.5;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) c(j, i, 1) = 0.1 * j + 0.2 * i - 0.35, c(j, i, 2) = 0.05 * j - 0.1 * i + 0.17;
  }
};

void membrane_and_bending(benchmark::State& state) {
  nbst_bench_element e;
  int sides[3] = {1, 1, 1};
  const bool is[3] = {false, false, false};
  if (state.range(0) == 1) sides[1] = 0, e.mems(2) = false;
  double bmem[54], bb[54];
  for (auto _ : state) {
    bmem13(e.a, e.b, e.cd, e.a0, e.gamma, bmem, e.t, e.mems);
    bfle13(e.a, e.b, e.c, e.ci, sides, is, bb, e.t);
    benchmark::DoNotOptimize(bmem);
    benchmark::DoNotOptimize(bb);
  }
}
BENCHMARK(membrane_and_bending)->Arg(0)->Arg(1);

// The nodal forces straight from the resultants (frc13), as the force loop
// takes them for an element without branching side of a section without
// viscosity: the same two elements.
void nodal_forces(benchmark::State& state) {
  nbst_bench_element e;
  int sides[3] = {1, 1, 1};
  const bool is[3] = {false, false, false};
  if (state.range(0) == 1) sides[1] = 0, e.mems(2) = false;
  const double stine[6] = {1.7, -0.6, 0.35, 0.8, -1.3, 0.45};
  double rl[18];
  for (auto _ : state) {
    frc13(e.a, e.b, e.c, e.cd, e.ci, e.a0, e.gamma, e.mems, sides, is, e.t, stine, true, rl);
    benchmark::DoNotOptimize(rl);
  }
}
BENCHMARK(nodal_forces)->Arg(0)->Arg(1);

// A side of three sheets along z, at 0, 120 and 240 degrees.
struct nbst_bench_side {
  std::unique_ptr<sideb> s = new_sideb(3, 1, 2);
  rmat x = rmat(3, 5);
  nbst_bench_side() {
    x(3, 2) = 2.0;
    for (int j = 1; j <= 3; ++j) {
      s->lnods(j) = j == 2 ? -(2 + j) : 2 + j;
      s->c(1, j) = -0.5, s->c(2, j) = -0.5, s->c(3, j) = 1.0;
      s->alph0(j) = j < 3 ? 2.0943951023931953 : 0.5;
      for (int k = 1; k <= 3; ++k) s->fc(k, j) = 0.1 * k - 0.3 * j + 0.5;
      const double phi = 2.0943951023931953 * (j - 1) + 0.01 * j;
      x(1, 2 + j) = std::cos(phi), x(2, 2 + j) = std::sin(phi), x(3, 2 + j) = 1.0;
    }
  }
};

void branching_side_update(benchmark::State& state) {
  nbst_bench_side b;
  for (auto _ : state) {
    bran13(1, b.s.get(), b.x);
    benchmark::DoNotOptimize(b.s->gamma.data());
    benchmark::DoNotOptimize(b.s->bb.data());
  }
}
BENCHMARK(branching_side_update);

void extended_patch(benchmark::State& state) {
  nbst_bench_element e;
  nbst_bench_side b;
  bran13(1, b.s.get(), b.x);
  const int sides[3] = {1, -1, 1};
  const bool is[3] = {false, false, false};
  fvec<pside, 3> esi{};
  esi(2).p = b.s.get();
  const int ln[3] = {9, -2, 7};
  double bmat[108], bx[3 * 7 * 6];
  bmem13(e.a, e.b, e.cd, e.a0, e.gamma, bmat, e.t, e.mems);
  bfle13(e.a, e.b, e.c, e.ci, sides, is, bmat + 54, e.t);
  for (auto _ : state) {
    bbra13(bmat, 1.02, sides, 7, esi, bx, ln);
    benchmark::DoNotOptimize(bx);
  }
}
BENCHMARK(extended_patch);

}  // namespace
