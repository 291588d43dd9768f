// Whole runs of six-node SHELT triangles (Poisson's ratio 0, E 210000, rho
// 7.85e-9). The cantilever strip of strip.dat (10 x 1 cells of two
// triangles, 100 x 5 x 5), clamped at x = 0 in translations and rotations:
// in free vibration its tip swings at the first bending frequency of the
// beam, and under the tip load of tip_load.dat (P = 30, ramped up over two
// periods and held, undamped) it deflects P L^3/(3 E I), I = b t^3/12, within
// 3 %, with the Gauss-point membrane strains (STYPE 0) and with the assumed
// side and centroid strains (STYPE 3). A run on four threads writes the same
// result and history files as one on one thread, byte for byte. A lone
// free triangle stays at rest in the mean at the critical step the set
// gives (a third of its smallest height over the wave speed) and DTSCAL 0.9.
// Strips of three-shear-point triangles on the same nodes, with and
// without the QUAD membrane patch, swing at that frequency, bend as the
// formula says and write the same files on one and four threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

std::string stype3(const std::string& data) {
  std::string d = data;
  d.replace(d.find("STYPE = 0"), 9, "STYPE = 3");
  return d;
}

// The same strip of three-shear-point triangles (the element cards name
// the same nodes: vertices that translate, mid-side nodes that turn),
// with or without the QUAD membrane patch.
std::string one_point(const std::string& data, bool quad) {
  std::string d = data;
  d.replace(d.find("STYPE = 0"), 9, quad ? "STYPE = 0, NGAUS = 1, QUAD" : "STYPE = 0, NGAUS = 1");
  return d;
}

// The tip load of tip_load.dat on the strip of one_point: the end side's
// mid-side node turns only, so its vertices take the load, 15 each.
std::string one_point_tip(const std::string& data, bool quad) {
  std::string d = one_point(data, quad);
  const std::string load = "41 0.0 0.0 5.0\n42 0.0 0.0 20.0\n63 0.0 0.0 5.0\n";
  d.replace(d.find(load), load.size(), "41 0.0 0.0 15.0\n63 0.0 0.0 15.0\n");
  return d;
}

std::string case_file(const std::string& name) { return tk::slurp(std::string(VOSK_CASES_DIR) + "/shelt_strip/" + name); }

// Runs data as job.dat in dir with the words, to its normal end.
void run_to_end(const tk::tmpdir& dir, const std::string& data, const std::vector<std::string>& words = {"job.dat"}) {
  tk::spit(dir.file("job.dat"), data);
  const tk::run_result r = tk::run_vosk(words, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
}

// The tip deflection averaged over the last first-bending period of the run.
void expect_static_tip(const std::string& data) {
  tk::tmpdir dir;
  run_to_end(dir, data);
  const double len = 100.0, b = 5.0, t = 5.0, e = 210000.0, rho = 7.85e-9, p = 30.0;
  const double static_tip = p * len * len * len / (3.0 * e * b * t * t * t / 12.0);
  ASSERT_LT(static_tip / len, 0.01);
  const double period = 2 * std::numbers::pi * len * len / (1.875 * 1.875) / std::sqrt(e * t * t / (12 * rho));
  tk::expect_held_tip_deflection(dir.file("job.@1.p11"), static_tip, period);
}

}  // namespace

TEST(SheltStrip, TheTipSwingsAtTheFirstBendingFrequency) {
  tk::expect_first_bending_frequency("shelt_strip", 41, 2);
}

TEST(SheltStrip, WithAssumedSideStrainsTheTipSwingsAtTheFirstBendingFrequency) {
  tk::expect_first_bending_frequency("shelt_strip", 41, 2, stype3);
}

TEST(SheltStrip, TheHeldTipLoadBendsTheStripAsTheBeamFormulaSays) { expect_static_tip(case_file("tip_load.dat")); }

TEST(SheltStrip, WithAssumedSideStrainsTheHeldTipLoadBendsTheStripAsTheBeamFormulaSays) {
  expect_static_tip(stype3(case_file("tip_load.dat")));
}

TEST(SheltStrip, OneAndFourThreadsWriteTheSameFiles) {
  const std::string data = stype3(case_file("strip.dat"));
  tk::tmpdir one, four;
  run_to_end(one, data, {"job.dat", "CPU=1"});
  run_to_end(four, data, {"job.dat", "CPU=4"});
  for (const char* f : {"job.@1.f16", "job.@1.p11"}) {
    SCOPED_TRACE(f);
    const std::string a = tk::slurp(one.file(f));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(tk::slurp(four.file(f)) == a);
  }
}

// The strip of each formulation turned about its axis without EULER: at
// 30 degrees the warning, on its edge the stop naming the director (a
// vertex of the six-node triangle, a mid-side node where the one-point
// triangles keep their directors); with EULER neither.
TEST(SheltStrip, TiltedStripsWarnOrStopUnlessEulerGivesTheNormals) {
  const std::string remedy = ": GIVE EULER ON THE SET CARD (THE NODAL SYSTEMS OF THE ELEMENT NORMALS) OR THE NODAL SYSTEMS";
  for (const int form : {0, 1, 2}) {
    SCOPED_TRACE(form);
    std::string data = case_file("strip.dat");
    if (form > 0) data = one_point(data, form == 2);
    std::string euler = data;
    euler.replace(euler.find("STYPE = 0"), 9, "STYPE = 0, EULER");
    const std::string node = form == 0 ? "1" : "6";  // the first mid-side node: opposite vertex 1
    tk::expect_director_check(tk::tilted_strip(data, 30.0), true, "");
    tk::expect_director_check(tk::tilted_strip(data, 90.0), false,
                              "SHELT: THE DIRECTOR OF NODE " + node + " LIES IN THE PLANE OF ELEMENT 1 OF SET STRIP" +
                                  remedy);
    tk::expect_director_check(tk::tilted_strip(euler, 90.0), false, "");
  }
}

TEST(SheltStrip, ALoneFreeTriangleStaysBoundedAtTheCriticalStep) {
  // A thin right triangle with legs of 1, free, every node given its own
  // initial velocity (about 0.01): over 4400 steps at 0.9 of the critical
  // step f h / 3 = sqrt(rho / E) / sqrt(2) / 3 = 4.5426e-8 it drifts and
  // vibrates by microns. (The shortest side over 2.5 at DTSCAL 0.9 lies
  // 1.2 times above its stable step, and the run blows up within a few
  // dozen steps.)
  const std::string data =
      "TITLE: One free six-node triangle\nCONTROL: NDIME = 3, NDOFN = 5, NEULR = 1\n"
      "TIME: ENDTM = 2.0E-4, DTSCAL = 0.9\nOUTPUT: TOUTD = 1.0E-6\nEND_CONTROL\n"
      "GEOMETRY_DEFINITION\nGENERAL\nSET 'TRI'\n1 0.0 0.0 0.0\n2 1.0 0.0 0.0\n3 0.0 1.0 0.0\n4 0.5 0.0 0.0\n"
      "5 0.5 0.5 0.0\n6 0.0 0.5 0.0\nEND_SET\nEND_GEOMETRY_DEFINITION\n"
      "MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 1, ELASTI\nYOUNG = 210000, POISS = 0.0, DENS = 7.8E-9\n"
      "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = SHELL4\nNUMAT = 1, THICK = 0.01\nEND_SECTION\n"
      "SET_DEFINITION\nELM_TYPE: SHELT, ELSNAM = 'TRI'\nNREQS = 0, STYPE = 0\n1 1 1 2 3 4 5 6\nEND_ELEMENTS\n"
      "END_SET\nHISTORY\nDISPLACEMENTS\n5\nEND_DISPLACEMENTS\nEND_HISTORY\nINITIAL_CONDITIONS\nVELOCITY\n"
      "1 0.01 -0.02 0.003\n2 -0.013 0.007 0.002\n3 0.004 0.011 -0.009\n4 0.02 -0.003 0.004\n"
      "5 -0.006 0.015 -0.001\n6 0.009 0.012 0.003\nEND_VELOCITY\nEND_INITIAL_CONDITIONS\nEND_STRATEGY\nEND_DATA\n";
  tk::tmpdir dir;
  run_to_end(dir, data);
  const std::string rsn = tk::slurp(dir.file("job.rsn"));
  const std::size_t at = rsn.find("Critical Time Increment");
  ASSERT_NE(at, std::string::npos);
  const double f = std::sqrt(7.8e-9 / 210000.0);
  EXPECT_NEAR(std::stod(rsn.substr(at + 23, 30)), f / std::sqrt(2.0) / 3.0, 1e-6 * f);
  const rs::history h = rs::read_history(dir.file("job.@1.p11"));
  ASSERT_GT(h.times.back(), 1.99e-4);
  double largest = 0.0;
  for (const std::vector<double>& v : h.values)
    for (int i = 0; i < 3; ++i) largest = std::max(largest, std::abs(v[std::size_t(i)]));
  EXPECT_LT(largest, 1e-5);
}

TEST(SheltStrip, ThreeShearPointStripsSwingAtTheFirstBendingFrequency) {
  for (const bool quad : {false, true}) {
    SCOPED_TRACE(quad ? "QUAD" : "plain");
    tk::expect_first_bending_frequency("shelt_strip", 41, 2, [&](const std::string& d) { return one_point(d, quad); });
  }
}

TEST(SheltStrip, ThreeShearPointStripsBendUnderTheHeldTipLoadAsTheBeamFormulaSays) {
  for (const bool quad : {false, true}) {
    SCOPED_TRACE(quad ? "QUAD" : "plain");
    expect_static_tip(one_point_tip(case_file("tip_load.dat"), quad));
  }
}

TEST(SheltStrip, ThreeShearPointStripsWriteTheSameFilesOnOneAndFourThreads) {
  const std::string data = one_point(case_file("strip.dat"), true);
  tk::tmpdir one, four;
  run_to_end(one, data, {"job.dat", "CPU=1"});
  run_to_end(four, data, {"job.dat", "CPU=4"});
  for (const char* f : {"job.@1.f16", "job.@1.p11"}) {
    SCOPED_TRACE(f);
    const std::string a = tk::slurp(one.file(f));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(tk::slurp(four.file(f)) == a);
  }
}
