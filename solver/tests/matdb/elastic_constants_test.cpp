// The elastic card of every elasticity kind, the orthotropic matrices and
// their derived constants, and posin1.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

// Vectors here count from 1. Slot 2 carries the elasticity kind that mat_ela branches on, and it
// is the one entry a caller must set. The reader writes slot 8 itself, so the vector needs its
// full length.
ivec codes(int elast) {
  ivec d(12);
  d(2) = elast;
  return d;
}

// Product of the n x n leading blocks of a and b.
rmat product(const rmat& a, const rmat& b, int n) {
  // The triple loop adds into p without clearing it, so it relies on a new rmat starting at zero.
  rmat p(n, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      for (int k = 1; k <= n; ++k) p(i, j) += a(i, k) * b(k, j);
  return p;
}

// Each entry is compared by absolute difference, so the tolerance suits products of order one and
// not raw stiffnesses.
void expect_identity(const rmat& p, int n, double tol) {
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) EXPECT_NEAR(p(i, j), i == j ? 1.0 : 0.0, tol) << i << "," << j;
}

}  // namespace

// Each row goes through the same path: build a deck from the card, read it with mat_ela, compare
// the slots, then look at the listing and at the card that follows.
TEST(ElasticCard, IsotropicKindsAndTheirEchoes) {
  struct row {
    int elast;
    std::string card;
    std::vector<double> slots;  // expected prope(1..n)
    bool computed;              // the two COMPUTED lines
  };
  const double e = 210000, nu = 0.3;
  // With G = 80 and K = 200, E = 144000/680 = 211.7647 and nu = 440/1360 = 0.3235294. These are
  // the figures in the two COMPUTED lines below, so changing either modulus means changing those
  // strings too.
  const double gs = 80, ks = 200, es = 9 * gs * ks / (3 * ks + gs),
               nus = (3 * ks - 2 * gs) / (6 * ks + 2 * gs);
  // Slots 3 and 4 are G = E/(2(1 + nu)) = E/2.6 and K = E/(3(1 - 2nu)) = E/1.2. Kind 7 adds its
  // two extra values in slots 11 and 12. Kind 1 keeps the density alone, so the YOUNG on its card
  // must leave no trace.
  const row rows[] = {
      {2,
       "YOUNG 210000 POISS 0.3 DENS 7.8E-9 ALPHAT 1.2E-5",
       {e, nu, e / 2.6, e / 1.2, 7.8e-9, 1.2e-5},
       false},
      // SHEAR and BULK win when POISS is missing
      {2, "YOUNG 5 SHEAR 80 BULK 200 DENS 2", {es, nus, gs, ks, 2, 0}, true},
      {7,
       "YOUNG 210000 POISS 0.3 DENS 1 YOUNPS 150000 EXPPS 40",
       {e, nu, e / 2.6, e / 1.2, 1, 0, 0, 0, 0, 0, 150000, 40},
       false},
      {1, "DENS 3 YOUNG 7", {0, 0, 0, 0, 3}, false},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.card + "\nNEXT\n");
    // The length equals the number of expected slots, so the size check after the call shows that
    // these kinds do not resize the vector.
    rvec epr(int(r.slots.size()));
    ivec d = codes(r.elast);
    mat_ela(epr, d);
    ASSERT_EQ(epr.size(), std::ptrdiff_t(r.slots.size())) << r.card;
    // The fixed 1e-15 gives slots expected to be zero a tolerance, since the relative part
    // vanishes there. It also dominates for the density 7.8e-9, whose relative part is only
    // 7.8e-18.
    for (int i = 1; i <= int(r.slots.size()); ++i)
      EXPECT_NEAR(epr(i), r.slots[i - 1], 1e-9 * std::abs(r.slots[i - 1]) + 1e-15) << r.card << " slot " << i;
    const auto l = deck.listing();
    // The comparison with r.computed works both ways: the line must be present when the constants
    // were derived and absent when they were given.
    EXPECT_EQ(tk::line_at(l, "COMPUTED POISSON RATIO ............... POISS  =      0.3235294") >= 0,
              r.computed)
        << r.card;
    EXPECT_EQ(tk::line_at(l, "COMPUTED YOUNG MODULUS ............... YOUNG  =    0.21176E+03") >= 0,
              r.computed)
        << r.card;
    // Reading the next card here shows that mat_ela stopped after its own. Had it read ahead, NEXT
    // would already be gone.
    c_input::listen("TEST");
    EXPECT_EQ(lispa0::words(1), "NEXT") << "one card only: " << r.card;
  }
  tk::card_deck deck("YOUNG 210000 POISS 0.3 DENS 1\n");
  rvec epr(6);
  ivec d = codes(2);
  mat_ela(epr, d);
  const auto l = deck.listing();
  // In these echoes a leading "!" goes with words found on the card, and a blank with words left
  // out and shown as zero, as ALPHAT is here.
  EXPECT_TRUE(
      tk::has_line(l, tk::echo_line("!YOUNG MODULUS ....................", "YOUNG", "   0.21000E+06")));
  EXPECT_TRUE(
      tk::has_line(l, tk::echo_line("!POISSON RATIO ....................", "POISS", "   0.30000    ")));
  EXPECT_TRUE(
      tk::has_line(l, tk::echo_line("!DENSITY ..........................", "DENS", "    1.0000    ")));
  EXPECT_TRUE(
      tk::has_line(l, tk::echo_line(" Thermical Dilatation Coeff........", "ALPHAT", "    0.0000    ")));
}

TEST(ElasticCard, OrthotropicEngineeringAndTensorInput) {
  {  // E3 omitted: the shear moduli default; only the plane matters
    tk::card_deck deck("E1 200000 E2 100000 NU12 0.3 G12 0 DENS 2\n");
    rvec epr(5);  // too short for ORTHOT: the reader grows it
    ivec d = codes(3);
    mat_ela(epr, d);
    ASSERT_EQ(epr.size(), 15);
    // Slot 8 records the form of the input: 1234 for engineering constants, 1 for tensor
    // components. The setm_05 tests pass the same 1234.
    EXPECT_EQ(d(8), 1234);
    EXPECT_EQ(epr(1), 200000.0);
    EXPECT_EQ(epr(7), 200000.0);
    EXPECT_EQ(epr(8), 100000.0);
    EXPECT_EQ(epr(9), 0.0);
    EXPECT_EQ(epr(10), 0.3);
    // 1/((1 + 0.3)/2e5 + (1 + 0.3*0.5)/1e5) = 1/1.8e-5, given as 0
    EXPECT_NEAR(epr(13), 1.0 / 1.8e-5, 1e-6);
    // Without E3 the default formula for the two out-of-plane moduli would divide by zero, so they
    // must stay at zero.
    EXPECT_EQ(epr(14), 0.0);
    EXPECT_EQ(epr(15), 0.0);
    EXPECT_EQ(epr(5), 2.0);
    const auto l = deck.listing();
    EXPECT_TRUE(
        tk::has_line(l, tk::echo_line("!YOUNG MODULUS IN DIR. 1 ..........", "E1", "   0.20000E+06")));
    EXPECT_TRUE(
        tk::has_line(l, tk::echo_line(" YOUNG MODULUS IN DIR. 3 ..........", "E3", "    0.0000    ")));
    EXPECT_TRUE(
        tk::has_line(l, tk::echo_line("!POISSON RATIO IN PLANE 1-2 .......", "NU12", "   0.30000    ")));
    EXPECT_TRUE(
        tk::has_line(l, tk::echo_line(" Shear Modulus in Plane 2-3 .......", "G23", "    0.0000    ")));
  }
  {  // all three shear defaults
    tk::card_deck deck("E1 3 E2 2 E3 1 NU12 0.5 NU13 0.25 NU23 0.1 DENS 1\n");
    rvec epr(15);
    ivec d = codes(3);
    mat_ela(epr, d);
    // Each default is 1/((1 + nu_ij)/Ei + (1 + nu_ij Ej/Ei)/Ej). For plane 1-2 that is 1/(0.5 +
    // 0.66667) = 0.857; for 1-3 it is 1/1.5, and for 2-3 it is 1/1.6. Three different moduli
    // expose a swapped index.
    EXPECT_NEAR(epr(13), 1.0 / (1.5 / 3 + (1 + 0.5 * 2 / 3) / 2), 1e-14);
    EXPECT_NEAR(epr(14), 1.0 / (1.25 / 3 + (1 + 0.25 / 3) / 1), 1e-14);
    EXPECT_NEAR(epr(15), 1.0 / (1.1 / 2 + (1 + 0.1 / 2) / 1), 1e-14);
    EXPECT_EQ(epr(1), 3.0);
  }
  {  // tensor input
    tk::card_deck deck("D1111 100 D1122 30 D2222 80 D1212 25 D2323 7 DENS 1\n");
    rvec epr(15);
    ivec d = codes(3);
    mat_ela(epr, d);
    EXPECT_EQ(d(8), 1);
    // The components fill slots 7 to 15 and the density stays in slot 5. Slot 1 is zero here,
    // whereas engineering input copies E1 into it, and omitted shear components get no default.
    const double want[15] = {0, 0, 0, 0, 1, 0, 100, 30, 80, 25, 0, 0, 0, 0, 7};
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(epr(i), want[i - 1]) << i;
    const auto l = deck.listing();
    EXPECT_TRUE(
        tk::has_line(l, tk::echo_line("!D1111 COMPONENT OF D TENSOR ......", "D1111", "    100.00    ")));
    EXPECT_TRUE(
        tk::has_line(l, tk::echo_line(" D3333 COMPONENT OF D TENSOR ......", "D3333", "    0.0000    ")));
  }
}

TEST(ElasticCard, OgdenRubberAndKindsWithoutData) {
  {
    tk::card_deck deck("ALPHA1 2 MU1 0.5 ALPHA2 4 MU2 0.1 DENS 1E-9\n");
    rvec epr(12);
    ivec d = codes(4);
    mat_ela(epr, d);
    // The initial shear modulus is the sum of alpha*mu, 1 + 0.4 = 1.4. With no BULK on the card, K
    // is 1000 times that, 1400, which gives E = 4.1986 and a Poisson ratio of 0.4995, nearly
    // incompressible.
    const double mu0 = 2 * 0.5 + 4 * 0.1, k = 1000 * mu0, e = 9 * k * mu0 / (3 * k + mu0);
    EXPECT_NEAR(epr(1), e, 1e-12);
    EXPECT_NEAR(epr(2), e / (2 * mu0) - 1, 1e-14);
    EXPECT_NEAR(epr(3), mu0, 1e-15);
    EXPECT_NEAR(epr(4), k, 1e-12);
    EXPECT_EQ(epr(5), 1e-9);
    // The pairs are stored alternately from slot 7. The omitted third pair reads alpha = 1 and mu
    // = 0, so it adds nothing to the sum.
    const double og[6] = {2, 0.5, 4, 0.1, 1, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(epr(7 + i), og[i]) << 7 + i;
    EXPECT_EQ(d(8), 2);
  }
  {
    tk::card_deck deck("ALPHA1 1 MU1 1 MU3 0.2 BULK 50 DENS 1\n");
    rvec epr(12);
    ivec d = codes(4);
    mat_ela(epr, d);
    // Slot 8 is the index of the last term in use, not a count: terms 1 and 3 are given, term 2 is
    // missing, and the result is 3.
    EXPECT_EQ(d(8), 3);
    EXPECT_EQ(epr(4), 50.0);
  }
  for (int kind : {5, 6}) {  // POINTS and NONCOM consume the card and store nothing
    tk::card_deck deck("YOUNG 1 POISS 0.2\nNEXT\n");
    rvec epr(6);
    ivec d = codes(kind);
    mat_ela(epr, d);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(epr(i), 0.0);
    c_input::listen("TEST");
    EXPECT_EQ(lispa0::words(1), "NEXT");
  }
}

TEST(ElasticCard, Errors) {
  struct row {
    int elast;
    std::string card, message;
  };
  // The third row has a positive sum, 2 - 0.5 = 1.5, yet must stop, so the sign is checked term by
  // term. The fourth has a product of zero, which passes that check and fails on the sum.
  const row rows[] = {
      {2, "YOUNG 1 BULK 2", "MATELA:YOUNG & POISS or SHEAR & BULK compulsory"},
      {7, "SHEAR 1 DENS 1", "MATELA:YOUNG & POISS or SHEAR & BULK compulsory"},
      {4, "ALPHA1 2 MU1 1 ALPHA2 -1 MU2 0.5 DENS 1", "MATELA: Alpha*Mu must be Greater than cero"},
      {4, "ALPHA1 1 MU1 0 DENS 1", "MATELA: Ogden initial shear modulus must be positive"},
      {3, "NU12 0.3", "GETINT: COMPULSORY PARAM. NOT FOUND: E1 (YOUNG MODULUS IN DIR. 1) ON THE CARD \"NU12 0.3\""},  // E1 is compulsory
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.card + "\n");
    rvec epr(15);
    ivec d = codes(r.elast);
    // catch_stop turns the reader's stop into a value, so the loop can go on to the remaining
    // rows.
    const auto s = tk::catch_stop([&] { mat_ela(epr, d); });
    EXPECT_TRUE(s.stopped) << r.card;
    EXPECT_EQ(s.message, r.message) << r.card;
  }
}

TEST(OrthotropicMatrices, Posin1InvertsInPlace) {
  rmat a(2, 2);
  // The off-diagonal entries differ on purpose: a transposed inverse would swap -0.2 and -0.1.
  a(1, 1) = 4;
  a(1, 2) = 2;
  a(2, 1) = 1;
  a(2, 2) = 3;
  posin1(a, 2, 2);  // (e, -b; -c, a)/(ae - bc) with ae - bc = 10
  EXPECT_NEAR(a(1, 1), 0.3, 1e-15);
  EXPECT_NEAR(a(1, 2), -0.2, 1e-15);
  EXPECT_NEAR(a(2, 1), -0.1, 1e-15);
  EXPECT_NEAR(a(2, 2), 0.4, 1e-15);
}

TEST(OrthotropicMatrices, IsotropicConstantsAsOrthotropicData) {
  rvec epr(15);
  // The values are not a consistent material. They are distinct so that each copied slot shows
  // which source it came from.
  for (int k = 1; k <= 6; ++k) epr(k) = 10.0 * k;  // E 10, nu 20, G 30, then K, density, expansion
  ivec def(12);
  def(2) = 2;
  // An unrelated code that the conversion must leave alone; only slots 2 and 8 are expected to
  // change.
  def(3) = 5;
  iso2ort(epr, def);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(epr(k), 10.0 * k) << k;
  for (int k = 7; k <= 9; ++k) EXPECT_EQ(epr(k), 10.0) << k;
  for (int k = 10; k <= 12; ++k) EXPECT_EQ(epr(k), 20.0) << k;
  for (int k = 13; k <= 15; ++k) EXPECT_EQ(epr(k), 30.0) << k;
  EXPECT_EQ(def(2), 3);
  EXPECT_EQ(def(3), 5);
  EXPECT_EQ(def(8), 1234);
}

TEST(OrthotropicMatrices, PlaneStressBuilderWarnsAndStops) {
  {
    tk::card_deck deck("");
    rmat c3;
    const auto s = tk::catch_stop([&] { omat2d1(200000, 200000, 0.3, 76923, c3); });
    EXPECT_FALSE(s.stopped);
    EXPECT_TRUE(s.screen.empty());
    // Here nu21 = nu12 E1/E2 = 0.3, so delta = 1 - 0.09 = 0.91 divides every entry except the
    // shear modulus.
    EXPECT_NEAR(c3(1, 1), 200000 / 0.91, 1e-9);
    EXPECT_NEAR(c3(2, 2), 200000 / 0.91, 1e-9);
    EXPECT_NEAR(c3(1, 2), 60000 / 0.91, 1e-9);
    EXPECT_NEAR(c3(2, 1), 60000 / 0.91, 1e-9);
    EXPECT_EQ(c3(3, 3), 76923.0);
    EXPECT_EQ(c3(1, 3), 0.0);
    EXPECT_EQ(c3(3, 2), 0.0);
  }
  {  // nu21 = 0.3 * 10 = 3, delta = 0.1: the first warning only
    tk::card_deck deck("");
    rmat c3;
    const auto s = tk::catch_stop([&] { omat2d1(10, 1, 0.3, 1, c3); });
    EXPECT_FALSE(s.stopped);
    // The warning goes to both the screen and the listing. The limit for delta is 0.05, so 0.1
    // passes without the second message.
    EXPECT_EQ(s.screen, "WARNING NU21 > 0.5,   NU_21=  3.000\n");
    EXPECT_EQ(deck.listing(), std::vector<std::string>{"WARNING NU21 > 0.5,   NU_21=  3.000"});
    EXPECT_NEAR(c3(1, 1), 100.0, 1e-12);
  }
  {  // nu21 = 1.6, delta = -0.28: both warnings, then the stop
    tk::card_deck deck("");
    rmat c3;
    const auto s = tk::catch_stop([&] { omat2d1(2, 1, 0.8, 1, c3); });
    EXPECT_TRUE(s.stopped);
    const auto l = deck.listing();
    // The size is asserted first because the next lines index the listing.
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[0], "WARNING NU21 > 0.5,   NU_21=  1.600");
    EXPECT_EQ(l[1], "WARNING 1.d0 - nu12*nu21 < 0.05   DELTA=   -0.2800");
    EXPECT_NE(s.screen.find("WARNING 1.d0 - nu12*nu21 < 0.05   DELTA=   -0.2800\n"), std::string::npos);
  }
  {  // E2 = 0 and nu12 = 0 give no number for delta: stopped, not a matrix of NaN
    tk::card_deck deck("");
    rmat c3;
    // 0*2/0 is NaN, and ordered comparisons with NaN are false, so a plain "delta <= 0" test would
    // let this case through.
    EXPECT_TRUE(tk::catch_stop([&] { omat2d1(2, 0, 0.0, 1, c3); }).stopped);
  }
}

TEST(OrthotropicMatrices, CondensedAndThreeDimensionalMatrices) {
  tk::card_deck deck("");
  // isotropic constants: plane-strain-like 4x4 and plane-stress 3x3
  const double e = 1000, nu = 0.25, g = e / (2 * (1 + nu));
  // lam and g are both 400, so the normal diagonal is 1200. Condensing the fourth row gives 1200 -
  // 400*400/1200 = 1066.67, the same as q below.
  const double lam = e * nu / ((1 + nu) * (1 - 2 * nu));
  rmat c4, c3;
  omat2d2(e, e, e, nu, nu, nu, g, c4, c3);
  // Rows run 11, 22, 12, 33: the shear is third and the thickness direction fourth.
  const double want4[4][4] = {
      {lam + 2 * g, lam, 0, lam}, {lam, lam + 2 * g, 0, lam}, {0, 0, g, 0}, {lam, lam, 0, lam + 2 * g}};
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) EXPECT_NEAR(c4(i, j), want4[i - 1][j - 1], 1e-9) << i << j;
  const double q = e / (1 - nu * nu);
  const double want3[3][3] = {{q, nu * q, 0}, {nu * q, q, 0}, {0, 0, g}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(c3(i, j), want3[i - 1][j - 1], 1e-9) << i << j;

  // omat3d of the same constants: the isotropic 6x6 matrix
  rvec k(9);
  for (int i = 1; i <= 3; ++i) {
    k(i) = e;
    k(3 + i) = nu;
    k(6 + i) = g;
  }
  rmat c6;
  omat3d(c6, k);
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) {
      // The 6x6 matrix orders its rows differently from the 4x4: the three normal components come
      // first, then the three shears.
      const double w = i <= 3 && j <= 3 ? (i == j ? lam + 2 * g : lam) : (i == j ? g : 0.0);
      EXPECT_NEAR(c6(i, j), w, 1e-9) << i << j;
    }
  EXPECT_TRUE(deck.listing().empty());  // stable constants: no warning

  // tensor components with the normal 33 stiffness: condensed by hand
  rvec d(9);
  const double dv[9] = {100, 30, 80, 25, 50, 10, 5, 0, 0};
  for (int i = 1; i <= 9; ++i) d(i) = dv[i - 1];
  // The argument order is the reverse of omat2d2: the 3x3 matrix comes before the 4x4.
  omat2d3(d, c3, c4);
  // The 33 row is eliminated by subtracting D_i33 D_j33/D3333, giving 98, 29 and 79.5. The shear
  // entry has no coupling and stays as given.
  EXPECT_NEAR(c3(1, 1), 100 - 10.0 * 10 / 50, 1e-12);
  EXPECT_NEAR(c3(1, 2), 30 - 10.0 * 5 / 50, 1e-12);
  EXPECT_NEAR(c3(2, 2), 80 - 5.0 * 5 / 50, 1e-12);
  EXPECT_EQ(c3(3, 3), 25.0);
  EXPECT_EQ(c4(1, 4), 10.0);
  EXPECT_EQ(c4(4, 4), 50.0);
  // without D3333 and couplings the plane matrix is the block itself (no 0/0)
  for (int i = 5; i <= 7; ++i) d(i) = 0;
  omat2d3(d, c3, c4);
  EXPECT_EQ(c3(1, 1), 100.0);
  EXPECT_EQ(c3(1, 2), 30.0);
  EXPECT_EQ(c3(2, 2), 80.0);
  EXPECT_EQ(c3(3, 3), 25.0);
  // a coupling without the 33 stiffness has no plane-stress matrix
  d(6) = 10;
  auto s = tk::catch_stop([&] { omat2d3(d, c3, c4); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "INMA12: Mat. Prop. not Admissible");
  s = tk::catch_stop([&] { omat2d2(1, 1, 1, 0.3, 0.3, 0.3, 1e-9, c4, c3); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "INMA12: Mat. Prop. not Admissible");
}

TEST(OrthotropicMatrices, StabilityWarnings) {
  tk::card_deck deck("");
  rvec k(9);
  // E1 = 1, E2 = 100, nu12 = 0.5: nu21 = 50 and E1 <= E2 nu21^2; E3 = 1, nu13 = 2: E3 <= E1 nu13^2
  const double v[9] = {1, 100, 1, 0.5, 2, 0, 1, 1, 1};
  for (int i = 1; i <= 9; ++i) k(i) = v[i - 1];
  rmat c6;
  omat3d(c6, k);
  // Comparing the whole listing also proves that the heading is printed once for two violations
  // and that no third condition is reported.
  EXPECT_EQ(deck.listing(),
            (std::vector<std::string>{"WARNING: Material may not satisfy stability! ",
                                      " E_11 <= E_22 * NU_21^2  ", " E_33 <= E_11 * NU_13^2  "}));
}

TEST(OrthotropicMatrices, DerivedConstantsOfEngineeringData) {
  // E1 = 2e5, E2 = 1e5, E3 = 5e4, nu12 = 0.3, nu13 = 0.2, nu23 = 0.25, G12 = 4e4 ...
  tk::card_deck deck("");
  // prop(k) stands for prope(19 + k), so 61 entries cover prope 20 to 80: nine for the 3x3 matrix,
  // sixteen for the 4x4 and thirty-six for the 6x6, each stored column by column.
  rvec epr(15), prop(61);
  const double v[15] = {200000, 0, 0, 0, 1, 0, 200000, 100000, 50000, 0.3, 0.2, 0.25, 40000, 30000, 20000};
  for (int i = 1; i <= 15; ++i) epr(i) = v[i - 1];
  setm_05(epr, prop, 1234);
  // slot 2 from nu12 then averaged with nu13; slot 3 from the first value
  EXPECT_EQ(epr(1), 200000.0);
  // 0.6 is nu12 E1/E2 and 0.8 is nu13 E1/E3, so the mean is 0.7. Slot 3 must use 0.6, giving
  // 62500; taken after the averaging it would be 58823.5.
  EXPECT_NEAR(epr(2), (0.6 + 0.8) / 2, 1e-15);
  EXPECT_NEAR(epr(3), 200000 / 3.2, 1e-9);
  // plane stress = inverse of the compliance block (S11, S12, S22, S33)
  const double s11 = 1 / 2e5, s12 = -0.3 / 1e5, s22 = 1 / 1e5, det = s11 * s22 - s12 * s12;
  EXPECT_NEAR(prop(1), s22 / det, 1e-6);   // prope(20)
  EXPECT_NEAR(prop(2), -s12 / det, 1e-6);  // prope(21)
  EXPECT_NEAR(prop(4), -s12 / det, 1e-6);  // prope(23)
  EXPECT_NEAR(prop(5), s11 / det, 1e-6);   // prope(24)
  EXPECT_NEAR(prop(9), 40000.0, 1e-8);     // prope(28)
  EXPECT_NEAR(prop(3), 0.0, 1e-9);
  // 4x4 stiffness (prope 29..44) times the compliance it came from is the identity
  rmat c4(4, 4), s4(4, 4);
  // For example, c4(2, 3) is prop(9 + 2 + 8) = prop(19), which is prope(38).
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) c4(i, j) = prop(9 + i + 4 * (j - 1));
  s4(1, 1) = s11;
  s4(2, 2) = s22;
  s4(3, 3) = 1 / 40000.0;
  s4(4, 4) = 1 / 50000.0;
  s4(1, 2) = s4(2, 1) = s12;
  s4(1, 4) = s4(4, 1) = -0.2 / 50000;
  s4(2, 4) = s4(4, 2) = -0.25 / 50000;
  expect_identity(product(c4, s4, 4), 4, 1e-12);
  // 6x6 (prope 45..80): inverse of the compliance with S_ij = -nu_ij/E_i
  rmat c6(6, 6), s6(6, 6);
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i) c6(i, j) = prop(25 + i + 6 * (j - 1));
  s6(1, 1) = 1 / 2e5;
  s6(2, 2) = 1 / 1e5;
  s6(3, 3) = 1 / 5e4;
  // The coupling here is -nu12/E1 = -1.5e-6, while the plane block above uses -nu12/E2 = -3e-6, so
  // s12 cannot be reused.
  s6(1, 2) = s6(2, 1) = -0.3 / 2e5;
  s6(1, 3) = s6(3, 1) = -0.2 / 2e5;
  s6(2, 3) = s6(3, 2) = -0.25 / 1e5;
  // Only the normal block is multiplied, because the shear diagonal of s6 is never filled. The
  // shear stiffnesses are compared directly below.
  expect_identity(product(c6, s6, 3), 3, 1e-12);
  EXPECT_EQ(c6(4, 4), 40000.0);
  EXPECT_EQ(c6(5, 5), 30000.0);
  EXPECT_EQ(c6(6, 6), 20000.0);
  EXPECT_EQ(c6(1, 4), 0.0);
}

TEST(OrthotropicMatrices, DerivedConstantsWithoutThirdDirection) {
  tk::card_deck deck("");
  rvec epr(15), prop(61);
  // E3 = 0: the plane-stress matrix alone, nu21 = 0.6 gives its warning
  const double v[15] = {200000, 0, 0, 0, 1, 0, 200000, 100000, 0, 0.3, 0, 0, 50000, 0, 0};
  for (int i = 1; i <= 15; ++i) epr(i) = v[i - 1];
  // The capture keeps the expected warning out of the test output. Its text is dropped because the
  // listing is checked at the end.
  testing::internal::CaptureStdout();
  setm_05(epr, prop, 1234);
  testing::internal::GetCapturedStdout();
  EXPECT_NEAR(prop(1), 200000 / 0.82, 1e-9);
  EXPECT_NEAR(prop(2), 60000 / 0.82, 1e-9);
  EXPECT_NEAR(prop(5), 100000 / 0.82, 1e-9);
  EXPECT_EQ(prop(9), 50000.0);
  // The 4x4 and 6x6 matrices need E3, so their slots must remain zero.
  for (int i = 10; i <= 61; ++i) EXPECT_EQ(prop(i), 0.0) << i;
  EXPECT_EQ(epr(1), 200000.0);
  // With no third direction there is no second ratio to average, so slot 2 keeps 0.6.
  EXPECT_NEAR(epr(2), 0.6, 1e-15);
  EXPECT_NEAR(epr(3), 200000 / 3.2, 1e-9);
  EXPECT_EQ(deck.listing(), std::vector<std::string>{"WARNING NU21 > 0.5,   NU_21=  0.600"});
}
