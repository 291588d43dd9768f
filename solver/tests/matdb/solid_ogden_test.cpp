// The Ogden visco-hyperelastic solid of type 12 through one QUAD4 or SOLID
// point and its kernels: principal stresses and their tensors in turned
// axes, the eigenvalue special cases, the viscous branch, and the plastic
// return of the 2-D branch. Reference values: solid_stress_values.py (the
// Ogden formula in principal axes turned by R diag(tau) R^T, the relaxation
// of the logarithmic stretches in closed form).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "matdb/mat_dba.h"
#include "matdb/solid_stress.h"
#include "point_driver.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Ogden terms (alpha, mu) = (2, 1), (-2, -0.5), (4, 0.1); the viscous branch
// has the same exponents and half the factors (VREL 0.5).
std::unique_ptr<mat_dba::mater> ogden_mat(int submodel, double uniax = 0.0, double hards = 0.0, double tret = 0.0) {
  auto m = std::make_unique<mat_dba::mater>();
  m->mtype = 12;
  m->matdef(8) = submodel;
  m->prope = rvec(19);
  const double c[6] = {2.0, 1.0, -2.0, -0.5, 4.0, 0.1};
  for (int k = 0; k < 6; ++k) {
    m->prope(7 + k) = c[k];
    m->prope(13 + k) = k % 2 == 0 ? c[k] : 0.5 * c[k];
  }
  m->prope(19) = 0.5;
  m->propp = rvec(16);
  m->propp(1) = uniax;
  m->propp(2) = hards;
  m->propp(16) = tret;
  return m;
}

}  // namespace

TEST(OgdenSolid, UndeformedPointsCarryNoStress) {
  auto m = ogden_mat(1);
  double bi2[4] = {1, 1, 0, 1}, vbi[3], s[4] = {9, 9, 9, 9}, vs[3] = {9, 9, 9}, n1[3], n2[3];
  pred12_1(bi2, vbi, s, vs, n1, n2, 2.0, 1.0, -2.0, -0.5, 4.0, 0.1);
  for (double v : s) EXPECT_EQ(v, 0.0);
  for (double v : vs) EXPECT_EQ(v, 0.0);

  // b_invar of the identity: I1 = I2 = 3, p = q = 0, three eigenvalues 1, neq 4.
  const double id[6] = {1, 1, 1, 0, 0, 0};
  double b[6], b2[6], vp[3];
  int neq = -1;
  b_invar(b, b2, id, vp, neq);
  for (double v : vp) EXPECT_DOUBLE_EQ(v, 1.0);
  EXPECT_EQ(neq, 4);
  tk::solid_point p(*m, 0);
  for (double& v : p.gv) v = 9.0;
  double bi3[6] = {1, 1, 1, 0, 0, 0};
  p.step(bi3);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(p.slot(k), 0.0);
  EXPECT_EQ(p.slot(25), 1.0);
}

TEST(OgdenSolid, PrincipalStressesInTurnedAxes) {
  {  // 2-D: stretches (1.2, 0.9, 1/1.08), in-plane axes turned by 0.3
    double bi[4] = {0.7416146101709973, 1.1873977355080148, -0.15248832229032586, 1.1664000000000003};
    double vbi[3], s[4], vs[3], n1[3], n2[3];
    pred12_1(bi, vbi, s, vs, n1, n2, 2.0, 1.0, -2.0, -0.5, 4.0, 0.1);
    // principal values in the order of the eigenvalues of bi: 1/0.81 first
    const double tau[3] = {-0.3770424948645913, 0.6647692335304702, -0.2877267386658792};
    const double want[4] = {0.5737855310704659, -0.286058792404587, 0.2941255755664721, -0.2877267386658792};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(vs[k], tau[k], 1e-13);
    // the angle is turned by the literal 1.570796327, 3e-10 off pi/2
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(s[k], want[k], 1e-9);
    EXPECT_NEAR(vbi[0], 1 / 0.81, 1e-15);
    EXPECT_NEAR(vbi[1], 1 / 1.44, 1e-15);
  }
  {  // 2-D, equal in-plane eigenvalues 0.8 with a12 = 0: the angle pi/4, no shear
    double bi[4] = {0.8, 0.8, 0.0, 1 / 0.64}, vbi[3], s[4], vs[3], n1[3], n2[3];
    pred12_1(bi, vbi, s, vs, n1, n2, 2.0, 1.0, -2.0, -0.5, 4.0, 0.1);
    EXPECT_EQ(n1[0], std::cos(0.7853981635) * std::cos(0.7853981635));
    EXPECT_EQ(n1[2], std::sin(0.7853981635) * std::cos(0.7853981635));
    EXPECT_NEAR(s[0], 0.36884666666666666, 1e-13);
    EXPECT_NEAR(s[1], 0.36884666666666666, 1e-13);
    EXPECT_NEAR(s[2], 0.0, 1e-13);
    EXPECT_NEAR(s[3], -0.7376933333333334, 1e-13);
  }
  // 3-D, axes turned by rot(0.4, -0.7, 1.1): distinct stretches and the two
  // kinds of a repeated one.
  struct row {
    const char* name;
    double bi[6], stress[6];
    int neq;
  };
  const row rows[] = {
      {"distinct",
       {0.9163532789005522, 1.2948885902017806, 0.9839420084635959, -0.14466492573465473, -0.2881146014285292,
        -0.16690612932171084},
       {0.28360780577167943, -0.43355520002331843, 0.14994739425163944, 0.309814627286458, 0.640790645434499,
        0.3242613961917856},
       0},
      {"l2 = l3",
       {0.9472736070861278, 1.1958864143292987, 0.9968399785845736, -0.12799066605704962, -0.27683608889212913,
        -0.1170444210855871},
       {0.20328986717332131, -0.30520101514122716, 0.10191114796790626, 0.2617809091698092, 0.5662163130621827,
        0.23939241750161486},
       1},
      {"l1 = l2",
       {0.8303163201646137, 1.3834819317640412, 0.903194310054816, -0.046430052651042206, 0.017234206651752723,
        -0.2067640885517717},
       {0.3094520320984473, -0.5108337540150881, 0.2013817219166407, 0.06885083135958331, -0.025556496020243156,
        0.3066091589232013},
       3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    double b[6], b2[6], vp[3];
    int neq = -1;
    b_invar(b, b2, r.bi, vp, neq);
    EXPECT_EQ(neq, r.neq);
    double s[6];
    pred12_1_3(r.bi, s, 2.0, 1.0, -2.0, -0.5, 4.0, 0.1);
    // a repeated eigenvalue comes out of the trigonometric solution to about
    // the square root of the rounding error
    const double tol = r.neq == 0 ? 1e-12 : 1e-7;
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(s[k], r.stress[k], tol);
  }
}

TEST(OgdenSolid, ThreeDimensionalPointsAreHyperelasticOnly) {
  // UNIAX and TRET given, yet a SOLID point gets the hyperelastic stress and
  // submodel 2 writes the six stress slots alone.
  const double bi[6] = {0.9163532789005522, 1.2948885902017806, 0.9839420084635959, -0.14466492573465473,
                        -0.2881146014285292, -0.16690612932171084};
  for (int sub : {1, 2}) {
    auto m = ogden_mat(sub, 0.01, 0.0, 1.0);
    tk::solid_point p(*m, 0);
    for (double& v : p.gv) v = 9.0;
    double b[6];
    for (int k = 0; k < 6; ++k) b[k] = bi[k];
    p.step(b);
    EXPECT_NEAR(p.slot(1), 0.28360780577167943, 1e-8);
    for (int k = 7; k <= 24; ++k) EXPECT_EQ(p.slot(k), 9.0) << k;
    EXPECT_EQ(p.slot(25), sub == 1 ? 1.0 : 9.0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(b[k], bi[k]);
  }
}

TEST(OgdenSolid, ViscousBranchRelaxesTheLogarithmicStretches) {
  // visco with dtime = TRET halves the logarithmic strains: vp (4, 1, 0.25)
  // becomes (2, 1, 0.5), volume ratio 1.
  double vp[3] = {4.0, 1.0, 0.25}, beta[3], je = 0;
  const double mu[3] = {1.0, -0.5, 0.1}, al[3] = {2.0, -2.0, 4.0};
  visco(beta, vp, je, 0.7, 0.7, mu, al, 0.0, 3);
  const double want_vp[3] = {2.0, 1.0, 0.5}, want_beta[3] = {1.391666666666667, -0.15833333333333338,
                                                             -1.233333333333333};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(vp[k], want_vp[k], 1e-14);
    EXPECT_NEAR(beta[k], want_beta[k], 1e-13);
  }
  EXPECT_NEAR(je, 1.0, 1e-15);

  // The viscous branch of a QUAD4 point: trial diag(1/1.44, 1/0.81, 0, 1/0.64)
  // relaxed over dtime 0.5 with TRET 1.
  auto m = ogden_mat(2, 0.0, 0.0, 1.0);
  tk::solid_point p(*m, 2);
  const double bv[4] = {1 / 1.44, 1 / 0.81, 0.0, 1 / 0.64};
  for (int k = 0; k < 4; ++k) p.gv[15 + k] = bv[k];
  double bi[4] = {1, 1, 0, 1};
  p.step(bi, 0.5);
  const double tens[4] = {0.2764373332392417, -0.07581063510623545, 0.0, -0.20062669813300615};
  const double bei[4] = {0.7841966907341905, 1.1508268540569848, 0.0, 1.3465216812699272};
  for (int k = 0; k < 4; ++k) {
    // the in-plane angle turned by the literal 1.570796327
    EXPECT_NEAR(p.slot(12 + k), tens[k], 1e-9);
    EXPECT_NEAR(p.slot(16 + k), bei[k], 1e-9);
    EXPECT_EQ(p.slot(1 + k), 0.0);  // the equilibrium branch is undeformed
  }
  EXPECT_NEAR(p.slot(20), 0.9071431559243087, 1e-14);

  // TRET 0 behaves as submodel 1: slot 20 is 1, the viscous slots stay.
  const double b0[4] = {0.7416146101709973, 1.1873977355080148, -0.15248832229032586, 1.1664000000000003};
  auto m1 = ogden_mat(1), m2 = ogden_mat(2);
  tk::solid_point p1(*m1, 2), p2(*m2, 2);
  for (double& v : p1.gv) v = 9.0;
  for (double& v : p2.gv) v = 9.0;
  double x1[4], x2[4];
  for (int k = 0; k < 4; ++k) x1[k] = x2[k] = b0[k];
  p1.step(x1, 0.5);
  p2.step(x2, 0.5);
  for (int k = 1; k <= 25; ++k) EXPECT_EQ(p1.slot(k), p2.slot(k)) << k;
  EXPECT_EQ(p2.slot(20), 1.0);
  EXPECT_EQ(p2.slot(12), 9.0);
  EXPECT_NEAR(p2.slot(1), 0.5737855310704659, 1e-9);
}

TEST(OgdenSolid, PlasticReturnOfThePlaneBranch) {
  const double m3[3] = {0.5, 0.5, 0.0}, n2[3] = {0.5, 0.5, 0.0}, vbi[3] = {1, 1, 1};
  {  // u/yield = 1e-6 exactly (t and y found by the reference script) is elastic; one ulp more flows
    const double t = 0.816497580951205, y = 1.0000000000287557;
    for (double tt : {t, std::nextafter(t, 2.0)}) {
      double bi[4] = {1, 1, 0, 1}, s[4] = {3, 3, 3, 3}, str0[3] = {tt, 0, 0};
      double epst = 0, boun = 0, strq = 0;
      int istop = 0;
      corr12_pl2(bi, vbi, s, str0, epst, boun, strq, m3, n2, 2.0, 1.0, 0.0, 0.0, 0.0, 0.0, y, 0.0, istop);
      EXPECT_EQ(boun, y);
      if (tt == t) {
        EXPECT_EQ(epst, 0.0);
        EXPECT_EQ(s[0], 3.0);
        EXPECT_DOUBLE_EQ(strq, 1.224744871391589 * t);
      } else {
        EXPECT_GT(epst, 0.0);
      }
    }
  }
  // Plane-strain points stretched 5 % and 300 % beyond the yield stress
  // (trial equivalent stress 1.00015): the converged return lies on the
  // hardened yield surface, below the trial stress.
  for (double uniax : {0.95, 0.2}) {
    SCOPED_TRACE(uniax);
    auto m = ogden_mat(1, uniax, 1.0);
    tk::solid_point p(*m, 2);
    double bi[4] = {0.7416146101709973, 1.1873977355080148, -0.15248832229032586, 1.1664000000000003};
    p.step(bi);
    EXPECT_EQ(p.ierr, 0);
    const double epst = p.slot(9);
    EXPECT_GT(epst, 0.0);
    EXPECT_NEAR(p.slot(11), uniax + 1.0 * epst, 1e-15);
    EXPECT_NEAR(p.slot(10), p.slot(11), (uniax > 0.5 ? 1e-8 : 1e-3) * p.slot(11));
    EXPECT_LT(std::abs(p.slot(1)), 0.5737855310704659);
    EXPECT_NE(bi[0], 0.7416146101709973);  // the corrected measure is carried
    EXPECT_EQ(p.slot(20), 1.0);
  }
  {  // No Ogden slope and no hardening: the failure line, in ISO 8859-1
    double bi[4] = {1, 1, 0, 1}, s[4] = {3, 3, 3, 3}, str0[3] = {2.0, -1.0, -1.0};
    double epst = 0.5, boun = 0, strq = 7;
    int istop = 0;
    testing::internal::CaptureStdout();
    corr12_pl2(bi, vbi, s, str0, epst, boun, strq, m3, n2, 2.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, istop);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "La ecuaci\xF3n constitutiva no converge ***\n");
    EXPECT_EQ(istop, 1);
    EXPECT_EQ(epst, 0.5);
    EXPECT_EQ(strq, 7.0);
    EXPECT_EQ(boun, 1.0);
    EXPECT_EQ(s[0], 3.0);
    EXPECT_EQ(bi[0], 1.0);
  }
}
