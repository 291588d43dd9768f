// Whole runs of a cylindrical panel (radius 100 about the y axis, five
// generators 20 degrees apart, three rows of nodes 30 apart, 16 triangles)
// refined once by ALL:
// - BST, SFREQ = 60 in a strategy of 100 steps: the stage ends at step 60,
//   the set is divided into 64 triangles with 30 new nodes, labelled from
//   100010001 (MINLBL's floor), and the strategy goes on to its end;
// - the same panel as an LBST set without refinement options: the label base
//   is 15 times the node count, so the new labels start at 226;
// - ENDSTG: the first strategy runs all its steps and the panel is divided
//   before the second one;
// - a run dumped after its refinement and restarted writes the same files;
// - the flat sheet of the contact-3 press case, as an LBST and as a BST set,
//   refined at a third of its time: contact follows the new numbering, and
//   the die still carries the whole sheet, its mean force the sheet's mass
//   7.85e-7 times the die's acceleration 1e5;
// - a strip bent onto a cylinder and held there, divided at rest, stays at
//   rest and on its cylinder (elastic and elastic-plastic).
// New nodes on interior sides between two generators of the middle row, whose
// ends see the exact cylinder normals (three triangles on either side), lie
// on the cylinder halfway round; nodes on the free rows y = 0 and 60 stay at
// their chords' midpoints, radius 100 cos 10 degrees; nodes on generators
// at their midpoints, radius 100. New nodes on the clamped generator never
// move; those on the pushed one get the code that holds y (the velocity
// belongs to the old nodes) and keep their y displacement, while the old
// pushed node 10 goes on at its velocity and the point load stays on node
// 13 under their new numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

const double deg = std::numbers::pi / 180.0;

std::string panel() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/bst_refine/panel.dat"); }

std::string swapped(std::string s, const std::vector<std::pair<std::string, std::string>>& swaps) {
  for (const auto& [from, to] : swaps) {
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
  }
  return s;
}

std::string lbst_panel() {
  return swapped(panel(), {{"ELM_TYPE: BST", "ELM_TYPE: LBST"},
                           {"SECTYP = SHELL1\nNUMAT = 1, THICK = 1", "SECTYP = SHELL2\nNUMAT = 1, THICK = 1, NLAYR = 3"},
                           {"HILL48, IHLINE, MATYPE = 2", "ELASTI, MATYPE = 1"},
                           {"UNIAX = 250, HARDS = 1000, RM = 1.5\n", ""},
                           {"MINLBL = 1000\n", ""}});
}

// The BST and LBST blocks of the mesh file: one connectivity record and one
// angle record per element.
void shell_block(rs::cursor& c, rs::set_block& b) {
  b.body.push_back(c.next());
  for (int k = 0; k < 2 * b.nelem; ++k) b.body.push_back(c.next());
}

struct run_out {
  tk::tmpdir dir;
  tk::run_result run;
};

void run_in(run_out& r, const std::string& data, std::vector<std::string> words = {"panel.dat", "CPU=1"}) {
  tk::spit(r.dir.file("panel.dat"), data);
  r.run = tk::run_vosk(words, r.dir.path().string());
}

// The refined mesh: 64 triangles, the 15 old labels, then 30 new ones from
// first; every new node where it was worked out to be.
void check_refined_mesh(const rs::f17& m, int first) {
  ASSERT_EQ(m.sets.size(), 1u);
  EXPECT_EQ(m.sets[0].nelem, 64);
  ASSERT_EQ(m.labels.size(), 45u);
  for (int n = 0; n < 45; ++n) EXPECT_EQ(m.labels[std::size_t(n)], n < 15 ? n + 1 : first + n - 15) << n;
  int arcs = 0, chords = 0, generators = 0;
  for (std::size_t n = 15; n < 45; ++n) {
    const double x = m.coord[n][0], y = m.coord[n][1], z = m.coord[n][2];
    const double r = std::hypot(x, z), phi = std::atan2(x, z) / deg;
    const double f = phi / 10.0;
    const bool odd_tenth = std::abs(f - std::round(f)) < 1e-4 && int(std::lround(f)) % 2 == 1;
    if (std::abs(y - 30.0) < 1e-4 && (std::abs(phi - 30.0) < 1e-3 || std::abs(phi - 50.0) < 1e-3)) {
      ++arcs;
      EXPECT_NEAR(r, 100.0, 2e-4) << n;
    } else if ((std::abs(y) < 1e-4 || std::abs(y - 60.0) < 1e-4) && odd_tenth) {
      ++chords;
      EXPECT_NEAR(r, 100.0 * std::cos(10.0 * deg), 2e-4) << n;
    } else if (std::abs(f / 2.0 - std::round(f / 2.0)) < 1e-5 && (std::abs(y - 15) < 1e-4 || std::abs(y - 45) < 1e-4)) {
      ++generators;
      EXPECT_NEAR(r, 100.0, 2e-4) << n;
    }
  }
  EXPECT_EQ(arcs, 2);
  EXPECT_EQ(chords, 8);
  EXPECT_EQ(generators, 10);
}

// New nodes on the clamped generator (x = 0) do not move; those on the
// pushed one (phi = 80 degrees) hold y: they keep the y displacement they
// were made with at step 60, the mean of their ends', 100 x 6e-6.
void check_edges(const rs::f17& m) {
  ASSERT_FALSE(m.steps.empty());
  const rs::step& s = m.steps.back();
  int clamped = 0, pushed = 0;
  for (std::size_t n = 15; n < 45; ++n) {
    const double x = m.coord[n][0], z = m.coord[n][2];
    if (std::abs(x) < 1e-4) {
      ++clamped;
      for (int i = 0; i < 3; ++i) EXPECT_EQ(s.disp[n][std::size_t(i)], 0.0f) << n;
    } else if (std::abs(std::atan2(x, z) / deg - 80.0) < 1e-3) {
      ++pushed;
      EXPECT_NEAR(s.disp[n][1], 6.0e-4, 1e-9) << n;
    }
  }
  EXPECT_EQ(clamped, 2);
  EXPECT_EQ(pushed, 2);
}

}  // namespace

TEST(BstRefine, ACylindricalPanelIsDividedDuringItsStrategyAndGoesOnToItsEnd) {
  run_out r;
  run_in(r, panel());
  ASSERT_EQ(r.run.status, 0) << r.run.screen;
  EXPECT_EQ(rs::read_f17(r.dir.file("panel.@1.f17"), false, &shell_block).sets.at(0).nelem, 16);
  const rs::f17 m = rs::read_f17(r.dir.file("panel.@1_rm1.f17"), false, &shell_block);
  check_refined_mesh(m, 100010001);
  check_edges(m);
  // Up to step 60, then from there to the end; the pushed node 10 is still
  // pushed at 100 in y after the renumbering: 1e-3 at 1e-5.
  const rs::history h0 = rs::read_history(r.dir.file("panel.@1.p11"));
  ASSERT_FALSE(h0.times.empty());
  EXPECT_NEAR(h0.times.back(), 6.0e-6, 1e-12);
  const rs::history h = rs::read_history(r.dir.file("panel.@1_rm1.p11"));
  ASSERT_FALSE(h.times.empty());
  EXPECT_NEAR(h.times.back(), 1.0e-5, 1e-12);
  ASSERT_EQ(h.labels, (std::vector<int>{8, 10}));
  EXPECT_NEAR(h.values.back()[4], 1.0e-3, 1e-9);
  const std::string rsn = tk::slurp(r.dir.file("panel.rsn"));
  EXPECT_NE(rsn.find(" Set \"PANEL\" will be refined."), std::string::npos);
  EXPECT_NE(rsn.find("Number of nodes before remeshing: 15\n" + std::string(70, '-')), std::string::npos);
  // The first refinement of the run is number 1 from its start to its end.
  EXPECT_NE(r.run.screen.find("     ***  START OF REFINEMENT NUMBER 1\n"), std::string::npos) << r.run.screen;
  EXPECT_NE(tk::slurp(r.dir.file("panel.rep")).find("     ***  REFINEMENT NUMBER 1\n"), std::string::npos);
  EXPECT_NE(r.run.screen.find("***  END OF REFINEMENT NUMBER 1\n"), std::string::npos);
  // The point load stays on node 13: the load vector listed for the
  // refined mesh holds that one node.
  const std::string vec = " node     X           Y           Z\n   13      0.0000      0.0000     25.0000\n\n";
  const std::size_t first = rsn.find(vec), refined = rsn.find("Number of nodes before remeshing");
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(first, refined);
  EXPECT_NE(rsn.find(vec, refined), std::string::npos);
}

// ALL every 10 steps with LEVMAX 2: the panel is divided twice (16, 64,
// 256 triangles) and then no more, whatever the later checks ask: LEVMAX
// counts levels from the set's first mesh, not from its smallest triangle
// at each check.
TEST(BstRefine, APeriodicAllStopsLevmaxLevelsBelowTheFirstMesh) {
  run_out r;
  run_in(r, swapped(panel(), {{"MINLBL = 1000\nSFREQ = 60, ALL", "MINLBL = 1000, LEVMAX = 2\nSFREQ = 10, ALL"}}));
  ASSERT_EQ(r.run.status, 0) << r.run.screen;
  EXPECT_EQ(rs::read_f17(r.dir.file("panel.@1_rm1.f17"), false, &shell_block).sets.at(0).nelem, 64);
  EXPECT_EQ(rs::read_f17(r.dir.file("panel.@1_rm2.f17"), false, &shell_block).sets.at(0).nelem, 16 * 16);
  EXPECT_FALSE(std::filesystem::exists(r.dir.file("panel.@1_rm3.f17")));
  EXPECT_EQ(r.run.screen.find("START OF REFINEMENT NUMBER 3"), std::string::npos);
}

// A REFSET that names no shell set stops the run at the start of the time
// integration, naming it, instead of leaving refinement off without a word.
TEST(BstRefine, ARefsetThatNamesNoShellSetStops) {
  run_out r;
  run_in(r, swapped(panel(), {{"REFSET = 'PANEL'", "REFSET = 'PANNEL'"}}));
  EXPECT_EQ(r.run.status, 1) << r.run.screen;
  EXPECT_NE(tk::slurp(r.dir.file("panel.rep")).find("REFINE: REFSET 'PANNEL' NAMES NO ELEMENT SET"),
            std::string::npos);
}

TEST(BstRefine, AnLbstPanelIsDividedWithTheLabelBaseOfItsSize) {
  run_out r;
  run_in(r, lbst_panel());
  ASSERT_EQ(r.run.status, 0) << r.run.screen;
  const rs::f17 m = rs::read_f17(r.dir.file("panel.@1_rm1.f17"), false, &shell_block);
  EXPECT_EQ(m.sets.at(0).type, 14);
  check_refined_mesh(m, 15 * 15 + 1);
  check_edges(m);
  EXPECT_NEAR(rs::read_history(r.dir.file("panel.@1_rm1.p11")).times.back(), 1.0e-5, 1e-12);
}

TEST(BstRefine, AnEndOfStrategyRefinementDividesThePanelBeforeTheNextStrategy) {
  run_out r;
  run_in(r, swapped(panel(), {{"SFREQ = 60, ALL", "ENDSTG, ALL"},
                              {"END_STRATEGY\nEND_DATA",
                               "END_STRATEGY\nNEW_STRATEGY\nTITLE: Pushed on\nTIME: ENDTM = 2.0E-5\nEND_CONTROL\n"
                               "END_STRATEGY\nEND_DATA"}}));
  ASSERT_EQ(r.run.status, 0) << r.run.screen;
  EXPECT_NE(r.run.screen.find("***  END OF REFINEMENT NUMBER 1\n"), std::string::npos) << r.run.screen;
  EXPECT_FALSE(std::filesystem::exists(r.dir.file("panel.@1_rm1.f17")));
  EXPECT_EQ(rs::read_f17(r.dir.file("panel.@1.f17"), false, &shell_block).sets.at(0).nelem, 16);
  EXPECT_NEAR(rs::read_history(r.dir.file("panel.@1.p11")).times.back(), 1.0e-5, 1e-12);
  const rs::f17 m = rs::read_f17(r.dir.file("panel.@2.f17"), false, &shell_block);
  check_refined_mesh(m, 100010001);
  const rs::history h = rs::read_history(r.dir.file("panel.@2.p11"));
  EXPECT_NEAR(h.times.back(), 2.0e-5, 1e-12);
  EXPECT_NEAR(h.values.back()[4], 2.0e-3, 1e-9);
}

TEST(BstRefine, ARunRestartedAfterItsRefinementWritesTheSameFiles) {
  const std::string data = panel();
  tk::tmpdir whole, dir;
  tk::spit(whole.file("panel.dat"), data);
  const tk::run_result run = tk::run_vosk({"panel.dat", "FRQ=-20", "CPU=1"}, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "panel.dat", data,
                                         {"FRQ=-20", "CPU=1"}, false, ".@1_rm1"),
            "");
  for (const char* f : {"panel.@1_rm1.f16", "panel.@1_rm1.p11"}) {
    SCOPED_TRACE(f);
    const std::string a = tk::slurp(whole.file(f));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(tk::slurp(dir.file(f)) == a);
  }
}

namespace {

// The press deck of contact 3 refined at 1e-3, its mean forces along z at
// the outputs; the mesh after the refinement has 128 triangles.
std::vector<double> refined_press_forces(const std::vector<std::pair<std::string, std::string>>& swaps) {
  const std::string press = tk::slurp(std::string(VOSK_CASES_DIR) + "/cont3_lbst_press/press.dat");
  std::vector<std::pair<std::string, std::string>> all = {
      {"END_CONTROL\n", "END_CONTROL\nMESH_MODIFICATION\nREFINE\nREFSET = 'BLANK'\n"
                        "TIME = 1.0E-3, ALL\nEND_REFINE\nEND_MESHMO\n"}};
  all.insert(all.end(), swaps.begin(), swaps.end());
  run_out r;
  run_in(r, swapped(press, all));
  EXPECT_EQ(r.run.status, 0) << r.run.screen;
  EXPECT_EQ(rs::read_f17(r.dir.file("panel.@1_rm1.f17"), false, &shell_block).sets.at(0).nelem, 128);
  // The force file gets its head again for the refined mesh: (npair,
  // nvals), one record per pair, then a time and the pair's three means
  // per output.
  const std::vector<rs::rec> recs = rs::records(r.dir.file("panel.@1.ctc"));
  std::vector<double> fz;
  for (std::size_t k = 0; k + 1 < recs.size(); ++k) {
    if (recs[k].size() == 8 && recs[k + 1].size() == 34) {
      ++k;
      continue;
    }
    if (recs[k].size() == 8 && recs[k + 1].size() == 24) {
      rs::rec v = recs[k + 1];
      v.r8();
      v.r8();
      fz.push_back(v.r8());
      ++k;
    }
  }
  return fz;
}

}  // namespace

// The LBST sheet runs with the automatic element mass scaling, whose
// reference side length the time-step routine derives from the coarse mesh
// (2.5): kept after the refinement, it scaled every refined node's mass by
// 4. A length given by RLENG is the user's and is kept: the refined
// triangles, of legs 1.25, get the factor (2.5 / 1.25)^2 = 4. The scaling
// adds mass to the relative motion of the nodes only, so the die still
// carries the sheet's own mass after the refinement.
TEST(BstRefine, ARefinedSheetIsStillCarriedByItsContactPair) {
  struct press_case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> swaps;
    double mass_factor;
    std::size_t first_output;
  };
  const std::vector<press_case> cases = {
      {"BST",
       {{"ELASTI, MATYPE = 1\nYOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n",
         "HILL48, IHLINE, MATYPE = 2\nYOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n"
         "UNIAX = 250, HARDS = 1000, RM = 1.5\n"},
        {"SECTYP = SHELL2\nNUMAT = 1, THICK = 1, NLAYR = 3", "SECTYP = SHELL1\nNUMAT = 1, THICK = 1"},
        {"ELM_TYPE: LBST", "ELM_TYPE: BST"}},
       1.0,
       1},
      {"LBST", {}, 1.0, 1},
      {"LBST, RLENG given", {{"NDOFN = 3\n", "NDOFN = 3, RLENG = 2.5\n"}}, 1.0, 1}};
  for (const press_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> fz = refined_press_forces(c.swaps);
    // Outputs at 0, 7.5e-4 and (after the refinement) 1.5e-3 (its interval
    // half before), 2.25e-3 and 3e-3.
    ASSERT_EQ(fz.size(), 5u);
    const double carried = -7.85e-7 * 1.0e5 * c.mass_factor;
    for (std::size_t i = c.first_output; i < fz.size(); ++i) EXPECT_NEAR(fz[i], carried, 0.01 * 0.0785) << i;
  }
}

namespace {

// A strip 20 x 2 (stations 2 apart along x, rows y = 0, 1, 2: 40 BST
// triangles), held in y, whose two end cells (stations 0, 1 and 9, 10) are
// moved along straight lines onto a cylinder of radius 8 about the line
// x = 10, z = 8 (arc length kept: station x goes to angle (x - 10) / 8),
// with the velocity (1 - cos) ramp's sine over 2e-3, and then held. The
// interior is free: held between its end cells, it is a pure bend on that
// cylinder. Every triangle is divided at 2.5e-3, at rest; the run ends at
// 3e-3. The end cells' nodes also carry the hold 1 1 1, so that their new
// nodes are held where the division puts them.
std::string bent_strip(const std::string& material) {
  const int n = 10, rows = 3;
  const double r = 8.0, t = 2.0e-3;
  auto label = [&](int row, int i) { return row * (n + 1) + i + 1; };
  auto clamp = [&](int i) { return i <= 1 || i >= n - 1; };
  auto num = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.17g", v);
    return std::string(b);
  };
  std::string d =
      "TITLE: Strip bent onto a cylinder and divided at rest\nCONTROL: NDIME = 3, NDOFN = 3\n"
      "TIME: ENDTM = 3.0E-3\nOUTPUT: TOUTD = 1.0E-5, TOUTP = 5.0E-4\nEND_CONTROL\n"
      "MESH_MODIFICATION\nREFINE\nREFSET = 'STRIP'\nTIME = 2.5E-3, ALL\nEND_REFINE\nEND_MESHMO\n"
      "GEOMETRY_DEFINITION\nGENERAL\nSET 'STRIP'\n";
  for (int row = 0; row < rows; ++row)
    for (int i = 0; i <= n; ++i) d += std::to_string(label(row, i)) + " " + num(2.0 * i) + " " + num(row) + " 0\n";
  d += "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\n" + material +
       "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = SHELL1\nNUMAT = 1, THICK = 1, NLAYR = 5\nEND_SECTION\n"
       "SET_DEFINITION\nELM_TYPE: BST, ELSNAM = 'STRIP'\nNREQS = 0\n";
  int e = 0;
  for (int row = 0; row < rows - 1; ++row)
    for (int i = 0; i < n; ++i) {
      const int a = label(row, i), b = label(row, i + 1), q = label(row + 1, i), c = label(row + 1, i + 1);
      const bool left = i < n / 2;  // the diagonals mirror about x = 10
      d += std::to_string(++e) + " 1 " + std::to_string(a) + " " + std::to_string(b) + " " +
           std::to_string(left ? q : c) + "\n";
      d += std::to_string(++e) + " 1 " + std::to_string(left ? b : a) + " " + std::to_string(c) + " " +
           std::to_string(q) + "\n";
    }
  d += "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int row = 0; row < rows; ++row)
    for (int i = 0; i <= n; ++i) d += std::to_string(label(row, i)) + (clamp(i) ? " 1 1 1\n" : " 0 1 0\n");
  // The ramp's velocity sin(pi t / T), sampled: each end node's velocity is
  // its way over the sampled curve's integral (trapezoids), so that it ends
  // on the cylinder.
  const int samples = 60;
  double integral = 0.0;
  std::string curve;
  for (int k = 0; k <= samples; ++k) {
    const double v = k == samples ? 0.0 : std::sin(std::numbers::pi * k / samples);
    curve += num(t * k / samples) + " " + num(v) + "\n";
    if (k > 0) integral += t / samples * (v + std::sin(std::numbers::pi * (k - 1) / samples)) / 2.0;
  }
  d += "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'ENDS'\nCURVE_DATA, LTYPE=3, NUMPTS=" +
       std::to_string(samples + 2) + "\n" + curve + "10.0 0.0\n";
  for (int row = 0; row < rows; ++row)
    for (int i = 0; i <= n; ++i) {
      if (!clamp(i)) continue;
      const double phi = (2.0 * i - 10.0) / r;
      const double dx = 10.0 + r * std::sin(phi) - 2.0 * i, dz = r * (1.0 - std::cos(phi));
      d += std::to_string(label(row, i)) + " " + num(dx / integral) + " 0 " + num(dz / integral) + "\n";
    }
  d += "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\nEND_STRATEGY\nEND_DATA\n";
  return d;
}

// The energy balance table (.ebl): time, kinetic and internal energy of
// every record.
struct ebl_row {
  double time, kinetic, internal;
};
std::vector<ebl_row> ebl_rows(const std::string& path) {
  std::vector<ebl_row> rows;
  std::istringstream in(tk::slurp(path));
  std::string line;
  std::getline(in, line);  // the head
  while (std::getline(in, line)) {
    std::istringstream l(line);
    ebl_row r{};
    if (l >> r.time >> r.kinetic >> r.internal) rows.push_back(r);
  }
  return rows;
}

}  // namespace

// A bent strip divided at rest keeps its state: a division that carried
// the parents' stresses, bending moments and plastic strains wrongly into
// the children (turned the wrong way, lost, or out of step with the new
// nodes' places) would leave the interior out of balance, and it would
// start to move. Before the division the strip rests (kinetic energy under
// 1e-4 of the strain energy in the last 1e-4); after it the kinetic energy
// stays under 1e-3 of the strain energy, the work of the internal forces
// moves by less than that, and no old node moves by 0.005 (t / 200). The
// elastic strip's middle row (stations 2 to 8, y = 1, old and new nodes)
// lies on the cylinder of radius 8 within 0.04 at the end (the coarse
// mesh's nodes lie 0.02 to 0.03 outside it: its chords of length 2 span
// the arc). Elastic with no Poisson effect (no anticlastic bend across the
// width), and the draw's elastic-plastic material (bent to 1/16 strain at
// its faces; the straight paths of the end cells squeeze it on the way, so
// its bend is no circle). (An earlier form of this strip, whose end cells' new nodes
// were free, moved off with 0.4 % of the strain energy after the division.)
TEST(BstRefine, AStripBentOntoACylinderIsDividedAtRestAndStaysThere) {
  struct material_case {
    const char* name;
    std::string card;
  };
  const std::vector<material_case> cases = {
      {"elastic", "DEFINITION: MATNO = 1, HILL48, IHLINE, MATYPE = 2\nYOUNG = 210000, POISS = 0.0, DENS = 7.85E-9\n"
                  "UNIAX = 1.0E9, HARDS = 1000, RM = 1.0\n"},
      {"elastic-plastic", "DEFINITION: MATNO = 1, HILL48, IHLINE, MATYPE = 2\nYOUNG = 210000, POISS = 0.3, "
                          "DENS = 7.85E-9\nUNIAX = 250, HARDS = 1000, RM = 1.0\n"}};
  for (const material_case& c : cases) {
    SCOPED_TRACE(c.name);
    run_out r;
    run_in(r, bent_strip(c.card), {"panel.dat", "CPU=1"});
    ASSERT_EQ(r.run.status, 0) << r.run.screen;
    const std::vector<ebl_row> rows = ebl_rows(r.dir.file("panel.@1.ebl"));
    double before = 0.0, rest = 0.0, moved = 0.0, most = 0.0;
    int after = 0;
    for (const ebl_row& e : rows) {
      if (e.time > 2.4e-3 && e.time < 2.5e-3) {
        before = e.internal;
        rest = std::max(rest, e.kinetic);
      } else if (e.time > 2.5e-3 + 1e-9) {
        ++after;
        most = std::max(most, e.kinetic);
        moved = std::max(moved, std::abs(e.internal - before));
      }
    }
    ASSERT_GT(before, 0.0);
    ASSERT_GT(after, 40);
    EXPECT_LT(rest, 1e-4 * before);
    EXPECT_LT(most, 1e-3 * before);
    EXPECT_LT(moved, 1e-3 * before);

    const rs::f17 m0 = rs::read_f17(r.dir.file("panel.@1.f17"), false, &shell_block);
    const rs::f17 m = rs::read_f17(r.dir.file("panel.@1_rm1.f17"), false, &shell_block);
    ASSERT_EQ(m.sets.at(0).nelem, 160);
    ASSERT_FALSE(m0.steps.empty());
    ASSERT_FALSE(m.steps.empty());
    const rs::step& s0 = m0.steps.back();
    const rs::step& s = m.steps.back();
    EXPECT_NEAR(s0.time, 2.5e-3, 1e-6);
    EXPECT_NEAR(s.time, 3.0e-3, 1e-9);
    // The 33 old nodes keep their numbers: each within 0.005 of where it
    // was at the division.
    ASSERT_EQ(m0.coord.size(), 33u);
    for (std::size_t k = 0; k < m0.coord.size(); ++k) {
      ASSERT_EQ(m.labels[k], m0.labels[k]);
      double d2 = 0.0;
      for (std::size_t i = 0; i < 3; ++i) d2 += std::pow(double(s.disp[k][i]) - double(s0.disp[k][i]), 2);
      EXPECT_LT(std::sqrt(d2), 0.005) << "node " << m.labels[k];
    }
    if (std::string(c.name) != "elastic") continue;  // a plastic bend along this path is no circle
    int middle = 0;
    for (std::size_t k = 0; k < m.coord.size(); ++k) {
      const double x0 = m.coord[k][0], y0 = m.coord[k][1];
      if (std::abs(y0 - 1.0) > 1e-6 || x0 < 4.0 - 1e-6 || x0 > 16.0 + 1e-6) continue;
      ++middle;
      const double x = x0 + s.disp[k][0], z = m.coord[k][2] + s.disp[k][2];
      EXPECT_NEAR(std::hypot(x - 10.0, z - 8.0), 8.0, 0.04) << "node " << m.labels[k];
    }
    EXPECT_EQ(middle, 13);  // stations 2 to 8 and the six new nodes between them
  }
}
