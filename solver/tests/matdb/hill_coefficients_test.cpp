// Hill anisotropy coefficients: the Hill 1948 sets of type 1 from r-values
// and strength ratios (checked by the directional strengths and r-values they
// reproduce), the potential's rescaling, the associated flow rule, the
// listing, the fit without solution, and the Hill 1979 / 1990 constants and
// the BST set of type 2.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "matdb/hill_coefs.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// A zeroed 27-slot plastic property array with the given slots set.
rvec props(std::initializer_list<std::pair<int, double>> set) {
  rvec p(27);
  for (auto [k, v] : set) p(k) = v;
  return p;
}
enum { S90 = 8, BIUNI = 9, S45 = 11, RM = 12, R0 = 13, R45 = 14, R90 = 15, MHILL = 16 };

// Directional properties of a Hill 1948 set (F, G, H, L, M, N from slot k).
struct hill {
  double f, g, h, l, m, n;
  hill(const rvec& p, int k)
      : f(p(k)), g(p(k + 1)), h(p(k + 2)), l(p(k + 3)), m(p(k + 4)), n(p(k + 5)) {}
  double s0() const { return 1 / std::sqrt(g + h); }
  double s90() const { return 1 / std::sqrt(f + h); }
  double sb() const { return 1 / std::sqrt(f + g); }
  double s45() const { return 2 / std::sqrt(f + g + 2 * n); }
  double r0() const { return h / g; }
  double r90() const { return h / f; }
  double r45() const { return n / (f + g) - 0.5; }
};

void expect_set(const rvec& p, int k, const double (&want)[6]) {
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(p(k + i), want[i], 1e-14) << "slot " << k + i;
}

const double mises_set[6] = {0.5, 0.5, 0.5, 1.5, 1.5, 1.5};

}  // namespace

TEST(HillCoefficients, MisesIsTheIsotropicSetWhateverTheCardSays) {
  tk::card_deck deck("END_DATA\n");
  rvec p = props({{S90, 1.3}, {R0, 2.0}, {R45, 1.0}, {R90, 0.5}, {16, 9}, {27, 9}});
  mat_dba::cohill(p, 2, 1, 1);
  expect_set(p, 16, mises_set);
  expect_set(p, 22, mises_set);
  EXPECT_EQ(p(S90), 1.3);
  EXPECT_TRUE(deck.listing().empty());
}

TEST(HillCoefficients, Hill48FromRValuesAloneGivesOneSetAndListsIt) {
  tk::card_deck deck("END_DATA\n");
  rvec p = props({{R0, 1.0}, {R45, 1.0}, {R90, 1.0}});
  mat_dba::cohill(p, 3, 0, 1);
  expect_set(p, 16, mises_set);
  expect_set(p, 22, mises_set);
  const std::vector<std::string> listing = {
      "Hill Coefs ",
      // each value in 14 columns with 6 digits
      "Yield Function   0.500000E+00  0.500000E+00  0.500000E+00  0.150000E+01  0.150000E+01"
      "  0.150000E+01",
      "Potencial Function   0.500000E+00  0.500000E+00  0.500000E+00  0.150000E+01  0.150000E+01"
      "  0.150000E+01",
  };
  EXPECT_EQ(deck.listing(), listing);

  p = props({{R0, 1.8}, {R45, 1.4}, {R90, 2.2}});
  mat_dba::cohill(p, 3, 0, 1);
  for (int k : {16, 22}) {
    hill s(p, k);
    EXPECT_NEAR(s.s0(), 1.0, 1e-14);
    EXPECT_NEAR(s.r0(), 1.8, 1e-14);
    EXPECT_NEAR(s.r45(), 1.4, 1e-14);
    EXPECT_NEAR(s.r90(), 2.2, 1e-14);
    EXPECT_NEAR(s.l, (4 * s.f + s.g + s.h) / 2, 1e-14);
    EXPECT_NEAR(s.m, (4 * s.g + s.f + s.h) / 2, 1e-14);
  }
  // An average r-value alone stands for all three directions.
  p = props({{RM, 1.5}});
  mat_dba::cohill(p, 3, 0, 1);
  hill s(p, 16);
  EXPECT_NEAR(s.r0(), 1.5, 1e-14);
  EXPECT_NEAR(s.r45(), 1.5, 1e-14);
  EXPECT_NEAR(s.r90(), 1.5, 1e-14);
}

TEST(HillCoefficients, Hill48FromStrengthRatiosReproducesThem) {
  tk::card_deck deck("END_DATA\n");
  // S90 = 1 alone: the Mises set.
  rvec p = props({{S90, 1.0}});
  mat_dba::cohill(p, 3, 0, 1);
  expect_set(p, 16, mises_set);
  expect_set(p, 22, mises_set);

  // S90 and BIUNI: N stays 3/2.
  p = props({{S90, 1.1}, {BIUNI, 1.05}});
  mat_dba::cohill(p, 3, 0, 1);
  {
    hill s(p, 16);
    EXPECT_NEAR(s.s0(), 1.0, 1e-14);
    EXPECT_NEAR(s.s90(), 1.1, 1e-14);
    EXPECT_NEAR(s.sb(), 1.05, 1e-14);
    EXPECT_NEAR(s.n, 1.5, 1e-14);
    for (int k = 16; k <= 21; ++k) EXPECT_EQ(p(k + 6), p(k));  // potential = yield function
  }

  // S90, BIUNI and S45.
  p = props({{S90, 1.1}, {BIUNI, 1.05}, {S45, 0.95}});
  mat_dba::cohill(p, 3, 0, 1);
  {
    hill s(p, 16);
    EXPECT_NEAR(s.s0(), 1.0, 1e-14);
    EXPECT_NEAR(s.s90(), 1.1, 1e-14);
    EXPECT_NEAR(s.sb(), 1.05, 1e-14);
    EXPECT_NEAR(s.s45(), 0.95, 1e-14);
  }

  // S90 and S45 with an average r-value: the fit meets both strengths and
  // the average r (r0 + 2 r45 + r90)/4 of the yield function.
  p = props({{S90, 1.1}, {S45, 0.95}, {RM, 1.5}});
  mat_dba::cohill(p, 3, 0, 1);
  {
    hill s(p, 16);
    EXPECT_NEAR(s.s0(), 1.0, 1e-12);
    EXPECT_NEAR(s.s90(), 1.1, 1e-12);
    EXPECT_NEAR(s.s45(), 0.95, 1e-12);
    EXPECT_NEAR((s.r0() + 2 * s.r45() + s.r90()) / 4, 1.5, 1e-6);
  }
  // The same with r-values by direction and no RM: their average, 1.7.
  p = props({{S90, 1.1}, {S45, 0.95}, {R0, 1.8}, {R45, 1.4}, {R90, 2.2}});
  mat_dba::cohill(p, 3, 0, 1);
  {
    hill s(p, 16);
    EXPECT_NEAR(s.s90(), 1.1, 1e-12);
    EXPECT_NEAR(s.s45(), 0.95, 1e-12);
    EXPECT_NEAR((s.r0() + 2 * s.r45() + s.r90()) / 4, 1.7, 1e-6);
    hill q(p, 22);  // the potential keeps the measured r-values
    EXPECT_NEAR(q.r0(), 1.8, 1e-13);
    EXPECT_NEAR(q.r45(), 1.4, 1e-13);
    EXPECT_NEAR(q.r90(), 2.2, 1e-13);
  }
  // S45 alone with an average r of 1: the fit meets the r-value too.
  p = props({{S90, 1.1}, {S45, 0.95}});
  mat_dba::cohill(p, 3, 0, 1);
  {
    hill s(p, 16);
    EXPECT_NEAR(s.s45(), 0.95, 1e-12);
    EXPECT_NEAR((s.r0() + 2 * s.r45() + s.r90()) / 4, 1.0, 1e-6);
  }
}

TEST(HillCoefficients, StrengthsAndRValuesScaleThePotentialAndAssociatedFlowTakesIt) {
  tk::card_deck deck("END_DATA\n");
  // S90 = 1.1 with isotropic r-values: the yield function from the strength
  // (H = 1/(2 S90), N = 3/2); the potential is the Mises set divided by
  // ((1 + 1.1*1)/2)^2 = 1.05^2.
  rvec p = props({{S90, 1.1}, {R0, 1}, {R45, 1}, {R90, 1}});
  mat_dba::cohill(p, 3, 0, 1);
  const double h = 1 / 2.2;
  const double yield_set[6] = {1 / 1.21 - h, 1 - h, h, (4 * (1 / 1.21 - h) + 1) / 2,
                               (4 * (1 - h) + 1 / 1.21) / 2, 1.5};
  expect_set(p, 16, yield_set);
  double scaled[6];
  for (int i = 0; i < 6; ++i) scaled[i] = mises_set[i] / (1.05 * 1.05);
  expect_set(p, 22, scaled);
  // Associated flow: both sets are the scaled r-value set.
  p = props({{S90, 1.1}, {R0, 1}, {R45, 1}, {R90, 1}});
  mat_dba::cohill(p, 3, 1, 1);
  expect_set(p, 16, scaled);
  expect_set(p, 22, scaled);
  // All three strengths: (1 + 1.1*1 + 0.95*sqrt(4) + 1.05*1)/5 = 1.01; weight 2 at 45 degrees.
  p = props({{S90, 1.1}, {BIUNI, 1.05}, {S45, 0.95}, {RM, 1}});
  mat_dba::cohill(p, 3, 2, 1);
  for (int i = 0; i < 6; ++i) scaled[i] = mises_set[i] / (1.01 * 1.01);
  expect_set(p, 22, scaled);
  EXPECT_NEAR(hill(p, 16).s45(), 0.95, 1e-14);
}

TEST(HillCoefficients, CoefficientsGivenDirectlyStayAndAssociatedFlowCopiesThePotential) {
  tk::card_deck deck("END_DATA\n");
  const double given[12] = {0.3, 0.6, 0.4, 1.4, 1.6, 1.2, 0.35, 0.55, 0.45, 1.5, 1.7, 1.3};
  rvec p(27);
  for (int i = 0; i < 12; ++i) p(16 + i) = given[i];
  mat_dba::cohill(p, 3, 2, 1);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(p(16 + i), given[i]);
  mat_dba::cohill(p, 3, 1, 1);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(p(16 + i), given[6 + i]);
    EXPECT_EQ(p(22 + i), given[6 + i]);
  }
  EXPECT_EQ(deck.listing().size(), 6u);  // each Hill 1948 call lists its coefficients
}

TEST(HillCoefficients, AStrengthFitWithoutSolutionStopsNamingTheMaterial) {
  tk::card_deck deck("END_DATA\n");
  rvec p = props({{S90, 1.0}, {S45, 2.0}, {RM, 2.0}});
  auto r = tk::catch_stop([&] { mat_dba::cohill(p, 3, 0, 4); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.message, "COHILL: no Hill 1948 coefficients meet S90, S45 and the r-value of material 4");
}

TEST(HillCoefficients, Hill79And90Constants) {
  tk::card_deck deck("END_DATA\n");
  // Hill 1979 without r-values: r = 1, m = 2.
  rvec p = props({});
  mat_dba::cohill(p, 4, 0, 1);
  EXPECT_EQ(p(16), 2.0);
  EXPECT_DOUBLE_EQ(p(17), 0.25);
  EXPECT_DOUBLE_EQ(p(18), 0.75);
  p = props({{RM, 1.5}, {MHILL, 3.0}});
  mat_dba::cohill(p, 4, 0, 1);
  EXPECT_EQ(p(16), 3.0);
  EXPECT_DOUBLE_EQ(p(17), 0.2);
  EXPECT_DOUBLE_EQ(p(18), 0.8);
  p = props({{R0, 1.8}, {R45, 1.4}, {R90, 2.2}});  // average (1.8 + 2.8 + 2.2)/4 = 1.7
  mat_dba::cohill(p, 4, 0, 1);
  EXPECT_DOUBLE_EQ(p(17), 0.18518518518518517);
  EXPECT_DOUBLE_EQ(p(18), 0.8148148148148149);

  // Hill 1990 with r = 1, m = 2: a = b = 0, biaxial ratio 0.5*sqrt(4) = 1.
  p = props({});
  mat_dba::cohill(p, 5, 0, 1);
  EXPECT_EQ(p(16), 2.0);
  EXPECT_DOUBLE_EQ(p(17), 3.0);
  EXPECT_EQ(p(18), 0.0);
  EXPECT_EQ(p(19), 0.0);
  EXPECT_DOUBLE_EQ(p(BIUNI), 1.0);
  EXPECT_DOUBLE_EQ(p(20), 2.0);
  EXPECT_EQ(p(21), 0.0);
  EXPECT_DOUBLE_EQ(p(22), 1.0);
  EXPECT_EQ(p(23), 0.0);
  // r0 = 1.8, r45 = 1.4, r90 = 2.2, m = 2: a = -0.4/4 = -0.1,
  // b = 2*(4*1.4 - 2*3.96)/(-4) = 1.16, biaxial ratio 0.5*sqrt(4.8 + 0.2 + 1.16).
  p = props({{R0, 1.8}, {R45, 1.4}, {R90, 2.2}});
  mat_dba::cohill(p, 5, 0, 1);
  EXPECT_DOUBLE_EQ(p(17), 3.8);
  EXPECT_DOUBLE_EQ(p(18), -0.1);
  EXPECT_DOUBLE_EQ(p(19), 1.16);
  EXPECT_DOUBLE_EQ(p(BIUNI), 1.2409673645990857);
  EXPECT_DOUBLE_EQ(p(20), 2.4819347291981715);
  EXPECT_DOUBLE_EQ(p(22), 1.0135141263710838);
  // A biaxial ratio given is kept.
  p = props({{R0, 1.8}, {R45, 1.4}, {R90, 2.2}, {BIUNI, 1.1}});
  mat_dba::cohill(p, 5, 0, 1);
  EXPECT_EQ(p(BIUNI), 1.1);
  EXPECT_DOUBLE_EQ(p(20), 2.2);
  EXPECT_TRUE(deck.listing().empty());
}

TEST(HillCoefficients, ShellSetOfType2) {
  ivec def(12);
  rvec epr(10);
  epr(1) = 210000;
  epr(2) = 0.3;
  // Normal anisotropy r = 1: the Mises form.
  def(3) = 3;
  rvec p = props({{RM, 1.0}});
  mat_dba::hillco(p, def, epr);
  EXPECT_DOUBLE_EQ(p(17), 1.0);
  EXPECT_DOUBLE_EQ(p(18), -0.5);
  EXPECT_DOUBLE_EQ(p(19), 3.0);
  EXPECT_DOUBLE_EQ(p(20), 150000.0);  // 0.5 E/(1 - nu)
  EXPECT_DOUBLE_EQ(p(21), 150000.0);
  EXPECT_DOUBLE_EQ(p(22), 242307.6923076923);  // 1.5 E/(1 + nu)
  EXPECT_DOUBLE_EQ(p(23), 242307.6923076923);
  EXPECT_DOUBLE_EQ(p(24), 242307.6923076923);  // 3 E/(2 (1 + nu))
  EXPECT_DOUBLE_EQ(p(25), 2 * (150000.0 + 242307.6923076923));
  EXPECT_DOUBLE_EQ(p(26), 2 * 150000.0 * 242307.6923076923);
  // r-values by direction: alfa12 = -H, alfa2 = F + H with G + H = 1.
  p = props({{R0, 1.8}, {R45, 1.4}, {R90, 2.2}});
  mat_dba::hillco(p, def, epr);
  EXPECT_DOUBLE_EQ(p(17), 0.9350649350649352);
  EXPECT_DOUBLE_EQ(p(18), -0.6428571428571429);
  EXPECT_DOUBLE_EQ(p(19), 2.4675324675324672);
  EXPECT_DOUBLE_EQ(p(20), 107142.85714285713);
  EXPECT_DOUBLE_EQ(p(21), 87662.33766233768);
  EXPECT_DOUBLE_EQ(p(22), 265384.6153846154);
  EXPECT_DOUBLE_EQ(p(23), 254895.10489510492);
  EXPECT_DOUBLE_EQ(p(24), 199300.69930069926);
  EXPECT_DOUBLE_EQ(p(25), 715084.9150849151);
  EXPECT_DOUBLE_EQ(p(26), 50574425574.425575);
  EXPECT_EQ(p(16), 0.0);
  // Hill 1979: the average of the directional r-values, no fall-back to 1.
  def(3) = 4;
  p = props({{R0, 1.8}, {R45, 1.4}, {R90, 2.2}});
  mat_dba::hillco(p, def, epr);
  EXPECT_DOUBLE_EQ(p(17), 0.18518518518518517);
  p = props({});
  mat_dba::hillco(p, def, epr);
  EXPECT_DOUBLE_EQ(p(17), 0.5);
  EXPECT_DOUBLE_EQ(p(18), 0.5);
  // Hill 1990: RM before the directional values; slots 20 to 23 not written.
  def(3) = 5;
  p = props({{RM, 1.0}, {R0, 1.8}, {R45, 1.4}, {R90, 2.2}, {20, -9}, {23, -9}});
  mat_dba::hillco(p, def, epr);
  EXPECT_DOUBLE_EQ(p(17), 3.0);
  EXPECT_EQ(p(18), 0.0);
  EXPECT_EQ(p(19), 0.0);
  EXPECT_DOUBLE_EQ(p(BIUNI), 1.0);
  EXPECT_EQ(p(20), -9.0);
  EXPECT_EQ(p(23), -9.0);
  // Other codes: nothing written.
  def(3) = 2;
  p = props({{RM, 1.0}});
  mat_dba::hillco(p, def, epr);
  for (int k = 13; k <= 27; ++k) EXPECT_EQ(p(k), 0.0);
}
