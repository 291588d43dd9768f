// The element families whose elements lie in space (the shell triangles,
// the SOLAG hexahedra and the HEAT3 cubes) read the third coordinate of
// every node: a data check of a model with NDIME = 2 that holds one of their
// sets stops at the set's element cards with a message that names the
// family, instead of reading past the nodes' two coordinates. The shells and
// SOLAG also move every node in three translations: a model in space with
// NDOFN = 1 stops when their degrees of freedom are activated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

// Eight nodes of a unit cube, with two and with three coordinates.
const std::string plane_nodes =
    "1 0.0 0.0\n2 1.0 0.0\n3 1.0 1.0\n4 0.0 1.0\n5 0.0 0.0\n6 1.0 0.0\n7 1.0 1.0\n8 0.0 1.0\n";
const std::string space_nodes =
    "1 0.0 0.0 0.0\n2 1.0 0.0 0.0\n3 1.0 1.0 0.0\n4 0.0 1.0 0.0\n"
    "5 0.0 0.0 1.0\n6 1.0 0.0 1.0\n7 1.0 1.0 1.0\n8 0.0 1.0 1.0\n";

struct family_case {
  const char* type;
  std::string material, section, options, element;
  const char* number;  // of the family's input and activation routines ("12": ELMD12, ACVD12)
};

std::vector<family_case> families() {
  const std::string mises =
      "DEFINITION: MATNO = 1, MATYPE = 1, MISES, IHLINE\nYOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"
      "UNIAX = 250, HARDS = 1000\n";
  const std::string hill =
      "DEFINITION: MATNO = 1, HILL48, IHLINE, MATYPE = 2\nYOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n"
      "UNIAX = 250, HARDS = 1000, RM = 1.0\n";
  const std::string thermo =
      "DEFINITION: MATNO = 1, MATYPE = 4, ISOTRO, MISES, IHLUDW, THERMA\n"
      "DENS = 7.8E-9, YOUNG = 210000, POISS = 0.3\nCONS0 = 500, UNIAX = 200, CONSN = 0.2\n"
      "HCAPC = 4.6E8, HCOND = 50\n";
  const std::string conductor =
      "DEFINITION: MATNO = 1, ELASTI, THERMA, MATYPE = 3\nYOUNG = 1.0, POISS = 0.0, DENS = 1.0\n"
      "THERMAL, HCAPC = 1.0, HCOND = 1.0\n";
  const std::string shell1 = "DEFINITION: SECNO = 1, SECTYP = SHELL1\nNUMAT = 1, THICK = 1, NLAYR = 3\n";
  const std::string shell2 = "DEFINITION: SECNO = 1, SECTYP = SHELL2\nNUMAT = 1, THICK = 1, NLAYR = 3\n";
  const std::string solid = "DEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\n";
  const std::string triangle = "1 1 1 2 3\n";
  const std::string hexahedron = "1 1 1 2 3 4 5 6 7 8\n";
  return {
      {"BST", hill, shell1, "NREQS = 0\n", triangle, "12"},
      {"LBST", mises, shell2, "NREQS = 0\n", triangle, "14"},
      {"TLBST", thermo, shell2, "NREQS = 0\n", triangle, "24"},
      {"NBST", mises, shell2, "NREQS = 0\n", triangle, "13"},
      {"SOLAG", mises, solid, "NGAUS = 8\n", hexahedron, "18"},
      {"HEAT3", conductor, solid, "NNODE = 8, NGAUS = 2\n", hexahedron, "22"},
  };
}

// The data file of a model with the control card `control` and the nodes
// `nodes`, holding the set of case c.
std::string model(const family_case& c, const std::string& control, const std::string& nodes) {
  // a heat-conduction set needs a coupled analysis, with its THERM card
  const bool heat = std::string(c.type) == "HEAT3";
  return "TITLE: A set in space\nCONTROL: " + control + (heat ? ", COUPLED" : "") +
         "\nTIME: ENDTM = 1.0E-6\nOUTPUT: TOUTD = 1.0E-7\n" + (heat ? "THERM: TDTUSE = 0.0\n" : "") +
         "END_CONTROL\n"
         "GEOMETRY_DEFINITION\nGENERAL\nSET 'BODY'\n" +
         nodes + "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\n" + c.material + "END_MATERIAL\nSECTION\n" +
         c.section + "END_SECTION\nSET_DEFINITION\nELM_TYPE: " + c.type + ", ELSNAM = 'BODY'\n" + c.options +
         c.element + "END_ELEMENTS\nEND_SET\nEND_STRATEGY\nEND_DATA\n";
}

// A data check of `data` ends with exit status 1 and `message` in the run log.
void expect_stop(const std::string& data, const std::string& message) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), data);
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  EXPECT_EQ(run.status, 1) << run.screen << rep;
  EXPECT_NE(rep.find(message), std::string::npos) << rep;
}

}  // namespace

TEST(PlaneModelSets, SetsInSpaceStopAtTheirElementCards) {
  for (const family_case& c : families()) {
    SCOPED_TRACE(c.type);
    expect_stop(model(c, "NDIME = 2, NDOFN = 2", plane_nodes),
                std::string("ELMD") + c.number + ": " + c.type + " ELEMENTS NEED THREE COORDINATE DIMENSIONS");
  }
}

TEST(PlaneModelSets, ShellsAndSolidsStopWithoutThreeTranslations) {
  for (const family_case& c : families()) {
    if (std::string(c.type) == "HEAT3") continue;  // temperatures only
    SCOPED_TRACE(c.type);
    expect_stop(model(c, "NDIME = 3, NDOFN = 1", space_nodes),
                std::string("ACVD") + c.number + ": " + c.type + " ELEMENTS NEED THREE TRANSLATIONS A NODE");
  }
}
