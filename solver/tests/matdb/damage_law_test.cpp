// The damage law of material type 7 on its six-component stress (11, 22,
// 12, 33, 13, 23): the equivalent stresses, the growth of the damage with
// linear and exponential softening, the friction cap, and the two message
// blocks, against hand values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "matdb/damage.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// E = 1000, SIGAS = 100, ENE = 2 (tensile strength 50), GDTEN = 5: the
// largest element length is 2 E ENE^2 GDTEN / SIGAS^2 = 4.
struct dmg_law {
  double eprop[3] = {7, 1000, 400};
  double dprop[7] = {100, 2, 1, 0, 5, 1, 0};  // gplen 1: h = -0.25
};

// One update of a uniaxial stress s11 from the history v.
void dmg_uniaxial(const dmg_law& m, double s, double* v, double* sig, int& ierr) {
  std::fill(sig, sig + 6, 0.0);
  sig[0] = s;
  stre07(sig, m.eprop, m.dprop, v, ierr);
}

}  // namespace

TEST(DamageLaw, EquivalentStresses) {
  struct row {
    int yf;
    double s[6];
    double want;
  };
  const double ene = 2, r3 = std::sqrt(3.0), r2 = std::sqrt(2.0);
  const row rows[] = {
      {7, {10, 0, 0, 0, 0, 0}, ene * 10},                 // uniaxial tension: ENE s
      {7, {0, -10, 0, 0, 0, 0}, 10},                      // compression: |s|
      {7, {0, 0, 4, 0, 0, 0}, r2 * 4 * (ene + 1) / 2},    // pure shear: principal 4, 0, -4
      {7, {0, 0, 0, 0, 0, -4}, r2 * 4 * (ene + 1) / 2},
      {7, {5, 5, 0, 5, 0, 0}, r3 * 5 * ene},              // hydrostatic tension
      {7, {-5, -5, 0, -5, 0, 0}, r3 * 5},
      {7, {0, 0, 0, 0, 0, 0}, 0},
      {8, {10, 0, 0, 0, 0, 0}, ene * 10},                 // codes without a meaning of their own: norm
      {2, {0, 0, 4, 0, 0, 0}, r3 * 4},                    // von Mises
      {1, {10, 0, 0, 0, 0, 0}, 10},
  };
  for (const row& r : rows) {
    double y = -1;
    int ierr = 0;
    plinva(r.yf, r.s, 0, 0, ene, 0, 0, 0, y, ierr);
    EXPECT_NEAR(y, r.want, 1e-12 * (r.want + 1)) << r.yf << " " << r.s[0] << " " << r.s[2];
  }
  // principal values: a plane tensor, a 3-D one with principal 3, 1 and -2
  // (the 11-33 block turned by 45 degrees), and an unknown size
  double p[3];
  const double plane[4] = {3, -1, 2, 99};
  prinsi(4, plane, p);
  EXPECT_NEAR(p[0], 1 + std::sqrt(8.0), 1e-14);
  EXPECT_NEAR(p[1], 1 - std::sqrt(8.0), 1e-14);
  EXPECT_EQ(p[2], 0.0);
  const double t[6] = {0.5, 1, 0, 0.5, 2.5, 0};
  prinsi(6, t, p);
  std::sort(p, p + 3);
  EXPECT_NEAR(p[0], -2, 1e-12);
  EXPECT_NEAR(p[1], 1, 1e-12);
  EXPECT_NEAR(p[2], 3, 1e-12);
  prinsi(5, t, p);
  EXPECT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 0);
  double e0 = 0, e1 = 0, disc = 0;
  int ierr = 0;
  ptenscompr(t, 0, 0, 0, 0, 0, e0, e1, disc, ierr);
  EXPECT_NEAR(e0, 4.0 / 6, 1e-12);
  EXPECT_NEAR(e1, 2.0 / 6, 1e-12);
  EXPECT_NEAR(disc, 14, 1e-11);
}

TEST(DamageLaw, GrowthFromTheThresholdLinearAndExponential) {
  dmg_law m;
  double v[3] = {0, 0, 100}, sig[6];
  int ierr = 0;
  dmg_uniaxial(m, 49.999, v, sig, ierr);  // just below SIGAS/ENE
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(v[1], 0.0);
  EXPECT_EQ(sig[0], 49.999);
  dmg_uniaxial(m, 60, v, sig, ierr);  // str 120: d = (1 - 100/120)/(1 - 0.25)
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(v[0], 1.0);
  EXPECT_NEAR(v[1], 2.0 / 9, 1e-15);
  EXPECT_EQ(v[2], 120.0);
  EXPECT_NEAR(sig[0], 60 * 7.0 / 9, 1e-12);
  // the same stress again: nothing grows, the stored damage applies
  const double keep[3] = {v[0], v[1], v[2]};
  dmg_uniaxial(m, 60, v, sig, ierr);
  EXPECT_TRUE(std::equal(v, v + 3, keep));
  EXPECT_NEAR(sig[0], 60 * 7.0 / 9, 1e-12);
  // unloading to compression below the threshold applies the same damage
  dmg_uniaxial(m, -100, v, sig, ierr);
  EXPECT_TRUE(std::equal(v, v + 3, keep));
  EXPECT_NEAR(sig[0], -100 * 7.0 / 9, 1e-12);

  // compression damages from SIGAS
  double w[3] = {0, 0, 100};
  dmg_uniaxial(m, -100, w, sig, ierr);
  EXPECT_EQ(w[0], 0.0);
  dmg_uniaxial(m, -120, w, sig, ierr);
  EXPECT_NEAR(w[1], 2.0 / 9, 1e-15);

  // a given slope: h = DSLOP / (E - DSLOP)
  m.dprop[3] = 200;
  double g[3] = {0, 0, 100};
  dmg_uniaxial(m, 60, g, sig, ierr);
  EXPECT_NEAR(g[1], (1 - 100.0 / 120) / (1 + 0.25), 1e-15);

  // exponential: a = E gsubt ENE^2 / SIGAS^2 = 2, d = 1 - (100/120) exp(-0.2/1.5)
  m.dprop[2] = 2;
  double x[3] = {0, 0, 100};
  dmg_uniaxial(m, 60, x, sig, ierr);
  EXPECT_NEAR(x[1], 0.2706889007975437, 1e-15);
  // and exactly 0 at str = SIGAS (a threshold below SIGAS lets it grow there)
  double y[3] = {0, 0, 50};
  dmg_uniaxial(m, 50, y, sig, ierr);
  EXPECT_EQ(y[0], 1.0);
  EXPECT_EQ(y[1], 0.0);
  EXPECT_EQ(sig[0], 50.0);
  EXPECT_EQ(ierr, 0);
}

TEST(DamageLaw, FrictionKeepsTheResidualStress) {
  dmg_law m;
  m.dprop[2] = 2;   // exponential: d = 0.99975 at str 1000 without the cap
  m.dprop[6] = 10;  // FRICT: cap 1 - 10/1000
  double v[3] = {0, 0, 100}, sig[6];
  int ierr = 0;
  dmg_uniaxial(m, 500, v, sig, ierr);
  // (the norm measure's principal values carry a rounding near 1e-9)
  EXPECT_NEAR(v[1], 0.99, 1e-10);
  EXPECT_NEAR((1 - v[1]) * v[2], 10, 1e-10);
  // lower on unloading: the stored damage, not the cap of the lower stress
  dmg_uniaxial(m, 100, v, sig, ierr);
  EXPECT_NEAR(sig[0], 100 * (1 - v[1]), 1e-12);
}

TEST(DamageLaw, ElementSizeAndDamageEquationMessages) {
  tk::card_deck deck("");
  dmg_law m;
  m.dprop[5] = 4;  // gplen = gpmaxlen
  m.dprop[3] = 200;  // a given slope keeps the first growth admissible
  double v[3] = {0, 0, 100}, sig[6];
  int ierr = 0;
  auto s = tk::catch_stop([&] { dmg_uniaxial(m, 60, v, sig, ierr); });
  const std::string size_block =
      " Error in MATRIX Constitutive Equation!\n"
      " The element size is larger than the maximum size\n"
      "   to disipate given fracture energy.\n"
      " Element length:     4.0000000000000000     \n"
      " Max. lenght:        4.0000000000000000     \n"
      " Fracture energy:    5.0000000000000000     \n";
  EXPECT_FALSE(s.stopped);
  EXPECT_EQ(s.screen, size_block);
  EXPECT_NE(deck.run_log().find(size_block), std::string::npos);
  EXPECT_EQ(ierr, 1);
  EXPECT_NEAR(v[1], (1 - 100.0 / 120) / 1.25, 1e-15);  // the update goes on

  // the derived slope of gplen 1 reaches d = 1 at str = -SIGAS/h = 400: a first
  // growth beyond it is refused whole
  dmg_law n;
  double w[3] = {0, 0, 100};
  ierr = 0;
  s = tk::catch_stop([&] { dmg_uniaxial(n, 250, w, sig, ierr); });
  // str = ENE 250 = 500 up to the rounding of the principal values
  const std::string head = " Error in the damage equation\n Check damage data ( str > sigas/H )\n Str:    ";
  const std::string tail =
      " Sigas:     100.00000000000000     \n"
      " H:       -0.25000000000000000     \n"
      " Sigas/H:  -400.00000000000000     \n";
  ASSERT_EQ(s.screen.substr(0, head.size()), head);
  EXPECT_NEAR(std::stod(s.screen.substr(head.size())), 500, 1e-5);
  ASSERT_GE(s.screen.size(), tail.size());
  EXPECT_EQ(s.screen.substr(s.screen.size() - tail.size()), tail);
  EXPECT_NE(deck.run_log().find(s.screen), std::string::npos);
  EXPECT_EQ(ierr, 1);
  EXPECT_TRUE(w[0] == 0 && w[1] == 0 && w[2] == 100);
  EXPECT_EQ(sig[0], 250.0);
  // once damaged, the same overshoot is not reported and d stops at 1
  double x[3] = {1, 0.1, 150};
  ierr = 0;
  s = tk::catch_stop([&] { dmg_uniaxial(n, 250, x, sig, ierr); });
  EXPECT_EQ(s.screen, "");
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(x[1], 1.0);
  EXPECT_EQ(sig[0], 0.0);
  // ierr = 1 on entry changes nothing
  double y[3] = {0, 0, 100};
  ierr = 1;
  dmg_uniaxial(n, 60, y, sig, ierr);
  EXPECT_TRUE(y[0] == 0 && y[1] == 0 && y[2] == 100);
  EXPECT_EQ(sig[0], 60.0);
}
