// The element families whose elements lie in space (the shell triangles,
// the BSQ quadrilaterals, the SOLAG hexahedra, the HEAT3 cubes and the SHELQ
// quadrilaterals) read the third coordinate of every node: a data check of a
// model with NDIME = 2 that holds one of their sets stops at the set's
// element cards with a message that names the family, instead of reading
// past the nodes' two coordinates. SHELT, whose nodes also turn, needs five
// degrees of freedom a node at its cards. The shells and SOLAG also move
// every node in three translations: a model in space with NDOFN = 1 stops
// when their degrees of freedom are activated. The plane families (QUAD4)
// read two coordinates and move two translations: a model in space stops at
// their element cards, a plane model of one freedom a node at their
// activation.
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
  const char* activation = nullptr;  // the activation routine when it is not ACVD + number
  const char* control = "";          // words the family needs on the control card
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
  const std::string shell4 = "DEFINITION: SECNO = 1, SECTYP = SHELL4\nNUMAT = 1, THICK = 1\n";
  const std::string triangle = "1 1 1 2 3\n";
  const std::string quadrilateral = "1 1 1 2 3 4\n";
  const std::string hexahedron = "1 1 1 2 3 4 5 6 7 8\n";
  const std::string six_nodes = "1 1 1 2 3 4 5 6\n";
  return {
      {"BST", hill, shell1, "NREQS = 0\n", triangle, "12"},
      {"LBST", mises, shell2, "NREQS = 0\n", triangle, "14"},
      {"TLBST", thermo, shell2, "NREQS = 0\n", triangle, "24"},
      {"NBST", mises, shell2, "NREQS = 0\n", triangle, "13"},
      {"BSQ", mises, shell2, "NREQS = 0\n", quadrilateral, "25"},
      {"SOLAG", mises, solid, "NGAUS = 8\n", hexahedron, "18"},
      {"HEAT3", conductor, solid, "NNODE = 8, NGAUS = 2\n", hexahedron, "22"},
      {"SHELT", mises, shell4, "NREQS = 0\n", six_nodes, "A7", nullptr, ", NEULR = 1"},
      {"SHELQ", mises, shell4, "NREQS = 0\n", "1 1 1 2 3 4\n", "A6", "ACVDF6", ", NEULR = 1"},
  };
}

// The data file of a model with the control card `control` and the nodes
// `nodes`, holding the set of case c.
std::string model(const family_case& c, const std::string& control, const std::string& nodes) {
  // a heat-conduction set needs a coupled analysis, with its THERM card
  const bool heat = std::string(c.type) == "HEAT3";
  return "TITLE: A set in space\nCONTROL: " + control + c.control + (heat ? ", COUPLED" : "") +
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
    if (std::string(c.type) == "SHELT") continue;  // stops at its cards, below
    SCOPED_TRACE(c.type);
    expect_stop(model(c, "NDIME = 3, NDOFN = 1", space_nodes),
                (c.activation ? std::string(c.activation) : std::string("ACVD") + c.number) + ": " + c.type +
                    " ELEMENTS NEED THREE TRANSLATIONS A NODE");
  }
}

// The triangle with rotations moves every node in three translations and
// two rotations: fewer degrees of freedom stop at its element cards.
TEST(PlaneModelSets, ShellsWithRotationsStopWithoutFiveDegreesOfFreedom) {
  for (const family_case& c : families()) {
    if (std::string(c.type) != "SHELT") continue;
    for (const char* control : {"NDIME = 3, NDOFN = 3", "NDIME = 3, NDOFN = 4"}) {
      SCOPED_TRACE(control);
      expect_stop(model(c, control, space_nodes), "ELMDA7: SHELT ELEMENTS NEED FIVE DEGREES OF FREEDOM A NODE");
    }
  }
}

TEST(PlaneModelSets, PlaneSetsStopOutsideTheirPlaneModel) {
  const std::string elastic = "DEFINITION: MATNO = 1, MATYPE = 3, ELASTI\nYOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n";
  const family_case quad4{"QUAD4", elastic, "DEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\n", "NREQS = 0\n",
                          "1 1 1 2 3 4\n", "A3"};
  struct row {
    std::string control, nodes, message;
  };
  const std::vector<row> table = {
      {"NDIME = 3, NDOFN = 3", space_nodes, "ELMDA3: QUAD4 ELEMENTS NEED TWO COORDINATE DIMENSIONS (NDIME = 2)"},
      {"NDIME = 2, NDOFN = 1", plane_nodes, "ACVDF3: QUAD4 ELEMENTS NEED TWO TRANSLATIONS A NODE (NDOFN >= 2)"},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.control);
    // a QUAD4 set is sized by the element count of its set card
    std::string data = model(quad4, r.control, r.nodes);
    const std::string card = "ELSNAM = 'BODY'";
    data.insert(data.find(card) + card.size(), ", NELEM = 1");
    expect_stop(data, r.message);
  }
}

// A rigid body's nodes follow its master in every translation: a plane
// model of one freedom a node stops when the body's freedoms are activated
// (the dependent nodes' second translation does not exist).
TEST(PlaneModelSets, RigidBodiesStopWithoutTwoTranslations) {
  const family_case rigid{"RIGID",
                          "DEFINITION: MATNO = 1, MATYPE = 1, ELASTI\nYOUNG = 1000, POISS = 0.3, DENS = 1.0\n",
                          "DEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\n",
                          "NNODE = 1, RBNODE = 5, TMASS = 3.0\n",
                          "1 2 3\n",
                          "10"};
  expect_stop(model(rigid, "NDIME = 2, NDOFN = 1", plane_nodes),
              "ACVD10: RIGID ELEMENTS NEED TWO TRANSLATIONS A NODE (NDOFN >= 2)");
}
