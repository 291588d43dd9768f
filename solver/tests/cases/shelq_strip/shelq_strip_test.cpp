// Whole runs of cantilever strips of SHELQ quadrilaterals (Poisson's ratio
// 0, E 210000, rho 7.85e-9), clamped at x = 0 in translations and
// rotations: the free vibration of strip.dat (40 x 1 cells, 100 x 2.5 x 5);
// and a strip of 20 x 1 cells, 100 long, 5 wide, 10 thick, with a load at
// its free end ramped up over ten periods of the first bending mode and
// then held, whose tip deflection averaged over one period of the hold is
// the static one: a transverse force P gives P L^3/(3 E I), a moment M
// about the width gives the uniform curvature M/(E I), hence M L^2/(2 E I)
// (I = b t^3/12); an end rotation prescribed the same way bends it at the
// moment of its uniform curvature, M = E I kappa. The loaded strip dumped
// inside its strategy and restarted there writes the same result and
// history files, byte for byte, and so does a run on four threads. Bad
// models stop at their cards (a history request for an element the set
// lacks when the result files are headed).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "cases/strip_vibration.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

constexpr double sq_len = 100.0, sq_width = 5.0, sq_thick = 10.0, sq_young = 210000.0, sq_rho = 7.85e-9;

double sq_period() {
  return 2 * std::numbers::pi * sq_len * sq_len / (1.875 * 1.875) / std::sqrt(sq_young * sq_thick * sq_thick / (12 * sq_rho));
}

// The loaded strip: nodes 1..21 along y = 0, 22..42 along y = 5, the two
// tip nodes 21 and 42 loaded by `load` (the values after the label).
// `control` and `elements` replace the control card and element cards.
std::string loaded_strip(const std::string& load, const std::string& control = "NDIME = 3, NDOFN = 5, NEULR = 1",
                         const std::string& extra_element = "") {
  std::string nodes, elems;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i <= 20; ++i)
      nodes += std::to_string(21 * j + i + 1) + " " + std::to_string(5.0 * i) + " " + std::to_string(5.0 * j) +
               " 0.0\n";
  for (int i = 1; i <= 20; ++i)
    elems += std::to_string(i) + " 1 " + std::to_string(i) + " " + std::to_string(i + 1) + " " +
             std::to_string(i + 22) + " " + std::to_string(i + 21) + "\n";
  return "TITLE: Cantilever strip under a tip load\nCONTROL: " + control +
         "\nTIME: ENDTM = 1.34E-2, DTSCAL = 0.9, NCDLT = 100\nOUTPUT: TOUTD = 1.0E-5, TOUTP = 5.0E-3\n"
         "END_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'STRIP'\n" +
         nodes +
         "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MATYPE = 1, ELASTI\n"
         "YOUNG = 210000, POISS = 0.0, DENS = 7.85E-9\nEND_MATERIAL\nSECTION\n"
         "DEFINITION: SECNO = 1, SECTYP = SHELL4\nNUMAT = 1, THICK = 10\nEND_SECTION\n"
         "SET_DEFINITION\nELM_TYPE: SHELQ, ELSNAM = 'STRIP'\nNREQS = 2\n" +
         elems + extra_element +
         "END_ELEMENTS\nGAUSS_POINTS\n77 80\nEND_SET\n"
         "KINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n1 1 1 1 1 1\n22 1 1 1 1 1\nEND_BOUNDARY_CONDITIONS\n"
         "END_KINEMATIC_CONDITIONS\nHISTORY\nDISPLACEMENTS\n21\nEND_DISPLACEMENTS\nEND_HISTORY\n"
         "LOAD_DATA\nLOAD_SET 'TIP', FACTOR = 1.0\nLoad at the free end\nCURVE_DATA, LTYPE = 7, FREQ = 1.1970E-02\n"
         "POINT_LOAD\n21 " +
         load + "\n42 " + load + "\nEND_POINT_LOAD\nEND_SET\nEND_LOAD_DATA\nEND_STRATEGY\nEND_DATA\n";
}

// The tip deflection of a run of `data` averaged over the eleventh period.
double held_tip_deflection(const std::string& data) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), data);
  const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
  const rs::history h = rs::read_history(dir.file("job.@1.p11"));
  EXPECT_EQ(h.labels, (std::vector<int>{21}));
  double sum = 0.0;
  int n = 0;
  for (std::size_t k = 0; k < h.times.size(); ++k)
    if (h.times[k] >= 10 * sq_period() && h.times[k] < 11 * sq_period()) {
      sum += h.values[k][2];
      ++n;
    }
  EXPECT_GT(n, 50);
  return n > 0 ? sum / n : 0.0;
}

}  // namespace

TEST(ShelqStrip, TheTipSwingsAtTheFirstBendingFrequency) { tk::expect_first_bending_frequency("shelq_strip"); }

TEST(ShelqStrip, HeldTipForceAndMomentBendTheStripAsTheBeamFormulasSay) {
  const double inertia = sq_width * sq_thick * sq_thick * sq_thick / 12.0;
  const double p = 100.0, m = 10000.0;  // two tip nodes of 50 and of 5000
  const double w_force = p * sq_len * sq_len * sq_len / (3 * sq_young * inertia);
  EXPECT_NEAR(held_tip_deflection(loaded_strip("0.0 0.0 50.0")), w_force, 0.03 * w_force);
  // A moment about the nodes' second axis (+Y) turns +X towards -Z.
  const double w_moment = -m * sq_len * sq_len / (2 * sq_young * inertia);
  EXPECT_NEAR(held_tip_deflection(loaded_strip("0.0 0.0 0.0 0.0 5000.0")), w_moment, 0.03 * std::abs(w_moment));
}

TEST(ShelqStrip, APrescribedEndRotationBendsTheStripAtTheMomentOfItsCurvature) {
  // The tip nodes turned about +Y by theta at a rate rising linearly to its
  // peak over five periods and falling back to zero over five more, then
  // held, the tip translations free: a uniform curvature theta/L, so every
  // point carries M11 = E t^3/12 theta/L per unit width (Poisson's ratio 0)
  // and no shear, and the tip sinks by theta L/2. Values averaged over the
  // eleventh period.
  const double theta = 0.01, ramp = 10 * sq_period();
  const double rate = 2 * theta / ramp;
  std::string data = loaded_strip("0.0 0.0 0.0");
  data.erase(data.find("LOAD_DATA"), data.find("END_STRATEGY") - data.find("LOAD_DATA"));
  data.replace(data.find("NREQS = 2"), 9, "NREQS = 3");
  data.replace(data.find("GAUSS_POINTS\n77 80\n"), 19, "GAUSS_POINTS\n1 38 80\n");  // elements 1, 10, 20
  char points[160];
  std::snprintf(points, sizeof points, "0.0 0.0\n%.6E 1.0\n%.6E 0.0\n1.0 0.0\n", ramp / 2, ramp);
  const std::string turn = "0.0 0.0 0.0 0.0 " + std::to_string(rate) + "\n";
  data.replace(data.find("END_KINEMATIC_CONDITIONS"), 0,
               "PRESCRIBED_VELOCITIES\nVEL_SET 'TURN'\nCURVE_DATA, LTYPE=3, NUMPTS=4\n" + std::string(points) + "21 " +
                   turn + "42 " + turn + "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\n");
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), data);
  const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  auto in_period = [](double t) { return t >= 10 * sq_period() && t < 11 * sq_period(); };

  const double m11 = sq_young * sq_thick * sq_thick * sq_thick / 12.0 * theta / sq_len;
  rs::cursor h(dir.file("job.@1.p21"));
  h.next();
  h.next();
  double moment[3] = {}, shear[3] = {};
  int n = 0;
  while (!h.done()) {
    rs::rec& tr = h.next();
    const double t = tr.r8();
    for (int q = 0; q < 3; ++q) {
      rs::rec& v = h.next();
      ASSERT_EQ(v.size(), 88u);
      double x[11];
      for (double& y : x) y = v.r8();
      if (in_period(t)) {
        moment[q] += x[3];
        shear[q] += x[6];
      }
    }
    if (in_period(t)) ++n;
  }
  ASSERT_GT(n, 50);
  for (int q = 0; q < 3; ++q) {
    EXPECT_NEAR(moment[q] / n, m11, 0.03 * m11) << q;
    EXPECT_NEAR(shear[q] / n, 0.0, 0.03 * m11 / sq_len) << q;
  }

  const rs::history d = rs::read_history(dir.file("job.@1.p11"));
  double w = 0.0;
  int k = 0;
  for (std::size_t i = 0; i < d.times.size(); ++i)
    if (in_period(d.times[i])) {
      w += d.values[i][2];
      ++k;
    }
  ASSERT_GT(k, 50);
  EXPECT_NEAR(w / k, -theta * sq_len / 2, 0.03 * theta * sq_len / 2);
}

TEST(ShelqStrip, RestartedAndFourThreadRunsWriteTheSameFiles) {
  const std::string data = loaded_strip("0.0 0.0 50.0");
  tk::tmpdir whole, dir, four;
  tk::spit(whole.file("job.dat"), data);
  const tk::run_result run = tk::run_vosk({"job.dat", "FRQ=-10000", "CPU=1"}, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "job.dat", data,
                                         {"FRQ=-10000", "CPU=1"}),
            "");
  tk::spit(four.file("job.dat"), data);
  const tk::run_result r4 = tk::run_vosk({"job.dat", "FRQ=-10000", "CPU=4"}, four.path().string());
  ASSERT_EQ(r4.status, 0) << r4.screen;
  // .f16 results, .p11 node history, the Gauss-point history of the set
  for (const char* f : {"job.@1.f16", "job.@1.p11", "job.@1.p21"}) {
    SCOPED_TRACE(f);
    const std::string a = tk::slurp(whole.file(f));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(tk::slurp(dir.file(f)) == a);
    EXPECT_TRUE(tk::slurp(four.file(f)) == a);
  }
}

// The strip turned about its axis without EULER keeps its directors along
// z: at 30 degrees they stand off the normals (the warning), on its edge
// they lie in the elements' plane (the stop, naming the director). With
// EULER the directors are the normals: no warning.
TEST(ShelqStrip, TiltedStripsWarnOrStopUnlessEulerGivesTheNormals) {
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/shelq_strip/strip.dat");
  std::string euler = data;
  euler.replace(euler.find("NREQS = 0"), 9, "NREQS = 0, EULER");
  tk::expect_director_check(tk::tilted_strip(data, 30.0), true, "");
  tk::expect_director_check(tk::tilted_strip(data, 90.0), false,
                            "SHELQ: THE DIRECTOR OF NODE 1 LIES IN THE PLANE OF ELEMENT 1 OF SET STRIP" + std::string(": GIVE EULER ON THE SET CARD (THE NODAL SYSTEMS OF THE ELEMENT NORMALS) OR THE NODAL SYSTEMS"));
  tk::expect_director_check(tk::tilted_strip(euler, 90.0), false, "");
}

TEST(ShelqStrip, BadModelsStopAtTheirCards) {
  struct row {
    std::string data, message;
    bool check = true;  // a data check (CHK), else a run
  };
  // a Gauss-point request for an element label (99) that the set lacks
  // stops at the request card
  std::string request = loaded_strip("0.0 0.0 50.0");
  const std::string asked = "GAUSS_POINTS\n77 80\n";
  request.replace(request.find(asked), asked.size(), "GAUSS_POINTS\n77 393\n");
  const std::vector<row> rows = {
      {request, "INPDA6: REQUESTED GAUSS POINT 393 NAMES ELEMENT 99, WHICH SET STRIP DOES NOT HOLD"},
      {loaded_strip("0.0 0.0 50.0", "NDIME = 3, NDOFN = 5, NEULR = 1", "21 1 21 99 42 41\n"),
       "ELMDA6: ELEMENT 21 NAMES NODE 99, WHICH DOES NOT EXIST"},
      {loaded_strip("0.0 0.0 50.0", "NDIME = 3, NDOFN = 5, NEULR = 1", "21 1 20 21 42 41 0.0 5\n"),
       "ELMDA6: ELEMENT 21 HOLDS 8 NUMBERS, AT MOST 7"},
      {loaded_strip("0.0 0.0 50.0", "NDIME = 3, NDOFN = 3, NEULR = 1"),
       "ACVDF6: SHELQ ELEMENTS NEED FIVE DEGREES OF FREEDOM A NODE (NDOFN = 5)"},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.message);
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), c.data);
    const tk::run_result run =
        c.check ? tk::run_vosk({"job.dat", "CHK"}, dir.path().string()) : tk::run_vosk({"job.dat"}, dir.path().string());
    const std::string rep = tk::slurp(dir.file("job.rep"));
    EXPECT_EQ(run.status, 1) << run.screen << rep;
    EXPECT_NE(rep.find(c.message), std::string::npos) << rep;
  }
}
