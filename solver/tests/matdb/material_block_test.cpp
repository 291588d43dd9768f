// The MATERIAL/SECTION block: the listing of a block, the readers of types 8
// and 20, the model keywords, the built-in forming-limit curve and its
// replacement after ENDSEC, and every input error of the block reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "matdb/flc_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

using strings = std::vector<std::string>;

// Index of the first line equal to `line` at or after `from`, -1 when none.
int find_line(const strings& lines, const std::string& line, int from = 0) {
  // Starting at `from` lets a caller continue from an earlier hit and so check the order of lines.
  // A start past the end simply gives -1.
  for (int i = from; i < int(lines.size()); ++i)
    if (lines[i] == line) return i;
  return -1;
}

// Two materials and an empty section block, shared by several tests that append the cards to
// follow. Neither material gives NDIME, and the numbers 5 and 8 differ from the positions 1 and 2
// on purpose of no numbering rule.
const std::string spot_block =
    "MATERIAL\n"
    "DEFINITION: MATNO = 5, MATYPE = 20\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"
    "CURVED\n"
    "DEFINITION: 'AXIAL_FORCE', NUMPTS = 3\n"
    "VALUEX = 0, VALUEY = 0\n"
    "VALUEX = 1, VALUEY = 100\n"
    "VALUEX = 2, VALUEY = 150\n"
    "DEFINITION: 'SOFTENING', NUMPTS = 2\n"
    "VALUEX = 0, VALUEY = 100\n"
    "VALUEX = 1, VALUEY = 50\n"
    "END_CURVES\n"
    "DEFINITION: MATNO = 8, MATYPE = 8\n"
    "SHEAR = 80, BULK = 200, DENS = 1E-9, VISCO = 0.5\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "END_SECTION\n";

}  // namespace

TEST(MaterialBlock, TypeTwentyWithCurvesThenSectionBlock) {
  tk::card_deck deck(spot_block + "NEXT_CARD\n");
  // No card gives NDIME, so this 3 is what ends up in matdef(1) below.
  ctrl_db::ndime = 3;
  mat_inp();

  ASSERT_EQ(numats, 2);
  ASSERT_EQ(pmats.size(), 2);
  EXPECT_EQ(nusect, 0);
  EXPECT_EQ(psecs.size(), 0);
  // pmats is indexed by the order of reading, not by MATNO: position 1 holds material 5 and
  // position 2 holds material 8.
  const mater& m = *pmats(1).p;
  EXPECT_EQ(m.matno, 5);
  EXPECT_EQ(m.mtype, 20);
  EXPECT_EQ(m.matdef(1), 3);
  // Slots 9 to 11 agree with the lengths of prope, propp and props, and slot 12 with the number of
  // curves read. A change to a property array has to keep its slot in step.
  EXPECT_EQ(m.matdef(9), 6);
  EXPECT_EQ(m.matdef(10), 1);
  EXPECT_EQ(m.matdef(11), 1);
  EXPECT_EQ(m.matdef(12), 2);
  EXPECT_EQ(m.prope(1), 210000.0);
  EXPECT_EQ(m.prope(2), 0.3);
  // Moduli that the card leaves out are derived from YOUNG and POISS: shear E/(2(1 + nu)) and bulk
  // E/(3(1 - 2 nu)).
  EXPECT_NEAR(m.prope(3), 80769.23076923077, 1e-9);  // 210000 / 2.6
  EXPECT_NEAR(m.prope(4), 175000.0, 1e-9);            // 210000 / 1.2
  EXPECT_EQ(m.prope(5), 7.8e-9);
  EXPECT_EQ(m.prope(6), 0.0);
  EXPECT_EQ(m.propp.size(), 1);
  EXPECT_EQ(m.props.size(), 1);

  // (0,0) (1,100) (2,150): slopes 100, 50, 50, extended to 1e9 along 50.
  const curve* c = m.chead.get();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name, "AXIAL_FORCE");
  // Three points were read and a fourth is added at x = 1e9, so that a lookup beyond the data
  // still falls inside the table. Row 3 holds the slope of the segment that starts at each point,
  // and the last point repeats the slope before it.
  ASSERT_EQ(c->np, 4);
  const double x[4] = {0, 1, 2, 1.0e9}, y[4] = {0, 100, 150, 150 + (1.0e9 - 2) * 50},
               s[4] = {100, 50, 50, 50};
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(c->val(1, j), x[j - 1]) << j;
    EXPECT_EQ(c->val(2, j), y[j - 1]) << j;
    EXPECT_EQ(c->val(3, j), s[j - 1]) << j;
  }
  // (0,100) (1,50): the straight extension would turn negative, so it ends at 0.
  const curve* d = c->next.get();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(m.ctail, d);
  EXPECT_EQ(d->name, "SOFTENING");
  ASSERT_EQ(d->np, 3);
  // Continued at -50 the curve would reach zero at x = 2 and go negative after that. The added
  // point is put at zero instead, and the slope at point 2 is recomputed to meet it, about -5e-8.
  EXPECT_EQ(d->val(2, 3), 0.0);
  EXPECT_EQ(d->val(3, 1), -50.0);
  EXPECT_EQ(d->val(3, 2), -50.0 / (1.0e9 - 1.0));
  EXPECT_EQ(d->val(3, 3), d->val(3, 2));

  // Type 8 from SHEAR 80 and BULK 200.
  const mater& v = *pmats(2).p;
  EXPECT_EQ(v.mtype, 8);
  EXPECT_EQ(v.matdef(2), 2);  // no elastic word: isotropic
  EXPECT_EQ(v.matdef(6), 1);
  EXPECT_EQ(v.matdef(9), 12);
  // From K = 200 and G = 80: nu = (3K - 2G)/(6K + 2G) = 440/1360, about 0.3235, and E = 9KG/(3K +
  // G) = 144000/680, about 211.76.
  const double nu = 440.0 / 1360.0, e = 144000.0 / 680.0;
  EXPECT_NEAR(v.prope(1), e, 1e-12);
  EXPECT_NEAR(v.prope(2), nu, 1e-15);
  EXPECT_EQ(v.prope(3), 80.0);
  EXPECT_EQ(v.prope(4), 200.0);
  EXPECT_EQ(v.prope(5), 1e-9);
  // Slots 7 to 10 hold the plane stress stiffness: E/(1 - nu^2) on the diagonal, nu times that for
  // the coupling, and the shear modulus, which comes back to the 80 given.
  EXPECT_NEAR(v.prope(7), e / (1 - nu * nu), 1e-10);
  EXPECT_NEAR(v.prope(8), nu * e / (1 - nu * nu), 1e-10);
  EXPECT_NEAR(v.prope(9), e / (1 - nu * nu), 1e-10);
  EXPECT_NEAR(v.prope(10), e / (2 * (1 + nu)), 1e-10);
  EXPECT_EQ(v.prope(11), 0.5);
  EXPECT_EQ(v.prope(12), 0.0);
  EXPECT_EQ(v.matdef(12), 0);

  // The built-in forming-limit curve exists; no FLCDEF block followed.
  EXPECT_EQ(flc_db::nflc, 1);
  ASSERT_NE(flc_db::hpflc, nullptr);
  EXPECT_EQ(flc_db::hpflc->lbl, 0);
  EXPECT_EQ(flc_db::hpflc->npt, 7);

  // The listing: definition summary, curve tables, computed constants.
  const strings l = deck.listing();
  int at = find_line(l, "         Material Definition ");
  ASSERT_GE(at, 0);
  // The search goes on from the definition line, so the curve heading has to be printed after it.
  at = find_line(l, "           CURVE NAME:.... DEFINI = AXIAL_FORCE", at);
  ASSERT_GE(at, 0);
  const strings table = {
      "",
      "     Point    Abscissa   Function Value ",
      "         1   0.000000E+00   0.000000E+00",
      "         2   0.100000E+01   0.100000E+03",
      "         3   0.200000E+01   0.150000E+03",
  };
  // Checked before the range below is built, because iterators past the end of the listing would
  // be undefined behaviour rather than a failed test.
  ASSERT_LE(at + 2 + int(table.size()), int(l.size()));
  EXPECT_EQ(strings(l.begin() + at + 2, l.begin() + at + 2 + table.size()), table);
  EXPECT_GE(find_line(l, "COMPUTED YOUNG MODULUS ............... YOUNG  =    0.21176E+03"), 0);
  EXPECT_GE(find_line(l, "COMPUTED POISSON RATIO ............... POISS  =      0.3235294"), 0);

  // The card after the block is read again by the caller.
  c_input::listen("INPDAT");
  // The reader drops the underscore from words, so NEXT_CARD arrives as NEXTCARD.
  EXPECT_EQ(lispa0::words(1), "NEXTCARD");
}

TEST(MaterialBlock, FlcBlockAfterEndsecReplacesTheBuiltInCurve) {
  tk::card_deck deck(spot_block +
                     "FLCDEF, PORCEN\n"
                     "-20 53\n"
                     "0 34\n"
                     "10 20 0.5 30\n"
                     "END_FLC\n");
  ctrl_db::ndime = 3;
  mat_inp();
  // The block has no LABEL and so gets the label 0 of the built-in curve. It therefore replaces
  // that curve, and the count stays at 1.
  EXPECT_EQ(flc_db::nflc, 1);
  ASSERT_NE(flc_db::hpflc, nullptr);
  const flc_db::flc_tp& f = *flc_db::hpflc;
  EXPECT_EQ(flc_db::tpflc, &f);
  EXPECT_EQ(f.lbl, 0);
  EXPECT_EQ(f.sttyp, 2);
  ASSERT_EQ(f.npt, 2);
  EXPECT_EQ(f.cv(1, 1), -0.2);
  EXPECT_EQ(f.cv(2, 1), 0.53);
  EXPECT_EQ(f.cv(2, 2), 0.34);
  EXPECT_EQ(f.lmm, 0.1);
  // The card gives 20 degrees, and 20 pi/180 = pi/9. The two forms may round differently, hence
  // the comparison within a few units in the last place.
  EXPECT_DOUBLE_EQ(f.lmps, 3.141592653589793 / 9.0);
  EXPECT_EQ(f.lmls, 0.005);
  EXPECT_EQ(f.lmt, 0.3);
  const strings l = deck.listing();
  EXPECT_GE(find_line(l, "Warning: FLC with label 0 exists and old curve will be deleted."), 0);
}

TEST(MaterialBlock, LaterStrategyWithoutMaterialCardKeepsTheDatabase) {
  tk::card_deck deck(spot_block + "SET_DEFINITION\n");
  ctrl_db::ndime = 3;
  mat_inp();
  mater* first = pmats(1).p;
  // A card other than MATERIAL is accepted here only because materials already exist. With an
  // empty database the same situation stops with "No materials defined", as the error table below
  // shows.
  mat_inp();  // the next strategy starts with another card
  EXPECT_EQ(numats, 2);
  EXPECT_EQ(pmats(1).p, first);
  EXPECT_TRUE(c_input::backs);
  c_input::listen("INPDAT");
  EXPECT_EQ(lispa0::words(1), "SETDEFINITION");
}

TEST(MaterialBlock, MaterialsAccumulateAndKeepTheirPositions) {
  tk::card_deck deck(spot_block +
                     "MATERIAL\n"
                     "DEFINITION: MATNO = 9, MATYPE = 20\n"
                     "YOUNG = 1000\n"
                     "SECTION\n"
                     "END_SECTION\n"
                     "END_STRATEGY\n");
  ctrl_db::ndime = 2;
  mat_inp();
  mater* a = pmats(1).p;
  mater* b = pmats(2).p;
  mat_inp();
  ASSERT_EQ(numats, 3);
  // Addresses are compared, not contents: reading a further material must not move or rebuild the
  // ones already read.
  EXPECT_EQ(pmats(1).p, a);
  EXPECT_EQ(pmats(2).p, b);
  const mater& m = *pmats(3).p;
  EXPECT_EQ(m.matno, 9);
  EXPECT_EQ(m.matdef(1), 2);  // NDIME defaults to the problem's
  // POISS is absent and counts as 0, so the shear modulus is 1000/2 and the bulk modulus 1000/3.
  EXPECT_EQ(m.prope(3), 500.0);
  EXPECT_NEAR(m.prope(4), 1000.0 / 3.0, 1e-12);
  EXPECT_EQ(m.prope(5), 0.0);
  EXPECT_EQ(m.matdef(12), 0);  // no CURVED card: SECTION was handed back
  EXPECT_EQ(flc_db::nflc, 1);  // the built-in curve is made once
}

TEST(MaterialBlock, TypeTwentyGivenModuliWin) {
  tk::card_deck deck(
      "MATERIAL\n"
      "DEFINITION: MATNO = 1, MATYPE = 20\n"
      "YOUNG = 210000, POISS = 0.3, SHEAR = 80000, BULK = 175000\n"
      "END_MATERIAL\n"
      "SECTION\n"
      "END_SECTION\n"
      "END_STRATEGY\n");
  mat_inp();
  // YOUNG and POISS would give 80769.2, so 80000 can only come from the card.
  EXPECT_EQ(pmats(1).p->prope(3), 80000.0);
  EXPECT_EQ(pmats(1).p->prope(4), 175000.0);
}

TEST(MaterialBlock, TypeEightElasticCards) {
  struct row {
    std::string words, card;
    double e, nu, g, k, dens;
  };
  const double e = 210000.0, nu = 0.3;
  const row rows[] = {
      // YOUNG and POISS win over SHEAR and BULK on the same card
      {"ISOTRO", "YOUNG 210000 POISS 0.3 SHEAR 1 BULK 1 DENS 2 VISCO 4", e, nu, e / 2.6, e / 1.2, 2},
      // rigid: only the density and the viscosity
      {"RIGID", "DENS 3 VISCO 4", 0, 0, 0, 0, 3},
  };
  for (const row& r : rows) {
    // Each row gets its own deck, and SECTION follows the elastic card directly: END_MATERIAL is
    // not needed to end the material block.
    tk::card_deck deck("MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 8, " + r.words + "\n" + r.card +
                       "\nSECTION\nEND_SECTION\nEND_STRATEGY\n");
    mat_inp();
    const mater& m = *pmats(1).p;
    EXPECT_EQ(m.prope.size(), 12);
    EXPECT_NEAR(m.prope(1), r.e, 1e-9) << r.words;
    EXPECT_NEAR(m.prope(2), r.nu, 1e-15) << r.words;
    EXPECT_NEAR(m.prope(3), r.g, 1e-9) << r.words;
    EXPECT_NEAR(m.prope(4), r.k, 1e-9) << r.words;
    EXPECT_EQ(m.prope(5), r.dens) << r.words;
    EXPECT_EQ(m.prope(11), 4.0) << r.words;
    if (r.words == "RIGID") {
      EXPECT_EQ(m.matdef(3), 0);
      // A rigid material has no elastic constants, so the derived stiffness slots have to stay
      // zero along with slots 1 to 4.
      for (int i : {6, 7, 8, 9, 10}) EXPECT_EQ(m.prope(i), 0.0) << i;
    } else {
      // 0.91 is 1 - 0.3^2, the plane stress divisor.
      EXPECT_NEAR(m.prope(7), e / 0.91, 1e-9);
      EXPECT_NEAR(m.prope(8), 0.3 * e / 0.91, 1e-9);
      EXPECT_NEAR(m.prope(10), e / 2.6, 1e-9);
    }
  }
}

TEST(MaterialBlock, ModelKeywordsGivePositionsAndTheSummaryLine) {
  tk::card_deck deck(
      "DEFINITION MATNO=1 ISOTRO MISES IHLINE KHSATU ELVIPL THERMA NONASO NDIME=2 MATYPE=1\n"
      "DEFINITION MATNO=2 MISES HILL48 MATYPE=1\n");
  c_input::listen("INPMAT");
  ivec matdef(12);
  int mtype = 0;
  mtype_c(matdef, mtype);
  // Every keyword group has its own slot, and the value is the keyword's position in that group.
  // NDIME stands near the end of the card and still lands in slot 1; ISOTRO to NONASO fill slots 2
  // to 8 in the order of the summary line.
  const int expect[8] = {2, 2, 2, 2, 3, 3, 1, 2};
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(matdef(i), expect[i - 1]) << i;
  EXPECT_EQ(mtype, 1);
  strings l = deck.listing();
  EXPECT_GE(find_line(l, "         Material Definition ISOTRO & MISES & IHLINE & KHSATU & ELVIPL & "
                         "THERMA & NONASO &"),
            0);

  c_input::listen("INPMAT");
  ivec md2(12);
  // MISES and HILL48 both belong to the yield slot, so one card cannot carry the two. catch_stop
  // turns the program stop into a result, which lets the listing and the run log be examined
  // afterwards.
  auto r = tk::catch_stop([&] { mtype_c(md2, mtype); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.message, "MTYPE_C:Invalid combination for one material");
  l = deck.listing();
  EXPECT_GE(find_line(l, "Invalid combination for one material MISES HILL48 "), 0);
  EXPECT_NE(deck.run_log().find(" MTYPE_C:Invalid combination for one material"), std::string::npos);
}

TEST(MaterialBlock, ThermalConstants) {
  tk::card_deck deck("HCAPC = 4.5E8, HPLFA = 0.9\n");
  c_input::listen("MINP04");
  // Starts with a length of 3 to show that the reader sets the length to 20 itself, with zero in
  // the slots checked below that the card does not fill.
  rvec t(3);
  inp_tprops(t);
  ASSERT_EQ(t.size(), 20);
  EXPECT_EQ(t(1), 4.5e8);
  EXPECT_EQ(t(2), 0.0);
  EXPECT_EQ(t(11), 0.9);
  for (int i : {3, 10, 12, 20}) EXPECT_EQ(t(i), 0.0);
  const strings l = deck.listing();
  ASSERT_EQ(l.size(), 3u);
  // Only the label columns are compared, so the format of the number after them is left open.
  EXPECT_EQ(l[0].substr(0, 32), "         Heat capacity          ");
}

TEST(MaterialBlock, InputErrorsStopWithTheirMessages) {
  struct row {
    std::string deck, message;
  };
  // A complete material 1 with the block still open. Rows append to it to reach errors that come
  // later, either in a second material or in the section block.
  const std::string m1 = "MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 20\nYOUNG 1\n";
  // A row has to pass all earlier checks to reach its own message. SECNO = 2 avoids the section
  // that already exists, for example, so that NUMAT = 3 is then looked up and not found, only
  // material 1 being defined.
  const row rows[] = {
      {"SET\n", "INPDAT: No materials defined."},
      {"MATERIAL\nMATNO = 1\n", "INPMAT: DEFINITION CARD EXPECTED"},
      {m1 + "DEFINITION: MATNO = 1, MATYPE = 20\n", "INPMAT: MATERIAL ALREADY DEFINED"},
      {"MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 13\n", "INPMAT: VERIFY MATERIAL TYPE CODES"},
      {"MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 8, ORTHOT\n", "MINP08: mtype =08 must be ISOTROPIC"},
      {"MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 8, MISES\n", "MINP08: mtype =08 can be Elastic only"},
      {"MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 8, IHLINE\n",
       "MINP08: mtype =08 No Hardening function allowed"},
      {"MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 8, KHLINE\n",
       "MINP08: mtype =08 No Hardening function allowed"},
      {"MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 8\nYOUNG 1 DENS 1 VISCO 1\n",
       "MATELA:YOUNG & POISS or SHEAR & BULK compulsory"},
      {m1 + "END_MATERIAL\nDEFINITION\n", "INPMAT: SECTION definition expected"},
      {m1 + "SECTION\nSECNO = 1\n", "INPMAT: DEFINITION CARD EXPECTED"},
      {m1 + "SECTION\nDEFINITION: SECNO = 1\n", " Unknown section type:"},
      {m1 + "SECTION\nDEFINITION: SECNO = 2, SECTYP = PLATE\n", "INPMAT: VERIFY SECTION TYPE CODES"},
      {m1 + "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\n", "INPMAT: SECTION  ALREADY DEFINED"},
      {m1 + "SECTION\nDEFINITION: SECNO = 2, SECTYP = SOLID\nNUMAT = 3\n", "SC_SOL: NOT FOUND ASSOCIATED MATER"},
      {"MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 1, ORTHOT\n", "MINP01: mtype = 1 must be ISOTROPIC"},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.deck);
    // section 1 exists from an earlier strategy
    auto s = ini_sect();
    s->secno = 1;
    // The list takes the section over, and the test sets the count to match by hand. The row with
    // SECNO = 1 depends on finding this section.
    add_sect(std::move(s), shead, stail);
    nusect = 1;
    auto st = tk::catch_stop([] { mat_inp(); });
    EXPECT_TRUE(st.stopped) << r.message;
    EXPECT_EQ(st.message, r.message);
    // The run log puts one blank before the message, so a message that itself begins with a blank,
    // like " Unknown section type:", appears there with two.
    EXPECT_NE(deck.run_log().find(" " + r.message + "\n"), std::string::npos) << r.message;
  }
}
