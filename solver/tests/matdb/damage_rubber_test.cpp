// The damage card (fracture-energy default and warning) and the
// hyperelastic block of every rubber model.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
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

// The card is checked alone, through mat_dam. A row lists the damage slots in the order SIGAS,
// ENE, NINDI, DSLOP, GDTEN, MATLEN, FRICT, the same order the damage law takes in its dprop array.
TEST(DamageCard, SlotsDefaultsAndTheFractureEnergyWarning) {
  struct row {
    std::string card;
    double young;
    double slots[7];
    bool warns;
  };
  const double e = 210000;
  // A keyword left off the card takes its default: SIGAS 1000 E, ENE 1, NINDI 1 and 0 for the
  // rest. The last three rows share the same low fracture energy, yet only the first of them
  // warns: exponential softening or a given DSLOP turns the test off.
  const row rows[] = {
      {"SIGAS 100 ENE 10 GDTEN 0.5 MATLEN 2 FRICT 3", e, {100, 10, 1, 0, 0.5, 2, 3}, false},
      // GDTEN 0: 1000 (sigma_c/n)^2 / E with sigma_c = 1000 E
      {"GDTEN 0", e, {1000 * e, 1, 1, 0, 1000 * (1000 * e) * (1000 * e) / e, 0, 0}, false},
      // sigma_t^2/(2 E Gt) = 100^2/(2 1000 0.001) > 1
      {"SIGAS 100 GDTEN 0.001", 1000, {100, 1, 1, 0, 0.001, 0, 0}, true},
      {"SIGAS 100 GDTEN 0.001 NINDI 2", 1000, {100, 1, 2, 0, 0.001, 0, 0}, false},
      {"SIGAS 100 GDTEN 0.001 DSLOP 0.1", 1000, {100, 1, 1, 0.1, 0.001, 0, 0}, false},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.card + "\n");
    rvec ppr(7);
    ivec d(12);
    d(3) = 7;
    const auto s = tk::catch_stop([&] { mat_dam(7, ppr, d, r.young); });
    ASSERT_FALSE(s.stopped) << r.card;
    // The tolerance is relative, so a slot expected to be 0 must be exactly 0.
    for (int k = 1; k <= 7; ++k)
      EXPECT_NEAR(ppr(k), r.slots[k - 1], 1e-12 * std::abs(r.slots[k - 1])) << r.card << k;
    // The limit printed is sigma_t^2/(2 E) = 100^2/(2 1000) = 5, and the material number is the
    // first argument of mat_dam.
    const std::string warning =
        " WARNING from the damage model: Check fracture energy!\n"
        " MATERIAL NUMBER:            7\n"
        " Actual tensile fracture energy: Gten =    1.0000000000000000E-003\n"
        "         Gten >    5.0000000000000000     \n"
        "\n";
    EXPECT_EQ(s.screen, r.warns ? warning : "") << r.card;
    EXPECT_EQ(deck.run_log().find(warning) != std::string::npos, r.warns) << r.card;
  }
  {  // no damage card: elastic, nothing filled
    tk::card_deck deck("END_MATERIAL\n");
    rvec ppr(7);
    ivec d(12);
    // Starting from type 7 makes the change to 1 below visible.
    d(3) = 7;
    mat_dam(1, ppr, d, e);
    EXPECT_EQ(d(3), 1);
    EXPECT_TRUE(c_input::backs);
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(ppr(k), 0.0);
  }
  {
    tk::card_deck deck("SIGAS 100 ENE 0\n");
    rvec ppr(7);
    ivec d(12);
    d(3) = 7;
    // ENE and the modulus are both divisors in the default of GDTEN, which this card would need,
    // so a zero has to stop the run first.
    const auto s = tk::catch_stop([&] { mat_dam(1, ppr, d, e); });
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, "MATDAM: Young modulus and ENE must not be zero for a damage material");
  }
}

// Slots 1 to 4 hold E, nu, mu0 and K, slot 5 the density, slot 6 ALPHAT, and the model's
// coefficients start at 7. The compressibility goes to slot 9 in the neo-Hooke, Mooney and Arruda
// models and to 16..18 in the others.
TEST(RubberBlock, ModelsCoefficientsAndDerivedConstants) {
  struct row {
    std::string cards;
    int code;
    double mu0, d1;               // D1 after the defaults
    std::map<int, double> slots;  // further slots 5..18 to check (others 0)
    int warnings;                 // defaulted compressibility coefficients
  };
  // mu0 is 2 (C10 + C01), MU for Arruda, or the sum of MUi ALPHAi for Ogden: 1 2 + 0.5 1 - 0.1 2 =
  // 2.3. A missing Di becomes (0.1/mu0)^i. Arruda's slots 10..14 hold i MU Ci / LAMBDA^(2i-2),
  // with Ci the series coefficients 1/2, 1/20 and so on; for i = 2 this is 2 2 (1/20)/4 = 0.05.
  const row rows[] = {
      {"HYPERE NEOHOO\nDENS 2 C10 0.5\n", 3, 1.0, 0.1, {{5, 2}, {7, 0.5}, {9, 0.1}}, 1},
      // an Ogden model of no terms is read as neo-Hooke, with its one term
      {"HYPERE OGDEN NTERMS 0\nDENS 2 C10 0.5\n", 3, 1.0, 0.1, {{5, 2}, {7, 0.5}, {9, 0.1}}, 1},
      {"HYPERE ARRUDA\nDENS 1 MU 2 LAMBDA 2 COMPRE 0.01\n",
       1,
       2.0,
       0.01,
       {{5, 1},
        {7, 2},
        {8, 2},
        {9, 0.01},
        {10, 1},
        {11, 0.05},
        {12, 22.0 / 5600},
        {13, 38.0 / 112000},
        {14, 1038.0 / (134750.0 * 256)}},
       0},
      {"HYPERE MOONEY\nDENS 1 C10 0.3 C01 0.2 ALPHAT 1E-4\n",
       2,
       1.0,
       0.1,
       {{5, 1}, {6, 1e-4}, {7, 0.3}, {8, 0.2}, {9, 0.1}},
       1},
      // Ogden, three terms and COMPRE only: D2 and D3 take (0.1/mu0)^2 and ^3
      {"HYPERE OGDEN NTERMS 3\nDENS 1 MU1 1 ALPHA1 2 COMPRE 0.05 MU2 0.5 ALPHA2 1 MU3 0.1 ALPHA3 -2\n",
       6,
       2.3,
       0.05,
       {{5, 1},
        {7, 1},
        {8, 2},
        {9, 0.5},
        {10, 1},
        {11, 0.1},
        {12, -2},
        {16, 0.05},
        {17, std::pow(0.1 / 2.3, 2)},
        {18, std::pow(0.1 / 2.3, 3)}},
       2},
      {"HYPERE OGDEN\nDENS 1 MU1 1.5 ALPHA1 2\n",
       4,
       3.0,
       0.1 / 3,
       {{5, 1}, {7, 1.5}, {8, 2}, {16, 0.1 / 3}},
       1},
      {"HYPERE POLYNO NTERMS 2\nDENS 1 C10 0.4 C01 0.1 C20 0.01 C11 0.02 C02 0.03 COMPR1 0.1\n",
       8,
       1.0,
       0.1,
       {{5, 1}, {7, 0.4}, {8, 0.1}, {9, 0.01}, {10, 0.02}, {11, 0.03}, {16, 0.1}, {17, 0.01}},
       1},
      {"HYPERE REDUCE\nDENS 1 C10 0.25 C01 0 COMPR1 0.2\n", 10, 0.5, 0.2, {{5, 1}, {7, 0.25}, {16, 0.2}}, 0},
      // Yeoh leaves the mixed slots 8, 10, 11, 13..15 at 0
      {"HYPERE YEOH\nDENS 1 C10 0.5 C20 -0.01 C30 0.001 COMPR1 0.2 COMPR2 0.3 COMPR3 0.4\n",
       14,
       1.0,
       0.2,
       {{5, 1}, {7, 0.5}, {9, -0.01}, {12, 0.001}, {16, 0.2}, {17, 0.3}, {18, 0.4}},
       0},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.cards);
    rvec epr(22);
    ivec d(12);
    mat_rubber(epr, d);
    // The code depends on the number of terms as well as the model: Ogden gives 4 for one term and
    // 6 for three.
    EXPECT_EQ(d(8), r.code) << r.cards;
    // K is 1/D1 here, not 2/D1. With the default D1 = 0.1/mu0 the ratio K/mu0 is 10, so nu is
    // 14/31 = 0.4516 whatever the stiffness.
    const double k = 1 / r.d1, e = 9 * k * r.mu0 / (3 * k + r.mu0);
    EXPECT_NEAR(epr(1), e, 1e-12 * e) << r.cards;
    EXPECT_NEAR(epr(2), e / (2 * r.mu0) - 1, 1e-13) << r.cards;
    EXPECT_NEAR(epr(3), r.mu0, 1e-14) << r.cards;
    EXPECT_NEAR(epr(4), k, 1e-12 * k) << r.cards;
    for (int i = 5; i <= 22; ++i) {
      const auto it = r.slots.find(i);
      // A slot the row does not name must be 0, which catches a coefficient written to the wrong
      // place.
      const double want = it == r.slots.end() ? 0.0 : it->second;
      EXPECT_NEAR(epr(i), want, 1e-15 + 1e-13 * std::abs(want)) << r.cards << " slot " << i;
    }
    const auto l = deck.listing();
    int n = 0;
    // One such line is printed for each defaulted coefficient, so the count tells D2 and D3 apart
    // from a single default.
    for (const auto& line : l) n += line == "*WARNING in hyperelastics: default value was";
    EXPECT_EQ(n, r.warnings) << r.cards;
  }
  // NEOHOO C10 = 0.5 without COMPRE: mu0 = 1, D1 = 0.1, K = 10, E = 90/31
  tk::card_deck deck("HYPERE NEOHOO\nDENS 2 C10 0.5\n");
  rvec epr(22);
  ivec d(12);
  mat_rubber(epr, d);
  EXPECT_NEAR(epr(1), 90.0 / 31, 1e-14);
  EXPECT_NEAR(epr(2), 45.0 / 31 - 1, 1e-14);
  EXPECT_EQ(epr(4), 10.0);
  const auto l = deck.listing();
  const int at = tk::line_at(l, "*WARNING in hyperelastics: default value was");
  ASSERT_GE(at, 0);
  // The next two lines of the listing are indexed directly, so they must exist.
  ASSERT_LT(at + 2, int(l.size()));
  EXPECT_EQ(l[at + 1], "         used for compressibility coefficients");
  EXPECT_EQ(l[at + 2], "   D1 =  0.1000E+00");
  EXPECT_TRUE(tk::has_line(l, tk::echo_line("!C10 Coefficient ..................", "C10", "   0.50000    ")));
  // The echo shows the 0 read for the absent COMPRE; the default 0.1 appears only in the warning.
  EXPECT_TRUE(
      tk::has_line(l, tk::echo_line(" Compresibility ...................", "COMPRE", "    0.0000    ")));
}

// A foam gets its bulk modulus from a Poisson ratio rather than from a compressibility
// coefficient.
TEST(RubberBlock, Hyperfoam) {
  tk::card_deck deck("HYPERF NTERMS 2\nDENS 1 MU1 1 ALPHA1 2 POISS1 0.25 MU2 0.5 ALPHA2 -1 POISS2 0.1\n");
  rvec epr(22);
  ivec d(12);
  mat_rubber(epr, d);
  EXPECT_EQ(d(8), 16);
  // mu0 = 2 - 0.5, nu = nu1: E = 2 mu0 (1 + nu), K = E/(3(1 - 2 nu))
  EXPECT_NEAR(epr(1), 3.75, 1e-14);
  // Only the first term's ratio enters the derived constants; POISS2 is just stored.
  EXPECT_EQ(epr(2), 0.25);
  EXPECT_NEAR(epr(3), 1.5, 1e-15);
  EXPECT_NEAR(epr(4), 2.5, 1e-14);
  // Slots 7..12 hold the pairs MUi, ALPHAi and 13..15 the Poisson ratios; the unused third term
  // stays 0 in both groups.
  const double want[] = {1, 2, 0.5, -1, 0, 0, 0.25, 0.1, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(epr(7 + i), want[i]) << 7 + i;
  EXPECT_TRUE(tk::has_line(deck.listing(),
                           tk::echo_line("!Poisson ratio .(second term)......", "POISS2", "   0.10000    ")));
}

TEST(RubberBlock, Errors) {
  struct row {
    std::string cards, message;
  };
  // The Mooney row has mu0 = 2 (0.5 - 0.5) = 0, which is refused like a negative value, since the
  // default D1 divides by it. In the last row the stop comes from the card reader, whose message
  // quotes the card.
  const row rows[] = {
      {"HYPERE OGDEN NTERMS 4\n", "MTYPE_6: maximum is 3 nterms"},
      {"HYPERE OGDEN NTERMS -1\n", "MTYPE_6: nterms must be positive"},
      // a hyperfoam of no terms would be coded as another model
      {"HYPERF NTERMS 0\n", "MTYPE_6: nterms must be positive"},
      {"HYPERE NTERMS 2\n", "MTYPE_6: a model, e.g. OGDEN, must be selected"},
      {"OGDEN\n", "MTYPE_6: HyperElastic or HyperFoam keyword is compulsory"},
      {"HYPERE MOONEY\nDENS 1 C10 0.5 C01 -0.5\n", "MTYPE_6: initial shear modulus must be positive"},
      {"HYPERE NEOHOO\nC10 1\n", "GETINT: COMPULSORY PARAM. NOT FOUND: DENS (DENSITY) ON THE CARD \"C10 1\""},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.cards);
    rvec epr(22);
    ivec d(12);
    const auto s = tk::catch_stop([&] { mat_rubber(epr, d); });
    EXPECT_TRUE(s.stopped) << r.cards;
    EXPECT_EQ(s.message, r.message) << r.cards;
  }
}
