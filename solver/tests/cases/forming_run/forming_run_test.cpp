// The README's example (examples/forming.dat): an elastic-plastic BST strip
// drawn 6 deep by a punch through a die under a fixed blank holder,
// friction 0.1, on a mesh symmetric about x = 0. Its contact-4 history
// files hold their headers and records, and once the stroke is steady the
// pair records show the strip in equilibrium between its tools: the
// vertical forces on the three tools sum to zero within 1 % of the punch
// force (the strip's inertia is tiny), and the punch is pushed straight up.
// At the end of the stroke the strip is a mirror image of itself about
// x = 0 within 1 % of the draw depth, it lies no higher than the punch's
// face, and no node of the die pair sinks deeper than t/25.
//
// The sanitized build runs the stroke only up to just after the first
// contact (the whole stroke would take it minutes); the numbers are checked
// on the whole stroke of the optimised build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "testkit/contact4_files.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

#ifdef VOSK_BOUNDS_CHECK
constexpr bool fr_whole_stroke = false;
#else
constexpr bool fr_whole_stroke = true;
#endif

std::string fr_example() {
  std::string d = tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/forming.dat");
  if (!fr_whole_stroke) {
    const std::string t = "TIME: ENDTM = 0.00175\nOUTPUT: TOUTD = 0.00025";
    const std::size_t k = d.find(t);
    EXPECT_NE(k, std::string::npos);
    if (k != std::string::npos) d.replace(k, t.size(), "TIME: ENDTM = 0.000375\nOUTPUT: TOUTD = 0.000125");
  }
  return d;
}

// The records of the BST block of the mesh file after its first one.
void fr_bst_block(rs::cursor& c, rs::set_block& b) {
  for (int k = 0; k < 1 + 2 * b.nelem; ++k) b.body.push_back(c.next());
}

}  // namespace

TEST(FormingRun, TheStripIsDrawnInEquilibriumBetweenItsToolsAndStaysSymmetric) {
  tk::tmpdir dir;
  tk::spit(dir.file("forming.dat"), fr_example());
  const tk::run_result run = tk::run_vosk({"forming.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  EXPECT_NE(run.screen.find("NORMAL END OF EXECUTION"), std::string::npos);
  const double t = 1.0;
  // The strip: 81 stations along x, 3 along y; the tools' profiles have 21,
  // 22 and 14 stations (two nodes each): 20 punch facets, 21 die facets and
  // 12 holder facets of two triangles.
  const int strip_nodes = 81 * 3, strip_triangles = 80 * 2 * 2;

  const rs::ctc_file ctc = rs::read_ctc(dir.file("forming.@1.ctc"));
  ASSERT_EQ(ctc.npair, 3);
  ASSERT_EQ(ctc.nvals, 3);
  EXPECT_EQ(ctc.index, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ctc.masters, (std::vector<std::string>{"PUNCH" + std::string(25, ' '), "DIE" + std::string(27, ' '),
                                                   "HOLDER" + std::string(24, ' ')}));
  // The punch starts 0.5 above the strip and covers 4e6 t^2 during its
  // ramp: it touches at 3.54e-4.
  ASSERT_EQ(ctc.times.size(), fr_whole_stroke ? 8u : 4u);
  int steady = 0;
  for (std::size_t k = 0; k < ctc.times.size(); ++k) {
    const std::vector<std::vector<double>>& f = ctc.values[k];
    if (ctc.times[k] < 3.5e-4) {
      for (const auto& pair : f)
        for (double v : pair) EXPECT_EQ(v, 0.0) << ctc.times[k];
      continue;
    }
    EXPECT_GT(f[0][2], 0.0);  // the strip pushes the punch up
    if (ctc.times[k] < 7.4e-4) continue;  // the ramp and the first bending
    ++steady;
    const double punch = f[0][2];
    EXPECT_LT(f[1][2], 0.0);   // the die down
    EXPECT_GE(f[2][2], 0.0);   // and the holder up, where the flange lifts
    EXPECT_NEAR(f[0][2] + f[1][2] + f[2][2], 0.0, 0.01 * punch) << ctc.times[k];
    EXPECT_LT(std::abs(f[0][0]), 0.01 * punch) << ctc.times[k];
  }
  EXPECT_EQ(steady, fr_whole_stroke ? 5 : 0);

  // ".f18": the three tools, printed by default as surfaces that are masters only.
  const std::vector<rs::rec> f18 = rs::records(dir.file("forming.@1.f18"));
  ASSERT_EQ(f18.size(), 9u);
  const char* names[] = {"PUNCH", "DIE", "HOLDER"};
  const int facets[] = {40, 42, 24};
  for (int k = 0; k < 3; ++k) {
    rs::rec a = f18[std::size_t(3 * k)];
    const int nsegm = a.i4();
    EXPECT_EQ(nsegm, facets[k]);
    EXPECT_EQ(a.s(128), names[k] + std::string(128 - std::string(names[k]).size(), ' '));
    rs::rec b = f18[std::size_t(3 * k + 1)];
    EXPECT_EQ(b.i4(), 3);
    EXPECT_EQ(f18[std::size_t(3 * k + 2)].size(), std::size_t(12 * nsegm));
  }

  // ".fc4": the die pair's strip, the end mark, then at every complete
  // output its pressures, gaps and smallest gaps.
  const rs::fc4_file fc4 = rs::read_fc4(dir.file("forming.@1.fc4"));
  ASSERT_EQ(fc4.pairs.size(), 1u);
  EXPECT_EQ(fc4.pairs[0].slave, "BLANK" + std::string(25, ' '));
  EXPECT_EQ(fc4.pairs[0].ncnod, strip_nodes);
  EXPECT_EQ(fc4.pairs[0].nsegm, strip_triangles);
  ASSERT_GE(fc4.outputs.size(), 1u);
  double pmax = 0.0;
  for (const rs::fc4_output& o : fc4.outputs) {
    ASSERT_EQ(o.press[0].size(), std::size_t(strip_nodes));
    for (double p : o.press[0]) pmax = std::max(pmax, p);
    for (double g : o.gaps[0]) EXPECT_GE(g, -t / 25.0);
    for (double g : o.mingaps[0]) EXPECT_GE(g, -t / 25.0);
  }
  if (fr_whole_stroke) {
    EXPECT_GT(pmax, 0.0);
  }

  // ".fw4": every surface with segments (the strip and the three tools),
  // the end mark, then the nodal wear at every complete output.
  const rs::fw4_file fw4 = rs::read_fw4(dir.file("forming.@1.fw4"), strip_nodes + 42 + 44 + 28);
  ASSERT_EQ(fw4.surfaces.size(), 4u);
  EXPECT_TRUE(fw4.surfaces[0].iscod);
  EXPECT_EQ(fw4.surfaces[0].nsegm, strip_triangles);
  ASSERT_EQ(fw4.wear.size(), fc4.outputs.size());
  if (fr_whole_stroke) {
    EXPECT_GT(*std::max_element(fw4.wear.back().begin(), fw4.wear.back().end()), 0.0);
  }

  if (!fr_whole_stroke) return;
  // The strip at the end of the stroke, from the mesh file's last step.
  // The punch travels 0.5 * 4000 * 5e-4 during its ramp and 4000 * 1.25e-3
  // after it: a draw depth of 6, which leaves its face at 0.5 - 6 = -5.5.
  const rs::f17 m = rs::read_f17(dir.file("forming.@1.f17"), false, &fr_bst_block);
  ASSERT_FALSE(m.steps.empty());
  EXPECT_NEAR(m.steps.back().time, 1.75e-3, 1e-9);
  const auto& u = m.steps.back().disp;
  ASSERT_EQ(u.size(), m.labels.size());
  const double depth = 6.0, face = 0.5 - depth;
  std::map<std::pair<long, long>, std::size_t> at;  // strip node by its x and y in thousandths
  for (std::size_t n = 0; n < m.labels.size(); ++n)
    if (m.labels[n] <= strip_nodes)
      at[{std::lround(1000.0 * m.coord[n][0]), std::lround(1000.0 * m.coord[n][1])}] = n;
  ASSERT_EQ(at.size(), std::size_t(strip_nodes));
  int under = 0;
  for (const auto& [xy, a] : at) {
    const auto mirror = at.find({-xy.first, xy.second});
    ASSERT_NE(mirror, at.end());
    const std::size_t b = mirror->second;
    const double xa = m.coord[a][0] + u[a][0], xb = m.coord[b][0] + u[b][0];
    EXPECT_NEAR(xa, -xb, 0.01 * depth) << "node " << m.labels[a];
    EXPECT_NEAR(u[a][2], u[b][2], 0.01 * depth) << "node " << m.labels[a];
    // Under the punch's flat face (|x| < 2) the strip lies no higher than
    // the face: the punch has not passed through it.
    if (std::abs(xa) < 2.0) {
      ++under;
      EXPECT_LT(u[a][2], face + t / 25.0) << "node " << m.labels[a];
    }
  }
  EXPECT_GT(under, 0);

  // vosk-post on the run: the VTK library reads its series of the strip's
  // 243 nodes and 320 triangles and the tools' 114 nodes and 106 triangles
  // (the run keeps no .p11).
  const tk::run_result post = tk::run_program(VOSK_POST_EXE, {"forming"}, dir.path().string());
  ASSERT_EQ(post.status, 0) << post.screen;
  if (!tk::have_python_vtk()) GTEST_SKIP() << "/usr/bin/python3 cannot import vtk (Debian's python3-vtk9)";
  const tk::run_result check = tk::check_series(
      dir.path().string(), "forming", {"--nodes", "357", "--elements", "426", "--cell", "5", "--node", "0"});
  EXPECT_EQ(check.status, 0) << check.screen;
}
