// Whole heat-conduction runs on bars of HEAT3 cubes of side h = L/N along x
// (density rho, capacity c, conductivity k), checked against closed forms
// worked out by hand. The temperature varies along the bar only, so the
// cubes behave as the one-dimensional lumped system: nodal capacity
// rho c h / 2 per unit section at the inner stations, conduction k / h
// between neighbours, heat sources lumped consistently. Nodes are labelled
// 4i + 1 .. 4i + 4 at station i (x = i h); every node is in the temperature
// history (.p70), read as doubles. A bar may have another section (skewed
// or wedge-shaped hexahedra), the same at every station; a diverging heat
// step and data a heat run cannot use stop the run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

struct heat_bar {
  int n = 10;  // cubes
  double len = 1.0, rho = 1.0, c = 1.0, k = 1.0;
  double endtm = 1.0, toutd = 0.0, tdtuse = 0.0, hgs = 0.0, tmscal = 1.0;
  int ncdlt = 1;
  std::vector<std::pair<int, double>> fixed;  // station, temperature of its four nodes
  std::function<double(double)> initial;      // initial temperature at x, when given
  std::string conditions;                     // cards of the TEMPERATURE block after the fixed ones
  std::string heat;                           // the HEAT_DATA block
  std::string therm;                          // more words of the THERM card
  // The cross-section's corner (y, z) as placed, from its square corner
  // (both 0 or h); the section is the same at every station.
  std::function<std::array<double, 2>(double, double)> section;
};

std::string heat_num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

int heat_node(int station, int corner) { return 4 * station + corner; }

std::string heat_data(const heat_bar& b) {
  const double h = b.len / b.n;
  std::string d = "TITLE: Bar of HEAT3 cubes\n";
  d += "CONTROL: NDIME = 3, NDOFN = 3, COUPLED, NDOFT = 1\n";
  d += "TIME: ENDTM = " + heat_num(b.endtm) + ", NCDLT = " + std::to_string(b.ncdlt) + "\n";
  d += "OUTPUT: TOUTD = " + heat_num(b.toutd > 0.0 ? b.toutd : b.endtm) + "\n";
  d += "THERM: TDTUSE = " + heat_num(b.tdtuse) + ", TMSCAL = " + heat_num(b.tmscal) + b.therm + "\n";
  d += "END_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'BAR'\n";
  const double yz[4][2] = {{0, 0}, {h, 0}, {h, h}, {0, h}};
  for (int i = 0; i <= b.n; ++i)
    for (int j = 1; j <= 4; ++j) {
      std::array<double, 2> p = {yz[j - 1][0], yz[j - 1][1]};
      if (b.section) p = b.section(p[0], p[1]);
      d += std::to_string(heat_node(i, j)) + " " + heat_num(i * h) + " " + heat_num(p[0]) + " " + heat_num(p[1]) +
           "\n";
    }
  d += "END_SET\nEND_GEOMETRY_DEFINITION\n";
  d += "MATERIAL\nDEFINITION: MATNO = 1, ELASTI, THERMA, MATYPE = 3\n";
  d += "YOUNG = 1.0, POISS = 0.0, DENS = " + heat_num(b.rho) + "\n";
  d += "THERMAL, HCAPC = " + heat_num(b.c) + ", HCOND = " + heat_num(b.k) + "\n";
  d += "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n";
  d += "SET_DEFINITION\nELM_TYPE: HEAT3, ELSNAM = 'BAR', NELEM = " + std::to_string(b.n) + "\n";
  d += "NNODE = 8, NGAUS = 2, HGS = " + heat_num(b.hgs) + "\n";
  for (int e = 1; e <= b.n; ++e) {
    const int i = e - 1;
    const int nodes[8] = {heat_node(i, 1), heat_node(i + 1, 1), heat_node(i + 1, 2), heat_node(i, 2),
                          heat_node(i, 4), heat_node(i + 1, 4), heat_node(i + 1, 3), heat_node(i, 3)};
    d += std::to_string(e) + " 1";
    for (int a : nodes) d += " " + std::to_string(a);
    d += "\n";
  }
  d += "END_ELEMENTS\nEND_SET\n";
  if (!b.fixed.empty() || !b.conditions.empty()) {
    d += "TEMPERATURE\n";
    if (!b.fixed.empty()) {
      d += "FIXED_CONDITIONS\n";
      for (const auto& [i, t] : b.fixed)
        for (int j = 1; j <= 4; ++j) d += std::to_string(heat_node(i, j)) + " 1 " + heat_num(t) + "\n";
      d += "END_FIXED\n";
    }
    d += b.conditions;
    d += "END_TEMPERATURE\n";
  }
  d += "HISTORY\nTEMPERATURE\n";
  for (int m = 1; m <= heat_node(b.n, 4); ++m) d += std::to_string(m) + (m % 20 == 0 ? " /\n" : " ");
  d += "\nEND_TEMPERATURE\nEND_HISTORY\n";
  d += b.heat;
  if (b.initial) {
    d += "INITIAL_CONDITIONS\nTEMPERATURES\n";
    for (int i = 0; i <= b.n; ++i)
      for (int j = 1; j <= 4; ++j) d += std::to_string(heat_node(i, j)) + " " + heat_num(b.initial(i * h)) + "\n";
    d += "END_TEMPERATURES\nEND_INITIAL_CONDITIONS\n";
  }
  d += "END_STRATEGY\nEND_DATA\n";
  return d;
}

// The temperature history of the run: per output its time and the
// temperature of every node, by label.
struct heat_history {
  std::vector<double> times;
  std::vector<std::vector<double>> t;  // t[output][label - 1]
  double at(std::size_t out, int label) const { return t[out][std::size_t(label - 1)]; }
  double last(int label) const { return at(t.size() - 1, label); }
  // Mean over the nodes of a station.
  double station(std::size_t out, int i) const {
    double s = 0.0;
    for (int j = 1; j <= 4; ++j) s += at(out, heat_node(i, j));
    return s / 4.0;
  }
};

heat_history heat_run(const heat_bar& b, const std::vector<std::string>& words = {}) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), heat_data(b));
  std::vector<std::string> args{"job.dat"};
  args.insert(args.end(), words.begin(), words.end());
  const tk::run_result r = tk::run_vosk(args, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
  heat_history out;
  if (r.status != 0) return out;
  const rs::history h = rs::read_history(dir.file("job.@1.p70"));
  EXPECT_EQ(h.count, heat_node(b.n, 4));
  EXPECT_EQ(h.nvals, 1);
  out.times = h.times;
  out.t = h.values;
  return out;
}

// The two triangles of the end face of the bar (station n).
std::string heat_end_faces(int n) {
  const int a = heat_node(n, 1), b = heat_node(n, 2), c = heat_node(n, 3), d = heat_node(n, 4);
  return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + "\n" + std::to_string(a) + " " +
         std::to_string(c) + " " + std::to_string(d) + "\n";
}

}  // namespace

// Steady conduction after t = 2.5 rho c L^2 / k (the slowest mode has
// decayed by exp(-2.5 pi^2)): fixed 0 and 100 at the ends give 100 x / L;
// a source q with both ends at 0 gives q x (L - x) / (2 k), exact at the
// nodes of linear elements with the consistent source.
TEST(HeatConductionRun, SteadyStatesOfFixedEndsAndAHeatSource) {
  struct row {
    const char* what;
    double hgs, right;
    std::function<double(double)> exact;
  };
  const double len = 1.0, q = 8.0;
  const row rows[] = {
      {"linear profile", 0.0, 100.0, [](double x) { return 100.0 * x; }},
      {"heat source", q, 0.0, [=](double x) { return q * x * (len - x) / 2.0; }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    heat_bar b;
    b.endtm = 2.5;
    b.hgs = r.hgs;
    b.fixed = {{0, 0.0}, {b.n, r.right}};
    const heat_history h = heat_run(b);
    ASSERT_FALSE(h.t.empty());
    EXPECT_GE(h.times.back(), 2.5 - 0.01);
    for (int i = 0; i <= b.n; ++i)
      for (int j = 1; j <= 4; ++j) {
        const double e = r.exact(i * len / b.n);
        EXPECT_NEAR(h.last(heat_node(i, j)), e, 1e-6 * std::abs(e)) << i << " " << j;
      }
  }
}

// Bars of skewed and wedge-shaped hexahedra at the default TDTSCA (0.75),
// ends held at 100 and 0, after t = rho c L^2 / k (the slowest mode decayed
// by exp(-pi^2)): the temperature is within 1 % of the steady 100 (1 - x /
// L) at every node, the field being linear along the bar on any section.
// The section of h x h rhombi of 45 degrees (sides h) has the stable step
// 0.146 h^2 rho c / k, 3.4 times below the edge step; the wedge whose
// height grows from h to 2 h across the section 0.387 h^2 against its edge
// step 0.5 h^2 (the element limits are checked in the unit tests).
TEST(HeatConductionRun, SkewedAndWedgeShapedBarsStayStable) {
  struct row {
    const char* what;
    std::function<std::array<double, 2>(double, double)> section;
  };
  const double h = 0.1, r = std::sqrt(0.5);
  const row rows[] = {
      {"rhombi of 45 degrees", [=](double y, double z) { return std::array<double, 2>{y + z * r, z * r}; }},
      {"wedges", [=](double y, double z) { return std::array<double, 2>{y, z * (1.0 + y / h)}; }},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.what);
    heat_bar b;
    b.endtm = 1.0;
    b.section = w.section;
    b.fixed = {{0, 100.0}, {b.n, 0.0}};
    const heat_history hist = heat_run(b);
    ASSERT_FALSE(hist.t.empty());
    EXPECT_GE(hist.times.back(), 1.0 - 0.01);
    for (int i = 0; i <= b.n; ++i)
      for (int j = 1; j <= 4; ++j) {
        const double t = hist.last(heat_node(i, j));
        EXPECT_TRUE(std::isfinite(t));
        EXPECT_NEAR(t, 100.0 - 10.0 * i, 1.0) << i << " " << j;
      }
  }
}

// A heat step that diverges stops the run with exit status 1, naming the
// step and the node, before the results of that step: TDTSCA 3 (four times
// the default, beyond the stable limit) on a bar whose ends are held at 100
// and 0, and an initial temperature of 1e308 (beyond any physical value).
// No temperature written to the history is anything but finite.
TEST(HeatConductionRun, ADivergingHeatStepStopsTheRun) {
  struct row {
    const char* what;
    std::string therm;
    double initial;
  };
  const row rows[] = {{"TDTSCA 3", ", TDTSCA = 3.0", 0.0}, {"initial 1e308", "", 1.0e308}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    heat_bar b;
    b.toutd = 0.001;
    b.therm = r.therm;
    b.fixed = {{0, 100.0}, {b.n, 0.0}};
    const double t0 = r.initial;
    if (t0 != 0.0) b.initial = [t0](double) { return t0; };
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), heat_data(b));
    const tk::run_result run = tk::run_vosk({"job.dat"}, dir.path().string());
    EXPECT_EQ(run.status, 1) << run.screen;
    const std::string rep = tk::slurp(dir.file("job.rep"));
    EXPECT_NE(rep.find(" ERROR: TEXPLIT: AT STEP "), std::string::npos) << rep;
    EXPECT_NE(rep.find(", NOT FINITE OR BEYOND 1.0E+20: THE HEAT STEP DIVERGES"), std::string::npos) << rep;
    if (t0 != 0.0) {
      EXPECT_NE(rep.find("AT STEP 1 TEMPERATURE 1 OF NODE 5 IS "), std::string::npos) << rep;
    }
    EXPECT_NE(tk::slurp(dir.file("job.rpt")).find("*** ABNORMAL END OF SIMULATION ***"), std::string::npos);
    if (std::filesystem::exists(dir.file("job.@1.p70"))) {
      const rs::history h = rs::read_history(dir.file("job.@1.p70"));
      for (const std::vector<double>& out : h.values)
        for (double t : out) EXPECT_TRUE(std::isfinite(t));
    }
  }
}

// Constants no conductor has stop the run at the material card, naming the
// material and the constant, and a heat-conduction set without COUPLED on
// the control card stops at its set card naming the missing word (exit
// status 1 each; a data check suffices).
TEST(HeatConductionRun, ImpossibleConstantsAndAMissingCoupledStopAtTheirCards) {
  struct row {
    const char* what;
    std::string from, to, message;
  };
  const row rows[] = {
      {"no conductivity", "HCOND = 1", "HCOND = 0", "INPMAT: material 1, HCOND must be positive (it is 0.0000E+00)"},
      {"negative conductivity", "HCOND = 1", "HCOND = -1",
       "INPMAT: material 1, HCOND must be positive (it is -1.0000E+00)"},
      {"no heat capacity", "HCAPC = 1", "HCAPC = 0", "INPMAT: material 1, HCAPC must be positive"},
      {"no density", "DENS = 1", "DENS = 0", "INPMAT: material 1, DENS must be positive"},
      {"no COUPLED", "COUPLED, NDOFT = 1", "NDOFT = 1",
       "ELMDAT: HEAT3 SET BAR CONDUCTS HEAT ONLY IN A COUPLED ANALYSIS: COUPLED IS MISSING ON THE CONTROL CARD"},
  };
  heat_bar b;
  b.fixed = {{0, 100.0}, {b.n, 0.0}};
  const std::string data = heat_data(b);
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string d = data;
    const std::size_t k = d.find(r.from);
    ASSERT_NE(k, std::string::npos);
    d.replace(k, r.from.size(), r.to);
    const tk::check_result run = tk::check_data(d);
    EXPECT_EQ(run.status, 1) << run.screen;
    EXPECT_NE(run.report.find(r.message), std::string::npos) << run.report;
  }
}

// A convection end face (h L / k = 1) in place of the second fixed end,
// after t = 30 rho c L^2 / k: the end tends to (k T0 / L + h Ta) / (k / L +
// h) = 50 for T0 = 100 and Ta = 0. The two triangles of the face give its
// diagonal nodes different shares, so their mean is taken, within 0.5 %.
TEST(HeatConductionRun, AConvectionEndFaceReachesTheSteadyEndTemperature) {
  heat_bar b;
  b.n = 20;
  b.endtm = 30.0;
  b.fixed = {{0, 100.0}};
  b.conditions = "CONVECTION\nSURF, ISURF='END', NN=3\nHCONV=1.0, TAMBN=0.0\nELEMENTS\n" + heat_end_faces(b.n) +
                 "END_ELEMENTS\nEND_SURF\nEND_CONVECTION\n";
  const heat_history h = heat_run(b);
  ASSERT_FALSE(h.t.empty());
  EXPECT_GE(h.times.back(), 30.0 - 0.01);
  const double expected = (1.0 * 100.0 / 1.0 + 1.0 * 0.0) / (1.0 / 1.0 + 1.0);
  EXPECT_NEAR(h.station(h.t.size() - 1, b.n), expected, 0.005 * expected);
  EXPECT_EQ(h.last(heat_node(0, 1)), 100.0);
}

// The sine mode with both ends at 0 and a fixed increment dt: each step
// multiplies it by 1 - lambda dt, the first (half increment) by 1 - lambda
// dt / 2, with lambda = 2 k (1 - cos(pi h / L)) / (rho c h^2), to rounding;
// at t = rho c L^2 / (pi^2 k) with 20 cubes this is within 1 % of the
// continuous decay exp(-(pi / L)^2 k t / (rho c)). A capacity scaling of 2
// halves lambda.
TEST(HeatConductionRun, TheSineModeDecaysAsTheLumpedSystem) {
  for (const double tmscal : {1.0, 2.0}) {
    SCOPED_TRACE(tmscal);
    heat_bar b;
    b.n = 20;
    b.len = 2.0;
    b.rho = 3.0;
    b.c = 0.5;
    b.k = 4.0;
    b.tmscal = tmscal;
    const int steps = 1000;
    const double rc = b.rho * b.c * tmscal;
    const double t = rc * b.len * b.len / (std::numbers::pi * std::numbers::pi * b.k);
    b.endtm = t;
    b.tdtuse = t / steps;
    b.fixed = {{0, 0.0}, {b.n, 0.0}};
    b.initial = [&](double x) { return std::sin(std::numbers::pi * x / b.len); };
    const heat_history h = heat_run(b);
    ASSERT_FALSE(h.t.empty());
    ASSERT_EQ(h.times.size(), 2u);
    EXPECT_NEAR(h.times.back(), t, 1e-9 * t);

    const double hh = b.len / b.n, dt = t / steps;
    const double lambda = 2.0 * b.k * (1.0 - std::cos(std::numbers::pi * hh / b.len)) / (rc * hh * hh);
    const double factor = (1.0 - lambda * dt / 2.0) * std::pow(1.0 - lambda * dt, steps - 1);
    EXPECT_NEAR(factor, std::exp(-std::numbers::pi * std::numbers::pi * b.k * t / (rc * b.len * b.len)), 0.01 * factor);
    for (int i = 1; i < b.n; ++i) {
      const double e = std::sin(std::numbers::pi * i * hh / b.len) * factor;
      for (int j = 1; j <= 4; ++j) EXPECT_NEAR(h.last(heat_node(i, j)), e, 1e-10 * e) << i << " " << j;
    }
  }
}

// One insulated cube (side 1, rho c = 1: capacity 1/8 a node) with a point
// source Q = 2 x factor 2 x constant curve 1.5 at one node stores Q (t -
// dt / 2): the first step takes half the increment.
TEST(HeatConductionRun, AnInsulatedCubeStoresThePointSource) {
  heat_bar b;
  b.n = 1;
  b.endtm = 0.1;
  b.tdtuse = 0.01;
  b.heat =
      "HEAT_DATA\nHEAT_SET 'Q', FACTOR = 2.0\npoint source\nCURVE_DATA, LTYPE=1, CONST=1.5\n"
      "POINTS\n1 2.0\nEND_POINTS\nEND_SET\nEND_HEAT_DATA\n";
  const heat_history h = heat_run(b);
  ASSERT_FALSE(h.t.empty());
  double stored = 0.0;
  for (int m = 1; m <= 8; ++m) stored += h.last(m) / 8.0;
  EXPECT_NEAR(stored, 6.0 * (0.1 - 0.005), 1e-12);
  EXPECT_GT(h.last(1), h.last(7));  // the heat flows away from its node
}

// A cube of high conductivity (Biot number h s / k = 1e-3) convecting on
// its whole boundary cools towards the ambient temperature at the rate h A /
// (rho c V) = 6 within 0.5 %; with the ambient temperature of a curve Ta =
// 100 t (and the value 0 on the card) it follows T = 100 (t - (1 -
// exp(-6 t)) / 6).
TEST(HeatConductionRun, AConvectingCubeFollowsItsAmbientTemperature) {
  heat_bar b;
  b.n = 1;
  b.k = 1000.0;
  b.endtm = 0.5;
  b.toutd = 0.1;
  {
    SCOPED_TRACE("constant ambient");
    heat_bar f = b;
    f.conditions = "CONVECTION\nSURF, ISURF='BAR'\nHCONV=1.0, TAMBN=20.0\nEND_SURF\nEND_CONVECTION\n";
    f.initial = [](double) { return 100.0; };
    const heat_history h = heat_run(f);
    ASSERT_GE(h.t.size(), 3u);
    const std::size_t a = 1, z = h.t.size() - 1;
    const double rate = std::log((h.station(a, 0) - 20.0) / (h.station(z, 0) - 20.0)) / (h.times[z] - h.times[a]);
    EXPECT_NEAR(rate, 6.0, 0.005 * 6.0);
  }
  {
    SCOPED_TRACE("ambient by curve");
    heat_bar f = b;
    f.conditions =
        "CONVECTION\nSURF, ISURF='BAR'\nHCONV=1.0, TAMBN CURVE 'AMB'\n"
        "CURVE_DATA 'AMB', LTYPE=3, NUMPTS=2\n0.0 0.0\n10.0 1000.0\nEND_SURF\nEND_CONVECTION\n";
    const heat_history h = heat_run(f);
    ASSERT_GE(h.t.size(), 3u);
    for (std::size_t o = 1; o < h.t.size(); ++o) {
      const double t = h.times[o];
      const double e = 100.0 * (t - (1.0 - std::exp(-6.0 * t)) / 6.0);
      EXPECT_NEAR(h.station(o, 0), e, 0.005 * e) << t;
      EXPECT_NEAR(h.station(o, 1), e, 0.005 * e) << t;
    }
  }
}

// Two prescribed sets on every node of a cube: 3 x factor 2 x a ramp 10 t
// and 10 x factor 0.5 x a constant 4, evaluated at the start of each step,
// so that the temperature at the end of a step of 0.01 is 60 (t - 0.01) +
// 20.
TEST(HeatConductionRun, PrescribedSetsAddTheirCurves) {
  heat_bar b;
  b.n = 1;
  b.endtm = 0.5;
  b.toutd = 0.1;
  b.tdtuse = 0.01;
  b.conditions =
      "PRESCRIBED\n"
      "TEMSET 'P1', FACTOR = 2.0\nCURVE_DATA, LTYPE=3, NUMPTS=2\n0.0 0.0\n1.0 10.0\nSET 'BAR' 3.0\nEND_TEMSET\n"
      "TEMSET 'P2', FACTOR = 0.5\nCURVE_DATA, LTYPE=1, CONST=4.0\nSET 'BAR' 10.0\nEND_TEMSET\n"
      "END_PRESCRIBED\n";
  const heat_history h = heat_run(b);
  ASSERT_GE(h.t.size(), 6u);
  for (std::size_t o = 1; o < h.t.size(); ++o)
    for (int m = 1; m <= 8; ++m) EXPECT_NEAR(h.at(o, m), 60.0 * (h.times[o] - 0.01) + 20.0, 1e-11) << h.times[o];
}

// A run with fixed and prescribed temperatures, a point source and a
// convection face with its ambient temperature by curve, stopped after its
// dump of step 120 and restarted from it, writes the same temperature
// history and complete results as the uninterrupted run, bit for bit: the
// restarted steps take the mean of the same two increments, the same
// prescribed tables and heat inputs.
TEST(HeatConductionRun, ARestartedRunWritesTheSameTemperatures) {
  heat_bar b;
  b.n = 10;
  b.endtm = 0.5;
  b.toutd = 0.05;
  b.ncdlt = 5;
  b.fixed = {{0, 100.0}};
  b.conditions = "PRESCRIBED\nTEMSET 'MID', FACTOR = 2.0\nCURVE_DATA, LTYPE=3, NUMPTS=2\n0.0 10.0\n1.0 30.0\n";
  for (int j = 1; j <= 4; ++j) b.conditions += std::to_string(heat_node(5, j)) + " 1.0\n";
  b.conditions += "END_TEMSET\nEND_PRESCRIBED\n";
  b.conditions +=
      "CONVECTION\nSURF, ISURF='END', NN=3\nHCONV=2.0, TAMBN CURVE 'AMB'\n"
      "CURVE_DATA 'AMB', LTYPE=3, NUMPTS=2\n0.0 20.0\n1.0 40.0\nELEMENTS\n" +
      heat_end_faces(b.n) + "END_ELEMENTS\nEND_SURF\nEND_CONVECTION\n";
  b.heat =
      "HEAT_DATA\nHEAT_SET 'Q', FACTOR = 2.0\npoint source\nCURVE_DATA, LTYPE=1, CONST=1.5\n"
      "POINTS\n33 0.01\nEND_POINTS\nEND_SET\nEND_HEAT_DATA\n";
  const std::string data = heat_data(b);
  const std::vector<std::string> words{"FRQ=-40"};
  tk::tmpdir whole;
  tk::spit(whole.file("job.dat"), data);
  const tk::run_result r = tk::run_vosk({"job.dat", "FRQ=-40"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  tk::tmpdir dir;
  const std::string fault =
      tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "job.dat", data, words);
  ASSERT_EQ(fault, "");
  for (const char* f : {"job.@1.p70", "job.@1.f17"}) {
    SCOPED_TRACE(f);
    EXPECT_EQ(tk::slurp(dir.file(f)), tk::slurp(whole.file(f)));
  }
  // Something did happen after the restart: the history covers the strategy.
  const rs::history h = rs::read_history(dir.file("job.@1.p70"));
  ASSERT_FALSE(h.times.empty());
  EXPECT_GE(h.times.back(), 0.5 - 0.01);
}

// A word where a number belongs on a thermal list line stops the run at
// that line: a fixed temperature typed with the letter O or as nan, an
// initial temperature with the letter O, a point source and a prescribed
// value given as a keyword item. Each would otherwise be read as 0.
TEST(HeatConductionRun, AWordOnAThermalListLineStopsTheRun) {
  heat_bar b;
  b.n = 1;
  b.fixed = {{0, 100.0}};
  b.initial = [](double) { return 10.0; };
  b.conditions =
      "PRESCRIBED\nTEMSET 'P', FACTOR = 1.0\nCURVE_DATA, LTYPE=1, CONST=1.0\n5 3.0\nEND_TEMSET\nEND_PRESCRIBED\n";
  b.heat =
      "HEAT_DATA\nHEAT_SET 'Q', FACTOR = 1.0\npoint source\nCURVE_DATA, LTYPE=1, CONST=1.0\n"
      "POINTS\n6 2.0\nEND_POINTS\nEND_SET\nEND_HEAT_DATA\n";
  struct row {
    std::string from, to, message;
  };
  const row rows[] = {
      {"\n1 1 100\n", "\n1 1 1O0.0\n", "RDTEMP: NODE 1 HOLDS NUMBERS ONLY, NOT 1O0.0"},
      {"\n1 1 100\n", "\n1 1 nan\n", "RDTEMP: NODE 1 HOLDS NUMBERS ONLY, NOT NAN"},
      {"\n5 3.0\n", "\n5 VALUE = 3.0\n", "RDPRET: NODE 5 HOLDS NUMBERS ONLY, NOT VALUE"},
      {"\n6 2.0\n", "\n6 2.O\n", "RDHEAT: NODE 6 HOLDS NUMBERS ONLY, NOT 2.O"},
      {"\n5 10\n", "\n5 1O.0\n", "INTIME: NODE 5 HOLDS NUMBERS ONLY, NOT 1O.0"},
  };
  const std::string data = heat_data(b);
  {
    // The data file as written runs.
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), data);
    const tk::run_result r = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("job.rep"));
  }
  for (const row& r : rows) {
    SCOPED_TRACE(r.to);
    std::string d = data;
    const std::size_t at = d.find(r.from);
    ASSERT_NE(at, std::string::npos) << d;
    d.replace(at, r.from.size(), r.to);
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), d);
    const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
    EXPECT_EQ(run.status, 1) << run.screen;
    const std::string rep = tk::slurp(dir.file("job.rep"));
    EXPECT_NE(rep.find(" " + r.message + "\n"), std::string::npos) << rep;
  }
}
