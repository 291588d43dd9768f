// The SPOT, TRUSS, BEAM and SHREV1 sections: their slots from hand-worked
// values, the automatic SPOT values and curve look-ups, the TRUSS
// stress-strain pair and the BEAM section forms with their scaling.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

using strings = std::vector<std::string>;

// Compares whole lines, blanks included, so the column layout of the listing is part of the check.
bool section_line_test_has_line(const strings& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// A type-20 connector material 5 with three curves, the third through
// (-1, 10) and (1, 30), so its value at 0 is 20.
const std::string spot_materials =
    "MATERIAL\n"
    "DEFINITION: MATNO = 5, MATYPE = 20\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"
    "CURVED\n"
    "DEFINITION: 'K1', NUMPTS = 2\n"
    "VALUEX = 0, VALUEY = 1\n"
    "VALUEX = 1, VALUEY = 2\n"
    "DEFINITION: 'K2', NUMPTS = 2\n"
    "VALUEX = 0, VALUEY = 3\n"
    "VALUEX = 1, VALUEY = 4\n"
    "DEFINITION: 'STIFF_CURVE', NUMPTS = 2\n"
    "VALUEX = -1, VALUEY = 10\n"
    "VALUEX = 1, VALUEY = 30\n"
    "END_CURVES\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "DEFINITION: SECNO = 1, SECTYP = SPOT\n";

}  // namespace

TEST(SpotSection, StrokeForcesDirectionsAndAutomaticValues) {
  // The expected slots for each card. dirs is the direction code: X, Y, Z give 1 to 3, XY, XZ, YZ
  // give 4 to 6, and XYZ or no direction gives 0.
  struct row {
    std::string card;
    double afini, afend, stroke, stopst, astiff, adampi;
    int dirs;
    bool auto_stopst;
  };
  const double k = 100.0 / (0.001 * 2.0);  // 50000
  // Forces are stored without their sign, and a missing AFEND becomes 1.5 AFINI: -100 gives 100
  // and 150. A STOPST that is missing or not beyond the stroke is replaced: with STROKE 2 and
  // STOPST 1 it becomes 2.02, and with neither it becomes 1e-4. STROKE 1 with STOPST 3 is kept.
  const row rows[] = {
      {"NUMAT 5 AFINI -100", 100, 150, 0, 1e-4, 0, 0, 0, true},
      {"NUMAT 5 STROKE 2 STOPST 1 XZ", 0, 0, 2, 2.02, 0, 0, 5, true},
      {"NUMAT 5 AFINI 100 AFEND -120 STOPST 2 ASTIFF 'AUTO' XYZ", 100, 120, 0, 2, k, 0, 0, false},
      // ADAMPI = 2 sqrt(k m) from the automatic stiffness and the mass as read
      {"NUMAT 5 AFINI 100 STOPST 2 ASTIFF 'AUTO' TMASS 2 ADAMPI 'AUTO' Y", 100, 150, 0, 2, k,
       2.0 * std::sqrt(k * 2.0), 2, false},
      {"NUMAT 5 STROKE 1 STOPST 3 X", 0, 0, 1, 3, 0, 0, 1, false},
      {"NUMAT 5 Z", 0, 0, 0, 1e-4, 0, 0, 3, true},
      {"NUMAT 5 XY", 0, 0, 0, 1e-4, 0, 0, 4, true},
      {"NUMAT 5 YZ", 0, 0, 0, 1e-4, 0, 0, 6, true},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.card + "\n");
    // The material must exist before the section is read, since the card refers to it by number 5.
    tk::add_material(5, 20, {}, {210000, 0.3, 80769.2, 175000, 7.8e-9, 0});
    const section& s = tk::read_section(sc_spot);
    EXPECT_EQ(s.secty, 2) << r.card;
    EXPECT_EQ(s.mabas, 5);
    EXPECT_EQ(s.mtbas, pmats(1).p);
    // The sizes are asserted first because the checks below index up to the last slot.
    ASSERT_EQ(s.iprop.size(), 6);
    ASSERT_EQ(s.rprop.size(), 12);
    EXPECT_EQ(s.secdef(1), 6);
    EXPECT_EQ(s.secdef(2), 12);
    EXPECT_EQ(s.secdef(3), r.dirs) << r.card;
    EXPECT_EQ(s.secdef(4), 0);
    EXPECT_EQ(s.postp, nullptr);
    EXPECT_DOUBLE_EQ(s.rprop(9), r.afini) << r.card;
    EXPECT_DOUBLE_EQ(s.rprop(10), r.afend) << r.card;
    EXPECT_DOUBLE_EQ(s.rprop(11), r.stroke) << r.card;
    EXPECT_DOUBLE_EQ(s.rprop(12), r.stopst) << r.card;
    EXPECT_DOUBLE_EQ(s.rprop(1), r.astiff) << r.card;
    EXPECT_DOUBLE_EQ(s.rprop(3), r.adampi) << r.card;
    EXPECT_EQ(s.rprop(7), 0.0);
    EXPECT_EQ(s.rprop(8), 0.01);
    // The integer slots hold curve numbers. Every value here comes from the card or is computed,
    // so all six stay zero.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(s.iprop(i), 0) << r.card << " " << i;
    const strings l = deck.listing();
    bool listed = false;
    // Only the heading is matched, as the number behind it changes from row to row.
    for (const std::string& line : l) listed |= line.starts_with("STOPST (auto calculated)............ ");
    // The line has to appear when STOPST was computed and must be absent when the value of the
    // card was kept.
    EXPECT_EQ(listed, r.auto_stopst) << r.card;
    // Both rows with an automatic stiffness have AFINI 100 and STOPST 2, so one printed value,
    // 50000, serves them.
    if (r.astiff > 0) {
      EXPECT_TRUE(section_line_test_has_line(l, "ASTIFF (auto calculated)............    0.50000E+05")) << r.card;
    }
  }
}

TEST(SpotSection, ValuesFromTheCurvesOfTheBaseMaterial) {
  // A complete input rather than a single card, because curve names are looked up among the curves
  // of the base material. The slash continues the section data on the next line.
  tk::card_deck deck(spot_materials +
                     "NUMAT = 5, ASTIFF = 'STIFF_CURVE', RSTIFF = 0, TMASS = K2, /\n"
                     "RMASS = 0.5, AREA = 3, NPENAL = 0.2, ADAMPI = AUTO\n"
                     "END_SECTION\nEND_STRATEGY\n");
  mat_inp();
  ASSERT_EQ(nusect, 1);
  const section& s = *psecs(1).p;
  // The curve is kept as its position in the material, here the third, next to its value at 0: 10
  // + (30 - 10)/2 = 20.
  EXPECT_EQ(s.iprop(1), 3);
  EXPECT_DOUBLE_EQ(s.rprop(1), 20.0);
  // an explicit 0 is a zero stiffness, not a curve named after the next keyword
  EXPECT_EQ(s.iprop(2), 0);
  EXPECT_EQ(s.rprop(2), 0.0);
  // a name written as a word after the keyword
  EXPECT_EQ(s.iprop(5), 2);
  // K2 starts at (0, 3), so its value at 0 is 3.
  EXPECT_DOUBLE_EQ(s.rprop(5), 3.0);
  // RMASS is a plain number: no curve, and the value goes straight into its slot.
  EXPECT_EQ(s.iprop(6), 0);
  EXPECT_EQ(s.rprop(6), 0.5);
  EXPECT_EQ(s.rprop(7), 3.0);
  EXPECT_EQ(s.rprop(8), 0.2);
  // the automatic damping from the values the curves give
  EXPECT_DOUBLE_EQ(s.rprop(3), 2.0 * std::sqrt(20.0 * 3.0));
  // The damping is computed, 2 sqrt(60) or about 15.49, so it has no curve of its own.
  EXPECT_EQ(s.iprop(3), 0);
  secspot sp;
  // Reads the stored slots back into named values, which ties the slot numbers used above to their
  // names.
  sp.getprops(s);
  EXPECT_DOUBLE_EQ(sp.astiff, 20.0);
  EXPECT_DOUBLE_EQ(sp.tmass, 3.0);
  // The card has neither STOPST nor STROKE, so the small automatic value applies.
  EXPECT_DOUBLE_EQ(sp.stopst, 1e-4);
  EXPECT_DOUBLE_EQ(sp.adampi, s.rprop(3));
}

TEST(SpotSection, UnknownCurveNameStops) {
  // The material has K1, K2 and STIFF_CURVE but no DAMPER, so reading stops at this card.
  tk::card_deck deck(spot_materials + "NUMAT = 5, RDAMPI = 'DAMPER'\n");
  const auto st = tk::catch_stop([] { mat_inp(); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "FINDCR: curve name not found");
  // The stop message does not say which curve is missing; the name goes to the run log.
  EXPECT_NE(deck.run_log().find("curve_name DAMPER not found"), std::string::npos);
}

TEST(TrussSection, StressStrainPairAndSlots) {
  struct row {
    int type;
    std::string card;
    int stype;
    std::string line;
  };
  // Pair 2 is what types 1 and 6 get when STYPE is missing or 0, while type 2 keeps 0. A nonzero
  // STYPE is taken as given, as the last two rows show for 1 and 3.
  const row rows[] = {
      {1, "NUMAT 1 AREA 2.5 STRAI 0.01", 2, "Kirchhoff stress - Logarithmic strain"},
      {6, "NUMAT 1 AREA 2.5 STYPE 0", 2, "Kirchhoff stress - Logarithmic strain"},
      {2, "NUMAT 1 AREA 2.5 STYPE 0", 0, "2nd Piola-Kirchhoff stress - Green Lagrange strain"},
      {5, "NUMAT 1 AREA 2.5 STYPE 1", 1, "Cauchy stress - Logarithmic strain"},
      {1, "NUMAT 1 AREA 2.5 STYPE 3", 3, "1st Piola-Kirchhoff stress - Engineering strain"},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.card + "\nNEXT\n");
    tk::add_material(1, r.type, {}, std::vector<double>(22, 1.0));
    const section& s = tk::read_section(sc_truss);
    EXPECT_EQ(s.secty, 1);
    EXPECT_EQ(s.mabas, 1);
    const int d[5] = {2, 2, 0, 0, 0};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.secdef(i), d[i - 1]);
    EXPECT_EQ(s.rprop(1), 2.5);
    // Only the first card has STRAI; for the others the initial strain has to be 0.
    EXPECT_EQ(s.rprop(2), r.card.find("STRAI") != std::string::npos ? 0.01 : 0.0);
    EXPECT_EQ(s.iprop(1), r.stype) << r.card;
    EXPECT_EQ(s.iprop(2), 0);
    const strings l = deck.listing();
    // Asserted because size() is unsigned: with fewer than three lines size() - 3 would wrap round
    // and index far out of range.
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[l.size() - 3], "         The stress-strain pair considered will be:");
    EXPECT_EQ(l[l.size() - 2], "            " + r.line) << r.card;
    EXPECT_EQ(l[l.size() - 1], "");
    c_input::listen("TEST");  // exactly one card was read
    EXPECT_EQ(lispa0::words(1), "NEXT");
  }
}

TEST(BeamSection, RectangleOfAnElasticPlasticMaterial) {
  tk::card_deck deck("NUMAT 1 B 2 H 1 TOLER 1E-8\n");
  // The yield stress 250 goes into the limits, in slots 7 to 12 and 17, and the constant 1000 into
  // slot 13.
  const mater& m = tk::add_plastic1(1, 210000.0, 0.3, {{1, 250.0}, {2, 1000.0}});
  const section& s = tk::read_section(sc_beam);
  // The shear modulus is taken from the material as stored, and r3 turns the yield stress into the
  // shear yield stress sy/sqrt(3) for the shear and torsion limits.
  const double e = 210000.0, g = m.prope(3), sy = 250.0, r3 = std::sqrt(3.0);
  EXPECT_EQ(s.secty, 42);
  EXPECT_EQ(s.secdef(1), 1);
  EXPECT_EQ(s.secdef(2), 17);
  // section quantities of B = 2, H = 1 before scaling: A = 2, shear areas
  // 5/3, J = 2 (4 + 1)/12, I2 = 2/12, I3 = 8/12, torsion limit
  // 1 (3 2 - 1)/6, bending limits 2/3.6 and 4/3.6
  const double expect[17] = {2 * e,
                             5.0 / 3.0 * g,
                             5.0 / 3.0 * g,
                             10.0 / 12.0 * g,
                             e / 6.0,
                             8.0 / 12.0 * e,
                             2 * sy,
                             2 * sy / r3,
                             2 * sy / r3,
                             5.0 / 6.0 * sy / r3,
                             2.0 / 3.6 * sy,
                             4.0 / 3.6 * sy,
                             1000.0,
                             1e-8,
                             1.0,
                             e,
                             sy};
  // The tolerance is relative to each value because the slots range from 1e-8 to 420000. No
  // expected value is zero, so none is left without a margin.
  for (int i = 1; i <= 17; ++i) EXPECT_NEAR(s.rprop(i), expect[i - 1], 1e-9 * std::abs(expect[i - 1])) << i;
  EXPECT_EQ(s.iprop(1), 0);
}

TEST(BeamSection, CircleWinsAndAnElasticMaterialHasNoLimits) {
  // B and H are on the card as well, and the diameter wins over them. SHEARM 100 replaces the
  // material's own G, which would be 1000/(2 1.25) = 400.
  tk::card_deck deck("NUMAT 1 B 2 H 1 DIAM 2 SHEARM 100\n");
  tk::add_elastic1(1, 1000.0, 0.25, 2.0);
  const section& s = tk::read_section(sc_beam);
  const double pi = 3.141592653589793;
  // D = 2: A = pi, J = pi 16/32, I = J/2; G = SHEARM
  const double expect[7] = {1000 * pi, 100 * pi, 100 * pi, 100 * pi / 2, 1000 * pi / 4, 1000 * pi / 4, 0.0};
  // The seventh value is zero and would get no tolerance, so slot 7 is checked with the other
  // limits below.
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(s.rprop(i), expect[i - 1], 1e-9 * expect[i - 1]) << i;
  // An elastic material has no yield stress, so the limits and the hardening slot stay exactly
  // zero.
  for (int i = 7; i <= 13; ++i) EXPECT_EQ(s.rprop(i), 0.0) << i;
  // The tolerance used when the card has no TOLER.
  EXPECT_EQ(s.rprop(14), 1e-6);
  // The last argument given to add_elastic1 above.
  EXPECT_EQ(s.rprop(15), 2.0);
  EXPECT_EQ(s.rprop(16), 1000.0);
  EXPECT_EQ(s.rprop(17), 0.0);
}

TEST(BeamSection, GeneralSectionWithLimitValues) {
  tk::card_deck deck(
      "NUMAT 1 AREA 3 SHEAR2 2 SHEAR3 1 TORINE 4 INERT2 5 INERT3 6 /\n"
      "LAXF 1 LSHF2 2 LSHF3 3 LTM 4 LBM2 5 LBM3 6\n");
  const mater& m = tk::add_plastic1(1, 100.0, 0.25, {{1, 30.0}, {2, 7.0}});
  const section& s = tk::read_section(sc_beam);
  const double g = m.prope(3), sy = 30.0, r3 = std::sqrt(3.0);
  // The stiffnesses are the card values times E = 100 or G. The limits are card values too, scaled
  // by sy for axial force and bending and by sy/sqrt(3) for shear and torsion: LBM3 6 gives 180.
  const double expect[13] = {300,         2 * g,       g,           4 * g,  500,    600, sy,
                             2 * sy / r3, 3 * sy / r3, 4 * sy / r3, 5 * sy, 6 * sy, 7.0};
  for (int i = 1; i <= 13; ++i) EXPECT_NEAR(s.rprop(i), expect[i - 1], 1e-12 * std::abs(expect[i - 1])) << i;
  EXPECT_EQ(s.rprop(14), 1e-6);

  // without the limit values the card getter stops: they are compulsory
  tk::card_deck deck2("NUMAT 1 AREA 3 SHEAR2 2 SHEAR3 1 TORINE 4 INERT2 5 INERT3 6\n");
  // The plastic material is needed again for the limits to be asked for; LAXF is the first that
  // the getter misses.
  tk::add_plastic1(1, 100.0, 0.25);
  const auto st = tk::catch_stop([] { tk::read_section(sc_beam); });
  EXPECT_TRUE(st.stopped);
  // The message quotes the card as read, so a change of the card text above has to be repeated
  // here.
  EXPECT_EQ(st.message, "GETINT: COMPULSORY PARAM. NOT FOUND: LAXF (Limit axial force) ON THE CARD \"NUMAT 1 AREA 3 SHEAR2 2 SHEAR3 1 TORINE 4 INERT2 5 INERT3 6\"");
}

TEST(Shrev1Section, ElasticSlotsAndStrainForm) {
  struct row {
    int type;
    std::string card;
    int form;
    double t;
  };
  // Type 1 gives strain form 2, or 1 when the card has LARGE; type 6 gives 0.
  const row rows[] = {{1, "NUMAT 1 THICK 0.1", 2, 0.1},
                      {1, "NUMAT 1 THICK 0.1 LARGE", 1, 0.1},
                      {6, "NUMAT 1 THICK 0.1", 0, 0.1}};
  for (const row& r : rows) {
    tk::card_deck deck(r.card + "\n");
    const double e = 200.0, nu = 0.25;
    if (r.type == 1) {
      tk::add_elastic1(1, e, nu);
    } else {
      tk::add_material(1, r.type, {{3, 2}}, {e, nu, 80, 0, 1});
    }
    const section& s = tk::read_section(sc_shre1);
    // No WIDTH is given, so it is 1: the area equals the thickness and the inertia is t^3/12.
    const double t = r.t, a = t, in = t * t * t / 12.0;  // width 1
    EXPECT_EQ(s.secty, 43);
    EXPECT_EQ(s.secdef(1), 2);
    EXPECT_EQ(s.secdef(2), 35);
    EXPECT_EQ(s.secdef(3), r.form) << r.card;
    EXPECT_EQ(s.iprop(1), 1);
    EXPECT_EQ(s.iprop(2), 1);
    EXPECT_EQ(s.rprop(1), t);
    EXPECT_EQ(s.rprop(2), 0.0);
    // The upper thickness limit without MAXTHI; the lower one in slot 2 is then 0.
    EXPECT_EQ(s.rprop(3), 1000.0);
    EXPECT_DOUBLE_EQ(s.rprop(4), a);
    EXPECT_EQ(s.rprop(10), 1.0);
    EXPECT_DOUBLE_EQ(s.rprop(11), e * a);
    EXPECT_DOUBLE_EQ(s.rprop(12), e * in);
    EXPECT_DOUBLE_EQ(s.rprop(13), 5.0 / 12.0 * e * a / 1.25);
    // The shear stiffness is 5/6 G A with G = E/(2 (1 + nu)), which leaves 5/12 E A/1.25, or 6.667
    // for A = 0.1.
    const double dm = t * e / (1 - nu * nu);
    // The plane-stress plate factor E t/(1 - nu^2) = 20/0.9375 = 21.333. The bending terms are the
    // same factor times t^2/12.
    EXPECT_DOUBLE_EQ(s.rprop(21), dm);
    EXPECT_DOUBLE_EQ(s.rprop(22), dm * nu);
    EXPECT_DOUBLE_EQ(s.rprop(23), dm * t * t / 12);
    EXPECT_DOUBLE_EQ(s.rprop(24), dm * nu * t * t / 12);
    EXPECT_DOUBLE_EQ(s.rprop(25), 5 * t * e / (12 * 1.25));
    // the plastic slots stay zero: the material has no yield function of type 1
    for (int i : {5, 6, 7, 8, 9, 14, 15, 16, 17, 18, 19, 20, 26, 30, 35}) EXPECT_EQ(s.rprop(i), 0.0) << i;
  }
}

TEST(Shrev1Section, PlasticSlots) {
  // AREA and INERT are given and win over the values of the rectangle, which would be 3 2 = 6 and
  // 3 8/12 = 2.
  tk::card_deck deck("NUMAT 1 THICK 2 WIDTH 3 AREA 4 INERT 5 NLAYR 5 MINTHI 0.5 MAXTHI 2\n");
  const double e = 200.0, nu = 0.25, kin = 60.0;  // propp(6) = 60
  // Called without a list of constants, so the helper's own plastic values apply. They reappear as
  // 10, 20, 30, 40 in slots 5 to 8 and as kin in slot 9.
  tk::add_plastic1(1, e, nu);
  const section& s = tk::read_section(sc_shre1);
  const double t = 2, a = 4, r3 = std::sqrt(3.0);
  // 5/12 200 4/1.25 = 266.67, with the area of the card and not width times thickness.
  const double gas = 5.0 / 12.0 * e * a / (1 + nu);
  // Moduli per unit width, built from the thickness alone: 533.33, 320 and 222.22. They enter
  // slots 30 to 32 and, with kin added, slots 33 to 35.
  const double r30 = t * e / (1 - nu), r31 = t * e / (1 + nu), r32 = 5.0 / 12.0 * t * e / (1 - nu);
  // Listed in slot order, so entry i - 1 belongs to rprop(i). Slot 18, for example, is (800 + 60)
  // 2/3 = 573.33.
  const double expect[35] = {t,
                             0.5,
                             2,
                             a,
                             10,
                             20,
                             30,
                             40,
                             kin,
                             3,
                             e * a,
                             e * 5,
                             gas,
                             t * t / 12,
                             1 / (a * a),
                             1 / (a * t / 4 * a * t / 4),
                             2 / r3 / (a * a * t),
                             (e * a + kin) * 2 / 3,
                             (gas + kin) * 2 / (a * a),
                             0,
                             t * e / (1 - nu * nu),
                             t * e / (1 - nu * nu) * nu,
                             t * e / (1 - nu * nu) * t * t / 12,
                             t * e / (1 - nu * nu) * nu * t * t / 12,
                             5 * t * e / (12 * (1 + nu)),
                             t * t / 12,
                             1 / (t * t),
                             (4 / (t * t)) * (4 / (t * t)),
                             2 / r3 / (t * t * t),
                             r30,
                             r31,
                             r32,
                             (r30 + kin) / 3,
                             r31 + kin,
                             (r32 + kin) * 2 / (t * t)};
  // The expected zero of slot 20 makes its tolerance zero too, so that slot has to match exactly.
  for (int i = 1; i <= 35; ++i) EXPECT_NEAR(s.rprop(i), expect[i - 1], 1e-12 * std::abs(expect[i - 1])) << i;
  EXPECT_EQ(s.iprop(1), 5);
  // Without LARGE this type 1 material gets strain form 2, as in the elastic test.
  EXPECT_EQ(s.secdef(3), 2);
}
