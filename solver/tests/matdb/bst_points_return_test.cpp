// The BST return mappings with hardening by points: the transverse and
// planar Hill 1948 coefficients and strain ratio, the returns on the yield
// line with the flow rule of the closed form, the Hill 1979 and Hill 1990
// forms against the mappings with a hardening law on the same line, the
// edge cases of the line, the failure lines, and layers of materials read
// with their yield curve pulled through stre11.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "input/fio.h"
#include "mainp/ctrl_db.h"
#include "matdb/bst_aniso.h"
#include "matdb/bst_return.h"
#include "matdb/mat_dba.h"
#include "point_driver.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;

// Everything of this file in one namespace: the tests of the folder share one unity batch.
namespace bst_points_test {

constexpr double young = 210000.0, poiss = 0.3;
const double ce[4] = {young / (1 - poiss * poiss), poiss * young / (1 - poiss * poiss),
                      young / (1 - poiss * poiss), young / (2 * (1 + poiss))};

struct coefs {
  double a2, a12, a3;
  double f(const double* s) const {
    return std::sqrt(s[0] * s[0] + a2 * s[1] * s[1] + 2 * a12 * s[0] * s[1] + a3 * s[2] * s[2]);
  }
};

// sigma = (I + x D Q)^-1 t, Q the Hill matrix of q.
void closed_form(const coefs& q, const double* t, double x, double* sigma) {
  const double m11 = 1 + x * (ce[0] + ce[1] * q.a12), m12 = x * (ce[0] * q.a12 + ce[1] * q.a2);
  const double m21 = x * (ce[1] + ce[2] * q.a12), m22 = 1 + x * (ce[1] * q.a12 + ce[2] * q.a2);
  const double det = m11 * m22 - m12 * m21;
  sigma[0] = (m22 * t[0] - m12 * t[1]) / det;
  sigma[1] = (m11 * t[1] - m21 * t[0]) / det;
  sigma[2] = t[2] / (1 + x * ce[3] * q.a3);
}

struct result {
  double sigma[3] = {0, 0, 0};
  double efpst = 0, r = 0;
  int ierr = 0;
};

// corr08_h48 with the yield line through (efl, syl) of slope h.
result h48(const double* t, double en, double r, double r0, double r45, double r90, const char* word,
           double efl = 0.0, double syl = 250.0, double h = 1000.0) {
  result out;
  out.efpst = en;
  out.r = r;
  stre11_cache cache;
  corr08_h48(out.sigma, t, out.efpst, ce, young, poiss, out.r, r0, r45, r90, efl, syl, h, 17,
             out.ierr, word, cache);
  return out;
}

const double trials[][3] = {{400, 100, 80}, {-300, 250, -150}, {600, 560, 10}, {350, -20, 0.5}};

TEST(BstPointsReturn, TransverseWithROneIsMisesWithItsEffectiveStrainRatio) {
  const coefs mises{1, -0.5, 3};
  for (const auto& s : trials) {
    double w[3], efstr = 0, bb;
    flow08_h48(1, 3, -0.5, s, w, efstr);
    EXPECT_NEAR(efstr, mises.f(s), 1e-12 * efstr);
    eps08_h48(1, 1, 3, -0.5, bb, s);
    EXPECT_NEAR(bb, 2 / std::sqrt(3.0) * std::sqrt(w[0] * w[0] + w[1] * w[1] + w[0] * w[1] + w[2] * w[2] / 4),
                1e-12);
    EXPECT_NEAR(bb, 1.0, 1e-12);  // the Mises strain is conjugate to the Mises stress
  }
  for (const auto& s : trials) {
    SCOPED_TRACE(testing::Message() << s[0] << " " << s[1] << " " << s[2]);
    const result out = h48(s, 0.01, 1.0, 0, 0, 0, "TRANSV");
    ASSERT_EQ(out.ierr, 0);
    EXPECT_EQ(out.r, 1.0);
    ASSERT_GT(out.efpst, 0.01);
    // on the line at the new plastic strain, with the flow rule of the closed form
    EXPECT_LT(std::abs(mises.f(out.sigma) / (250 + 1000 * out.efpst) - 1), 1e-4);
    if (std::abs(s[2]) < 1) continue;  // the multiplier from the shear component
    const double x = (s[2] / out.sigma[2] - 1) / (ce[3] * 3);
    double want[3];
    closed_form(mises, s, x, want);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.sigma[i], want[i], 1e-6 * std::abs(s[0]) + 1e-6);
    EXPECT_NEAR(out.efpst - 0.01, x * mises.f(out.sigma), 2e-4 * (out.efpst - 0.01));
  }
}

TEST(BstPointsReturn, AnyOtherWordTakesThePlanarCoefficientsAndTheMeanRValue) {
  const double r0 = 1.8, r45 = 1.4, r90 = 2.2;
  const coefs planar{r0 * (r90 + 1) / (r90 * (r0 + 1)), -r0 / (r0 + 1), (2 * r45 + 1) * (r0 + r90) / (r90 * (r0 + 1))};
  for (const auto& s : trials) {
    const result a = h48(s, 0.0, 9.0, r0, r45, r90, "PLANAR"), b = h48(s, 0.0, 9.0, r0, r45, r90, "ORTHOT");
    EXPECT_EQ(a.r, (r0 + 2 * r45 + r90) / 4);
    EXPECT_EQ(b.r, a.r);
    EXPECT_EQ(a.efpst, b.efpst);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.sigma[i], b.sigma[i]);
    ASSERT_EQ(a.ierr, 0);
    EXPECT_LT(std::abs(planar.f(a.sigma) / (250 + 1000 * a.efpst) - 1), 1e-4);
    // the plastic strain grows by bb (of the trial, the mean r-value) times the multiplier
    double bb;
    eps08_h48(a.r, planar.a2, planar.a3, planar.a12, bb, s);
    if (std::abs(s[2]) < 1) continue;
    const double x = (s[2] / a.sigma[2] - 1) / (ce[3] * planar.a3);
    EXPECT_NEAR(a.efpst, bb * (250 + 1000 * a.efpst) * x, 2e-4 * a.efpst);
    double want[3];
    closed_form(planar, s, x, want);
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(a.sigma[i], want[i], 1e-6 * std::abs(s[0]));
  }
}

TEST(BstPointsReturn, Hill1979And1990MatchTheirLawMappingsOnTheSameLine) {
  // the segment from (0.05, 300) of slope 1000 is the law 250 + 1000 ep
  rvec p79(27), p90(27);
  p79 = 0.0;
  p90 = 0.0;
  p79(1) = p90(1) = 250;
  p79(2) = p90(2) = 1000;
  const double r = 1.6, m79 = 1.7;
  p79(16) = m79;
  p79(17) = 0.5 / (1 + r);
  p79(18) = (2 * r + 1) / (2 * (1 + r));
  const double r45 = 1.4, m90 = 2.4, conh90[3] = {1.05, 0.12, -0.35};
  p90(16) = m90;
  p90(17) = 2 * r45 + 1;
  p90(18) = conh90[1];
  p90(19) = conh90[2];
  p90(9) = conh90[0];
  for (const auto& s0 : trials) {
    const double s[3] = {1.5 * s0[0], 1.5 * s0[1], 1.5 * s0[2]};
    for (int fam = 0; fam < 2; ++fam) {
      result a, b;
      a.efpst = b.efpst = 0.02;
      stre11_cache cache;
      bool newmt = true;
      double fdlm = 1;
      if (fam == 0) {
        corr08_h79(a.sigma, s, a.efpst, young, poiss, r, m79, 0.05, 300, 1000, 17, a.ierr, cache);
        corh79(b.sigma, s, b.efpst, ce, p79.data(), 17, b.ierr, newmt, 2, fdlm, cache);
      } else {
        corr08_h90(a.sigma, s, a.efpst, young, poiss, 0, 0, r45, 0, conh90, m90, 0.05, 300, 1000, 17,
                   a.ierr, cache);
        corh90(b.sigma, s, b.efpst, ce, p90.data(), 17, b.ierr, newmt, 2, fdlm, cache);
      }
      ASSERT_EQ(a.ierr, 0);
      ASSERT_EQ(b.ierr, 0);
      EXPECT_GT(a.efpst, 0.02);
      EXPECT_NEAR(a.efpst, b.efpst, 1e-12);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.sigma[i], b.sigma[i], 1e-9 * std::abs(s[0]));
    }
  }
}

TEST(BstPointsReturn, EdgesOfTheYieldLine) {
  const double s[3] = {900, 200, 100};
  const double conh90[3] = {1.0, 0.0, 0.0};
  stre11_cache cache;
  // a slope of 0 keeps the left yield stress whatever the plastic strain
  result a;
  a.efpst = 0.4;
  corr08_h79(a.sigma, s, a.efpst, young, poiss, 1.0, 2.0, 0.1, 300, 0.0, 17, a.ierr, cache);
  ASSERT_EQ(a.ierr, 0);
  const double mises = std::sqrt(a.sigma[0] * a.sigma[0] + a.sigma[1] * a.sigma[1] -
                                 a.sigma[0] * a.sigma[1] + 3 * a.sigma[2] * a.sigma[2]);
  EXPECT_NEAR(mises, 300, 300e-4);
  const result b = h48(s, 0.4, 1.0, 0, 0, 0, "TRANSV", 0.1, 300, 0.0);
  EXPECT_NEAR((coefs{1, -0.5, 3}.f(b.sigma)), 300, 300e-4);
  // a yield stress of exactly 0 returns the trial stress
  for (int fam = 0; fam < 2; ++fam) {
    result z;
    z.sigma[0] = -1;
    if (fam == 0)
      corr08_h79(z.sigma, s, z.efpst, young, poiss, 1.0, 2.0, 0.0, 0.0, 0.0, 17, z.ierr, cache);
    else
      corr08_h90(z.sigma, s, z.efpst, young, poiss, 0, 0, 0.5, 0, conh90, 2.0, 0.0, 0.0, 0.0, 17, z.ierr, cache);
    EXPECT_EQ(z.ierr, 0);
    EXPECT_EQ(z.efpst, 0.0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(z.sigma[i], s[i]);
  }
  // exactly on the surface: the plastic path, which returns (close to) the trial stress
  const double u[3] = {250, 0, 0};
  result on;
  corr08_h79(on.sigma, u, on.efpst, young, poiss, 1.0, 2.0, 0.0, 250.0, 1000.0, 17, on.ierr, cache);
  EXPECT_EQ(on.ierr, 0);
  EXPECT_EQ(on.sigma[0], 250.0);
  EXPECT_EQ(on.efpst, 0.0);
}

TEST(BstPointsReturn, FailuresWriteTheirLines) {
  tk::card_deck deck("");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double s[3] = {nan, 100, 0};
  const result a = h48(s, 0.02, 1.0, 0, 0, 0, "TRANSV");
  EXPECT_EQ(a.ierr, 1);
  EXPECT_EQ(a.efpst, 0.02);
  EXPECT_TRUE(tk::has_line(deck.listing(),
                           " Program will be stopped. No convergence in the RETURN algorithm, elem. no:      17"));
  stre11_cache cache;
  const double conh90[3] = {1.0, 0.1, 0.2};
  for (int fam = 0; fam < 2; ++fam) {
    result z;
    z.efpst = 0.02;
    testing::internal::CaptureStdout();
    if (fam == 0)
      corr08_h79(z.sigma, s, z.efpst, young, poiss, 1.0, 2.0, 0.0, 250.0, 0.0, 17, z.ierr, cache);
    else
      corr08_h90(z.sigma, s, z.efpst, young, poiss, 0, 0, 1.0, 0, conh90, 2.0, 0.0, 250.0, 0.0, 17, z.ierr, cache);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " Program will be stopped. No convergence in the RETURN  algorithm, elem. no:      17\n");
    EXPECT_EQ(z.ierr, 1);
    EXPECT_EQ(z.efpst, 0.02);
  }
  // a listing that cannot be written stops the run
  fio::close(3);
  const auto st = tk::catch_stop([&] { h48(s, 0.0, 1.0, 0, 0, 0, "TRANSV"); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, " error while writing data to the disk");
}

std::string points_block(const std::string& defin, const std::string& plastic) {
  return "MATERIAL\nDEFINITION: MATNO = 1, " + defin +
         ", MATYPE = 2\nYOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n" + plastic +
         "CURVED\nSTRAIN = EFFPLA, STRESS = CAUCHY\nDEFINITION 'HARD', NUMPTS = 3\n"
         "STRAIN 0 STRESS 250\nSTRAIN 0.02 STRESS 290\nSTRAIN 0.2 STRESS 380\nEND_CURVES\n"
         "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = SHELL1\nNUMAT = 1, THICK = 1\n"
         "END_SECTION\nEND_STRATEGY\n";
}

double yield_curve(double ep) { return ep < 0.02 ? 250 + 2000 * ep : 290 + 500 * (ep - 0.02); }


TEST(BstPointsReturn, LayersReadWithTheirCurveFollowItAndTheirRValues) {
  struct row {
    std::string defin, plastic;
    int submodel;
    double r1;  // r-value along axis 1
  };
  const row rows[] = {
      {"HILL48, IHPOIN", "RM = 1.6\n", 6, 1.6},
      {"HILL48, IHPOIN", "R0 = 1.8, R45 = 1.4, R90 = 2.2\n", 10, 1.8},
      {"HILL79, IHPOIN", "RM = 1.6, MHILL = 1.8\n", 8, 1.6},
      {"HILL79, IHPOIN", "R0 = 1.8, R45 = 1.4, R90 = 2.2, MHILL = 1.8\n", 8, 1.7},  // the mean r-value
      {"HILL90, IHPOIN", "R0 = 1.8, R45 = 1.4, R90 = 2.2, MHILL = 2.4\n", 12, 1.8},
      {"HILL90, IHPOIN", "RM = 1.6, MHILL = 2.4\n", 12, 1.6},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.defin + " " + r.plastic);
    tk::card_deck deck(points_block(r.defin, r.plastic));
    ctrl_db::ndime = 3;
    mat_dba::mat_inp();
    const mat_dba::mater& m = *mat_dba::pmats(1).p;
    ASSERT_EQ(m.matdef(8), r.submodel);
    tk::layer_driver drv(m, 5);
    const auto path = drv.uniaxial(1, 0.08, 800);
    EXPECT_EQ(drv.failures(), 0);
    for (const auto& s : path) {
      const double ep = s.gausv[3];
      if (ep > 0) {
        EXPECT_NEAR(s.gausv[0], yield_curve(ep), 2e-4 * s.gausv[0]) << ep;
      }
    }
    EXPECT_GT(path.back().gausv[3], 0.05);
    EXPECT_EQ(path.back().gausv[4], 2.0);  // the second segment
    EXPECT_NEAR(tk::layer_lankford(path.back(), 1, young, poiss), r.r1, 0.01 * r.r1);
  }
}

}  // namespace bst_points_test
