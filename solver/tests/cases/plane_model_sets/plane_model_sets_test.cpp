// The element families whose elements lie in space (the shell triangles,
// the SOLAG hexahedra and the HEAT3 cubes) read the third coordinate of
// every node: a data check of a model with NDIME = 2 that holds one of their
// sets stops at the set's element cards with a message that names the
// family, instead of reading past the nodes' two coordinates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

// Eight nodes of a unit cube; the plane model gives them two coordinates.
const std::string nodes =
    "1 0.0 0.0\n2 1.0 0.0\n3 1.0 1.0\n4 0.0 1.0\n5 0.0 0.0\n6 1.0 0.0\n7 1.0 1.0\n8 0.0 1.0\n";

struct family_case {
  const char* type;
  std::string material, section, options, element, message;
};

std::string plane_model(const family_case& c) {
  return "TITLE: A set in space in a plane model\n"
         "CONTROL: NDIME = 2, NDOFN = 2\nTIME: ENDTM = 1.0E-6\nOUTPUT: TOUTD = 1.0E-7\nEND_CONTROL\n"
         "GEOMETRY_DEFINITION\nGENERAL\nSET 'BODY'\n" +
         nodes + "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\n" + c.material + "END_MATERIAL\nSECTION\n" +
         c.section + "END_SECTION\nSET_DEFINITION\nELM_TYPE: " + c.type + ", ELSNAM = 'BODY'\n" + c.options +
         c.element + "END_ELEMENTS\nEND_SET\nEND_STRATEGY\nEND_DATA\n";
}

}  // namespace

TEST(PlaneModelSets, SetsInSpaceStopAtTheirElementCards) {
  const std::string mises =
      "DEFINITION: MATNO = 1, MATYPE = 1, MISES, IHLINE\nYOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"
      "UNIAX = 250, HARDS = 1000\n";
  const std::string hill =
      "DEFINITION: MATNO = 1, HILL48, IHLINE, MATYPE = 2\nYOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n"
      "UNIAX = 250, HARDS = 1000, RM = 1.0\n";
  const std::string shell1 = "DEFINITION: SECNO = 1, SECTYP = SHELL1\nNUMAT = 1, THICK = 1, NLAYR = 3\n";
  const std::string shell2 = "DEFINITION: SECNO = 1, SECTYP = SHELL2\nNUMAT = 1, THICK = 1, NLAYR = 3\n";
  const std::string solid = "DEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\n";
  const std::string thermo =
      "DEFINITION: MATNO = 1, MATYPE = 4, ISOTRO, MISES, IHLUDW, THERMA\n"
      "DENS = 7.8E-9, YOUNG = 210000, POISS = 0.3\nCONS0 = 500, UNIAX = 200, CONSN = 0.2\n"
      "HCAPC = 4.6E8, HCOND = 50\n";
  const std::string conductor =
      "DEFINITION: MATNO = 1, ELASTI, THERMA, MATYPE = 3\nYOUNG = 1.0, POISS = 0.0, DENS = 1.0\n"
      "THERMAL, HCAPC = 1.0, HCOND = 1.0\n";
  const std::string triangle = "1 1 1 2 3\n";
  const std::string hexahedron = "1 1 1 2 3 4 5 6 7 8\n";
  const std::vector<family_case> cases = {
      {"BST", hill, shell1, "NREQS = 0\n", triangle, "ELMD12: BST ELEMENTS NEED THREE COORDINATE DIMENSIONS"},
      {"LBST", mises, shell2, "NREQS = 0\n", triangle, "ELMD14: LBST ELEMENTS NEED THREE COORDINATE DIMENSIONS"},
      {"TLBST", thermo, shell2, "NREQS = 0\n", triangle,
       "ELMD24: TLBST ELEMENTS NEED THREE COORDINATE DIMENSIONS"},
      {"NBST", mises, shell2, "NREQS = 0\n", triangle, "ELMD13: NBST ELEMENTS NEED THREE COORDINATE DIMENSIONS"},
      {"SOLAG", mises, solid, "NGAUS = 8\n", hexahedron,
       "ELMD18: SOLAG ELEMENTS NEED THREE COORDINATE DIMENSIONS"},
      {"HEAT3", conductor, solid, "NNODE = 8, NGAUS = 2\n", hexahedron,
       "ELMD22: HEAT3 ELEMENTS NEED THREE COORDINATE DIMENSIONS"},
  };
  for (const family_case& c : cases) {
    SCOPED_TRACE(c.type);
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), plane_model(c));
    const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
    const std::string rep = tk::slurp(dir.file("job.rep"));
    EXPECT_EQ(run.status, 1) << run.screen << rep;
    EXPECT_NE(rep.find(c.message), std::string::npos) << rep;
  }
}
