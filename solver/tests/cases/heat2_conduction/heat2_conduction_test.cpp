// Whole heat-conduction runs of HEAT2 sets: a strip of N elements along x
// (one row of quadrilaterals, or two triangles a cell), plane or an
// axisymmetric wall whose x is the radius, checked against closed forms
// worked out by hand. The mechanical degrees are fixed (HEAT2 has no
// mechanical mass). Nodes 2i + 1 and 2i + 2 lie at station i (x = x0 + i h);
// every node is in the temperature history (.p70), read as doubles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

struct heat_strip {
  int n = 10, nnode = 4, ntype = 1;
  bool clockwise = false;  // the first quadrilateral numbered the other way round
  double skew = 0.0;       // x shift of the upper nodes (parallelograms)
  double fixed_slope = 0.0;  // an upper node is fixed at its station's value + fixed_slope x skew
  double x0 = 0.0, len = 1.0, height = 0.1, rho = 1.0, c = 1.0, k = 1.0;
  double endtm = 2.5, hgs = 0.0;
  std::vector<std::pair<int, double>> fixed;  // station, temperature of its two nodes
  std::string heat;                           // the HEAT_DATA block
};

std::string strip_num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

std::string strip_data(const heat_strip& s) {
  const double h = s.len / s.n;
  const int npoin = 2 * s.n + 2;
  std::string d = "TITLE: Strip of HEAT2 elements\n";
  d += "CONTROL: NDIME = 2, NTYPE = " + std::to_string(s.ntype) + ", NDOFN = 2, COUPLED, NDOFT = 1\n";
  d += "TIME: ENDTM = " + strip_num(s.endtm) + ", NCDLT = 1\n";
  d += "OUTPUT: TOUTD = " + strip_num(s.endtm / 5.0) + "\n";
  d += "THERM: TDTUSE = 0.0\nEND_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'STRIP'\n";
  for (int i = 0; i <= s.n; ++i)
    for (int j = 0; j < 2; ++j)
      d += std::to_string(2 * i + j + 1) + " " + strip_num(s.x0 + i * h + j * s.skew) + " " +
           strip_num(j * s.height) + "\n";
  d += "END_SET\nEND_GEOMETRY_DEFINITION\n";
  d += "MATERIAL\nDEFINITION: MATNO = 1, ELASTI, THERMA, MATYPE = 3\n";
  d += "YOUNG = 1.0, POISS = 0.0, DENS = " + strip_num(s.rho) + "\n";
  d += "THERMAL, HCAPC = " + strip_num(s.c) + ", HCOND = " + strip_num(s.k) + "\n";
  d += "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n";
  const int nelem = s.nnode == 4 ? s.n : 2 * s.n;
  d += "SET_DEFINITION\nELM_TYPE: HEAT2, ELSNAM = 'STRIP', NELEM = " + std::to_string(nelem) + "\n";
  d += "NNODE = " + std::to_string(s.nnode) + ", HGS = " + strip_num(s.hgs) + "\n";
  int e = 0;
  for (int i = 0; i < s.n; ++i) {
    const std::string a = std::to_string(2 * i + 1), b = std::to_string(2 * i + 3), c = std::to_string(2 * i + 4),
                      dd = std::to_string(2 * i + 2);
    if (s.nnode == 4 && s.clockwise && i == 0) {
      d += std::to_string(++e) + " 1 " + a + " " + dd + " " + c + " " + b + "\n";
    } else if (s.nnode == 4) {
      d += std::to_string(++e) + " 1 " + a + " " + b + " " + c + " " + dd + "\n";
    } else {
      d += std::to_string(++e) + " 1 " + a + " " + b + " " + c + "\n";
      d += std::to_string(++e) + " 1 " + a + " " + c + " " + dd + "\n";
    }
  }
  d += "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int m = 1; m <= npoin; ++m) d += std::to_string(m) + " 1 1\n";
  d += "END_BOUNDARY_CONDITIONS\nEND_KINEMATIC_CONDITIONS\n";
  if (!s.fixed.empty()) {
    d += "TEMPERATURE\nFIXED_CONDITIONS\n";
    for (const auto& [i, t] : s.fixed)
      for (int j = 1; j <= 2; ++j)
        d += std::to_string(2 * i + j) + " 1 " + strip_num(j == 2 ? t + s.fixed_slope * s.skew : t) + "\n";
    d += "END_FIXED\nEND_TEMPERATURE\n";
  }
  d += "HISTORY\nTEMPERATURE\n";
  for (int m = 1; m <= npoin; ++m) d += std::to_string(m) + " ";
  d += "\nEND_TEMPERATURE\nEND_HISTORY\n";
  d += s.heat;
  d += "END_STRATEGY\nEND_DATA\n";
  return d;
}

// The temperatures of the last output, by label.
std::vector<double> strip_run(const heat_strip& s) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), strip_data(s));
  const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
  if (r.status != 0) return {};
  const rs::history h = rs::read_history(dir.file("job.@1.p70"));
  EXPECT_EQ(h.count, 2 * s.n + 2);
  EXPECT_GE(h.times.back(), s.endtm - 0.01);
  return h.values.back();
}

// A flow q into the outer edge of the wall (its two nodes at station n).
std::string outer_flow(int n, double q) {
  return "HEAT_DATA\nHEAT_SET 'FLOW'\nouter flow\nCURVE_DATA, LTYPE=1\nEDGE\n" + std::to_string(2 * n + 1) + " " +
         std::to_string(2 * n + 2) + " " + strip_num(q) + " " + strip_num(q) + "\nEND_EDGE\nEND_SET\nEND_HEAT_DATA\n";
}

}  // namespace

// After t = 2.5 rho c L^2 / k: fixed 0 and 100 give 100 x / L; a source q
// with both ends at 0 gives q x (L - x) / (2 k) at the nodes, with
// quadrilaterals and with one-point triangles (whose step is their
// stability limit).
TEST(Heat2ConductionRun, PlaneStripsReachTheSteadyProfiles) {
  const double q = 8.0;
  struct row {
    const char* what;
    int nnode;
    double hgs, right;
  };
  for (const row& r : {row{"linear, quadrilaterals", 4, 0.0, 100.0}, row{"source, quadrilaterals", 4, q, 0.0},
                       row{"source, triangles", 3, q, 0.0}}) {
    SCOPED_TRACE(r.what);
    heat_strip s;
    s.nnode = r.nnode;
    s.hgs = r.hgs;
    s.fixed = {{0, 0.0}, {s.n, r.right}};
    const std::vector<double> t = strip_run(s);
    ASSERT_EQ(t.size(), std::size_t(2 * s.n + 2));
    for (int i = 0; i <= s.n; ++i) {
      const double x = i * s.len / s.n;
      const double e = r.hgs > 0.0 ? q * x * (s.len - x) / (2.0 * s.k) : r.right * x / s.len;
      for (int j = 0; j < 2; ++j) EXPECT_NEAR(t[std::size_t(2 * i + j)], e, 1e-6 * std::abs(e)) << i;
    }
  }
}

// A plane strip of 45-degree parallelograms (sides 0.1 and 0.1 sqrt 2, the
// upper nodes 0.1 further along x): the shortest edge gives a step of 0.005
// rho c / k, but the element's own stability limit is (3 - sqrt 5) / 4 x
// 0.01 = 0.0019 rho c / k, and the strip's largest mode (about 789 k / rho
// c, worked out for this mesh) grew by a factor of 1.96 a step at the
// default TDTSCA. With the element limit the strip whose end nodes are
// fixed at 100 x reaches that linear field, which the insulated long edges
// admit: 10 i below and 10 i + 10 above at station i.
TEST(Heat2ConductionRun, ASkewedStripStaysStable) {
  heat_strip s;
  s.skew = 0.1;
  s.fixed = {{0, 0.0}, {s.n, 100.0}};
  s.fixed_slope = 100.0;
  const std::vector<double> t = strip_run(s);
  ASSERT_EQ(t.size(), std::size_t(2 * s.n + 2));
  for (int i = 0; i <= s.n; ++i)
    for (int j = 0; j < 2; ++j) {
      const double e = 10.0 * (i + j);
      EXPECT_NEAR(t[std::size_t(2 * i + j)], e, 1e-6 * e) << i << " " << j;
    }
}

// An axisymmetric wall from r_i = 1 to r_o = 2 after t = 5 rho c (r_o -
// r_i)^2 / k: fixed T_i = 100 and T_o = 0 give T_i + (T_o - T_i) ln(r /
// r_i) / ln(r_o / r_i); with T_i = 0 and a flow q = 5 into the outer radius
// instead, T_i + q r_o ln(r / r_i) / k; both within 0.5 %.
TEST(Heat2ConductionRun, AnAxisymmetricWallReachesTheLogarithmicProfiles) {
  for (const bool flow : {false, true}) {
    SCOPED_TRACE(flow ? "outer flow" : "fixed faces");
    heat_strip s;
    s.ntype = 3;
    s.x0 = 1.0;
    s.endtm = 5.0;
    const double ti = flow ? 0.0 : 100.0, to = 0.0, q = 5.0, ri = 1.0, ro = 2.0;
    if (flow) {
      s.fixed = {{0, ti}};
      s.heat = outer_flow(s.n, q);
    } else {
      s.fixed = {{0, ti}, {s.n, to}};
    }
    const std::vector<double> t = strip_run(s);
    ASSERT_EQ(t.size(), std::size_t(2 * s.n + 2));
    for (int i = 1; i <= s.n; ++i) {
      const double r = s.x0 + i * s.len / s.n;
      const double e =
          flow ? ti + q * ro * std::log(r / ri) / s.k : ti + (to - ti) * std::log(r / ri) / std::log(ro / ri);
      for (int j = 0; j < 2; ++j) EXPECT_NEAR(t[std::size_t(2 * i + j)], e, 0.005 * std::abs(e) + 1e-9) << r;
    }
  }
}

// The axisymmetric wall with the outer flow, stopped at its end-of-stage
// dump and restarted with RES from its dump of step 1200: its temperature
// history and complete results are those of the uninterrupted run, byte for
// byte (the HEAT2 set comes back from the dump with its rule).
TEST(Heat2ConductionRun, ARestartedWallWritesTheSameTemperatures) {
  heat_strip s;
  s.ntype = 3;
  s.x0 = 1.0;
  s.endtm = 5.0;
  s.fixed = {{0, 0.0}};
  s.heat = outer_flow(s.n, 5.0);
  const std::string data = strip_data(s);
  const std::vector<std::string> words{"FRQ=-600"};
  tk::tmpdir whole;
  tk::spit(whole.file("job.dat"), data);
  const tk::run_result r = tk::run_vosk({"job.dat", "FRQ=-600"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  tk::tmpdir dir;
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "job.dat", data, words), "");
  for (const char* f : {"job.@1.p70", "job.@1.f17"}) {
    SCOPED_TRACE(f);
    EXPECT_EQ(tk::slurp(dir.file(f)), tk::slurp(whole.file(f)));
  }
}

// A clockwise quadrilateral is reported at each of its four points and the
// run stops after the geometry check; in an axisymmetric model a node at x =
// -0.001 stops the run with its text in the run log.
TEST(Heat2ConductionRun, BadGeometryStopsTheRun) {
  {
    heat_strip s;
    s.clockwise = true;
    s.fixed = {{0, 0.0}, {s.n, 100.0}};
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), strip_data(s));
    const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> l = tk::lines_of(dir.file("job.rsn"));
    EXPECT_EQ(std::count(l.begin(), l.end(), "  PROGRAM halted in SUBROUTINE jacob3"), 4);
    const std::string rep = tk::slurp(dir.file("job.rep"));
    EXPECT_NE(rep.find(" IN THE JACOBIAN CALCULATION: ELEMENT 1 OF SET STRIP. MAKE A GEOMETRY REVIEW !"),
              std::string::npos)
        << rep;
  }
  {
    heat_strip s;
    s.ntype = 3;
    s.x0 = -0.001;
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), strip_data(s));
    const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
    EXPECT_EQ(r.status, 1);
    const std::string log = tk::slurp(dir.file("job.rep"));
    EXPECT_NE(log.find("For axisymmetric problems all X1 (r) coordinates must be possitive \n ELEMENT      1\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("GAUS21: negative coord. r detected"), std::string::npos);
  }
}
