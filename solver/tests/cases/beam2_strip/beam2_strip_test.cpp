// Whole runs of BEAM2 strips: the cantilever of strip.dat (20 elements in
// plane stress, 100 long, 5 thick, 1 wide, E 210000, Poisson's ratio 0, rho
// 7.85e-9, five elastic layers, clamped at x = 0) swings at its first
// bending frequency; loaded at its tip by P = 10 ramped up over two periods
// and held (undamped), it deflects on the mean by the static P L^3/(3 E I), I = b t^3/12; on one thread and on
// four it writes the same files. A plane-strain strip of a perfectly
// plastic Mises material (yield 200) pulled slowly to 5 % carries the
// plane-strain yield stress 2/sqrt(3) of the uniaxial one. Bad models stop
// with their messages.
#include <gtest/gtest.h>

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

constexpr double bs_len = 100.0, bs_thick = 5.0, bs_young = 210000.0, bs_rho = 7.85e-9;

double bs_period() {
  return 2 * std::numbers::pi * bs_len * bs_len / (1.875 * 1.875) /
         std::sqrt(bs_young * bs_thick * bs_thick / (12 * bs_rho));
}

// strip.dat with its initial velocities replaced by the ramped tip load, run for 3.6 periods.
std::string bs_loaded_strip() {
  std::string s = tk::slurp(std::string(VOSK_CASES_DIR) + "/beam2_strip/strip.dat");
  const std::size_t a = s.find("INITIAL_CONDITIONS"), b = s.find("END_INITIAL_CONDITIONS\n");
  s.replace(a, b + 23 - a,
            ""
            "LOAD_DATA\nLOAD_SET 'TIP', FACTOR = 1.0\nTip load\nCURVE_DATA, LTYPE = 7, FREQ = 4.788E-3\n"
            "POINT_LOAD\n21 0.0 10.0\nEND_POINT_LOAD\nEND_SET\nEND_LOAD_DATA\n");
  const std::string t = "ENDTM = 3.1E-3";
  s.replace(s.find(t), t.size(), "ENDTM = 8.62E-3");
  return s;
}

// The plane-strain strip: one element, 10 long, 1 thick, its end node 2
// pulled at 500 after a ramp of 1e-4, for 1e-3. (Two elements of a
// perfectly plastic material would share the stretch unevenly.)
std::string bs_plastic_strip(const std::string& section = "NUMAT = 1, NLAYR = 3, THICK = 1") {
  return "TITLE: A plane-strain strip stretched beyond yield\nCONTROL: NDIME = 2, NDOFN = 2, NTYPE = 2\n"
         "TIME: ENDTM = 1.0E-3, DTSCAL = 0.9\nOUTPUT: TOUTD = 1.0E-5\nEND_CONTROL\n"
         "GEOMETRY_DEFINITION\nGENERAL\nSET 'STRIP'\n1 0.0 0.0\n2 10.0 0.0\nEND_SET\n"
         "END_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MATYPE = 1, MISES, IHNONE\n"
         "YOUNG = 200000, POISS = 0.3, DENS = 7.8E-9\nUNIAX = 200\nEND_MATERIAL\nSECTION\n"
         "DEFINITION: SECNO = 1, SECTYP = SHREV1\n" +
         section +
         "\nEND_SECTION\nSET_DEFINITION\nELM_TYPE: BEAM2, ELSNAM = 'STRIP'\nNREQS = 0\n1 1 1 2\n"
         "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n1 1 1 0\n2 0 1 0\n"
         "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE=3, NUMPTS=3\n"
         "0.0 0.0\n1.0E-4 1.0\n1.0 1.0\n2 500.0 0.0\nEND_VEL_SET\nEND_PRESCRIBED_VELOCITIES\n"
         "END_KINEMATIC_CONDITIONS\nHISTORY\nDISPLACEMENTS\n2\nEND_DISPLACEMENTS\nINTERNAL_FORCES\n2\n"
         "END_INTERNAL_FORCES\nEND_HISTORY\nEND_STRATEGY\nEND_DATA\n";
}

}  // namespace

TEST(Beam2Strip, TheTipSwingsAtTheFirstBendingFrequency) { tk::expect_first_bending_frequency("beam2_strip", 21, 1); }

TEST(Beam2Strip, AHeldTipLoadBendsTheStripAsTheBeamFormulaSays) {
  const std::string data = bs_loaded_strip();
  tk::tmpdir one, four;
  tk::spit(one.file("job.dat"), data);
  tk::spit(four.file("job.dat"), data);
  const tk::run_result r1 = tk::run_vosk({"job.dat", "CPU=1"}, one.path().string());
  ASSERT_EQ(r1.status, 0) << r1.screen;
  const tk::run_result r4 = tk::run_vosk({"job.dat", "CPU=4"}, four.path().string());
  ASSERT_EQ(r4.status, 0) << r4.screen;

  const double inertia = 1.0 * bs_thick * bs_thick * bs_thick / 12.0, p = 10.0;
  const double static_tip = p * bs_len * bs_len * bs_len / (3.0 * bs_young * inertia);
  ASSERT_LT(static_tip / bs_len, 0.02);
  const rs::history h = rs::read_history(one.file("job.@1.p11"));
  ASSERT_EQ(h.labels, (std::vector<int>{21}));
  ASSERT_GT(h.times.back(), 3.5 * bs_period());
  double sum = 0.0;
  int n = 0;
  for (std::size_t k = 0; k < h.times.size(); ++k)
    if (h.times[k] >= h.times.back() - bs_period()) {
      sum += h.values[k][1];
      ++n;
    }
  ASSERT_GT(n, 50);
  EXPECT_NEAR(sum / n, static_tip, 0.03 * static_tip);

  // One thread and four: the same files, byte for byte.
  for (const char* f : {"job.@1.p11", "job.@1.f17"}) {
    SCOPED_TRACE(f);
    const std::string a = tk::slurp(one.file(f));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(tk::slurp(four.file(f)) == a);
  }
}

TEST(Beam2Strip, APlaneStrainStripYieldsAtTwoOverRootThreeOfTheYieldStress) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), bs_plastic_strip());
  const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  const rs::history u = rs::read_history(dir.file("job.@1.p11"));
  const rs::history f = rs::read_history(dir.file("job.@1.p12"));
  ASSERT_EQ(f.labels, (std::vector<int>{2}));
  ASSERT_EQ(u.times.size(), f.times.size());
  // The pulling force over the last tenth of the run against the
  // Kirchhoff stress 2 sy / sqrt(3) on the current thickness t / lambda.
  double sum = 0.0, want = 0.0;
  int n = 0;
  for (std::size_t k = 0; k < f.times.size(); ++k) {
    if (f.times[k] < 0.9e-3) continue;
    const double lam = (10.0 + u.values[k][0]) / 10.0;
    sum += f.values[k][0];
    want += 2.0 * 200.0 / std::sqrt(3.0) / lam;
    ++n;
  }
  ASSERT_GT(n, 5);
  EXPECT_GT((10.0 + u.values.back()[0]) / 10.0, 1.045);
  EXPECT_NEAR(sum / n, want / n, 0.01 * want / n);
}

TEST(Beam2Strip, BadModelsStopWithTheirMessages) {
  struct row {
    std::string data, message;
  };
  std::string requests = bs_plastic_strip();
  requests.replace(requests.find("NREQS = 0\n"), 10, "NREQS = 1\n");
  // Code 3 of a two-point set is point 1 of element 2, which the set of
  // one element does not hold.
  requests.replace(requests.find("END_ELEMENTS\n"), 13, "END_ELEMENTS\nGAUSS_POINTS\n3\n");
  const std::vector<row> rows = {
      {requests, "MASE11: THE STRESS HISTORY OF ELEMENT 2 IS REQUESTED, BUT THE BEAM2 SET STRIP HOLDS NO SUCH ELEMENT"},
      // Thinner than the section allows: the question is answered no.
      {bs_plastic_strip("NUMAT = 1, NLAYR = 3, THICK = 1, MINTHI = 0.999"),
       " thickness ratio limit exceeded, TH_RATIO:    0.999\n Do you want to continue [Y/N]\n"},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.message);
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), c.data);
    const tk::run_result run = tk::run_vosk({"job.dat"}, dir.path().string());
    const std::string rep = tk::slurp(dir.file("job.rep"));
    EXPECT_EQ(run.status, 1) << run.screen << rep;
    EXPECT_NE(rep.find(c.message), std::string::npos) << rep;
  }
}
