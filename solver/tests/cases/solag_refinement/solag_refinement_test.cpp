// The first refined forming run: a two-layer SOLAG blank (8 x 4 x 2
// hexahedra of 2 x 2 x 0.125) simply supported at its ends is pressed by a
// rigid punch with two rounded edges, with the refinement switched on
// (AREFI) and checked every 100 steps. The first check that finds a
// refinement due ends the stage at its step without a dump or an
// end-of-stage record, the stacks under the punch's edges are split, and
// the stage resumes under the names "bend.@1_rm1": the node count grows by
// the new points of the split region, hanging nodes follow their edges,
// the mass and the volume stay. A restart inside the resumed stage writes
// the same files; four threads give the same run to rounding; a restart
// file of another refinement version stops the run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

using point = std::array<double, 3>;

const std::string parameters =
    "AUTOREF_PARAM\n"
    "NUMBEROFSTEPTOCHECKFORREFINEMENT = 100\n"
    "MINNUMBEROFNODESTOREFINE = 1\n"
    "DEBUGAUTOREFINEMENT = YES\n"
    "END_AUTOREF_PARAM\n";

std::string data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/solag_refinement/bend.dat"); }

// The data file and the parameter file in dir, and a run there.
tk::run_result run_in(const tk::tmpdir& dir, const std::vector<std::string>& words) {
  tk::spit(dir.file("bend.dat"), data());
  tk::spit(dir.file("autoRefinementParameters.txt"), parameters);
  std::vector<std::string> args = {"bend.dat"};
  args.insert(args.end(), words.begin(), words.end());
  return tk::run_vosk(args, dir.path().string());
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// A NuQ mesh file: node coordinates by number and the elements (number,
// nodes, last column).
struct nuq_mesh {
  std::map<int, point> x;
  std::vector<std::vector<int>> elements;
};

nuq_mesh read_nuq(const std::string& path) {
  nuq_mesh m;
  std::istringstream in(tk::slurp(path));
  std::string line;
  int mode = 0;
  while (std::getline(in, line)) {
    if (line.find("Coordinates") != std::string::npos) {
      mode = line.find("End") != std::string::npos ? 0 : 1;
      continue;
    }
    if (line.find("Elements") != std::string::npos) {
      mode = line.find("End") != std::string::npos ? 0 : 2;
      continue;
    }
    std::istringstream f(line);
    if (mode == 1) {
      int n = 0;
      point p{};
      if (f >> n >> p[0] >> p[1] >> p[2]) m.x[n] = p;
    } else if (mode == 2) {
      std::vector<int> e;
      int v = 0;
      while (f >> v) e.push_back(v);
      if (!e.empty()) m.elements.push_back(e);
    }
  }
  return m;
}

point sub(const point& a, const point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double triple(const point& a, const point& b, const point& c) {
  return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
}

// The volume of a trilinear hexahedron, exactly: 24 tetrahedra from the
// body centre, the face centres and the edges of the six faces.
double hexa_volume(const std::array<point, 8>& c) {
  static const int faces[6][4] = {{0, 3, 2, 1}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};
  point o{};
  for (const point& p : c)
    for (int k = 0; k < 3; ++k) o[std::size_t(k)] += p[std::size_t(k)] / 8.0;
  double v = 0.0;
  for (const auto& f : faces) {
    point fc{};
    for (int i : f)
      for (int k = 0; k < 3; ++k) fc[std::size_t(k)] += c[std::size_t(i)][std::size_t(k)] / 4.0;
    for (int i = 0; i < 4; ++i) {
      const point& a = c[std::size_t(f[i])];
      const point& b = c[std::size_t(f[(i + 1) % 4])];
      // The faces turn outwards, the centre lies inside: each tetrahedron
      // (a, b, fc, o) is negative in this order.
      v -= triple(sub(b, a), sub(fc, a), sub(o, a)) / 6.0;
    }
  }
  return v;
}

// The volume of the elements of a mesh file (the last column selects when
// only is given).
double mesh_volume(const nuq_mesh& m) {
  double v = 0.0;
  for (const auto& e : m.elements) {
    std::array<point, 8> c{};
    for (int i = 0; i < 8; ++i) c[std::size_t(i)] = m.x.at(e[std::size_t(i + 1)]);
    v += hexa_volume(c);
  }
  return v;
}

// The in-plane cells (a, b) of 2 x 2 of the elements marked in an
// elements-to-split file (last column 1).
std::set<std::pair<int, int>> marked_cells(const nuq_mesh& m) {
  std::set<std::pair<int, int>> cells;
  for (const auto& e : m.elements) {
    if (e.back() != 1) continue;
    point lo{1e30, 1e30, 1e30};
    for (int i = 1; i <= 8; ++i)
      for (int k = 0; k < 2; ++k) lo[std::size_t(k)] = std::min(lo[std::size_t(k)], m.x.at(e[std::size_t(i)])[std::size_t(k)]);
    cells.insert({int(std::lround(lo[0] / 2.0)), int(std::lround(lo[1] / 2.0))});
  }
  return cells;
}

// The last value of a listing line "Total Mass of the System ...".
std::vector<std::string> mass_lines(const std::string& listing) {
  std::vector<std::string> v;
  std::istringstream in(listing);
  std::string line;
  while (std::getline(in, line))
    if (line.find("Total Mass of the System") != std::string::npos) v.push_back(line);
  return v;
}

class SolagRefinementRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    whole = new tk::tmpdir;
    result = run_in(*whole, {"FRQ=-100", "CPU=1"});
  }
  static void TearDownTestSuite() {
    delete whole;
    whole = nullptr;
  }
  static std::string file(const std::string& name) { return whole->file(name); }
  static inline tk::tmpdir* whole = nullptr;
  static inline tk::run_result result;
};

TEST_F(SolagRefinementRun, TheFirstDueCheckEndsThePartAndTheRefinedStageResumesToItsEnd) {
  ASSERT_EQ(result.status, 0) << result.screen;
  const std::string log = tk::slurp(file("bend.rep"));
  const std::string rpt = tk::slurp(file("bend.rpt"));
  // The initial minimum thickness of the two-layer blank is its whole
  // thickness, 0.25; with elements of 2 the ratio is 8, below 10: one
  // domain definition, cells of twice the thickness.
  const std::string used = tk::slurp(file("autoRefinementParametersUsed.txt"));
  EXPECT_NE(used.find(" MAXINITIALTHICKNESS =   0.25000000000000000     \n"), std::string::npos) << used;
  EXPECT_NE(used.find(" MAXLENGTHTHICKNESSRATIO =    8.0000000000000000     \n"), std::string::npos) << used;
  EXPECT_NE(used.find(" NUMBEROFSTEPTOCHECKFORREFINEMENT =          100\n"), std::string::npos) << used;
  EXPECT_NE(used.find("   NAME = REF_0\n"), std::string::npos) << used;
  EXPECT_EQ(used.find(" DOMAIN:            2"), std::string::npos) << used;
  EXPECT_NE(used.find("   HEXAHEDRALSIZE =   0.50000000000000000       0.50000000000000000       "
                      "0.50000000000000000     \n"),
            std::string::npos)
      << used;
  // Checks at steps 1, 100, ... 600 found nothing due; the one at 700 did.
  EXPECT_TRUE(fs::exists(file("elemsToSplit_step_700_iref_1_BLANK.msh")));
  EXPECT_TRUE(fs::exists(file("markNodeToBeRefined__step_700_iref_1_BLANK.msh")));
  for (int s = 100; s <= 600; s += 100)
    EXPECT_FALSE(fs::exists(file("markNodeToBeRefined__step_" + std::to_string(s) + "_iref_1_BLANK.msh"))) << s;
  EXPECT_EQ(count_of(log, "***  START OF AUTOREFINEMENT"), 1);
  // One end of the stage, after the resumed part; the part before the
  // refinement dumped at steps 100 to 600 (its sixth dump is its last),
  // none at 700.
  EXPECT_EQ(count_of(log, "***  END OF STAGE 1:"), 1);
  EXPECT_EQ(count_of(rpt, "END OF STAGE"), 1) << rpt;
  EXPECT_EQ(tk::slurp(file("bend.@1.rsf")), "bend.@1.006\n");
  // The resumed part writes its files under the refinement's names.
  for (const char* f : {"bend.@1.f17", "bend.@1_rm1.f17", "bend.@1_rm1.f16", "bend.@1_rm1.rsf"})
    EXPECT_TRUE(fs::exists(file(f))) << f;
  EXPECT_NE(result.screen.find("*** NORMAL END OF EXECUTION ***"), std::string::npos);
}

TEST_F(SolagRefinementRun, TheNodesGrowByTheNewPointsOfTheMarkedStacksAndTheHangingOnesFollowTheirEdges) {
  ASSERT_EQ(result.status, 0) << result.screen;
  // The marked stacks, from the elements-to-split file: every in-plane
  // cell of 2 x 2 under the punch's two rounded edges, both layers.
  const nuq_mesh marked = read_nuq(file("elemsToSplit_step_700_iref_1_BLANK.msh"));
  const std::set<std::pair<int, int>> cells = marked_cells(marked);
  ASSERT_FALSE(cells.empty());
  // In each of the three node planes a split cell gets the midpoints of its
  // four sides and its centre; sides shared by two split cells count once.
  std::set<std::pair<int, int>> points;  // in half cells
  for (const auto& [a, b] : cells)
    for (const auto& [di, dj] : std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {2, 1}, {1, 2}, {1, 1}})
      points.insert({2 * a + di, 2 * b + dj});
  const int added = 3 * int(points.size());
  // Hanging: the side midpoints on the edge of the split region where an
  // unsplit cell of the blank (8 x 4 cells) lies across.
  int hanging = 0;
  for (const auto& [i, j] : points) {
    if (i % 2 == 1 && j % 2 == 1) continue;  // a centre
    const bool xside = i % 2 == 0;           // a side across x
    const std::pair<int, int> c1 = xside ? std::pair{i / 2 - 1, j / 2} : std::pair{i / 2, j / 2 - 1};
    const std::pair<int, int> c2 = xside ? std::pair{i / 2, j / 2} : std::pair{i / 2, j / 2};
    for (const auto& c : {c1, c2})
      if (c.first >= 0 && c.first < 8 && c.second >= 0 && c.second < 4 && !cells.count(c)) ++hanging;
  }
  hanging *= 3;

  const nuq_mesh refined = read_nuq(file("meshNuqTalveron_step700_BLANK.msh"));
  EXPECT_EQ(int(refined.x.size()), 9 * 5 * 3 + added);
  const nuq_mesh hung = read_nuq(file("hangingNodesAfterSplitNuqTalveron_step700_iref1_BLANK.msh"));
  EXPECT_GT(hanging, 0);
  EXPECT_EQ(int(hung.x.size()), hanging);

  // The complete results of the resumed part: its mesh of 9 x 5 x 3 + added
  // blank nodes and the 32 punch nodes, and at every output each hanging
  // node in the middle of the two nodes of its edge.
  const tk::results::f17 r = tk::results::read_f17(file("bend.@1_rm1.f17"), false, &tk::results::solag_set);
  EXPECT_EQ(r.nodes, 135 + added + 32);
  ASSERT_FALSE(r.steps.empty());
  // Its SOLAG block: the 64 hexahedra less the split ones, and four children
  // for each.
  ASSERT_EQ(r.sets.size(), 1u);
  EXPECT_EQ(r.sets[0].nelem, 64 - 2 * int(cells.size()) + 8 * int(cells.size()));
  std::map<int, int> index;  // internal number (file order) of a label
  for (std::size_t k = 0; k < r.labels.size(); ++k) index[int(k) + 1] = int(k);
  for (const auto& [n, p] : hung.x) {
    // The masters lie on the same line across y, one unit on either side,
    // in the reference geometry.
    const auto ref = [&](int k) {
      return point{r.coord[std::size_t(k)][0], r.coord[std::size_t(k)][1], r.coord[std::size_t(k)][2]};
    };
    const point h = ref(index.at(n));
    int m1 = -1, m2 = -1;
    for (std::size_t k = 0; k < r.labels.size(); ++k) {
      const point q = ref(int(k));
      if (std::abs(q[0] - h[0]) > 1e-4 || std::abs(q[2] - h[2]) > 1e-4) continue;
      if (std::abs(q[1] - (h[1] - 1.0)) < 1e-4) m1 = int(k);
      if (std::abs(q[1] - (h[1] + 1.0)) < 1e-4) m2 = int(k);
    }
    ASSERT_GE(m1, 0) << n;
    ASSERT_GE(m2, 0) << n;
    for (const auto& s : r.steps)
      for (int k = 0; k < 3; ++k) {
        const double xh = h[std::size_t(k)] + s.disp[std::size_t(index.at(n))][std::size_t(k)];
        const double x1 = ref(m1)[std::size_t(k)] + s.disp[std::size_t(m1)][std::size_t(k)];
        const double x2 = ref(m2)[std::size_t(k)] + s.disp[std::size_t(m2)][std::size_t(k)];
        EXPECT_NEAR(xh, 0.5 * (x1 + x2), 1e-5) << "node " << n << " step " << s.istep;
      }
  }
}

TEST_F(SolagRefinementRun, TheMassAndTheVolumeOfTheBlankStayAcrossTheRefinement) {
  ASSERT_EQ(result.status, 0) << result.screen;
  // 16 x 8 x 0.25 of density 7.8e-9 before and after.
  const std::vector<std::string> m = mass_lines(tk::slurp(file("bend.rsn")));
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0], m[1]);
  EXPECT_NEAR(std::stod(m[0].substr(m[0].find(':') + 1)), 32.0 * 7.8e-9, 1e-15);
  // At the refinement, the blank before its split and after it.
  const double v0 = mesh_volume(read_nuq(file("elemsToSplit_step_700_iref_1_BLANK.msh")));
  const double v1 = mesh_volume(read_nuq(file("meshNuqTalveron_step700_BLANK.msh")));
  EXPECT_NEAR(v0, 32.0, 0.05);  // the bent blank, nearly unstretched
  EXPECT_NEAR(v1, v0, 1e-5 * v0);
}

TEST_F(SolagRefinementRun, ARestartInsideTheResumedStageWritesTheSameFiles) {
  ASSERT_EQ(result.status, 0) << result.screen;
  tk::tmpdir dir;
  tk::spit(dir.file("autoRefinementParameters.txt"), parameters);
  ASSERT_EQ(tk::restart_before_last_dump(whole->path().string(), dir.path().string(), "bend.dat", data(),
                                         {"FRQ=-100", "CPU=1"}, false, ".@1_rm1"),
            "");
  // Every result file of the resumed part, by the same name and the same
  // bytes; the dumps alike but for their clock times.
  int compared = 0;
  for (const auto& e : fs::directory_iterator(whole->path())) {
    const std::string n = e.path().filename().string();
    if (n.rfind("bend.@1_rm1.", 0) != 0 || n.ends_with(".tim")) continue;
    SCOPED_TRACE(n);
    ASSERT_TRUE(fs::exists(dir.file(n)));
    if (n.size() == std::string("bend.@1_rm1.001").size() && std::isdigit(static_cast<unsigned char>(n.back()))) {
      EXPECT_EQ(tk::dump_differences(file(n), dir.file(n)), std::vector<std::size_t>{});
    } else {
      EXPECT_TRUE(tk::slurp(file(n)) == tk::slurp(dir.file(n)));
    }
    ++compared;
  }
  EXPECT_GE(compared, 3);
}

TEST_F(SolagRefinementRun, FourThreadsGiveTheSameRunToRounding) {
  ASSERT_EQ(result.status, 0) << result.screen;
  tk::tmpdir four;
  const tk::run_result r4 = run_in(four, {"FRQ=-100", "CPU=4"});
  ASSERT_EQ(r4.status, 0) << r4.screen;
  EXPECT_TRUE(fs::exists(four.file("elemsToSplit_step_700_iref_1_BLANK.msh")));
  const tk::results::f17 a = tk::results::read_f17(file("bend.@1_rm1.f17"), false, &tk::results::solag_set);
  const tk::results::f17 b = tk::results::read_f17(four.file("bend.@1_rm1.f17"), false, &tk::results::solag_set);
  ASSERT_EQ(a.nodes, b.nodes);
  ASSERT_EQ(a.steps.size(), b.steps.size());
  for (std::size_t s = 0; s < a.steps.size(); ++s)
    for (int n = 0; n < a.nodes; ++n)
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(a.steps[s].disp[std::size_t(n)][std::size_t(k)], b.steps[s].disp[std::size_t(n)][std::size_t(k)],
                    1e-6)
            << s << " " << n;
}

TEST_F(SolagRefinementRun, ARestartFileOfAnotherRefinementVersionStopsTheRun) {
  ASSERT_EQ(result.status, 0) << result.screen;
  tk::tmpdir dir;
  tk::spit(dir.file("bend.dat"), data());
  tk::spit(dir.file("autoRefinementParameters.txt"), parameters);
  const std::string pointer = tk::slurp(file("bend.@1.rsf"));
  const std::string dumpname = pointer.substr(0, pointer.size() - 1);
  std::string bytes = tk::slurp(file(dumpname));
  // The refinement's records: the switch (true) and the version 3, each a
  // 4-byte record; the version becomes 2.
  const std::string marker = std::string("\x04\0\0\0\xff\xff\xff\xff\x04\0\0\0\x04\0\0\0\x03\0\0\0\x04\0\0\0", 24);
  const std::size_t at = bytes.find(marker);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(bytes.find(marker, at + 1), std::string::npos);
  bytes[at + 16] = 2;
  tk::spit(dir.file(dumpname), bytes);
  tk::spit(dir.file("bend.rsf"), dumpname + "\n");
  const tk::run_result r = tk::run_vosk({"bend.dat", "RES", "RSF=bend.rsf", "CPU=1"}, dir.path().string());
  EXPECT_EQ(r.status, 1) << r.screen;
  const std::string seven =
      "\n    ERROR: RESTART OF AUTOREFINEMENT DOES NOT MATCH SOLVER VERSION.\n \n    PROGRAM STOPPED\n \n"
      "    PLEASE RE-LAUNCH THE SIMULATION FROM THE FIRST OPERATION.\n\n";
  EXPECT_NE(tk::slurp(dir.file("bend.rep")).find(seven), std::string::npos);
  EXPECT_NE(tk::slurp(dir.file("bend.rpt")).find("RESTART OF AUTOREFINEMENT DOES NOT MATCH SOLVER VERSION"),
            std::string::npos);
}

}  // namespace
