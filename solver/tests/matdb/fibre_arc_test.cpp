// The arc of a misaligned fibre on an elastic foundation: its exponents, the
// integral table against quadrature, the end conditions its constants meet,
// the free arc against Castigliano's theorem, and the dense solve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "matdb/fibre_arc.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

constexpr double arc_pi = std::numbers::pi;

struct arc_case {
  double rfib, ampli, wleng, k, e;
};

// a carbon fibre in epoxy, a half circle, a shallow stiff-foundation arc
const arc_case arc_cases[] = {
    {0.0035, 0.005, 0.5, 3500.0, 230000.0},
    {0.0035, 0.125, 0.5, 3500.0, 230000.0},
    {0.005, 0.002, 0.4, 50000.0, 70000.0},
    {0.001, 5.0, 20.0, 1e5, 1e5},  // a stiff foundation on a long arc: n1 alpha near 5900
};

// Simpson's rule for the integral of f from 0 to b.
template <class F>
double arc_simpson(F f, double b, int n = 2000) {
  const double h = b / n;
  double s = f(0.0) + f(b);
  for (int i = 1; i < n; ++i) s += (i % 2 ? 4.0 : 2.0) * f(i * h);
  return s * h / 3.0;
}

}  // namespace

TEST(FibreArc, ExponentsAndGeometry) {
  for (const arc_case& a : arc_cases) {
    const cubef_var::context c = cubef_var::make_arc(a.rfib, a.ampli, a.wleng, a.k, a.e);
    const double q = a.wleng / 4, r = (a.ampli * a.ampli + q * q) / (2 * a.ampli);
    EXPECT_NEAR(c.rad, r, 1e-14 * r);
    EXPECT_NEAR(r - r * std::cos(c.alpha), a.ampli, 1e-12 * a.ampli);  // the sagitta
    const double ei = a.e * arc_pi * std::pow(a.rfib, 4) / 4;
    EXPECT_NEAR(c.n2 * c.n2 - c.n1 * c.n1, 1.0, 4e-16 * c.n2 * c.n2);
    const double beta = std::pow(r, 4) * a.k / ei;
    EXPECT_NEAR(4 * c.n1 * c.n1 * c.n2 * c.n2, beta, 1e-12 * beta);
  }
  EXPECT_DOUBLE_EQ(cubef_var::make_arc(0.0035, 0.125, 0.5, 3500.0, 230000.0).alpha, arc_pi / 2);
}

TEST(FibreArc, IntegralTableMatchesQuadrature) {
  cubef_var::context c = cubef_var::make_arc(0.0035, 0.05, 0.5, 3500.0, 230000.0);
  struct product {
    int code;
    double (*h)(double);  // sinh or cosh
    double (*t2)(double);
    double (*t3)(double);
  };
  auto sinh_ = [](double x) { return std::sinh(x); };
  auto cosh_ = [](double x) { return std::cosh(x); };
  auto sin_ = [](double x) { return std::sin(x); };
  auto cos_ = [](double x) { return std::cos(x); };
  const product table[] = {{2110, cosh_, sin_, sin_}, {1210, sinh_, cos_, sin_}, {2120, cosh_, sin_, cos_},
                           {1220, sinh_, cos_, cos_}};
  for (double n1 : {c.n1, 0.7, 3.0}) {
    c.n1 = n1;
    c.n2 = std::sqrt(1 + n1 * n1);
    c.hscale = 0.0;  // the plain hyperbolic functions
    for (const product& p : table) {
      const double fi = 0.9;
      const double want =
          arc_simpson([&](double t) { return p.h(c.n1 * t) * p.t2(c.n2 * t) * p.t3(t); }, fi);
      const double got = cubef_fun::inte(c, p.code, fi) - cubef_fun::inte(c, p.code, 0.0);
      EXPECT_NEAR(got, want, 1e-9 * (std::abs(want) + 1)) << p.code << " n1 " << n1;
    }
  }
  // a stiff foundation on a long arc: n1 fi far beyond the overflow of cosh
  c.n1 = 4000.0;
  c.n2 = std::sqrt(1 + c.n1 * c.n1);
  c.hscale = c.n1 * arc_pi / 2;
  for (int code : {2110, 1210, 2120, 1220}) {
    EXPECT_TRUE(std::isfinite(cubef_fun::inte(c, code, arc_pi / 2))) << code;
    EXPECT_NE(cubef_fun::inte(c, code, arc_pi / 2), 0.0) << code;
  }
  double efstr = 0, sij = 0, fd[2] = {0, 0};
  int ierr = 0;
  cuber(0.001, 5.0, 20.0, 1e5, 1e3, 1e5, 0.01, efstr, sij, fd, ierr);
  EXPECT_EQ(ierr, 0);
  for (double v : {efstr, sij, fd[0], fd[1]}) EXPECT_TRUE(std::isfinite(v));
  EXPECT_GT(efstr, 0.0);
}

TEST(FibreArc, ConstantsMeetTheEndConditions) {
  for (const arc_case& a : arc_cases) {
    cubef_var::context c = cubef_var::make_arc(a.rfib, a.ampli, a.wleng, a.k, a.e);
    const double n0 = -0.01 * arc_pi * a.rfib * a.rfib * a.e;
    ASSERT_EQ(intcon(c, n0, 1), 0);
    const double al = c.alpha;
    const double mscale = std::abs(cubef_fun::mome(c, 0.0)) + std::abs(n0) * c.rad;
    EXPECT_NEAR(cubef_fun::mome(c, al), 0.0, 1e-9 * mscale);
    double vscale = 0;  // the largest displacement along the arc
    for (int i = 0; i <= 100; ++i) {
      const double f = al * i / 100;
      vscale = std::max({vscale, std::abs(cubef_fun::vdis(c, f)), std::abs(cubef_fun::hdis(c, f))});
    }
    EXPECT_NEAR(cubef_fun::vdis(c, al), 0.0, 1e-8 * vscale) << a.wleng;
    const double hforce = cubef_fun::axi(c, al) * std::cos(al) + cubef_fun::she(c, al) * std::sin(al);
    EXPECT_NEAR(hforce, n0, 1e-9 * std::abs(n0));
    EXPECT_NEAR(cubef_fun::vdis(c, 0.0), cubef_fun::wdis(c, 0.0), 1e-12 * vscale);
  }
}

TEST(FibreArc, SoftFoundationGivesTheFreeArc) {
  // Castigliano: the end of a half arc pushed by H moves H R^3/(E I) times
  // the integral of (cos fi - cos alpha)^2 over the half arc
  const double rfib = 0.0035, ampli = 0.01, wleng = 0.5, e = 230000.0, strain = 0.01;
  const cubef_var::context c = cubef_var::make_arc(rfib, ampli, wleng, 0.0, e);
  const double a = arc_pi * rfib * rfib, ei = e * arc_pi * std::pow(rfib, 4) / 4;
  const double n0 = -strain * a * e, r = c.rad, al = c.alpha;
  const double j = arc_simpson([&](double f) { return std::pow(std::cos(f) - std::cos(al), 2); }, al);
  const double dh = -n0 * r * r * r / ei * j;
  const double ef = -(n0 / a) / (dh / (r * std::sin(al)));
  // no foundation (a fully damaged matrix), or one too soft to be told
  // from none in double precision
  for (double k : {0.0, 1e-40}) {
    double efstr = 0, sij = 1, fd[2] = {0, 0};
    int ierr = 0;
    cuber(rfib, ampli, wleng, k, 1300.0, e, strain, efstr, sij, fd, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(efstr, ef, 1e-9 * ef) << k;
    EXPECT_NEAR(fd[0], dh, 1e-9 * std::abs(dh)) << k;
    EXPECT_EQ(sij, 0.0) << k;
  }
  // a very soft one is barely stiffer than the free arc
  double efstr = 0, sij = 1, fd[2] = {0, 0};
  int ierr = 0;
  cuber(rfib, ampli, wleng, 1e-9, 1300.0, e, strain, efstr, sij, fd, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_GE(efstr, ef);
  EXPECT_NEAR(efstr, ef, 1e-6 * ef);
}

TEST(FibreArc, FoundationStiffensTheArcAndShearsTheMatrix) {
  const double rfib = 0.0035, ampli = 0.005, wleng = 0.5, e = 230000.0;
  double efstr = 0, sij = 0, fd[2] = {0, 0}, efree = 0, sfree = 0;
  int ierr = 0;
  cuber(rfib, ampli, wleng, 3500.0, 1300.0, e, 0.01, efstr, sij, fd, ierr);
  cuber(rfib, ampli, wleng, 0.0, 1300.0, e, 0.01, efree, sfree, fd, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_GT(efstr, efree);
  EXPECT_TRUE(std::isfinite(sij));
  EXPECT_NE(sij, 0.0);
}

TEST(FibreArc, DenseSolveAndItsZeroPivot) {
  // column by column; x = (1, 2, 3)
  double a[9] = {4, 1, 2, 1, 3, 0, 2, 0, 5};
  double b[3] = {4 + 2 + 6, 1 + 6 + 0, 2 + 0 + 15};
  EXPECT_EQ(solsys(a, b, 3), 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], i + 1.0, 1e-14);

  tk::card_deck deck("");
  double z[9] = {0, 1, 2, 1, 3, 0, 2, 0, 5}, rhs[3] = {1, 2, 3};
  int st = -1;
  const auto s = tk::catch_stop([&] { st = solsys(z, rhs, 3); });
  EXPECT_FALSE(s.stopped);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(s.screen, " Termino           1 de la Diagonal igual a cero\n");
}
