// The plastic card: hardening laws, deactivation time, kinematic hardening
// with the Yoshida-Uemori corrections, anisotropy data, viscoplasticity,
// Yoshida yield coefficients, hardening by points and the measure conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

namespace {

// Stands in slot 5 of the expected constants whenever DEATHT is not on the card, so a material
// without a deactivation time stays active for the whole run.
constexpr double big = std::numeric_limits<double>::max();

// Builds the definition vector that mat_pla reads and partly rewrites. Indices are 1-based: 3 is
// the yield code, 4 the isotropic law, 5 the kinematic law, 6 the rate code. Callers pass a fresh
// vector to each call, because entries 3 and 5 can come back changed.
ivec codes(int yield, int iso, int kin = 0, int rate = 0) {
  ivec d(12);
  d(2) = 2;
  d(3) = yield;
  d(4) = iso;
  d(5) = kin;
  d(6) = rate;
  return d;
}

}  // namespace

TEST(PlasticCard, HardeningLawsAndKinematicChoice) {
  struct row {
    ivec def;
    std::string card;
    std::map<int, double> slots;  // slots not listed are 0 (slot 5 is DEATHT)
    int kin;                      // matdef(5) afterwards
  };
  // Strain offset of the power law c (e0 + e)^n through yield 200 at zero strain and 400 at EUNIF
  // 0.2. The stress ratio 2 to the power 1/0.2 = 5 gives (e0 + ln 1.2)/e0 = 32, so e0 = ln 1.2/31
  // = 0.00588, and c = 200/e0^0.2 is about 559.
  const double ludw2 = std::log(1.2) / (std::pow(2.0, 5.0) - 1.0);
  // For the power law, slot 2 can also follow from CONS0 and UNIAX: with 600, 300 and exponent
  // 0.25 it is (300/600)^4 = 0.0625, the strain at which 600 e^0.25 equals 300. With CONSN alone
  // nothing can be derived and slots 1 and 2 stay 0.
  const row rows[] = {
      {codes(2, 1), "UNIAX 250", {{1, 250}, {5, big}}, 1},
      {codes(2, 2), "UNIAX 250 HARDS 1000 KINET 50", {{1, 250}, {2, 1000}, {5, big}, {6, 50}}, 2},
      // IHLUDW: CONS0 and EFREF win over the other forms
      {codes(2, 3),
       "CONSN 0.2 CONS0 500 EFREF 0.01 UNIAX 200 EUNIF 0.2 STREN 400",
       {{1, 500}, {2, 0.01}, {3, 0.2}, {5, big}},
       1},
      {codes(2, 3),
       "CONSN 0.2 UNIAX 200 EUNIF 0.2 STREN 400",
       {{1, 200 / std::pow(ludw2, 0.2)}, {2, ludw2}, {3, 0.2}, {5, big}},
       1},
      {codes(2, 3), "CONSN 0.25 CONS0 600 UNIAX 300", {{1, 600}, {2, 0.0625}, {3, 0.25}, {5, big}}, 1},
      {codes(2, 3), "CONSN 0.25", {{3, 0.25}, {5, big}}, 1},
      {codes(2, 4),
       "UNIAX 200 HARDS 100 SATEXP 10 REFLST 300 KINMOD 20 KINSAT 5",
       {{1, 200}, {2, 100}, {3, 10}, {4, 300}, {5, big}, {6, 20}, {7, 5}},
       3},
      {codes(2, 6), "CONS0 500 CONSN 0.2 DEATHT 0.5", {{1, 500}, {3, 0.2}, {5, 0.5}}, 1},
      {codes(2, 7), "CONS0 500 UNIAX 200 SATEXP 8", {{1, 500}, {2, 200}, {3, 8}, {5, big}}, 1},
      {codes(2, 7), "CONS0 500 UNIAX 200 CONSN 9", {{1, 500}, {2, 200}, {3, 9}, {5, big}}, 1},
      // a kinematic law given on the definition card is kept
      {codes(2, 0, 2), "KINET 7", {{5, big}, {6, 7}}, 2},
  };
  // The row is const and mat_pla writes into the definition, so each pass works on its own copy of
  // it, with its own deck and constants.
  for (const row& r : rows) {
    tk::card_deck deck(r.card + "\n");
    rvec ppr(10);
    ivec d = r.def;
    mat_pla(ppr, d);
    ASSERT_EQ(ppr.size(), 10) << r.card;
    for (int k = 1; k <= 10; ++k) {
      const auto it = r.slots.find(k);
      const double want = it == r.slots.end() ? 0.0 : it->second;
      // The tolerance is relative, so it is 0 for a slot that is not listed: such a slot must be
      // exactly 0, and a value written to the wrong place fails here.
      EXPECT_NEAR(ppr(k), want, 1e-12 * std::abs(want)) << r.card << " slot " << k;
    }
    // With no kinematic code on entry, the words on the card select it: none gives 1, KINET gives
    // 2, and KINMOD with KINSAT gives 3.
    EXPECT_EQ(d(5), r.kin) << r.card;
  }
  tk::card_deck deck("UNIAX 250 HARDS 1000\n");
  rvec ppr(10);
  ivec d = codes(2, 2);
  mat_pla(ppr, d);
  const auto l = deck.listing();
  EXPECT_TRUE(
      tk::has_line(l, tk::echo_line(" Yield Stress .....................", "UNIAX", "    250.00    ")));
  // DEATHT is echoed although the card omits it, which shows that defaults reach the listing. The
  // three-digit exponent takes the place of the letter E, as in Fortran output.
  EXPECT_TRUE(
      tk::has_line(l, tk::echo_line(" End (Deactivation) Time ..........", "DEATHT", "   0.17977+309")));
}

TEST(PlasticCard, YoshidaUemoriCorrections) {
  {  // HBOUND below YIELDS is the offset a0; KINMOD above KINMAX is exchanged
    // HBOUND 100 lies below YIELDS 200, so slot 33 becomes 200 + 100 = 300. KINMAX 300 and KINMOD
    // 500 change places, so slot 30 holds 500 and slot 31 holds 300.
    tk::card_deck deck(
        "UNIAX 1 YIELDS 200 PARAMB 50 KINMAX 300 KINMOD 500 HARDMO 10 HBOUND 100 /\n"
        "HSATST 3 EXPRAT 0.1 RINITI 5\n");
    // Starts with 27 slots on purpose: mat_pla has to enlarge the array itself before it writes
    // slots 28 to 36.
    rvec ppr(27);
    ivec d = codes(2, 1, 6);
    const auto s = tk::catch_stop([&] { mat_pla(ppr, d); });
    EXPECT_FALSE(s.stopped);
    ASSERT_EQ(ppr.size(), 36);  // grown to the last Yoshida-Uemori slot
    const double want[9] = {200, 50, 500, 300, 10, 300, 3, 0.1, 5};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(ppr(28 + i), want[i]) << 28 + i;
    EXPECT_EQ(d(5), 6);
    const std::string w =
        "***  WARNING: The B (HBOUND) parameter is smaller than Y (YIELDS) in Yoshida-Uemori hardening!\n"
        "              Thus, it is considered that HBOUND is then the a0 parameter instead of B.\n"
        "              B parameter is computed as B = Y + a0\n";
    // The correction of HBOUND is a warning and not a stop, and the same text must reach both the
    // screen and the run log. The exchange of KINMOD and KINMAX adds no text of its own, since the
    // whole screen output is compared.
    EXPECT_EQ(s.screen, w);
    EXPECT_NE(deck.run_log().find(w), std::string::npos);
  }
  {  // KINMOD omitted takes KINMAX
    // HBOUND 150 is already above YIELDS 100, so it is stored as read and the screen stays empty.
    tk::card_deck deck("UNIAX 1 YIELDS 100 KINMAX 300 HBOUND 150\n");
    rvec ppr(36);
    ivec d = codes(2, 1, 6);
    const auto s = tk::catch_stop([&] { mat_pla(ppr, d); });
    EXPECT_TRUE(s.screen.empty());
    EXPECT_EQ(ppr(30), 300.0);
    EXPECT_EQ(ppr(31), 300.0);
    EXPECT_EQ(ppr(33), 150.0);
  }
  {  // no yield stress: the values stay as read (the material's reader
     // refuses them), with no correction of HBOUND
    tk::card_deck deck("UNIAX 1 HBOUND 150\n");
    rvec ppr(36);
    ivec d = codes(2, 1, 6);
    const auto s = tk::catch_stop([&] { mat_pla(ppr, d); });
    EXPECT_FALSE(s.stopped);
    EXPECT_EQ(d(5), 6);
    EXPECT_TRUE(s.screen.empty()) << s.screen;
    EXPECT_EQ(ppr(28), 0.0);
    EXPECT_EQ(ppr(33), 150.0);
  }
}

TEST(PlasticCard, AnisotropyViscoplasticityAndYoshidaYield) {
  {  // strength ratios with the derived skew ratio, r-values and the Hill exponent
    tk::card_deck deck("UNIAX 1 S90 1.2 BIUNI 1.1 SXY 0.9 R0 1.5 R45 1.2 R90 2.0 MHILL 3\n");
    rvec ppr(27);
    ivec d = codes(3, 1);
    mat_pla(ppr, d);
    EXPECT_EQ(ppr.size(), 27);
    EXPECT_EQ(ppr(8), 1.2);
    EXPECT_EQ(ppr(9), 1.1);
    EXPECT_EQ(ppr(10), 0.9);
    EXPECT_NEAR(ppr(11), 2 / std::sqrt(3 / 0.81 + 1 / 1.44 - 1 / 1.2), 1e-14);
    EXPECT_EQ(ppr(12), 0.0);
    EXPECT_EQ(ppr(13), 1.5);
    EXPECT_EQ(ppr(14), 1.2);
    EXPECT_EQ(ppr(15), 2.0);
    // Slot 16 depends on the card and the yield code: here it is the Hill exponent, with CHILL the
    // first of the six coefficients, and for yield code 6 the biaxial r-value RB.
    EXPECT_EQ(ppr(16), 3.0);
    const auto l = deck.listing();
    EXPECT_TRUE(
        tk::has_line(l, tk::echo_line(" Strength Ratio for local shear    ", "SXY", "   0.90000    ")));
    EXPECT_TRUE(
        tk::has_line(l, tk::echo_line("!LANKFORD COEFFICIENT IN ROLLING D.", "R0", "    1.5000    ")));
  }
  {  // S45 without SXY, RM, and the six Hill coefficients twice
    // The array starts at 16 slots and must grow to 27, since the six coefficients go to slots 16
    // to 21 and again to 22 to 27.
    tk::card_deck deck("UNIAX 1 S45 1.05 RM 1.7 CHILL 1 2 3 4 5 6\n");
    rvec ppr(16);
    ivec d = codes(3, 1);
    mat_pla(ppr, d);
    ASSERT_EQ(ppr.size(), 27);
    EXPECT_EQ(ppr(8), 1.0);  // S90 takes its default once a ratio is given
    // The derivation runs one way: SXY yields the skew ratio in slot 11, but a given S45 leaves
    // the shear ratio at 0.
    EXPECT_EQ(ppr(10), 0.0);
    EXPECT_EQ(ppr(11), 1.05);
    EXPECT_EQ(ppr(12), 1.7);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(ppr(16 + i), i + 1.0);
      EXPECT_EQ(ppr(22 + i), i + 1.0);
    }
  }
  {  // BBC 2003 biaxial r-value; Mises reads no anisotropy
    // Each call to mat_pla takes one of the two cards. The second has S90 and RB as well, but
    // under the Mises code they must neither enlarge the array nor fill slot 8.
    tk::card_deck deck("UNIAX 1 RB 0.8\nUNIAX 1 S90 5 RB 0.8\n");
    rvec ppr(27);
    ivec d = codes(6, 1);
    mat_pla(ppr, d);
    EXPECT_EQ(ppr(16), 0.8);
    rvec pm(10);
    ivec dm = codes(2, 1);
    mat_pla(pm, dm);
    EXPECT_EQ(pm.size(), 10);
    EXPECT_EQ(pm(8), 0.0);
  }
  {  // viscoplastic constants
    tk::card_deck deck("UNIAX 1 VISCO 2 HDEXP 3 RSEXP 4\n");
    rvec ppr(27);
    ivec d = codes(2, 1, 0, 3);
    mat_pla(ppr, d);
    // The viscoplastic constants occupy slots 28 to 30, which the Yoshida-Uemori data use too.
    // This is why the two options together are refused in the error table below.
    ASSERT_EQ(ppr.size(), 30);
    EXPECT_EQ(ppr(28), 2.0);
    EXPECT_EQ(ppr(29), 3.0);
    EXPECT_EQ(ppr(30), 4.0);
  }
  {  // Yoshida yield function: YC1 omitted keeps its default although YC10.. are given
    // Writes YC2 to YC16 with the value equal to the index, so a coefficient in the wrong slot
    // shows up at once. A continuation mark goes in before YC6 and YC12 to break the long card.
    std::string card = "UNIAX 1 RM 1.5";
    for (int i = 2; i <= 16; ++i)
      card += (i % 6 == 0 ? " /\n YC" : " YC") + std::to_string(i) + " " + std::to_string(i);
    tk::card_deck deck(card + "\n");
    rvec ppr(27);
    ivec d = codes(8, 1);
    mat_pla(ppr, d);
    ASSERT_EQ(ppr.size(), 53);
    EXPECT_EQ(ppr(37), 1.0);
    for (int i = 2; i <= 16; ++i) EXPECT_EQ(ppr(36 + i), double(i)) << i;
    // Scale derived from RM = 1.5: ((1.5^2 + 1)/2.5^2 + 1)/1.5 = 1.52/1.5, whose root is about
    // 1.0066.
    EXPECT_NEAR(ppr(53), std::sqrt(((2.25 + 1) / 6.25 + 1) / 1.5), 1e-15);
    const auto l = deck.listing();
    EXPECT_TRUE(
        tk::has_line(l, tk::echo_line(" Yoshida Yield Function coef. YC1.......", "YC1", "    1.0000    ")));
    EXPECT_TRUE(
        tk::has_line(l, tk::echo_line("!Yoshida Yield Function coef. YC16......", "YC16", "    16.000    ")));
  }
  {  // without YC2 every Yoshida slot is 0, the scale included
    tk::card_deck deck("UNIAX 1 YC1 3 RM 2\n");
    rvec ppr(53);
    ivec d = codes(8, 1);
    mat_pla(ppr, d);
    for (int k = 37; k <= 53; ++k) EXPECT_EQ(ppr(k), 0.0) << k;
  }
}

TEST(PlasticCard, CardOfTheCallerAndElasticMaterials) {
  const std::pair<std::string, std::string> cards[] = {
      {"END_MATERIAL", "ENDMATERIAL"}, {"SECTION", "SECTION"}, {"DEFINITION MATNO 3", "DEFINITION"}};
  for (const auto& [card, word] : cards) {
    tk::card_deck deck(card + "\n");
    rvec ppr(10);
    ivec d = codes(2, 2);
    mat_pla(ppr, d);
    // A card that belongs to the caller means there are no plastic data: the yield code 2 falls
    // back to 1, elastic, no constant is set, and the card is pushed back for the next listen.
    EXPECT_EQ(d(3), 1) << card;
    EXPECT_TRUE(c_input::backs) << card;
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(ppr(k), 0.0);
    c_input::listen("TEST");  // the caller reads the same card again
    EXPECT_EQ(lispa0::words(1), word);
  }
  tk::card_deck deck("UNIAX 1\n");
  rvec ppr(10);
  ivec d = codes(1, 2);
  mat_pla(ppr, d);  // ELASTI: no card is read
  c_input::listen("TEST");
  EXPECT_EQ(lispa0::words(1), "UNIAX");
  // The elastic exit comes before any default is set, so even the deactivation time stays 0 here.
  EXPECT_EQ(ppr(5), 0.0);
}

TEST(PlasticCard, Errors) {
  struct row {
    ivec def;
    std::string card, message;
  };
  // Some rows depend on values. S90 2 with SXY 10 gives 3/100 + 1/4 - 1/2 = -0.22, which has no
  // square root. CONSN 0 has no reciprocal to use as an exponent. Isotropic code 0 stops here
  // without a kinematic law, though the hardening table accepts it with code 2. IHPOINT is refused
  // because this call passes no curve list.
  const row rows[] = {
      {codes(2, 0, 0), "UNIAX 1", "MATPLA: yield data missing"},
      {codes(2, 7), "CONS0 1 UNIAX 2 CONSN 3 SATEXP 4", "MATPLA: Both CONSN and SATEXP must not appear"},
      {codes(3, 1), "SXY 1 S45 1", "INMA02:Both SXY and S45 must not appear"},
      {codes(3, 1), "RM 1 R90 2", "INMA02:Both RM and R?? must not appear"},
      {codes(3, 1), "S90 2 BIUNI 1 SXY 10",
       "INMA02: S90 and SXY give no strength ratio in the skew direction"},
      {codes(2, 1, 6, 3), "UNIAX 1", "MATPLA: YOSUEM and ELVIPL cannot be used together"},
      {codes(2, 3), "CONSN 0 CONS0 1 UNIAX 2",
       "MATPLA: IHLUDW constants cannot be derived from these values"},
      {codes(2, 5), "UNIAX 1", "IHPOINT not valid for this material"},
      {codes(3, 1), "R0 1 R45 1", "GETINT: COMPULSORY PARAM. NOT FOUND: R90 (LANKFORD COEFFICIENT DIR. 90 DEG) ON THE CARD \"R0 1 R45 1\""},  // R90 compulsory
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.card + "\nRM 1\n");
    rvec ppr(27);
    ivec d = r.def;
    const auto s = tk::catch_stop([&] { mat_pla(ppr, d); });
    EXPECT_TRUE(s.stopped) << r.card;
    EXPECT_EQ(s.message, r.message) << r.card;
  }
}

TEST(PlasticCard, HardeningByPoints) {
  const std::string head = "UNIAX 1\nCURVED\n";
  {
    tk::card_deck deck(head +
                       "STRAIN = LOGARI, STRESS = NOMINA\n"
                       "DEFINITION 'HARD', NUMPTS = 2\n"
                       "STRAIN 0.001 STRESS 200\n"
                       "STRAIN 0.101 STRESS 300\n"
                       "END_CURVES\n");
    rvec ppr(10), epr(6);
    epr(1) = 200000;
    ivec d = codes(2, 5);
    // The unique_ptr owns the curve list, while the tail is a plain pointer into it and is valid
    // only as long as the head lives.
    std::unique_ptr<curve> head_c;
    curve* tail = nullptr;
    int nc = 0;
    mat_pla(ppr, d, head_c, tail, nc, epr);
    EXPECT_EQ(nc, 1);
    ASSERT_NE(head_c, nullptr);
    EXPECT_EQ(tail, head_c.get());
    const curve& c = *head_c;
    EXPECT_EQ(c.name, "HARD");
    // Two points are read and three stored: the last segment is extended to strain 30, so later
    // lookups have a point far beyond the data.
    ASSERT_EQ(c.np, 3);
    // logarithmic total strain less sigma/E, then nominal stress times exp(strain)
    const double x2 = 0.101 - 300 / 2e5, y2 = 300 * std::exp(x2);
    // The extension uses the measures of the card, before conversion: the slope is (300 - 200)/0.1
    // = 1000, which gives a stress of 30199 at strain 30. Only then are the elastic strain and the
    // exponential factor applied, so the order of these two steps matters.
    const double y3raw = 300 + (30 - 0.101) * 1000, x3 = 30 - y3raw / 2e5;
    EXPECT_NEAR(c.val(1, 1), 0.0, 1e-18);
    EXPECT_NEAR(c.val(2, 1), 200.0, 1e-12);
    EXPECT_NEAR(c.val(1, 2), x2, 1e-15);
    EXPECT_NEAR(c.val(2, 2), y2, 1e-11);
    EXPECT_NEAR(c.val(1, 3), x3, 1e-12);
    EXPECT_NEAR(c.val(2, 3), y3raw * std::exp(x3), 1e-9 * y3raw * std::exp(x3));
    EXPECT_NEAR(c.val(3, 1), (y2 - 200) / x2, 1e-8);
    // A slope belongs to the segment that starts at its point. The last point starts none and
    // repeats the one before.
    EXPECT_EQ(c.val(3, 3), c.val(3, 2));
    EXPECT_NEAR(ppr(1), 200.0, 1e-12);
    EXPECT_NEAR(ppr(2), (y2 - 200) / x2, 1e-8);
    const auto l = deck.listing();
    EXPECT_TRUE(tk::has_line(l, "          Strain measure:.... STRAIN = LOGARI"));
    EXPECT_TRUE(tk::has_line(l, "          Stress measure:.... STRESS = NOMINA"));
  }
  struct row {
    std::string cards, message;
  };
  // In the last row the strains rise on the card but not after conversion: the first becomes 0 -
  // 100/200000 = -0.0005, the second ln 1.001 - 300/200000 = -0.0005005, slightly lower.
  const row rows[] = {
      {"UNIAX 1\nDEFINITION\n", "Curve definition expected for this material"},
      {head + "STRAIN = EFFPLA\nDEFINITION 'A', NUMPTS = 2\nSTRAIN 0 STRESS 1\nSTRAIN 1 STRESS 2\n"
              "DEFINITION 'B', NUMPTS = 2\nSTRAIN 0 STRESS 1\nSTRAIN 1 STRESS 2\nEND_CURVES\n",
       "One curve should be given for this material"},
      {head + "STRAIN = ENGINE\nDEFINITION 'A', NUMPTS = 2\nSTRAIN 0 STRESS 100\nSTRAIN 0.001 STRESS 300\n"
              "END_CURVES\n",
       "CONV_SMEAS: plastic strains of the curve must increase"},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.cards);
    rvec ppr(10), epr(6);
    epr(1) = 200000;
    ivec d = codes(2, 5);
    std::unique_ptr<curve> h;
    curve* t = nullptr;
    int nc = 0;
    const auto s = tk::catch_stop([&] { mat_pla(ppr, d, h, t, nc, epr); });
    EXPECT_TRUE(s.stopped) << r.message;
    EXPECT_EQ(s.message, r.message);
  }
}

TEST(MeasureConversion, StrainAndStressMeasures) {
  rmat v(3, 2);
  v(1, 1) = 0.1;
  v(2, 1) = 200;
  v(1, 2) = 0.2;
  v(2, 2) = 300;
  // conv_smeas converts in place, so the second case needs a copy taken before the first call.
  rmat w = v;
  conv_smeas(v, 2, 200000, "ENGINE", "CAUCHY");
  EXPECT_NEAR(v(1, 1), std::log(1.1) - 0.001, 1e-16);
  EXPECT_EQ(v(2, 1), 200.0);
  // Slopes are computed from the converted values: a stress rise of 100 over a plastic strain rise
  // of about 0.0865 gives roughly 1156.
  EXPECT_NEAR(v(3, 1), 100 / (std::log(1.2) - 0.0015 - std::log(1.1) + 0.001), 1e-9);
  EXPECT_EQ(v(3, 2), v(3, 1));
  conv_smeas(w, 2, 0.0, "EFFPLA", "NOMINA");  // no strain conversion: E is not used
  EXPECT_EQ(w(1, 1), 0.1);
  EXPECT_NEAR(w(2, 1), 200 * std::exp(0.1), 1e-12);
  EXPECT_NEAR(w(2, 2), 300 * std::exp(0.2), 1e-12);
  tk::card_deck deck("");
  rmat u(3, 2);
  // Gives the second point a higher strain, so that the stop comes from the zero modulus and not
  // from the check for increasing strains.
  u(1, 2) = 1;
  const auto s = tk::catch_stop([&] { conv_smeas(u, 2, 0.0, "LOGARI", "CAUCHY"); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "CONV_SMEAS: a total strain curve needs a positive Young modulus");
}
