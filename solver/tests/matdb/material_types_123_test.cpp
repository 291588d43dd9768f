// Readers of material types 1, 2 and 3 through the MATERIAL block: model
// defaults and array sizes, the Hill coefficients and their listing, the
// submodel numbers, the thermal data of type 3, and every refused code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/outp_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

// A MATERIAL block of one material numbered 1: the rest of its definition
// card and the cards that follow it.
std::string material_types_123_test_block(const std::string& defin, const std::string& cards) {
  // The caller supplies MATYPE inside defin, and cards must end with a newline or END_MATERIAL
  // would run into the last card.
  return "MATERIAL\nDEFINITION: MATNO = 1, " + defin + "\n" + cards +
         "END_MATERIAL\nSECTION\nEND_SECTION\nEND_STRATEGY\n";
}

const std::string material_types_123_test_elastic = "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n";
const std::string linear = "UNIAX = 250, HARDS = 1000\n";
// Three directional values here against the single mean value below: with type 2 the choice alone
// changes the submodel, 9 against 5 for HILL48 with IHLINE.
const std::string rvalues = "UNIAX = 250, HARDS = 1000, R0 = 1.8, R45 = 1.4, R90 = 2.2\n";
const std::string rmean = "UNIAX = 250, HARDS = 1000, RM = 1.5\n";
// Two points, 250 at plastic strain 0 and 350 at 0.1, in true measures, so no conversion is
// involved. The point cards leave out the equals sign, which the reader accepts.
const std::string material_types_123_test_curve_block =
    "CURVED\nSTRAIN = EFFPLA, STRESS = CAUCHY\nDEFINITION 'HARD', NUMPTS = 2\n"
    "STRAIN 0 STRESS 250\nSTRAIN 0.1 STRESS 350\nEND_CURVES\n";

// Reads the block and returns material 1 (the deck stays open for its listing).
const mater& read(tk::card_deck&) {
  // The deck parameter is unnamed because it is not used in the body; asking for it makes sure
  // that the caller has opened one before the cards are read.
  tk::read_materials();
  return *pmats(1).p;
}

// The deck is local and gone on return, so only the stop message can be examined. Tests that also
// look at the listing after a stop open their own deck.
tk::stop_info stop_of(const std::string& defin, const std::string& cards) {
  tk::card_deck deck(material_types_123_test_block(defin, cards));
  ctrl_db::ndime = 3;
  return tk::catch_stop([] { mat_inp(); });
}

// Compares the lengths recorded in matdef with the arrays actually allocated, so neither can
// change without the other.
void expect_sizes(const mater& m, int ne, int np, int ns) {
  EXPECT_EQ(m.matdef(9), ne);
  EXPECT_EQ(m.matdef(10), np);
  EXPECT_EQ(m.matdef(11), ns);
  EXPECT_EQ(m.prope.size(), ne);
  EXPECT_EQ(m.propp.size(), np);
  EXPECT_EQ(m.props.size(), ns);
}

// The isotropic elastic constants of E = 210000, nu = 0.3 with the plane-stress matrix.
void expect_isotropic(const mater& m) {
  // Values copied from the card are compared exactly, and the derived ones with a small tolerance.
  EXPECT_EQ(m.prope(1), 210000.0);
  EXPECT_EQ(m.prope(2), 0.3);
  EXPECT_NEAR(m.prope(3), 80769.23076923077, 1e-9);  // E/2.6
  EXPECT_NEAR(m.prope(4), 175000.0, 1e-9);            // E/1.2
  EXPECT_EQ(m.prope(5), 7.8e-9);
  // The plane-stress terms occupy slots 7 to 10 in these types, while type 4 keeps them in slots
  // 10 to 13. Code that reads them has to know the type.
  EXPECT_NEAR(m.prope(7), 230769.23076923078, 1e-9);  // E/0.91
  EXPECT_NEAR(m.prope(8), 69230.76923076923, 1e-9);   // 0.3 E/0.91
  EXPECT_NEAR(m.prope(9), 230769.23076923078, 1e-9);
  EXPECT_NEAR(m.prope(10), 80769.23076923077, 1e-9);
}

}  // namespace

// The definition card carries nothing but the type, so the codes checked here are the reader's
// defaults.
TEST(MaterialType1, WithoutModelKeywordsIsIsotropicElastic) {
  tk::card_deck deck(material_types_123_test_block("MATYPE = 1", material_types_123_test_elastic));
  const mater& m = read(deck);
  EXPECT_EQ(m.matdef(2), 2);
  EXPECT_EQ(m.matdef(3), 1);
  // An elastic material has no plastic data, yet propp and props keep one slot each and are never
  // empty.
  expect_sizes(m, 10, 1, 1);
  expect_isotropic(m);
  EXPECT_FALSE(tk::has_line(deck.listing(), "Hill Coefs "));
}

TEST(MaterialType1, RigidReadsTheDensityAlone) {
  tk::card_deck deck(material_types_123_test_block("RIGID, MATYPE = 1", "DENS = 7.8E-9\n"));
  const mater& m = read(deck);
  // The elastic array ends at slot 5, the density, so the plane-stress slots do not exist for a
  // rigid material of this type. Type 4 keeps its full length instead.
  expect_sizes(m, 5, 1, 1);
  EXPECT_EQ(m.prope(5), 7.8e-9);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(m.prope(k), 0.0);
}

// The length of propp follows from the model keywords: 27 as the base, 30 with ELVIPL, 36 for
// HILL48 with YOSUEM, and 53 for YOSHID with or without YOSUEM.
TEST(MaterialType1, PlasticArraySizes) {
  struct row {
    std::string defin, plastic;
    int ne, np;
  };
  const row rows[] = {
      {"MISES, IHLINE", linear, 10, 27},
      {"MISES, IHLINE, ELVIPL", "UNIAX = 250, VISCO = 1, HDEXP = 2, RSEXP = 3\n", 10, 30},
      {"HILL48, IHLINE, YOSUEM", "UNIAX = 250, RM = 1, YIELDS = 200, HBOUND = 300\n", 10, 36},
      {"YOSHID, IHLINE, YOSUEM", "UNIAX = 250, YIELDS = 200, HBOUND = 300\n", 10, 53},
      {"YOSHID, IHLINE", linear, 10, 53},
      {"BBC03, IHLINE", "UNIAX = 250, RB = 1.2\n", 10, 27},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.defin);
    tk::card_deck deck(material_types_123_test_block(r.defin + ", MATYPE = 1", material_types_123_test_elastic + r.plastic));
    const mater& m = read(deck);
    expect_sizes(m, r.ne, r.np, 1);
    // The plastic keywords must leave the elastic part unchanged, so the same constants are
    // expected for each row.
    expect_isotropic(m);
    // Every row gives UNIAX = 250, and this slot receives it under each of these laws.
    EXPECT_EQ(m.propp(1), 250.0);
  }
  // ELASYU keeps the modulus degradation data in prope(11:12).
  tk::card_deck deck(material_types_123_test_block("ELASYU, MISES, IHLINE, MATYPE = 1",
                           "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9, YOUNPS = 170000, EXPPS = 50\n" +
                               linear));
  const mater& m = read(deck);
  // Only the elastic array grows, from 10 to 12; the plastic part keeps the 27 slots of plain
  // MISES with IHLINE.
  expect_sizes(m, 12, 27, 1);
  EXPECT_EQ(m.prope(11), 170000.0);
  EXPECT_EQ(m.prope(12), 50.0);
  // Mises coefficients whatever the card says, no listing of them.
  for (int k = 16; k <= 18; ++k) EXPECT_EQ(m.propp(k), 0.5);
  for (int k = 19; k <= 21; ++k) EXPECT_EQ(m.propp(k), 1.5);
  EXPECT_FALSE(tk::has_line(deck.listing(), "Hill Coefs "));
}

// Checks the coefficients derived from three r-values twice, in the record and as printed in the
// listing.
TEST(MaterialType1, Hill48ListsItsCoefficients) {
  tk::card_deck deck(material_types_123_test_block("HILL48, IHLINE, MATYPE = 1", material_types_123_test_elastic + rvalues));
  // The listing of the coefficients and the yield-locus files belong to the echo, which this flag
  // switches on.
  outp_db::iwrit = 1;
  // the echo writes the yield-locus files to the working directory: the deck's folder
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(deck.dir().path());
  const mater& m = read(deck);
  // The directory is restored before the first assertion, so a failed ASSERT cannot leave later
  // tests running in the deck's folder.
  std::filesystem::current_path(here);
  // G' = 1/(1 + r0), H' = r0 G', F' = H'/r90, N' = (r45 + 1/2)(G' + F').
  const double want[6] = {0.2922077922077922, 0.35714285714285715, 0.6428571428571429,
                          1.0844155844155845, 1.1818181818181819, 1.2337662337662336};
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(m.propp(16 + k), want[k], 1e-15);
    // Slots 16 to 21 hold the yield function and 22 to 27 the potential. Only one set of r-values
    // is given, so both come out the same.
    EXPECT_NEAR(m.propp(22 + k), want[k], 1e-15);
  }
  const auto l = deck.listing();
  const int at = tk::line_at(l, "Hill Coefs ");
  // line_at must have found the heading, and three more lines must follow it, before they are
  // indexed below.
  ASSERT_GE(at, 0);
  ASSERT_LT(at + 3, int(l.size()));
  const std::string values =
      "  0.292208E+00  0.357143E+00  0.642857E+00  0.108442E+01  0.118182E+01  0.123377E+01";
  EXPECT_EQ(l[at + 1], "Yield Function " + values);
  // The text is compared whole, so the spelling and spacing of the printed label are part of what
  // this test holds fixed.
  EXPECT_EQ(l[at + 2], "Potencial Function " + values);
  EXPECT_EQ(l[at + 3], " INFO: Yield surface plotted in Yield.mat file");
}

// Each row combines a refused keyword with otherwise valid elastic and linear hardening cards, so
// the stop comes from the model code and not from missing data.
TEST(MaterialType1, RefusedCodes) {
  struct row {
    std::string defin, message;
  };
  const row rows[] = {
      {"NORM, IHLINE", "MINP01: mtype = 1 invalid Yield Function"},
      {"MISES, IHLINE, KHPOIN", "MINP01: mtype = 1 invalid Kin-Hard law"},
      {"MISES, IHLINE, KINDAM", "MINP01: mtype = 1 invalid Kin-Hard law"},
      {"ORTHOT", "MINP01: mtype = 1 must be ISOTROPIC"},
      {"RUBBER", "MINP01: mtype = 1 must be ISOTROPIC"},
  };
  for (const row& r : rows) {
    const auto s = stop_of(r.defin + ", MATYPE = 1", material_types_123_test_elastic + linear);
    EXPECT_TRUE(s.stopped) << r.defin;
    EXPECT_EQ(s.message, r.message);
  }
  // Codes the keywords cannot give, set on the record.
  tk::card_deck deck(material_types_123_test_elastic);
  // The first number is the word of matdef to overwrite: 3 for the yield function, 4 for isotropic
  // hardening. The second is a code the reader must refuse there.
  for (auto [word, code, message] :
       {std::tuple{3, 9, "MINP01: mtype = 1 invalid Yield Function"},
        std::tuple{4, 8, "MINP01: mtype = 1 invalid Iso-Hard law"}}) {
    // A new record for each case keeps the bad code of one from reaching the next.
    mater m;
    m.matdef(word) = code;
    // Calling the type's reader directly bypasses the definition card, which would otherwise set
    // these words from keywords.
    const auto s = tk::catch_stop([&] { minp_01(m); });
    EXPECT_EQ(s.message, message);
  }
}

// The submodel number depends on the whole combination of yield function, hardening laws and the
// kind of r-values, so rows that differ in a single item may land on different numbers.
TEST(MaterialType2, SubmodelFromTheSignature) {
  struct row {
    std::string defin, plastic;
    int submodel;
  };
  // The first two rows share their keywords and differ only in R0, R45, R90 against RM. KHSATU and
  // KHLINE both lead to 15. Hardening by points moves HILL48 with RM from 5 to 6, and HILL90 from
  // 13 to 12.
  const row rows[] = {
      {"HILL48, IHLINE", rvalues, 9},  // (3,2,2,3,1,2): no kinematic keyword gives KHNONE
      {"HILL48, IHLINE", rmean, 5},
      {"HILL48, IHPOIN", "RM = 1.5\n" + material_types_123_test_curve_block, 6},
      {"HILL48, IHLINE, KHSATU", rmean, 15},
      {"HILL48, IHLINE, KHLINE", "UNIAX = 250, KINET = 100, RM = 1.5\n", 15},
      {"HILL79, IHLINE", rmean, 7},
      {"HILL90, IHLINE", rvalues, 13},
      {"HILL90, IHPOIN", "R0 = 1.8, R45 = 1.4, R90 = 2.2\n" + material_types_123_test_curve_block, 12},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.defin + " " + r.plastic);
    tk::card_deck deck(material_types_123_test_block(r.defin + ", MATYPE = 2", material_types_123_test_elastic + r.plastic));
    const mater& m = read(deck);
    EXPECT_EQ(m.matdef(8), r.submodel);
    // The lengths do not depend on the submodel: each of these rows has the base set of 27.
    expect_sizes(m, 10, 27, 1);
    expect_isotropic(m);
  }
}

TEST(MaterialType2, SaturationIsReadAsVoceAndViscoplasticDataHaveTheirSlots) {
  {
    tk::card_deck deck(material_types_123_test_block("HILL48, IHSATU, MATYPE = 2",
                             material_types_123_test_elastic + "CONS0 = 100, UNIAX = 250, CONSN = 10, RM = 1\n"));
    const mater& m = read(deck);
    // The IHSATU keyword is not kept under a code of its own kind: the record ends with 7 in the
    // isotropic hardening word, and the submodel is 5, as for linear hardening with RM.
    EXPECT_EQ(m.matdef(4), 7);
    EXPECT_EQ(m.matdef(8), 5);
    // CONS0 comes first under this law, so slot 1 is not the UNIAX value as it is with linear
    // hardening.
    EXPECT_EQ(m.propp(1), 100.0);
    EXPECT_EQ(m.propp(2), 250.0);
    EXPECT_EQ(m.propp(3), 10.0);
    // RM = 1: the Mises form of the shell set.
    EXPECT_DOUBLE_EQ(m.propp(17), 1.0);
    // The plane-stress Mises form is sx^2 - sx*sy + sy^2 + 3*sxy^2. The cross term is kept as half
    // its factor, -0.5, and the shear factor is 3. Type 1 stores the general 0.5 and 1.5 set in
    // this region instead, so the two layouts cannot be swapped.
    EXPECT_DOUBLE_EQ(m.propp(18), -0.5);
    EXPECT_DOUBLE_EQ(m.propp(19), 3.0);
  }
  {
    tk::card_deck deck(material_types_123_test_block("HILL48, IHLINE, ELVIPL, MATYPE = 2",
                             material_types_123_test_elastic + "UNIAX = 250, RM = 1.5, VISCO = 1, HDEXP = 2, RSEXP = 3\n"));
    const mater& m = read(deck);
    // ELVIPL adds three slots after the base 27, for VISCO, HDEXP and RSEXP in that order, and
    // does not change the submodel.
    expect_sizes(m, 10, 30, 1);
    EXPECT_EQ(m.propp(28), 1.0);
    EXPECT_EQ(m.propp(29), 2.0);
    EXPECT_EQ(m.propp(30), 3.0);
    EXPECT_EQ(m.matdef(8), 5);
  }
}

TEST(MaterialType2, RefusedCodesAndMissingSubmodels) {
  struct row {
    std::string defin, cards, message;
  };
  const std::string submodel = "SUBMOD: Incorrect submodel defined";
  // MISES with IHLINE and plain ELASTI pass the checks of the single codes and fail only
  // afterwards, when no submodel matches the combination. BBC03 stops earlier still, with a
  // message of its own.
  const row rows[] = {
      {"RIGID", "DENS = 1\n", "MINP02: mtype = 1 not valid as a RIGID material"},
      {"ORTHOT", material_types_123_test_elastic, "MINP02: mtype = 2 must be ISOTROPIC"},
      {"NORM", material_types_123_test_elastic, "MINP02: mtype = 2 invalid Yield Function"},
      {"MISES, IHLINE, KHPOIN", material_types_123_test_elastic + linear, "MINP02: mtype = 2 invalid KIN-HARD type"},
      {"MISES, IHLINE", material_types_123_test_elastic + linear, submodel},
      {"ELASTI", material_types_123_test_elastic, submodel},
      {"BBC03, IHLINE", material_types_123_test_elastic + linear,
       "BBCPAR: the BBC03 yield function is not available yet for material type 2"},
  };
  for (const row& r : rows) {
    // The deck is opened here and not through stop_of because its listing is searched after the
    // stop.
    tk::card_deck deck(material_types_123_test_block(r.defin + ", MATYPE = 2", r.cards));
    ctrl_db::ndime = 3;
    const auto s = tk::catch_stop([] { mat_inp(); });
    EXPECT_TRUE(s.stopped) << r.defin;
    EXPECT_EQ(s.message, r.message);
    if (r.defin == "MISES, IHLINE") {
      // The signature is printed before the run stops, which lets a user see the combination that
      // was refused.
      EXPECT_TRUE(tk::has_line(deck.listing(), " Submodel definition    2    2    0    3    1    2"));
    }
    if (r.defin == "ELASTI") {
      EXPECT_TRUE(tk::has_line(deck.listing(), " Submodel definition    1    2    0    3    0    2"));
    }
  }
  tk::card_deck deck(material_types_123_test_elastic);
  mater m;
  // The record is filled by hand because no definition card is read; the type number and a refused
  // hardening code are what this case sets.
  m.mtype = 2;
  m.matdef(4) = 8;
  EXPECT_EQ(tk::catch_stop([&] { minp_02(m); }).message, "MINP02: mtype = 2 invalid ISO-HARD type");
}

// For type 3 the plastic rows always get 30 slots, so the three viscoplastic ones exist even for
// purely elastoplastic laws. The elastic row keeps a single slot.
TEST(MaterialType3, SubmodelFromTheSignature) {
  struct row {
    std::string defin, plastic;
    int submodel, np;
  };
  const row rows[] = {
      {"MISES, ELAPLA, IHLINE", linear, 2, 30},
      {"MISES, ELAPLA, IHLUDW", "CONS0 = 500, EFREF = 0.01, CONSN = 0.2\n", 3, 30},
      {"MISES, ELAPLA, IHPOIN", "DEATHT = 1\n" + material_types_123_test_curve_block, 4, 30},  // the kinematic code becomes 1
      {"MISES, ELVIPL, IHLINE", "UNIAX = 250, VISCO = 1, HDEXP = 2, RSEXP = 3\n", 5, 30},
      {"ELASTI", "", 1, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.defin);
    tk::card_deck deck(material_types_123_test_block(r.defin + ", MATYPE = 3", material_types_123_test_elastic + r.plastic));
    const mater& m = read(deck);
    EXPECT_EQ(m.matdef(8), r.submodel);
    // The kinematic code ends as 1 for every row, including those whose definition card names no
    // kinematic law.
    EXPECT_EQ(m.matdef(5), 1);
    expect_sizes(m, 10, r.np, 1);
    expect_isotropic(m);
  }
  // An elastic material: the signature is listed, the submodel is 1.
  tk::card_deck deck(material_types_123_test_block("MATYPE = 3", material_types_123_test_elastic));
  const mater& m = read(deck);
  EXPECT_EQ(m.matdef(3), 1);  // no plastic card: elastic
  // No submodel keyword is needed for an elastic material; it gets 1 just as the explicit ELASTI
  // row does, instead of stopping as type 2 would.
  EXPECT_EQ(m.matdef(8), 1);
  EXPECT_TRUE(tk::has_line(deck.listing(), " Submodel definition    0    1    0    1"));
}

TEST(MaterialType3, ThermalData) {
  {
    tk::card_deck deck(material_types_123_test_block("ELASTI, THERMA, MATYPE = 3",
                             material_types_123_test_elastic + "THERMAL, HCAPC = 4.5E6, HCOND = 45, HPLFA = 0.9\n"));
    const mater& m = read(deck);
    // THERMA enlarges props from 1 slot to 20, while the elastic and plastic lengths stay those of
    // an elastic material.
    expect_sizes(m, 10, 1, 20);
    EXPECT_EQ(m.props(1), 4.5e6);
    EXPECT_EQ(m.props(2), 45.0);
    // HPLFA goes to slot 11, well apart from the capacity and conductivity in slots 1 and 2. The
    // slots sampled next must stay 0 since their keywords are not on the card.
    EXPECT_EQ(m.props(11), 0.9);
    for (int k : {3, 10, 12, 20}) EXPECT_EQ(m.props(k), 0.0);
    // The expected line is built by the echo helper from label, keyword and printed value, so the
    // test follows the column layout defined there.
    const std::string hcond =
        tk::echo_line(" Heat conductivity      ...........", "HCOND", "    45.000    ");
    EXPECT_TRUE(tk::has_line(deck.listing(), hcond)) << hcond;
  }
  // This card goes straight to HCAPC without the word THERMAL that opens the accepted one above,
  // and the reader stops on it.
  const auto s = stop_of("ELASTI, THERMA, MATYPE = 3", material_types_123_test_elastic + "HCAPC = 4.5E6\n");
  EXPECT_EQ(s.message, "Thermal properties expected");
}

TEST(MaterialType3, RefusedCodes) {
  struct row {
    std::string defin, message;
  };
  // The messages of the last three rows spell out the combination by keyword. KHNONE appears in
  // them although no card gives it, because it stands for the absent kinematic law.
  const row rows[] = {
      {"HILL48, ELAPLA, IHLINE", "MINP03: mtype = 3 invalid Yield Function"},
      {"MISES, ELAPLA, IHHOLO", "MINP03: mtype = 3 invalid ISO-HARD type"},
      {"MISES, ELAPLA, IHLINE, KHLINE", "MINP03: mtype = 3 invalid KIN-HARD type"},
      // A plastic combination without a submodel would run elastic.
      {"MISES, IHLINE",
       "MINP03: mtype = 3 has no submodel for MISES IHLINE KHNONE without ELAPLA or ELVIPL"},
      {"MISES, VISCOU, IHLINE", "MINP03: mtype = 3 has no submodel for MISES IHLINE KHNONE VISCOU"},
      {"MISES, ELVIPL, IHLUDW", "MINP03: mtype = 3 has no submodel for MISES IHLUDW KHNONE ELVIPL"},
  };
  for (const row& r : rows) {
    // One plastic card supplies the constants of the linear, Ludwik and viscoplastic laws
    // together, so the rows can share it and the refusal comes from the combination of codes.
    const auto s = stop_of(r.defin + ", MATYPE = 3",
                           material_types_123_test_elastic + "UNIAX = 250, HARDS = 1000, CONS0 = 500, CONSN = 0.2, VISCO = 1, "
                                     "HDEXP = 1, RSEXP = 1\n");
    EXPECT_TRUE(s.stopped) << r.defin;
    EXPECT_EQ(s.message, r.message);
  }
  // The viscoplastic relaxation of the solids divides by VISCO.
  const auto v = stop_of("MISES, ELVIPL, IHLINE, MATYPE = 3",
                         material_types_123_test_elastic + "UNIAX = 250, HARDS = 1000, VISCO = 0, HDEXP = 0, RSEXP = 0\n");
  // A VISCO of 0 is refused at input, so the division in the relaxation never sees it.
  EXPECT_EQ(v.message, "MINP03: mtype = 3 with ELVIPL needs a positive VISCO");
}
