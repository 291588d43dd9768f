// Coupled whole runs of TTR2D sets (EULFRM, plane strain, quadrilaterals
// split along the diagonal from their first corner):
// - a block of 3 x 2 squares of a von Mises material of type 4 (E = 1000,
//   nu = 0.3, sigma_y = 1 + 10 ep, rho = 1, c = 0.01, INHFR 0.9, alpha = 0,
//   no temperature curves), insulated, stretched homogeneously at every node
//   (v = (0.01 x, 0)) to 1 %: the plastic heat of a step is hf |s| dep with
//   |s| = sqrt(2/3) q the norm of the deviatoric stress, so by the hardening
//   law
//     T = hf sqrt(2/3) (sigma_0 ep + H ep^2 / 2) / (rho c),
//     ep = (2 G e - sigma_0) / (3 G + H),  e = ln(1 + u / x)
//   at every node: the rise between two outputs in the plastic range within
//   2 %, the final temperature within 3 % (the temperatures lag the
//   mechanics by one step; the heat is taken over the current volume and
//   the capacity over the mass, which differ by the volume ratio, at most
//   1 % here);
// - the same run dumped inside the strategy and restarted from the dump,
//   which writes the same result and temperature files;
// - a strip at rest between the end temperatures 0 and 100, at the default
//   thermal step factor, that reaches the linear profile 100 x / L;
// - an element turned over in its current position (turned.dat): its two
//   screen lines, once, and the stop after the step with the divergence
//   lines and the final results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;
namespace fs = std::filesystem;

namespace {

// nx x ny cells of size hx x hy; all nodes in the temperature history.
std::string th_data(int nx, int ny, double hx, double hy, bool stretched, double endtm, const std::string& material) {
  auto label = [nx](int i, int j) { return j * (nx + 1) + i + 1; };
  std::ostringstream d;
  d.precision(12);
  d << "TITLE: TTR2D block\nCONTROL: NDIME = 2, NDOFN = 2, NTYPE = 2, COUPLED, NDOFT = 1\n"
    << "TIME: ENDTM = " << endtm << (stretched ? ", NCDLT = 10, DTSCAL = 0.8" : ", NCDLT = 1") << "\n"
    << "OUTPUT: TOUTD = " << endtm / 10 << ", TOUTP = " << endtm / 4 << "\nTHERMAL: TDTUSE = 0\nEND_CONTROL\n"
    << "GEOMETRY_DEFINITION\nGENERAL\nSET 'BLOCK'\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) d << label(i, j) << " " << hx * i << " " << hy * j << "\n";
  d << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\n" << material << "END_MATERIAL\n"
    << "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n"
    << "SET_DEFINITION\nELM_TYPE: TTR2D, ELSNAM = 'BLOCK'\nEULFRM, NREQS = 1\n";
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      d << ++e << " 1 " << label(i, j) << " " << label(i + 1, j) << " " << label(i + 1, j + 1) << "\n";
      d << ++e << " 1 " << label(i, j) << " " << label(i + 1, j + 1) << " " << label(i, j + 1) << "\n";
    }
  d << "END_ELEMENTS\nGAUSS_POINTS\n1\nEND_SET\nKINEMATIC_CONDITIONS\n";
  if (stretched) {
    // every node held across, the end x = 0 along, the others driven
    d << "BOUNDARY_CONDITIONS\n";
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) d << label(i, j) << (i == 0 ? " 1 1\n" : " 0 1\n");
    d << "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE = 1\n";
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) d << label(i, j) << " " << 0.01 * hx * i << " 0.0\n";
    d << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\n";
  } else {
    d << "BOUNDARY_CONDITIONS\n";
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) d << label(i, j) << " 1 1\n";
    d << "END_BOUNDARY_CONDITIONS\nEND_KINEMATIC_CONDITIONS\nTEMPERATURE\nFIXED_CONDITIONS\n";
    for (int j = 0; j <= ny; ++j) d << label(0, j) << " 1 0.0\n" << label(nx, j) << " 1 100.0\n";
    d << "END_FIXED\nEND_TEMPERATURE\n";
  }
  d << "HISTORY\nDISPLACEMENTS\n" << label(nx, ny) << "\nEND_DISPLACEMENTS\nTEMPERATURE\n";
  for (int n = 1; n <= (nx + 1) * (ny + 1); ++n) d << n << " ";
  d << "\nEND_TEMPERATURE\nEND_HISTORY\nEND_STRATEGY\nEND_DATA\n";
  return d.str();
}

const std::string th_plastic =
    "DEFINITION: MATNO = 1, MATYPE = 4, ISOTRO, MISES, IHLINE, THERMA\nDENS = 1.0, YOUNG = 1000, POISS = 0.3\n"
    "UNIAX = 1.0, HARDS = 10.0\nHCAPC = 0.01, HCOND = 1.0E-6, INHFR = 0.9\n";

std::string th_block() { return th_data(3, 2, 1.0, 1.0, true, 1.0, th_plastic); }

// The temperatures at the last output of a strip's run, which ends normally
// at t = 2.5 (empty when it does not).
std::vector<double> th_strip_end(const std::string& data) {
  tk::tmpdir dir;
  tk::spit(dir.file("strip.dat"), data);
  const tk::run_result r = tk::run_vosk({"strip.dat"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("strip.rep"));
  if (r.status != 0) return {};
  const rs::history t = rs::read_history(dir.file("strip.@1.p70"));
  if (t.values.empty()) return {};
  EXPECT_GE(t.times.back(), 2.49);
  return t.values.back();
}

}  // namespace

TEST(Ttr2dHeatingRun, ThePlasticWorkHeatsTheBlock) {
  tk::tmpdir dir;
  tk::spit(dir.file("block.dat"), th_block());
  const tk::run_result r = tk::run_vosk({"block.dat"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("block.rep"));
  const rs::history u = rs::read_history(dir.file("block.@1.p11"));
  const rs::history t = rs::read_history(dir.file("block.@1.p70"));
  ASSERT_EQ(u.values.size(), t.values.size());
  ASSERT_GE(t.values.size(), 10u);
  const double g = 1000.0 / 2.6, y0 = 1.0, h = 10.0, hf = 0.9, rhoc = 0.01;
  std::vector<double> rise, ep;
  for (std::size_t o = 0; o < t.values.size(); ++o) {
    const double e = std::log(1.0 + u.values[o][0] / 3.0);
    ep.push_back(std::max(0.0, (2.0 * g * e - y0) / (3.0 * g + h)));
    rise.push_back(hf * std::sqrt(2.0 / 3.0) * (y0 * ep[o] + h * ep[o] * ep[o] / 2.0) / rhoc);
    ASSERT_EQ(t.values[o].size(), 12u);
  }
  // The heat of a step reaches the temperatures in the next step: they lag
  // the mechanics by one step. Between two outputs in the plastic range the
  // rise is the heat of the interval; at the end the whole heat less that
  // of the last step.
  int intervals = 0;
  for (std::size_t o = 1; o < t.values.size(); ++o) {
    if (!(ep[o - 1] > 0.0)) continue;
    ++intervals;
    const double want = rise[o] - rise[o - 1];
    for (std::size_t n = 0; n < 12; ++n)
      EXPECT_NEAR(t.values[o][n] - t.values[o - 1][n], want, 0.02 * want) << o << " " << n;
  }
  EXPECT_GE(intervals, 6);
  ASSERT_GT(rise.back(), 0.3);
  for (std::size_t n = 0; n < 12; ++n) EXPECT_NEAR(t.values.back()[n], rise.back(), 0.03 * rise.back()) << n;
}

// Dumps every 20 steps: a run stopped at its end-of-stage dump and
// restarted with RES from the dump before it, inside the strategy, writes
// the same result and temperature files, byte for byte on one thread, and
// the same last dump apart from the clock times.
TEST(Ttr2dHeatingRun, ARestartInsideTheStrategyHeatsAsTheWholeRun) {
  const std::string data = th_block();
  const std::vector<std::string> words{"CPU=1", "FRQ=-20"};
  tk::tmpdir whole, dir;
  tk::spit(whole.file("block.dat"), data);
  const tk::run_result r = tk::run_vosk({"block.dat", "CPU=1", "FRQ=-20"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(whole.file("block.rep"));
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(whole.path())) {
    const std::string x = e.path().extension().string();
    if (x == ".f16" || x == ".f17" || x == ".p11" || x == ".p21" || x == ".p70") files.push_back(e.path().filename().string());
  }
  ASSERT_EQ(files.size(), 5u);
  std::string dump = tk::slurp(whole.file("block.@1.rsf"));
  while (!dump.empty() && (dump.back() == '\n' || dump.back() == ' ')) dump.pop_back();
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "block.dat", data, words), "");
  for (const std::string& f : files)
    EXPECT_TRUE(fs::exists(dir.file(f)) && tk::slurp(dir.file(f)) == tk::slurp(whole.file(f))) << f;
  EXPECT_EQ(tk::dump_differences(whole.file(dump), dir.file(dump)), std::vector<std::size_t>{});
}

// A strip 1 long and 0.1 high of 10 x 1 cells, rho = c = k = 1, held
// mechanically, its ends at 0 and 100: after 2.5 rho c L^2 / k the nodes lie
// on 100 x.
TEST(Ttr2dHeatingRun, AStripAtRestReachesTheLinearProfile) {
  const std::string material =
      "DEFINITION: MATNO = 1, MATYPE = 4, ISOTRO, MISES, IHLINE, THERMA\nDENS = 1.0, YOUNG = 1.0, POISS = 0.2\n"
      "UNIAX = 1.0E6, HARDS = 1.0\nHCAPC = 1.0, HCOND = 1.0\n";
  const std::vector<double> v = th_strip_end(th_data(10, 1, 0.1, 0.1, false, 2.5, material));
  ASSERT_EQ(v.size(), 22u);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i <= 10; ++i) EXPECT_NEAR(v[std::size_t(11 * j + i)], 10.0 * i, 1e-6 * 100.0) << i << " " << j;
}

// The same strip held at 200 at x = 0 and convecting from its end x = 1
// (one two-node face) to the ambient 20 with h = 2.5, the Biot number h L /
// k = 2.5: its steady profile 200 - 180 Bi / (1 + Bi) x / L, within 1 % of
// the drop at every node.
TEST(Ttr2dHeatingRun, AStripConvectingFromItsEndReachesTheBiotProfile) {
  const std::string material =
      "DEFINITION: MATNO = 1, MATYPE = 4, ISOTRO, MISES, IHLINE, THERMA\nDENS = 1.0, YOUNG = 1.0, POISS = 0.2\n"
      "UNIAX = 1.0E6, HARDS = 1.0\nHCAPC = 1.0, HCOND = 1.0\n";
  std::string d = th_data(10, 1, 0.1, 0.1, false, 2.5, material);
  const std::pair<std::string, std::string> edits[] = {
      {"1 1 0.0\n11 1 100.0\n", "1 1 200.0\n"},
      {"12 1 0.0\n22 1 100.0\n", "12 1 200.0\n"},
      {"END_FIXED\n", "END_FIXED\nCONVECTION\nSURF, ISURF = 'END', NN = 2\nHCONV = 2.5, TAMBN = 20.0\nELEMENTS\n"
                      "11 22\nEND_ELEMENTS\nEND_SURF\nEND_CONVECTION\n"}};
  for (const auto& [from, to] : edits) {
    const std::size_t at = d.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    d.replace(at, from.size(), to);
  }
  const std::vector<double> v = th_strip_end(d);
  ASSERT_EQ(v.size(), 22u);
  const double drop = 180.0 * 2.5 / 3.5;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i <= 10; ++i)
      EXPECT_NEAR(v[std::size_t(11 * j + i)], 200.0 - drop * i / 10, 0.01 * drop) << i << " " << j;
}

TEST(Ttr2dHeatingRun, AnElementTurnedOverStopsTheRunAfterItsStep) {
  tk::tmpdir dir;
  tk::spit(dir.file("turned.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/ttr2d_heating/turned.dat"));
  const tk::run_result r = tk::run_vosk({"turned.dat"}, dir.path().string());
  EXPECT_EQ(r.status, 1) << r.screen;
  const std::string head = " NEGATIVE OR NUL JACOBIAN AT 2-D TRIANGLE  (19)     1\n JACOBIAN =  -0.1000E+00";
  const std::size_t at = r.screen.find(head);
  ASSERT_NE(at, std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("NEGATIVE OR NUL JACOBIAN", at + head.size()), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("(19)     2"), std::string::npos) << r.screen;
  const std::string diverged = "             DIVERGENCE IN THE RETURN ALGORITHM : PROGRAM STOPPED";
  EXPECT_NE(r.screen.find(diverged, at), std::string::npos) << r.screen;
  EXPECT_NE(tk::slurp(dir.file("turned.rep")).find(diverged), std::string::npos);
  // the final results: one record per element
  EXPECT_EQ(rs::records(dir.file("turned.@1.f16")).size() % 2, 0u);
  EXPECT_FALSE(rs::records(dir.file("turned.@1.f16")).empty());
}
