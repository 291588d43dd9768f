// The SHELL1 and SHELL2 sections: defaults, material flags, stiffness
// sources by material type, the layer factors, internal-variable counts, the
// POSTPR block and the curve blocks that may follow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "matdb/flc_db.h"
#include "matdb/mat_dba.h"
#include "matdb/tfc_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

using strings = std::vector<std::string>;

// Compares whole lines, leading blanks included, and returns the 0-based index of the first match
// or -1. Callers must check the sign before they index l[at + 1].
int section_shell12_test_find_line(const strings& lines, const std::string& line) {
  for (int i = 0; i < int(lines.size()); ++i)
    if (lines[i] == line) return i;
  return -1;
}

// Reads one further card and compares its first word, which shows exactly where the section reader
// stopped. The call consumes that card, so it comes after the checks on the section.
void expect_next_card(const std::string& word) {
  c_input::listen("TEST");
  EXPECT_EQ(lispa0::words(1), word);
}

// Entry i, counted from 1, holds base + i, so a copied value names the slot it came from: with
// ramp(40, 1000) the value 1003 can only be props(3).
std::vector<double> ramp(int n, double base = 0.0) {
  std::vector<double> v(n);
  for (int i = 1; i <= n; ++i) v[i - 1] = base + i;
  return v;
}

}  // namespace

TEST(Shell1Section, SlotsDefaultsAndMaterialFlag) {
  struct row {
    int type;
    int sub;  // matdef(8) of type 2, matdef(2) of type 30
    std::string card;
    int nlayr, flag;
    double thick;
  };
  const row rows[] = {
      {2, 9, "NUMAT 1 THICK 0.8", 4, 1, 0.8},
      {2, 24, "NUMAT 1 THICK 0.8", 4, 1, 0.8},
      {2, 12, "NUMAT 1 THICK 0.8", 4, 1, 0.8},  // planar Hill 1990 by points
      {2, 25, "NUMAT 1 THICK 0.8", 4, 1, 0.8},  // BBC 2003
      {2, 8, "NUMAT 1 THICK 0.8", 4, 0, 0.8},   // Hill 1979: normal anisotropy
      {2, 5, "NUMAT 1 THICK 0.8 NLAYR 7", 7, 0, 0.8},
      {30, 3, "NUMAT 1 THICK 0.6", 4, 1, 0.6},
      {30, 2, "NUMAT 1 THICK 1 LBLFLC 3 LBLTFC 4 MINTHI 0.2 MAXTHI 5", 4, 0, 1.0},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.card + "\nNEXT\n");
    if (r.type == 2) {
      tk::add_material(1, 2, {{8, r.sub}}, ramp(10));
    } else {
      tk::add_material(1, 30, {{2, r.sub}}, ramp(10));
    }
    const section& s = tk::read_section(sc_shel1);
    EXPECT_EQ(s.secty, 11);
    EXPECT_EQ(s.mabas, 1);
    // secdef(1) and secdef(2) give the lengths of iprop and rprop, here 4 and 7, which are the
    // bounds of the two loops below. secdef(4) and secdef(5) stay 0 because no POSTPR block
    // follows.
    const int d[5] = {4, 7, 0, 0, 0};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.secdef(i), d[i - 1]);
    // One row carries the optional words, so their expected values hang on this search. Without
    // them the labels are 0 and the thickness limits are 0 and 1000.
    const bool labels = r.card.find("LBLFLC") != std::string::npos;
    const int ip[4] = {r.nlayr, r.flag, labels ? 3 : 0, labels ? 4 : 0};
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(s.iprop(i), ip[i - 1]) << r.card << " " << i;
    const double rp[7] = {r.thick, labels ? 0.2 : 0.0, labels ? 5.0 : 1000.0, 0, 0, 0, 0};
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(s.rprop(i), rp[i - 1]) << r.card << " " << i;
    expect_next_card("NEXT");
  }
}

TEST(Shell2Section, LayerFactorsFromTheGaussAbscissae) {
  struct row {
    std::string card;
    double t;
    std::vector<double> factors;
  };
  // With z = x t/2 the factor 1.5/t (4 z^2/t^2 - 1) becomes 1.5/t (x^2 - 1). For t = 1 that is
  // -0.6 at the outer points and -1.5 in the middle.
  const double x3 = 0.6;  // the squared outer abscissa of the 3-point rule
  const row rows[] = {
      {"NUMAT 1 THICK 1 NLAYR 2", 1, {-1.0, -1.0}},  // 1.5 (4 (1/12) - 1)
      {"NUMAT 1 THICK 2 NLAYR 1", 2, {-0.75}},       // -1.5 / t
      {"NUMAT 1 THICK 1", 1, {1.5 * (x3 - 1), -1.5, 1.5 * (x3 - 1)}},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.card + "\nNEXT\n");
    const mater& m = tk::add_elastic1(1, 200, 0.25);
    const section& s = tk::read_section(sc_shel2);
    // The last row has no NLAYR and expects three factors, so SHELL2 defaults to 3 layers where
    // SHELL1 defaults to 4.
    const int n = int(r.factors.size());
    EXPECT_EQ(s.secty, 12);
    // Twelve fixed reals come first and then one factor per layer, so three layers give a length
    // of 15 and the factors sit in rprop(13..15).
    const int d[5] = {5, n + 12, 0, 0, 0};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.secdef(i), d[i - 1]) << r.card;
    EXPECT_EQ(s.iprop(1), n);
    EXPECT_EQ(s.iprop(2), 0);
    for (int l = 1; l <= n; ++l) EXPECT_NEAR(s.rprop(12 + l), r.factors[l - 1], 1e-14) << r.card << " " << l;
    // membrane t prope(7..10), bending that times t^2/12; MINSTR absent gives 5e-4
    const double t = r.t;
    for (int i = 0; i < 4; ++i) {
      EXPECT_DOUBLE_EQ(s.rprop(5 + i), t * m.prope(7 + i));
      EXPECT_DOUBLE_EQ(s.rprop(9 + i), t * m.prope(7 + i) * t * t / 12);
    }
    EXPECT_EQ(s.rprop(4), 5.0e-4);
    EXPECT_EQ(s.rprop(3), 1000.0);
    expect_next_card("NEXT");
  }
}

TEST(Shell2Section, StiffnessSourcesMinimumStrainAndInternalVariables) {
  struct row {
    int type;
    // The array behind this list lives as long as the rows table because each row is
    // brace-initialized in place. A list copied out of the table would not keep that array alive.
    std::initializer_list<std::pair<int, int>> matdef;
    std::string card;
    int nvar;
    double minstr;
    int first;  // first source slot of prope, or -k for props(k..)
    int groups;
  };
  // The rows of types 9, 92 and 91 also give MINSTR 0.001 yet expect 5.0e-4: for them the card's
  // value is not taken over, while the type 1 row keeps it.
  const row rows[] = {
      {1, {{2, 2}, {3, 1}}, "NUMAT 1 THICK 2 MINSTR 0.001", 0, 0.001, 7, 0},
      {4, {{2, 2}, {3, 2}}, "NUMAT 1 THICK 2", 4, 5.0e-4, 7, 0},
      {8, {{2, 2}}, "NUMAT 1 THICK 2", 0, 5.0e-4, 7, 0},
      {5, {{2, 3}, {3, 3}}, "NUMAT 1 THICK 2", 4, 5.0e-4, 16, 0},
      {7, {{2, 3}, {3, 7}}, "NUMAT 1 THICK 2", 4, 5.0e-4, 16, 2},
      {6, {{2, 2}, {3, 1}}, "NUMAT 1 THICK 2", 0, 5.0e-4, 19, 0},
      {9, {{2, 3}, {3, 2}, {8, 2}}, "NUMAT 1 THICK 2 MINSTR 0.001", 8, 5.0e-4, -1, 0},
      {92, {{2, 3}, {3, 3}}, "NUMAT 1 THICK 2 MINSTR 0.001", 3, 5.0e-4, -1, 2},
      {91, {{2, 3}, {3, 5}}, "NUMAT 1 THICK 2 MINSTR 0.001", 5, 5.0e-4, 0, 0},  // no source: zeros
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.card + " TSHEAR\nNEXT\n");
    // type 91 has a single props entry, the others 40
    tk::add_material(1, r.type, r.matdef, ramp(r.type == 91 ? 7 : 80), {0.0},
                     r.type == 91 ? std::vector<double>{0.0} : ramp(40, 1000));
    const section& s = tk::read_section(sc_shel2);
    EXPECT_EQ(s.iprop(2), r.nvar) << r.type;
    EXPECT_EQ(s.iprop(4), 1);
    EXPECT_EQ(s.rprop(4), r.minstr) << r.type;
    for (int i = 0; i < 4; ++i) {
      // A positive first reads prope, filled with 1, 2, 3 and so on; the negative rows all use -1,
      // so props(1..4) supply 1001 to 1004. For type 5, first = 16 leads to rprop(5) = 2 * 16 =
      // 32.
      const double src = r.first > 0 ? r.first + i : (r.first < 0 ? 1001 + i : 0.0);
      EXPECT_EQ(s.rprop(5 + i), 2 * src) << r.type << " " << i;
      // The factor is t * t^2/12 with t = 2. The division rounds, hence the tolerant comparison
      // here, while the membrane products above are whole numbers and compare exactly.
      EXPECT_DOUBLE_EQ(s.rprop(9 + i), 2 * src * 4 / 12) << r.type << " " << i;
    }
    // Both damage groups are scalars with one value each, so the number of groups and the number
    // of values agree.
    EXPECT_EQ(s.secdef(4), r.groups);
    EXPECT_EQ(s.secdef(5), r.groups);
    if (r.groups == 2) {
      const postv* g = s.postp.get();
      // A failed ASSERT leaves the whole test, which keeps the lines below from dereferencing a
      // null group.
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->name[0], "Damage//Average");
      EXPECT_EQ(g->name[1], "Average_damage");
      ASSERT_NE(g->next, nullptr);
      EXPECT_EQ(g->next->name[0], "Damage//Maximum");
      EXPECT_EQ(g->next->name[1], "Maximum_damage");
      EXPECT_EQ(g->next->next, nullptr);
    }
  }
}

// The warning depends on matdef(5) and also on the material being plastic: the elastic row has the
// same matdef(5) = 6 as the Yoshida-Uemori row but gets neither variables nor a warning.
TEST(Shell2Section, KinematicHardeningWarning) {
  struct row {
    std::initializer_list<std::pair<int, int>> matdef;
    int nvar;
    bool warning;
  };
  const row rows[] = {
      {{{5, 2}}, 4, true},           // Mises with linear kinematic hardening
      {{{5, 6}}, 16, false},         // Yoshida-Uemori
      {{{3, 1}, {5, 6}}, 0, false},  // elastic
      {{{5, 1}}, 4, false},
  };
  for (const row& r : rows) {
    tk::card_deck deck("NUMAT 1 THICK 1\nNEXT\n");
    tk::add_plastic1(1, 200, 0.25, {}, r.matdef);
    const section& s = tk::read_section(sc_shel2);
    EXPECT_EQ(s.iprop(2), r.nvar);
    const strings l = deck.listing();
    const int at = section_shell12_test_find_line(l, " **************** WARNING **************************");
    // Checks both directions: the warning must appear for the first row and must be absent for the
    // others.
    EXPECT_EQ(at >= 0, r.warning);
    if (at >= 0) {
      ASSERT_LT(at + 2, int(l.size()));
      EXPECT_EQ(l[at + 1], "");
      EXPECT_EQ(l[at + 2], " kinematic hardening ignored for section type SHELL2");
      // The listing is compared line by line, the run log as one text, so the empty line between
      // banner and message shows up here as two newlines in a row.
      EXPECT_NE(deck.run_log().find(" **************** WARNING **************************\n\n"
                                    " kinematic hardening ignored for section type SHELL2\n"),
                std::string::npos);
    }
  }
}

TEST(Shell2Section, RigidMaterialEndsAfterThePropertyCard) {
  tk::card_deck deck("NUMAT 1 THICK 2 NLAYR 2 LBLFLC 3 LBLTFC 4 MINSTR 0.002 TSHEAR\nFLCDEF\n");
  tk::add_material(1, 1, {{2, 1}}, {0, 0, 0, 0, 7.8});
  const section& s = tk::read_section(sc_shel2);
  // The slots are layers, internal variables, LBLFLC, TSHEAR and LBLTFC. The two labels are
  // therefore not neighbours.
  const int ip[5] = {2, 0, 3, 1, 4};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.iprop(i), ip[i - 1]) << i;
  const double rp[4] = {2, 0, 1000, 0.002};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(s.rprop(i), rp[i - 1]) << i;
  // Slots 5 to 12 are the stiffness and 13 to 14 the factors of the two layers. The length of the
  // layout still counts them, but a rigid material leaves them 0.
  for (int i = 5; i <= 14; ++i) EXPECT_EQ(s.rprop(i), 0.0) << i;
  expect_next_card("FLCDEF");  // no block is read for it
}

// The reader accepts an FLCDEF block and then a TFCDEF block, in that order. The second case
// expects tpflc to be null although the first one set it, so the curve databases must be empty
// again when a new deck starts.
TEST(Shell2Section, CurveBlocksThatFollow) {
  const std::string flc = "FLCDEF LABEL 2\n0 30\n10 20\n0 0 0 0\nEND_FLC\n";
  const std::string tfc = "TFCDEF LABEL 6\n0 0.5\n0.3 0.4\n0 0 0 0\nEND_TFC\n";
  {
    tk::card_deck deck("NUMAT 1 THICK 1 LBLFLC 2 LBLTFC 3\n" + flc + tfc + "NEXT\n");
    tk::add_elastic1(1, 200, 0.25);
    const section& s = tk::read_section(sc_shel2);
    EXPECT_EQ(s.iprop(3), 2);
    // The property card asked for label 3, but the TFCDEF block that follows has label 6, and the
    // block's label wins.
    EXPECT_EQ(s.iprop(5), 6);
    ASSERT_NE(flc_db::tpflc, nullptr);
    EXPECT_EQ(flc_db::tpflc->lbl, 2);
    ASSERT_NE(tfc_db::tptfc, nullptr);
    EXPECT_EQ(tfc_db::tptfc->lbl, 6);
    expect_next_card("NEXT");
  }
  {
    // the fracture curve first: the FLCDEF card after it is left to the caller
    tk::card_deck deck("NUMAT 1 THICK 1\n" + tfc + flc);
    tk::add_elastic1(1, 200, 0.25);
    const section& s = tk::read_section(sc_shel2);
    EXPECT_EQ(s.iprop(3), 0);
    EXPECT_EQ(s.iprop(5), 6);
    EXPECT_EQ(flc_db::tpflc, nullptr);
    expect_next_card("FLCDEF");
  }
}

TEST(Shell2Section, ReadThroughTheMaterialBlock) {
  tk::card_deck deck(
      "MATERIAL\n"
      "DEFINITION: MATNO = 8, MATYPE = 8\n"
      "YOUNG = 200, POISS = 0.25, DENS = 2, VISCO = 0.5\n"
      "END_MATERIAL\n"
      "SECTION\n"
      "DEFINITION: SECNO = 4, SECTYP = SHELL2\n"
      "NUMAT = 8, THICK = 0.5, NLAYR = 5\n"
      "END_SECTION\n"
      "END_STRATEGY\n");
  mat_inp();
  ASSERT_EQ(psecs.size(), 1);
  const section& s = *psecs(1).p;
  EXPECT_EQ(s.secno, 4);
  EXPECT_EQ(s.secty, 12);
  // The section points at the material entry itself, so the check compares addresses and not
  // contents.
  EXPECT_EQ(s.mtbas, pmats(1).p);
  EXPECT_EQ(s.secdef(2), 17);
  // This is E/(1 - nu^2) with 1 - 0.0625 = 0.9375. The shear modulus below is 200/(2 * 1.25) = 80,
  // and both are multiplied by the thickness 0.5.
  const double c = 200 / 0.9375;
  EXPECT_DOUBLE_EQ(s.rprop(5), 0.5 * c);
  EXPECT_DOUBLE_EQ(s.rprop(6), 0.5 * 0.25 * c);
  EXPECT_DOUBLE_EQ(s.rprop(8), 0.5 * 80);
  EXPECT_NEAR(s.rprop(15), -1.5 / 0.5, 1e-14);  // the middle of five layers
}

// NVAR must match the sum over the groups: one scalar, a vector of 3 and another scalar give 5
// values in 3 groups.
TEST(PostProcessBlock, GroupsNamesAndCounts) {
  tk::card_deck deck(
      "NUMAT 1 THICK 1\n"
      "POSTPR NVAR 5\n"
      "SCALAR NAME 'Eq_strain'\n"
      "VECTOR NAME 'Ux' 'Uy' 'Uz' DIM 3\n"
      "SCALAR NAME 'A_rather_long_name' 'dropped'\n"
      "ENDPOS\n"
      "NEXT\n");
  tk::add_material(1, 30, {{2, 2}}, ramp(10));
  const section& s = tk::read_section(sc_shel2);
  EXPECT_EQ(s.secdef(4), 3);
  EXPECT_EQ(s.secdef(5), 5);
  EXPECT_EQ(s.iprop(2), 0);
  // The material has nonzero properties, but type 30 is no source of stiffness, so the membrane
  // and bending slots stay 0.
  for (int i = 5; i <= 12; ++i) EXPECT_EQ(s.rprop(i), 0.0);
  const postv* g = s.postp.get();
  ASSERT_NE(g, nullptr);
  // The type codes seen in this test are 0 for a scalar, 1 for a vector and 2 for a tensor. A
  // scalar keeps dim 0.
  EXPECT_EQ(g->type, 0);
  EXPECT_EQ(g->dim, 0);
  EXPECT_EQ(g->name[0], "Eq_strain");
  g = g->next.get();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->type, 1);
  EXPECT_EQ(g->dim, 3);
  EXPECT_EQ(g->name[0], "Ux");
  EXPECT_EQ(g->name[1], "Uy");
  EXPECT_EQ(g->name[2], "Uz");
  EXPECT_EQ(g->name[3], "");
  g = g->next.get();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->name[0], "A_rather_long_n");  // 15 characters
  EXPECT_EQ(g->name[1], "");                 // a scalar keeps one name
  EXPECT_EQ(g->next, nullptr);
  const strings l = deck.listing();
  const std::string head = "         Variable Name ........................ NAME   = ";
  const int at = section_shell12_test_find_line(l, head + "Ux");
  ASSERT_GE(at, 0);
  ASSERT_LT(at + 2, int(l.size()));
  // Only the first name of a group follows the label; the others are indented to stand below it.
  EXPECT_EQ(l[at + 1], std::string(57, ' ') + "Uy");
  EXPECT_EQ(l[at + 2], std::string(57, ' ') + "Uz");
  EXPECT_GE(section_shell12_test_find_line(l, head + "Eq_strain"), 0);
  expect_next_card("NEXT");

  // without NVAR any count passes; a tensor of dimension 3 counts 6 values
  tk::card_deck deck2("NUMAT 1 THICK 1\nPOSTPR\nTENSOR NAME 'S' DIM 3\nENDPOS\nNEXT\n");
  tk::add_material(1, 30, {}, ramp(10));
  const section& s2 = tk::read_section(sc_shel1);
  EXPECT_EQ(s2.secdef(4), 1);
  EXPECT_EQ(s2.secdef(5), 6);
  EXPECT_EQ(s2.postp->type, 2);
  EXPECT_EQ(s2.postp->dim, 3);
  expect_next_card("NEXT");

  // no POSTPR card: the card is left to the caller
  tk::card_deck deck3("NUMAT 1 THICK 1\nNEXT\n");
  tk::add_material(1, 30, {}, ramp(10));
  EXPECT_EQ(tk::read_section(sc_shel1).secdef(4), 0);
  expect_next_card("NEXT");
}
