// The strain-displacement kernels of SOLAG: the B matrix against the change
// of the Green strain, the assumed-shear rows against the derivative of
// the sampled shear strain, and the volume derivatives against the volume.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "solag/geometry18.h"
#include "solag_geometry_fixture.h"
#include "solid/shape_library.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

// x(3, 8) of a hexahedron, column-major.
std::vector<double> sm_coords(const tk::hex8& h) {
  std::vector<double> x(24);
  for (int n = 0; n < 8; ++n)
    for (int i = 0; i < 3; ++i) x[std::size_t(3 * n + i)] = h[std::size_t(n)][std::size_t(i)];
  return x;
}

// The Green strain E = (F^T F - I)/2 in engineering form (11, 22, 33, 2 12,
// 2 13, 2 23), F = x cartd (columns: derivatives along the local axes).
void sm_green(const std::vector<double>& x, const double* cartd, double* e) {
  double f[3][3];  // f[j][i]: component i of column j
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      double s = 0.0;
      for (int n = 0; n < 8; ++n) s += x[std::size_t(3 * n + i)] * cartd[j * 8 + n];
      f[j][i] = s;
    }
  auto c = [&](int a, int b) { return f[a][0] * f[b][0] + f[a][1] * f[b][1] + f[a][2] * f[b][2]; };
  e[0] = (c(0, 0) - 1.0) / 2.0;
  e[1] = (c(1, 1) - 1.0) / 2.0;
  e[2] = (c(2, 2) - 1.0) / 2.0;
  e[3] = c(0, 1);
  e[4] = c(0, 2);
  e[5] = c(1, 2);
}

}  // namespace

TEST(SolagStrainMatrices, VolumeDerivativesGiveTheVolume) {
  // unit cube with node 1 at the origin: +-0.25 by the sign of the node's
  // natural coordinate, every column summing to zero
  const int sign[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                          {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  const std::vector<double> cube = sm_coords(tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
  double bm[24];
  bsta18(cube.data(), 3, bm);
  for (int i = 0; i < 3; ++i)
    for (int n = 0; n < 8; ++n) EXPECT_NEAR(bm[i * 8 + n], 0.25 * sign[n][i], 1e-14);

  // distorted elements: sum over the nodes of bm(I, i) x_j(I) is the volume
  // for j = i and 0 otherwise
  std::mt19937 gen(7);
  for (int k = 0; k < 20; ++k) {
    const tk::hex8 h = tk::geo_random_hex(gen, 0.25);
    const std::vector<double> x = sm_coords(h);
    bsta18(x.data(), 3, bm);
    const double v = tk::geo_volume(h);
    for (int i = 0; i < 3; ++i) {
      double col = 0.0;
      for (int n = 0; n < 8; ++n) col += bm[i * 8 + n];
      EXPECT_NEAR(col, 0.0, 1e-14);
      for (int j = 0; j < 3; ++j) {
        double s = 0.0;
        for (int n = 0; n < 8; ++n) s += bm[i * 8 + n] * x[std::size_t(3 * n + j)];
        EXPECT_NEAR(s, i == j ? v : 0.0, 1e-13 * v) << "direction " << i << " coordinate " << j;
      }
    }
  }
}

// bmat du equals the change of the Green strain, to second order: the
// central difference of E over +-du, du small and random, at a random
// current state of a random element.
TEST(SolagStrainMatrices, BMatrixIsTheDerivativeOfTheGreenStrain) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int k = 0; k < 10; ++k) {
    const tk::hex8 ref = tk::geo_random_hex(gen);
    const std::vector<double> x0 = sm_coords(ref);
    // derivatives along local axes of the first Gauss point
    const double a = 0.577350269189626;
    double shape[8], deriv[24], cartd[24], jac = 0.0;
    int istop = 0;
    shape5(deriv, shape, -a, a, -a, 8);
    jacob5(cartd, deriv, jac, x0.data(), 8, 1, istop);
    ASSERT_EQ(istop, 0);
    std::vector<double> x = x0;
    for (double& v : x) v += 0.2 * u(gen);  // the current state
    double t[9];
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        double s = 0.0;
        for (int n = 0; n < 8; ++n) s += x[std::size_t(3 * n + i)] * cartd[j * 8 + n];
        t[3 * j + i] = s;
      }
    std::vector<double> du(24);
    for (double& v : du) v = 1e-6 * u(gen);
    std::vector<double> xp = x, xm = x;
    for (int v = 0; v < 24; ++v) {
      xp[std::size_t(v)] += du[std::size_t(v)];
      xm[std::size_t(v)] -= du[std::size_t(v)];
    }
    double ep[6], em[6];
    sm_green(xp, cartd, ep);
    sm_green(xm, cartd, em);
    for (bool shell : {false, true}) {
      double bmat[144];
      for (double& v : bmat) v = 3.0;
      bmat18(cartd, bmat, t, 8, shell);
      for (int r = 0; r < 6; ++r) {
        double bdu = 0.0;
        for (int v = 0; v < 24; ++v) bdu += bmat[r * 24 + v] * du[std::size_t(v)];
        if (shell && r >= 4) {
          for (int v = 0; v < 24; ++v) EXPECT_EQ(bmat[r * 24 + v], 3.0);
          continue;
        }
        EXPECT_NEAR(bdu, (ep[r] - em[r]) / 2.0, 1e-13) << "row " << r + 1;
      }
    }
  }
}

// The sampled shear strain of point i is gas . tas, with gas the edge
// tangent (the derivative of the position along the edge: along eta at
// points 1 and 3, along xi at 2 and 4) and tas = sum nfdas(n) x_n. The rows
// are its derivatives by the nodal coordinates: checked by central
// differences for both forms, with random nfdas on a random element.
TEST(SolagStrainMatrices, ShearRowsAreTheDerivativesOfTheSampledStrain) {
  const double pts[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const tk::hex8 h = tk::geo_random_hex(gen);
  const std::vector<double> x0 = sm_coords(h);
  double nfdas[64];
  for (double& v : nfdas) v = u(gen);
  for (bool alshf : {false, true}) {
    SCOPED_TRACE(alshf);
    const double zeta[2] = {alshf ? 1.0 : 0.0, -1.0};
    // gas and tas of x at every layer and point
    auto vectors = [&](const std::vector<double>& x, double* gas, double* tas) {
      for (int i = 0; i < 4; ++i)
        for (int s = 0; s < 2; ++s) {
          double shape[8], deriv[24];
          shape5(deriv, shape, pts[i][0], pts[i][1], zeta[s], 8);
          const double* along = i % 2 == 0 ? deriv + 8 : deriv;
          for (int k = 0; k < 3; ++k) {
            double g = 0.0, t = 0.0;
            for (int n = 0; n < 8; ++n) {
              g += along[n] * x[std::size_t(3 * n + k)];
              t += nfdas[(i * 8 + n) * 2 + s] * x[std::size_t(3 * n + k)];
            }
            gas[(i * 3 + k) * 2 + s] = g;
            tas[(i * 3 + k) * 2 + s] = t;
          }
        }
    };
    auto strain = [&](const std::vector<double>& x, int s, int i) {
      double gas[24], tas[24];
      vectors(x, gas, tas);
      double g = 0.0;
      for (int k = 0; k < 3; ++k) g += gas[(i * 3 + k) * 2 + s] * tas[(i * 3 + k) * 2 + s];
      return g;
    };
    double gas[24], tas[24], tas0[24], bs[96], bsa[192];
    vectors(x0, gas, tas);
    for (int v = 0; v < 24; ++v) tas0[v] = tas[v];
    for (double& v : bs) v = 9.0;
    for (double& v : bsa) v = 9.0;
    bsma18(gas, tas, nfdas, alshf, bs, bsa);
    for (int v = 0; v < 24; ++v) EXPECT_DOUBLE_EQ(tas[v], tas0[v] * (alshf ? 0.5 : 0.25));
    if (alshf)  // the other form's array is not touched
      for (double v : bs) EXPECT_EQ(v, 9.0);
    else
      for (double v : bsa) EXPECT_EQ(v, 9.0);
    for (int s = 0; s < (alshf ? 2 : 1); ++s)
      for (int i = 0; i < 4; ++i)
        for (int r = 0; r < 24; ++r) {
          std::vector<double> xp = x0, xm = x0;
          xp[std::size_t(r)] += 1e-5;
          xm[std::size_t(r)] -= 1e-5;
          const double d = (strain(xp, s, i) - strain(xm, s, i)) / 2e-5;
          const double row = alshf ? bsa[(i * 24 + r) * 2 + s] : bs[i * 24 + r];
          EXPECT_NEAR(row, d, 1e-8) << "layer " << s + 1 << " point " << i + 1 << " row " << r + 1;
        }
  }
}

// With gas and nfdas zero only the tas terms remain: +-0.25 of the incoming
// tas at the four nodes of each point's edge (mid-surface form), +-0.5 at
// the two of them on the layer's own face (two-layer form).
TEST(SolagStrainMatrices, ShearRowsWithoutTheThicknessTerm) {
  const int sign[4][8] = {
      {-1, 0, 0, 1, -1, 0, 0, 1}, {-1, 1, 0, 0, -1, 1, 0, 0}, {0, -1, 1, 0, 0, -1, 1, 0}, {0, 0, 1, -1, 0, 0, 1, -1}};
  double gas[24] = {}, nfdas[64] = {}, tas[24], in[24], bs[96], bsa[192];
  for (int v = 0; v < 24; ++v) in[v] = 1.0 + v;
  for (bool alshf : {false, true}) {
    for (int v = 0; v < 24; ++v) tas[v] = in[v];
    bsma18(gas, tas, nfdas, alshf, bs, bsa);
    for (int s = 0; s < (alshf ? 2 : 1); ++s)
      for (int i = 0; i < 4; ++i)
        for (int n = 0; n < 8; ++n)
          for (int k = 0; k < 3; ++k) {
            const bool face = !alshf || (s == 0) == (n >= 4);
            const double want = face ? sign[i][n] * (alshf ? 0.5 : 0.25) * in[(i * 3 + k) * 2 + s] : 0.0;
            const double got = alshf ? bsa[(i * 24 + 3 * n + k) * 2 + s] : bs[i * 24 + 3 * n + k];
            EXPECT_EQ(got, want) << alshf << " layer " << s + 1 << " point " << i + 1 << " node " << n + 1;
          }
  }
}
