// A whole run of two rigid bodies without load (spin.dat): the block BOX,
// free, with the velocity v = (0.4, -0.3, 0.2) and the spin 2 about its
// principal axis x, and the four particles of PLATE, whose master has the
// prescribed velocity (0, 0, 1) and spin 3 about z. Worked out by hand: the
// block's mass 1, centre (1, 0.5, 0.25) and principal moments 0.3125,
// 1.0625, 1.25; the plate's centre (0.5, 0.5, 3) and moments 1, 1, 2. A
// free body keeps M v and I w, so its master's velocities stay what they
// were given; every node of either body turns about its master's axis,
// keeping its distance from it, by the angle w t while the centre moves
// with v t. Restarted from a dump inside the strategy, the run writes the
// same result files as the uninterrupted one, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/echo.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;
namespace fs = std::filesystem;

namespace {

using vec3 = std::array<double, 3>;

// x turned by the angle a about the global axis `axis` (0 x, 2 z).
vec3 turned(const vec3& x, int axis, double a) {
  const double c = std::cos(a), s = std::sin(a);
  if (axis == 0) return {x[0], c * x[1] - s * x[2], s * x[1] + c * x[2]};
  return {c * x[0] - s * x[1], s * x[0] + c * x[1], x[2]};
}

}  // namespace

TEST(RigidSpin, BodiesMoveRigidlyAboutTheirCentres) {
  tk::tmpdir dir;
  tk::spit(dir.file("spin.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/rigid_spin/spin.dat"));
  const tk::run_result r = tk::run_vosk({"spin.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("spin.rep"));

  // The mass properties in the listing.
  const std::vector<std::string> listing = tk::lines_of(dir.file("spin.rsn"));
  EXPECT_TRUE(tk::has_line(listing, "  total mass for rigid body :  0.1000000E+01"));
  EXPECT_TRUE(tk::has_line(listing, "       9   1.0000000000   0.5000000000   0.2500000000   1.0000000000"));
  EXPECT_TRUE(tk::has_line(listing, "      9    0.31250E+00    0.10625E+01    0.12500E+01"));
  EXPECT_TRUE(tk::has_line(listing, "              15     0.500     0.500     3.000     4.000"));

  // The masters' velocities: the free block keeps what it was given, the
  // plate has its prescribed ones from the first step on.
  const rs::history vel = rs::read_history(dir.file("spin.@1.p19"));
  ASSERT_EQ(vel.labels, (std::vector<int>{9, 15}));
  ASSERT_EQ(vel.nvals, 6);
  ASSERT_GE(vel.times.size(), 10u);
  const double box_v[6] = {0.4, -0.3, 0.2, 2.0, 0.0, 0.0}, plate_v[6] = {0.0, 0.0, 1.0, 0.0, 0.0, 3.0};
  for (std::size_t k = 0; k < vel.times.size(); ++k)
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(vel.values[k][std::size_t(i)], box_v[i], 1e-13) << "t " << vel.times[k] << " dof " << i + 1;
      if (k > 0) {
        EXPECT_NEAR(vel.values[k][std::size_t(6 + i)], plate_v[i], 1e-13) << "t " << vel.times[k];
      }
    }

  // Every node: its position from its displacement, against the centre
  // moved by v t and its initial offset turned by w t.
  struct body {
    std::vector<int> labels;
    std::vector<vec3> x0;
    vec3 c0, v;
    int axis;
    double w;
  };
  const body bodies[] = {
      {{1, 2, 3, 4, 5, 6, 7, 8},
       {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0.5}, {2, 0, 0.5}, {2, 1, 0.5}, {0, 1, 0.5}},
       {1.0, 0.5, 0.25},
       {0.4, -0.3, 0.2},
       0,
       2.0},
      {{11, 12, 13, 14}, {{0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {0, 1, 3}}, {0.5, 0.5, 3.0}, {0.0, 0.0, 1.0}, 2, 3.0},
  };
  const rs::history dis = rs::read_history(dir.file("spin.@1.p11"));
  ASSERT_EQ(dis.labels, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15}));
  ASSERT_EQ(dis.nvals, 6);
  const auto column = [&](int label) {
    for (std::size_t j = 0; j < dis.labels.size(); ++j)
      if (dis.labels[j] == label) return j;
    return std::size_t(0);
  };
  ASSERT_GE(dis.times.size(), 10u);
  EXPECT_NEAR(dis.times.back(), 1.0, 1e-9);
  for (std::size_t k = 0; k < dis.times.size(); ++k) {
    const double t = dis.times[k];
    for (const body& b : bodies)
      for (std::size_t n = 0; n < b.labels.size(); ++n) {
        vec3 r0;
        for (int i = 0; i < 3; ++i) r0[std::size_t(i)] = b.x0[n][std::size_t(i)] - b.c0[std::size_t(i)];
        const vec3 r = turned(r0, b.axis, b.w * t);
        const std::size_t j = column(b.labels[n]) * 6;
        for (int i = 0; i < 3; ++i) {
          const double want = b.c0[std::size_t(i)] + b.v[std::size_t(i)] * t + r[std::size_t(i)];
          const double got = b.x0[n][std::size_t(i)] + dis.values[k][j + std::size_t(i)];
          EXPECT_NEAR(got, want, 1e-11) << "node " << b.labels[n] << " t " << t << " x" << i + 1;
        }
      }
  }
}

TEST(RigidSpin, ARestartInsideTheStrategyGoesOnAsTheWholeRun) {
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/rigid_spin/spin.dat");
  tk::tmpdir whole;
  tk::spit(whole.file("spin.dat"), data);
  tk::run_result r = tk::run_vosk({"spin.dat", "CPU=1", "FRQ=-100"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(whole.file("spin.rep"));
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(whole.path())) {
    const std::string x = e.path().extension().string();
    if (x == ".f16" || x == ".f17" || x == ".p11" || x == ".p19") files.push_back(e.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files, (std::vector<std::string>{"spin.@1.f16", "spin.@1.f17", "spin.@1.p11", "spin.@1.p19"}));
  tk::tmpdir dir;
  tk::spit(dir.file("spin.dat"), data);
  r = tk::run_program(VOSK_HOOKED_EXE, {"--stop-after-dump=2", "spin.dat", "CPU=1", "FRQ=-100"}, dir.path().string());
  ASSERT_EQ(r.status, 1) << r.screen;
  r = tk::run_program(VOSK_HOOKED_EXE, {"spin.dat", "RES", "RSF=spin.rsf", "CPU=1", "FRQ=-100"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("spin.rep"));
  EXPECT_NE(r.screen.find("+++++ Program succesfully restarted +++++"), std::string::npos);
  for (const std::string& f : files)
    EXPECT_TRUE(fs::exists(dir.file(f)) && tk::slurp(dir.file(f)) == tk::slurp(whole.file(f))) << f;
}
