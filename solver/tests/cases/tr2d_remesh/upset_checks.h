// The checks of one upset-block run remeshed at t = 0.5 (upset_block.h),
// shared by the TR2D and QUAD4 cases. The new mesh is made again from the
// batch file the run left (the stand-in mesher is deterministic), so its
// areas and nodes can be checked to full precision.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "cases/tr2d_remesh/upset_block.h"
#include "testkit/paths.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace vosk::upset {

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

// The mean sigma_yy over the points of the last output of the stage before
// the remesh and over those of the first output after it (.f16: one record
// of sigma xx, yy, xy, zz, EPST and VMS per point, old_points and
// new_points records per output).
inline std::array<double, 2> syy_across(const tk::tmpdir& dir, std::size_t old_points, std::size_t new_points) {
  auto mean = [](std::vector<rs::rec> recs, std::size_t from, std::size_t n) {
    double s = 0.0;
    for (std::size_t k = from; k < from + n; ++k) {
      recs[k].r8();
      s += recs[k].r8();
    }
    return s / double(n);
  };
  const std::vector<rs::rec> a = rs::records(dir.file("block.@1.f16")), b = rs::records(dir.file("block.@1_rm1.f16"));
  EXPECT_TRUE(a.size() >= old_points && a.size() % old_points == 0 && b.size() >= new_points &&
              b.size() % new_points == 0);
  if (a.size() < old_points || b.size() < new_points) return {0.0, 0.0};
  return {mean(a, a.size() - old_points, old_points), mean(b, 0, new_points)};
}

// points: Gauss points per element; nodal_reaction: the five base nodes of the old mesh are also nodes of the
// new one (TR2D), so their internal forces give the reaction on each side.
inline void check_remeshed_run(const tk::tmpdir& dir, const tk::run_result& r, int points, bool nodal_reaction) {
  namespace fs = std::filesystem;
  const std::string rsn = tk::slurp(dir.file("block.rsn"));
  EXPECT_NE(rsn.find("\n Set BLOCK will be remeshed."), std::string::npos);
  EXPECT_NE(r.screen.find("***  END OF REMESH NUMBER 1\n"), std::string::npos) << r.screen;
  // The batch file stays; the mesh file and the project folder are gone.
  const std::string bnx = dir.file("block.@1_rm1.bnx");
  ASSERT_TRUE(fs::exists(bnx));
  for (const auto& e : fs::directory_iterator(dir.path())) EXPECT_NE(e.path().extension(), ".nms") << e.path();
  EXPECT_FALSE(fs::exists(dir.file("block.@1_rm1.nuq")));

  // The same mesh again, for its figures.
  const tk::run_result again = tk::run_program(VOSK_NUQ_EXE, {"-n", "-b", "block.@1_rm1.bnx"}, dir.path().string());
  ASSERT_EQ(again.status, 0) << again.screen;
  const mesh m = read_nms(dir.file("block.@1_rm1.nms"));
  fs::remove(dir.file("block.@1_rm1.nms"));
  fs::remove_all(dir.file("block.@1_rm1.nuq"));
  // The boundary of 2 x 1 at the size 0.5 alone has 12 points; the mesh at
  // that size has inner nodes, and triangles of about the old count (16),
  // within 30 %. The quadrilaterals, split from triangles of the six-sided
  // coarse boundary, are more than the 8 of the old mesh, at most twice.
  ASSERT_GT(m.x.size(), 12u);
  if (m.el.front().size() == 3) EXPECT_NEAR(double(m.el.size()), 16.0, 0.3 * 16.0);
  else EXPECT_LE(m.el.size(), 16u);
  EXPECT_NE(rsn.find("NUMNP   = " + std::string(12 - std::to_string(m.x.size()).size(), ' ') +
                     std::to_string(m.x.size())),
            std::string::npos);
  // The boundary points are kept: the new elements fill what the old
  // boundary encloses.
  const double area = enclosed_area(read_bnx_loops(bnx));
  EXPECT_NEAR(mesh_area(m), area, 1e-12 * area);
  EXPECT_LT(std::abs(area - 2.0), 0.01);
  // The mass: 1e-4 x 2 before, the same within 0.5 % after.
  const std::vector<double> mass = total_masses(dir.file("block.rsn"));
  ASSERT_EQ(mass.size(), 2u);
  EXPECT_NEAR(mass[0], 2.0e-4, 1e-10);
  EXPECT_NEAR(mass[1], 2.0e-4, 0.005 * 2.0e-4);

  // Histories of the corners: each follows to the new node nearest to where
  // its node was at the remesh, labelled 1000 + its number in the mesh
  // (no node is kept, so the label base is 1000).
  const rs::history h1 = rs::read_history(dir.file("block.@1.p11"));
  const rs::history h2 = rs::read_history(dir.file("block.@1_rm1.p11"));
  ASSERT_EQ(h1.labels, (std::vector<int>{15, 1, 5}));
  ASSERT_EQ(h2.count, 3);
  ASSERT_FALSE(h1.values.empty() || h2.values.empty());
  const double t_remesh = h1.times.back();
  EXPECT_NEAR(t_remesh, 0.5, 0.01);
  const std::array<std::array<double, 2>, 3> start{{{2.0, 1.0}, {0.0, 0.0}, {2.0, 0.0}}};
  std::array<std::size_t, 3> slot{};  // place of each corner in the new history
  for (std::size_t k = 0; k < 3; ++k) {
    const double x = start[k][0] + h1.values.back()[2 * k], y = start[k][1] + h1.values.back()[2 * k + 1];
    std::size_t best = 0;
    for (std::size_t n = 1; n < m.x.size(); ++n)
      if (std::hypot(m.x[n][0] - x, m.x[n][1] - y) < std::hypot(m.x[best][0] - x, m.x[best][1] - y)) best = n;
    EXPECT_LT(std::hypot(m.x[best][0] - x, m.x[best][1] - y), 1e-9) << k;
    const auto it = std::find(h2.labels.begin(), h2.labels.end(), 1001 + int(best));
    ASSERT_TRUE(it != h2.labels.end()) << k;
    slot[k] = std::size_t(it - h2.labels.begin());
  }
  // The corner (0, 0) stays held in both directions, (2, 0) across; the top
  // corner keeps moving at -0.05 to the end from where it was (the current
  // configuration is the new reference).
  const std::size_t c21 = slot[0], c00 = slot[1], c20 = slot[2];
  for (const std::vector<double>& v : h2.values) {
    EXPECT_EQ(v[2 * c00], 0.0);
    EXPECT_EQ(v[2 * c00 + 1], 0.0);
    EXPECT_EQ(v[2 * c20 + 1], 0.0);
  }
  // The strategy ends at ENDTM within a third of a step.
  EXPECT_NEAR(h2.times.back(), 1.0, 1e-4);
  EXPECT_NEAR(h2.values.back()[2 * c21 + 1], -0.05 * (h2.times.back() - t_remesh), 1e-10);

  // The reaction on the base across the stage, within 5 %.
  // In the uniform state of the block the mean stress over the width gives
  // the reaction per unit width.
  const std::size_t old_points = std::size_t(points) * (m.el.front().size() == 4 ? 8 : 16);
  const std::array<double, 2> s = syy_across(dir, old_points, std::size_t(points) * m.el.size());
  EXPECT_LT(s[0], -1.0);  // yielded in compression
  EXPECT_NEAR(s[1], s[0], 0.05 * std::abs(s[0]));
  if (nodal_reaction) {
    const rs::history f1 = rs::read_history(dir.file("block.@1.p12"));
    const rs::history f2 = rs::read_history(dir.file("block.@1_rm1.p12"));
    auto fy = [](const std::vector<double>& v) {
      double s = 0.0;
      for (std::size_t i = 1; i < v.size(); i += 2) s += v[i];
      return s;
    };
    ASSERT_FALSE(f1.values.empty() || f2.values.empty());
    ASSERT_EQ(f2.count, 5);
    const double before = fy(f1.values.back()), after = fy(f2.values.front());
    EXPECT_GT(before, 1.0);
    EXPECT_NEAR(after, before, 0.05 * before);
  }
}

}  // namespace vosk::upset
