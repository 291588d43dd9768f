// Thin BST shells at the default DTSCAL 0.9, whole runs of some seconds.
//
// A cylindrical roof panel (R 25, L 50, an arc of 80 degrees, t 0.25, E
// 4.32e8, nu 0) under its own weight of 90 per unit area, on diaphragm
// ends, on a random mesh (fans of four triangles about nodes off the
// cells' centres): its linear free-edge deflection at midspan is 0.3024
// (the closed-form shell solution of this panel), less at this load by the
// stiffening of the deflected arch. With a step that left the bending
// stencil of the irregular patches out, the panel flew apart (its edge
// 17,000 away). The run stays bounded, settles, and agrees with LBST on
// the same mesh.
//
// A BST strip 0.1 thick pulled round a fixed cylinder under contact 4 with
// friction (the capstan strip, capstan/strip.dat, as BST): it stays
// bounded, no node moving further than the pulled end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// Runs a data file of this folder (or text) and reads its history.
rs::history ts_run(const std::string& text, tk::tmpdir& dir) {
  tk::spit(dir.file("job.dat"), text);
  const tk::run_result r = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
  return rs::read_history(dir.file("job.@1.p11"));
}

std::string ts_case(const std::string& name) { return tk::slurp(std::string(VOSK_CASES_DIR) + "/" + name); }

// The free edge's deflection at each output (history node 1, z).
std::vector<double> ts_edge(const rs::history& h) {
  std::vector<double> w;
  for (const auto& v : h.values) w.push_back(v[2]);
  return w;
}

}  // namespace

TEST(BstThinShells, ARoofPanelOnARandomMeshStaysBoundedSettlesAndAgreesWithLbst) {
  constexpr double linear = 0.3024;
  tk::tmpdir dir, ldir;
  const rs::history h = ts_run(ts_case("bst_thin_shells/roof_bst.dat"), dir);
  const rs::history l = ts_run(ts_case("bst_thin_shells/roof_lbst.dat"), ldir);
  ASSERT_EQ(h.count, 2);
  ASSERT_GT(h.values.size(), 40u);
  ASSERT_FALSE(l.values.empty());
  const std::vector<double> w = ts_edge(h);
  // bounded throughout: finite, never past the linear deflection by more
  // than the overshoot of a damped ramp
  for (double x : w) {
    ASSERT_TRUE(std::isfinite(x));
    EXPECT_LT(std::abs(x), 1.2 * linear);
  }
  // settled: the last fifth of the run within 0.1 % of its end
  const double end = w.back();
  for (std::size_t k = w.size() * 4 / 5; k < w.size(); ++k) EXPECT_NEAR(w[k], end, 1.0e-3 * std::abs(end)) << k;
  // down, and stiffened below the linear deflection
  EXPECT_LT(end, -0.2);
  EXPECT_GT(end, -linear);
  // LBST on the same mesh, within 2 %, at the edge and at the crown
  EXPECT_NEAR(end, ts_edge(l).back(), 0.02 * std::abs(end));
  EXPECT_NEAR(h.values.back()[std::size_t(h.nvals) + 2], l.values.back()[std::size_t(l.nvals) + 2],
              0.02 * std::abs(l.values.back()[std::size_t(l.nvals) + 2]));
}

TEST(BstThinShells, AThinStripPulledRoundACylinderUnderContact4StaysBounded) {
  std::string text = ts_case("capstan/strip.dat");
  const auto swap = [&text](const std::string& a, const std::string& b) {
    const std::size_t at = text.find(a);
    ASSERT_NE(at, std::string::npos) << a;
    text.replace(at, a.size(), b);
  };
  swap("ELM_TYPE: LBST", "ELM_TYPE: BST");
  swap("DEFINITION: MATNO = 1, ELASTI, MATYPE = 1\nYOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n",
       "DEFINITION: MATNO = 1, HILL48, IHLINE, MATYPE = 2\nYOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n"
       "UNIAX = 1.0E9, HARDS = 1000, RM = 1.0\n");
  swap("SECTYP = SHELL2\nNUMAT = 1, THICK = 0.2", "SECTYP = SHELL1\nNUMAT = 1, THICK = 0.1");
  tk::tmpdir dir;
  const rs::history h = ts_run(text, dir);
  ASSERT_GT(h.values.size(), 30u);
  // The pulled end's travel by the end time 8e-4: its velocity 2000 ramped
  // up from 1e-4 to 3e-4, 0.2 over the ramp and 1.0 after it.
  constexpr double travel = 0.2 + 2000.0 * 5.0e-4;
  for (const auto& v : h.values)
    for (double x : v) {
      ASSERT_TRUE(std::isfinite(x));
      EXPECT_LT(std::abs(x), 1.02 * travel);
    }
}
