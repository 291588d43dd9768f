// A table over the card families: in each, a misspelt optional keyword and a
// card that no reader knows stop the run and the data check with exit
// status 1, the screen naming the word, its line and the keyword it
// resembles. The strip of the examples (with a point load) serves every
// family but contact, which the drawing example serves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

std::string card_families_example(const std::string& name) {
  std::string d = tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/" + name);
  if (name == "strip.dat") {
    const std::string load =
        "LOAD_DATA\nLOAD_SET 'PULLED', FACTOR = 1.0\nA point load\nCURVE_DATA, LTYPE = 1\nPOINT_LOAD\n"
        "3 1.0 0.0 0.0\nEND_POINT_LOAD\nEND_SET\nEND_LOAD_DATA\n";
    d.insert(d.find("END_STRATEGY"), load);
  }
  return d;
}

struct card_family_row {
  const char* family;
  const char* example;
  const char* from;  // the text changed (its first occurrence)
  const char* to;
  const char* message;  // what the screen shows after the line number
  const char* after = nullptr;  // the card after which the unknown card goes (else from)
};

// The line of the data file where `to` begins.
int card_families_line(const std::string& data, std::size_t at) {
  return 1 + int(std::count(data.begin(), data.begin() + std::ptrdiff_t(at), '\n'));
}

void card_families_expect(const card_family_row& r, bool unknown_card) {
  std::string d = card_families_example(r.example);
  std::string to = r.to;
  const std::string message = r.message;
  std::string from = r.from;
  if (unknown_card) {
    // A card no reader knows, right after the card of the family.
    from = r.after ? r.after : r.from;
    to = from + "\nFOO_BAR_CARD: X = 1";
  }
  const std::size_t k = d.find(from);
  ASSERT_NE(k, std::string::npos) << from;
  // The line of the first character changed (the unknown card: its own).
  std::size_t at = 0;
  while (at < from.size() && at < to.size() && from[at] == to[at]) ++at;
  if (unknown_card) at = from.size() + 1;
  d.replace(k, from.size(), to);
  const int line = card_families_line(d, k + at);
  // An unknown card stops where its reader finds it: as not a card of that
  // place, or by the reader's own stop, the screen showing the card and its
  // line in both.
  const std::string expected = unknown_card ? " LAST CARD READ (LINE " + std::to_string(line) + "): FOO_BAR_CARD: X = 1"
                                            : "LINE " + std::to_string(line) + ", CARD " + message;
  for (const bool check : {true, false}) {
    SCOPED_TRACE(check ? "CHK" : "run");
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), d);
    const tk::run_result run =
        tk::run_vosk(check ? std::vector<std::string>{"job.dat", "CHK"} : std::vector<std::string>{"job.dat"},
                     dir.path().string());
    EXPECT_EQ(run.status, 1) << run.screen;
    EXPECT_NE(run.screen.find(expected), std::string::npos) << expected << "\n" << run.screen;
  }
}

const card_family_row card_family_rows[] = {
    {"control", "strip.dat", "CONTROL: NDIME = 3, NDOFN = 3", "CONTROL: NDIME = 3, NDOFN = 3, NEUL = 0",
     "\"CONTROL: NDIME = 3, NDOFN = 3, NEUL = 0\": NEUL IS NOT A KEYWORD OF THIS CARD: NEULR?"},
    {"time", "strip.dat", "TIME: ENDTM = 1.0E-3", "TIME: ENDTM = 1.0E-3, DTSACL = 0.1",
     "\"TIME: ENDTM = 1.0E-3, DTSACL = 0.1\": DTSACL IS NOT A KEYWORD OF THIS CARD: DTSCAL?"},
    {"output", "strip.dat", "OUTPUT: TOUTD = 1.0E-4", "OUTPUT: TOUTD = 1.0E-4, TOTUP = 1.0E-3",
     "\"OUTPUT: TOUTD = 1.0E-4, TOTUP = 1.0E-3\": TOTUP IS NOT A KEYWORD OF THIS CARD: TOUTP?"},
    {"material", "strip.dat", "UNIAX = 250, HARDS = 1000, RM = 1.5", "UNIAX = 250, HARSD = 1000, RM = 1.5",
     "\"UNIAX = 250, HARSD = 1000, RM = 1.5\": HARSD IS NOT A KEYWORD OF THIS CARD: HARDS?"},
    {"section", "strip.dat", "NUMAT = 1, THICK = 1", "NUMAT = 1, THICK = 1, NLYAR = 3",
     "\"NUMAT = 1, THICK = 1, NLYAR = 3\": NLYAR IS NOT A KEYWORD OF THIS CARD: NLAYR?"},
    {"element set", "strip.dat", "ELM_TYPE: BST, ELSNAM = 'STRIP'", "ELM_TYPE: BST, ELSNAM = 'STRIP', NELME = 4",
     "\"ELM_TYPE: BST, ELSNAM = 'STRIP', NELME = 4\": NELME IS NOT A KEYWORD OF THIS CARD: NELEM?"},
    {"set options", "strip.dat", "NREQS = 0, PLASF = 1", "NREQS = 0, PLSAF = 1",
     "\"NREQS = 0, PLSAF = 1\": PLSAF IS NOT A KEYWORD OF THIS CARD: PLASF?"},
    {"load set", "strip.dat", "LOAD_SET 'PULLED', FACTOR = 1.0", "LOAD_SET 'PULLED', FATCOR = 1.0",
     "\"LOAD_SET 'PULLED', FATCOR = 1.0\": FATCOR IS NOT A KEYWORD OF THIS CARD: FACTOR?", "END_POINT_LOAD"},
    {"history", "strip.dat", "HISTORY\nDISPLACEMENTS\n3 6\nEND_DISPLACEMENTS",
     "HISTORY\nDISPALCEMENTS\n3 6\nEND_DISPLACEMENTS",
     "\"DISPALCEMENTS\": DISPALCEMENTS IS NOT A CARD OF THIS PLACE: DISPLA?"},
    {"contact pair", "forming.dat", "NPENAL = 0.3, TPENAL = 0.3, STATIC = 0.1, KINET = 0.1\n",
     "NPENAL = 0.3, TPENAL = 0.3, STATIC = 0.1, KINTE = 0.1\n",
     "\"NPENAL = 0.3, TPENAL = 0.3, STATIC = 0.1, KINTE = 0.1\": KINTE IS NOT A KEYWORD OF THIS CARD: KINET?",
     "\nPAIR_INFO"},
    {"contact surface", "forming.dat", "DENSIT = 7.85E-9", "DNESIT = 7.85E-9",
     "\"DNESIT = 7.85E-9\": DNESIT IS NOT A CARD OF THIS PLACE: DENSIT?"},
};

}  // namespace

TEST(CardFamilies, AMisspeltOptionalKeywordStopsTheRunAndTheCheck) {
  for (const card_family_row& r : card_family_rows) {
    SCOPED_TRACE(r.family);
    card_families_expect(r, false);
  }
}

TEST(CardFamilies, ACardNoReaderKnowsStopsTheRunAndTheCheck) {
  for (const card_family_row& r : card_family_rows) {
    SCOPED_TRACE(r.family);
    card_families_expect(r, true);
  }
}
