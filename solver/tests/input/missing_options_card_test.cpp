// A new element set reads one options card (keywords, or a word that sets
// nothing) before its element cards. A deck that leaves it out puts the
// first element card in its place: the check of the data file stops there,
// naming the family's input routine, instead of taking the element for the
// options and losing it. With the options card the same deck gets past it.
// (SOLAG, TSOLAG, TR2D and TTR2D read such a card again as their first
// element, with the default options: their own set-input tests.)
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "testkit/run_vosk.h"

namespace tk = vosk::testkit;

namespace {

struct family {
  const char* type;
  int ndime;
  const char* control;  // added to the CONTROL card (and the cards after it)
  const char* set;      // added to the ELM_TYPE card
  const char* who;      // the family's input routine
};

// Nodes 1-4 (1-8 in space) of a unit square or box, an elastic material, a
// section, and the set with two element cards after `options`.
std::string deck(const family& f, const std::string& options) {
  const std::string control = f.control;
  const bool ndofn = control.find("NDOFN") != std::string::npos;  // the family's own count
  std::string d = "TITLE: an element set\nCONTROL: NDIME = " + std::to_string(f.ndime) +
                  (ndofn ? std::string() : ", NDOFN = " + std::to_string(f.ndime)) + control +
                  "\nTIME: ENDTM = 1.0E-3\nOUTPUT: TOUTD = 1.0E-3, TOUTP = 1.0E-3\nEND_CONTROL\n"
                  "GEOMETRY_DEFINITION\nGENERAL\nSET 'BOX'\n";
  const char* xyz[8] = {"0 0 0", "1 0 0", "1 1 0", "0 1 0", "0 0 1", "1 0 1", "1 1 1", "0 1 1"};
  for (int i = 0; i < (f.ndime == 2 ? 4 : 8); ++i)
    d += std::to_string(i + 1) + " " + std::string(xyz[i]).substr(0, f.ndime == 2 ? 3 : 5) + "\n";
  return d +
         "END_SET\nEND_GEOMETRY_DEFINITION\n"
         "MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 1\nYOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\nEND_MATERIAL\n"
         "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n"
         "SET_DEFINITION\nELM_TYPE: " +
         f.type + ", ELSNAM = 'PART'" + f.set + "\n" + options +
         "1 1 1 2 3 4 5 6 7 8\n2 1 1 2 3 4 5 6 7 8\nEND_ELEMENTS\nEND_SET\n";
}

}  // namespace

TEST(MissingOptionsCard, ANewSetOfEveryFamilyStopsAtTheElementCardInItsPlace) {
  const char* rotations = ", NDOFN = 6, NEULR = 1";
  const char* heat = ", COUPLED, NDOFT = 1\nTHERM: TDTUSE = 1.0E-3";
  const family families[] = {
      {"SPOT", 3, "", "", "INPDA1"},
      {"TRUSS", 3, "", "", "INPDA2"},
      {"QUAD4", 2, "", ", NELEM = 2", "INPDA3"},
      {"TETRA", 3, "", "", "INPD04"},
      {"SOLID", 3, "", "", "INPDA5"},
      {"SHELQ", 3, rotations, "", "INPDA6"},
      {"SHELT", 3, rotations, "", "INPDA7"},
      {"BEAM", 3, rotations, "", "INPDA8"},
      {"SHREV", 2, ", NEULR = 1", "", "INPDA9"},
      {"RIGID", 3, "", "", "INPD10"},
      {"BEAM2", 2, "", "", "INPD11"},
      {"BST", 3, "", "", "INPD12"},
      {"NBST", 3, "", "", "INPD13"},
      {"LBST", 3, "", "", "INPD14"},
      {"RBST", 3, "", "", "INPD15"},
      {"PRISM", 3, "", "", "INPD16"},
      {"QUADL", 2, "", "", "INPD17"},
      {"HEAT2", 2, heat, "", "INPD21"},
      {"HEAT3", 3, heat, "", "INPD22"},
      {"SSOLAG", 3, "", "", "INPD23"},
      {"TLBST", 3, "", "", "INPD24"},
      {"BSQ", 3, "", "", "INPD25"},
      {"SPRISM", 3, "", "", "INPD26"},
      {"TSSOLA", 3, "", "", "INPD28"},
  };
  for (const family& f : families) {
    SCOPED_TRACE(f.type);
    const std::string message =
        std::string(f.who) + ": THE OPTIONS CARD OF A NEW SET IS MISSING: AN ELEMENT CARD STANDS IN ITS PLACE";
    const tk::check_result left_out = tk::check_data(deck(f, ""));
    EXPECT_EQ(left_out.status, 1) << left_out.screen;
    EXPECT_NE(left_out.report.find("AN ERROR HAS BEEN DETECTED:\n\n " + message + "\n"), std::string::npos)
        << left_out.report;
    // A card of keywords is the options card: the reading goes on to the
    // element cards (whose own checks may stop this small deck later).
    const tk::check_result given = tk::check_data(deck(f, "NREQS = 0\n"));
    EXPECT_EQ(given.report.find(message), std::string::npos) << given.report;
    // A misspelt keyword of the options card stops there, the screen naming
    // the card and its line (the card after the ELM_TYPE card): as not a
    // keyword of the card, or where the keyword is compulsory, as missing.
    const std::string d = deck(f, "NERQS = 0\n");
    const std::size_t at = d.find("NERQS");
    const std::string line = std::to_string(1 + std::count(d.begin(), d.begin() + std::ptrdiff_t(at), '\n'));
    const tk::check_result misspelt = tk::check_data(d);
    EXPECT_EQ(misspelt.status, 1) << misspelt.screen;
    EXPECT_NE(misspelt.screen.find(" LAST CARD READ (LINE " + line + "): NERQS = 0\n"), std::string::npos)
        << misspelt.screen;
  }
}
