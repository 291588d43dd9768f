// The constitutive update of the SOLAG force loop on materials and sections
// read from cards: the section cache by material type, the stress of one
// Gauss point of each type in both strain forms by hand, the layered
// sections (a layer turned by 90 degrees, the mean matrix of elastic
// layers), the Mises return with linear hardening in closed form and the
// element mean pressure.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mainp/gvar_db.h"
#include "matdb/mat_dba.h"
#include "solag/ele18_kernels.h"
#include "solag/stress18.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

// E 210000, nu 0.3: G 80769.23, K 175000.
constexpr double su_e = 210000.0, su_nu = 0.3;
constexpr double su_g = su_e / (2 * (1 + su_nu)), su_k = su_e / (3 * (1 - 2 * su_nu));
// The stiffness of E1 200000, E2 100000, E3 50000, nu12 0.3, nu13 0.2,
// nu23 0.25, G12 40000, G13 30000, G23 20000 (the values of the
// orthotropic material tests).
constexpr double su_c11 = 213793.10344827586, su_c12 = 35862.068965517239, su_c22 = 109241.37931034483;
constexpr double su_c33 = 52689.655172413797, su_c13 = 15172.413793103447, su_c23 = 15448.275862068969;

// Sections 1..: 1 Mises type 1 (yield 200, H 1000, DEATHT 5); 2 the same
// with Yoshida-Uemori hardening; 3 orthotropic type 5; 4 neo-Hooke rubber;
// 5 viscous type 8; 6 elastic type 1; 7 damage type 7 (E 1000, nu 0.25);
// 8 two layers: type 5 at 90 degrees (1 thick) and type 7 (3 thick);
// 9 two type-5 layers, at 0 and 90 degrees, 1 thick each.
const std::string su_deck =
    "MATERIAL\n"
    "DEFINITION: MATNO = 1, MATYPE = 1, MISES, IHLINE\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"
    "UNIAX = 200, HARDS = 1000, DEATHT = 5\n"
    "DEFINITION: MATNO = 2, MATYPE = 1, MISES, IHLINE, YOSUEM\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"
    "UNIAX 250 YIELDS 200 PARAMB 50 KINMAX 300 KINMOD 100 HARDMO 0.5 /\n"
    "HBOUND 300 HSATST 100 EXPRAT 10 RINITI 2\n"
    "DEFINITION: MATNO = 3, MATYPE = 5, ELASTI\n"
    "E1 200000 E2 100000 E3 50000 NU12 0.3 NU13 0.2 NU23 0.25 /\n"
    "G12 40000 G13 30000 G23 20000 DENS 1E-9\n"
    "DEFINITION: MATNO = 4, MATYPE = 6, ELASTI\n"
    "HYPERE NEOHOO\nDENS 2 C10 0.5 COMPRE 0.1\n"
    "DEFINITION: MATNO = 5, MATYPE = 8\n"
    "SHEAR = 80, BULK = 200, DENS = 1E-9, VISCO = 0.5\n"
    "DEFINITION: MATNO = 6, MATYPE = 1\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"
    "DEFINITION: MATNO = 7, MATYPE = 7\nYOUNG 1000 POISS 0.25 DENS 1\nSIGAS 100 ENE 2 GDTEN 5\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "DEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\n"
    "DEFINITION: SECNO = 2, SECTYP = SOLID\nNUMAT = 2\n"
    "DEFINITION: SECNO = 3, SECTYP = SOLID\nNUMAT = 3\n"
    "DEFINITION: SECNO = 4, SECTYP = SOLID\nNUMAT = 4\n"
    "DEFINITION: SECNO = 5, SECTYP = SOLID\nNUMAT = 5\n"
    "DEFINITION: SECNO = 6, SECTYP = SOLID\nNUMAT = 6\n"
    "DEFINITION: SECNO = 7, SECTYP = SOLID\nNUMAT = 7\n"
    "DEFINITION: SECNO = 8, SECTYP = SOLID\nTHICK 0 NLAYR 2\nNUMAT 3 THICKL 1 ANGLE 90\nNUMAT 7 THICKL 3\n"
    "DEFINITION: SECNO = 9, SECTYP = SOLID\nTHICK 0 NLAYR 2\nNUMAT 3 THICKL 1\nNUMAT 3 THICKL 1 ANGLE 90\n"
    "END_SECTION\n"
    "END_STRATEGY\n";

struct su_fixture : ::testing::Test {
  tk::card_deck deck{su_deck};
  su_fixture() {
    tk::read_materials();
    gvar_db::newiv = false;
  }
  ~su_fixture() override {
    gvar_db::elastic = false;
    gvar_db::updiv = true;
  }
  // The stress of one point of section sec at c, varin zero unless given.
  gp18_out point(int sec, const double* c, bool small, double* varin = nullptr, const double* edot = nullptr,
                 double ttime = 0.0) {
    sec18 s;
    s.load(sec, ttime, gvar_db::elastic);
    double own[80] = {};
    gp18_in in;
    in.c = c;
    in.edot = edot;
    in.elen = 1.0;
    in.numel = 1;
    gp18_out out;
    int ierr = 0;
    stress_stop stop;
    stress18(s, small, gvar_db::updiv, in, varin ? varin : own, out, ierr, stop);
    EXPECT_EQ(ierr, 0);
    return out;
  }
};

// von Mises equivalent of a stress.
double su_mises(const double* s) {
  return std::sqrt(0.5 * ((s[0] - s[1]) * (s[0] - s[1]) + (s[1] - s[2]) * (s[1] - s[2]) + (s[2] - s[0]) * (s[2] - s[0])) +
                   3.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]));
}

}  // namespace

TEST_F(su_fixture, TheCacheTakesTheConstantsOfEachType) {
  sec18 s;
  s.load(1, 0.0, false);
  EXPECT_EQ(s.mtype, 1);
  EXPECT_NEAR(s.k3, 3 * su_k, 1e-9 * su_k);
  EXPECT_NEAR(s.gm, su_g, 1e-9 * su_g);
  EXPECT_TRUE(s.meanp && s.plast && !s.elonly && !s.yosuem && !s.visco);
  EXPECT_EQ(s.h[0], 200.0);
  EXPECT_EQ(s.h[1], 1000.0);
  EXPECT_EQ(s.h[4], 5.0);  // DEATHT
  EXPECT_EQ(s.is, 2);
  // Mises: the deviatoric quadratic 1.5 (s11^2 + s22^2 + s33^2) + 3 (shears^2)
  const double mises[9] = {1.5, 0, 0, 1.5, 0, 1.5, 3, 3, 3};
  for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(s.a[k], mises[k]) << k;
  s.load(1, 5.0, false);  // at the deactivation time
  EXPECT_FALSE(s.plast);
  s.load(1, 1.0, true);  // elastic stage
  EXPECT_FALSE(s.plast);

  s.load(2, 0.0, false);
  EXPECT_TRUE(s.yosuem && s.plast);
  const double yu[9] = {200, 50, 300, 100, 0.5, 300, 100, 10, 2};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(s.h[k], yu[k]) << k;

  s.load(3, 0.0, false);
  const double d[9] = {su_c11, su_c12, su_c13, su_c22, su_c23, su_c33, 40000, 30000, 20000};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(s.d[k], d[k], 1e-9 * su_c11) << k;
  EXPECT_FALSE(s.meanp);

  s.load(4, 0.0, false);
  EXPECT_EQ(s.rmodel, 3);
  EXPECT_EQ(s.rub[0], 0.5);  // C10
  EXPECT_EQ(s.rub[2], 0.1);  // D

  s.load(5, 0.0, false);
  EXPECT_TRUE(s.visco && s.meanp);
  EXPECT_EQ(s.visc, 0.5);
  EXPECT_EQ(s.gm, 80.0);
  EXPECT_EQ(s.k3, 600.0);

  s.load(6, 0.0, false);
  EXPECT_TRUE(s.elonly && s.meanp && !s.plast);

  s.load(8, 0.0, false);
  EXPECT_EQ(s.nlayr, 2);
  EXPECT_EQ(s.thick, 4.0);
  EXPECT_FALSE(s.elonly);
  s.load(9, 0.0, false);
  EXPECT_TRUE(s.elonly);
}

// Type 1 elastic: the deviatoric stress G e and the mean strain, in the
// Green form and in the logarithmic form (uniaxial stretch 2).
TEST_F(su_fixture, TypeOneGivesTheDeviatoricStressInBothForms) {
  const double c[6] = {1.2, 0.9, 1.05, 0.1, 0.02, -0.04};
  gp18_out g = point(6, c, true);
  const double mc = (1.2 + 0.9 + 1.05 - 3) / 6;
  EXPECT_EQ(g.flag, 1);
  EXPECT_NEAR(g.m, mc, 1e-15);
  EXPECT_NEAR(g.s[0], su_g * (0.2 - 2 * mc), 1e-9);
  EXPECT_NEAR(g.s[1], su_g * (-0.1 - 2 * mc), 1e-9);
  EXPECT_NEAR(g.s[3], su_g * 0.1, 1e-9);
  EXPECT_NEAR(g.s[5], su_g * -0.04, 1e-9);

  const double u[6] = {4.0, 1.0, 1.0, 0, 0, 0};
  gp18_out l = point(6, u, false);
  const double l2 = std::log(2.0);
  EXPECT_EQ(l.flag, 0);
  EXPECT_NEAR(l.m, l2 / 3, 1e-14);
  EXPECT_NEAR(l.s[0], su_g * 4 * l2 / 3, 1e-9);
  EXPECT_NEAR(l.s[1], -su_g * 2 * l2 / 3, 1e-9);
  EXPECT_NEAR(l.lb[0], 2.0, 1e-14);
}

// Type 5: D times the full Green strain, or the full logarithmic strain.
TEST_F(su_fixture, TypeFiveGivesTheOrthotropicStressInBothForms) {
  const double c[6] = {1.02, 0.99, 1.01, 0.004, -0.002, 0.001};
  gp18_out g = point(3, c, true);
  const double e[6] = {0.01, -0.005, 0.005, 0.004, -0.002, 0.001};
  EXPECT_NEAR(g.s[0], su_c11 * e[0] + su_c12 * e[1] + su_c13 * e[2], 1e-7);
  EXPECT_NEAR(g.s[1], su_c12 * e[0] + su_c22 * e[1] + su_c23 * e[2], 1e-7);
  EXPECT_NEAR(g.s[2], su_c13 * e[0] + su_c23 * e[1] + su_c33 * e[2], 1e-7);
  EXPECT_NEAR(g.s[3], 40000 * e[3], 1e-9);
  EXPECT_NEAR(g.s[4], 30000 * e[4], 1e-9);
  EXPECT_NEAR(g.s[5], 20000 * e[5], 1e-9);
  EXPECT_FALSE(g.changed);

  const double u[6] = {1.21, 1.0, 1.0, 0, 0, 0};  // stretch 1.1 along 1
  gp18_out l = point(3, u, false);
  const double h = std::log(1.1);
  EXPECT_EQ(l.flag, 0);
  EXPECT_NEAR(l.s[0], su_c11 * h, 1e-8);
  EXPECT_NEAR(l.s[1], su_c12 * h, 1e-8);
  EXPECT_NEAR(l.s[2], su_c13 * h, 1e-8);
}

// Type 8: G e plus VISCO times the deviator of the Green-strain rate.
TEST_F(su_fixture, TypeEightAddsTheViscousStress) {
  const double c[6] = {1.1, 0.95, 1.0, 0.02, 0, 0};
  const double edot[6] = {3.0, -1.0, 1.0, 0.8, 0.4, -0.2};  // shears doubled
  gp18_out o = point(5, c, true, nullptr, edot);
  const double mc = 0.05 / 6;
  EXPECT_NEAR(o.m, mc, 1e-15);
  EXPECT_NEAR(o.s[0], 80 * (0.1 - 2 * mc) + 0.5 * (3.0 - 1.0), 1e-12);
  EXPECT_NEAR(o.s[1], 80 * (-0.05 - 2 * mc) + 0.5 * (-1.0 - 1.0), 1e-12);
  EXPECT_NEAR(o.s[3], 80 * 0.02 + 0.5 * 0.4, 1e-12);
  EXPECT_NEAR(o.s[5], 0.5 * -0.1, 1e-12);
}

// Type 6: the principal derivatives of the energy and the pressure, the
// stretches in place of the squared ones.
TEST_F(su_fixture, TypeSixGivesThePrincipalRubberTerms) {
  const double c[6] = {4.0, 0.5, 0.5, 0, 0, 0};
  gp18_out o = point(4, c, true);
  EXPECT_NEAR(o.lb[0], 2.0, 1e-14);
  EXPECT_NEAR(o.lb[1], std::sqrt(0.5), 1e-14);
  // J = 1: p = 0; beta1 = C10 2 2 (1 - I1/12) with I1 = 5
  EXPECT_NEAR(o.s[3], 0.0, 1e-12);
  EXPECT_NEAR(o.s[0], 7.0 / 3.0 * 0.5, 1e-13);
  EXPECT_EQ(o.s[4], 0.0);
}

// A type-5 layer turned by 90 degrees (1 thick) over an isotropic damage
// layer (3 thick), under a strain along 1 below the damage threshold: the
// turned layer carries D2222, D1122 and D2233; a stack of elastic layers
// (no layer variables) gives the thickness mean of the turned matrices.
TEST_F(su_fixture, LayersAreTurnedAndWeightedByTheirThickness) {
  const double eps = 1e-3;
  const double c[6] = {1 + 2 * eps, 1, 1, 0, 0, 0};
  gp18_out o = point(8, c, true);
  // damage layer E 1000, nu 0.25: lambda 400, 2 mu 800
  EXPECT_NEAR(o.s[0], 0.25 * su_c22 * eps + 0.75 * 1200 * eps, 1e-9);
  EXPECT_NEAR(o.s[1], 0.25 * su_c12 * eps + 0.75 * 400 * eps, 1e-9);
  EXPECT_NEAR(o.s[2], 0.25 * su_c23 * eps + 0.75 * 400 * eps, 1e-9);
  EXPECT_NEAR(o.s[3], 0.0, 1e-12);

  gp18_out m = point(9, c, true);
  EXPECT_NEAR(m.s[0], 0.5 * (su_c11 + su_c22) * eps, 1e-8);
  EXPECT_NEAR(m.s[1], su_c12 * eps, 1e-8);
  EXPECT_NEAR(m.s[2], 0.5 * (su_c13 + su_c23) * eps, 1e-8);
}

// Mises with linear hardening under a strain along 1: the returned stress
// lies on 200 + H ep, ep = (2 G e - 200) / (3 G + H) by the radial return;
// the variables move only with updiv, newiv tells that the point yielded;
// past DEATHT and in an elastic stage no return is made.
TEST_F(su_fixture, MisesReturnInClosedForm) {
  const double e11 = 400.0 / (2 * su_g);  // trial equivalent stress 2 G e11 = 400
  const double c[6] = {1 + 2 * e11, 1, 1, 0, 0, 0};
  const double ep = 200.0 / (3 * su_g + 1000.0);
  double v[7] = {};
  gp18_out o = point(1, c, true, v);
  EXPECT_TRUE(o.changed);
  EXPECT_TRUE(gvar_db::newiv);
  EXPECT_NEAR(v[6], ep, 1e-9 * ep);
  EXPECT_NEAR(su_mises(o.s), 200 + 1000 * v[6], 1e-6 * 200);
  // the plastic strain increment, in the measure of e: (trial - returned)/G
  EXPECT_NEAR(v[0], (4 * su_g * e11 / 3 - o.s[0]) / su_g, 1e-12);
  EXPECT_NEAR(v[0] + v[1] + v[2], 0.0, 1e-15);

  gvar_db::updiv = false;
  double w[7] = {};
  gp18_out f = point(1, c, true, w);
  EXPECT_FALSE(f.changed);
  for (double x : w) EXPECT_EQ(x, 0.0);
  EXPECT_NEAR(su_mises(f.s), su_mises(o.s), 1e-9);
  gvar_db::updiv = true;

  double late[7] = {};
  gp18_out d = point(1, c, true, late, nullptr, 6.0);  // past DEATHT
  EXPECT_NEAR(su_mises(d.s), 400.0, 1e-9);
  gvar_db::elastic = true;
  gp18_out el = point(1, c, true, late);
  EXPECT_NEAR(su_mises(el.s), 400.0, 1e-9);
  for (double x : late) EXPECT_EQ(x, 0.0);
}

TEST_F(su_fixture, MeanPressureOfTheElement) {
  sec18 s;
  s.load(6, 0.0, false);
  const double dvol[4] = {0.1, 0.2, 0.3, 0.4};
  // m = 0.01, 0.02, 0.03, 0.04: the volume mean 0.03
  const double macc = 0.01 * 0.1 + 0.02 * 0.2 + 0.03 * 0.3 + 0.04 * 0.4;
  EXPECT_NEAR(press18(s, macc, dvol, nullptr, 4), 3 * su_k * 0.03, 1e-9);
}
