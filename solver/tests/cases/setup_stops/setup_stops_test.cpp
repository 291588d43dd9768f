// Faults of a data file that a run stops for at set-up or before its first
// step, each a small change of a data file of the examples or the suite:
// the run and the data check (CHK) both stop with exit status 1, showing the
// same reason on the screen, so that a data file that passes CHK does not
// stop later on its data, the stops of the first internal forces and of the
// contact set-up included. The stops of an element without a geometry name
// the element and its set, in every family, and a load on a degree of
// freedom that its node does not have names the node, the degree of freedom
// and the load's line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

std::string ss_source(const std::string& path) { return tk::slurp(std::string(VOSK_SOURCE_DIR) + "/" + path); }

// data with the first occurrence of from replaced by to.
std::string ss_changed(std::string data, const std::string& from, const std::string& to) {
  const std::size_t k = data.find(from);
  EXPECT_NE(k, std::string::npos) << from;
  if (k != std::string::npos) data.replace(k, from.size(), to);
  return data;
}

// The line number (from 1) of the first line of data that is text.
int ss_line_of(const std::string& data, const std::string& text) {
  const std::size_t k = data.find("\n" + text + "\n");
  EXPECT_NE(k, std::string::npos) << text;
  return int(std::count(data.begin(), data.begin() + std::ptrdiff_t(k + 1), '\n')) + 1;
}

struct ss_case {
  const char* what;
  std::string data;
  std::string message;  // the reason, as the screen shows it
};

}  // namespace

TEST(SetupStops, TheRunAndTheDataCheckStopForTheSameReason) {
  const std::string strip = ss_source("examples/strip.dat");
  const std::string bar = ss_source("examples/solid_bar.dat");
  const std::string patch = ss_source("solver/tests/cases/shelt_patch/patch.dat");
  // The mid-side nodes of three-shear-point SHELT triangles carry their
  // rotations only: a force on node 6 in z has no degree of freedom to act on.
  const std::string side_load = ss_changed(patch, "END_STRATEGY",
                                           "LOAD_DATA\nLOAD_SET 'SIDE', FACTOR = 1.0\nA load on a mid-side node\n"
                                           "CURVE_DATA, LTYPE = 1\nPOINT_LOAD\n6 0.0 0.0 5.0\nEND_POINT_LOAD\n"
                                           "END_SET\nEND_LOAD_DATA\nEND_STRATEGY");
  // The same load on a vertex (node 5) in z and on the mid-side node's
  // first rotation (its fourth degree of freedom) acts.
  const std::string held_load = ss_changed(side_load, "\n6 0.0 0.0 5.0\n", "\n5 0.0 0.0 5.0\n6 0.0 0.0 0.0 5.0\n");
  // A pseudo-static stage held only in z along its clamp, the tumbling
  // rigid body of the suite without its own increment, and a punch meshed
  // facing away from the blank without ANORM.
  const std::string hinge =
      ss_changed(ss_source("examples/pseudo_static.dat"), "1 1 1 1 1\n22 1 1 1 1\n43 1 1 1 1\n",
                 "1 0 0 1 0\n22 0 0 1 0\n43 0 0 1 0\n");
  const std::string turned = ss_changed(ss_source("solver/tests/cases/autonormals/turned.dat"), "ANORM, ", "");
  // The SOLAG bar of a hyperfoam rubber, which no stress update takes.
  const std::string foam =
      ss_changed(bar, "DEFINITION: MATNO = 1, MATYPE = 1\nYOUNG = 1000, POISS = 0.3, DENS = 1.0\n",
                 "DEFINITION: MATNO = 1, MATYPE = 6, ELASTI\nHYPERF\nDENS = 1.0, MU1 = 100.0, ALPHA1 = 2.0, POISS1 = 0.3\n");
  // The PRISM bar of the solid families as the slave of a contact-4 pair on
  // a fixed die below it: a solid set gives no sheet thickness for the
  // pair's automatic parameters.
  std::string prisms = ss_changed(ss_source("examples/solid_bars.dat"), "END_SET\n",
                                  "END_SET\nSET 'TOOL'\n901 -10.0 -10.0 -5.0\n902 50.0 -10.0 -5.0\n"
                                  "903 50.0 10.0 -5.0\n904 -10.0 10.0 -5.0\nEND_SET\n");
  prisms = ss_changed(prisms, "END_BOUNDARY_CONDITIONS", "901 1 1 1\n902 1 1 1\n903 1 1 1\n904 1 1 1\nEND_BOUNDARY_CONDITIONS");
  prisms = ss_changed(prisms, "END_STRATEGY",
                      "CONTACT\nNCONT = 4\nPAIR_INFO\nIPAIR = 'P1', SLAVE = PRISMS, MASTER = DIE, INDCON = 0, /\n"
                      "NPENAL = 0.3, TPENAL = 0.3, STATIC = 0.1, KINET = 0.1\nEND_PAIR_INFO\nISURF = PRISMS\n"
                      "NCNOD = 0\nEND_SURFACE\nISURF = DIE\nDENSIT = 1.0\nELEMENTS\n901 902 903\n901 903 904\n"
                      "END_ELEMENTS\nEND_SURFACE\nEND_CONTACT\nEND_STRATEGY");
  const std::string jacobian = "PROGRAM STOPPED DUE TO A DETECTED ERROR IN THE JACOBIAN CALCULATION: ";
  // The bar as a SOLID set (an elastic-plastic material, the element count
  // given), node 7 of hexahedron 1 onto node 1.
  std::string solid = ss_changed(bar, "ELM_TYPE: SOLAG, ELSNAM = 'BAR'\nNGAUS = 8\n",
                                 "ELM_TYPE: SOLID, ELSNAM = 'BAR', NELEM = 4\nNGAUS = 8, NREQS = 0\n");
  solid = ss_changed(solid, "DEFINITION: MATNO = 1, MATYPE = 1\nYOUNG = 1000, POISS = 0.3, DENS = 1.0\n",
                     "DEFINITION: MATNO = 1, MATYPE = 3, MISES, ELAPLA, IHLINE\nYOUNG = 1000, POISS = 0.3, DENS = 1.0\n"
                     "UNIAX = 1.0, HARDS = 10.0\n");
  solid = ss_changed(solid, "\n7 1.0 1.0 0.0\n", "\n7 0.0 0.0 0.0\n");
  const std::vector<ss_case> cases = {
      {"load on a missing degree of freedom", side_load,
       "LOADPL: THE POINT LOAD OF LOAD SET SIDE ON LINE " + std::to_string(ss_line_of(side_load, "6 0.0 0.0 5.0")) +
           " ACTS ON DEGREE OF FREEDOM 3 OF NODE 6, WHICH THE NODE DOES NOT HAVE: NO ELEMENT OF IT USES THAT "
           "DEGREE OF FREEDOM"},
      // Node 5 moved onto the side 1-2: triangle 1 (1, 2, 5) has no area.
      {"BST triangle without area", ss_changed(strip, "\n5  10.0  5.0  0.0\n", "\n5  5.0  0.0  0.0\n"),
       "AXEP12: ELEMENT DISTORTION OCCURRED: ELEMENT 1 OF SET STRIP"},
      // Vertex 5 onto the side 1-2 of triangle 1 (2, 5, 1).
      {"SHELT triangle without area", ss_changed(patch, "\n5 1.15 0.8 0.0\n", "\n5 1.0 0.0 0.0\n"),
       "AXEP03: WRONG ELEMENT DEFINITION: ELEMENT 1 OF SET PATCH"},
      // Node 7 of hexahedron 1 onto node 1: the element folds.
      {"SOLAG hexahedron folded", ss_changed(bar, "\n7 1.0 1.0 0.0\n", "\n7 0.0 0.0 0.0\n"),
       "PROGRAM STOPPED DUE TO A DETECTED ERROR IN THE JACOBIAN CALCULATION: ELEMENT 1 OF SET BAR. MAKE A GEOMETRY "
       "REVIEW !"},
      {"pseudo-static stage free to move", hinge,
       "PSTATIC: THE MODEL IS FREE TO MOVE AS A RIGID BODY IN X, Y, Z, RY, RZ: HOLD THESE DIRECTIONS IN THE "
       "BOUNDARY_CONDITIONS OF THIS STRATEGY"},
      {"rigid bodies without DTUSER",
       ss_changed(ss_source("examples/rigid_body.dat"), ", DTUSER = 0.001", ""),
       "INCDLT: NO ELEMENT SET GIVES A CRITICAL TIME STEP: DTUSER IS NEEDED ON THE TIME CARD"},
      {"punch facing away", turned,
       "CONTA4: THE TOOL SURFACE PUNCH OF PAIR PUNCHP FACES AWAY FROM ITS SHEET: TURN ITS TRIANGLES, ITS SIDE ON "
       "THE PAIR CARD, OR USE ANORM"},
      // The first stress update and the contact set-up.
      {"hyperfoam rubber", foam, "ERROR:  Hyperfoam not implemented yet"},
      {"contact pair on a solid set", prisms,
       "CELMN4P: NO SHEET THICKNESS FOR THE AUTOMATIC PARAMETERS OF CONTACT PAIR P1"},
      // Node 7 onto node 1 in a SOLAG set with local axes.
      {"SOLAG hexahedron folded, local axes",
       ss_changed(ss_changed(bar, "NGAUS = 8\n", "NGAUS = 8, LOCAL = 1\n"), "\n7 1.0 1.0 0.0\n", "\n7 0.0 0.0 0.0\n"),
       "null or negative jacobian: ELEMENT 1 OF SET BAR"},
      {"SOLID hexahedron folded", solid, jacobian + "ELEMENT 1 OF SET BAR. MAKE A GEOMETRY REVIEW !"},
      // Node 13 of QUAD4 square 1 (1, 2, 13, 12) below the strip: it folds.
      {"QUAD4 square folded", ss_changed(ss_source("examples/plane_strip.dat"), "\n13 1.0 1.0\n", "\n13 0.0 -1.0\n"),
       jacobian + "ELEMENT 1 OF SET LEFT. MAKE A GEOMETRY REVIEW !"},
      // Node 113 onto the line of nodes 101 and 102: TR2D triangle 1 (101,
      // 102, 113) has no area.
      {"TR2D triangle without area", ss_changed(ss_source("examples/plane_bars.dat"), "\n113 1 4\n", "\n113 2 3\n"),
       "AXEP20: WRONG ELEMENT DEFINITION: ELEMENT 1 OF SET TRIANGLES"},
      // Node 2 onto node 1: the first element of each line family has no
      // length.
      {"BEAM element without length",
       ss_changed(ss_source("examples/beam_cantilever.dat"), "\n2 5.0000 0.0 0.0\n", "\n2 0.0000 0.0 0.0\n"),
       jacobian + "ELEMENT 1 OF SET STRIP. MAKE A GEOMETRY REVIEW !"},
      {"SHREV element without length",
       ss_changed(ss_source("examples/shrev_cantilever.dat"), "\n2 5.0000 0.0\n", "\n2 0.0000 0.0\n"),
       jacobian + "ELEMENT 1 OF SET STRIP. MAKE A GEOMETRY REVIEW !"},
      {"BEAM2 element without length",
       ss_changed(ss_source("examples/beam2_cantilever.dat"), "\n2 5.0000 0.0\n", "\n2 0.0000 0.0\n"),
       jacobian + "ELEMENT 1 OF SET STRIP. MAKE A GEOMETRY REVIEW !"},
      {"TRUSS bar without length",
       ss_changed(ss_source("examples/truss_bar.dat"), "\n2 5.0 0.0 0.0\n", "\n2 0.0 0.0 0.0\n"),
       jacobian + "ELEMENT 1 OF SET BAR. MAKE A GEOMETRY REVIEW !"},
  };
  for (const ss_case& c : cases) {
    for (const bool check : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (check ? ", CHK" : ", run"));
      tk::tmpdir dir;
      tk::spit(dir.file("job.dat"), c.data);
      const tk::run_result r = tk::run_vosk(
          check ? std::vector<std::string>{"job.dat", "CHK"} : std::vector<std::string>{"job.dat", "CPU=1"},
          dir.path().string());
      EXPECT_EQ(r.status, 1) << r.screen;
      EXPECT_NE(r.screen.find("* * * AN ERROR HAS BEEN DETECTED * * *"), std::string::npos) << r.screen;
      EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
      EXPECT_NE(tk::slurp(dir.file("job.rep")).find(c.message), std::string::npos);
    }
  }
  // The loads that have their degrees of freedom run.
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), held_load);
  for (const char* word : {"CHK", "CPU=1"}) {
    const tk::run_result r = tk::run_vosk({"job.dat", word}, dir.path().string());
    EXPECT_EQ(r.status, 0) << word << "\n" << r.screen;
  }
}
