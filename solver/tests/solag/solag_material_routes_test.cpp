// The routes of the SOLAG force loop by material (resv18) on a unit cube
// under a homogeneous deformation, against closed forms worked by hand:
// ELASYU (the degraded shear modulus per point and the element pressure
// from the mean degraded modulus), the four type-1 return mappings (Mises or
// Yoshida function, isotropic or Yoshida-Uemori hardening, the latter with
// the start value of r), the offsets of a refined element (deformation
// gradient, strains, transverse shear strains, pressure), homogeneous damage
// and fibre-composite sections, and the critical increment of a composite
// cube from its own 3-D matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "matdb/mat_dba.h"
#include "solag/mass_step18.h"
#include "solag_forces_fixture.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

using tk::fx_e;
using tk::fx_g;
using tk::fx_k;
using tk::fx_nu;

// Yoshida-Uemori constants: Y, b, C1, C2, m, B, Rsat, h (r0 by material).
constexpr double yu_y = 200, yu_b = 50, yu_c1 = 300, yu_m = 0.5, yu_bb = 300, yu_rsat = 100, yu_h = 0.5;

// The Yoshida coefficients C1 = C2 = 64 (the others 1): a uniaxial
// deviatoric stress of magnitude s11 - s33 = t has the equivalent 2 t and
// the gradient (2, -1, -1, 0, 0, 0).
const std::string mr_yoshida =
    "YC1 64 YC2 64 YC3 1 YC4 1 YC5 1 YC6 1 YC7 1 YC8 1 /\n"
    "YC9 1 YC10 1 YC11 1 YC12 1 YC13 1 YC14 1 YC15 1 YC16 1\n";
std::string mr_yu(const char* r0) {
  return "UNIAX 250 YIELDS 200 PARAMB 50 KINMAX 300 KINMOD 100 HARDMO 0.5 /\n"
         "HBOUND 300 HSATST 100 EXPRAT 0.5 RINITI " +
         std::string(r0) + "\n";
}

// Sections (= materials) 1 to 9: 1 elastic type 1; 2 ELASYU Mises (YOUNPS
// 150000, EXPPS 20, yield 200, H 1000, DEATHT 5); 3 Mises, 4 Yoshida, both
// yield 200 and H 1000; 5 Mises and 6 Yoshida with Yoshida-Uemori hardening
// (r0 1000); 7 Mises Yoshida-Uemori with r0 0.001; 8 damage type 7 (E 1000,
// nu 0.25, SIGAS 100, ENE 2, GDTEN 5, linear softening, norm measure);
// 9 the composite of type 92: matrix 10 (type 7 elastic, E 1000, nu 0.25,
// density 1) with fraction 3, fibre 11 (type 1 elastic, E 50000, density 3)
// with fraction 1.
const std::string mr_deck =
    "MATERIAL\n"
    "DEFINITION: MATNO = 1, MATYPE = 1\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"
    "DEFINITION: MATNO = 2, MATYPE = 1, ELASYU, MISES, IHLINE\n"
    "YOUNG 210000 POISS 0.3 DENS 7.8E-9 YOUNPS 150000 EXPPS 20\n"
    "UNIAX = 200, HARDS = 1000, DEATHT = 5\n"
    "DEFINITION: MATNO = 3, MATYPE = 1, MISES, IHLINE\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"
    "UNIAX = 200, HARDS = 1000\n"
    "DEFINITION: MATNO = 4, MATYPE = 1, YOSHID, IHLINE\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"
    "UNIAX 200 HARDS 1000 " +
    mr_yoshida +
    "DEFINITION: MATNO = 5, MATYPE = 1, MISES, IHLINE, YOSUEM\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n" +
    mr_yu("1000") +
    "DEFINITION: MATNO = 6, MATYPE = 1, YOSHID, IHLINE, YOSUEM\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n" +
    mr_yu("1000 /") + mr_yoshida +
    "DEFINITION: MATNO = 7, MATYPE = 1, MISES, IHLINE, YOSUEM\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n" +
    mr_yu("0.001") +
    "DEFINITION: MATNO = 8, MATYPE = 7\nYOUNG 1000 POISS 0.25 DENS 1\nSIGAS 100 ENE 2 GDTEN 5\n"
    "DEFINITION: MATNO = 10, MATYPE = 7, ELASTI\nYOUNG 1000 POISS 0.25 DENS 1\n"
    "DEFINITION: MATNO = 11, MATYPE = 1, ELASTI\nYOUNG 50000 POISS 0.2 DENS 3\n"
    "DEFINITION: MATNO = 9, MATYPE = 92\nMMATER 10 MFRACT 3 FMATER 11 FFRACT 1\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "DEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\n"
    "DEFINITION: SECNO = 2, SECTYP = SOLID\nNUMAT = 2\n"
    "DEFINITION: SECNO = 3, SECTYP = SOLID\nNUMAT = 3\n"
    "DEFINITION: SECNO = 4, SECTYP = SOLID\nNUMAT = 4\n"
    "DEFINITION: SECNO = 5, SECTYP = SOLID\nNUMAT = 5\n"
    "DEFINITION: SECNO = 6, SECTYP = SOLID\nNUMAT = 6\n"
    "DEFINITION: SECNO = 7, SECTYP = SOLID\nNUMAT = 7\n"
    "DEFINITION: SECNO = 8, SECTYP = SOLID\nNUMAT = 8\n"
    "DEFINITION: SECNO = 9, SECTYP = SOLID\nNUMAT = 9\n"
    "END_SECTION\n"
    "END_STRATEGY\n";

// The damage matrix (E 1000, nu 0.25): lambda 400, 2 mu 800.
constexpr double mr_lam7 = 400, mr_mod7 = 1200;

struct routes_fixture : ::testing::Test {
  std::unique_ptr<tk::card_deck> deck;
  routes_fixture() { fresh(); }
  ~routes_fixture() override {
    gvar_db::updiv = true;
    gvar_db::elastic = false;
  }
  void fresh() {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(mr_deck);
    tk::read_materials();
    gvar_db::updiv = true;
    gvar_db::elastic = false;
    gvar_db::newiv = false;
  }
  // The unit cube of section sec.
  ele18_set& cube(int sec, bool small, const tk::geo_options& o = {}) {
    return tk::fx_set({tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1})}, o, sec, small);
  }
};

// The reference coordinates stretched by lam along x.
std::vector<double> mr_stretched(double lam) {
  std::vector<double> x = tk::fx_reference();
  for (std::size_t n = 0; n < x.size() / 3; ++n) x[3 * n] *= lam;
  return x;
}

// The forces of the unit cube under F = diag(lam, 1, 1) with the uniform
// second Piola-Kirchhoff stress (s11, s22, s33, 0, 0, 0): a node on the face
// x = 1 takes lam s11 / 4 along x, one on x = 0 minus that; along y and z
// +-s22/4 and +-s33/4 by the face.
void mr_expect_uniaxial_forces(const std::vector<double>& r, double lam, double s11, double s22, double s33,
                               double tol) {
  const std::vector<double> X = tk::fx_reference();
  for (int n = 0; n < 8; ++n) {
    auto sign = [&](int i) { return X[std::size_t(3 * n + i)] > 0.5 ? 1.0 : -1.0; };
    EXPECT_NEAR(r[std::size_t(3 * n)], sign(0) * lam * s11 / 4, tol) << "node " << n + 1;
    EXPECT_NEAR(r[std::size_t(3 * n + 1)], sign(1) * s22 / 4, tol) << "node " << n + 1;
    EXPECT_NEAR(r[std::size_t(3 * n + 2)], sign(2) * s33 / 4, tol) << "node " << n + 1;
  }
}

}  // namespace

// ELASYU with stored equivalent plastic strains 0.01 (points 1-4) and 0.05
// (points 5-8), stretched below the yield stress (Green, E11 = 1e-4): each
// point has the deviator of Gp = Eg / (2 (1 + nu)), Eg = E - (E - Ea)(1 -
// exp(-xi ep)), and every point the pressure (E11 / 3) mean(Eg) / (1 - 2 nu).
// Past DEATHT the plain moduli G and 3K hold.
TEST_F(routes_fixture, ElasyuDegradesTheShearModulusAndThePressure) {
  const double e11 = 1e-4, lam = std::sqrt(1 + 2 * e11), ea = 150000, xi = 20;
  auto eg = [&](double ep) { return fx_e - (fx_e - ea) * (1 - std::exp(-xi * ep)); };
  auto epsp = [](int g) { return g <= 4 ? 0.01 : 0.05; };
  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "past DEATHT" : "plastic stage");
    fresh();
    ele18_set& set = cube(2, true);
    ele18& e = *set.head;
    const int nvar = mat_dba::psecs(2).p->iprop(2);
    ASSERT_GE(nvar, 7);
    e.gausv = rmat(nvar, 8);
    for (int g = 1; g <= 8; ++g) e.gausv(7, g) = epsp(g);
    const std::vector<double> r = tk::fx_forces(set, mr_stretched(lam), late ? 6.0 : 1.0);
    const double mean_e = (4 * eg(0.01) + 4 * eg(0.05)) / 8;
    const double p = late ? fx_k * e11 : e11 / 3 * mean_e / (1 - 2 * fx_nu);
    for (int g = 1; g <= 8; ++g) {
      const double gp = late ? fx_g : eg(epsp(g)) / (2 * (1 + fx_nu));
      EXPECT_NEAR(e.stint(1, g), gp * 4 * e11 / 3 + p, 1e-9 * fx_g * e11) << g;
      EXPECT_NEAR(e.stint(2, g), -gp * 2 * e11 / 3 + p, 1e-9 * fx_g * e11) << g;
      EXPECT_NEAR(e.stint(3, g), -gp * 2 * e11 / 3 + p, 1e-9 * fx_g * e11) << g;
      for (int k = 4; k <= 6; ++k) EXPECT_NEAR(e.stint(k, g), 0.0, 1e-9 * fx_g * e11) << g;
      EXPECT_EQ(e.gausv(7, g), epsp(g));  // no yielding: the variables stay
    }
    EXPECT_FALSE(gvar_db::newiv);
    if (late) mr_expect_uniaxial_forces(r, lam, (fx_k + 4 * fx_g / 3) * e11, (fx_k - 2 * fx_g / 3) * e11,
                                        (fx_k - 2 * fx_g / 3) * e11, 1e-9 * fx_g * e11);
  }
}

// A cube stretched along x (Green, E11 = 0.002) past first yield from the
// virgin state. The trial deviator is G e, e = (4/3, -2/3, -2/3) E11, of
// equivalent f = 2 k G E11 with k = 1 (Mises) or 2 (the Yoshida function of
// mr_yoshida); both have the flow direction n = k (1, -1/2, -1/2) along it,
// so one pass returns exactly:
//   isotropic (yield 200 + H ep):  dl = (f - 200) / (3 k^2 G + H);
//   Yoshida-Uemori:                dl = (f - Y) / (1.5 k^2 K),
//                                  K = 2G + C1 (B - Y) + m b;
// s = G e - 2 G dl n, ep = 2 dl n, row 7 += dl; Yoshida-Uemori also alpha =
// (C1 (B - Y) + m b) dl n, beta = m b dl n and, with g = 1.5 k m b dl the
// Mises norm of beta, inside the region of radius r (g < r): R, r and q
// unchanged; outside: R = m Rsat dl, r += h g, q = (1 - (r + h g)/g) beta.
// The start value of r in row 27 is r0 (RINITI): with 1000 beta stays
// inside it, with 0.001 it leaves it. The pressure is K E11 at every point.
TEST_F(routes_fixture, TypeOneReturnMappingsByYieldFunctionAndHardening) {
  struct route {
    const char* what;
    int sec;
    double k;  // uniaxial equivalent per unit s11 - s33
    bool yu;
    double r0;
  };
  const route routes[] = {
      {"Mises, isotropic", 3, 1, false, 0},
      {"Yoshida function, isotropic", 4, 2, false, 0},
      {"Mises, Yoshida-Uemori", 5, 1, true, 1000},
      {"Yoshida function, Yoshida-Uemori", 6, 2, true, 1000},
      {"Mises, Yoshida-Uemori, beta leaves the region", 7, 1, true, 0.001},
  };
  const double e11 = 0.002, lam = std::sqrt(1 + 2 * e11);
  for (const route& w : routes) {
    SCOPED_TRACE(w.what);
    fresh();
    ele18_set& set = cube(w.sec, true);
    ele18& e = *set.head;
    tk::fx_forces(set, mr_stretched(lam));
    ASSERT_TRUE(e.gausv.allocated());
    EXPECT_TRUE(gvar_db::newiv);
    const double f = 2 * w.k * fx_g * e11;
    const double kk = 2 * fx_g + yu_c1 * (yu_bb - yu_y) + yu_m * yu_b;
    const double dl = w.yu ? (f - yu_y) / (1.5 * w.k * w.k * kk) : (f - 200) / (3 * w.k * w.k * fx_g + 1000);
    const double n[6] = {w.k, -w.k / 2, -w.k / 2, 0, 0, 0};
    const double ev[6] = {4 * e11 / 3, -2 * e11 / 3, -2 * e11 / 3, 0, 0, 0};
    const double p = fx_k * e11, tol = 1e-9 * f;
    for (int g = 1; g <= 8; ++g) {
      for (int i = 0; i < 6; ++i) {
        const double s = fx_g * ev[i] - 2 * fx_g * dl * n[i] + (i < 3 ? p : 0.0);
        EXPECT_NEAR(e.stint(i + 1, g), s, tol) << "point " << g << ", component " << i + 1;
        EXPECT_NEAR(e.gausv(i + 1, g), 2 * dl * n[i], 1e-9 * dl) << "point " << g;
      }
      EXPECT_NEAR(e.gausv(7, g), dl, 1e-9 * dl);
      if (!w.yu) continue;
      ASSERT_GE(int(e.gausv.size(1)), 28);
      const double gb = 1.5 * w.k * yu_m * yu_b * dl;
      const bool inside = gb < w.r0;
      const double mu = inside ? 0.0 : 1 - (w.r0 + yu_h * gb) / gb;
      for (int i = 0; i < 6; ++i) {
        const double beta = yu_m * yu_b * dl * n[i];
        EXPECT_NEAR(e.gausv(8 + i, g), (yu_c1 * (yu_bb - yu_y) + yu_m * yu_b) * dl * n[i], 1e-9 * f) << g;
        EXPECT_NEAR(e.gausv(14 + i, g), beta, 1e-12 * f) << g;
        EXPECT_NEAR(e.gausv(21 + i, g), mu * beta, 1e-12 * f) << g;
      }
      EXPECT_NEAR(e.gausv(20, g), inside ? 0.0 : yu_m * yu_rsat * dl, 1e-12 * f) << g;
      EXPECT_NEAR(e.gausv(27, g), inside ? w.r0 : w.r0 + yu_h * gb, 1e-9 * w.r0) << g;
      EXPECT_EQ(e.gausv(28, g), 0.0) << g;  // theta was 0 at the start of the step
    }
  }
}

// A refined element at its reference coordinates (F = I) with the offsets
// g0 = diag(1 - lam, 0, 0): F - g0 = diag(lam, 1, 1), the stresses and
// forces of the stretched cube (elastic type 1, both strain forms:
// Green E11 = (lam^2 - 1)/2, logarithmic ln lam). With the strain offsets
// stran0 and the pressure offset press0 as well: G (e - stran0) + (K eps -
// press0) on the normal components, eps the strain measure.
TEST_F(routes_fixture, OffsetsOfARefinedElementAreSubtracted) {
  const double lam = 1.1;
  for (const bool small : {true, false}) {
    for (const bool offsets : {false, true}) {
      SCOPED_TRACE(std::string(small ? "Green" : "logarithmic") + (offsets ? ", all offsets" : ", g0 alone"));
      fresh();
      ele18_set& set = cube(1, small);
      ele18& e = *set.head;
      e.exist_gsp0 = true;
      e.g0 = rarr3(3, 3, 8);
      e.stran0 = rmat(6, 8);
      e.tstran0 = rmat(2, 8);
      for (int g = 1; g <= 8; ++g) {
        e.g0(1, 1, g) = 1 - lam;
        if (offsets)
          for (int k = 1; k <= 6; ++k) e.stran0(k, g) = 1e-3 * (k - 3.5) + 1e-4 * g;
      }
      const double press0 = 250.0;
      e.press0 = offsets ? press0 : 0.0;
      const std::vector<double> r = tk::fx_forces(set, tk::fx_reference());
      const double eps = small ? (lam * lam - 1) / 2 : std::log(lam);
      const double ev[6] = {4 * eps / 3, -2 * eps / 3, -2 * eps / 3, 0, 0, 0};
      const double p = fx_k * eps - e.press0, tol = 1e-8 * fx_k * eps;
      for (int g = 1; g <= 8; ++g)
        for (int i = 0; i < 6; ++i)
          EXPECT_NEAR(e.stint(i + 1, g), fx_g * (ev[i] - e.stran0(i + 1, g)) + (i < 3 ? p : 0.0), tol)
              << "point " << g << ", component " << i + 1;
      if (offsets) continue;
      const double t11 = (fx_k + 4 * fx_g / 3) * eps, t22 = (fx_k - 2 * fx_g / 3) * eps;
      const double s11 = small ? t11 : t11 / (lam * lam);
      for (int g = 1; g <= 8; ++g) EXPECT_NEAR(e.st2pk(1, g), s11, tol);
      mr_expect_uniaxial_forces(r, lam, s11, t22, t22, tol);
    }
  }
}

// The solid-shell form of an undeformed cube samples no transverse shear:
// with the offsets tstran0 = (t1, t2) of each point the assumed C13 and C23
// are -t1 and -t2, the stresses -G t1 and -G t2, nothing else.
TEST_F(routes_fixture, TransverseShearOffsetsOfTheSolidShellForm) {
  tk::geo_options o;
  o.shell = true;
  o.locax = 3;
  ele18_set& set = cube(1, true, o);
  ele18& e = *set.head;
  e.exist_gsp0 = true;
  e.g0 = rarr3(3, 3, 8);
  e.stran0 = rmat(6, 8);
  e.tstran0 = rmat(2, 8);
  for (int g = 1; g <= 8; ++g) {
    e.tstran0(1, g) = 1e-3 * g;
    e.tstran0(2, g) = -2e-3 * g;
  }
  const std::vector<double> r = tk::fx_forces(set, tk::fx_reference());
  const double tol = 1e-9 * fx_g * 1e-3;
  for (int g = 1; g <= 8; ++g) {
    for (int k = 1; k <= 4; ++k) EXPECT_NEAR(e.stint(k, g), 0.0, tol) << g;
    EXPECT_NEAR(e.stint(5, g), -fx_g * 1e-3 * g, tol) << g;
    EXPECT_NEAR(e.stint(6, g), fx_g * 2e-3 * g, tol) << g;
  }
  ASSERT_GT(tk::fx_largest(r), 0.0);
}

// A homogeneous damage section (type 7), no element pressure: full Green
// strain E11 = 0.05 along x gives the trial (1200, 400, 400) E11 with the
// norm measure str = 2 sqrt(1200^2 + 2 400^2) E11 = 132.66 > SIGAS; linear
// softening with the point's length dvol^(1/3) = 0.5: H = -SIGAS^2 / (2 E
// (GDTEN / 0.5) ENE^2) = -0.125, d = (1 - SIGAS/str)/(1 + H); the history
// (1, d, str) is committed. Unloaded to E11 = 0.02 the secant stress (1 -
// d) D E keeps d.
TEST_F(routes_fixture, HomogeneousDamageSection) {
  ele18_set& set = cube(8, false);
  ele18& e = *set.head;
  const double e11 = 0.05, str = 2 * std::sqrt(mr_mod7 * mr_mod7 + 2 * mr_lam7 * mr_lam7) * e11;
  const double h = -100.0 * 100.0 / (2 * 1000 * (5 / 0.5) * 4), d = (1 - 100 / str) / (1 + h);
  for (const double strain : {e11, 0.02}) {
    SCOPED_TRACE(strain);
    const double lam = std::sqrt(1 + 2 * strain);
    const std::vector<double> r = tk::fx_forces(set, mr_stretched(lam));
    ASSERT_TRUE(e.gausv.allocated());
    const double s11 = (1 - d) * mr_mod7 * strain, s22 = (1 - d) * mr_lam7 * strain, tol = 1e-9 * s11;
    for (int g = 1; g <= 8; ++g) {
      EXPECT_NEAR(e.stint(1, g), s11, tol) << g;
      EXPECT_NEAR(e.stint(2, g), s22, tol) << g;
      EXPECT_NEAR(e.stint(3, g), s22, tol) << g;
      for (int k = 4; k <= 6; ++k) EXPECT_NEAR(e.stint(k, g), 0.0, tol) << g;
      EXPECT_EQ(e.gausv(1, g), 1.0) << g;
      EXPECT_NEAR(e.gausv(2, g), d, 1e-12) << g;
      EXPECT_NEAR(e.gausv(3, g), str, 1e-9 * str) << g;
    }
    mr_expect_uniaxial_forces(r, lam, s11, s22, s22, tol);
  }
  EXPECT_TRUE(gvar_db::newiv);
}

// A homogeneous composite section (type 92), fibres along x, fractions 3/4
// matrix and 1/4 fibre: full Green strain E11 along x gives s11 = (3/4 1200
// + 1/4 50000) E11 = 13400 E11, and the matrix alone s22 = s33 = 400 E11;
// no element pressure.
TEST_F(routes_fixture, HomogeneousCompositeSection) {
  for (const bool small : {true, false}) {
    SCOPED_TRACE(small ? "small strains set" : "large strains set");  // types 92 take Green strains either way
    fresh();
    ele18_set& set = cube(9, small);
    const ele18& e = *set.head;
    const double e11 = 1e-3, lam = std::sqrt(1 + 2 * e11);
    const std::vector<double> r = tk::fx_forces(set, mr_stretched(lam));
    const double s11 = (0.75 * mr_mod7 + 0.25 * 50000) * e11, s22 = mr_lam7 * e11, tol = 1e-9 * s11;
    for (int g = 1; g <= 8; ++g) {
      EXPECT_NEAR(e.stint(1, g), s11, tol) << g;
      EXPECT_NEAR(e.stint(2, g), s22, tol) << g;
      EXPECT_NEAR(e.stint(3, g), s22, tol) << g;
      for (int k = 4; k <= 6; ++k) EXPECT_NEAR(e.stint(k, g), 0.0, tol) << g;
    }
    mr_expect_uniaxial_forces(r, lam, s11, s22, s22, tol);
  }
}

// The critical increment of a unit cube of the composite: along the fibres
// (x) the modulus 13400, across them the matrix's 1200; the density of the
// mixture 3/4 1 + 1/4 3 = 1.5. The cube's uniform strain along x alone is
// stable up to sqrt(1.5 / 13400); its fastest uniform strain, which the
// Poisson coupling stiffens, a little less: the estimate lies below the
// margin of the first and not far below. MSCALE 4 doubles it.
TEST_F(routes_fixture, CriticalIncrementOfACompositeCube) {
  double steps[2] = {};
  for (const int k : {0, 1}) {
    const double mscal = k == 0 ? 1.0 : 4.0;
    SCOPED_TRACE(mscal);
    fresh();
    ctrl_db::mscal = mscal;
    ctrl_db::rleng = 1.0;  // no reference length
    ele18_set& set = cube(9, true);
    double deltc = 1e30;
    delt18(set.nelem, set.head.get(), deltc, npo_db::coord, set.btscal, false, 0.0, 0.0);
    const double along = std::sqrt(mscal * 1.5 / 13400);
    EXPECT_LT(deltc, 0.95 * along);
    EXPECT_GT(deltc, 0.85 * along);
    steps[k] = deltc;
  }
  EXPECT_NEAR(steps[1], 2.0 * steps[0], 1e-12 * steps[0]);
}
