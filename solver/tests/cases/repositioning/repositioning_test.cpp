// Whole runs of a positioning strategy after a first strategy of the test
// element: the stage lines, the moved coordinates and nodal systems read
// back from the stage's result file (its mesh holds the reference
// coordinates, its step the displacements), the end of the stage with its
// dump, a data check that moves nothing, and the input errors.
//
// Hand values, plane (a positive angle turns clockwise, about the fixed
// point): block 1 turns PLATE and SHEET (nodes 1 to 3, in both sets) by 90
// degrees about (0, 0): (1,0) -> (0,-1), (2,0) -> (0,-2), (1,1) -> (1,-1);
// block 2 moves SHEET by (1, 2): (1,1), (1,0), (2,1); block 3 mirrors node 4
// (3,2) in y about y = 1: (3,0); block 4 mirrors node 6 (2,3) in x about
// node 1, now at (1,1): (0,3); block 5 asks for a flip of 90 degrees, warns
// and turns node 5 (1,0) about z: (0,-1). Nodal angles: 30 - 90 = -60
// degrees for nodes 1 (turned once in block 1) and 5, 0 - 90 for nodes 2
// and 3, -30 for node 4, 180 - 30 = 150 for node 6.
//
// Space (right-handed rotations): 90 degrees about z takes (1,0,0) to
// (0,1,0), by ROTVEC=0,0,90 alone and by ROTVEC=0,0,1 with ROTANG=90;
// TRAVEC=0,0,0 leaves node 3; TRAVEC=1,1,1 moves (1,2,3) to
// (2,3,4); about z through node 6 at (1,0,0), node 5 at (0,0,5) goes to
// (1,-1,5).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;
namespace fs = std::filesystem;

namespace {

constexpr double repositioning_pi = 3.14159265358979323846;

bool repositioning_has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class Repositioning : public ::testing::Test {
 protected:
  tk::tmpdir dir;
  tk::run_result r;
  static std::string data(const std::string& name) {
    return tk::slurp(std::string(VOSK_CASES_DIR) + "/repositioning/" + name);
  }
  void run(const std::string& text, const std::vector<std::string>& words = {}) {
    tk::spit(dir.file("job.dat"), text);
    std::vector<std::string> args = {"job.dat"};
    args.insert(args.end(), words.begin(), words.end());
    r = tk::run_vosk_test_element(args, dir.path().string());
  }
  // The coordinates at the end of the positioning stage: reference plus
  // displacement of its one step; rot the nodal values of the step.
  struct moved {
    std::vector<std::vector<double>> x, rot;
  };
  moved positions(bool rotations) const {
    const rs::f17 m =
        rs::read_f17(dir.file("job.@2.f17"), rotations, [](rs::cursor& c, rs::set_block& b) { b.body.push_back(c.next()); });
    moved out;
    EXPECT_EQ(m.steps.size(), 1u);
    if (m.steps.empty()) return out;
    for (std::size_t n = 0; n < m.coord.size(); ++n) {
      std::vector<double> x;
      for (std::size_t i = 0; i < m.coord[n].size(); ++i) x.push_back(double(m.coord[n][i]) + m.steps[0].disp[n][i]);
      out.x.push_back(x);
      if (rotations) out.rot.emplace_back(m.steps[0].rot[n].begin(), m.steps[0].rot[n].end());
    }
    return out;
  }
};

void repositioning_expect_near(const std::vector<double>& got, const std::vector<double>& want, double tol) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "component " << i;
}

}  // namespace

TEST_F(Repositioning, APlaneStageTurnsMirrorsAndMovesItsSets) {
  run(data("plane.dat"));
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string b5(5, ' ');
  const std::string title = "Turn" + std::string(95, ' ');
  const std::string warning =
      "\nWarrning: Rotarion around X/Y axis is only permited for an angle of 180\xBA!\n"
      "          The rotation will be done around z axis!\n\n";
  for (const std::string& text : {r.screen, tk::slurp(dir.file("job.rep"))}) {
    EXPECT_TRUE(repositioning_has(text, "\n" + b5 + "***  BEGIN STAGE 2: " + title + "\n\n")) << text;
    EXPECT_TRUE(repositioning_has(text, warning));
    EXPECT_TRUE(repositioning_has(text, b5 + "***  END OF STAGE 2: " + title + "\n\n"));
  }
  const std::string head = "    --- T R A N S L A T I N G   &   R O T A T I N G--\n\n\n";
  EXPECT_TRUE(repositioning_has(r.screen, head));
  const std::string listing = tk::slurp(dir.file("job.rsn"));
  EXPECT_TRUE(repositioning_has(listing, head));
  EXPECT_TRUE(repositioning_has(listing, warning));
  EXPECT_TRUE(repositioning_has(listing, "\nelement set name to translate and rotate: PLATE\n"));
  EXPECT_TRUE(repositioning_has(listing, "\nnodes set name to translate and rotate: SHEET\n"));

  const std::string report = tk::slurp(dir.file("job.rpt"));
  EXPECT_TRUE(repositioning_has(report, "# NEW STAGE: \"Turn\"\n  BEGIN STAGE: ")) << report;
  EXPECT_NE(report.find("  END OF STAGE: ", report.find("# NEW STAGE: \"Turn\"")), std::string::npos);
  EXPECT_TRUE(repositioning_has(tk::slurp(dir.file("job.st2")), "job.@2  ;  Turn  ;  completed."));
  EXPECT_TRUE(fs::exists(dir.file("job.@2.001")));  // the dump of the end of the stage

  const moved m = positions(true);
  const std::vector<std::vector<double>> want = {{1, 1}, {1, 0}, {2, 1}, {3, 0}, {0, -1}, {0, 3}};
  ASSERT_EQ(m.x.size(), want.size());
  for (std::size_t n = 0; n < want.size(); ++n) {
    SCOPED_TRACE("node " + std::to_string(n + 1));
    repositioning_expect_near(m.x[n], want[n], 1e-6);
  }
  const double deg = repositioning_pi / 180.0;
  const double angles[] = {-60 * deg, -90 * deg, -90 * deg, -30 * deg, -60 * deg, 150 * deg};
  for (std::size_t n = 0; n < 6; ++n) EXPECT_NEAR(m.rot[n][0], angles[n], 1e-6) << "node " << n + 1;
}

TEST_F(Repositioning, ASpaceStageTurnsAboutTheVectorOfItsCard) {
  run(data("space.dat"));
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_FALSE(repositioning_has(r.screen, "Warrning"));
  const moved m = positions(true);
  const std::vector<std::vector<double>> want = {{0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {2, 3, 4}, {1, -1, 5}, {1, 0, 0}};
  ASSERT_EQ(m.x.size(), want.size());
  for (std::size_t n = 0; n < want.size(); ++n) {
    SCOPED_TRACE("node " + std::to_string(n + 1));
    repositioning_expect_near(m.x[n], want[n], 1e-6);
  }
}

TEST_F(Repositioning, ADataCheckReadsTheCardsAndMovesNothing) {
  run(data("plane.dat"), {"CHK"});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(repositioning_has(r.screen, "***  BEGIN STAGE 2: Turn"));
  EXPECT_TRUE(repositioning_has(r.screen, "Warrning: Rotarion"));
  EXPECT_TRUE(repositioning_has(r.screen, "***  END OF STAGE 2: Turn"));
  EXPECT_TRUE(repositioning_has(r.screen, "*** FILE CHECKED. DATA STRUCTURE OK."));
  EXPECT_FALSE(fs::exists(dir.file("job.@2.f17")));
  EXPECT_FALSE(fs::exists(dir.file("job.@2.f16")));
  EXPECT_FALSE(fs::exists(dir.file("job.@2.001")));
}

TEST_F(Repositioning, InputErrorsStopTheRunWithTheirMessages) {
  const std::string plane = data("plane.dat");
  const std::string model = plane.substr(0, plane.find("NEW_STRATEGY"));
  struct bad {
    std::string cards, message;
  };
  const bad cases[] = {
      {"ROTANG=90\nSET='SHEET'\nEND_SET\n", "TRAROT: a fixed point must be defined"},
      {"ROTVEC=0,1,0, ROTANG=180\nSET='SHEET'\nEND_SET\n", "TRAROT: a fixed point must be defined"},
      {"ROTANG=90, ROTNOD=99\nSET='SHEET'\nEND_SET\n", "TRAROT: ROTNOD IS NOT A NODE OF THE MESH"},
      {"TRAVEC=1,0\nELM_SET='NOPE'\nEND_SET\n", "TRAROT:ELEMENT SET NOT FOUND"},
      {"TRAVEC=1,0\nSET='NOPE'\nEND_SET\n", "TRAROT: NODE  SET NOT FOUND"},
      {"TRAVEC=1,0\nNODES=1\nEND_SET\n", "trarot: ELM_SET or SET name expected."},
  };
  for (const bad& c : cases) {
    SCOPED_TRACE(c.message);
    tk::tmpdir here;
    tk::spit(here.file("job.dat"), model + "NEW_STRATEGY, POSITIONING\nTITLE: Turn\n" + c.cards + "END_STRATEGY\nEND_DATA\n");
    const tk::run_result rr = tk::run_vosk_test_element({"job.dat"}, here.path().string());
    EXPECT_EQ(rr.status, 1) << rr.screen;
    EXPECT_TRUE(repositioning_has(tk::slurp(here.file("job.rep")), "\n " + c.message + "\n"));
    EXPECT_FALSE(fs::exists(here.file("job.@2.001")));
  }
}
