// The thermo-plastic material type 4 through the MATERIAL block: properties
// given as numbers or by curves against temperature, hardening by
// stress-strain curves at several temperatures with their measure
// conversion, each material's own temperature table, the model checks and
// the errors of the curve block.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "matdb/point_driver.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

// A MATERIAL block of type-4 materials: their definition cards with the
// cards that follow each.
std::string t4_block(const std::vector<std::pair<std::string, std::string>>& mats) {
  // The blocks are numbered from 1 in the order of the vector, so the first pair becomes pmats(1)
  // and the second pmats(2). Each cards string must end with its own newline, since the next
  // definition card or END_MATERIAL is appended straight after it.
  std::string s = "MATERIAL\n";
  int n = 0;
  for (const auto& [defin, cards] : mats)
    s += "DEFINITION: MATNO = " + std::to_string(++n) + ", " + defin + ", MATYPE = 4\n" + cards;
  return s + "END_MATERIAL\nSECTION\nEND_SECTION\nEND_STRATEGY\n";
}

// The trailing newline closes the card, so text added to this string starts a new card and cannot
// extend the elastic one.
const std::string t4_elastic = "DENS = 7.8E-9, YOUNG = 200000, POISS = 0.3\n";

// A modulus curve through (-100, 210000) and (300, 170000), 200000 at 0, and
// two stress-strain curves: at 20 engineering strain and Cauchy stress, at
// 300 plastic strain and nominal stress.
const std::string t4_curves =
    "CURVED\n"
    "DEFINITION EMOD, NUMPTS = 2\n"
    "TEMP = -100, VALUE = 210000\n"
    "TEMP = 300, VALUE = 170000\n"
    "STRAIN = ENGINE, STRESS = CAUCHY\n"
    "DEFINITION 'STRESS-STRAIN', NUMPTS = 3, TEMPER = 20\n"
    "STRAIN = 0.1, STRESS = 200\n"
    "STRAIN = 0.2, STRESS = 300\n"
    "STRAIN = 0.4, STRESS = 400\n"
    "STRESS = NOMINA\n"
    "DEFINITION 'STRESS-STRAIN', NUMPTS = 3, TEMPER = 300\n"
    "STRAIN = 0, STRESS = 150\n"
    "STRAIN = 0.1, STRESS = 200\n"
    "STRAIN = 0.3, STRESS = 240\n"
    "END_CURVES\n";

// Collects the linked curve list in reading order, so out[0] is the curve that the property tables
// number 1. The pointers are borrowed from the material's chead chain and hold only as long as
// that material does.
std::vector<const curve*> t4_curve_list(const mater& m) {
  std::vector<const curve*> out;
  for (const curve* c = m.chead.get(); c; c = c->next.get()) out.push_back(c);
  return out;
}

// Counts the lines that contain the text, not its occurrences: the comparison adds 0 or 1, so a
// line holding the text twice still counts once.
int t4_count(const std::vector<std::string>& lines, const std::string& part) {
  int n = 0;
  for (const std::string& l : lines) n += l.find(part) != std::string::npos;
  return n;
}

}  // namespace

// With plain numbers and no CURVED block, the material must end up with no curve list, a curve
// count of 0 and a zero in each slot of props.
TEST(MaterialType4, NumbersOnlyAndTheFourthCardHandedBack) {
  tk::card_deck deck(t4_block({{"ISOTRO, MISES, IHLINE", t4_elastic + "UNIAX = 250, HARDS = 1000\n"}}));
  tk::read_materials();
  const mater& m = *pmats(1).p;
  // Words 9, 10 and 11 of matdef give the lengths of prope, propp and props; word 12 gives the
  // number of curves read.
  EXPECT_EQ(m.matdef(9), 13);
  EXPECT_EQ(m.matdef(10), 27);
  EXPECT_EQ(m.matdef(11), 10);
  EXPECT_EQ(m.matdef(12), 0);
  // E = 200000, nu = 0.3: G = E/2.6, K = E/1.2, E/(1 - nu^2) = E/0.91
  const double want[14] = {0, 200000, 0.3, 76923.07692307692, 166666.66666666666, 7.8e-9, 0,
                           0, 0,      0,   219780.21978021978, 65934.06593406593, 219780.21978021978,
                           76923.07692307692};
  // Index 0 of want is filler because prope counts from 1. The tolerance grows with the expected
  // value: about 2e-4 for the modulus of 200000 and 1e-9 for the slots that must be 0.
  for (int k = 1; k <= 13; ++k) EXPECT_NEAR(m.prope(k), want[k], 1e-9 * (1 + want[k])) << k;
  EXPECT_EQ(m.propp(1), 250.0);
  EXPECT_EQ(m.propp(2), 1000.0);
  EXPECT_EQ(m.propp(3), 0.0);
  // This slot holds the deactivation time. Without a DEATHT card it is the largest double, so a
  // comparison against time never reaches it.
  EXPECT_EQ(m.propp(5), std::numeric_limits<double>::max());
  EXPECT_EQ(m.propp(16), 0.5);  // the Mises coefficients
  EXPECT_EQ(m.propp(19), 1.5);
  // A slot of props holds the position of the curve that drives the property, and 0 means the
  // number in prope or propp is used as it stands.
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(m.props(k), 0.0) << k;
  EXPECT_EQ(m.chead, nullptr);
}

// The modulus comes from a curve and hardening from two stress-strain curves. YOUNG = 0 EMOD means
// that the 0 gives way to the curve named after it.
TEST(MaterialType4, HardeningByStressStrainCurvesAtTwoTemperatures) {
  tk::card_deck deck(t4_block(
      {{"MISES, IHPOIN", "DENS = 7.8E-9, YOUNG = 0 EMOD, POISS = 0.3\nDEATHT = 1000\n" + t4_curves}}));
  tk::read_materials();
  const mater& m = *pmats(1).p;
  EXPECT_EQ(m.matdef(12), 3);
  EXPECT_EQ(m.ncurv, 3);
  // The temperature table must have both entries before sstmp(1) and sstmp(2) are read, so a wrong
  // count ends the test here.
  ASSERT_EQ(m.sscur, 2);
  EXPECT_EQ(m.sstmp(1), 20.0);
  EXPECT_EQ(m.sstmp(2), 300.0);
  EXPECT_EQ(m.props(1), 1.0);   // the modulus curve
  // EMOD is the first curve in the block, so the stress-strain group starts at position 2. The
  // lookup below takes this number as its starting curve.
  EXPECT_EQ(m.props(10), 2.0);  // the first STRESS-STRAIN curve
  for (int k = 2; k <= 9; ++k) EXPECT_EQ(m.props(k), 0.0) << k;
  EXPECT_EQ(m.prope(1), 200000.0);  // the modulus curve at 0
  // The plane-stress term is built from the modulus taken off the curve, 200000 / 0.91, not from
  // the 0 on the card.
  EXPECT_NEAR(m.prope(10), 219780.21978021978, 1e-9);
  // hardening by points keeps no constants, only the deactivation time
  EXPECT_EQ(m.propp(1), 0.0);
  EXPECT_EQ(m.propp(2), 0.0);
  EXPECT_EQ(m.propp(5), 1000.0);

  const auto c = t4_curve_list(m);
  // The checks below index c[0] to c[2], so a shorter list must stop the test first.
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0]->name, "EMOD");
  // The EMOD definition card has no TEMPER, and the curve's temperature is then 0. Only the
  // stress-strain cards carry one.
  EXPECT_EQ(c[0]->temp, 0.0);
  EXPECT_EQ(c[0]->np, 2);
  // Row 1 of val holds the abscissae, row 2 the ordinates and row 3 the slope of the segment that
  // starts at the point.
  EXPECT_EQ(c[0]->val(3, 1), -100.0);  // (170000 - 210000)/400, no conversion
  EXPECT_EQ(c[1]->name, "STRESS-STRAIN");
  EXPECT_EQ(c[1]->temp, 20.0);
  EXPECT_EQ(c[2]->temp, 300.0);
  // ENGINE: plastic strain ln(1 + e) - s/E with E = 200000
  const curve& a = *c[1];
  // The modulus in the conversion is the one at temperature 0, not at the curve's own 20, where
  // EMOD would give 198000. The first point is ln(1.1) - 200/200000 = 0.09431; with 198000 it
  // would differ by about 1e-5, far outside the tolerance of 1e-15.
  const double xa[3] = {std::log(1.1) - 0.001, std::log(1.2) - 0.0015, std::log(1.4) - 0.002};
  for (int j = 1; j <= 3; ++j) {
    EXPECT_NEAR(a.val(1, j), xa[j - 1], 1e-15) << j;
    // CAUCHY stresses are stored unchanged: 200, 300 and 400 for j = 1, 2 and 3.
    EXPECT_EQ(a.val(2, j), 100.0 * (j + 1));
  }
  // Slopes are taken after the conversion, over the plastic strains. The first is 100 / 0.086511,
  // about 1155.9, where the strains as read would give 1000.
  EXPECT_NEAR(a.val(3, 1), 100 / (xa[1] - xa[0]), 1e-9);
  EXPECT_NEAR(a.val(3, 2), 100 / (xa[2] - xa[1]), 1e-9);
  // The last point has no segment of its own and repeats the slope before it, which carries the
  // curve on beyond its final abscissa.
  EXPECT_EQ(a.val(3, 3), a.val(3, 2));
  // NOMINA with EFFPLA: each stress times exp of its plastic strain
  const curve& b = *c[2];
  // The second measure card names only STRESS, and its strains are taken as EFFPLA: the ENGINE of
  // the card before does not carry over. The second stress becomes 200 * exp(0.1), about 221.03.
  const double yb[3] = {150, 200 * std::exp(0.1), 240 * std::exp(0.3)};
  for (int j = 1; j <= 3; ++j) EXPECT_NEAR(b.val(2, j), yb[j - 1], 1e-12) << j;
  // An EFFPLA strain is stored as read. Had ENGINE still applied, 0.1 would have become its
  // logarithm less an elastic part.
  EXPECT_EQ(b.val(1, 2), 0.1);
  EXPECT_NEAR(b.val(3, 1), (yb[1] - yb[0]) / 0.1, 1e-9);
  EXPECT_EQ(b.val(3, 3), b.val(3, 2));

  const auto l = deck.listing();
  // The table heading is printed once for each curve, the modulus curve included.
  EXPECT_EQ(t4_count(l, "     Point    Abscissa   Function Value"), 3);
  EXPECT_TRUE(tk::has_line(l, "         1  -0.100000E+03   0.210000E+06"));
  EXPECT_TRUE(tk::has_line(l, "         3   0.400000E+00   0.400000E+03"));  // as read, before conversion

  // the return mappings' lookup: halfway in temperature, at plastic strain 0
  double y = 0, h = 0;
  // The temperature 160 lies midway between 20 and 300. Strain 0 is below the first abscissa of
  // the curve at 20 (0.0943), which gives 200, and is the first point of the curve at 300, which
  // gives 150, so the result is 175.
  inte_sscr(m, int(m.props(10)), 0.0, 160.0, y, h);
  EXPECT_NEAR(y, 200.0 + (150.0 - 200.0) * 0.5, 1e-12);  // curve 20 is constant 200 below its first strain
}

// Calls the curve reader without the MATERIAL block around it, to see what it hands back through
// its reference arguments and its optional pointer.
TEST(MaterialType4, CurveBlockReturnsTheLastStressStrainStart) {
  // the block after its CURVED card, read directly
  tk::card_deck deck(t4_curves.substr(t4_curves.find('\n') + 1));
  mater m;
  // Both start at -1, a value the curves cannot give, so a result that was not written shows up.
  double yield = -1, hards = -1;
  int first = 0;
  // The modulus is passed as 0.0 with the curve name EMOD, so the reader has to find it among the
  // curves already read before it converts the ENGINE strains. EMOD therefore stands ahead of the
  // stress-strain curves in the block.
  rdtmpc(m, 0.0, "EMOD", yield, hards, &first);
  EXPECT_EQ(yield, 150.0);
  // The slope is that of the first segment after conversion, (221.03 - 150) / 0.1, about 710.3. It
  // belongs to the last stress-strain curve, as does the yield stress of 150.
  EXPECT_NEAR(hards, (200 * std::exp(0.1) - 150) / 0.1, 1e-9);
  // The pointer receives the position of the first stress-strain curve, although the yield and
  // slope come from the last one.
  EXPECT_EQ(first, 2);

  // only ENDCUR: nothing read, the results untouched; TEMPERATURE matches TEMP
  tk::card_deck d2("ENDCUR\nDEFINITION K, NUMPTS = 2\nTEMPERATURE = 20, VALUE = 45\nTEMPE = 400, VALUE = 30\n"
                   "ENDCUR\n");
  mater e;
  yield = hards = 7;
  // The last argument may be left out, as here, when the caller has no use for the first position.
  rdtmpc(e, 1.0, "", yield, hards);
  EXPECT_EQ(e.ncurv, 0);
  EXPECT_EQ(e.sscur, 0);
  EXPECT_EQ(yield, 7.0);
  EXPECT_EQ(hards, 7.0);
  // The second call reads on from the card after the first ENDCUR, so one deck serves two blocks
  // and the same material goes from no curves to one.
  rdtmpc(e, 1.0, "", yield, hards);
  ASSERT_EQ(e.ncurv, 1);
  // A plain property curve raises ncurv but not sscur.
  EXPECT_EQ(e.sscur, 0);
  EXPECT_EQ(e.chead->val(1, 2), 400.0);
  // The slope is (30 - 45) / (400 - 20), and both spellings of the temperature keyword supply its
  // abscissae.
  EXPECT_EQ(e.chead->val(3, 2), -15.0 / 380.0);
}

// Two materials with different curve temperatures are read in one block. A table shared between
// them would leave 50 and 150 in the first material, or 20 and 300 in the second.
TEST(MaterialType4, EachMaterialKeepsItsTemperatureTableAndLudwikYields) {
  // At plastic strain 0.5 these curves give 150 with slope 100 at temperature 50, and 90 with
  // slope 20 at 150. The lookup further down works with these numbers.
  const std::string ludwik_curves =
      "CURVED\n"
      "STRAIN = EFFPLA\nDEFINITION 'STRESS-STRAIN', NUMPTS = 2, TEMPER = 50\n"
      "STRAIN = 0, STRESS = 100\nSTRAIN = 1, STRESS = 200\n"
      "STRAIN = EFFPLA\nDEFINITION 'STRESS-STRAIN', NUMPTS = 2, TEMPER = 150\n"
      "STRAIN = 0, STRESS = 80\nSTRAIN = 1, STRESS = 100\n"
      "END_CURVES\n";
  tk::card_deck deck(t4_block(
      {{"MISES, IHPOIN", "DENS = 7.8E-9, YOUNG = 0 EMOD, POISS = 0.3\nDEATHT = 1000\n" + t4_curves},
       {"MISES, IHLUDW", t4_elastic + "CONS0 = 500, UNIAX = 0.002, CONSN = 0.2\n" + ludwik_curves}}));
  tk::read_materials();
  const mater& a = *pmats(1).p;
  const mater& b = *pmats(2).p;
  ASSERT_EQ(a.sscur, 2);
  ASSERT_EQ(b.sscur, 2);
  EXPECT_EQ(a.sstmp(2), 300.0);
  EXPECT_EQ(b.sstmp(1), 50.0);
  EXPECT_EQ(b.sstmp(2), 150.0);
  EXPECT_EQ(b.matdef(12), 2);
  double y = 0, h = 0;
  // The start is given as 1 outright because props(10) is 0 for this law. Temperature 100 is
  // midway between the two curves, so the yield is 120 and the slope 60.
  inte_sscr(b, 1, 0.5, 100.0, y, h);
  EXPECT_NEAR(y, (150.0 + 90.0) / 2, 1e-12);
  EXPECT_NEAR(h, (100.0 + 20.0) / 2, 1e-12);

  // Ludwik-Nadai: CONS0, the reference strain UNIAX and CONSN as given
  EXPECT_EQ(b.propp(1), 500.0);
  EXPECT_EQ(b.propp(2), 0.002);
  EXPECT_EQ(b.propp(3), 0.2);
  // Stress-strain curves may be present under a Ludwik law, but they are not linked as its
  // hardening, which stays with the three constants.
  EXPECT_EQ(b.props(10), 0.0);
  tk::point_driver drv(b);
  // Pulls the material point to a strain of 0.002 in 40 steps of 5e-5. Yield is due near 144.27 /
  // 200000 = 7.2e-4, so the path has both elastic and plastic points to compare.
  const auto path = drv.uniaxial(1, 0.002, 40);
  EXPECT_EQ(drv.failures(), 0);
  // The yield stress at zero plastic strain. The reference strain of 0.002 inside the power keeps
  // it above zero.
  const double sy = 500 * std::pow(0.002, 0.2);  // 144.27
  // Stays at -1 until the first plastic point and then keeps that index, which lets the elastic
  // branch notice a return to elastic steps.
  int first = -1;
  for (int i = 0; i < int(path.size()); ++i) {
    const auto& s = path[i];
    if (!s.plastic) {  // uniaxial stress below sy with the modulus E = 200000
      EXPECT_NEAR(s.stress[0], 200000 * s.strain[0], 1e-9 * sy) << i;
      EXPECT_LT(s.stress[0], sy) << i;
      EXPECT_EQ(first, -1) << "elastic again at " << i;
      continue;
    }
    if (first < 0) first = i;
    // on the yield curve at the plastic strain reached (to the return mapping's tolerance)
    EXPECT_NEAR(s.stress[0], 500 * std::pow(0.002 + s.varin[3], 0.2), 5e-4 * sy) << i;
  }
  // Fails both when no point yielded, which would make path[first] an invalid access, and when the
  // very first point was already plastic.
  ASSERT_GT(first, 0);
  EXPECT_LT(path[first].varin[3], 0.002 / 40);  // first yield within the step that passes sy
}

// Each block below reads a fresh deck, so pmats(1) is the material of that deck alone.
TEST(MaterialType4, PropertiesByCurveAndDefaults) {
  {  // POISS 0 names a curve; ALPHA 0 too; a thermal material without INHFR gets 1
    // The curves stand in the order NUCURV, KCURV, ACURV, HCURV, which differs from the order of
    // the properties. The numbers expected in props are these positions, 1 to 4, so matching has
    // to go by name.
    tk::card_deck deck(t4_block({{"MISES, IHLINE, THERMA",
                                  "DENS = 7.8E-9, YOUNG = 200000, POISS = 0 NUCURV, ALPHA = 0 ACURV\n"
                                  "UNIAX = 250, HARDS = 0 HCURV\n"
                                  "HCAPC = 4.5E6, HCOND = 0 KCURV\n"
                                  "CURVED\n"
                                  "DEFINITION NUCURV, NUMPTS = 2\nTEMP = -20, VALUE = 0.2\nTEMP = 80, VALUE = 0.4\n"
                                  "DEFINITION KCURV, NUMPTS = 2\nTEMP = 10, VALUE = 45\nTEMP = 500, VALUE = 30\n"
                                  "DEFINITION ACURV, NUMPTS = 2\nTEMP = -100, VALUE = 1E-5\nTEMP = 0, VALUE = 2E-5\n"
                                  "DEFINITION HCURV, NUMPTS = 2\nTEMP = -50, VALUE = 900\nTEMP = 0, VALUE = 1000\n"
                                  "END_CURVES\n"}}));
    tk::read_materials();
    const mater& m = *pmats(1).p;
    EXPECT_EQ(m.props(2), 1.0);
    EXPECT_NEAR(m.prope(2), 0.24, 1e-15);  // 0.2 + 0.2 * 20/100
    // The curve value of 0.24 must be in place before the elastic matrix is built: 200000 / 0.9424
    // is about 212224, while the 0 on the card would leave 200000.
    EXPECT_NEAR(m.prope(10), 200000 / (1 - 0.24 * 0.24), 1e-8);
    EXPECT_EQ(m.props(6), 3.0);
    EXPECT_NEAR(m.prope(6), 2e-5, 1e-20);  // at the last abscissa
    EXPECT_EQ(m.props(5), 4.0);
    EXPECT_EQ(m.propp(2), 1000.0);
    EXPECT_EQ(m.props(8), 2.0);
    // Below the first abscissa the first value holds. Extrapolating the segment from 10 to 500
    // would give slightly more than 45.
    EXPECT_EQ(m.prope(8), 45.0);  // 0 lies below the first abscissa
    EXPECT_EQ(m.prope(7), 4.5e6);
    EXPECT_EQ(m.props(7), 0.0);
    EXPECT_EQ(m.prope(9), 1.0);
    EXPECT_EQ(m.props(9), 0.0);
  }
  {  // linear hardening: the yield stress and slope from the last stress-strain curve
    // Both zeros come without a curve name and are still accepted, because the stress-strain curve
    // supplies the values: yield 300 and slope (400 - 300) / 0.5 = 200. Without such a curve,
    // HARDS = 0 is an error, as a row of InputErrors shows.
    tk::card_deck deck(t4_block({{"MISES, IHLINE", t4_elastic + "UNIAX = 0, HARDS = 0\nCURVED\n" +
                                                       "STRAIN = EFFPLA\nDEFINITION 'STRESS-STRAIN', NUMPTS = 2, "
                                                       "TEMPER = 20\nSTRAIN = 0, STRESS = 300\n"
                                                       "STRAIN = 0.5, STRESS = 400\nEND_CURVES\n"}}));
    tk::read_materials();
    EXPECT_EQ(pmats(1).p->propp(1), 300.0);
    EXPECT_EQ(pmats(1).p->propp(2), 200.0);
    EXPECT_EQ(pmats(1).p->props(4), 0.0);
  }
  {  // no ALPHA: 0 without a lookup
    // A missing ALPHA is no error and simply means 0, whereas a missing HARDS stops the run.
    tk::card_deck deck(t4_block({{"MISES, IHLINE", t4_elastic + "UNIAX = 250, HARDS = 1000\n"}}));
    tk::read_materials();
    EXPECT_EQ(pmats(1).p->prope(6), 0.0);
    EXPECT_EQ(pmats(1).p->props(6), 0.0);
  }
}

// Checks how strength ratios are turned into stored coefficients, and that a rigid and an elastic
// material differ in their model code and their arrays.
TEST(MaterialType4, StrengthRatiosAndModelCodes) {
  {  // SXY and BIUNI with S90 = 1: the skew ratio 2/sqrt(1 + 3 - 1)
    tk::card_deck deck(t4_block({{"HILL48, IHLINE", t4_elastic + "UNIAX = 250, HARDS = 1000, S90 = 1, "
                                                    "BIUNI = 1, SXY = 1\n"}}));
    tk::read_materials();
    const mater& m = *pmats(1).p;
    EXPECT_EQ(m.propp(8), 1.0);
    EXPECT_EQ(m.propp(10), 1.0);
    EXPECT_NEAR(m.propp(11), 2 / std::sqrt(3.0), 1e-15);
  }
  {  // S90 not given stands for 1 in the skew ratio and stays 0 in its slot
    // The default of 1 is used only inside the formula. Slot 8 keeps the 0, so the record still
    // tells that S90 was not on the card.
    tk::card_deck deck(t4_block({{"HILL48, IHLINE", t4_elastic + "UNIAX = 250, HARDS = 1000, BIUNI = 1, "
                                                    "SXY = 1, RM = 1.5\n"}}));
    tk::read_materials();
    const mater& m = *pmats(1).p;
    EXPECT_EQ(m.propp(8), 0.0);
    EXPECT_NEAR(m.propp(11), 2 / std::sqrt(3.0), 1e-15);
    EXPECT_EQ(m.propp(12), 1.5);
  }
  {  // rigid: the density alone
    tk::card_deck deck(t4_block({{"RIGID", "DENS = 7.8E-9\n"}}));
    tk::read_materials();
    const mater& m = *pmats(1).p;
    // Code 0 in word 3 is rigid and code 1 is elastic, so the two cannot be told apart by the
    // short propp they share.
    EXPECT_EQ(m.matdef(3), 0);
    // The elastic and curve arrays keep their full lengths of 13 and 10 for a rigid material, with
    // only the density in slot 5 filled.
    ASSERT_EQ(m.prope.size(), 13);
    for (int k = 1; k <= 13; ++k) EXPECT_EQ(m.prope(k), k == 5 ? 7.8e-9 : 0.0) << k;
    ASSERT_EQ(m.propp.size(), 1);
    EXPECT_EQ(m.propp(1), 0.0);
    ASSERT_EQ(m.props.size(), 10);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(m.props(k), 0.0);
  }
  {  // no yield keyword: elastic, not rigid
    tk::card_deck deck(t4_block({{"ISOTRO", t4_elastic}}));
    tk::read_materials();
    const mater& m = *pmats(1).p;
    EXPECT_EQ(m.matdef(3), 1);
    EXPECT_EQ(m.matdef(10), 1);
    EXPECT_EQ(m.prope(1), 200000.0);
    EXPECT_NEAR(m.prope(13), 76923.07692307692, 1e-9);
  }
}

TEST(MaterialType4, InputErrors) {
  // An empty log means that only the stop message is compared for that row.
  struct row {
    std::string defin, cards, message, log;
  };
  // Left without a newline so that a row can add more keywords to the same card or close it
  // itself.
  const std::string lin = "UNIAX = 250, HARDS = 1000";
  // Ends just before the temperature, which each row supplies together with its newline.
  const std::string ss = "STRAIN = EFFPLA\nDEFINITION 'STRESS-STRAIN', NUMPTS = 2, TEMPER = ";
  const std::string pts = "STRAIN = 0, STRESS = 100\nSTRAIN = 1, STRESS = 200\n";
  const std::string vpts = "TEMP = 0, VALUE = 1\nTEMP = 1, VALUE = 2\n";
  // The first rows carry no plastic card, as their definition keywords are already refused. NUMPTS
  // = 1 is rejected before any point is read, since that row has none. Equal abscissae are refused
  // because a segment slope divides by their difference. Stress-strain curves split by another
  // curve are refused, as the lookup is told only where the group starts.
  const row rows[] = {
      {"ORTHOT", t4_elastic, "MINP04: mtype = 04 must be ISOTROPIC", ""},
      {"NORM, IHLINE", t4_elastic, "MINP04: mtype = 04 Invalid Yield function", ""},
      {"MISES, IHSATU", t4_elastic, "MINP04: mtype = 04 must be LINEAR, BY POINTS, LUDWIK-NADAI OR VOCE", ""},
      {"MISES, IHHOLO", t4_elastic, "MINP04: mtype = 04 must be LINEAR, BY POINTS, LUDWIK-NADAI OR VOCE", ""},
      {"MISES, IHLINE, KHLINE", t4_elastic, "MINP04: mtype = 04 cannot use KIN-HARD", ""},
      {"MISES", t4_elastic, "MINP04: mtype = 04 needs an isotropic hardening law", ""},
      {"HILL48, IHLINE", t4_elastic + lin + ", SXY = 1, S45 = 1\n", "INMA02:Both SXY and S45 must not appear", ""},
      {"HILL48, IHLINE", t4_elastic + lin + ", RM = 1.5, R0 = 1\n", "INMA02:Both RM and R?? must not appear", ""},
      {"MISES, IHLINE", "DENS = 1, YOUNG = 200000, POISS = 0 PCURV\n" + lin + "\n",
       "MINP04: material 1, POISS = 0 asks for the curve PCURV, which the material does not define (a value of 0 "
       "stands for a curve against temperature): give a positive value, or define the curve",
       "curve_name PCURV not found"},
      {"MISES, IHLINE", t4_elastic + "UNIAX = 250\n",
       "MINP04: material 1, HARDS is not given: give its value, or the name of its curve against temperature",
       "MINP04: material 1, HARDS is 0 or not given and names no curve"},
      {"MISES, IHLINE", t4_elastic + "UNIAX = 250, HARDS = 0\n",
       "MINP04: material 1, HARDS = 0 names no curve (a value of 0 stands for a curve against temperature): give a "
       "positive value, or the curve's name after the 0",
       ""},
      // a 0 followed by the next keyword reads that keyword as the curve's name
      {"MISES, IHLINE, THERMA", t4_elastic + lin + "\nHCAPC = 0, HCOND = 45\n",
       "MINP04: material 1, HCAPC = 0 asks for the curve HCOND, which the material does not define (a value of 0 "
       "stands for a curve against temperature): give a positive value, or define the curve",
       "curve_name HCOND not found"},
      {"MISES, IHLINE", t4_elastic + lin + "\nCURVED\nNUMPTS = 2\n", "RDTMPC: Curve definition expected", ""},
      {"MISES, IHLINE", t4_elastic + lin + "\nCURVED\nDEFINITION C, NUMPTS = 2\nVALUE = 1\n",
       "RDTMPC: Error in the curve input.", ""},
      {"MISES, IHLINE", t4_elastic + lin + "\nCURVED\nDEFINITION C, NUMPTS = 1\n",
       "RDTMPC: A curve needs at least two points.", ""},
      {"MISES, IHLINE", t4_elastic + lin + "\nCURVED\nDEFINITION C, NUMPTS = 2\nTEMP = 1, VALUE = 1\n"
                                           "TEMP = 1, VALUE = 2\n",
       "RDTMPC: Curve abscissae must increase.", ""},
      {"MISES, IHPOIN", t4_elastic + "DEATHT = 1000\nCURVED\n" + ss + "20\n" + pts + "DEFINITION C, NUMPTS = 2\n" + vpts + ss +
                            "300\n" + pts,
       "RDTMPC: Stress-strain curves must follow one another in the block", ""},
      {"MISES, IHPOIN", t4_elastic + "DEATHT = 1000\nCURVED\n" + ss + "300\n" + pts + ss + "20\n" + pts,
       "RDTMPC: Temperatures of the stress-strain curves must increase", ""},
      {"MISES, IHPOIN", t4_elastic + "DEATHT = 1000\nCURVED\nSTRAIN = EFFPLA\nDEFINITION HARD, NUMPTS = 2, TEMPER = 20\n" +
                            pts + "DEFINITION 'STRESS-STRAIN', NUMPTS = 2\n" + vpts + "END_CURVES\n",
       "MINP04: the first stress-strain curve of the block must be named STRESS-STRAIN", ""},
      {"MISES, IHPOIN", "DENS = 1, YOUNG = 0 EMOD, POISS = 0.3\nDEATHT = 1000\nCURVED\n" + ss + "20\n" + pts,
       "FINDCR: curve name not found", "curve_name EMOD not found"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.defin + " | " + r.cards);
    tk::card_deck deck(t4_block({{r.defin, r.cards}}));
    // mat_inp is called directly here, not through read_materials, so the problem dimension is set
    // by hand before each read.
    ctrl_db::ndime = 3;
    // catch_stop turns the program's stop into a value with its message, which lets the loop go on
    // to the next row.
    const auto s = tk::catch_stop([] { mat_inp(); });
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, r.message);
    if (!r.log.empty()) {
      // The added newline ties the expected text to the end of a log line, so a longer message
      // with the same beginning does not pass.
      EXPECT_NE(deck.run_log().find(r.log + "\n"), std::string::npos) << deck.run_log();
    }
  }
}
