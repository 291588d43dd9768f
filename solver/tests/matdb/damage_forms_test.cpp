// The damage forms of material type 7 read through the material block:
// shell, solid and bar points, the fracture energy a bar dissipates, and
// the coupling with fibre buckling (the matrix shear of a buckling fibre,
// the reduction of a compressed fibre).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "matdb/damage.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

// E = 1000, nu = 0.25 (plane stress 1066.67, 266.67, G 400; 3-D lambda 400,
// C11 1200), SIGAS 100, ENE 2 (tensile strength 50), GDTEN 5: the largest
// element length is 4. Material 8 is elastic (ELASTI).
std::string form_deck(const std::string& damage = "SIGAS 100 ENE 2 GDTEN 5") {
  return "MATERIAL\n"
         "DEFINITION: MATNO = 7, MATYPE = 7\nYOUNG 1000 POISS 0.25 DENS 1\n" +
         damage +
         "\n"
         "DEFINITION: MATNO = 8, MATYPE = 7, ELASTI\nYOUNG 1000 POISS 0.25 DENS 1\n"
         "END_MATERIAL\nSECTION\nEND_SECTION\nEND_STRATEGY\n";
}

const mater& form_material(int matno) {
  bool found = false;
  mater* m = nullptr;
  mat_search(matno, found, m);
  if (!found) throw std::runtime_error("material missing");
  return *m;
}

// The energy per unit area that a bar of length elen dissipates when pulled
// from 0 to strain emax in n steps (trapezoidal rule on its stress).
double form_bar_energy(const mater& m, double elen, double emax, int n) {
  double intv[3] = {0, 0, 0}, w = 0, s0 = 0;
  bool pflag = false;
  int ierr = 0;
  for (int i = 1; i <= n; ++i) {
    const double e = emax * i / n;
    double s = 0;
    stre07_1d(&e, &s, intv, m, ierr, elen, pflag, 0, nullptr);
    w += 0.5 * (s + s0) * emax / n;
    s0 = s;
  }
  EXPECT_EQ(ierr, 0);
  return w * elen;
}

// A fibre-buckling record of a wavy fibre (threshold -16007.48...) or a
// straight one (threshold 0).
void form_fibre(double* fb, double ampli) {
  const double v[10] = {0.0035, ampli, 0.5, 3500, 1300, 230000, 0, 0.2, ampli != 0 ? -16007.48 : 0.0, 0};
  std::copy(v, v + 10, fb);
}

}  // namespace

TEST(DamageForms, ShellPointAndItsTransverseShear) {
  tk::card_deck deck(form_deck());
  tk::read_materials();
  const mater& m = form_material(7);
  const double q = 1000 / 0.9375;
  const double e[3] = {0.01, 0, 0};
  double s[3] = {0, 0, 0}, intv[3] = {0, 0, 0};
  bool pflag = false;
  int ierr = 0;
  stre07_sh(e, s, intv, m, ierr, 1.0, pflag);
  EXPECT_NEAR(s[0], 10 * q / 1000, 1e-12);
  EXPECT_NEAR(s[1], 2.5 * q / 1000, 1e-12);
  EXPECT_EQ(s[2], 0.0);
  EXPECT_TRUE(intv[0] == 0 && intv[1] == 0 && intv[2] == 100);  // the threshold starts at SIGAS
  EXPECT_FALSE(pflag);
  // a transverse shear of 60 raises the measure past SIGAS; only the
  // in-plane stresses come back, damaged
  double t[3] = {60, 0, 0}, tv[3] = {0, 0, 0};
  stre07_sh(e, t, tv, m, ierr, 1.0, pflag);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(tv[0], 1.0);
  EXPECT_GT(tv[1], 0.0);
  EXPECT_NEAR(t[0], (1 - tv[1]) * s[0], 1e-12);
  EXPECT_NEAR(t[1], (1 - tv[1]) * s[1], 1e-12);
  EXPECT_EQ(t[2], 0.0);
  EXPECT_TRUE(pflag);
  // an element too long for its fracture energy (MATLEN 0: the element's
  // length): the law reports, the form keeps the history
  double u[3] = {60, 0, 0}, uv[3] = {0, 0, 0};
  const auto st = tk::catch_stop([&] { stre07_sh(e, u, uv, m, ierr, 4.0, pflag); });
  EXPECT_EQ(ierr, 1);
  EXPECT_TRUE(uv[0] == 0 && uv[1] == 0 && uv[2] == 0);
  EXPECT_EQ(st.screen.substr(0, 40), " Error in MATRIX Constitutive Equation!\n");
  // the elastic material has no damage and no history
  double v[3] = {0, 0, 0}, vv[3] = {7, 7, 7};
  const double big[3] = {1, 0, 0};
  ierr = 0;
  stre07_sh(big, v, vv, form_material(8), ierr, 1.0, pflag);
  EXPECT_NEAR(v[0], q, 1e-9);
  EXPECT_TRUE(vv[0] == 7 && vv[1] == 7 && vv[2] == 7);
}

TEST(DamageForms, SolidPointInTheElementOrder) {
  tk::card_deck deck(form_deck());
  tk::read_materials();
  const mater& m = form_material(7);
  const double e[6] = {1e-3, 2e-3, 3e-3, 4e-3, 5e-3, 6e-3};
  double s[6], intv[3] = {0, 0, 0};
  bool pflag = false;
  int ierr = 0;
  stre07_3d(m, e, s, intv, 1.0, ierr, pflag);
  const double want[6] = {3.2, 4.0, 4.8, 1.6, 2.0, 2.4};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(s[k], want[k], 1e-12) << k;
  // hydrostatic tension p = 2000 eps: str = sqrt(3) p ENE reaches SIGAS at
  // eps = 0.014433756729740645
  const double e0 = 0.014433756729740645;
  for (double f : {0.999, 1.001}) {
    const double h[6] = {f * e0, f * e0, f * e0, 0, 0, 0};
    double hv[3] = {0, 0, 0};
    stre07_3d(m, h, s, hv, 1.0, ierr, pflag);
    const double d = f < 1 ? 0.0 : 0.0013320013320011388;  // (1 - 1/1.001)/(1 - 0.25)
    EXPECT_NEAR(hv[1], d, 1e-12) << f;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(s[k], (1 - d) * 2000 * f * e0, 1e-9) << f;
    for (int k = 3; k < 6; ++k) EXPECT_EQ(s[k], 0.0);
  }
  EXPECT_EQ(ierr, 0);
}

TEST(DamageForms, BarStressAndHistory) {
  tk::card_deck deck(form_deck());
  tk::read_materials();
  const mater& m = form_material(7);
  struct row {
    double e;
    double intv[3];
    double s, d, r;
  };
  const row rows[] = {
      {0.04, {0, 0, 0}, 40, 0, 100},                                         // tension: str 2 s = 80
      {0.06, {0, 0, 0}, 60 * 7.0 / 9, 2.0 / 9, 120},                         // str 120
      {-0.11, {0, 0, 0}, -110 * (1 - (1 - 100.0 / 110) / 0.75), (1 - 100.0 / 110) / 0.75, 110},
      {0.03, {1, 1, 150}, 0, 1, 150},                                        // fully damaged
      // a new threshold: d follows the formula of the threshold 200
      {-0.2, {1, 1, 150}, -200 * (1 - (1 - 0.5) / 0.75), (1 - 0.5) / 0.75, 200},
  };
  for (const row& r : rows) {
    double intv[3] = {r.intv[0], r.intv[1], r.intv[2]}, s = 99;
    bool pflag = false;
    int ierr = 0;
    stre07_1d(&r.e, &s, intv, m, ierr, 1.0, pflag);
    EXPECT_NEAR(s, r.s, 1e-12) << r.e;
    EXPECT_NEAR(intv[1], r.d, 1e-15) << r.e;
    EXPECT_EQ(intv[2], r.r) << r.e;
    EXPECT_EQ(ierr, 0);
  }
  // a bar too long for its fracture energy reports as a fibre (it does not
  // test ierr on entry); its linear law, of slope h = -1 there, reaches full
  // damage at SIGAS and refuses the first growth, leaving the history
  double intv[3] = {0, 0, 0}, s = 0;
  const double e = 0.06;
  bool pflag = false;
  int ierr = 1;
  const auto st = tk::catch_stop([&] { stre07_1d(&e, &s, intv, m, ierr, 4.0, pflag); });
  EXPECT_EQ(st.screen.substr(0, 39), " Error in FIBER Constitutive Equation!\n");
  EXPECT_NE(st.screen.find(" Error in the damage equation\n"), std::string::npos);
  EXPECT_NE(deck.run_log().find(" Max. lenght:        4.0000000000000000     \n"), std::string::npos);
  EXPECT_TRUE(intv[0] == 0 && intv[1] == 0 && intv[2] == 0);
}

TEST(DamageForms, BarDissipatesTheFractureEnergy) {
  // the energy per unit area of a bar pulled to full damage is GDTEN for any
  // admissible element length, linear and exponential softening alike
  for (const char* law : {"NINDI 1", "NINDI 2"}) {
    tk::card_deck deck(form_deck(std::string("SIGAS 100 ENE 2 GDTEN 5 ") + law));
    tk::read_materials();
    const mater& m = form_material(7);
    for (double elen : {1.0, 2.5}) {
      const double emax = law[6] == '1' ? 0.3 : 3.0;
      EXPECT_NEAR(form_bar_energy(m, elen, emax, 300000), 5.0, 5e-4) << law << " " << elen;
    }
  }
}

TEST(DamageForms, FibreBucklingCoupling) {
  tk::card_deck deck(form_deck());
  tk::read_materials();
  const mater& m = form_material(7);
  bool pflag = false;
  int ierr = 0;
  // a fibre strain of exactly 0 takes the plain path: the record stays
  double fb[10], keep[10];
  form_fibre(fb, 0.005);
  std::copy(fb, fb + 10, keep);
  const double zero = 0.0;
  double s = 1, intv[3] = {0, 0, 0};
  stre07_1d(&zero, &s, intv, m, ierr, 1.0, pflag, 2, fb);
  EXPECT_TRUE(std::equal(fb, fb + 10, keep));
  EXPECT_EQ(s, 0.0);
  // a compressed, undamaged, unbuckled fibre is scaled by 1 - r
  const double c = -0.05;
  stre07_1d(&c, &s, intv, m, ierr, 1.0, pflag, 2, fb);
  EXPECT_NEAR(s, -50 * 0.8, 1e-12);
  EXPECT_TRUE(std::equal(fb, fb + 10, keep));
  // a damaged compressed fibre gives the record its damaged modulus
  const double c2 = -0.12;
  double iv[3] = {0, 0, 0};
  stre07_1d(&c2, &s, iv, m, ierr, 1.0, pflag, 2, fb);
  EXPECT_NEAR(fb[5], (1 - iv[1]) * 1000, 1e-9);
  EXPECT_EQ(iv[0], 1.0);
  // fredux: no threshold to pass (a straight fibre, or a buckled one) and no
  // damage flag: the plain reduction, the record untouched
  for (double s9 : {0.0, 500.0}) {
    double g[10];
    form_fibre(g, 0.0);
    g[8] = s9;
    double f = 0, st = -1e6;
    fredux(f, st, -0.1, g, pflag, ierr);
    EXPECT_EQ(st, -0.8e6);
    EXPECT_EQ(f, 0.0);
    EXPECT_EQ(g[8], s9);
  }
  EXPECT_EQ(ierr, 0);
}

TEST(DamageForms, MatrixShearOfABucklingFibre) {
  // a matrix in compression -30 (no damage alone) with the shear 100 of a
  // fibre (slot 7 = 1e5 per unit strain, strain -0.001): str = 206.1298...
  const double eprop[3] = {7, 1000, 400}, dprop[7] = {100, 2, 1, 0, 5, 1, 0};
  double sig[6] = {-30, 0, 0, 0, 0, 0}, v[3] = {0, 0, 100}, fb[10];
  form_fibre(fb, 0.0);
  fb[6] = 1e5;
  int ierr = 0;
  stre07_mfb(sig, eprop, dprop, v, ierr, fb, -0.001);
  const double d = 0.686491775568042;  // (1 - 100/str)/(1 - 0.25)
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(v[1], d, 1e-9);
  EXPECT_NEAR(v[2], 206.1298191692776, 1e-7);
  EXPECT_NEAR(sig[0], -30 * (1 - v[1]), 1e-12);
  for (int k = 1; k < 6; ++k) EXPECT_EQ(sig[k], 0.0) << k;  // the fibre shear is not returned
  EXPECT_NEAR(fb[3], (1 - v[1]) * 1000, 1e-9);
  EXPECT_NEAR(fb[4], (1 - v[1]) * 400, 1e-9);
  EXPECT_EQ(fb[9], 0.0);  // a straight fibre's record keeps its strain
  // the dominant shear takes the fibre shear with its own sign
  double sn[6] = {-30, 0, 0, 0, -5, 0}, vn[3] = {0, 0, 100}, sp[6] = {-30, 0, 0, 0, 5, 0}, vp[3] = {0, 0, 100};
  double f1[10], f2[10];
  form_fibre(f1, 0.0);
  form_fibre(f2, 0.0);
  f1[6] = f2[6] = 1e5;
  stre07_mfb(sn, eprop, dprop, vn, ierr, f1, -0.001);
  stre07_mfb(sp, eprop, dprop, vp, ierr, f2, -0.001);
  EXPECT_NEAR(vn[2], vp[2], 1e-9);
  EXPECT_GT(vn[2], v[2]);  // |shear| 105 rather than 100 (and not 95)
}
