// Whole runs in which a mesh-modification check falls due:
// - the BST strip of meshmo_run, pulled in its plane, with a chordal
//   refinement check every 10 steps: the flat sheet has no curvature, nothing
//   is marked, and the run ends normally writing the same result files as
//   without the MESHMO block; with ALL in place of the chordal criterion the
//   check at step 10 marks every triangle and the stage ends there for the
//   refinement, after which the strategy goes on to its end;
// - a TR2D triangle (0,0), (1,0), (0,1) whose third corner moves along x at
//   speed 1 in steps of 0.01, with a remesh check by the angle criterion at
//   every step: at time t the angle at the first corner is pi/2 - atan(t),
//   its ratio to the initial right angle 1 - 2 atan(t) / pi, which reaches
//   RATLIM 0.8 at t = tan(18 degrees) = 0.3249: first at step 33
//   (0.797; 0.803 at step 32; the checks run at steps 1, 3, 5, ... since a
//   checked step skips the next). The stage ends after step 33 and the
//   remeshing stage remeshes the set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cases/tr2d_remesh/upset_block.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// The strip with a fixed step of 1e-7 to 1e-4 (1000 steps), the history of
// nodes 3 and 6 at every step, and the MESHMO block `block` in place of its
// own (none when empty).
std::string strip(const std::string& block) {
  std::string s = tk::slurp(std::string(VOSK_CASES_DIR) + "/meshmo_run/strip.dat");
  auto swap = [&s](const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
  };
  swap("TIME: ENDTM = 1.0E-3", "TIME: ENDTM = 1.0E-4, DTUSER = 1.0E-7");
  swap("TOUTD = 1.0E-4", "TOUTD = 1.0E-7");
  const std::size_t i = s.find("MESH_MODIFICATION\n"), j = s.find("END_MESHMO\n");
  EXPECT_TRUE(i != std::string::npos && j != std::string::npos);
  s.replace(i, j + 11 - i, block);
  return s;
}

std::string refine_block(const std::string& criterion) {
  return "MESH_MODIFICATION\nREFINE\nREFSET = 'STRIP'\nSFREQ = 10, " + criterion + "\nEND_REFINE\nEND_MESHMO\n";
}

struct run_out {
  tk::tmpdir dir;
  tk::run_result run;
};

void run_in(run_out& r, const std::string& data) {
  tk::spit(r.dir.file("job.dat"), data);
  r.run = tk::run_vosk({"job.dat", "CPU=1"}, r.dir.path().string());
}

const char* tr2d_job =
    "TITLE: Sheared TR2D triangle\nCONTROL: NDIME = 2, NDOFN = 2, NTYPE = 2\n"
    "TIME: ENDTM = 1.0, DTUSER = 0.01\nOUTPUT: TOUTD = 0.01\nEND_CONTROL\n"
    "MESH_MODIFICATION\nREMESH\nREFSET = 'BLOCK'\nELMSIZ = 0.5, SFREQ = 1, CRIT = 1, RATLIM = 0.8\nEND_REMESH\n"
    "END_MESHMO\n"
    "GEOMETRY_DEFINITION\nGENERAL\nSET 'BLOCK'\n1 0.0 0.0\n2 1.0 0.0\n3 0.0 1.0\nEND_SET\nEND_GEOMETRY_DEFINITION\n"
    "MATERIAL\nDEFINITION: MATNO = 1, MISES, IHLINE, MATYPE = 1\nYOUNG = 1000, POISS = 0.3, DENS = 1.0\n"
    "UNIAX = 1.0E6, HARDS = 10.0\nEND_MATERIAL\n"
    "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n"
    "SET_DEFINITION\nELM_TYPE: TR2D, ELSNAM = 'BLOCK'\nNREQS = 0\n1 1 1 2 3\nEND_ELEMENTS\nEND_SET\n"
    "KINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n1 1 1\n2 1 1\n3 0 1\nEND_BOUNDARY_CONDITIONS\n"
    "PRESCRIBED_VELOCITIES\nVEL_SET 'SHEAR'\nCURVE_DATA, LTYPE = 1\n3 1.0 0.0\nEND_VEL_SET\n"
    "END_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\n"
    "HISTORY\nDISPLACEMENTS\n3\nEND_DISPLACEMENTS\nEND_HISTORY\nEND_STRATEGY\nEND_DATA\n";

}  // namespace

TEST(MeshmoMarking, AFlatSheetCheckedByTheChordalErrorRunsAsWithoutRefinement) {
  run_out chordal, none;
  run_in(chordal, strip(refine_block("CORDAL, CRDERR = 0.01")));
  run_in(none, strip(""));
  ASSERT_EQ(chordal.run.status, 0) << chordal.run.screen;
  ASSERT_EQ(none.run.status, 0) << none.run.screen;
  for (const char* f : {"job.@1.f16", "job.@1.f17", "job.@1.p11"}) {
    SCOPED_TRACE(f);
    const std::string a = tk::slurp(chordal.dir.file(f));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == tk::slurp(none.dir.file(f)));
  }
  // The strategy ran to its end: one record per step, 1000 steps.
  const rs::history h = rs::read_history(chordal.dir.file("job.@1.p11"));
  ASSERT_EQ(h.times.size(), 1000u);
  EXPECT_NEAR(h.times.back(), 1.0e-4, 1e-15);

  // Every triangle marked at step 10: the stage ends there, the strip is
  // refined and the strategy goes on to its end.
  run_out all;
  run_in(all, strip("MESH_MODIFICATION\nREFINE\nREFSET = 'STRIP'\nTIME = 1.0E-6, ALL\nEND_REFINE\nEND_MESHMO\n"));
  ASSERT_EQ(all.run.status, 0) << all.run.screen;
  EXPECT_NE(tk::slurp(all.dir.file("job.rsn")).find(" Set \"STRIP\" will be refined."), std::string::npos);
  const rs::history ha = rs::read_history(all.dir.file("job.@1.p11"));
  ASSERT_EQ(ha.times.size(), 10u);
  EXPECT_NEAR(ha.times.back(), 1.0e-6, 1e-18);
  EXPECT_NEAR(rs::read_history(all.dir.file("job.@1_rm1.p11")).times.back(), 1.0e-4, 1e-15);
}

TEST(MeshmoMarking, ADistortingTriangleEndsItsStageAtTheFirstDistortedStep) {
  run_out r;
  run_in(r, tr2d_job);
  EXPECT_NE(tk::slurp(r.dir.file("job.rsn")).find(" Set BLOCK will be remeshed."), std::string::npos)
      << r.run.screen;
  // One history record per step: the last is step 33, node 3 moved by 0.33.
  const rs::history h = rs::read_history(r.dir.file("job.@1.p11"));
  ASSERT_EQ(h.times.size(), 33u);
  EXPECT_NEAR(h.times.back(), 0.33, 1e-12);
  ASSERT_EQ(h.values.back().size(), 2u);
  EXPECT_NEAR(h.values.back()[0], 0.33, 1e-12);
  EXPECT_EQ(h.values.back()[1], 0.0);
}

// The whole set remeshed again and again (the increment now following the
// critical one of the new elements, capped at 0.01): its new nodes are
// labelled from 1001 every time, and the prescribed velocity of the old
// top corner must not stay on the new node that gets its label. The held
// base, cut by the mesher into halves of 0.5, stays at x = 0, 0.5 and 1
// for every later remesh (at least two by t = 0.6).
TEST(MeshmoMarking, ATriangleRemeshedAgainKeepsItsHeldBaseInPlace) {
  std::string job = tr2d_job;
  job.replace(job.find("ENDTM = 1.0, DTUSER = 0.01"), 26, "ENDTM = 0.6, DTUSER = 0.01, NCDLT = 1");
  run_out r;
  run_in(r, job);
  ASSERT_EQ(r.run.status, 0) << r.run.screen;
  int later = 0;
  for (int k = 2; std::filesystem::exists(r.dir.file("job.@1_rm" + std::to_string(k) + ".bnx")); ++k, ++later) {
    SCOPED_TRACE(k);
    const auto loops = vosk::upset::read_bnx_loops(r.dir.file("job.@1_rm" + std::to_string(k) + ".bnx"));
    ASSERT_EQ(loops.size(), 1u);
    std::vector<double> base;
    for (const auto& p : loops[0])
      if (std::abs(p[1]) < 1e-9) base.push_back(p[0]);
    std::sort(base.begin(), base.end());
    ASSERT_EQ(base.size(), 3u);
    EXPECT_NEAR(base[0], 0.0, 1e-9);
    EXPECT_NEAR(base[1], 0.5, 1e-9);
    EXPECT_NEAR(base[2], 1.0, 1e-9);
  }
  EXPECT_GE(later, 2);
}
