// The 3-D kernels as the solid element loops call them once per Gauss point
// and step: the shape functions with the Jacobian of a distorted
// hexahedron, the closed-form eigen-solution, the logarithmic strain and the
// rubber stress with its thickness tangent.
#include <benchmark/benchmark.h>

#include "solag/ele18_kernels.h"
#include "solid/shape_library.h"

namespace {

using namespace vosk;

void shape_and_jacobian(benchmark::State& state) {
  const double x[24] = {0.1, 0, 0.05, 2.2, 0.1, 0, 2, 1.9, 0.1, 0, 2.05, 0,
                        -0.1, 0, 2, 2.1, 0.1, 2.2, 2.3, 2, 1.9, 0, 2.1, 2.1};
  double shape[8], deriv[24], cartd[24], jac = 0.0;
  int istop = 0;
  double s = 0.577;
  for (auto _ : state) {
    shape5(deriv, shape, s, -0.577, 0.577, 8);
    jacob5(cartd, deriv, jac, x, 8, 1, istop);
    benchmark::DoNotOptimize(cartd);
    benchmark::DoNotOptimize(jac);
    s = -s;
  }
}
BENCHMARK(shape_and_jacobian);

const double u2[6] = {1.21, 0.95, 1.04, 0.08, -0.05, 0.11};

void eigen_solution(benchmark::State& state) {
  double r[9], lb[3];
  int flag = 0;
  for (auto _ : state) {
    ele18_db::eige18(u2, r, lb, flag);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(lb);
  }
}
BENCHMARK(eigen_solution);

void log_strain(benchmark::State& state) {
  const double lth[3] = {0, 0, 0};
  double s[6], r[9], lb[3], j3 = 0.0;
  int ierr = 0, flag = 0;
  for (auto _ : state) {
    for (int k = 0; k < 6; ++k) s[k] = u2[k];
    ele18_db::lgst18(s, lth, r, lb, "RESVPL", ierr, flag, j3);
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(j3);
  }
}
BENCHMARK(log_strain);

// range(0): the model code (3 neo-Hooke, 6 Ogden of three terms, 9 polynomial of order 3)
void rubber_stress(benchmark::State& state) {
  const double pr[12] = {0.5, 0.2, 0.05, -0.03, 0.02, 0.01, 0.004, -0.006, 0.003, 0.1, 0.3, 0.7};
  const double og[12] = {1.1, 2.3, -0.2, -1.7, 0.05, 5.0, 0, 0, 0, 0.07, 0, 0};
  const int model = int(state.range(0));
  double stre[6], d33 = 0.0;
  for (auto _ : state) {
    ele18_db::rubber3d(model == 6 ? og : pr, u2, model, stre, nullptr, &d33);
    benchmark::DoNotOptimize(stre);
    benchmark::DoNotOptimize(d33);
  }
}
BENCHMARK(rubber_stress)->Arg(3)->Arg(6)->Arg(9);

}  // namespace
