// Whole runs of sheets and solids heated by the temperatures of a load set,
// each against its closed form (alpha = 1e-5, E = 210000, a rise dT of 100,
// so alpha dT = 1e-3):
//   - a free LBST strip (temperatures by element set) and a free NBST strip
//     (by node), 10 x 2 x 1, held only against rigid motion: it stretches
//     by alpha dT in length, width and thickness, free of stress;
//   - the LBST and NBST strips held at every node (temperatures by element):
//     the membrane forces are -E alpha dT t / (1 - nu) in both directions;
//   - the free LBST and NBST strips with their faces at 150 and 50: they
//     curve as alpha (T1 - T2) / t = 1e-3 in both directions, the hot face
//     outside, with Poisson's ratio 0 and 0.3 (the free sides carry no
//     moment, whatever the curvature across them);
//   - a SOLAG bar 10 x 1 x 1 heated by 50 in a load set of factor 2: free,
//     it stretches by alpha dT in every direction; held along its length at
//     both ends, it carries -E alpha dT along it and stretches across by
//     (1 + nu) alpha dT.
// The temperatures are ramped up and held, with a damping that settles the
// vibrations they start; the figures are those of the end of the run, to
// within 1 % (2 % for the curvature). Then the warnings for temperatures
// that reach no thermal strain, and a restart in the middle of a heated
// run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

constexpr double tl_alpha_dt = 1.0e-3, tl_young = 210000.0, tl_nu = 0.3;

std::string tl_data(const std::string& name) {
  return tk::slurp(std::string(VOSK_CASES_DIR) + "/thermal_loads/" + name + ".dat");
}

struct tl_run {
  std::vector<double> last;                // the last history record: the nodes' three components each
  std::vector<std::vector<double>> elems;  // the last complete-result record of each element (or point)
  std::string report;
};

// Runs name.dat in dir (the case's own file unless dir holds one): the last
// history output of its nodes (when it asks for one) and the last nrec
// element records of its complete results.
tl_run tl_run_case(const tk::tmpdir& dir, const std::string& name, std::size_t nrec) {
  if (!std::filesystem::exists(dir.file(name + ".dat"))) tk::spit(dir.file(name + ".dat"), tl_data(name));
  const tk::run_result r = tk::run_vosk({name + ".dat", "CPU=1"}, dir.path().string());
  tl_run out;
  out.report = tk::slurp(dir.file(name + ".rep"));
  EXPECT_EQ(r.status, 0) << r.screen << out.report;
  if (r.status != 0) return out;
  if (std::filesystem::exists(dir.file(name + ".@1.p11"))) {
    const rs::history h = rs::read_history(dir.file(name + ".@1.p11"));
    if (!h.values.empty()) out.last = h.values.back();
  }
  std::vector<rs::rec> f16 = rs::records(dir.file(name + ".@1.f16"));
  EXPECT_GE(f16.size(), nrec);
  for (std::size_t k = f16.size() - std::min(nrec, f16.size()); k < f16.size(); ++k) {
    std::vector<double> v;
    while (f16[k].size() >= 8 && v.size() * 8 < f16[k].size()) v.push_back(f16[k].r8());
    out.elems.push_back(v);
  }
  return out;
}

constexpr std::size_t tl_strip_elements = 32;

// Text with its first `from` replaced by `to`.
std::string tl_replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// History nodes: (10, 0) and (10, 2); node 1 at the origin. The LBST strip
// also on an elastic pre-integrated section of two layers.
TEST(ThermalLoadsRun, FreeStripsStretchByAlphaDtInEveryDirectionFreeOfStress) {
  const std::string layered =
      tl_replaced(tl_data("lbst_free"), "SECTYP = SHELL2\nNUMAT = 1, THICK = 1, NLAYR = 3\n",
                  "SECTYP = SHELL3\nTHICK = 1, NLAYR = 2\nNUMAT = 1, THICKL = 50, ALPHA = 1.0E-5\n"
                  "NUMAT = 1, THICKL = 50, ALPHA = 1.0E-5\n");
  for (const std::string& data : {tl_data("lbst_free"), tl_data("nbst_free"), layered}) {
    SCOPED_TRACE(data.substr(0, data.find('\n')));
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), data);
    const tl_run r = tl_run_case(dir, "job", tl_strip_elements);
    ASSERT_EQ(r.last.size(), 6u);
    EXPECT_NEAR(r.last[0] / 10.0, tl_alpha_dt, 0.01 * tl_alpha_dt);  // length
    EXPECT_NEAR(r.last[3] / 10.0, tl_alpha_dt, 0.01 * tl_alpha_dt);
    EXPECT_NEAR(r.last[4] / 2.0, tl_alpha_dt, 0.01 * tl_alpha_dt);  // width
    ASSERT_EQ(r.elems.size(), tl_strip_elements);
    // The fully held force for comparison: E alpha dT t / (1 - nu).
    const double held = tl_young * tl_alpha_dt / (1.0 - tl_nu);
    for (const std::vector<double>& e : r.elems) {
      ASSERT_GE(e.size(), 13u);  // 13, and the values of the section's groups
      EXPECT_NEAR(e[8], 1.0 + tl_alpha_dt, 0.01 * tl_alpha_dt);  // thickness ratio
      for (int c = 0; c < 3; ++c) EXPECT_LT(std::abs(e[std::size_t(c)]), 0.01 * held) << c;
    }
  }
}

// LBST and NBST.
TEST(ThermalLoadsRun, AStripHeldInItsPlaneCarriesMinusEAlphaDtOverOneMinusNu) {
  const double sigma = -tl_young * tl_alpha_dt / (1.0 - tl_nu);  // times the unit thickness
  for (const std::string family : {"LBST", "NBST"}) {
    SCOPED_TRACE(family);
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), tl_replaced(tl_data("lbst_clamped"), "ELM_TYPE: LBST", "ELM_TYPE: " + family));
    const tl_run r = tl_run_case(dir, "job", tl_strip_elements);
    ASSERT_EQ(r.elems.size(), tl_strip_elements);
    for (const std::vector<double>& e : r.elems) {
      ASSERT_EQ(e.size(), 13u);
      EXPECT_NEAR(e[0], sigma, 0.01 * std::abs(sigma));
      EXPECT_NEAR(e[1], sigma, 0.01 * std::abs(sigma));
      EXPECT_LT(std::abs(e[2]), 0.01 * std::abs(sigma));
    }
  }
}

// Held out of the plane at (0, 0), (10, 0) and (0, 2): a free sheet curving
// as k in both directions lifts (x, y) by k/2 (10 x - x^2) + k/2 (2 y - y^2).
// History nodes (3.75, 1), (5, 1), (6.25, 1), (5, 0), (5, 2). The same strip
// as NBST triangles; both with Poisson's ratio 0.3 as well.
TEST(ThermalLoadsRun, FacesAtTwoTemperaturesCurveAFreeStripAsAlphaDtOverT) {
  const double k = 1.0e-5 * (150.0 - 50.0) / 1.0;
  auto lift = [k](double x, double y) { return k / 2 * (10 * x - x * x) + k / 2 * (2 * y - y * y); };
  const double xs[5] = {3.75, 5.0, 6.25, 5.0, 5.0}, ys[5] = {1.0, 1.0, 1.0, 0.0, 2.0};
  struct row {
    std::string family, nu;
  };
  for (const row& f : {row{"LBST", "0.0"}, row{"LBST", "0.3"}, row{"NBST", "0.0"}, row{"NBST", "0.3"}}) {
    SCOPED_TRACE(f.family + ", nu " + f.nu);
    tk::tmpdir dir;
    const std::string data = tl_replaced(tl_data("lbst_gradient"), "ELM_TYPE: LBST", "ELM_TYPE: " + f.family);
    tk::spit(dir.file("job.dat"), tl_replaced(data, "POISS = 0.0", "POISS = " + f.nu));
    const tl_run r = tl_run_case(dir, "job", tl_strip_elements);
    ASSERT_EQ(r.last.size(), 15u);
    for (int n = 0; n < 5; ++n) {
      const double z = lift(xs[n], ys[n]);
      EXPECT_NEAR(r.last[std::size_t(3 * n + 2)], z, 0.02 * z) << n;
    }
    // The curvatures from the second differences at the middle node.
    const double z0 = r.last[5];
    EXPECT_NEAR(-(r.last[2] - 2 * z0 + r.last[8]) / (1.25 * 1.25), k, 0.02 * k);
    EXPECT_NEAR(-(r.last[11] - 2 * z0 + r.last[14]) / 1.0, k, 0.02 * k);
  }
}

// History nodes: (10, 1, 1) and (5, 1, 1); every Gauss point's second
// Piola-Kirchhoff stress (8 per element).
TEST(ThermalLoadsRun, ASolagBarStretchesFreeAndCarriesMinusEAlphaDtHeld) {
  {
    tk::tmpdir dir;
    const tl_run r = tl_run_case(dir, "solag_free", 80);
    ASSERT_EQ(r.last.size(), 6u);
    const double expect[6] = {10.0, 1.0, 1.0, 5.0, 1.0, 1.0};
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(r.last[std::size_t(c)] / expect[c], tl_alpha_dt, 0.01 * tl_alpha_dt) << c;
    ASSERT_EQ(r.elems.size(), 80u);
    for (const std::vector<double>& p : r.elems)
      for (int c = 0; c < 6; ++c) EXPECT_LT(std::abs(p[std::size_t(c)]), 0.01 * tl_young * tl_alpha_dt) << c;
  }
  tk::tmpdir dir;
  const tl_run r = tl_run_case(dir, "solag_held", 80);
  ASSERT_EQ(r.last.size(), 6u);
  EXPECT_LT(std::abs(r.last[0]), 1e-12);
  for (int c : {1, 2, 4, 5}) EXPECT_NEAR(r.last[std::size_t(c)], (1 + tl_nu) * tl_alpha_dt, 0.01 * tl_alpha_dt) << c;
  ASSERT_EQ(r.elems.size(), 80u);
  const double sigma = -tl_young * tl_alpha_dt;
  for (const std::vector<double>& p : r.elems) {
    EXPECT_NEAR(p[0], sigma, 0.01 * std::abs(sigma));
    for (int c = 1; c < 6; ++c) EXPECT_LT(std::abs(p[std::size_t(c)]), 0.01 * std::abs(sigma)) << c;
  }
}

// A BST strip (no thermal strain) under two load sets of temperatures: the
// run goes on, and the report names, once each, what is not applied. Then
// the earlier set alone: its node temperature reaches the BST set (also
// when the strip is two BST sets and only the second has the node); the
// later set by element labels, one of a BST element, one of no element; the
// free SOLAG bar of an orthotropic material (no thermal strain in SOLAG);
// the free LBST strip on an elastic pre-integrated section of two layers
// that expand differently.
TEST(ThermalLoadsRun, TemperaturesThatReachNoThermalStrainAreNamed) {
  const std::string both = tl_data("bst_warning");
  const std::string later = "LOAD_SET 'L'\n";
  const std::size_t from = both.find(later), to = both.find("END_SET\n", from);
  ASSERT_NE(to, std::string::npos);
  const std::string first_only = both.substr(0, from) + both.substr(to + 8);
  // Two BST sets, the node temperature (node 3) on the second only.
  const std::string two_sets =
      tl_replaced(tl_replaced(first_only, "2 50.0\n", "3 50.0\n"),
                  "ELM_TYPE: BST, ELSNAM = 'STRIP'\nNREQS = 0, PLASF = 1\n1  1  1 2 5\n2  1  1 5 4\n",
                  "ELM_TYPE: BST, ELSNAM = 'COLD'\nNREQS = 0, PLASF = 1\n1  1  1 2 5\n2  1  1 5 4\nEND_ELEMENTS\n"
                  "ELM_TYPE: BST, ELSNAM = 'STRIP'\nNREQS = 0, PLASF = 1\n");
  const std::string by_label = tl_replaced(both, "THERMAL, ELSET\nELSNAM = 'STRIP', TEMPER = 100.0\n"
                                                 "ELSNAM = 'NOSUCH', TEMPER = 100.0\n",
                                           "THERMAL, ELEMENTS\n3 100.0\n99 100.0\n");
  const std::string orthotropic =
      tl_replaced(tl_data("solag_free"),
                  "MATYPE = 1, ELASTI\nYOUNG = 210000, POISS = 0.3, DENS = 7.85E-9, ALPHAT = 1.0E-5\n",
                  "MATYPE = 5, ELASTI\nE1 210000 E2 210000 E3 210000 NU12 0.3 NU13 0.3 NU23 0.3 /\n"
                  "G12 80000 G13 80000 G23 80000 DENS 7.85E-9, ALPHAT = 1.0E-5\n");
  const std::string bimetal =
      tl_replaced(tl_data("lbst_free"), "SECTYP = SHELL2\nNUMAT = 1, THICK = 1, NLAYR = 3\n",
                  "SECTYP = SHELL3\nTHICK = 1, NLAYR = 2\nNUMAT = 1, THICKL = 50, ALPHA = 2.0E-5\n"
                  "NUMAT = 1, THICKL = 50, ALPHA = 0.0\n");
  // Materials without an expansion coefficient: the temperatures strain nothing.
  const std::string cold_lbst = tl_replaced(tl_data("lbst_free"), ", ALPHAT = 1.0E-5", "");
  const std::string cold_solag = tl_replaced(tl_data("solag_free"), ", ALPHAT = 1.0E-5", "");
  const std::string family = " ARE NOT APPLIED TO THE BST ELEMENTS: THAT FAMILY TAKES NO TEMPERATURE LOAD";
  struct row {
    std::string data;
    std::vector<std::string> warnings;
  };
  const std::vector<row> rows = {
      {both,
       {"WARNING: TEMPERATURES OF LOAD SET OLD ARE REPLACED BY THOSE OF LOAD SET L",
        "WARNING: TEMPERATURES OF LOAD SET L" + family,
        "WARNING: TEMPERATURES OF LOAD SET L ON ELEMENT SET NOSUCH, WHICH DOES NOT EXIST, ARE NOT APPLIED"}},
      {first_only, {"WARNING: TEMPERATURES OF LOAD SET OLD" + family}},
      {two_sets, {"WARNING: TEMPERATURES OF LOAD SET OLD" + family}},
      {by_label,
       {"WARNING: TEMPERATURES OF LOAD SET OLD ARE REPLACED BY THOSE OF LOAD SET L",
        "WARNING: TEMPERATURES OF LOAD SET L ON 2 ELEMENTS THAT ARE NOT NBST, LBST OR SOLAG ELEMENTS ARE NOT APPLIED, "
        "FIRST ELEMENT 3"}},
      {orthotropic,
       {"WARNING: TEMPERATURES OF LOAD SET HEAT REACH SOLAG ELEMENTS WITHOUT A THERMAL STRAIN (ONLY A ONE-MATERIAL "
        "SECTION OF MATERIAL TYPE 1 HAS ONE), FIRST ELEMENT 1"}},
      {bimetal,
       {"WARNING: TEMPERATURES OF LOAD SET HEAT ON PRE-INTEGRATED SECTION 1: ITS ELASTIC LAYERS EXPAND BY THEIR MEAN, "
        "THEIR DIFFERENT EXPANSIONS BEND IT NOT"}},
      {cold_lbst,
       {"WARNING: TEMPERATURES OF LOAD SET HEAT REACH ELEMENT SET STRIP, WHOSE MATERIAL HAS NO THERMAL EXPANSION "
        "(ALPHAT): THEY STRAIN IT NOT"}},
      {cold_solag,
       {"WARNING: TEMPERATURES OF LOAD SET HEAT REACH ELEMENT SET BAR, WHOSE MATERIAL HAS NO THERMAL EXPANSION "
        "(ALPHAT): THEY STRAIN IT NOT"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.warnings.front());
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), r.data);
    const tk::run_result run = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(run.status, 0) << run.screen;
    const std::string rep = tk::slurp(dir.file("job.rep"));
    std::size_t count = 0;
    for (std::size_t at = rep.find("WARNING: TEMPERATURES"); at != std::string::npos;
         at = rep.find("WARNING: TEMPERATURES", at + 1))
      ++count;
    EXPECT_EQ(count, r.warnings.size()) << rep;
    for (const std::string& w : r.warnings) {
      EXPECT_NE(rep.find(w), std::string::npos) << w << "\n" << rep;
      EXPECT_NE(run.screen.find(w), std::string::npos) << w << "\n" << run.screen;
    }
  }
}

// The free LBST strip with its temperatures given element by element,
// dumped every 40 steps, stopped at its last dump and restarted with RES
// from the dump before (inside the ramp of its temperatures): the same
// results as the uninterrupted run, byte for byte.
TEST(ThermalLoadsRun, ARestartInsideAHeatedRunGivesTheWholeRunsResults) {
  std::string by_element = "THERMAL, ELEMENTS\n";
  for (int e = int(tl_strip_elements); e >= 1; --e) by_element += std::to_string(e) + " 100.0\n";
  const std::string data =
      tl_replaced(tl_data("lbst_free"), "THERMAL, ELSET\nELSNAM = 'STRIP', TEMPER = 100.0\n", by_element);
  const std::vector<std::string> words{"FRQ=-40", "CPU=1"};
  tk::tmpdir whole, dir;
  tk::spit(whole.file("job.dat"), data);
  const tk::run_result run = tk::run_vosk({"job.dat", "FRQ=-40", "CPU=1"}, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "job.dat", data, words), "");
  for (const char* f : {"job.@1.f16", "job.@1.f17", "job.@1.p11"}) {
    SCOPED_TRACE(f);
    const std::string a = tk::slurp(whole.file(f));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(tk::slurp(dir.file(f)) == a);
  }
}
