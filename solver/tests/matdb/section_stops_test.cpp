// Every input error of the section readers stops the run with its own text,
// in the stop and in the run log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

// Materials of every row: 1 elastic type 1, 2 type 3, 3 type 5, 4 type 2,
// 5 type 20, 6 type 30, 7 type 1 with the Voce hardening law (code 7),
// 8 type 1 with the Ludwik law (code 3), 9 type 1 Mises.
void add_materials() {
  // The plain elastic material gets TRUSS, BEAM, SHREV1, SOLID, SHELL2, SHELL3 and SHELL4 past
  // their association check, so that their rows can reach later errors. SPOT, SHELL1 and SHELL5
  // refuse the same material.
  tk::add_elastic1(1, 200, 0.25);
  tk::add_material(2, 3, {{2, 2}, {3, 1}}, std::vector<double>(10, 1.0));
  // SHELL5 accepts this one, so its thickness rows use it, while BEAM refuses it. In SHELL4 it
  // passes with one material and fails once NLAYR is 2, because several layers there need an
  // isotropic material.
  tk::add_material(3, 5, {{2, 3}, {3, 1}}, std::vector<double>(80, 1.0));
  // SHELL1 takes type 2, and its THICK and NLAYR rows depend on that. SHELL2, SHELL3 and SHELL4
  // answer the same number with the invalid association text.
  tk::add_material(4, 2, {{2, 2}, {3, 2}, {8, 1}}, std::vector<double>(10, 1.0));
  tk::add_material(5, 20, {}, std::vector<double>(6, 1.0));
  // Both SHELL1 and SHELL2 read on to the POSTPR block with this type, which is why every POSTPR
  // row names material 6.
  tk::add_material(6, 30, {{2, 2}}, std::vector<double>(10, 1.0));
  // Serves the SHELL4 row on isotropic hardening. It differs from material 9 in the {4, 7} pair,
  // so the stop comes from the hardening law and not from the material type.
  tk::add_plastic1(7, 200, 0.25, {}, {{4, 7}});
  // Serves the BEAM row on linear hardening. That card also gives B 1 H 1, a valid rectangle, so
  // the law is its one fault.
  tk::add_plastic1(8, 200, 0.25, {}, {{4, 3}});
  tk::add_plastic1(9, 200, 0.25);
}

}  // namespace

// Each row is one reader, one deck with a single intended fault and the text expected for it.
// NUMAT 11 stands for a missing material throughout, since add_materials ends at 9; adding a
// material 11 would break all the NOT FOUND rows.
TEST(SectionStops, EveryReaderStopsWithItsMessage) {
  using reader = void (*)(section&);
  struct row {
    // The readers are free functions of one signature, so a plain pointer is enough to run them
    // all through the same loop.
    reader read;
    // The deck holds its cards separated by newlines. The message is compared character by
    // character, so odd spellings, padding and number formats belong to it: THICK -1 is printed as
    // -1.0000 and THICK -0.5 as -0.50000. The GETINT texts also quote the card on which the
    // parameter was missing, which may be a later one such as VECTOR NAME 'U'.
    std::string deck, message;
  };
  // Some rows also pin which check comes first. In SHELL5 the layers 1 and -1 add up to zero, yet
  // the layer message is expected and not the one about the total. In SHELL3 the layers 1 and -0.5
  // leave a positive total and still stop. For BEAM, B 0 H 5 is a bad rectangle, but B 0 H 0 means
  // no rectangle at all, and the reader then asks for AREA.
  const row rows[] = {
      // SPOT
      {sc_spot, "NUMAT 11\n", "SC_SPO: NOT FOUND ASSOCIATED MATER"},
      {sc_spot, "NUMAT 1\n", "SC_SPO: Invalid material association"},
      // TRUSS
      {sc_truss, "NUMAT 11 AREA 1\n", "SC_TRU: NOT FOUND ASSOCIATED MATER"},
      {sc_truss, "NUMAT 2 AREA 1\n", "SC_TRU: Invalid material association"},
      {sc_truss, "NUMAT 5 AREA 1\n", "SC_TRU: Invalid material association"},
      {sc_truss, "NUMAT 1 AREA 0\n", "SC_TRU: Area must be possitive"},
      {sc_truss, "NUMAT 1 AREA -2\n", "SC_TRU: Area must be possitive"},
      {sc_truss, "NUMAT 1 AREA 1 STYPE -1\n", "SC_TRU: STYPE must be 0 1 2 or 3"},
      {sc_truss, "NUMAT 1 AREA 1 STYPE 4\n", "SC_TRU: STYPE must be 0 1 2 or 3"},
      {sc_truss, "NUMAT 1\n", "GETINT: COMPULSORY PARAM. NOT FOUND: AREA (Cross section area) ON THE CARD \"NUMAT 1\""},
      // BEAM
      {sc_beam, "NUMAT 11\n", "BEAM  : NOT FOUND ASSOCIATED MATER"},
      {sc_beam, "NUMAT 3\n", "BEAM  : Invalid material association"},
      {sc_beam, "NUMAT 8 B 1 H 1\n", "Only linear isot. Hard is allowed for beams"},
      {sc_beam, "NUMAT 1 B 0 H 5\n", "BEAM  : A RECTANGULAR SECTION NEEDS B > 0 AND H > 0 (B = 0, H = 5)"},
      {sc_beam, "NUMAT 1 B 2\n", "BEAM  : A RECTANGULAR SECTION NEEDS B > 0 AND H > 0 (B = 2, H = 0)"},
      {sc_beam, "NUMAT 1 B 0 H 0\n",
       "GETINT: COMPULSORY PARAM. NOT FOUND: AREA (Axial area) ON THE CARD \"NUMAT 1 B 0 H 0\""},
      // SHREV1
      {sc_shre1, "NUMAT 11\n", "SHREV1: NOT FOUND ASSOCIATED MATER"},
      {sc_shre1, "NUMAT 2\n", "SHREV1: Invalid material association"},
      {sc_shre1, "NUMAT 1 NLAYR 0\n", "SHREV1: VERIFY NUMBER OF LAYERS"},
      {sc_shre1, "NUMAT 1 THICK 0\n", "SHREV1: VERIFY THICKNESS: SECTION 1 HAS THICK = 0.0000, IT MUST BE POSITIVE"},
      {sc_shre1, "NUMAT 1 THICK -1\n", "SHREV1: VERIFY THICKNESS: SECTION 1 HAS THICK = -1.0000, IT MUST BE POSITIVE"},
      // SOLID
      {sc_solid, "NUMAT 11\n", "SC_SOL: NOT FOUND ASSOCIATED MATER"},
      {sc_solid, "NUMAT 5\n", "SC_SOL: Invalid material association"},
      {sc_solid, "NLAYR 0\n", "SC_SOL: NUMBER OF LAYERS MUST BE POSITIVE"},
      {sc_solid, "NLAYR -2\n", "SC_SOL: NUMBER OF LAYERS MUST BE POSITIVE"},
      {sc_solid, "THICK 1\n", "GETINT: COMPULSORY PARAM. NOT FOUND: NLAYR (NUMBER OF LAYERS) ON THE CARD \"THICK 1\""},
      {sc_solid, "NLAYR 2\nNUMAT 1\nNUMAT 11\n", "SC_SOL: NOT FOUND ASSOCIATED MATERIAL"},
      {sc_solid, "NLAYR 1\nNUMAT 5\n", "SC_SOL: Invalid material association"},
      {sc_solid, "THICK 0 NLAYR 1\nNUMAT 1 THICKL 0\n", "SC_SOL: TOTAL THICKNESS OF THE LAYERS IS ZERO"},
      // SHELL1
      {sc_shel1, "NUMAT 11 THICK 1\n", "SHELL1: NOT FOUND ASSOCIATED MATERIAL"},
      {sc_shel1, "NUMAT 1 THICK 1\n", "SHELL1: Invalid material association"},
      {sc_shel1, "NUMAT 4 THICK 0\n", "SHELL1: VERIFY THICKNESS: SECTION 1 HAS THICK = 0.0000, IT MUST BE POSITIVE"},
      {sc_shel1, "NUMAT 4 THICK -1\n", "SHELL1: VERIFY THICKNESS: SECTION 1 HAS THICK = -1.0000, IT MUST BE POSITIVE"},
      {sc_shel1, "NUMAT 4\n", "GETINT: COMPULSORY PARAM. NOT FOUND: THICK (Thickness) ON THE CARD \"NUMAT 4\""},
      {sc_shel1, "NUMAT 4 THICK 1 NLAYR 0\n", "SHELL1: VERIFY NUMBER OF LAYERS"},
      {sc_shel1, "NUMAT 4 THICK 1 NLAYR -3\n", "SHELL1: VERIFY NUMBER OF LAYERS"},
      {sc_shel1, "NUMAT 6 THICK 1\nPOSTPR\nSCALAR NAME 3\n", "SHELL1: Variable names missing"},
      {sc_shel1, "NUMAT 6 THICK 1\nPOSTPR\nMATRIX NAME 'A'\n", "Error reading post-process variables"},
      {sc_shel1, "NUMAT 6 THICK 1\nPOSTPR NVAR 5\nTENSOR NAME 'S' DIM 3\nENDPOS\n",
       "SHELL1 , No of vars to post-process is incorrect"},
      {sc_shel1, "NUMAT 6 THICK 1\nPOSTPR\nVECTOR NAME 'U'\n", "GETINT: COMPULSORY PARAM. NOT FOUND: DIM (Vector dimension) ON THE CARD \"VECTOR NAME 'U'\""},
      // SHELL2
      {sc_shel2, "NUMAT 11 THICK 1\n", "SHELL2: NOT FOUND ASSOCIATED MATERIAL"},
      {sc_shel2, "NUMAT 4 THICK 1\n", "SHELL2: Invalid material association"},
      {sc_shel2, "NUMAT 1 THICK 0\n", "SHELL2: VERIFY THICKNESS: SECTION 1 HAS THICK = 0.0000, IT MUST BE POSITIVE"},
      {sc_shel2, "NUMAT 1 THICK -0.5\n", "SHELL2: VERIFY THICKNESS: SECTION 1 HAS THICK = -0.50000, IT MUST BE POSITIVE"},
      {sc_shel2, "NUMAT 1 THICK 1 NLAYR 0\n", "SHELL2: VERIFY NUMBER OF LAYERS"},
      {sc_shel2, "NUMAT 1 THICK 1 NLAYR -4\n", "SHELL2: VERIFY NUMBER OF LAYERS"},
      {sc_shel2, "NUMAT 1 THICK 1 NLAYR 8\n", " 8 integrations points is not a valid number!"},
      {sc_shel2, "NUMAT 6 THICK 1\nPOSTPR\nSCALAR NAME 2.5\n", "SHELL2: Variable names missing"},
      {sc_shel2, "NUMAT 6 THICK 1\nPOSTPR\nDEFINITION NAME 'S'\n", "Error reading post-process variables"},
      {sc_shel2, "NUMAT 6 THICK 1\nPOSTPR NVAR 2\nSCALAR NAME 'A'\nENDPOS\n",
       "SHELL2 , No of vars to post-process is incorrect"},
      // SHELL3
      {sc_shel3, "NLAYR 0\n", "SHELL3: VERIFY NUMBER OF LAYERS"},
      {sc_shel3, "NLAYR -1\n", "SHELL3: VERIFY NUMBER OF LAYERS"},
      {sc_shel3, "THICK 1 NLAYR 2\nNUMAT 1\nNUMAT 11\n", "SHELL3: NOT FOUND ASSOCIATED MATERIAL"},
      {sc_shel3, "NLAYR 1\nNUMAT 4\n", "SHELL3: Invalid material association"},
      {sc_shel3, "THICK 1 NLAYR 1 TSHEAR\nNUMAT 1\n", "SHELL3: TSHEAR needs layers with internal variables"},
      {sc_shel3, "NLAYR 1\nNUMAT 1 THICKL 0\n", "SHELL3: TOTAL THICKNESS OF THE LAYERS IS ZERO"},
      {sc_shel3, "NLAYR 2\nNUMAT 1 THICKL 1\nNUMAT 1 THICKL -0.5\n", "SHELL3: VERIFY LAYER THICKNESS"},
      {sc_shel3, "THICK 2 NLAYR 1\nNUMAT 1 THICKL -100\n", "SHELL3: VERIFY LAYER THICKNESS"},
      {sc_shel3, "READMA THICK 0 DENSI 1\n", "SHELL3: VERIFY THICKNESS: SECTION 1 HAS THICK = 0.0000, IT MUST BE POSITIVE"},
      {sc_shel3, "READMA THICK -1 DENSI 1\n", "SHELL3: VERIFY THICKNESS: SECTION 1 HAS THICK = -1.0000, IT MUST BE POSITIVE"},
      {sc_shel3, "READMA THICK 1 DENSI 1\n", "GETINT: COMPULSORY PARAM. NOT FOUND: C1111 (Membrane Coeff dir 1) ON THE CARD \"READMA THICK 1 DENSI 1\""},
      // SHELL4
      {sc_shel4, "NUMAT 11 THICK 1\n", "SHELL4: NOT FOUND ASSOCIATED MATER"},
      {sc_shel4, "NUMAT 4 THICK 1\n", "SHELL4: Invalid material association"},
      {sc_shel4, "NUMAT 1 THICK 1 NLAYR 0\n", "SHELL4: VERIFY NUMBER OF LAYERS"},
      {sc_shel4, "NUMAT 1 THICK 0\n", "SHELL4: VERIFY THICKNESS: SECTION 1 HAS THICK = 0.0000, IT MUST BE POSITIVE"},
      {sc_shel4, "NUMAT 1 THICK -1\n", "SHELL4: VERIFY THICKNESS: SECTION 1 HAS THICK = -1.0000, IT MUST BE POSITIVE"},
      {sc_shel4, "NUMAT 3 THICK 1 NLAYR 2\n", "SHEL4: nlayr > 1 only valid for isotropic materials"},
      {sc_shel4, "NUMAT 1 THICK 1 NLAYR 2 READMA\n", "SHEL4: nlayr > 1 only valid for isotropic materials"},
      {sc_shel4, "NUMAT 7 THICK 1\n", "SHELL4: Invalid isotropic hardening"},
      // SHELL5
      {sc_shel5, "NLAYR 0\n", "SHELL5: VERIFY NUMBER OF LAYERS"},
      {sc_shel5, "NLAYR -1\n", "SHELL5: VERIFY NUMBER OF LAYERS"},
      {sc_shel5, "NLAYR 1\nNUMAT 11\n", "SHELL5: NOT FOUND ASSOCIATED MATERIAL"},
      {sc_shel5, "NLAYR 1\nNUMAT 1\n", "SHELL5: Invalid material association"},
      {sc_shel5, "NLAYR 1\nNUMAT 3 THICKL 0\n", "SHELL5: TOTAL THICKNESS OF THE LAYERS IS ZERO"},
      {sc_shel5, "NLAYR 2\nNUMAT 3 THICKL 1\nNUMAT 3 THICKL -1\n", "SHELL5: VERIFY LAYER THICKNESS"},
  };
  for (const row& r : rows) {
    // Made anew for each row and before the materials, as in the other section tests. It has to
    // live until the end of the body because the run log is read from it.
    tk::card_deck deck(r.deck);
    add_materials();
    // catch_stop turns the stop into a record, so the loop can go on to the next row. The section
    // that read_section returns is dropped, since no row expects the call to get that far.
    const auto st = tk::catch_stop([&] { tk::read_section(r.read); });
    // Checked apart from the text, so a reader that accepts a faulty deck shows up as such and not
    // merely as a wrong message.
    EXPECT_TRUE(st.stopped) << r.message;
    // The deck is printed on failure because several rows share one message, for example AREA 0
    // and AREA -2.
    EXPECT_EQ(st.message, r.message) << r.deck;
    // The newline in the search makes the message end its log line, so a longer text that merely
    // begins with it does not pass. Text before it on the line is allowed.
    EXPECT_NE(deck.run_log().find(r.message + "\n"), std::string::npos) << r.message;
    // A stop must leave the section count at zero even when it comes late, as in the POSTPR rows
    // or at the second layer of a deck.
    EXPECT_EQ(nusect, 0) << r.message;  // the section is not kept
  }
}
