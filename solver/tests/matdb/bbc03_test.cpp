// BBC 2003: the equivalent stress of the isotropic set, the difference
// gradient, the return mapping (elastic pass, plastic return onto the
// surface, failure without a yield stress, the coefficient set kept between
// calls), the residual equations and the identification of the coefficients
// (isotropic data, anisotropic data reproduced, the range kept, the stops),
// the dense LU solver, and a layer of a material read with its data pulled
// through stre11.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mainp/ctrl_db.h"
#include "matdb/bbc03_fit.h"
#include "matdb/bst_aniso.h"
#include "matdb/bst_return.h"
#include "matdb/mat_dba.h"
#include "matdb/minp_123.h"
#include "matdb/solverlu.h"
#include "point_driver.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

// Everything of this file in one namespace: the tests of the folder share one unity batch.
namespace bbc03_test {

constexpr double young = 210000.0, poiss = 0.3;
const double ce[4] = {young / (1 - poiss * poiss), poiss * young / (1 - poiss * poiss),
                      young / (1 - poiss * poiss), young / (2 * (1 + poiss))};

const bbc03_coefs iso{};  // a = 0.5, k = 4, M .. T = 1

// The type-2 plastic properties of a BBC 2003 material of set p, linear
// hardening 250 + 1000 ep.
rvec bbc_propp(const bbc03_coefs& p, double uniax = 250, double hards = 1000) {
  rvec pp(27);
  pp = 0.0;
  pp(1) = uniax;
  pp(2) = hards;
  pp(18) = p.pk;
  const double v[8] = {p.pa, p.pm, p.pn, p.pp, p.pq, p.pr, p.ps, p.pt};
  for (int i = 0; i < 8; ++i) pp(19 + i) = v[i];
  return pp;
}

TEST(Bbc03, TheIsotropicSetIsOneInTensionAndBiaxiallyAnd129ToTheEighthInShear) {
  for (double s : {1.0, 250.0, -40.0}) {
    EXPECT_NEAR(banabic::efstb03(iso, s, 0, 0), std::abs(s), 1e-14 * std::abs(s));
    EXPECT_NEAR(banabic::efstb03(iso, 0, s, 0), std::abs(s), 1e-14 * std::abs(s));
    EXPECT_NEAR(banabic::efstb03(iso, s, s, 0), std::abs(s), 1e-14 * std::abs(s));
    EXPECT_NEAR(banabic::efstb03(iso, 0, 0, s), std::pow(129.0, 0.125) * std::abs(s), 1e-14 * std::abs(s));
  }
  // the gradient at the zero stress with the step 1e-5
  double efstr = 0.0, a[3];
  flowb03(iso, 0, 0, 0, efstr, a);
  EXPECT_EQ(efstr, 0.0);
  EXPECT_NEAR(a[0], 1.0, 1e-10);
  EXPECT_NEAR(a[1], 1.0, 1e-10);
  EXPECT_NEAR(a[2], std::pow(129.0, 0.125), 1e-10);
  // elsewhere the forward difference of the function
  const bbc03_coefs p{0.6, 4, 1.1, 0.95, 1.05, 0.9, 1.02, 1.08, 0.97};
  const double s[3] = {300, 120, 80};
  efstr = 0.0;
  flowb03(p, s[0], s[1], s[2], efstr, a);
  EXPECT_EQ(efstr, banabic::efstb03(p, s[0], s[1], s[2]));
  const double h = 1e-5 * 300;
  EXPECT_EQ(a[0], (banabic::efstb03(p, s[0] + h, s[1], s[2]) - efstr) / h);
  EXPECT_EQ(a[2], (banabic::efstb03(p, s[0], s[1], s[2] + h) - efstr) / h);
  // and near the exact gradient (central differences)
  const double g0 = (banabic::efstb03(p, s[0] + 1e-3, s[1], s[2]) - banabic::efstb03(p, s[0] - 1e-3, s[1], s[2])) / 2e-3;
  EXPECT_NEAR(a[0], g0, 1e-4);
}

struct result {
  double sigma[3] = {0, 0, 0};
  double efpst = 0;
  int ierr = 0;
};

result corb(const rvec& pp, const double* s, double en, stre11_cache& cache, bool& newmt) {
  result r;
  r.efpst = en;
  double fdlm = 1.0;
  corb03(r.sigma, s, r.efpst, ce, pp.data(), 17, r.ierr, newmt, 2, fdlm, cache);
  return r;
}

result corb(const rvec& pp, const double* s, double en) {
  stre11_cache cache;
  bool newmt = true;
  return corb(pp, s, en, cache, newmt);
}

TEST(Bbc03, ReturnMappingElasticPassAndPlasticReturnOntoTheSurface) {
  const bbc03_coefs p{0.6, 4, 1.1, 0.95, 1.05, 0.9, 1.02, 1.08, 0.97};
  const rvec pp = bbc_propp(p);
  const double below[3] = {100, 50, 20};
  result r = corb(pp, below, 0.01);
  EXPECT_EQ(r.efpst, 0.01);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.sigma[i], below[i]);
  const double trials[][3] = {{400, 100, 80}, {-300, 250, -150}, {600, 560, 10}, {50, 20, 300}};
  for (const auto& s : trials) {
    r = corb(pp, s, 0.01);
    ASSERT_EQ(r.ierr, 0);
    ASSERT_GT(r.efpst, 0.01);
    const double f = banabic::efstb03(p, r.sigma[0], r.sigma[1], r.sigma[2]);
    const double sy = 250 + 1000 * r.efpst;
    EXPECT_LE(f, sy * (1 + 1e-12));
    EXPECT_GT(f, sy * (1 - 1e-6));
    // the stress taken off is the elastic stress of a plastic strain along
    // the outward normal: positive plastic work
    const double de[3] = {s[0] - r.sigma[0], s[1] - r.sigma[1], s[2] - r.sigma[2]};
    EXPECT_GT(de[0] * r.sigma[0] / ce[0] + de[1] * r.sigma[1] / ce[0] + de[2] * r.sigma[2] / ce[3], 0.0);
  }
}

TEST(Bbc03, ReturnFailsWithoutAYieldStressAndKeepsItsCoefficientSet) {
  const rvec zero = bbc_propp(iso, 0.0, 0.0);
  const double s[3] = {400, 100, 80};
  testing::internal::CaptureStdout();
  const result r = corb(zero, s, 0.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " NO convergence in constitutive equation * STOP *\n");
  EXPECT_EQ(r.ierr, 1);
  EXPECT_GT(r.efpst, 0.0);  // every correction adds to it
  // newmt false keeps the set loaded before, newmt true reloads it
  const bbc03_coefs p{0.6, 4, 1.1, 0.95, 1.05, 0.9, 1.02, 1.08, 0.97};
  stre11_cache cache;
  bool newmt = true;
  const result a = corb(bbc_propp(iso), s, 0.0, cache, newmt);
  EXPECT_FALSE(newmt);
  const result stale = corb(bbc_propp(p), s, 0.0, cache, newmt);
  EXPECT_EQ(stale.efpst, a.efpst);
  EXPECT_EQ(cache.corb03.set.pm, 1.0);
  newmt = true;
  const result fresh = corb(bbc_propp(p), s, 0.0, cache, newmt);
  EXPECT_EQ(fresh.efpst, corb(bbc_propp(p), s, 0.0).efpst);
  EXPECT_NE(fresh.efpst, a.efpst);
  EXPECT_EQ(cache.corb03.set.pm, 1.1);
}

// Plastic data of the identification: S90, BIUNI, S45, R0, R45, R90.
rvec fit_data(double s90, double sb, double s45, double r0, double r45, double r90) {
  rvec pp(27);
  pp = 0.0;
  pp(8) = s90;
  pp(9) = sb;
  pp(11) = s45;
  pp(13) = r0;
  pp(14) = r45;
  pp(15) = r90;
  return pp;
}

rvec iso_xx() {
  rvec xx(8);
  xx = 1.0;
  xx(1) = 0.5;
  return xx;
}

TEST(Bbc03, ResidualsOfIsotropicDataAtTheIsotropicSet) {
  const rvec pp = fit_data(1, 1, 1, 1, 1, 1);
  rvec resi(8);
  mat_dba::resibbc03(resi, iso_xx(), pp, 7);
  for (int i : {1, 2, 3, 4, 8}) EXPECT_EQ(resi(i), 0.0) << i;
  double norm = 0;
  for (int i : {5, 6, 7}) {
    EXPECT_GT(std::abs(resi(i)), 1e-7) << i;  // the error of the forward differences
    EXPECT_LT(std::abs(resi(i)), 5e-5) << i;
    norm += resi(i) * resi(i);
  }
  EXPECT_LT(std::sqrt(norm), 1e-4);
  // so these starting values are accepted as they are
  rvec xx = iso_xx();
  mat_dba::bbc03_identify(const_cast<rvec&>(pp), xx);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(xx(i), iso_xx()(i));
}

TEST(Bbc03, IdentifiedCoefficientsReproduceTheData) {
  struct row {
    double s90, sb, s45, r0, r45, r90;
  };
  const row rows[] = {{0.98, 1.0, 0.96, 0.71, 0.58, 0.70}, {1.02, 0.98, 0.97, 0.7, 0.6, 0.8},
                      {1.0, 1.0, 1.0, 1.0, 1.0, 1.0}, {1.05, 1.1, 1.0, 1.9, 1.3, 2.4}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.r0 << " " << r.r45 << " " << r.r90);
    rvec pp = fit_data(r.s90, r.sb, r.s45, r.r0, r.r45, r.r90);
    mat_dba::bbcpar(pp);
    EXPECT_EQ(pp(18), 4.0);
    rvec xx(8);
    for (int i = 1; i <= 8; ++i) xx(i) = pp(18 + i);
    const bbc03_coefs p = mat_dba::bbc03_set_of(xx);
    EXPECT_NEAR(p.pn, p.pp, 1e-4);
    auto f = [&](double a, double b, double c) { return banabic::efstb03(p, a, b, c); };
    const double h45 = r.s45 / 2;
    EXPECT_NEAR(f(1, 0, 0), 1, 1e-4);
    EXPECT_NEAR(f(h45, h45, h45), 1, 1e-4);
    EXPECT_NEAR(f(0, r.s90, 0), 1, 1e-4);
    EXPECT_NEAR(f(r.sb, r.sb, 0), 1, 1e-4);
    // r-values from central differences of the function
    auto grad = [&](double a, double b, double c, double* g) {
      const double e = 1e-6;
      g[0] = (f(a + e, b, c) - f(a - e, b, c)) / (2 * e);
      g[1] = (f(a, b + e, c) - f(a, b - e, c)) / (2 * e);
      g[2] = (f(a, b, c + e) - f(a, b, c - e)) / (2 * e);
    };
    double g[3];
    grad(1, 0, 0, g);
    EXPECT_NEAR(-g[1] / (g[0] + g[1]), r.r0, 2e-4);
    grad(h45, h45, h45, g);
    EXPECT_NEAR(g[2] / (2 * (g[0] + g[1])) - 0.5, r.r45, 2e-4);
    grad(0, r.s90, 0, g);
    EXPECT_NEAR(-g[0] / (g[0] + g[1]), r.r90, 2e-4);
  }
}

TEST(Bbc03, IteratesAreKeptInRange) {
  rvec xx(8);
  const double in[8] = {-0.3, 12, -11, 9.9, -10, 10.5, 1.2, 0.8};
  for (int i = 0; i < 8; ++i) xx(i + 1) = in[i];
  mat_dba::bbc03_keep_in_range(xx);
  const double want[8] = {1e-20, 1, 1, 9.9, -10, 1, 1.2, 0.8};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(xx(i + 1), want[i]) << i;
  xx(1) = 1.0;
  mat_dba::bbc03_keep_in_range(xx);
  EXPECT_EQ(xx(1), 1.0 - 1e-20);  // which is 1
  xx(1) = 0.3;
  mat_dba::bbc03_keep_in_range(xx);
  EXPECT_EQ(xx(1), 0.3);
}

std::string bbc_block(const std::string& plastic) {
  return "MATERIAL\nDEFINITION: MATNO = 1, BBC03, IHLUDW, MATYPE = 2\n"
         "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n" + plastic +
         "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = SHELL1\nNUMAT = 1, THICK = 1\n"
         "END_SECTION\nEND_STRATEGY\n";
}

TEST(Bbc03, IdentificationStops) {
  struct row {
    std::string plastic, message;
  };
  const row rows[] = {
      {"CONS0=500,EFREF=.01,CONSN=.2,S90=1.02,SXY=.6,R0=.7,R45=.6,R90=.8\n", "ludcmp: singular matrix!"},
      // a biaxial strength that no coefficient set of the function reaches
      {"CONS0=500,EFREF=.01,CONSN=.2,S90=1,BIUNI=1.6,S45=1,R0=1,R45=1,R90=1\n",
       "BBCPAR: Cannot find BBC03 parameters"},
  };
  for (const row& r : rows) {
    tk::card_deck deck(bbc_block(r.plastic));
    ctrl_db::ndime = 3;
    const auto s = tk::catch_stop([] { mat_dba::mat_inp(); });
    EXPECT_TRUE(s.stopped) << r.plastic;
    EXPECT_EQ(s.message, r.message);
  }
}

TEST(Bbc03, LuFactorsSolveLikeADirectSolve) {
  // A x = b with x = (1, -2, 3, 0.5)
  const double am[4][4] = {{2, 1, -1, 3}, {4, -6, 0, 1}, {-2, 7, 2, 0}, {1, 1, 5, -2}};
  const double x[4] = {1, -2, 3, 0.5};
  rmat a(4, 4);
  rvec b(4);
  for (int i = 0; i < 4; ++i) {
    b(i + 1) = 0;
    for (int j = 0; j < 4; ++j) {
      a(i + 1, j + 1) = am[i][j];
      b(i + 1) += am[i][j] * x[j];
    }
  }
  ivec indx(4);
  double d = 0;
  solverlu::ludcmp(a, 4, 4, indx, d);
  EXPECT_TRUE(d == 1.0 || d == -1.0);
  solverlu::lubksb(a, 4, 4, indx, b);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(b(i + 1), x[i], 1e-13);
  // a right-hand side whose first permuted entries are zero: x = A^-1 (0, 0, 0, 1)
  rvec e(4);
  e = 0.0;
  e(4) = 1.0;
  rvec full = e;
  solverlu::lubksb(a, 4, 4, indx, e);
  // check A e = (0, 0, 0, 1)
  for (int i = 0; i < 4; ++i) {
    double s = 0;
    for (int j = 0; j < 4; ++j) s += am[i][j] * e(j + 1);
    EXPECT_NEAR(s, full(i + 1), 1e-14);
  }
  // a zero pivot in a matrix without a zero row: replaced, the factorisation goes on
  rmat sing(2, 2);
  sing = 1.0;
  ivec ix(2);
  solverlu::ludcmp(sing, 2, 2, ix, d);
  EXPECT_EQ(sing(2, 2), 1e-20);
  EXPECT_EQ(ix(1), 2);  // on ties the later row wins
  EXPECT_EQ(d, -1.0);
  // a zero row stops the run
  tk::card_deck deck("");
  rmat z(3, 3);
  z = 1.0;
  z(2, 1) = z(2, 2) = z(2, 3) = 0.0;
  ivec iz(3);
  const auto s = tk::catch_stop([&] { solverlu::ludcmp(z, 3, 3, iz, d); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "ludcmp: singular matrix!");
}

TEST(Bbc03, LayerReadWithItsDataFollowsTheLawAndTheRValue) {
  tk::card_deck deck(bbc_block("CONS0=500,EFREF=.01,CONSN=.2,S90=1.02,BIUNI=.98,S45=.97,R0=.7,R45=.6,R90=.8\n"));
  ctrl_db::ndime = 3;
  mat_dba::mat_inp();
  const mat_dba::mater& m = *mat_dba::pmats(1).p;
  ASSERT_EQ(m.matdef(8), 25);
  tk::layer_driver drv(m, 4);
  // small steps: the corrections start along the normal at the trial stress
  const auto path = drv.uniaxial(1, 0.03, 3000);
  EXPECT_EQ(drv.failures(), 0);
  for (const auto& s : path) {
    const double ep = s.gausv[3];
    if (ep > 0) {
      EXPECT_NEAR(s.gausv[0], 500 * std::pow(0.01 + ep, 0.2), 2e-4 * s.gausv[0]);
    }
  }
  EXPECT_NEAR(tk::layer_lankford(path.back(), 1, young, poiss), 0.7, 0.01);
}

}  // namespace bbc03_test
