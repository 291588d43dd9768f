// The SHELL3 composite section, the SHELL4 resultant section and the SHELL5
// section: their forms, slots and hand-worked laminate values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "matdb/mat_dba.h"
#include "matdb/rmatc3.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

using strings = std::vector<std::string>;

// Puts the value i into property i, so an expected 42 with thickness 2 can be traced back to
// prope(21).
std::vector<double> section_shell345_test_ramp(int n) {
  std::vector<double> v(n);
  for (int i = 1; i <= n; ++i) v[i - 1] = i;
  return v;
}

// The plane stiffness (C11, C12, 0, C22, 0, G) of an elastic type-1 material
// in the order 11, 12, 16, 22, 26, 66.
std::vector<double> q_of(const mater& m) {
  // prope(7..10) holds C11, C12, C22 and G without gaps, so the zeros for 16 and 26 have to be put
  // in between.
  return {m.prope(7), m.prope(8), 0.0, m.prope(9), 0.0, m.prope(10)};
}

// A type-5 material whose plane-stress matrix prope(20..28) is
// (100, 20, 0 / 20, 50, 0 / 0, 0, 15), with the density 3.
mater& add_plane5(int matno) {
  std::vector<double> e(80, 0.0);
  // The vector counts from 0 and prope from 1, so e[4] is prope(5), and e[19 + i] below is
  // prope(20 + i).
  e[4] = 3.0;
  const double c[9] = {100, 20, 0, 20, 50, 0, 0, 0, 15};
  for (int i = 0; i < 9; ++i) e[19 + i] = c[i];
  return tk::add_material(matno, 5, {{2, 3}, {3, 1}}, e);
}

}  // namespace

// With READMA the section takes its stiffness from the card and needs no material, hence mabas =
// -1 and a null mtbas. The slash carries the card on to the next line.
TEST(Shell3Section, GivenCoefficients) {
  tk::card_deck deck(
      "READMA THICK 2 DENSI 5 C1111 1 C1122 2 C2222 3 C1212 4 /\n"
      "D1111 5 D1122 6 D2222 7 D1212 8\n"
      "NEXT\n");
  const section& s = tk::read_section(sc_shel3);
  EXPECT_EQ(s.secty, 13);
  EXPECT_EQ(s.mabas, -1);
  EXPECT_EQ(s.mtbas, nullptr);
  const int d[5] = {4, 26, 0, 0, 0};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.secdef(i), d[i - 1]);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(s.iprop(i), 0);
  // Slots 6..11 hold C and 12..17 hold D in the order 11, 12, 16, 22, 26, 66; the 16 and 26
  // entries cannot be given here and stay 0. Slots 18..26 are the coupling matrix, also 0.
  const double r[26] = {2, 0, 0, 1000, 5, 1, 2, 0, 3, 0, 4, 5, 6, 0, 7, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 1; i <= 26; ++i) EXPECT_EQ(s.rprop(i), r[i - 1]) << i;
  EXPECT_EQ(s.postp, nullptr);
  c_input::listen("TEST");
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

TEST(Shell3Section, LaminateStiffnessOfElasticLayers) {
  struct row {
    std::string deck;
    double total;
    // per layer: material (1: E 200, 2: E 100), thickness, position, angle
    std::vector<std::vector<double>> layers;
  };
  // With THICK on the first card THICKL is a percentage, so 100 means the full 2; without THICK it
  // is a length and the total is the sum, 0.4 + 0.6 = 1. Computed positions are layer middles
  // measured from the mid-plane: -0.5 + 0.2 = -0.3 and 0.5 - 0.3 = 0.2.
  const row rows[] = {
      {"THICK 2 NLAYR 1\nNUMAT 1 THICKL 100\n", 2, {{1, 2, 0, 0}}},
      {"THICK 2 NLAYR 2\nNUMAT 1\nNUMAT 1\n", 2, {{1, 1, -0.5, 0}, {1, 1, 0.5, 0}}},
      {"THICK 2 NLAYR 2\nNUMAT 1 POSIT -0.5\nNUMAT 1 POSIT 0.5\n", 2, {{1, 1, -0.5, 0}, {1, 1, 0.5, 0}}},
      // equal positions on the first and last layer: computed positions
      {"THICK 2 NLAYR 2\nNUMAT 1 POSIT 0.3\nNUMAT 1 POSIT 0.3\n", 2, {{1, 1, -0.5, 0}, {1, 1, 0.5, 0}}},
      {"NLAYR 2\nNUMAT 1 THICKL 0.4\nNUMAT 2 THICKL 0.6\n", 1, {{1, 0.4, -0.3, 0}, {2, 0.6, 0.2, 0}}},
      {"THICK 2 NLAYR 2\nNUMAT 1 POSIT 0.1\nNUMAT 2 POSIT 0.7\n", 2, {{1, 1, 0.1, 0}, {2, 1, 0.7, 0}}},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.deck);
    const mater& m1 = tk::add_elastic1(1, 200, 0.25, 2.0);
    const mater& m2 = tk::add_elastic1(2, 100, 0.3, 4.0);
    const section& s = tk::read_section(sc_shel3);
    const int n = int(r.layers.size());
    EXPECT_EQ(s.secdef(1), 2 * n + 4);
    // The short layout adds three reals per layer, in blocks of n: thicknesses, positions, then a
    // block that is 0 here. Positions come second, whereas the long layout has the angles there.
    ASSERT_EQ(s.secdef(2), 3 * n + 26) << r.deck;  // no internal variables: short layout
    EXPECT_EQ(s.secdef(4), 5);
    double a[6] = {}, b[6] = {}, d[6] = {}, e = 0, rho = 0;
    for (int l = 1; l <= n; ++l) {
      const std::vector<double>& y = r.layers[l - 1];
      const mater& m = y[0] == 1 ? m1 : m2;
      const std::vector<double> q = q_of(m);
      // Each layer acts as if concentrated at its position z, giving the sums of t, t z and t z^2
      // times Q. There is no t^3/12 term of the layer itself, so the single layer at z = 0 expects
      // D = 0.
      for (int k = 0; k < 6; ++k) {
        a[k] += y[1] * q[k];
        b[k] += y[1] * y[2] * q[k];
        d[k] += y[1] * y[2] * y[2] * q[k];
      }
      e += m.prope(1) * y[1];
      rho += m.prope(5) * y[1];
      EXPECT_EQ(s.iprop(4 + l), int(y[0])) << r.deck;
      // This slot is the number of the layer's first internal variable. Elastic layers have none,
      // so the count does not advance and every layer starts at 1.
      EXPECT_EQ(s.iprop(4 + n + l), 1);
      EXPECT_NEAR(s.rprop(26 + l), y[1], 1e-15) << r.deck;
      EXPECT_NEAR(s.rprop(26 + n + l), y[2], 1e-15) << r.deck;
      EXPECT_EQ(s.rprop(26 + 2 * n + l), 0.0);
    }
    EXPECT_DOUBLE_EQ(s.rprop(1), r.total) << r.deck;
    // Slots 2 and 3 are averages over the thickness, slot 5 is the mass per area. For layers 0.4
    // of material 1 and 0.6 of material 2 the modulus is 80 + 60 = 140 and the mass 0.8 + 2.4 =
    // 3.2.
    EXPECT_DOUBLE_EQ(s.rprop(2), e / r.total);
    EXPECT_DOUBLE_EQ(s.rprop(3), rho / r.total);
    EXPECT_DOUBLE_EQ(s.rprop(5), rho);
    for (int k = 0; k < 6; ++k) {
      // The tolerance is absolute, about 3e-10, because some entries are 0 and the others are of
      // the order of the moduli.
      EXPECT_NEAR(s.rprop(6 + k), a[k], 1e-12 * 300) << r.deck << " A " << k;
      EXPECT_NEAR(s.rprop(12 + k), d[k], 1e-12 * 300) << r.deck << " D " << k;
    }
    // A and D are stored as six entries, but B as a full 3 by 3 matrix. The table sends each of
    // its nine places to the matching one of the six: 11 12 16, 12 22 26, 16 26 66.
    const int brow[9] = {0, 1, 2, 1, 3, 4, 2, 4, 5};
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(s.rprop(18 + k), b[brow[k]], 1e-12 * 300) << r.deck << " B " << k;
  }
}

// Both layers are 1 thick, so each A entry is a plain sum. The turn by 90 degrees exchanges 11 and
// 22, which is why A11 and A22 both expect C11 + C22.
TEST(Shell3Section, CrossPlyHasNoShearCoupling) {
  tk::card_deck deck("THICK 2 NLAYR 2\nNUMAT 1 ANGLE 0\nNUMAT 1 ANGLE 90\n");
  const mater& m = tk::add_elastic1(1, 200, 0.25);
  const section& s = tk::read_section(sc_shel3);
  // Only a tolerance fits here, since the cosine of a rounded 90 degrees is not exactly 0.
  EXPECT_NEAR(s.rprop(6), m.prope(7) + m.prope(9), 1e-12);  // A11
  EXPECT_NEAR(s.rprop(9), m.prope(7) + m.prope(9), 1e-12);  // A22
  EXPECT_NEAR(s.rprop(8), 0.0, 1e-12);                      // A16
  EXPECT_NEAR(s.rprop(10), 0.0, 1e-12);                     // A26
}

TEST(Shell3Section, LongLayoutWithTransverseShearAndGroups) {
  tk::card_deck deck(
      "THICK 2 MINSTR 0.003 NLAYR 2 TSHEAR\n"
      "NUMAT 1 ANGLE 30 ALPHA 1E-5\n"
      "NUMAT 2 ANGLE -30 ALPHA 2E-5\n");
  tk::add_plastic1(1, 200, 0.25);  // 4 internal variables in plane stress
  tk::add_plastic1(2, 200, 0.25);
  const section& s = tk::read_section(sc_shel3);
  const int n = 2;
  // Internal variables switch to the long layout with ten reals per layer: thickness, angle,
  // position, five trigonometric terms, the shear factor and ALPHA. Two layers give 46.
  ASSERT_EQ(s.secdef(2), 10 * n + 26);
  // The 8 is the total of internal variables, 4 per layer. The last two entries are the first
  // variable of each layer, 1 and 1 + 4 = 5.
  const int ip[8] = {2, 8, 1, 1, 1, 2, 1, 5};
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(s.iprop(i), ip[i - 1]) << i;
  EXPECT_EQ(s.rprop(4), 0.003);
  const double r3 = std::sqrt(3.0);
  const double z[2] = {-0.5, 0.5}, ang[2] = {30, -30}, sn[2] = {0.5, -0.5}, alpha[2] = {1e-5, 2e-5};
  for (int l = 1; l <= n; ++l) {
    EXPECT_EQ(s.rprop(26 + l), 1.0);
    EXPECT_EQ(s.rprop(26 + n + l), ang[l - 1]);
    EXPECT_EQ(s.rprop(26 + 2 * n + l), z[l - 1]);
    // The five terms of a layer lie together, while the other layer data are in blocks of n. With
    // n = 2 the layers start at 33 and 38, and the shear factors follow from 43.
    const int k = 27 + 3 * n + 5 * (l - 1);
    const double c = r3 / 2, sv = sn[l - 1];
    // Squared cosine, squared sine, their product, twice the product, and the difference of the
    // squares. For -30 degrees only the third and fourth change sign.
    const double trig[5] = {c * c, sv * sv, sv * c, 2 * sv * c, c * c - sv * sv};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(s.rprop(k + i), trig[i], 1e-13) << l << " " << i;
    // (3/(2T)) (4 z^2/T^2 - 1) with z = -+0.5, T = 2
    EXPECT_DOUBLE_EQ(s.rprop(26 + 8 * n + l), -0.5625);
    EXPECT_EQ(s.rprop(26 + 9 * n + l), alpha[l - 1]);
  }
  // the +-30 pair is balanced: no A16, A26
  EXPECT_NEAR(s.rprop(8), 0.0, 1e-10);
  EXPECT_NEAR(s.rprop(10), 0.0, 1e-10);
  std::vector<std::pair<std::string, std::string>> names;
  // Collecting the linked list into a vector lets one comparison check the number of groups, their
  // order and both names.
  for (const postv* p = s.postp.get(); p; p = p->next.get()) names.emplace_back(p->name[0], p->name[1]);
  EXPECT_EQ(names, (std::vector<std::pair<std::string, std::string>>{{"Damage//Average", "Average_damage"},
                                                                     {"Seismic//UseCri", "Usage_criterion"},
                                                                     {"Seismic//Usage", "Usage_factor"},
                                                                     {"Damage//Matrix", "Matrix_damage"},
                                                                     {"Damage//Fiber", "Fiber_damaged"}}));
  EXPECT_EQ(s.secdef(4), 5);
  EXPECT_EQ(s.secdef(5), 5);
}

// A material of type 91 offers no plane-stress coefficients. The reader must warn on the screen,
// carry on and let the layer add nothing, so the sums are those of the first layer alone.
TEST(Shell3Section, LayerWithoutPlaneStressCoefficients) {
  tk::card_deck deck("THICK 1 NLAYR 2\nNUMAT 1\nNUMAT 2\n");
  const mater& m = tk::add_elastic1(1, 200, 0.25);
  tk::add_material(2, 91, {{3, 1}}, std::vector<double>(7, 9.0));
  const auto st = tk::catch_stop([] { tk::read_section(sc_shel3); });
  EXPECT_FALSE(st.stopped);
  EXPECT_NE(st.screen.find("WARNING for developer: please check subroutine ELASTIFF!"), std::string::npos);
  // The section is read inside the lambda, which returns nothing, so it is fetched here as the
  // last one in the section list.
  const section& s = *stail;
  // only the first layer (t 0.5 at z -0.25) adds stiffness
  EXPECT_DOUBLE_EQ(s.rprop(6), 0.5 * m.prope(7));
  EXPECT_DOUBLE_EQ(s.rprop(12), 0.5 * 0.0625 * m.prope(7));
  EXPECT_DOUBLE_EQ(s.rprop(18), -0.125 * m.prope(7));
}

// secdef(3) tells the form: 2 for one elastic layer, 1 for the same with LARGE, 0 for several
// layers. The form decides whether the stiffness is stored with or without the thickness.
TEST(Shell4Section, ElasticTypeOneForms) {
  struct row {
    std::string card;
    int form;
    int nlayr;
  };
  const row rows[] = {
      {"NUMAT 1 THICK 0.1", 2, 1}, {"NUMAT 1 THICK 0.1 LARGE", 1, 1}, {"NUMAT 1 THICK 0.1 NLAYR 3", 0, 3}};
  for (const row& r : rows) {
    tk::card_deck deck(r.card + "\n");
    const mater& m = tk::add_elastic1(1, 200, 0.25);
    const section& s = tk::read_section(sc_shel4);
    EXPECT_EQ(s.secty, 14);
    const int d[5] = {2, 11, r.form, 0, 0};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.secdef(i), d[i - 1]) << r.card;
    EXPECT_EQ(s.iprop(1), r.nlayr);
    EXPECT_EQ(s.iprop(2), 1);
    const double t = 0.1, t12 = 0.01 / 12;
    const double* p = &m.prope(1) - 1;  // p[k] = prope(k)
    std::vector<double> e;
    // For one layer the thickness is already multiplied in, and C22 is left out because it equals
    // C11 for this isotropic material. For several layers the moduli are stored as they are, with
    // t and t^2/12 behind them in slots 10 and 11.
    if (r.nlayr == 1) {
      e = {t,
           0,
           1000,
           0,
           t * p[7],
           t * p[8],
           t * p[10],
           t * p[7] * t12,
           t * p[8] * t12,
           t * p[10] * t12,
           5.0 / 6.0 * t * p[10]};
    } else {
      e = {t, 0, 1000, 0, p[7], p[8], p[9], p[10], 5.0 / 6.0 * p[10], t, t * t / 12};
    }
    // The tolerance is relative, so where the expected value is 0 it is 0 as well and the
    // comparison is exact.
    for (int i = 1; i <= 11; ++i)
      EXPECT_NEAR(s.rprop(i), e[i - 1], 1e-13 * std::abs(e[i - 1])) << r.card << " " << i;
  }
}

TEST(Shell4Section, PlasticConstantsOfOneLayer) {
  tk::card_deck deck("NUMAT 1 THICK 1\n");
  const double e = 200, nu = 0.25;
  tk::add_plastic1(1, e, nu);  // propp(i) = 10 i
  const section& s = tk::read_section(sc_shel4);
  ASSERT_EQ(s.secdef(2), 36);
  // The names carry the slot numbers. With propp(6) = 60, r24 is 40; the elastic constants are r29
  // = 266.67, r30 = 160, r31 = 80 and r32 = 66.67, and the last four slots combine them with r24,
  // for example r30 + r24 = 200.
  const double r24 = 60.0 * 2 / 3, r29 = e / (1 - nu), r30 = e / (1 + nu), r31 = r30 / 2, r32 = 5.0 / 6 * r31;
  const double expect[17] = {10,
                             20,
                             30,
                             40,
                             r24,
                             1.0 / 12,
                             1,
                             16,
                             1.1547005383792517,
                             r29,
                             r30,
                             r31,
                             r32,
                             (r29 + r24) / 3,
                             r30 + r24,
                             2 * (r31 + r24),
                             2 * (r32 + r24)};
  for (int i = 0; i < 17; ++i) EXPECT_NEAR(s.rprop(20 + i), expect[i], 1e-13 * std::abs(expect[i])) << 20 + i;
  // One plastic layer keeps its constants in slots 20 to 36 and leaves 12 to 19 at 0. Several
  // layers use slots 11 to 27 instead.
  for (int i = 12; i <= 19; ++i) EXPECT_EQ(s.rprop(i), 0.0) << i;
}

// ASSOCIATIVE makes the flow coefficients a copy of the yield coefficients; without it they come
// from their own propp entries. Everything else must be the same in both runs.
TEST(Shell4Section, PlasticConstantsOfSeveralLayers) {
  for (const bool associa : {false, true}) {
    tk::card_deck deck(std::string("NUMAT 1 THICK 0.5 NLAYR 3") + (associa ? " ASSOCIATIVE" : "") + "\n");
    const mater& m = tk::add_plastic1(1, 200, 0.25);  // propp(i) = 10 i
    const section& s = tk::read_section(sc_shel4);
    EXPECT_EQ(s.secdef(3), 0);
    ASSERT_EQ(s.secdef(2), 36);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.rprop(5 + i), m.prope(7 + i));
    EXPECT_DOUBLE_EQ(s.rprop(9), 5.0 / 6.0 * m.prope(10));
    EXPECT_EQ(s.rprop(10), 0.5);
    // 11: propp(1); 12..14: propp(2..4); 15: propp(6); yield coefficients
    // 22..27: propp(23) + propp(24), -propp(24), propp(24) + propp(22), 2 propp(25..27);
    // flow 16..21: propp(17) + propp(18), -propp(18), propp(18) + propp(16), 2 propp(19..21)
    const double yield[6] = {470, -240, 460, 500, 520, 540};
    const double flow[6] = {350, -180, 340, 380, 400, 420};
    const double lead[5] = {10, 20, 30, 40, 60};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.rprop(11 + i), lead[i]) << 11 + i;
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(s.rprop(22 + i), yield[i]) << 22 + i;
      EXPECT_EQ(s.rprop(16 + i), associa ? yield[i] : flow[i]) << 16 + i;
    }
    for (int i = 28; i <= 36; ++i) EXPECT_EQ(s.rprop(i), 0.0) << i;
  }
}

TEST(Shell4Section, OrthotropicFormsAndGivenCoefficients) {
  {
    tk::card_deck deck("NUMAT 1 THICK 2\n");
    tk::add_material(1, 5, {{2, 3}, {3, 1}}, section_shell345_test_ramp(80));
    const section& s = tk::read_section(sc_shel4);
    const int d[5] = {2, 14, 3, 0, 0};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.secdef(i), d[i - 1]);
    // With t = 2 the membrane terms are twice prope(20), (21), (24) and (28), the 11, 12, 22 and
    // 33 places of the matrix. Bending multiplies them by t^2/12 = 1/3, so 42 becomes 14. The
    // shear terms are 2 * 73 and 2 * 80.
    const double e[10] = {40, 42, 48, 56, 40.0 / 3, 14, 16, 56.0 / 3, 146, 160};
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(s.rprop(5 + i), e[i], 1e-13 * e[i]) << 5 + i;
  }
  {
    tk::card_deck deck(
        "NUMAT 1 THICK 2 READMA MINTHI 7\n"
        "C1111 1 C1122 2 C2222 3 C1212 4 D1111 5 D1122 6 D2222 7 D1212 8 /\n"
        "G1313 9 G2323 10 MINTHI 0.1 MAXTHI 9\n");
    tk::add_material(1, 5, {{2, 3}, {3, 1}}, section_shell345_test_ramp(80));
    const section& s = tk::read_section(sc_shel4);
    EXPECT_EQ(s.secdef(2), 14);
    EXPECT_EQ(s.secdef(3), 3);
    const double r[14] = {2, 0.1, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};  // MINTHI from the card read last
    for (int i = 1; i <= 14; ++i) EXPECT_EQ(s.rprop(i), r[i - 1]) << i;
  }
  {
    tk::card_deck deck(
        "NUMAT 1 THICK 2 READMA GENERA\n"
        "C1111 1 C1122 2 C1112 3 C2222 4 C2212 5 C1212 6 D1111 7 D1122 8 /\n"
        "D1112 9 D2222 10 D2212 11 D1212 12 G1313 13 G1323 14 G2323 15\n");
    tk::add_material(1, 5, {{2, 3}, {3, 1}}, section_shell345_test_ramp(80));
    const section& s = tk::read_section(sc_shel4);
    EXPECT_EQ(s.secdef(2), 19);
    EXPECT_EQ(s.secdef(3), 4);
    // GENERA lists 15 coefficients, shear coupling included. They follow the four leading reals in
    // card order, so the length is 4 + 15 = 19 and slot i holds i - 4.
    for (int i = 5; i <= 19; ++i) EXPECT_EQ(s.rprop(i), i - 4) << i;
  }
  {
    tk::card_deck deck(
        "NUMAT 1 THICK 2 READMA COUPLI\n"
        "C1111 1 C1122 2 C2222 4 C1212 6 D1111 7 D1122 8 D2222 10 D1212 12 /\n"
        "G1313 13 G2323 15 B1111 21 B1212 29 A1223 41\n");
    tk::add_material(1, 5, {{2, 3}, {3, 1}}, section_shell345_test_ramp(80));
    const section& s = tk::read_section(sc_shel4);
    EXPECT_EQ(s.secdef(2), 40);
    // COUPLI adds 21 coupling terms behind the 15 coefficients: 4 + 15 + 21 = 40.
    EXPECT_EQ(s.secdef(3), 5);
    // Each coefficient given has the value of its place among the 15, so a 0 marks one that the
    // card left out.
    const double r[15] = {1, 2, 0, 4, 0, 6, 7, 8, 0, 10, 0, 12, 13, 0, 15};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(s.rprop(5 + i), r[i]) << 5 + i;
    // B1111 opens the coupling terms at slot 20, B1212 lands in 28 and A1223 in the last slot, 40.
    // Terms not on the card stay 0.
    for (int i = 20; i <= 40; ++i)
      EXPECT_EQ(s.rprop(i), i == 20 ? 21 : (i == 28 ? 29 : (i == 40 ? 41 : 0))) << i;
    const strings l = deck.listing();
    int at = -1;
    for (int i = 0; i < int(l.size()); ++i)
      if (l[i] == "  Coupling terms ") at = i;
    ASSERT_GE(at, 0);
    // One line per coupling term follows the heading, so at + 21 is the last of them. The first
    // and last lines together show that the list is complete and in order.
    ASSERT_LT(at + 21, int(l.size()));
    EXPECT_TRUE(l[at + 1].starts_with("         Coupling term N11-K11.............")) << l[at + 1];
    EXPECT_NE(l[at + 1].find(" B1111   ="), std::string::npos) << l[at + 1];
    EXPECT_TRUE(l[at + 21].starts_with("         Coupling term M12-E23.............")) << l[at + 21];
    EXPECT_NE(l[at + 21].find(" A1223   ="), std::string::npos) << l[at + 21];
  }
}

// The section keeps the 11 slots of the elastic layout, but a rigid material contributes no
// stiffness to them.
TEST(Shell4Section, RigidMaterialHasZeroStiffness) {
  tk::card_deck deck("NUMAT 1 THICK 1\n");
  tk::add_material(1, 1, {{2, 1}, {3, 0}}, {0, 0, 0, 0, 7.8});
  const section& s = tk::read_section(sc_shel4);
  EXPECT_EQ(s.secdef(2), 11);
  for (int i = 4; i <= 11; ++i) EXPECT_EQ(s.rprop(i), 0.0) << i;
}

TEST(Shell5Section, LayersOfTypeFive) {
  struct row {
    std::string deck;
    double total;
    std::vector<double> membrane, bending;
  };
  const std::vector<double> c = {100, 20, 0, 20, 50, 0, 0, 0, 15};
  std::vector<double> c16(9);
  for (int i = 0; i < 9; ++i) c16[i] = c[i] / 16;
  const row rows[] = {
      {"THICK 2 NLAYR 1\nNUMAT 4 THICKL 100\n", 2, c, std::vector<double>(9, 0.0)},
      // z = -+0.5, T = 2: (1 0.25 + 1 0.25) C / 8 = C / 16
      {"NLAYR 2 MINTHI 0.2 MAXTHI 3\nNUMAT 4 THICKL 1\nNUMAT 4 THICKL 1\n", 2, c, c16},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.deck);
    add_plane5(4);
    const section& s = tk::read_section(sc_shel5);
    // A single layer sits at z = 0 and has no bending part, so a zero first entry in the expected
    // bending marks the one-layer row.
    const int n = r.bending[0] == 0 ? 1 : 2;
    EXPECT_EQ(s.secty, 15);
    EXPECT_EQ(s.mabas, 0);
    EXPECT_EQ(s.mtbas, nullptr);
    // There are 23 common reals and 11 per layer: thickness, angle and the nine entries of its
    // turned matrix. The second layer therefore starts at 35 and two layers end at 45.
    const int d[5] = {2 * n + 1, 11 * n + 23, 0, 0, 0};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.secdef(i), d[i - 1]) << r.deck;
    EXPECT_EQ(s.iprop(1), n);
    EXPECT_EQ(s.rprop(1), r.total);
    // This is the mean density, not the mass per area: with a total thickness of 2 the latter
    // would be 6.
    EXPECT_EQ(s.rprop(5), 3.0);
    for (int k = 0; k < 9; ++k) {
      // The sums are scaled by the thickness, the membrane part by 1/T and the bending part by
      // 1/T^3, so equal layers give back C itself as the membrane matrix.
      EXPECT_NEAR(s.rprop(6 + k), r.membrane[k], 1e-12) << r.deck << " " << k;
      EXPECT_NEAR(s.rprop(15 + k), r.bending[k], 1e-12) << r.deck << " " << k;
    }
    for (int l = 1; l <= n; ++l) {
      // Material number and the following 5 are stored in pairs, layer by layer, unlike SHELL3,
      // which keeps a block of n for each quantity.
      EXPECT_EQ(s.iprop(2 * l), 4);
      EXPECT_EQ(s.iprop(2 * l + 1), 5);
      EXPECT_EQ(s.rprop(24 + 11 * (l - 1)), r.total / n);
      for (int k = 0; k < 9; ++k) EXPECT_EQ(s.rprop(26 + 11 * (l - 1) + k), c[k]);
    }
    if (n == 2) {
      EXPECT_EQ(s.rprop(2), 0.2);
      EXPECT_EQ(s.rprop(3), 3.0);
    }
  }
}

// The materials are numbered against the layer order, 7 before 3, so the checks show that layers
// keep the order of their cards. THICKL 50 gives each layer half of the thickness.
TEST(Shell5Section, LayerAnglesAndMaterialNumbers) {
  tk::card_deck deck(
      "THICK 1 NLAYR 2\n"
      "NUMAT 7 THICKL 50 ANGLE 90\n"
      "NUMAT 3 THICKL 50 ANGLE 45\n");
  add_plane5(3);
  add_plane5(7);
  const section& s = tk::read_section(sc_shel5);
  EXPECT_EQ(s.iprop(2), 7);
  EXPECT_EQ(s.iprop(4), 3);
  EXPECT_EQ(s.iprop(3), 5);
  EXPECT_EQ(s.iprop(5), 5);
  EXPECT_EQ(s.rprop(25), 90.0);
  EXPECT_EQ(s.rprop(36), 45.0);
  // 90 degrees exchanges the 11 and 22 entries (the angle's radians are
  // rounded, so the coupling entries are only nearly 0)
  const double at90[9] = {50, 20, 0, 20, 100, 0, 0, 0, 15};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(s.rprop(26 + k), at90[k], 1e-11) << k;
  // 45 degrees: 11 = 22 = (C11 + 2 C12 + C22 + 4 G)/4, 12 = (C11 + C22 - 4 G)/4 + C12/2,
  // 13 = 23 = (C11 - C22)/4, 33 = (C11 - 2 C12 + C22)/4
  const double at45[9] = {62.5, 32.5, 12.5, 32.5, 62.5, 12.5, 12.5, 12.5, 27.5};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(s.rprop(37 + k), at45[k], 1e-12) << k;
  // Both layers have the same thickness, so the membrane matrix is the plain mean of the two
  // turned matrices, for example (50 + 62.5) / 2 = 56.25 in the first entry.
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(s.rprop(6 + k), (at90[k] + at45[k]) / 2, 1e-11) << k;
}

TEST(Rmatc3, TurnedPlaneStiffnessAtThirtyDegrees) {
  rmat c(3, 3);
  const double v[9] = {100, 20, 0, 20, 50, 0, 0, 0, 15};
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) c(i, j) = v[i - 1 + 3 * (j - 1)];
  const double m = std::sqrt(3.0) / 2, n = 0.5, m2 = m * m, n2 = n * n;
  // The sine is passed before the cosine, and c is overwritten with the turned matrix, so the
  // original entries appear below as plain numbers.
  rmatc3(c, n, m);
  // the classical lamination formulas with m = cos, n = sin
  EXPECT_NEAR(c(1, 1), 100 * m2 * m2 + 2 * (20 + 2 * 15) * m2 * n2 + 50 * n2 * n2, 1e-12);
  EXPECT_NEAR(c(2, 2), 100 * n2 * n2 + 2 * (20 + 2 * 15) * m2 * n2 + 50 * m2 * m2, 1e-12);
  EXPECT_NEAR(c(1, 2), (100 + 50 - 4 * 15) * m2 * n2 + 20 * (m2 * m2 + n2 * n2), 1e-12);
  // The second bracket is 20 - 50 + 30 = 0 for these numbers, so the entry reduces to 50 m^3 n,
  // about 16.24, and (2, 3) to 50 m n^3, about 5.41.
  EXPECT_NEAR(c(1, 3), (100 - 20 - 30) * m2 * m * n + (20 - 50 + 30) * m * n2 * n, 1e-12);
  EXPECT_NEAR(c(2, 3), (100 - 20 - 30) * m * n2 * n + (20 - 50 + 30) * m2 * m * n, 1e-12);
  EXPECT_NEAR(c(3, 3), (100 + 50 - 40 - 30) * m2 * n2 + 15 * (m2 * m2 + n2 * n2), 1e-12);
  // The lower triangle must be filled too, since callers such as the SHELL5 checks above read all
  // nine entries.
  EXPECT_NEAR(c(3, 1), c(1, 3), 1e-12);
}
