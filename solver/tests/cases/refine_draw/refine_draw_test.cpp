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
// - No point of the strip lies inside the punch or the die by more than
//   t/25: their radii are quarter circles of radius 3 (the facets lie
//   inside them by at most 3 (1 - cos(pi/32)) = 0.0145) about
//   (+-2, 3.5 - stroke) and (+-9, -3). (A node on the die's radius that the
//   search after a refinement started from a facet across the opening lost
//   the die and sank 0.08 into it.)
// - CPU=1 and CPU=4 give the same files, and a run restarted from the dump
//   before a refinement writes the files of the uninterrupted run.
// The whole stroke against the uniform mesh of the example is the last
// test, left out of the suite for its length (about 40 s).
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

// The refinement of the shorter runs: GEOMET at 10 degrees, checked every
// 1.25e-4 (a stroke of 0.5).
const char* const rd_geomet_10 = "TFREQ = 1.25E-4, GEOMET, ANGLE = 10\n";

// The coarse draw up to endtm, with outputs every toutd, refined by the
// criterion card crit.
std::string rd_deck(const std::string& endtm, const std::string& toutd, const std::string& crit = rd_geomet_10) {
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
          "END_CONTROL\nMESH_MODIFICATION\nREFINE\nREFSET = 'BLANK'\nMINSIZ = 0.34\n" + crit +
              "END_REFINE\nEND_MESHMO\n");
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

// How far point (x, z) lies inside the die's contact surface (negative:
// outside): the top face z = 0 for |x| > 9, the quarter circles of radius 3
// about (+-9, -3) down to the walls |x| = 6.
double rd_inside_die(double x, double z) {
  const double ax = std::abs(x);
  if (ax >= 9.0) return -z;
  if (ax >= 6.0 && z > -3.0) return z < 0.0 ? 3.0 - std::hypot(ax - 9.0, z + 3.0) : -1.0;
  if (z <= -3.0) return ax - 6.0;
  return -1.0;
}

// The strip of the last step of the mesh file f17, at the time `time`:
// sides no shorter than MINSIZ, still in its plane y = const, nowhere
// inside the punch or the die by more than t/25.
void rd_check_strip(const std::string& f17, double time) {
  SCOPED_TRACE(f17);
  const rs::f17 m = rs::read_f17(f17, false, &rd_bst_block);
  ASSERT_FALSE(m.steps.empty());
  const rs::step& last = m.steps.back();
  EXPECT_NEAR(last.time, time, 1e-9);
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
    deepest = std::max({deepest, rd_inside_punch(x, z, stroke), rd_inside_die(x, z)});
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

}  // namespace

TEST(RefineDraw, ACoarseDrawRefinedAtItsRadiiStaysOnItsToolsAndGoesOnWithoutAJump) {
  tk::tmpdir dir;
  tk::spit(dir.file("draw.dat"), rd_deck(rd_whole ? "0.0013" : "0.0009", "0.00005"));
  const tk::run_result run = tk::run_vosk({"draw.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  EXPECT_EQ(run.screen.find("Initial Penetrations"), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find(rd_whole ? "END OF REFINEMENT NUMBER 3" : "END OF REFINEMENT NUMBER 1"),
            std::string::npos)
      << run.screen;
  if (!rd_whole) return;

  // The punch force from 1e-3 (the second refinement) on, against its
  // value there; no tool carries a y force.
  const rs::ctc_file ctc = rs::read_ctc(dir.file("draw.@1.ctc"));
  ASSERT_EQ(ctc.npair, 3);
  EXPECT_EQ(ctc.heads, 4);  // the first stage's and one after each refinement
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

  // The strip after the third refinement (at 8.75e-4, 1e-3 and 1.125e-3;
  // the check at 1.25e-3 finds nothing more to divide) at the end.
  rd_check_strip(dir.file("draw.@1_rm3.f17"), 1.3e-3);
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

// The whole stroke on one thread, against the uniform mesh of the example
// (sides 0.5, about 25 s): run with --gtest_also_run_disabled_tests
// --gtest_filter='RefineDraw.DISABLED_*'. GEOMET divides a triangle only
// once it has bent, so the blank must be divided before it reaches the die
// radius it flows over: a triangle of side 2 kinks by 2 / 3 rad there, and
// one bent by 10 degrees before its division carries the coarse mesh's bend
// along (ANGLE 10 ends 10 % above the uniform mesh). Here ANGLE 3 with a
// check every 6.25e-5 (a stroke of 0.25). The punch force, as the mean of
// the outputs (5e-5 apart) over each quarter of the drawing from 7.5e-4
// (stroke 2) on, lies within 5 % of the uniform mesh's (single outputs
// swing by 15 % on either mesh); no tool carries a y force; the sideways
// punch force at the end stays under 2 % of the punch force; the strip at
// the end is checked as above; and the run is no slower than the uniform
// one. Each run's table of punch forces is printed.
TEST(RefineDraw, DISABLED_TheWholeStrokeAgainstTheUniformMesh) {
  struct outcome {
    rs::ctc_file ctc;
    double seconds = 0.0;
    std::string screen;
  };
  const auto run = [](const std::string& data, tk::tmpdir& dir) {
    tk::spit(dir.file("draw.dat"), data);
    const auto t0 = std::chrono::steady_clock::now();
    const tk::run_result r = tk::run_vosk({"draw.dat", "CPU=1"}, dir.path().string());
    outcome o;
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(r.status, 0) << r.screen;
    o.screen = r.screen;
    o.ctc = rs::read_ctc(dir.file("draw.@1.ctc"));
    return o;
  };
  std::string uniform = tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/forming.dat");
  rd_swap(uniform, "OUTPUT: TOUTD = 0.00025", "OUTPUT: TOUTD = 0.00005");
  tk::tmpdir fine_dir, coarse_dir;
  const outcome fine = run(uniform, fine_dir);
  const outcome coarse = run(rd_deck("0.00175", "0.00005", "TFREQ = 6.25E-5, GEOMET, ANGLE = 3\n"), coarse_dir);
  // The mean punch force over (a, b], the outputs falling at the first step
  // past their times.
  const auto mean = [](const outcome& o, double a, double b) {
    double sum = 0.0;
    int n = 0;
    for (std::size_t k = 0; k < o.ctc.times.size(); ++k)
      if (o.ctc.times[k] > a + 2.5e-5 && o.ctc.times[k] <= b + 2.5e-5) {
        sum += o.ctc.values[k][0][2];
        ++n;
      }
    return n > 0 ? sum / n : 0.0;
  };
  for (const outcome* o : {&fine, &coarse})
    for (std::size_t k = 0; k < o->ctc.times.size(); ++k) {
      const auto& v = o->ctc.values[k];
      std::printf("%s t %.4e punch %9.2f sideways %8.3f y %9.2e %9.2e %9.2e\n", o == &fine ? "uniform" : "refined",
                  o->ctc.times[k], v[0][2], v[0][0], v[0][1], v[1][1], v[2][1]);
      // No y force beyond rounding: the refined mesh is not symmetric
      // across its rows, so its nodal normals lean a little in y.
      for (int p = 0; p < 3; ++p) EXPECT_LT(std::abs(v[std::size_t(p)][1]), 1e-5 * std::max(1.0, v[0][2]));
    }
  for (int q = 0; q < 4; ++q) {
    const double a = 7.5e-4 + 2.5e-4 * q, b = a + 2.5e-4;
    const double f = mean(fine, a, b), r = mean(coarse, a, b);
    std::printf("mean punch force over %.3e - %.3e: uniform %7.1f refined %7.1f (%+.1f %%)\n", a, b, f, r,
                100.0 * (r / f - 1.0));
    EXPECT_NEAR(r, f, 0.05 * f) << a;
  }
  ASSERT_FALSE(coarse.ctc.values.empty());
  const auto& end = coarse.ctc.values.back()[0];
  EXPECT_LT(std::abs(end[0]), 0.02 * end[2]);
  EXPECT_EQ(coarse.screen.find("Initial Penetrations"), std::string::npos);
  // The stage after the last refinement.
  int stages = 0;
  while (std::filesystem::exists(coarse_dir.file("draw.@1_rm" + std::to_string(stages + 1) + ".f17"))) ++stages;
  ASSERT_GE(stages, 1);
  rd_check_strip(coarse_dir.file("draw.@1_rm" + std::to_string(stages) + ".f17"), 1.75e-3);
  std::printf("wall time: uniform %.1f s, refined %.1f s\n", fine.seconds, coarse.seconds);
  EXPECT_LE(coarse.seconds, fine.seconds);
}

// vosk-post on the refined draw: the nodal contact files (.fc4 pressures,
// .fw4 wear) start again with each stage's nodes, and each stage's table
// takes its header and the times of that stage's complete outputs. The
// first stage has the 3 x 21 nodes of the blank in each of the three
// pairs, and the tools' nodes besides in the wear table; the refined stage
// has more blank nodes and the same tool nodes.
TEST(RefineDraw, VoskPostTabulatesTheContactNodesOfEachStage) {
  tk::tmpdir dir;
  std::string d = rd_deck("0.0009", "0.00005");
  rd_swap(d, "TOUTP = 1.0E-3", "TOUTP = 1.0E-4");
  tk::spit(dir.file("draw.dat"), d);
  const tk::run_result run = tk::run_vosk({"draw.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  ASSERT_NE(run.screen.find("END OF REFINEMENT NUMBER 1"), std::string::npos) << run.screen;
  const tk::run_result post = tk::run_program(VOSK_POST_EXE, {"draw"}, dir.path().string());
  ASSERT_EQ(post.status, 0) << post.screen;

  // the series' times of each stage: file="draw.@1_0001.vtu" is stage
  // draw.@1, "draw.@1_rm1_0001.vtu" stage draw.@1_rm1
  std::map<std::string, std::vector<double>> times;
  const std::string pvd = tk::slurp(dir.file("draw.pvd"));
  for (std::size_t at = pvd.find("timestep=\""); at != std::string::npos; at = pvd.find("timestep=\"", at + 1)) {
    const double t = std::stod(pvd.substr(at + 10));
    const std::size_t f = pvd.find("file=\"", at) + 6, e = pvd.find(".vtu", f);
    const std::string file = pvd.substr(f, e - f);
    times[file.substr(0, file.rfind('_'))].push_back(t);
  }
  ASSERT_EQ(times.size(), 2u);
  // columns and the time column of a table
  const auto read = [&](const std::string& name, std::size_t& columns, std::vector<double>& column) {
    std::string text = tk::slurp(dir.file(name));
    ASSERT_FALSE(text.empty()) << name;
    const std::string head = text.substr(0, text.find('\n'));
    columns = std::size_t(std::count(head.begin(), head.end(), ',')) + 1;
    for (std::size_t at = text.find('\n'); at + 1 < text.size(); at = text.find('\n', at + 1))
      column.push_back(std::stod(text.substr(at + 1)));
  };
  std::size_t blank[2] = {}, tools[2] = {};
  int k = 0;
  for (const char* stage : {"draw.@1", "draw.@1_rm1"}) {
    SCOPED_TRACE(stage);
    std::size_t fc4 = 0, fw4 = 0;
    std::vector<double> t4, tw;
    ASSERT_NO_FATAL_FAILURE(read(std::string(stage) + ".fc4.csv", fc4, t4));
    ASSERT_NO_FATAL_FAILURE(read(std::string(stage) + ".fw4.csv", fw4, tw));
    EXPECT_EQ(t4, times[stage]);
    EXPECT_EQ(tw, times[stage]);
    ASSERT_EQ((fc4 - 1) % 3, 0u);
    blank[k] = (fc4 - 1) / 3;
    tools[k] = fw4 - 1 - blank[k];
    ++k;
  }
  EXPECT_EQ(blank[0], 63u);
  EXPECT_GT(blank[1], 63u);
  EXPECT_EQ(tools[1], tools[0]);
  EXPECT_GT(tools[0], 0u);
}
