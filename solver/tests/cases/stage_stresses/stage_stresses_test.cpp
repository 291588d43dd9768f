// A strip 10 x 1 of twenty rotation-free triangles (cells 1 x 1, thickness
// 0.1, elastic, E = 210000, no Poisson effect), every node driven along x
// at the velocity V x / L (V = 10, L = 10) and held in y and z: a uniform
// stretch lambda = 1 + V t / L = 1 + t (strain 1e-3 at the end, 1e-3),
// stress along x only. The steps are the user's 1e-4, ten to the end at
// 1e-3, so one step's strain (1e-4) is a tenth of the final strain. The
// run goes through 1e-3 in one strategy, in two strategies split at 5e-4,
// or with a refinement of every triangle at 5e-4. Each new stage (and each
// refinement) forms its first forces from the stresses that the last step
// of the stage before left; a stage start that took that step's increment
// into them once more would leave every later stress one step's increment
// (2.1 of a force of 21 at the end) above the law.
//
// The membrane force along x per unit width, against the law at the
// stretch lambda, the thickness h0 / lambda (the volume kept):
//   BST (logarithmic strain): N = E h0 ln(lambda) / lambda
//   LBST (Green strain):      N = E h0 (lambda^2 - 1) / (2 lambda)
// A triangle's record gives N11 + N22 along its own axes, which is N
// whatever way they turn (the refined triangles' axes do).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

enum class split { none, strategies, refinement };

std::string stretched_strip(bool lbst, split s) {
  const int n = 10;
  auto label = [&](int row, int i) { return std::to_string(row * (n + 1) + i + 1); };
  const std::string time = "DTUSER = 1.0E-4\nOUTPUT: TOUTD = 1.0E-4, TOUTP = 1.0E-4\nEND_CONTROL\n";
  std::string d = "TITLE: Strip stretched uniformly\nCONTROL: NDIME = 3, NDOFN = 3\nTIME: ENDTM = " +
                  std::string(s == split::strategies ? "5.0E-4" : "1.0E-3") + ", " + time;
  if (s == split::refinement)
    d += "MESH_MODIFICATION\nREFINE\nREFSET = 'STRIP'\nTIME = 5.0E-4, ALL\nEND_REFINE\nEND_MESHMO\n";
  d += "GEOMETRY_DEFINITION\nGENERAL\nSET 'STRIP'\n";
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i <= n; ++i) d += label(row, i) + " " + std::to_string(i) + " " + std::to_string(row) + " 0\n";
  // A heavy strip: its critical step is far above the user's.
  d += "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\n";
  d += lbst ? "DEFINITION: MATNO = 1, ELASTI, MATYPE = 1\nYOUNG = 210000, POISS = 0, DENS = 7.85E3\n"
            : "DEFINITION: MATNO = 1, HILL48, IHLINE, MATYPE = 2\nYOUNG = 210000, POISS = 0, DENS = 7.85E3\n"
              "UNIAX = 1.0E6, HARDS = 1000, RM = 1.0\n";
  d += "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = " + std::string(lbst ? "SHELL2" : "SHELL1") +
       "\nNUMAT = 1, THICK = 0.1, NLAYR = 3\nEND_SECTION\nSET_DEFINITION\nELM_TYPE: " + (lbst ? "LBST" : "BST") +
       ", ELSNAM = 'STRIP'\nNREQS = 0\n";
  int e = 0;
  for (int i = 0; i < n; ++i) {
    d += std::to_string(++e) + " 1 " + label(0, i) + " " + label(0, i + 1) + " " + label(1, i + 1) + "\n";
    d += std::to_string(++e) + " 1 " + label(0, i) + " " + label(1, i + 1) + " " + label(1, i) + "\n";
  }
  d += "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i <= n; ++i) d += label(row, i) + " 0 1 1\n";
  d += "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE=1\n";
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i <= n; ++i) d += label(row, i) + " " + std::to_string(i) + ".0 0.0 0.0\n";
  d += "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\nEND_STRATEGY\n";
  if (s == split::strategies)
    d += "NEW_STRATEGY\nTITLE: Stretched on\nTIME: ENDTM = 1.0E-3, " + time + "END_STRATEGY\n";
  return d + "END_DATA\n";
}

void shell_block(rs::cursor& c, rs::set_block& b) {
  b.body.push_back(c.next());
  for (int k = 0; k < 2 * b.nelem; ++k) b.body.push_back(c.next());
}

}  // namespace

TEST(StageStresses, ANewStageOrARefinementAddsNoStrainToTheStresses) {
  struct run_case {
    const char* name;
    bool lbst;
    split s;
    std::vector<std::string> stages;  // the result files, stage by stage
  };
  const std::vector<run_case> cases = {
      {"BST, one strategy", false, split::none, {"strip.@1"}},
      {"BST, two strategies", false, split::strategies, {"strip.@1", "strip.@2"}},
      {"BST, refined at 5e-4", false, split::refinement, {"strip.@1", "strip.@1_rm1"}},
      {"LBST, two strategies", true, split::strategies, {"strip.@1", "strip.@2"}},
      {"LBST, refined at 5e-4", true, split::refinement, {"strip.@1", "strip.@1_rm1"}},
  };
  const double young = 210000.0, h0 = 0.1;
  for (const run_case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::tmpdir dir;
    tk::spit(dir.file("strip.dat"), stretched_strip(c.lbst, c.s));
    const tk::run_result run = tk::run_vosk({"strip.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(run.status, 0) << run.screen;
    double last = 0.0;
    int after = 0;  // outputs past the stage boundary
    for (const std::string& stage : c.stages) {
      const rs::f17 m = rs::read_f17(dir.file(stage + ".f17"), false, &shell_block);
      ASSERT_EQ(m.sets.size(), 1u);
      const int nelem = m.sets[0].nelem;
      ASSERT_EQ(nelem, stage == "strip.@1_rm1" ? 80 : 20);
      const std::vector<rs::rec> f16 = rs::records(dir.file(stage + ".f16"));
      ASSERT_EQ(f16.size(), std::size_t(nelem) * m.steps.size());
      for (std::size_t s = 0; s < m.steps.size(); ++s) {
        // The output at the start of the run is labelled 1e-6 (labels
        // increase strictly): the strip is unstretched there.
        const double t = m.steps[s].time < 1.0e-5 ? 0.0 : m.steps[s].time;
        const double lambda = 1.0 + 10.0 * t / 10.0;  // 1 + V t / L
        const double law = c.lbst ? young * h0 * (lambda * lambda - 1.0) / (2.0 * lambda)
                                  : young * h0 * std::log(lambda) / lambda;
        if (t > 5.5e-4) ++after;
        last = t;
        for (int k = 0; k < nelem; ++k) {
          rs::rec r = f16[s * std::size_t(nelem) + std::size_t(k)];
          const double n11 = r.r8(), n22 = r.r8();
          // A thousandth of the force: a hundredth of one step's increment
          // at the end.
          EXPECT_NEAR(n11 + n22, law, 1.0e-3 * law + 1.0e-9) << stage << " t " << t << " element " << k + 1;
        }
      }
    }
    EXPECT_NEAR(last, 1.0e-3, 1.0e-9);
    EXPECT_GE(after, 2);
  }
}

// The BST strip of one strategy, with initial displacements 1e-4 x along
// x (a strain of 1e-4). Until the first output applies them the
// displacements stand where the positions of the step before stand; the
// first forces, formed before, must not take them for positions (the
// strain would be of order 1, a force of 1.7e5). Whether the strip starts
// unstressed at its displaced place or strained by the displacements, the
// force at the stretch lambda = 1 + t of the driven motion lies between
//   E h0 ln(l) / l,  l = (1 + 1e-4 + t) / (1 + 1e-4)   (unstressed start)
//   E h0 ln(l) / l,  l = 1 + 1e-4 + t                  (strained start)
// within a thousandth.
TEST(StageStresses, TheFirstForcesTakeNoPendingInitialDisplacementForAPosition) {
  std::string d = stretched_strip(false, split::none);
  std::string disp = "INITIAL_CONDITIONS\nDISPLACEMENTS\n";
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i <= 10; ++i)
      disp += std::to_string(row * 11 + i + 1) + " " + std::to_string(1.0e-4 * i) + " 0.0 0.0\n";
  d.insert(d.find("END_STRATEGY"), disp + "END_DISPLACEMENTS\nEND_INITIAL_CONDITIONS\n");
  tk::tmpdir dir;
  tk::spit(dir.file("strip.dat"), d);
  const tk::run_result run = tk::run_vosk({"strip.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  const rs::f17 m = rs::read_f17(dir.file("strip.@1.f17"), false, &shell_block);
  ASSERT_EQ(m.sets.size(), 1u);
  const std::vector<rs::rec> f16 = rs::records(dir.file("strip.@1.f16"));
  ASSERT_EQ(f16.size(), 20u * m.steps.size());
  ASSERT_GE(m.steps.size(), 3u);
  const double eh = 210000.0 * 0.1;
  auto law = [&](double l) { return eh * std::log(l) / l; };
  for (std::size_t s = 0; s < m.steps.size(); ++s) {
    const double t = m.steps[s].time < 1.0e-5 ? 0.0 : m.steps[s].time;
    const double low = law((1.0 + 1.0e-4 + t) / (1.0 + 1.0e-4)), high = law(1.0 + 1.0e-4 + t);
    for (std::size_t k = 0; k < 20; ++k) {
      rs::rec r = f16[s * 20 + k];
      const double n = r.r8() + r.r8();
      EXPECT_GE(n, low - 1.0e-3 * high - 1.0e-9) << "t " << t << " element " << k + 1;
      EXPECT_LE(n, high + 1.0e-3 * high) << "t " << t << " element " << k + 1;
    }
  }
}

// The same stretch in a SOLID cube of side 1 (eight points, elastic,
// E = 210000, no Poisson effect), every node driven along x at the velocity
// x (lambda = 1 + t) and held in y and z, over two strategies split at
// 5e-4, steps of 1e-4: the stress along x at every point at the end of
// each strategy is the law's E ln(lambda) / lambda (the rate of the
// logarithmic strain integrated, the volume growing as lambda), 104.92 at
// 5e-4 and 209.68 at 1e-3; a second strategy that took the first one's
// last increment once more would end at 230.6.
TEST(StageStresses, ANewStrategyAddsNoStrainToTheStressesOfASolid) {
  const std::string time = "DTUSER = 1.0E-4\nOUTPUT: TOUTD = 1.0E-4, TOUTP = 1.0E-4\nEND_CONTROL\n";
  const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  std::string d = "TITLE: Cube stretched uniformly\nCONTROL: NDIME = 3, NDOFN = 3, OFFAEM\nTIME: ENDTM = 5.0E-4, " +
                  time + "GEOMETRY_DEFINITION\nGENERAL\nSET 'CUBE'\n";
  for (int n = 0; n < 8; ++n)
    d += std::to_string(n + 1) + " " + std::to_string(corner[n][0]) + " " + std::to_string(corner[n][1]) + " " +
         std::to_string(corner[n][2]) + "\n";
  d += "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MATYPE = 3, ELASTI\n"
       "YOUNG = 210000, POISS = 0.0, DENS = 7.85E3\nEND_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\n"
       "NUMAT = 1\nEND_SECTION\nSET_DEFINITION\nELM_TYPE: SOLID, ELSNAM = 'CUBE', NELEM = 1\nNGAUS = 8, NREQS = 0\n"
       "1 1 1 2 3 4 5 6 7 8\nEND_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int n = 1; n <= 8; ++n) d += std::to_string(n) + " 0 1 1\n";
  d += "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE=1\n";
  for (int n = 0; n < 8; ++n) d += std::to_string(n + 1) + " " + std::to_string(corner[n][0]) + ".0 0.0 0.0\n";
  d += "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\nEND_STRATEGY\n"
       "NEW_STRATEGY\nTITLE: Stretched on\nTIME: ENDTM = 1.0E-3, " + time + "END_STRATEGY\nEND_DATA\n";
  tk::tmpdir dir;
  tk::spit(dir.file("cube.dat"), d);
  const tk::run_result run = tk::run_vosk({"cube.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  const double young = 210000.0;
  for (const auto& [stage, t] : {std::pair<const char*, double>{"cube.@1.f16", 5.0e-4}, {"cube.@2.f16", 1.0e-3}}) {
    // A record of eight reals a point, the eight points of every output;
    // the strategy's end is always written, last.
    const std::vector<rs::rec> f16 = rs::records(dir.file(stage));
    ASSERT_GE(f16.size(), 8u) << stage;
    const double lambda = 1.0 + t, law = young * std::log(lambda) / lambda;
    for (std::size_t p = f16.size() - 8; p < f16.size(); ++p) {
      rs::rec r = f16[p];
      ASSERT_EQ(r.size(), 64u) << stage;
      EXPECT_NEAR(r.r8(), law, 1.0e-4 * law) << stage << " point " << p;
    }
  }
}
