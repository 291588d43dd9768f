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

// The block turned by 30 degrees about z (its principal axes no longer the
// global ones) and given the spin 2 about the global x axis, which is no
// principal axis, so that it tumbles. The initial spin is the global one:
// its angular momentum about the centre, worked out from the corners'
// lumped masses (1/8 each) and the given spin, L = I w with
// I = sum m (r.r 1 - r r), is the one the nodes' velocities carry at every
// history output, and so is its kinetic energy.
TEST(RigidSpin, AnInitialSpinIsGivenInTheGlobalAxes) {
  const double a = 30.0 / 57.29577951308232, ca = std::cos(a), sa = std::sin(a);
  const vec3 c0{1.0, 0.5, 0.25}, w{2.0, 0.0, 0.0}, v{0.4, -0.3, 0.2};
  std::vector<vec3> x0;
  for (const vec3& p : std::vector<vec3>{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0},
                                         {0, 0, 0.5}, {2, 0, 0.5}, {2, 1, 0.5}, {0, 1, 0.5}}) {
    const double dx = p[0] - c0[0], dy = p[1] - c0[1];
    x0.push_back({c0[0] + ca * dx - sa * dy, c0[1] + sa * dx + ca * dy, p[2]});
  }
  std::string d =
      "TITLE: A turned rigid block spun about the global x axis\nCONTROL: NDIME = 3, NDOFN = 6, NEULR = 1\n"
      "TIME: ENDTM = 1.0, DTUSER = 0.001\nOUTPUT: TOUTD = 0.1\nEND_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\n"
      "SET 'NODES'\n";
  char line[160];
  for (std::size_t n = 0; n < 8; ++n) {
    std::snprintf(line, sizeof line, "%zu %.17g %.17g %.17g\n", n + 1, x0[n][0], x0[n][1], x0[n][2]);
    d += line;
  }
  d += "9 7.0 7.0 7.0\nEND_SET\nEND_GEOMETRY_DEFINITION\n"
       "MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 1, ELASTI\nYOUNG = 1000, POISS = 0.3, DENS = 1.0\nEND_MATERIAL\n"
       "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n"
       "SET_DEFINITION\nELM_TYPE: RIGID, ELSNAM = 'BOX', NELEM = 1\nNNODE = 8, RBNODE = 9\n1 1 1 2 3 4 5 6 7 8\n"
       "END_ELEMENTS\nEND_SET\nHISTORY\nDISPLACEMENTS\n1 2 3 4 5 6 7 8 9\nEND_DISPLACEMENTS\n"
       "VELOCITIES\n1 2 3 4 5 6 7 8 9\nEND_VELOCITIES\nEND_HISTORY\n"
       "INITIAL_CONDITIONS\nVELOCITIES\n9 0.4 -0.3 0.2 2.0 0.0 0.0\nEND_VELOCITIES\nEND_INITIAL_CONDITIONS\n"
       "END_STRATEGY\nEND_DATA\n";
  tk::tmpdir dir;
  tk::spit(dir.file("turned.dat"), d);
  const tk::run_result r = tk::run_vosk({"turned.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("turned.rep"));

  // I w and the kinetic energy from the corners at the start
  vec3 l0{0, 0, 0};
  double e0 = 0.5 * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (const vec3& p : x0) {
    const vec3 q{p[0] - c0[0], p[1] - c0[1], p[2] - c0[2]};
    const vec3 u{w[1] * q[2] - w[2] * q[1], w[2] * q[0] - w[0] * q[2], w[0] * q[1] - w[1] * q[0]};
    const vec3 m{q[1] * u[2] - q[2] * u[1], q[2] * u[0] - q[0] * u[2], q[0] * u[1] - q[1] * u[0]};
    for (int i = 0; i < 3; ++i) l0[std::size_t(i)] += 0.125 * m[std::size_t(i)];
    e0 += 0.5 * 0.125 * (u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  }

  const rs::history vel = rs::read_history(dir.file("turned.@1.p19"));
  const rs::history dis = rs::read_history(dir.file("turned.@1.p11"));
  ASSERT_EQ(vel.labels, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ASSERT_GE(vel.times.size(), 10u);
  ASSERT_EQ(dis.times.size(), vel.times.size());
  const std::size_t nv = std::size_t(vel.nvals), nd = std::size_t(dis.nvals);
  for (std::size_t k = 0; k < vel.times.size(); ++k) {
    // the centre and its velocity from the corners (equal masses)
    vec3 c{0, 0, 0}, vc{0, 0, 0};
    for (std::size_t n = 0; n < 8; ++n)
      for (std::size_t i = 0; i < 3; ++i) {
        c[i] += 0.125 * (x0[n][i] + dis.values[k][nd * n + i]);
        vc[i] += 0.125 * vel.values[k][nv * n + i];
      }
    vec3 l{0, 0, 0};
    double e = 0.0;
    for (std::size_t n = 0; n < 8; ++n) {
      vec3 q, u;
      for (std::size_t i = 0; i < 3; ++i) {
        q[i] = x0[n][i] + dis.values[k][nd * n + i] - c[i];
        u[i] = vel.values[k][nv * n + i] - vc[i];
      }
      l[0] += 0.125 * (q[1] * u[2] - q[2] * u[1]);
      l[1] += 0.125 * (q[2] * u[0] - q[0] * u[2]);
      l[2] += 0.125 * (q[0] * u[1] - q[1] * u[0]);
      e += 0.5 * 0.125 * (u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    }
    e += 0.5 * (vc[0] * vc[0] + vc[1] * vc[1] + vc[2] * vc[2]);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(l[i], l0[i], 1e-6) << "t " << vel.times[k] << " L" << i + 1;
      EXPECT_NEAR(vc[i], v[i], 1e-9) << "t " << vel.times[k];
    }
    EXPECT_NEAR(e, e0, 1e-6 * e0) << "t " << vel.times[k];
  }
}
