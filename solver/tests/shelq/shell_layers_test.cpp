// Layered integration of shells with rotations: the conjugate stress of one
// layer against the derivative of the Hencky strain energy, the moment of
// a small bending state for every layer count, an equi-biaxial plastic
// state in closed form, and the two failure paths.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "input/fio.h"
#include "shelq/shell_kernels.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

constexpr double young = 210000, poisson = 0.3;

struct layers {
  int nlayr;
  std::array<double, 5> d{};
  std::array<double, 17> prop{};
  std::vector<double> strpl, stres;
  std::array<double, 5> ehist{};
  std::array<double, 8> strsg{};
  int istop = 0;
  explicit layers(int n, double sy0 = 300, double h = 1000) : nlayr(n), strpl(6 * n, 0.0), stres(5 * n, 0.0) {
    const double k = young / (1 - poisson * poisson), g = young / (2 * (1 + poisson));
    d = {k, poisson * k, k, g, 5.0 / 6.0 * g};
    prop = {sy0, h, 0, 0, 0, 1, -0.5, 1, 3, 3, 3, 1, -0.5, 1, 3, 3, 3};
  }
  void run(const std::array<double, 8>& elstr, double thico, bool plast, double lambda = 1.0) {
    const double amb[2] = {1.0, lambda};
    slayer(1, 8, strsg.data(), elstr.data(), d.data(), prop.data(), strpl.data(), stres.data(), amb, nlayr, thico,
           istop, ehist.data(), 7, plast);
  }
};

// W(C) = 1/2 e.D.e with e the Hencky strain of the metric C (engineering
// shear), through the eigen-decomposition of C.
double energy(const std::array<double, 5>& d, double c11, double c22, double c12) {
  const double m = (c11 + c22) / 2, r = std::sqrt((c11 - c22) * (c11 - c22) / 4 + c12 * c12);
  const double l1 = 0.5 * std::log(m + r), l2 = 0.5 * std::log(m - r);
  const double th = 0.5 * std::atan2(2 * c12, c11 - c22), c = std::cos(th), s = std::sin(th);
  const double e11 = l1 * c * c + l2 * s * s, e22 = l1 * s * s + l2 * c * c, g12 = 2 * (l1 - l2) * c * s;
  return 0.5 * (d[0] * e11 * e11 + 2 * d[1] * e11 * e22 + d[2] * e22 * e22 + d[3] * g12 * g12);
}

}  // namespace

TEST(ShellLayers, OneLayerIsTheConjugateStressOfTheMetric) {
  // A metric with principal stretches 1.08 and 0.97 at 0.4 rad.
  const double l1 = 1.08, l2 = 0.97, th = 0.4, c = std::cos(th), s = std::sin(th);
  const double c11 = l1 * l1 * c * c + l2 * l2 * s * s, c22 = l1 * l1 * s * s + l2 * l2 * c * c;
  const double c12 = (l1 * l1 - l2 * l2) * c * s;
  layers ly(1);
  const double thico = 1.7;
  ly.run({c11, c22, c12, 0.3, -0.2, 0.1, 0.004, -0.002}, thico, false);
  EXPECT_EQ(ly.istop, 0);
  // S = 2 dW/dC (S12 = dW/dC12 for the one symmetric entry), by central
  // differences.
  const double h = 1e-6;
  auto dw = [&](int k) {
    double a[3] = {c11, c22, c12}, b[3] = {c11, c22, c12};
    a[k] += h;
    b[k] -= h;
    return (energy(ly.d, a[0], a[1], a[2]) - energy(ly.d, b[0], b[1], b[2])) / (2 * h);
  };
  const double tol = 1e-8 * std::abs(ly.strsg[0]);
  EXPECT_NEAR(ly.strsg[0], thico * 2 * dw(0), tol);
  EXPECT_NEAR(ly.strsg[1], thico * 2 * dw(1), tol);
  EXPECT_NEAR(ly.strsg[2], thico * dw(2), tol);
  for (int i = 3; i < 6; ++i) EXPECT_EQ(ly.strsg[std::size_t(i)], 0.0);  // one layer: no moment
  EXPECT_NEAR(ly.strsg[6], thico * ly.d[4] * 0.004, 1e-9);
  EXPECT_NEAR(ly.strsg[7], thico * ly.d[4] * -0.002, 1e-9);

  // The undeformed state carries nothing.
  layers zero(3);
  zero.run({1, 1, 0, 0, 0, 0, 0, 0}, thico, true);
  for (double v : zero.strsg) EXPECT_EQ(v, 0.0);
}

TEST(ShellLayers, SmallBendingMomentForEveryLayerCount) {
  // Metric 1 + c z along 1: M11 = thico sum w z S11 = d1 c h^2 thico / 24
  // to first order in c (h the current thickness: the layer positions move
  // with it, the weights carry the initial one); one layer has no moment.
  const double thico = 2.0, lambda = 0.8, hcur = thico * lambda, c = 1e-5;
  for (int n = 1; n <= 5; ++n) {
    layers ly(n);
    ly.run({1, 1, 0, c, 0, 0, 0, 0}, thico, false, lambda);
    const double want = n == 1 ? 0.0 : ly.d[0] * c * hcur * hcur * thico / 24;
    EXPECT_NEAR(ly.strsg[3], want, 1e-9 * ly.d[0] * c * hcur * hcur * thico / 24) << n;
    EXPECT_NEAR(ly.strsg[4], want * poisson, 1e-9 * ly.d[0] * c * hcur * hcur * thico / 24) << n;
  }
}

TEST(ShellLayers, EquiBiaxialPlasticStateInClosedForm) {
  // Equal logarithmic strains eps in both directions and linear hardening:
  // sigma = sy0 + H ep, eps = sigma (1 - nu)/E + ep/2.
  const double sy0 = 300, hh = 1000, eps = 0.01, thico = 1.2;
  const double sig = (eps + sy0 / (2 * hh)) / ((1 - poisson) / young + 1 / (2 * hh));
  const double ep = (sig - sy0) / hh;
  const double s2 = std::exp(2 * eps);  // the squared stretch
  layers ly(3, sy0, hh);
  ly.run({s2, s2, 0, 0, 0, 0, 0, 0}, thico, true);
  EXPECT_EQ(ly.istop, 0);
  EXPECT_NEAR(ly.strsg[0], thico * sig / s2, 1e-9 * sig);
  EXPECT_NEAR(ly.strsg[1], thico * sig / s2, 1e-9 * sig);
  EXPECT_NEAR(ly.strsg[2], 0.0, 1e-9 * sig);
  EXPECT_NEAR(ly.strsg[3], 0.0, 1e-9 * sig);
  for (int l = 0; l < 3; ++l) {
    EXPECT_NEAR(ly.strpl[std::size_t(6 * l)], ep / 2, 1e-12) << l;
    EXPECT_NEAR(ly.strpl[std::size_t(6 * l + 1)], ep / 2, 1e-12) << l;
    EXPECT_NEAR(ly.strpl[std::size_t(6 * l + 5)], ep, 1e-12) << l;
    EXPECT_NEAR(ly.stres[std::size_t(5 * l)], sig, 1e-9 * sig) << l;
  }
  EXPECT_NEAR(ly.ehist[0], ep, 1e-12);
  EXPECT_NEAR(ly.ehist[1], sig, 1e-9 * sig);
  EXPECT_NEAR(ly.ehist[3], ep, 1e-12);
  EXPECT_NEAR(ly.ehist[4], ep, 1e-12);

  // The same metric next step (history rows cleared by the caller): an
  // elastic step to the same resultants and averages.
  const std::array<double, 8> first = ly.strsg;
  const std::vector<double> strpl = ly.strpl;
  ly.ehist[0] = ly.ehist[1] = ly.ehist[3] = ly.ehist[4] = 0.0;
  ly.run({s2, s2, 0, 0, 0, 0, 0, 0}, thico, true);
  EXPECT_EQ(ly.strpl, strpl);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(ly.strsg[std::size_t(i)], first[std::size_t(i)], 1e-12 * sig) << i;
  EXPECT_NEAR(ly.ehist[0], ep, 1e-12);
  EXPECT_NEAR(ly.ehist[1], sig, 1e-9 * sig);
}

TEST(ShellLayers, ElasticSectionLeavesThePlasticArrays) {
  layers ly(2);
  ly.strpl[5] = 0.03;   // layer 1, equivalent plastic strain
  ly.strpl[11] = 0.05;  // layer 2
  ly.strpl[0] = 0.01;
  ly.ehist = {7, 8, 9, 0, 0};
  const std::vector<double> strpl = ly.strpl;
  ly.run({1.01, 1, 0, 0, 0, 0, 0, 0}, 1.0, false);
  EXPECT_EQ(ly.strpl, strpl);
  EXPECT_EQ(ly.ehist[0], 7.0);
  EXPECT_EQ(ly.ehist[1], 8.0);
  EXPECT_EQ(ly.ehist[2], 9.0);
  EXPECT_EQ(ly.ehist[3], 0.03);
  EXPECT_EQ(ly.ehist[4], 0.05);
  // No plastic strain subtracted: the layer stress is that of the metric.
  EXPECT_NEAR(ly.stres[0], ly.d[0] * 0.5 * std::log(1.01), 1e-9);
}

TEST(ShellLayers, FailuresSetIstopAndLeaveTheirLayerOut) {
  tk::reset_all();
  tk::tmpdir dir;
  ASSERT_EQ(fio::open(3, dir.file("job.rsn"), {fio::form::formatted, fio::status::replace}), 0);
  ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);

  // Two layers: the bottom one slightly stretched (elastic), the top one
  // stretched far past yield under a power law so steep at the origin that
  // three passes do not reach the surface.
  const double thico = 1.0, zt = 0.28867513459481, zb = -0.2886751345948;
  const double gb = 1.0002, gt = std::exp(0.02);
  const double row4 = (gt - gb) / (zt - zb), row1 = gb - zb * row4;
  layers ly(2);
  ly.prop[0] = 500, ly.prop[1] = 1e-4, ly.prop[2] = 0.2, ly.prop[3] = 0;  // sy(0) = 79
  ly.run({row1, 1, 0, row4, 0, 0, 0, 0}, thico, true);
  EXPECT_EQ(ly.istop, 1);
  const double sb = ly.d[0] * 0.5 * std::log(gb);  // the bottom layer's stress
  EXPECT_NEAR(ly.strsg[0], thico * 0.5 * sb / gb, 1e-9);
  EXPECT_NEAR(ly.strsg[3], thico * 0.5 * zb * thico * sb / gb, 1e-9);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ly.strpl[std::size_t(6 + i)], 0.0);
  EXPECT_EQ(ly.ehist[0], 0.0);  // the bottom layer is elastic, the top one left out
  EXPECT_EQ(ly.ehist[4], 0.0);

  // A metric with a negative eigenvalue in the bottom layer abandons the
  // point: nothing summed, the line on the run log, rows 4 and 5 still set.
  layers neg(2);
  neg.strpl[11] = 0.02;
  neg.run({1, 1, 0, 10.0, 0, 0, 0, 0}, thico, true);
  EXPECT_EQ(neg.istop, 1);
  for (double v : neg.strsg) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(neg.ehist[4], 0.02);
  fio::close(3);
  fio::close(55);

  const auto listing = tk::lines_of(dir.file("job.rsn"));
  ASSERT_EQ(listing.size(), 1u);
  EXPECT_EQ(listing[0], " Program will be stopped. No convergence in the return algorithm, elem. no:       7");
  const auto log = tk::lines_of(dir.file("job.rep"));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], " Excessively distorted mesh, negative eigen-value detected");
  EXPECT_EQ(log.back(), "    7  0.1000E+01  0.1000E+01  0.0000E+00  0.1000E+02  0.0000E+00  0.0000E+00 -0.2887E+00");
}
