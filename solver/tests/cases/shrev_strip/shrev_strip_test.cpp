// Whole runs of SHREV plane beams: the cantilever of strip.dat (20 two-node
// elements of one point in plane stress, 100 long, 5 thick, 1 wide, E
// 210000, Poisson's ratio 0, rho 7.85e-9, clamped at x = 0 in x, y and the
// rotation) swings at its first bending frequency; loaded at its tip by
// P = 10 ramped up over two periods and held (undamped), it deflects on the
// mean by the static P L^3/(3 E I),
// I = b t^3/12, and the resultants at the clamp carry the reactions
// (M = P L, Q = P). Dumped inside its strategy and restarted there it writes
// the same result and history files, byte for byte (restarted from the dump
// before its last, and from its second dump after a stop there), and so
// does a run on four threads. Bad models stop with their messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "cases/strip_vibration.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

constexpr double sv_len = 100.0, sv_thick = 5.0, sv_young = 210000.0, sv_rho = 7.85e-9;

double sv_period() {
  return 2 * std::numbers::pi * sv_len * sv_len / (1.875 * 1.875) /
         std::sqrt(sv_young * sv_thick * sv_thick / (12 * sv_rho));
}

std::string sv_data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/shrev_strip/strip.dat"); }

// strip.dat with its initial velocities replaced by the ramped tip load, run for 3.6 periods, with the history of the points of
// elements 1 (at the clamp) and 20.
std::string sv_loaded_strip() {
  std::string s = sv_data();
  const std::size_t a = s.find("INITIAL_CONDITIONS"), b = s.find("END_INITIAL_CONDITIONS\n");
  s.replace(a, b + 23 - a,
            ""
            "LOAD_DATA\nLOAD_SET 'TIP', FACTOR = 1.0\nTip load\nCURVE_DATA, LTYPE = 7, FREQ = 4.788E-3\n"
            "POINT_LOAD\n21 0.0 10.0 0.0\nEND_POINT_LOAD\nEND_SET\nEND_LOAD_DATA\n");
  const std::string t = "ENDTM = 3.1E-3";
  s.replace(s.find(t), t.size(), "ENDTM = 8.62E-3");
  s.replace(s.find("NREQS = 0"), 9, "NREQS = 2");
  s.replace(s.find("END_ELEMENTS\n"), 13, "END_ELEMENTS\nGAUSS_POINTS\n1 20\n");
  return s;
}

// strip.dat turned by `turn` degrees about the clamped node, its initial
// velocities with it, of problem type ntype; each node given the angle
// `angle` (degrees) when that is not 0.
std::string sv_turned(double turn, int ntype, double angle = 0.0) {
  const double c = std::cos(turn * std::numbers::pi / 180), s = std::sin(turn * std::numbers::pi / 180);
  const std::string data = sv_data();
  std::istringstream in(data);
  std::string out, line;
  int block = 0;  // 1 the coordinates, 2 the velocities
  while (std::getline(in, line)) {
    if (line.rfind("END_", 0) == 0) block = 0;
    std::istringstream f(line);
    int n = 0;
    double a = 0, b = 0;
    if (block > 0 && (f >> n >> a >> b)) {
      char buf[120];
      if (block == 1)
        std::snprintf(buf, sizeof buf, "%d %.12f %.12f %.6f", n, c * a - s * b, s * a + c * b, angle);
      else
        std::snprintf(buf, sizeof buf, "%d %.12f %.12f 0.0", n, c * a - s * b, s * a + c * b);
      line = buf;
    }
    if (line == "SET 'STRIP'") block = 1;
    if (line == "VELOCITY") block = 2;
    out += line + "\n";
  }
  out.replace(out.find("NTYPE = 1"), 9, "NTYPE = " + std::to_string(ntype));
  return out;
}

// The frequency of the first upward zero crossing of the tip's deflection
// along the normal (-sin, cos) of a strip turned by `turn` degrees; 0 when
// there is none or a value is not a number.
double sv_frequency(const std::string& p11, double turn) {
  const double c = std::cos(turn * std::numbers::pi / 180), s = std::sin(turn * std::numbers::pi / 180);
  const rs::history h = rs::read_history(p11);
  for (std::size_t k = 1; k < h.times.size(); ++k) {
    const double w0 = -s * h.values[k - 1][0] + c * h.values[k - 1][1];
    const double w1 = -s * h.values[k][0] + c * h.values[k][1];
    if (!std::isfinite(w0) || !std::isfinite(w1)) return 0.0;
    if (w0 < 0.0 && w1 >= 0.0) return 1.0 / (h.times[k - 1] + (h.times[k] - h.times[k - 1]) * w0 / (w0 - w1));
  }
  return 0.0;
}

}  // namespace

TEST(ShrevStrip, TheTipSwingsAtTheFirstBendingFrequency) { tk::expect_first_bending_frequency("shrev_strip", 21, 1); }

TEST(ShrevStrip, AHeldTipLoadBendsTheStripAndRestartedAndFourThreadRunsWriteTheSameFiles) {
  const std::string data = sv_loaded_strip();
  tk::tmpdir whole, restarted, four;
  tk::spit(whole.file("job.dat"), data);
  const tk::run_result r1 = tk::run_vosk({"job.dat", "FRQ=-2000", "CPU=1"}, whole.path().string());
  ASSERT_EQ(r1.status, 0) << r1.screen;

  const double inertia = 1.0 * sv_thick * sv_thick * sv_thick / 12.0, p = 10.0;
  const double static_tip = p * sv_len * sv_len * sv_len / (3.0 * sv_young * inertia);
  ASSERT_LT(static_tip / sv_len, 0.02);
  const rs::history h = rs::read_history(whole.file("job.@1.p11"));
  ASSERT_EQ(h.labels, (std::vector<int>{21}));
  ASSERT_GT(h.times.back(), 3.5 * sv_period());
  double sum = 0.0;
  int n = 0;
  for (std::size_t k = 0; k < h.times.size(); ++k)
    if (h.times[k] >= h.times.back() - sv_period()) {
      sum += h.values[k][1];
      ++n;
    }
  ASSERT_GT(n, 50);
  EXPECT_NEAR(sum / n, static_tip, 0.03 * static_tip);

  // The Gauss-point history: N, M, Q, two plastic values, h/h0 of the point
  // of element 1 (at x = 2.5: M = P (L - 2.5), Q = P; the moment that bends
  // the strip up is positive) and of element 20 (x = 97.5).
  rs::cursor g(whole.file("job.@1.p21"));
  rs::rec& head = g.next();
  ASSERT_EQ(head.i4(), 2);
  ASSERT_EQ(head.i4(), 6);
  g.next();
  double m[2] = {}, q[2] = {};
  int k = 0;
  while (!g.done()) {
    const double t = g.next().r8();
    for (int e = 0; e < 2; ++e) {
      rs::rec& v = g.next();
      ASSERT_EQ(v.size(), 48u);
      double x[6];
      for (double& y : x) y = v.r8();
      if (t >= h.times.back() - sv_period()) {
        m[e] += x[1];
        q[e] += x[2];
      }
    }
    if (t >= h.times.back() - sv_period()) ++k;
  }
  ASSERT_GT(k, 50);
  EXPECT_NEAR(m[0] / k, p * (sv_len - 2.5), 0.03 * p * sv_len);
  EXPECT_NEAR(m[1] / k, p * 2.5, 0.03 * p * sv_len);
  for (int e = 0; e < 2; ++e) EXPECT_NEAR(std::abs(q[e] / k), p, 0.03 * p) << e;

  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), restarted.path().string(), "job.dat", data,
                                         {"FRQ=-2000", "CPU=1"}),
            "");
  // A run stopped after its second dump (step 4000 of about 9900) and
  // restarted from it with RES.
  tk::tmpdir hooked;
  tk::spit(hooked.file("job.dat"), data);
  tk::run_result rh = tk::run_program(VOSK_HOOKED_EXE, {"--stop-after-dump=2", "job.dat", "FRQ=-2000", "CPU=1"},
                                      hooked.path().string());
  ASSERT_EQ(rh.status, 1) << rh.screen;
  rh = tk::run_program(VOSK_HOOKED_EXE, {"job.dat", "RES", "RSF=job.rsf", "FRQ=-2000", "CPU=1"},
                       hooked.path().string());
  ASSERT_EQ(rh.status, 0) << rh.screen;
  tk::spit(four.file("job.dat"), data);
  const tk::run_result r4 = tk::run_vosk({"job.dat", "FRQ=-2000", "CPU=4"}, four.path().string());
  ASSERT_EQ(r4.status, 0) << r4.screen;
  for (const char* f : {"job.@1.f16", "job.@1.f17", "job.@1.p11", "job.@1.p21"}) {
    SCOPED_TRACE(f);
    const std::string a = tk::slurp(whole.file(f));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(tk::slurp(restarted.file(f)) == a);
    EXPECT_TRUE(tk::slurp(hooked.file(f)) == a);
    EXPECT_TRUE(tk::slurp(four.file(f)) == a);
  }
}

// An axisymmetric cylinder wall 1 long at r0 = 10 (E 200000, nu 0, 0.1
// thick, LARGE), its axial translations and rotations held, pulled out
// radially to 1 % over the run (after a ramp of 1e-4): its breathing period
// is near 1.2e-5, so it follows the imposed radius quasi-statically.
TEST(ShrevStrip, AnAxisymmetricWallPulledOutCarriesItsHoopForce) {
  const std::string data =
      "TITLE: A cylinder wall pulled out\nCONTROL: NDIME = 2, NDOFN = 3, NEULR = 1, NTYPE = 3\n"
      "TIME: ENDTM = 1.0E-3, DTSCAL = 0.9\nOUTPUT: TOUTD = 1.0E-5\nEND_CONTROL\n"
      "GEOMETRY_DEFINITION\nGENERAL\nSET 'WALL'\n1 10.0 0.0 90.0\n2 10.0 1.0 90.0\nEND_SET\n"
      "END_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MATYPE = 1, ELASTI\n"
      "YOUNG = 200000, POISS = 0.0, DENS = 7.8E-9\nEND_MATERIAL\nSECTION\n"
      "DEFINITION: SECNO = 1, SECTYP = SHREV1\nNUMAT = 1, THICK = 0.1, LARGE\nEND_SECTION\n"
      "SET_DEFINITION\nELM_TYPE: SHREV, ELSNAM = 'WALL'\nNNODE = 2\n1 1 1 2\nEND_ELEMENTS\nEND_SET\n"
      "KINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n1 0 1 1\n2 0 1 1\nEND_BOUNDARY_CONDITIONS\n"
      "PRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE=3, NUMPTS=3\n0.0 0.0\n1.0E-4 1.0\n1.0 1.0\n"
      "1 105.0 0.0 0.0\n2 105.0 0.0 0.0\nEND_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\n"
      "HISTORY\nDISPLACEMENTS\n1\nEND_DISPLACEMENTS\nINTERNAL_FORCES\n1\nEND_INTERNAL_FORCES\nEND_HISTORY\n"
      "END_STRATEGY\nEND_DATA\n";
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), data);
  const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  const rs::history u = rs::read_history(dir.file("job.@1.p11"));
  const rs::history f = rs::read_history(dir.file("job.@1.p12"));
  ASSERT_EQ(u.times.size(), f.times.size());
  // Virtual work on the initial surface 2 pi r0 L: e2 = ((r/r0)^2 - 1)/2
  // with N2 = E t e2, and the hoop bending e4 = -(r - r0)/r0^2 with M2 =
  // E t^3/12 e4 (r0/r)^2; a radial move dr changes e2 by r dr/r0^2 and e4
  // by -dr/r0^2, so each node carries pi r0 L (N2 r - M2)/r0^2.
  const double r0 = 10.0, et = 200000.0 * 0.1;
  int n = 0;
  for (std::size_t k = 0; k < f.times.size(); ++k) {
    if (f.times[k] < 0.5e-3) continue;
    const double rad = r0 + u.values[k][0];
    const double n2 = et * ((rad / r0) * (rad / r0) - 1) / 2;
    const double m2 = et * 0.01 / 12 * (-(rad - r0) / (r0 * r0)) * (r0 / rad) * (r0 / rad);
    const double want = std::numbers::pi * r0 * (n2 * rad - m2) / (r0 * r0);
    EXPECT_NEAR(f.values[k][0], want, 0.01 * want) << f.times[k];
    ++n;
  }
  ASSERT_GT(n, 10);
  EXPECT_GT(u.values.back()[0], 0.09);
}

// The strip turned in its plane, in plane stress and plane strain, without
// local angles and without nodal angles: every element takes its chord, so
// each swings at the frequency of the strip along x (the beam's within 3 %,
// and the flat run's to 1e-4, the turn being a rigid rotation of the
// model). Given nodal angles are kept: 20 degrees off the line gives the
// warning, 89 degrees off stops the set-up naming the director, and in
// plane stress so does a director pointing back along the line.
TEST(ShrevStrip, TurnedStripsTakeTheirChordAnglesOrStopNamingTheDirector) {
  const double f1 = 1.875 * 1.875 / (2 * std::numbers::pi * sv_len * sv_len) *
                    std::sqrt(sv_young * sv_thick * sv_thick / (12 * sv_rho));
  for (const int ntype : {1, 2}) {
    double flat = 0.0;
    for (const double turn : {0.0, 37.0, 90.0, 180.0}) {
      SCOPED_TRACE(std::to_string(ntype) + " " + std::to_string(turn));
      tk::tmpdir dir;
      tk::spit(dir.file("job.dat"), sv_turned(turn, ntype));
      const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
      ASSERT_EQ(r.status, 0) << r.screen;
      EXPECT_EQ(tk::slurp(dir.file("job.rep")).find("WARNING"), std::string::npos);
      const double f = sv_frequency(dir.file("job.@1.p11"), turn);
      EXPECT_NEAR(f, f1, 0.03 * f1);
      if (turn == 0.0) flat = f;
      EXPECT_NEAR(f, flat, 1e-4 * flat);
    }
  }
  struct row {
    int ntype;
    double turn, angle;
    std::string message;  // empty: the warning and a normal end
  };
  const std::string remedy = ": GIVE AXESCO = -2 (THE CHORD ANGLES) OR THE NODAL ANGLES";
  const row rows[] = {
      {2, 30.0, 50.0, ""},
      {1, 90.0, 1.0, "SHREV: THE DIRECTOR OF NODE 1 LIES ALONG THE AXIS OF ELEMENT 1 OF SET STRIP" + remedy},
      {2, 0.0, 91.0, "SHREV: THE DIRECTOR OF NODE 1 LIES ALONG THE AXIS OF ELEMENT 1 OF SET STRIP" + remedy},
      {1, 0.0, 180.0,
       "SHREV: THE DIRECTOR OF NODE 1 POINTS BACK ALONG ELEMENT 1 OF SET STRIP, WHICH A PLANE STRESS BEAM CANNOT "
       "TAKE" + remedy},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.message);
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), sv_turned(c.turn, c.ntype, c.angle));
    const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
    const std::string rep = tk::slurp(dir.file("job.rep"));
    if (c.message.empty()) {
      EXPECT_EQ(r.status, 0) << r.screen;
      EXPECT_NE(rep.find(" WARNING: SHREV SET STRIP: 21 NODES HAVE A DIRECTOR MORE THAN 10 DEGREES FROM THE "
                         "ELEMENT NORMAL, THE FIRST NODE 1" + remedy),
                std::string::npos)
          << rep;
    } else {
      EXPECT_EQ(r.status, 1) << r.screen;
      EXPECT_NE(rep.find("ERROR: " + c.message), std::string::npos) << rep;
    }
  }
}

TEST(ShrevStrip, BadModelsStopWithTheirMessages) {
  struct row {
    std::string from, to, message;
  };
  const std::vector<row> rows = {
      {"NNODE = 2, NREQS = 0", "NNODE = 2, NGAUS = 3, NREQS = 0",
       "INPDA9: NNODE = 2 WITH NGAUS = 3 IS NOT A SHREV ELEMENT (2 NODES TAKE 1 OR 2 POINTS, 3 NODES 2 OR 3)"},
      {"NNODE = 2, NREQS = 0", "NGAUS = 1, NREQS = 0", "GETINT: COMPULSORY PARAM. NOT FOUND"},
      {"20 1 20 21\n", "20 1 20 99\n", "ELMDA9: ELEMENT 20 NAMES NODE 99, WHICH DOES NOT EXIST"},
      {"NDIME = 2, NDOFN = 3, NEULR = 1", "NDIME = 2, NDOFN = 2, NEULR = 1",
       "ELMDA9: SHREV ELEMENTS NEED A ROTATION A NODE (NDOFN = 3)"},
      {"NDIME = 2, NDOFN = 3, NEULR = 1", "NDIME = 2, NDOFN = 3",
       "*ERROR, set NEULR=1 if beam/shell elements"},
      {"NNODE = 2, NREQS = 0", "NNODE = 2, AXESCO = 1, NREQS = 0\n", "ELMDA9: SHR_LOCAL_SYSTEM EXPECTED ."},
      {"END_ELEMENTS\n", "END_ELEMENTS\nSHRLOC\nIELEM = 5, 0.0\nIELEM = 77, 0.0\nENDLOC\n",
       "LOCLA9: element label not found nelem=   77 IN SHREV SET STRIP"},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.message);
    std::string data = sv_data();
    data.replace(data.find(c.from), c.from.size(), c.to);
    if (c.message.find("LOCLA9") != std::string::npos) data.replace(data.find("NREQS = 0"), 9, "AXESCO = 1, NREQS = 0");
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), data);
    const tk::run_result run = tk::run_vosk({"job.dat"}, dir.path().string());
    const std::string rep = tk::slurp(dir.file("job.rep"));
    EXPECT_EQ(run.status, 1) << run.screen << rep;
    EXPECT_NE(rep.find(c.message), std::string::npos) << rep;
  }
}
