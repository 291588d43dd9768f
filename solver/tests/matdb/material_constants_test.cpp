// Constants no body has stop the block reader at the material (or section)
// that gives them, naming it and the constant: a Young's modulus, density,
// heat capacity or conductivity that is not positive, a Poisson's ratio
// outside (-1, 0.5), for every material type that reads them (type 4 also
// through its curves), and the surface density of a SHELL3 section; values
// just inside the bounds are read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Wraps material and section cards into a complete input block. Both arguments must end with a
// newline (or be empty), because the END_ keyword is appended directly behind them and would
// otherwise run into the last card.
std::string mc_block(const std::string& material, const std::string& section = "") {
  return "MATERIAL\n" + material + "END_MATERIAL\nSECTION\n" + section + "END_SECTION\nEND_STRATEGY\n";
}

// A valid section with a positive surface density. The last row of the table looks up the text
// "DENSI 5" in it, so that spelling has to stay in this string.
const std::string mc_shell3 =
    "DEFINITION: SECNO = 1, SECTYP = SHELL3\n"
    "READMA THICK 2 DENSI 5 C1111 1 C1122 2 C2222 3 C1212 4 /\n"
    "D1111 5 D1122 6 D2222 7 D1212 8\n";

}  // namespace

// Each row is read from its own deck and either passes or stops with the given message. Most rows
// change one constant of an otherwise readable material, so the stop can be tied to that constant.
TEST(MaterialConstants, ImpossibleValuesStopAtTheirMaterial) {
  // The message is compared as a prefix, so a row may leave out the value in parentheses and check
  // just the material and the constant.
  struct row {
    const char* what;
    std::string block;
    std::string message;  // empty: read without a stop
  };
  // The material number 3 differs from the material's position 1 in the block, so the expected
  // "material 3" can come only from MATNO. The property card is left to each row.
  const std::string t1 = "DEFINITION: MATNO = 3, MATYPE = 1\n";
  // Contains valid elastic data already, with POISS = 0 inside the open range, so the rows vary
  // just the THERMAL card.
  const std::string t3 = "DEFINITION: MATNO = 3, ELASTI, THERMA, MATYPE = 3\nYOUNG = 1, POISS = 0, DENS = 1\n";
  const std::string t4 = "DEFINITION: MATNO = 3, MATYPE = 4, ELASTI, THERMA\n";
  // The curve is positive at its first point (45) and negative at its second (-1 at 500), so a
  // check of the first point alone would miss it. The expected message quotes the offending point
  // and not the 0 written on the HCOND card.
  const std::string kcurve =
      "CURVED\nDEFINITION KC, NUMPTS = 2\nTEMP = 0, VALUE = 45\nTEMP = 500, VALUE = -1\nEND_CURVES\n";
  // With SHEAR = 0 and BULK = 100 the modulus 9KG / (3K + G) is 0 and Poisson's ratio (3K - 2G) /
  // (2(3K + G)) is 0.5. Both are out of bounds, and the row expects YOUNG to be reported first.
  const row rows[] = {
      {"type 1", mc_block(t1 + "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"), ""},
      {"type 1, ratios near the bounds", mc_block(t1 + "YOUNG = 1, POISS = 0.4999, DENS = 1\n" +
                                                  "DEFINITION: MATNO = 4, MATYPE = 1\nYOUNG = 1, POISS = -0.999, DENS = 1\n"),
       ""},
      {"type 1, YOUNG 0", mc_block(t1 + "YOUNG = 0, POISS = 0.3, DENS = 1\n"),
       "INPMAT: material 3, YOUNG must be positive (it is 0.0000E+00)"},
      {"type 1, YOUNG negative", mc_block(t1 + "YOUNG = -5, POISS = 0.3, DENS = 1\n"),
       "INPMAT: material 3, YOUNG must be positive (it is -5.0000E+00)"},
      {"type 1, POISS 0.5", mc_block(t1 + "YOUNG = 1, POISS = 0.5, DENS = 1\n"),
       "INPMAT: material 3, POISS must lie between -1 and 0.5 (it is 5.0000E-01)"},
      {"type 1, POISS -1", mc_block(t1 + "YOUNG = 1, POISS = -1, DENS = 1\n"),
       "INPMAT: material 3, POISS must lie between -1 and 0.5 (it is -1.0000E+00)"},
      {"type 1, DENS 0", mc_block(t1 + "YOUNG = 1, POISS = 0.3, DENS = 0\n"),
       "INPMAT: material 3, DENS must be positive (it is 0.0000E+00)"},
      {"type 1, SHEAR 0", mc_block(t1 + "SHEAR = 0, BULK = 100, DENS = 1\n"),
       "INPMAT: material 3, YOUNG must be positive"},
      {"type 1 rigid, DENS 0", mc_block("DEFINITION: MATNO = 3, MATYPE = 1, RIGID\nDENS = 0\n"),
       "INPMAT: material 3, DENS must be positive"},
      {"type 2, POISS 0.6",
       mc_block("DEFINITION: MATNO = 3, MATYPE = 2, HILL48, IHLINE\nYOUNG = 1, POISS = 0.6, DENS = 1\n"
                "UNIAX = 1, HARDS = 1, RM = 1.5\n"),
       "INPMAT: material 3, POISS must lie between -1 and 0.5"},
      {"type 3, HCAPC 0", mc_block(t3 + "THERMAL, HCAPC = 0, HCOND = 1\n"),
       "INPMAT: material 3, HCAPC must be positive (it is 0.0000E+00)"},
      {"type 3, HCOND 0", mc_block(t3 + "THERMAL, HCAPC = 1, HCOND = 0\n"),
       "INPMAT: material 3, HCOND must be positive (it is 0.0000E+00)"},
      {"type 3 without heat data", mc_block("DEFINITION: MATNO = 3, ELASTI, MATYPE = 3\nYOUNG = 1, POISS = 0, DENS = 1\n"),
       ""},
      {"type 4, HCOND negative", mc_block(t4 + "DENS = 1, YOUNG = 1, POISS = 0.3\nHCAPC = 1, HCOND = -2\n"),
       "INPMAT: material 3, HCOND must be positive (it is -2.0000E+00)"},
      {"type 4, a conductivity curve below 0",
       mc_block(t4 + "DENS = 1, YOUNG = 1, POISS = 0.3\nHCAPC = 1, HCOND = 0 KC\n" + kcurve),
       "INPMAT: material 3, HCOND must be positive (curve KC gives -1.0000E+00 at 5.0000E+02)"},
      {"type 4, POISS 0.5", mc_block(t4 + "DENS = 1, YOUNG = 1, POISS = 0.5\nHCAPC = 1, HCOND = 1\n"),
       "INPMAT: material 3, POISS must lie between -1 and 0.5"},
      {"type 5, DENS 0", mc_block("DEFINITION: MATNO = 3, MATYPE = 5, ELASTI\nE1 200000 E2 100000 NU12 0.3 DENS 0\n"),
       "INPMAT: material 3, DENS must be positive"},
      {"type 6, DENS 0", mc_block("DEFINITION: MATNO = 3, MATYPE = 6, ELASTI\nHYPERE NEOHOO\nDENS 0 C10 0.5\n"),
       "INPMAT: material 3, DENS must be positive"},
      {"type 7, DENS 0", mc_block("DEFINITION: MATNO = 3, MATYPE = 7, ELASTI\nYOUNG 1 POISS 0.3 DENS 0\n"),
       "INPMAT: material 3, DENS must be positive"},
      {"type 8, YOUNG 0", mc_block("DEFINITION: MATNO = 3, MATYPE = 8\nYOUNG = 0, POISS = 0.3, DENS = 1, VISCO = 1\n"),
       "INPMAT: material 3, YOUNG must be positive"},
      {"SHELL3, DENSI 5", mc_block(t1 + "YOUNG = 1, POISS = 0.3, DENS = 1\n", mc_shell3), ""},
      {"SHELL3, DENSI 0", mc_block(t1 + "YOUNG = 1, POISS = 0.3, DENS = 1\n", [&] {
         std::string s = mc_shell3;
         // Replaces the seven characters of "DENSI 5" in a local copy, leaving the shared string
         // intact for other rows. If the text were not found, replace would throw
         // std::out_of_range while the table is being built.
         s.replace(s.find("DENSI 5"), 7, "DENSI 0");
         return s;
       }()),
       "INPMAT: section 1, DENSI must be positive (it is 0.0000E+00)"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck(r.block);
    ctrl_db::ndime = 3;
    const tk::stop_info st = tk::catch_stop([] { mat_dba::mat_inp(); });
    // Readable rows need their own branch: an empty expected prefix would match any message, so
    // the comparison below would accept a stop.
    if (r.message.empty()) {
      EXPECT_FALSE(st.stopped) << st.message;
    } else {
      EXPECT_TRUE(st.stopped);
      // A message shorter than the expected prefix is taken whole by substr and fails the
      // comparison; the full text is printed on failure.
      EXPECT_EQ(st.message.substr(0, r.message.size()), r.message) << st.message;
    }
  }
}
