// The README's draw (examples/forming.dat) on a coarse blank of 20 x 2
// cells of 2 x 1 (80 BST triangles), refined by GEOMET (10 degrees) every
// 1.25e-4 down to MINSIZ 0.34: the radii are divided once (sides 1 and 0.5),
// no further, since a second division would make sides of 0.25.
// - No node made by a refinement starts inside a tool: the contact pairs
//   keep their state across each refinement, no "Initial Penetrations"
//   follow, and the punch force goes on without a jump (the old sheet, whose
//   touching nodes were taken for penetrations, lost the punch entirely;
//   new nodes left on the chords inside the punch's radius kicked it off
//   with ten times its force).
// - The strip is held in y at every node and its new nodes are too: no y
//   motion, no y force on any tool.
// - No point of the strip lies inside the punch by more than t/25: the
//   punch's profile is a quarter circle of radius 3 (the facets lie inside
//   it by at most 3 (1 - cos(pi/32)) = 0.0145) about (+-2, 3.5 - stroke).
// - CPU=1 and CPU=4 give the same files, and a run restarted from the dump
//   before a refinement writes the files of the uninterrupted run.
// The whole stroke and its comparison with the uniform mesh are in
// solver/bench/refine_draw.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testkit/contact4_files.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// The sanitized build (ten times slower) runs the first test only up to
// just after the first refinement and leaves out the second.
#ifdef VOSK_BOUNDS_CHECK
constexpr bool rd_whole = false;
#else
constexpr bool rd_whole = true;
#endif

// The text of d between the first `from` and the next `to` (both kept)
// replaced by body.
void rd_replace_between(std::string& d, const std::string& from, const std::string& to, const std::string& body) {
  const std::size_t a = d.find(from);
  ASSERT_NE(a, std::string::npos) << from;
  const std::size_t b = d.find(to, a + from.size());
  ASSERT_NE(b, std::string::npos) << to;
  d.replace(a + from.size(), b - a - from.size(), body);
}

void rd_swap(std::string& d, const std::string& from, const std::string& to) {
  const std::size_t a = d.find(from);
  ASSERT_NE(a, std::string::npos) << from;
  d.replace(a, from.size(), to);
}

// The coarse draw up to endtm, with outputs every toutd.
std::string rd_deck(const std::string& endtm, const std::string& toutd) {
  std::string d = tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/forming.dat");
  const int n = 21;  // stations along x, 2 apart
  std::string nodes, elems, bcs;
  int label = 0;
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < n; ++i) {
      ++label;
      nodes += std::to_string(label) + " " + std::to_string(-20 + 2 * i) + " " + std::to_string(r) + " 0.0\n";
      bcs += std::to_string(label) + " 0 1 0\n";
    }
  int e = 0;
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < n - 1; ++i) {
      const int a = r * n + i + 1, b = a + 1, q = a + n, c = q + 1;
      // The diagonals mirror about x = 0, as in the example.
      const int t[2][3] = {{a, b, -20 + 2 * i < 0 ? q : c}, {-20 + 2 * i < 0 ? b : a, c, q}};
      for (const auto& v : t)
        elems += std::to_string(++e) + " 1 " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " +
                 std::to_string(v[2]) + "\n";
    }
  rd_replace_between(d, "SET 'BLANK'\n", "END_SET", nodes);
  rd_replace_between(d, "NREQS = 0\n", "END_ELEMENTS", elems);
  rd_replace_between(d, "BOUNDARY_CONDITIONS\n", "20001 1 1 1", bcs);
  rd_swap(d, "TIME: ENDTM = 0.00175\nOUTPUT: TOUTD = 0.00025",
          "TIME: ENDTM = " + endtm + "\nOUTPUT: TOUTD = " + toutd);
  rd_swap(d, "END_CONTROL\n",
          "END_CONTROL\nMESH_MODIFICATION\nREFINE\nREFSET = 'BLANK'\nMINSIZ = 0.34\n"
          "TFREQ = 1.25E-4, GEOMET, ANGLE = 10\nEND_REFINE\nEND_MESHMO\n");
  return d;
}

// The BST block of the mesh file: one record per triangle after its first.
void rd_bst_block(rs::cursor& c, rs::set_block& b) {
  for (int k = 0; k < 1 + 2 * b.nelem; ++k) b.body.push_back(c.next());
}

// How far point (x, z) lies inside the punch's contact surface at the
// stroke s (negative: outside): the flat face z = 0.5 - s for |x| < 2, the
// quarter circles of radius 3 about (+-2, 3.5 - s) beyond.
double rd_inside_punch(double x, double z, double s) {
  const double ax = std::abs(x), face = 0.5 - s, cz = 3.5 - s;
  if (ax <= 2.0) return z - face;
  if (ax <= 5.0 && z < cz) return 3.0 - std::hypot(ax - 2.0, z - cz);
  return -1.0;
}

}  // namespace

TEST(RefineDraw, ACoarseDrawRefinedAtItsRadiiStaysOnItsToolsAndGoesOnWithoutAJump) {
  tk::tmpdir dir;
  tk::spit(dir.file("draw.dat"), rd_deck(rd_whole ? "0.0013" : "0.0009", "0.00005"));
  const tk::run_result run = tk::run_vosk({"draw.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  EXPECT_EQ(run.screen.find("Initial Penetrations"), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find(rd_whole ? "END OF REFINEMENT NUMBER 4" : "END OF REFINEMENT NUMBER 1"),
            std::string::npos)
      << run.screen;
  if (!rd_whole) return;

  // The punch force from 1e-3 (the second refinement) on, against its
  // value there; no tool carries a y force.
  const rs::ctc_file ctc = rs::read_ctc(dir.file("draw.@1.ctc"));
  ASSERT_EQ(ctc.npair, 3);
  EXPECT_EQ(ctc.heads, 5);  // the first stage's and one after each refinement
  double before = 0.0;
  int after = 0;
  for (std::size_t k = 0; k < ctc.times.size(); ++k) {
    const double t = ctc.times[k], fz = ctc.values[k][0][2];
    for (int p = 0; p < 3; ++p) EXPECT_LT(std::abs(ctc.values[k][std::size_t(p)][1]), 1e-6) << t;
    // The output nearest 1e-3 (outputs come at the first step past their
    // times, 5e-5 apart).
    if (std::abs(t - 1.0e-3) < 2.5e-5 && before == 0.0) before = fz;
    if (t > 1.0e-3 + 2.5e-5 && fz != 0.0) {
      ++after;
      EXPECT_GT(fz, 0.7 * before) << t;
      EXPECT_LT(fz, 1.4 * before) << t;
      EXPECT_LT(std::abs(ctc.values[k][0][0]), 0.05 * fz) << t;
    }
  }
  EXPECT_GT(before, 80.0);
  EXPECT_GE(after, 5);

  // The strip after the fourth refinement (at 8.75e-4, 1e-3, 1.125e-3 and
  // 1.25e-3) at the end: sides no shorter than
  // MINSIZ, still in its plane y = const, nowhere inside the punch.
  const rs::f17 m = rs::read_f17(dir.file("draw.@1_rm4.f17"), false, &rd_bst_block);
  ASSERT_FALSE(m.steps.empty());
  const rs::step& last = m.steps.back();
  EXPECT_NEAR(last.time, 1.3e-3, 1e-9);
  const double stroke = 1.0 + 4000.0 * (last.time - 5.0e-4);
  std::map<int, std::size_t> at;  // position of a strip node by its label
  std::size_t strip = 0;
  double deepest = -1.0;
  for (std::size_t i = 0; i < m.labels.size(); ++i) {
    const int l = m.labels[i];
    if (l > 10000 && l < 100000) continue;  // the tools
    ++strip;
    at[l] = i;
    EXPECT_NEAR(last.disp[i][1], 0.0, 1e-6) << l;
    const double x = m.coord[i][0] + last.disp[i][0], z = m.coord[i][2] + last.disp[i][2];
    deepest = std::max(deepest, rd_inside_punch(x, z, stroke));
  }
  EXPECT_LT(deepest, 1.0 / 25.0);
  EXPECT_GT(strip, std::size_t(63));
  ASSERT_FALSE(m.sets.empty());
  const rs::set_block& b = m.sets[0];
  ASSERT_EQ(b.body.size(), std::size_t(1 + 2 * b.nelem));
  double shortest = 1e9;
  for (int e = 0; e < b.nelem; ++e) {
    rs::rec r = b.body[std::size_t(1 + e)];
    r.i4();
    int v[3];
    for (int& q : v) q = r.i4();
    for (int j = 0; j < 3; ++j) {
      const std::size_t p = at.at(v[j]), q = at.at(v[(j + 1) % 3]);
      double l2 = 0.0;
      for (int d = 0; d < 3; ++d) {
        const double s = (m.coord[p][d] + last.disp[p][d]) - (m.coord[q][d] + last.disp[q][d]);
        l2 += s * s;
      }
      shortest = std::min(shortest, std::sqrt(l2));
    }
  }
  EXPECT_GT(shortest, 0.34);
}

TEST(RefineDraw, ThreadCountsAndARestartBeforeARefinementGiveTheSameFiles) {
  if (!rd_whole) GTEST_SKIP() << "three runs of the draw: the optimised build only";
  const std::string data = rd_deck("0.00108", "0.00005");
  tk::tmpdir one, four, again;
  tk::spit(one.file("draw.dat"), data);
  tk::spit(four.file("draw.dat"), data);
  const tk::run_result a = tk::run_vosk({"draw.dat", "CPU=1", "FRQ=-5000"}, one.path().string());
  ASSERT_EQ(a.status, 0) << a.screen;
  const tk::run_result b = tk::run_vosk({"draw.dat", "CPU=4", "FRQ=-5000"}, four.path().string());
  ASSERT_EQ(b.status, 0) << b.screen;
  ASSERT_NE(a.screen.find("END OF REFINEMENT NUMBER 1"), std::string::npos) << a.screen;
  for (const char* f : {"draw.@1.ctc", "draw.@1_rm1.f16", "draw.@1_rm1.f17", "draw.@1_rm2.f17"}) {
    SCOPED_TRACE(f);
    const std::string x = tk::slurp(one.file(f));
    EXPECT_FALSE(x.empty());
    EXPECT_TRUE(tk::slurp(four.file(f)) == x);
  }
  // Dumps every 5000 steps: the first stage's at step 5000 (the first
  // refinement comes at about step 7800). A run restarted from it refines
  // again and writes the stages after the refinement as the whole run did.
  ASSERT_TRUE(std::filesystem::exists(one.file("draw.@1.001")));
  tk::spit(again.file("draw.dat"), data);
  std::filesystem::copy_file(one.file("draw.@1.001"), again.file("draw.@1.001"));
  tk::spit(again.file("draw.rsf"), "draw.@1.001\n");
  const tk::run_result c =
      tk::run_vosk({"draw.dat", "RES", "RSF=draw.rsf", "CPU=1", "FRQ=-5000"}, again.path().string());
  ASSERT_EQ(c.status, 0) << c.screen;
  EXPECT_NE(c.screen.find("Program succesfully restarted"), std::string::npos) << c.screen;
  for (const char* f : {"draw.@1_rm1.f16", "draw.@1_rm1.f17", "draw.@1_rm2.f16", "draw.@1_rm2.f17"}) {
    SCOPED_TRACE(f);
    const std::string x = tk::slurp(one.file(f));
    EXPECT_FALSE(x.empty());
    EXPECT_TRUE(tk::slurp(again.file(f)) == x);
  }
}

// The whole stroke (about 10 s refined, 25 s on the uniform mesh of the
// example, one thread): run with --gtest_also_run_disabled_tests. It prints
// the punch force at the outputs of both (the mean over each output
// interval), the sideways and y forces and the wall times, and checks what
// the refinement must give over the whole stroke: no y force, a sideways
// force at the end under 2 % of the punch force, and a run no slower than
// the uniform one. (The strip's position, sides and the restart and thread
// bits are checked on the shorter stroke above.)
TEST(RefineDraw, DISABLED_TheWholeStrokeAgainstTheUniformMesh) {
  struct outcome {
    rs::ctc_file ctc;
    double seconds = 0.0;
  };
  const auto run = [](const std::string& data, tk::tmpdir& dir) {
    tk::spit(dir.file("draw.dat"), data);
    const auto t0 = std::chrono::steady_clock::now();
    const tk::run_result r = tk::run_vosk({"draw.dat", "CPU=1"}, dir.path().string());
    outcome o;
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(r.status, 0) << r.screen;
    o.ctc = rs::read_ctc(dir.file("draw.@1.ctc"));
    return o;
  };
  tk::tmpdir fine_dir, coarse_dir;
  const outcome fine = run(tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/forming.dat"), fine_dir);
  const outcome coarse = run(rd_deck("0.00175", "0.00025"), coarse_dir);
  for (const outcome* o : {&fine, &coarse})
    for (std::size_t k = 0; k < o->ctc.times.size(); ++k) {
      const auto& v = o->ctc.values[k];
      std::printf("%s t %.4e punch %9.2f sideways %8.3f y %9.2e %9.2e %9.2e\n", o == &fine ? "uniform" : "refined",
                  o->ctc.times[k], v[0][2], v[0][0], v[0][1], v[1][1], v[2][1]);
      // No y force beyond rounding: the refined mesh is not symmetric
      // across its rows, so its nodal normals lean a little in y.
      for (int p = 0; p < 3; ++p) EXPECT_LT(std::abs(v[std::size_t(p)][1]), 1e-5 * std::max(1.0, v[0][2]));
    }
  ASSERT_FALSE(coarse.ctc.values.empty());
  const auto& end = coarse.ctc.values.back()[0];
  EXPECT_LT(std::abs(end[0]), 0.02 * end[2]);
  std::printf("wall time: uniform %.1f s, refined %.1f s\n", fine.seconds, coarse.seconds);
  EXPECT_LE(coarse.seconds, fine.seconds);
}
