// MATERIAL blocks of types 5, 6, 7, 9, 12, 30, 91 and 92 read through the
// block reader: matdef and the prope/propp/props vectors against the values
// worked out by hand from the slot tables, the listing lines, and each
// reader's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

// Stands for an entry the reader fills with the largest finite double, as in propp slot 5 of the
// plastic materials below. expect_vector treats it apart and asks for exact equality.
constexpr double big = std::numeric_limits<double>::max();

// Wraps material cards in the keywords that open and close the block and then end the input.
// END_MATERIAL is appended directly, so the last card passed in must end with a newline or the two
// would run together on one line.
std::string block(const std::string& materials) {
  return "MATERIAL\n" + materials + "END_MATERIAL\nSECTION\nEND_SECTION\nEND_STRATEGY\n";
}

// Looks up a stored material by number. A missing one throws, so the test fails with the number in
// the message instead of dereferencing a null pointer. The reference points at the stored record
// and not at a copy, so do not hold it across a reset.
const mater& material(int matno) {
  bool found = false;
  mater* m = nullptr;
  mat_search(matno, found, m);
  if (!found) throw std::runtime_error("material " + std::to_string(matno) + " missing");
  return *m;
}

// A vector of n zeros with the given slots set.
std::vector<double> slots(int n, const std::map<int, double>& set) {
  // Slot numbers count from 1 as in the tables, so {5, big} lands in v[4]. The at() call throws if
  // a slot lies outside 1..n, which catches a typing slip in an expectation.
  std::vector<double> v(n, 0.0);
  for (const auto& [k, x] : set) v.at(k - 1) = x;
  return v;
}

// Compares a 1-based reader vector with a 0-based expectation. The whole length is checked even
// when from and to narrow the slots compared; a negative to means up to the last slot.
void expect_vector(const rvec& got, const std::vector<double>& want, const std::string& what, int from = 1,
                   int to = -1) {
  // A fatal assertion in a helper returns from the helper only: the loop below cannot run past the
  // shorter vector, but the calling test carries on with its next check.
  ASSERT_EQ(got.size(), std::ptrdiff_t(want.size())) << what;
  if (to < 0) to = int(want.size());
  for (int k = from; k <= to; ++k) {
    const double w = want[k - 1];
    if (w == big) {
      EXPECT_EQ(got(k), big) << what << " slot " << k;
    } else {
      // The tolerance is relative, with a tiny absolute part so that an expected zero can still be
      // compared. For a density of 7.8e-9 the two parts are 7.8e-21 and 1e-20, so small values are
      // still held to many digits.
      EXPECT_NEAR(got(k), w, 1e-12 * std::abs(w) + 1e-20) << what << " slot " << k;
    }
  }
}

// Checks the twelve control integers and then that entries 9, 10 and 11 equal the real lengths of
// prope, propp and props. The last loop pins those entries, so a list such as {..., 80, 29, 1, 0}
// also fixes the three array sizes. The list must hold at least twelve values.
void expect_matdef(const mater& m, const std::vector<int>& want) {
  for (int k = 1; k <= 12; ++k)
    EXPECT_EQ(m.matdef(k), want[k - 1]) << "material " << m.matno << " matdef " << k;
  EXPECT_EQ(m.prope.size(), m.matdef(9));
  EXPECT_EQ(m.propp.size(), m.matdef(10));
  EXPECT_EQ(m.props.size(), m.matdef(11));
}

// Isotropic constants in the orthotropic layout of types 5 and 7: slots
// 7..28 and the 4x4 and 6x6 matrices 29..80, from E and nu by hand.
void isotropic_ortho(std::vector<double>& v, double e, double nu) {
  // Shear modulus, Lame's constant and the plane-stress factor E/(1 - nu^2). E = 210000 and nu =
  // 0.3 give g = 80769.2, lam = 121153.8 and q = 230769.2. At nu = 0.5 lam would divide by zero,
  // so the helper suits compressible data only. Slots 1 to 6 are left to the caller, and v must
  // already hold 80 entries.
  const double g = e / (2 * (1 + nu)), lam = e * nu / ((1 + nu) * (1 - 2 * nu)), q = e / (1 - nu * nu);
  for (int i = 0; i < 3; ++i) {
    v[6 + i] = e;
    v[9 + i] = nu;
    v[12 + i] = g;
  }
  // The plane-stress terms are stored twice: packed as 11, 12, 22 and shear in slots 16 to 19,
  // then as a full 3x3 matrix in slots 20 to 28.
  const double ps[4] = {q, nu * q, q, g};
  for (int i = 0; i < 4; ++i) v[15 + i] = ps[i];
  const double c3[9] = {q, nu * q, 0, nu * q, q, 0, 0, 0, g};
  for (int i = 0; i < 9; ++i) v[19 + i] = c3[i];
  // The 4x4 matrix orders its components as 1, 2, in-plane shear, 3, so the shear term sits third
  // on the diagonal and the couplings to the thickness direction come last. With the numbers above
  // the normal diagonal is a = 282692.3.
  const double a = lam + 2 * g;
  const double c4[16] = {a, lam, 0, lam, lam, a, 0, lam, 0, 0, g, 0, lam, lam, 0, a};
  for (int i = 0; i < 16; ++i) v[28 + i] = c4[i];
  // The 6x6 matrix is filled column by column with the three normal components first and the
  // shears after them. Entry (4,4) goes to v[44 + 3 + 18] = v[65], which is slot 66.
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i)
      v[44 + (i - 1) + 6 * (j - 1)] = i <= 3 && j <= 3 ? (i == j ? a : lam) : (i == j ? g : 0.0);
}

// The orthotropic plastic material of type 5 given by tensor components,
// used as a component by the mixture and composite tests.
const std::string type5_tensor =
    "DEFINITION: MATNO = 2, MATYPE = 5, HILL48, IHSATU, ELVIPL\n"
    "D1111 100 D1122 30 D2222 80 D1212 25 DENS 1E-9\n"
    "UNIAX 5 HARDS 7 SATEXP 2 REFLST 9 S90 1.25 SXY 0.8 VISCO 2 HDEXP 3 RSEXP 4\n";

// Material number 6, the isotropic partner of the string above. It must be placed ahead of the
// mixtures in a block, since their MATER cards look up materials already defined.
const std::string type7_isotropic =
    "DEFINITION: MATNO = 6, MATYPE = 7, ELASTI\n"
    "YOUNG 210000 POISS 0.3 DENS 7.8E-9\n";

// The block reader in a three-dimensional model.
void read_block() {
  // The dimension is a global of the control database, so it is set on each read and no test
  // depends on what an earlier one left there. The function takes no arguments, which lets
  // catch_stop call it directly.
  ctrl_db::ndime = 3;
  mat_inp();
}

// Stops of a block, with the message.
void expect_stops(const std::string& materials, const std::string& message) {
  // Each call gets a deck of its own, and the deck must outlive the read because its run log is
  // searched afterwards. The message is compared whole, so a stop raised by a different check in
  // the same reader fails the test too.
  tk::card_deck deck(block(materials));
  const auto s = tk::catch_stop(read_block);
  EXPECT_TRUE(s.stopped) << materials;
  EXPECT_EQ(s.message, message) << materials;
  EXPECT_NE(deck.run_log().find(" " + message + "\n"), std::string::npos) << message;
}

}  // namespace

TEST(MaterialType5, EngineeringDataWithHill48) {
  tk::card_deck deck(
      block("DEFINITION: MATNO = 1, MATYPE = 5, HILL48, IHLINE\n"
            "E1 200000 E2 100000 E3 50000 NU12 0.3 NU13 0.2 NU23 0.25 /\n"
            "G12 40000 G13 30000 G23 20000 DENS 7.8E-9\n"
            "UNIAX 300 HARDS 1000 S90 1.1 SXY 0.9\n"));
  read_block();
  const mater& m = material(1);
  // Entry 4 is 2 here for IHLINE and 4 for IHSATU in the next test; the same number comes back in
  // propp slot 21. Entry 8 is 1234 for engineering constants and 1 for tensor components.
  expect_matdef(m, {3, 3, 3, 2, 1, 0, 0, 1234, 80, 29, 1, 0});
  // plane stress from the inverse of the compliance block (S11, S12, S22, S33)
  const double s11 = 1 / 2e5, s12 = -0.3 / 1e5, s22 = 1 / 1e5, det = s11 * s22 - s12 * s12;
  const double q11 = s22 / det, q12 = -s12 / det, q22 = s11 / det, q66 = 40000;
  std::vector<double> e = slots(
      80, {{1, 200000}, {2, 0.7},   {3, 62500},  {5, 7.8e-9}, {7, 200000}, {8, 100000}, {9, 50000}, {10, 0.3},
           {11, 0.2},   {12, 0.25}, {13, 40000}, {14, 30000}, {15, 20000}, {16, q11},   {17, q12},  {18, q22},
           {19, q66},   {20, q11},  {21, q12},   {23, q12},   {24, q22},   {28, q66}});
  // The comparison ends at slot 28 because the larger matrices behind it are checked through their
  // inverses instead. Slots left out of the map, such as 4, 6 and 22, are expected to be zero.
  expect_vector(m.prope, e, "prope", 1, 28);
  // the 4x4 and 6x6 matrices invert the compliances they come from
  const double s4[4][4] = {{s11, s12, 0, -0.2 / 5e4},
                           {s12, s22, 0, -0.25 / 5e4},
                           {0, 0, 1 / 4e4, 0},
                           {-0.2 / 5e4, -0.25 / 5e4, 0, 1 / 5e4}};
  // Multiplies the stored stiffness by the compliance and expects the identity, which avoids
  // writing out an inverse by hand. Storage is by columns: entry (1,4) is read from slot 28 + 1 +
  // 12 = 41.
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      double p = 0;
      for (int k = 1; k <= 4; ++k) p += m.prope(28 + i + 4 * (k - 1)) * s4[k - 1][j - 1];
      EXPECT_NEAR(p, i == j ? 1.0 : 0.0, 1e-12) << i << j;
    }
  const double s6[3][3] = {{1 / 2e5, -0.3 / 2e5, -0.2 / 2e5},
                           {-0.3 / 2e5, 1 / 1e5, -0.25 / 1e5},
                           {-0.2 / 2e5, -0.25 / 1e5, 1 / 5e4}};
  // Normal and shear components do not couple in this matrix, so the leading 3x3 block can be
  // inverted alone. The columns are still six apart, hence the factor 6, and two shear diagonals
  // are read directly after the loop.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      double p = 0;
      for (int k = 1; k <= 3; ++k) p += m.prope(44 + i + 6 * (k - 1)) * s6[k - 1][j - 1];
      EXPECT_NEAR(p, i == j ? 1.0 : 0.0, 1e-12) << i << j;
    }
  EXPECT_EQ(m.prope(44 + 4 + 18), 40000.0);  // (4,4)
  EXPECT_EQ(m.prope(80), 20000.0);           // (6,6)

  // the thirteen constants of the return mapping (R1 = 1, R2 = S90)
  const double dl = q11 * q11 - q12 * q12, p = q11 / dl, o = -q12 / dl, r2 = 1.1;
  const std::vector<double> pp = slots(29, {{1, 300},
                                            {2, 1000},
                                            {5, big},
                                            {8, 1.1},
                                            {9, 1},
                                            {10, 0.9},
                                            {17, 300},
                                            {18, 1000},
                                            {21, 2},
                                            {22, 1},
                                            {23, 1.1},
                                            {24, 0.9},
                                            {25, q11 * p + q12 * o / r2},
                                            {26, q12 * p + q22 * o / r2},
                                            {27, q11 * o + q12 * p / r2},
                                            {28, q12 * o + q22 * p / r2},
                                            {29, q66 / ((q11 - q12) / 2)}});
  expect_vector(m.propp, pp, "propp");
  // A vector with no data still has length 1 and holds a single zero, in agreement with entry 11
  // of matdef.
  expect_vector(m.props, {0.0}, "props");
  EXPECT_TRUE(tk::has_line(deck.listing(),
                           tk::echo_line(" Strength Ratio in local X2 direct.", "S90", "    1.1000    ")));
}

TEST(MaterialType5, TensorDataViscoplasticAndPlane) {
  // Three materials in one block show that settings of one definition do not leak into the next:
  // number 2 has hardening and viscosity, numbers 3 and 4 have neither. The read goes through
  // catch_stop because the result also holds the screen text, needed for the warning below.
  tk::card_deck deck(block(type5_tensor + "DEFINITION: MATNO = 3, MATYPE = 5, ELASTI\n"
                                          "E1 200000 E2 100000 NU12 0.3 DENS 1\n"
                                          "DEFINITION: MATNO = 4, MATYPE = 5\n"
                                          "D1111 1 D1122 0 D2222 1 D1212 1 DENS 1\n"));
  const auto s = tk::catch_stop(read_block);
  ASSERT_FALSE(s.stopped) << s.message;
  {  // tensor data without the 33 stiffness: the matrices are the components
    const mater& m = material(2);
    // ELVIPL sets entry 6 to 3 and lengthens propp from 29 to 30 slots.
    expect_matdef(m, {3, 3, 3, 4, 1, 3, 0, 1, 80, 30, 1, 0});
    const std::vector<double> e = slots(80, {{5, 1e-9},
                                             {7, 100},
                                             {8, 30},
                                             {9, 80},
                                             {10, 25},
                                             {16, 100},
                                             {17, 30},
                                             {18, 80},
                                             {19, 25},
                                             {20, 100},
                                             {21, 30},
                                             {23, 30},
                                             {24, 80},
                                             {28, 25},
                                             {29, 100},
                                             {30, 30},
                                             {33, 30},
                                             {34, 80},
                                             {39, 25},
                                             {45, 100},
                                             {46, 30},
                                             {51, 30},
                                             {52, 80},
                                             {66, 25}});
    expect_vector(m.prope, e, "prope");
    // slot 30 keeps RSEXP; 28 and 29 hold the last two mapping constants
    const std::vector<double> p = slots(30, {{1, 5},
                                             {2, 7},
                                             {3, 2},
                                             {4, 9},
                                             {5, big},
                                             {8, 1.25},
                                             {9, 1},
                                             {10, 0.8},
                                             {17, 5},
                                             {18, 7},
                                             {19, 2},
                                             {20, 9},
                                             {21, 4},
                                             {22, 1},
                                             {23, 1.25},
                                             {24, 0.8},
                                             {25, 9280.0 / 9100},
                                             {26, 1080.0 / 9100},
                                             {27, -600.0 / 9100},
                                             {28, 5500.0 / 9100},
                                             {29, 25.0 / 35},
                                             {30, 4}});
    expect_vector(m.propp, p, "propp");
  }
  {  // plane engineering data: G12 defaults, nu21 = 0.6 is warned about
    const mater& m = material(3);
    expect_matdef(m, {3, 3, 1, 0, 0, 0, 0, 1234, 80, 1, 1, 0});
    // The denominator is 1 - nu12 * nu21 = 1 - 0.3 * 0.6 = 0.82. The defaulted G12 is the
    // reciprocal of 1/E1 + 1/E2 + 2 * nu12/E1 = 5e-6 + 1e-5 + 3e-6 = 1.8e-5.
    const double g12 = 1 / 1.8e-5, q11 = 2e5 / 0.82, q12 = 6e4 / 0.82, q22 = 1e5 / 0.82;
    // No E3 is given, so everything for the thickness direction stays zero, including both
    // matrices in slots 29 to 80. This time the full vector is compared, which proves it.
    const std::vector<double> e = slots(80, {{1, 200000},
                                             {2, 0.6},
                                             {3, 62500},
                                             {5, 1},
                                             {7, 200000},
                                             {8, 100000},
                                             {10, 0.3},
                                             {13, g12},
                                             {16, q11},
                                             {17, q12},
                                             {18, q22},
                                             {19, g12},
                                             {20, q11},
                                             {21, q12},
                                             {23, q12},
                                             {24, q22},
                                             {28, g12}});
    expect_vector(m.prope, e, "prope");
    expect_vector(m.propp, {0.0}, "propp");
    // The same warning must reach both the screen and the listing, and it must not stop the run.
    EXPECT_NE(s.screen.find("WARNING NU21 > 0.5,   NU_21=  0.600\n"), std::string::npos);
    EXPECT_TRUE(tk::has_line(deck.listing(), "WARNING NU21 > 0.5,   NU_21=  0.600"));
  }
  {  // no yield word and no plastic card: elastic, with the plastic length kept
    const mater& m = material(4);
    // The first seven entries equal those of the ELASTI material above. Only the length of propp
    // differs, 29 against 1, because the definition card did not say that the material is elastic.
    expect_matdef(m, {3, 3, 1, 0, 0, 0, 0, 1, 80, 29, 1, 0});
    expect_vector(m.propp, std::vector<double>(29, 0.0), "propp");
  }
}

TEST(MaterialType5, Refusals) {
  // Elastic cards that the reader accepts, needed by the last two cases because their refusal
  // depends on strength ratios from the plastic card. The first four blocks hold no data card, so
  // those refusals must come from the definition alone.
  const std::string el = "E1 1 E2 1 NU12 0.1 DENS 1\n";
  expect_stops("DEFINITION: MATNO = 1, MATYPE = 5, ISOTRO\n", "MINP05: mtype = 5 must be ORTHOTROPIC");
  expect_stops("DEFINITION: MATNO = 1, MATYPE = 5, HILL79\n", "MINP05: mtype = 5 cannot use HILL79/90");
  expect_stops("DEFINITION: MATNO = 1, MATYPE = 5, IHPOIN\n", "MINP05: mtype = 5 cannot use IHPOINT");
  expect_stops("DEFINITION: MATNO = 1, MATYPE = 5, KHLINE\n", "MINP05: mtype = 5 cannot use KIN-HARD");
  // zero strength ratios: MISES, or HILL48 with S45 in place of SXY
  expect_stops("DEFINITION: MATNO = 1, MATYPE = 5, MISES, IHLINE\n" + el + "UNIAX 1\n",
               "MINP05: mtype = 5 plasticity needs HILL48 with S90 and SXY greater than 0");
  expect_stops("DEFINITION: MATNO = 1, MATYPE = 5, HILL48, IHLINE\n" + el + "UNIAX 1 S90 1 S45 1\n",
               "MINP05: mtype = 5 plasticity needs HILL48 with S90 and SXY greater than 0");
}

TEST(MaterialType6, RubberWithLinearHardening) {
  tk::card_deck deck(
      block("DEFINITION: MATNO = 4, MATYPE = 6, RUBBER, MISES, IHLINE\n"
            "HYPERE NEOHOO\n"
            "DENS 2 C10 0.5\n"
            "UNIAX 10 HARDS 2\n"
            "DEFINITION: MATNO = 5, MATYPE = 6, ELASTI\n"
            "HYPERE NEOHOO\n"
            "DENS 2 C10 0.5 COMPRE 0.2\n"));
  read_block();
  const mater& m = material(4);
  expect_matdef(m, {3, 2, 2, 2, 1, 0, 0, 3, 22, 16, 1, 0});
  // C10 = 0.5 gives a shear modulus of 1, and the bulk modulus is 10 when no COMPRE is read. Then
  // E = 9 * 10 * 1 / (30 + 1) = 90/31 and nu = (30 - 2) / (2 * 31) = 14/31.
  const double e = 90.0 / 31, nu = 14.0 / 31, c = e / (1 - nu * nu);
  expect_vector(m.prope,
                slots(22, {{1, e},
                           {2, nu},
                           {3, 1},
                           {4, 10},
                           {5, 2},
                           {7, 0.5},
                           {9, 0.1},
                           {19, c},
                           {20, nu * c},
                           {21, c},
                           {22, e / (2 * (1 + nu))}}),
                "prope");
  expect_vector(m.propp, slots(16, {{1, 10}, {2, 2}, {5, big}}), "propp");
  const mater& el = material(5);
  expect_matdef(el, {3, 2, 1, 0, 0, 0, 0, 3, 22, 1, 1, 0});
  // COMPRE is the reciprocal of the bulk modulus: 0.2 on the card is stored as 5 in slot 4.
  EXPECT_EQ(el.prope(4), 5.0);
}

TEST(MaterialType6, Refusals) {
  // Hyperelastic and plastic cards for the HILL48 case. The four cases before it are refused on
  // the definition card, so they need no data behind it.
  const std::string cards = "HYPERE NEOHOO\nDENS 1 C10 1\nUNIAX 1\n";
  expect_stops("DEFINITION: MATNO = 1, MATYPE = 6, ORTHOT\n", "MINP06: mtype=6  must be ISOTROPIC");
  expect_stops("DEFINITION: MATNO = 1, MATYPE = 6, HILL90\n", "MINP06: mtype=6  cannot use HILL79/90");
  expect_stops("DEFINITION: MATNO = 1, MATYPE = 6, IHSATU\n", "MINP06: mtype=6  can use IHLINE only");
  expect_stops("DEFINITION: MATNO = 1, MATYPE = 6, KHSATU\n", "MINP06: mtype=6  cannot use KIN-HARD");
  expect_stops("DEFINITION: MATNO = 1, MATYPE = 6, HILL48\n" + cards, "MINP06: rubbers are isotropic");
}

TEST(MaterialType7, DamageIsotropicRigidAndOrthotropic) {
  tk::card_deck deck(
      block("DEFINITION: MATNO = 5, MATYPE = 7\n"
            "YOUNG 210000 POISS 0.3 DENS 7.8E-9\n"
            "SIGAS 100 ENE 10 GDTEN 0.5\n"
            "DEFINITION: MATNO = 6, MATYPE = 7, RIGID\n"
            "DENS 3\n"
            "DEFINITION: MATNO = 7, MATYPE = 7, ORTHOT\n"
            "E1 300 E2 200 E3 100 NU12 0.1 NU13 0.1 NU23 0.1 DENS 1\n"
            "GDTEN 0\n"));
  read_block();
  {  // isotropic data held as orthotropic engineering data
    const mater& m = material(5);
    expect_matdef(m, {3, 3, 7, 0, 0, 0, 0, 1234, 80, 7, 1, 0});
    const double e = 210000, nu = 0.3;
    // Slots 3 and 4 are the shear and bulk moduli: 2 * (1 + 0.3) = 2.6 and 3 * (1 - 2 * 0.3) = 1.2
    // divide E. The helper on the next line fills the orthotropic layout from slot 7 onwards.
    std::vector<double> v = slots(80, {{1, e}, {2, nu}, {3, e / 2.6}, {4, e / 1.2}, {5, 7.8e-9}});
    isotropic_ortho(v, e, nu);
    for (int k = 1; k <= 80; ++k) EXPECT_NEAR(m.prope(k), v[k - 1], 1e-9 * std::abs(v[k - 1]) + 1e-20) << k;
    // SIGAS, ENE and GDTEN go to slots 1, 2 and 5 as read; the 1 in slot 3 is a default, since no
    // card gives it.
    expect_vector(m.propp, {100, 10, 1, 0, 0.5, 0, 0}, "propp");
  }
  {  // rigid: 80 entries, only the density; the plastic card was END_MATERIAL's turn
    const mater& m = material(6);
    expect_matdef(m, {3, 1, 1, 0, 0, 0, 0, 0, 80, 7, 1, 0});
    expect_vector(m.prope, slots(80, {{5, 3}}), "prope");
    expect_vector(m.propp, std::vector<double>(7, 0.0), "propp");
  }
  {  // orthotropic: the damage defaults take Young's modulus E1
    const mater& m = material(7);
    EXPECT_EQ(m.prope(1), 300.0);
    // With no SIGAS the first slot becomes 1000 * E1 = 300000, and ENE becomes 1. GDTEN 0 counts
    // as not given, so slot 5 is worked out as 1000 * 300000^2 / 300 = 3e11.
    expect_vector(m.propp, {300000, 1, 1, 0, 1000 * 300000.0 * 300000.0 / 300, 0, 0}, "propp");
  }
}

TEST(MaterialType7, Refusals) {
  // None of these blocks has a data card, so the yield function and the elasticity model are both
  // judged on the definition card.
  expect_stops("DEFINITION: MATNO = 1, MATYPE = 7, HILL48\n", "MINP07: mtype = 7 invalid Yield Function");
  expect_stops("DEFINITION: MATNO = 1, MATYPE = 7, BBC03\n", "MINP07: mtype = 7 invalid Yield Function");
  expect_stops("DEFINITION: MATNO = 1, MATYPE = 7, ELASYU\n",
               "MINP07: mtype = 7 must be defined RIGID, ISOTRO or ORTHOT");
}

TEST(MaterialType9, MixtureOfAnIsotropicAndAnOrthotropicComponent) {
  // The fractions add up to 0.8 and not to 1, on purpose: the stored values must be divided by the
  // sum, which turns 0.6 and 0.2 into 0.75 and 0.25.
  tk::card_deck deck(block(type7_isotropic + type5_tensor +
                           "DEFINITION: MATNO = 9, MATYPE = 9\n"
                           "NUCOM 2\n"
                           "MATER 6 FRACT 0.6\n"
                           "MATER 2 FRACT 0.2\n"));
  read_block();
  const mater& m = material(9);
  expect_matdef(m, {2, 3, 3, 1, 1, 0, 0, 2, 24, 26, 4, 0});
  const double e = 210000, nu = 0.3, w = 1 / (1 - nu * nu), g = e / 2.6;
  // Five stiffness terms per component, the fifth being (q1 - q2)/2. For the isotropic material
  // this equals the shear modulus; for the orthotropic one it is (100 - 30)/2 = 35 and differs
  // from the real shear term 25.
  const double qa[5] = {e * w, nu * e * w, e * w, g, g};  // q5 = (q1 - q2)/2 = G
  const double qb[5] = {100, 30, 80, 25, 35};
  // The orthotropic component enters the mean with the modulus (100 + 80)/2 * (1 - 0.3^2) = 81.9
  // and Poisson's ratio 0.3. Both sums are divided by 0.8 in the map below.
  const double se = e * 0.6 + (100 + 80) * (1 - 0.09) / 2 * 0.2, snu = 0.3 * 0.6 + 0.3 * 0.2;
  // After the averaged constants come the material numbers 6 and 2 in slots 7 and 8, their types 7
  // and 5 in 9 and 10, and the scaled fractions in 11 and 12. The component stiffnesses follow
  // from slot 15, five slots each, which ends the vector at 24.
  std::map<int, double> ev = {{1, se / 0.8}, {2, snu / 0.8}, {5, (7.8e-9 * 0.6 + 1e-9 * 0.2) / 0.8},
                              {7, 6},        {8, 2},         {9, 7},
                              {10, 5},       {11, 0.75},     {12, 0.25}};
  for (int i = 0; i < 5; ++i) {
    ev[15 + i] = qa[i];
    ev[20 + i] = qb[i];
  }
  expect_vector(m.prope, slots(24, ev), "prope");
  // component 1: elastic (m1..m5 = 0, ratios 1), the isotropic flow map (1, 0, 0, 1, 1)
  std::map<int, double> pv = {{6, 1}, {7, 1}, {8, 1}, {9, 1}, {12, 1}, {13, 1}};
  // The second component's thirteen values, equal to propp slots 17 to 29 of the type 5 material
  // on its own. They start at slot 14, so two components fill 26 slots.
  const double mb[13] = {
      5, 7, 2, 9, 4, 1, 1.25, 0.8, 9280.0 / 9100, 1080.0 / 9100, -600.0 / 9100, 5500.0 / 9100, 25.0 / 35};
  for (int i = 0; i < 13; ++i) pv[14 + i] = mb[i];
  // Reading a slot absent from the map inserts a zero, so unlisted slots are checked as zeros. The
  // absolute tolerance leaves room for rounding in the flow map zeros, slots 10 and 11.
  for (int k = 1; k <= 26; ++k) EXPECT_NEAR(m.propp(k), pv[k], 1e-12 * std::abs(pv[k]) + 1e-15) << k;
  std::vector<double> s(4);
  // props keeps the averaged stiffness, without the fifth term. Its first entry is 0.75 * 230769.2
  // + 0.25 * 100 = 173101.9.
  for (int i = 0; i < 4; ++i) s[i] = (qa[i] * 0.6 + qb[i] * 0.2) / 0.8;
  expect_vector(m.props, s, "props");
}

TEST(MaterialType9, Refusals) {
  // A rubber that is itself read without complaint, so the stop in the second case can only come
  // from its type. In the first case MATER 8 names no defined material, and in the third the
  // fractions sum to zero, which could not be used as a divisor.
  const std::string rubber = "DEFINITION: MATNO = 6, MATYPE = 6, ELASTI\nHYPERE NEOHOO\nDENS 1 C10 1\n";
  expect_stops(type7_isotropic + "DEFINITION: MATNO = 9, MATYPE = 9\nNUCOM 1\nMATER 8 FRACT 1\n",
               "MINP09: NOT FOUND ASSOCIATED MATER");
  expect_stops(rubber + "DEFINITION: MATNO = 9, MATYPE = 9\nNUCOM 1\nMATER 6 FRACT 1\n",
               "MINP09: Base mater. must be 1, 5 or 7");
  expect_stops(
      type7_isotropic + "DEFINITION: MATNO = 9, MATYPE = 9\nNUCOM 2\nMATER 6 FRACT 0\nMATER 6 FRACT 0\n",
      "INMA09: Negative or null VOL fract.");
  // a rigid component has no plane-stress stiffness to mix
  expect_stops(
      "DEFINITION: MATNO = 6, MATYPE = 7, RIGID, ELASTI\nDENS 1\n"
      "DEFINITION: MATNO = 9, MATYPE = 9\nNUCOM 1\nMATER 6 FRACT 1\n",
      "MINP09: Base mater. has no plane-stress stiffness");
}

TEST(MaterialType12, ViscousOgdenWithRelaxation) {
  tk::card_deck deck(
      block("DEFINITION: MATNO = 12, MATYPE = 12\n"
            "ALPHA1 2 MU1 0.5 ALPHA2 4 MU2 0.1 BULK 100 DENS 1E-9\n"
            "UNIAX 10 HARDS 1 TRET 0.5 VREL 2\n"
            "DEFINITION: MATNO = 13, MATYPE = 12, ELASTI\n"
            "ALPHA1 2 MU1 0.5 DENS 1\n"));
  read_block();
  const mater& m = material(12);
  expect_matdef(m, {3, 4, 2, 2, 1, 0, 0, 2, 19, 16, 1, 0});
  // The Young's modulus comes from shear and bulk as 9KG/(3K + G) = 1260/301.4 = 4.180, and
  // Poisson's ratio in slot 2 is then about 0.493, close to incompressible. Slots 13 to 18 repeat
  // the pairs of 7 to 12 for the viscous branch with the moduli multiplied by VREL: 0.5 becomes 1
  // and 0.1 becomes 0.2. The exponents stay the same, and the unused third pair reads 1 and 0 in
  // both.
  const double mu0 = 1.4, e = 9 * 100 * mu0 / (300 + mu0);
  expect_vector(m.prope,
                slots(19, {{1, e},
                           {2, e / (2 * mu0) - 1},
                           {3, mu0},
                           {4, 100},
                           {5, 1e-9},
                           {7, 2},
                           {8, 0.5},
                           {9, 4},
                           {10, 0.1},
                           {11, 1},
                           {13, 2},
                           {14, 1},
                           {15, 4},
                           {16, 0.2},
                           {17, 1},
                           {19, 2}}),
                "prope");
  expect_vector(m.propp, slots(16, {{1, 10}, {2, 1}, {5, big}, {16, 0.5}}), "propp");
  expect_vector(m.props, {0.0}, "props");
  EXPECT_TRUE(tk::has_line(
      deck.listing(), tk::echo_line("!Relaxation time......................", "TRET", "   0.50000    ")));
  // without TRET: submodel 1, no viscous branch
  const mater& el = material(13);
  expect_matdef(el, {3, 4, 1, 2, 0, 0, 0, 1, 19, 16, 1, 0});
  for (int k = 13; k <= 18; ++k) EXPECT_EQ(el.prope(k), 0.0) << k;
  // Slot 19 holds VREL, and 1 when none was read.
  EXPECT_EQ(el.prope(19), 1.0);
}

TEST(MaterialType30, UserMaterialPropertiesAndCurves) {
  // The two materials miss their NPROP in opposite directions: the first announces 3 values and
  // supplies 5, the second announces 4 and supplies 2. The first also carries a curve block, which
  // the reader must finish before it meets the next DEFINITION card.
  tk::card_deck deck(
      block("DEFINITION: MATNO = 30, MATYPE = 30\n"
            "MODEL = ORTHOT, NVARE = 3, SUBMO = 42, NPROP = 3\n"
            "YOUNG 1000 POISS 0.25 DENS 2\n"
            "1.5 2.5 3.5 4.5 5.5\n"
            "CURVED\n"
            "DEFINITION 'F', NUMPTS = 2\n"
            "VALUEX 0 VALUEY 1\n"
            "VALUEX 1 VALUEY 3\n"
            "END_CURVES\n"
            "DEFINITION: MATNO = 31, MATYPE = 30\n"
            "NPROP = 4, SUBMO = 35\n"
            "SHEAR 80 BULK 200 DENS 1 C11 10 C12 3 C33 4\n"
            "7 8\n"));
  read_block();
  const mater& m = material(30);
  // Entry 11 is the number of values really kept, 5, and entry 12 the number of curves. SUBMO 42
  // ends up as 30 in entry 8, while the 35 of the second material is kept.
  expect_matdef(m, {3, 3, 2, 1, 1, 1, 3, 30, 10, 1, 5, 1});
  const double c = 1000 / 0.9375;
  expect_vector(m.prope, {1000, 0.25, 400, 1000 / 1.5, 2, 0, c, 0.25 * c, c, 400}, "prope");
  expect_vector(m.props, {1.5, 2.5, 3.5, 4.5, 5.5}, "props");
  ASSERT_NE(m.chead, nullptr);
  EXPECT_EQ(m.chead->name, "F");
  const mater& n = material(31);
  expect_matdef(n, {3, 2, 2, 1, 1, 1, 1, 35, 10, 1, 4, 0});
  // Here the moduli are given as shear 80 and bulk 200, so E = 9 * 80 * 200 / (600 + 80) = 211.8
  // and nu = (600 - 160) / 1360 = 0.324. In prope the third stiffness, which the card omits, takes
  // the value of C11, and props is padded with zeros up to NPROP.
  const double es = 9.0 * 80 * 200 / 680, nus = 440.0 / 1360;
  expect_vector(n.prope, {es, nus, 80, 200, 1, 0, 10, 3, 10, 4}, "prope");
  expect_vector(n.props, {7, 8, 0, 0}, "props");

  const auto l = deck.listing();
  EXPECT_TRUE(tk::has_line(l, "Elasticity model ..................... MODEL  =  ORTHOTROPIC"));
  EXPECT_TRUE(tk::has_line(l, "Elasticity model ..................... MODEL  =    ISOTROPIC"));
  // Finds the warning and checks the lines after it by offset, so their order matters as well as
  // their text. The assertion on the index stops the test before a failed search could be used as
  // a subscript.
  int at = tk::line_at(l, " WARNING! Number of parameters read (    5)");
  ASSERT_GE(at, 0);
  EXPECT_EQ(l[at + 1], "              is greater that NPROP (    3)");
  EXPECT_EQ(l[at + 2], "          NPROP increased to  (    5)");
  EXPECT_EQ(l[at + 3], "   Material properties (PROPS)");
  EXPECT_EQ(l[at + 4], " PROPS( 1) =    0.150000E+01");
  EXPECT_EQ(l[at + 8], " PROPS( 5) =    0.550000E+01");
  at = tk::line_at(l, " WARNING! Number of parameters read (    2)");
  ASSERT_GE(at, 0);
  EXPECT_EQ(l[at + 1], "              is smaller that NPROP (    4)");
  EXPECT_EQ(l[at + 2], "   Material properties (PROPS)");
  EXPECT_EQ(l[at + 6], " PROPS( 4) =    0.000000E+00");
  // The echo shows NPROP as written on the card, 3, although the array was later extended to 5.
  EXPECT_TRUE(tk::has_line(l, tk::echo_line("!Size of array PROPS...............", "NPROP", "           3")));
}

TEST(MaterialType91, CompositesWithAndWithoutBucklingData) {
  tk::card_deck deck(
      block("DEFINITION: MATNO = 40, MATYPE = 7, ELASTI\n"
            "YOUNG 3000 POISS 0.35 DENS 1.2E-9\n"
            "DEFINITION: MATNO = 41, MATYPE = 5, ELASTI\n"
            "E1 230000 E2 15000 NU12 0.01 G12 20000 DENS 1.8E-9\n" +
            type5_tensor +
            "DEFINITION: MATNO = 92, MATYPE = 92\n"
            "MMATER 40 MFRACT 0.4 FMATER 41 FFRACT 0.4 RFIBR 0.005 AMPLI 0 WAVEL 0.1\n"
            "DEFINITION: MATNO = 91, MATYPE = 91\n"
            "NUCOM 2\n"
            "MATER 40 FRACT 0.3\n"
            "MATER 2 FRACT 0.1\n"));
  read_block();
  // gm is E/(2 * (1 + 0.35)). The second ratio of the fibre follows from symmetry, 0.01 * 230000 /
  // 15000 = 0.1533, and the average of the two, 0.0817, stands for the fibre in the mean Poisson's
  // ratio.
  const double em = 3000, num = 0.35, gm = em / 2.7;
  const double nu21f = 0.01 * 230000 / 15000;
  {
    const mater& m = material(92);
    // both components elastic: 10 + 0 + 0 + 24 history values
    expect_matdef(m, {0, 3, 34, 1, 2, 0, 0, 2, 7, 10, 40, 0});
    // Equal fractions of 0.4 scale to 0.5 each. The fibre counts with the mean of its two moduli,
    // so slot 1 is (3000 + 122500)/2 = 62750.
    expect_vector(m.prope,
                  slots(7, {{1, (em + (230000 + 15000) / 2.0) / 2},
                            {2, (num + (0.01 + nu21f) / 2) / 2},
                            {5, 1.5e-9},
                            {6, 0.5},
                            {7, 0.5}}),
                  "prope");
    // Radius, amplitude and wavelength come first, then the matrix moduli and the fibre modulus
    // E1. With AMPLI 0 slots 7 to 10 are zero.
    expect_vector(m.propp, slots(10, {{1, 0.005}, {3, 0.1}, {4, em}, {5, gm}, {6, 230000}}), "propp");
    // the matrix stiffened along the fibre: plane stress and the isotropic 6x6
    const double w = 1 / (1 - num * num), q1 = em * w;
    std::vector<double> v(80, 0.0);
    isotropic_ortho(v, em, num);
    // Slots 1 to 4 hold the plane-stress terms and 5 to 40 the 6x6 matrix, taken from the
    // isotropic helper. Only the two fibre-direction terms change: 3418.8 * 0.5 + 230000 * 0.5 =
    // 116709.4 in slot 1, and the same rule in slot 5. The others stay those of the pure matrix.
    std::map<int, double> sv = {{1, q1 * 0.5 + 230000 * 0.5}, {2, num * q1}, {3, q1}, {4, gm}};
    for (int i = 0; i < 36; ++i) sv[5 + i] = v[44 + i];
    sv[5] = v[44] * 0.5 + 230000 * 0.5;
    for (int k = 1; k <= 40; ++k) EXPECT_NEAR(m.props(k), sv[k], 1e-9 * std::abs(sv[k]) + 1e-20) << k;
  }
  {  // second form, no buckling data; the plastic fibre brings max(4, 7) history values
    const mater& m = material(91);
    expect_matdef(m, {0, 3, 32, 1, 3, 0, 7, 2, 7, 1, 1, 0});
    // The first MATER card is the matrix and the second the fibre. The plastic fibre enters with
    // the modulus 81.9 and ratio 0.3 also used by the mixture test, so slot 1 is (900 + 8.19)/0.4
    // = 2270.5.
    expect_vector(m.prope,
                  slots(7, {{1, (em * 0.3 + 81.9 * 0.1) / 0.4},
                            {2, (num * 0.3 + 0.3 * 0.1) / 0.4},
                            {5, (1.2e-9 * 0.3 + 1e-9 * 0.1) / 0.4},
                            {6, 0.75},
                            {7, 0.25}}),
                  "prope");
    expect_vector(m.propp, {0.0}, "propp");
    expect_vector(m.props, {0.0}, "props");
  }
}

TEST(MaterialType91, Refusals) {
  const std::string base = type7_isotropic;
  // The base material is number 6, and the later cases build on it. Number 7 is first missing and
  // then defined as a rubber, which separates a failed lookup from a component of an unsuitable
  // type. One material may serve as both matrix and fibre, as the last two cases do.
  expect_stops(base + "DEFINITION: MATNO = 9, MATYPE = 91\nNUCOM 3\n", "MINP91: NUCOM must be equal to 2...");
  expect_stops(base + "DEFINITION: MATNO = 9, MATYPE = 91\nMMATER 6 MFRACT 1 FMATER 7 FFRACT 1\n",
               "MINP91: NOT FOUND ASSOCIATED MATERIAL");
  expect_stops(base +
                   "DEFINITION: MATNO = 7, MATYPE = 6, ELASTI\nHYPERE NEOHOO\nDENS 1 C10 1\n"
                   "DEFINITION: MATNO = 9, MATYPE = 91\nMMATER 6 MFRACT 1 FMATER 7 FFRACT 1\n",
               "MINP91: Invalid component material association");
  expect_stops(base + "DEFINITION: MATNO = 9, MATYPE = 92\nMMATER 6 MFRACT 0 FMATER 6 FFRACT 0\n",
               "INMA09: Negative or null VOL fract.");
  // a wavy fibre of no section gives its arc no solution
  expect_stops(base +
                   "DEFINITION: MATNO = 9, MATYPE = 91\nMMATER 6 MFRACT 1 FMATER 6 FFRACT 1 RFIBR 0 AMPLI "
                   "0.1 WAVEL 1\n",
               "FIBUCK_CTES: the misaligned fibre on its matrix has no solution; check RFIBR, AMPLI, WAVEL and the "
               "component moduli");
}

TEST(MaterialTypes, EveryTypeSurvivesTheRestartSection) {
  // the counts a restart reads back are the array lengths of every type
  tk::card_deck deck(block(type7_isotropic + type5_tensor +
                           "DEFINITION: MATNO = 3, MATYPE = 6, MISES, IHLINE\n"
                           "HYPERE OGDEN NTERMS 2\nDENS 1 MU1 1 ALPHA1 2 MU2 0.1 ALPHA2 3\nUNIAX 1\n"
                           "DEFINITION: MATNO = 4, MATYPE = 7, RIGID\nDENS 1\n"
                           "DEFINITION: MATNO = 9, MATYPE = 9\nNUCOM 2\nMATER 6 FRACT 1\nMATER 2 FRACT 1\n"
                           "DEFINITION: MATNO = 12, MATYPE = 12\nALPHA1 2 MU1 1 DENS 1\nUNIAX 1 TRET 1\n"
                           "DEFINITION: MATNO = 30, MATYPE = 30\nNPROP 2\nYOUNG 1 POISS 0 DENS 1\n1 2\n"
                           "DEFINITION: MATNO = 92, MATYPE = 92\n"
                           "MMATER 6 MFRACT 1 FMATER 2 FFRACT 1 RFIBR 1 AMPLI 0 WAVEL 1\n"));
  read_block();
  // A plain snapshot of one material. Values are copied and no pointers kept, because the list it
  // comes from is cleared before the comparison.
  struct copy {
    int matno, mtype;
    std::vector<int> d;
    std::vector<double> e, p, s;
  };
  // Walks the list from its head in stored order, so comparing two snapshots by index also checks
  // that the order of the materials survived.
  auto take = [] {
    std::vector<copy> v;
    for (const mater* m = mhead.get(); m; m = m->next.get()) {
      copy c{m->matno, m->mtype, {}, {}, {}, {}};
      for (int k = 1; k <= 12; ++k) c.d.push_back(m->matdef(k));
      for (int k = 1; k <= m->prope.size(); ++k) c.e.push_back(m->prope(k));
      for (int k = 1; k <= m->propp.size(); ++k) c.p.push_back(m->propp(k));
      for (int k = 1; k <= m->props.size(); ++k) c.s.push_back(m->props(k));
      v.push_back(c);
    }
    return v;
  };
  const std::vector<copy> before = take();
  ASSERT_EQ(before.size(), 8u);
  const std::string f = deck.dir().file("m.rst");
  ASSERT_EQ(fio::open(50, f, {fio::form::unformatted, fio::status::replace}), 0);
  dump_mate();
  ASSERT_EQ(fio::close(50), 0);
  // Empties the database between writing and reading. Without this the materials still in memory
  // could pass for restored ones.
  mat_dba::reset();
  ASSERT_EQ(
      fio::open(51, f, {fio::form::unformatted, fio::status::old, fio::position::rewind, fio::action::read}),
      0);
  rest_mate();
  fio::close(51);
  const std::vector<copy> after = take();
  ASSERT_EQ(after.size(), before.size());
  // Equality is exact here, with no tolerance: unformatted records keep the doubles bit for bit.
  // Comparing whole vectors covers their lengths too, and the size assertion above keeps the index
  // within both lists.
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].matno, before[i].matno);
    EXPECT_EQ(after[i].d, before[i].d) << before[i].matno;
    EXPECT_EQ(after[i].e, before[i].e) << before[i].matno;
    EXPECT_EQ(after[i].p, before[i].p) << before[i].matno;
    EXPECT_EQ(after[i].s, before[i].s) << before[i].matno;
  }
}
