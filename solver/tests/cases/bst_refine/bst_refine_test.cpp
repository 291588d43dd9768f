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
//   7.85e-7 times the die's acceleration 1e5.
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

#include <cmath>
#include <filesystem>
#include <numbers>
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
