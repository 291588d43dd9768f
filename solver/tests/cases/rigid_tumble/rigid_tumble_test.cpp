// A free rigid body of six unit particles at irregular places (tumble.dat),
// spun about an axis that is not principal: over 2 s its angular momentum
// about the centre keeps its direction and length, and its kinetic energy
// and momentum stay what they were. The particles' places at t = 2 agree
// with an independent integration of the free motion (free_body.py: the
// angular momentum in space constant, L = I w0 = (2.745, 19.1591667,
// 4.7041667) from the particles and the spin w0 = (1, 2, 0.5) given in the
// global axes, w = R I^-1 R^T L, R by fourth-order Runge-Kutta in 20000
// steps).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(RigidTumble, AFreeBodyKeepsItsAngularMomentumEnergyAndMomentum) {
  tk::tmpdir dir;
  tk::spit(dir.file("tumble.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/rigid_tumble/tumble.dat"));
  const tk::run_result r = tk::run_vosk({"tumble.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("tumble.rep"));
  const rs::history dis = rs::read_history(dir.file("tumble.@1.p11"));
  const rs::history vel = rs::read_history(dir.file("tumble.@1.p19"));
  ASSERT_EQ(dis.labels, (std::vector<int>{1, 2, 3, 4, 5, 6, 20}));
  ASSERT_EQ(vel.labels, dis.labels);
  ASSERT_EQ(dis.times.size(), 41u);  // every 0.05 s
  ASSERT_EQ(vel.times.size(), 41u);
  using v3 = std::array<double, 3>;
  const v3 x0[6] = {{0.0, 0.0, 0.0}, {3.0, 0.2, 0.1}, {0.5, 1.5, -0.3}, {1.2, 0.4, 0.9}, {2.1, 1.1, 0.6}, {-0.4, 0.7, 0.2}};
  v3 l0{}, p0{};
  double e0 = 0.0, size = 0.0;
  for (std::size_t k = 0; k < dis.times.size(); ++k) {
    v3 x[6], v[6], c{}, l{}, p{};
    double e = 0.0;
    for (int i = 0; i < 6; ++i)
      for (int a = 0; a < 3; ++a) {
        x[i][a] = x0[i][a] + dis.values[k][std::size_t(6 * i + a)];
        v[i][a] = vel.values[k][std::size_t(6 * i + a)];
        c[a] += x[i][a] / 6.0;
      }
    for (int i = 0; i < 6; ++i) {
      const v3 d{x[i][0] - c[0], x[i][1] - c[1], x[i][2] - c[2]};
      l[0] += d[1] * v[i][2] - d[2] * v[i][1];
      l[1] += d[2] * v[i][0] - d[0] * v[i][2];
      l[2] += d[0] * v[i][1] - d[1] * v[i][0];
      for (int a = 0; a < 3; ++a) {
        p[a] += v[i][a];
        e += 0.5 * v[i][a] * v[i][a];
      }
    }
    if (k == 0) {
      l0 = l, p0 = p, e0 = e;
      size = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
      // The momentum 6 v of the master's velocity (0.3, -0.2, 0.1).
      EXPECT_NEAR(p[0], 1.8, 1e-12);
      EXPECT_NEAR(p[1], -1.2, 1e-12);
      EXPECT_NEAR(p[2], 0.6, 1e-12);
      // I w0 of the spin given in the global axes
      EXPECT_NEAR(l[0], 2.7450000, 1e-6);
      EXPECT_NEAR(l[1], 19.1591667, 1e-6);
      EXPECT_NEAR(l[2], 4.7041667, 1e-6);
      continue;
    }
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(l[a], l0[a], 1e-6 * size) << "t " << dis.times[k] << " component " << a + 1;
      EXPECT_NEAR(p[a], p0[a], 1e-12) << "t " << dis.times[k];
    }
    EXPECT_NEAR(e, e0, 1e-9 * e0) << "t " << dis.times[k];
  }
  // The places at t = 2 (displacements of the six particles).
  const v3 want[6] = {{2.715987, -0.184416, -0.127051},  {-1.929469, 0.074808, 2.249154}, {1.346349, -0.335014, 0.059619},
                      {0.100348, -0.756013, -0.413438}, {-1.423535, -0.632125, 0.453995}, {2.790320, -0.567240, -1.022278}};
  EXPECT_NEAR(dis.times.back(), 2.0, 1e-9);
  for (int i = 0; i < 6; ++i)
    for (int a = 0; a < 3; ++a)
      EXPECT_NEAR(dis.values.back()[std::size_t(6 * i + a)], want[i][a], 2e-5) << "particle " << i + 1 << " " << a + 1;
}
