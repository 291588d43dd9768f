// Euler's equations of a node turning in its own axes: the velocities the
// update leaves and the rotation increment of the step satisfy the balance
// of angular momentum exp(theta) I w = I w0 (the momentum in space kept over
// the turn) and keep the energy w . I w; nodes without the term (equal
// inertias, a spin about a principal axis, a rotation that is not three
// equations, no nodal system, a rotation without mass of its own) keep
// their velocities bit for bit.
#include <gtest/gtest.h>

#include <cmath>

#include "beame/expot8.h"
#include "hand_model.h"
#include "mainp/ctrl_db.h"
#include "mainp/gyroscopic.h"
#include "mainp/npo_db.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

class GyroscopicTerm : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }

  // One node, translations 1-3 and rotations 4-6 as the given codes, in a
  // nodal system; inertias i, velocities w.
  void node(const std::vector<int>& codes, const double* i, const double* w) {
    tk::hand_model(3, 6, {codes}, 6);
    ctrl_db::neulr = 9;
    npo_db::naeul(1) = true;
    for (int k = 1; k <= 6; ++k) {
      npo_db::ymass(k) = 1.0;
      npo_db::veloc(k) = 0.1 * k;
      npo_db::ddisp(k) = 0.1 * k * dt;
    }
    for (int k = 0; k < 3; ++k) {
      npo_db::ymass(4 + k) = 1.0 / i[k];
      npo_db::veloc(4 + k) = w[k];
      npo_db::ddisp(4 + k) = w[k] * dt;
    }
  }
  const double dt = 0.01;
};

TEST_F(GyroscopicTerm, TheTurnKeepsTheMomentumInSpaceAndTheEnergy) {
  const double inertia[3] = {1.0, 2.5, 4.0}, w0[3] = {3.0, -1.0, 2.0};
  node({1, 2, 3, 4, 5, 6}, inertia, w0);
  gyroscopic(dt, npo_db::ymass, npo_db::veloc, npo_db::ddisp);
  double w[3], theta[3], r[9];
  for (int k = 0; k < 3; ++k) {
    w[k] = npo_db::veloc(4 + k);
    theta[k] = npo_db::ddisp(4 + k);
  }
  expot8(theta, r);
  for (int a = 0; a < 3; ++a) {
    double l = 0.0;
    for (int k = 0; k < 3; ++k) l += r[a + 3 * k] * inertia[k] * w[k];
    EXPECT_NEAR(l, inertia[a] * w0[a], 1e-14) << a;
  }
  double e = 0.0, e0 = 0.0;
  for (int k = 0; k < 3; ++k) {
    e += inertia[k] * w[k] * w[k];
    e0 += inertia[k] * w0[k] * w0[k];
  }
  EXPECT_NEAR(e, e0, 1e-13 * e0);
  // Euler's equations to first order: I dw/dt = -(w x I w); the turn the
  // mean velocity of the step times dt, to second order; the translations
  // untouched.
  const double g[3] = {(inertia[1] - inertia[2]) * w0[1] * w0[2], (inertia[2] - inertia[0]) * w0[2] * w0[0],
                       (inertia[0] - inertia[1]) * w0[0] * w0[1]};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR((w[k] - w0[k]) / dt, g[k] / inertia[k], 0.05 * std::abs(g[k] / inertia[k]) + 1e-9) << k;
    EXPECT_NEAR(theta[k], dt * (w0[k] + w[k]) / 2.0, 1e-5) << k;
    EXPECT_EQ(npo_db::veloc(1 + k), 0.1 * (1 + k));
  }
}

TEST_F(GyroscopicTerm, NodesWithoutTheTermKeepTheirBits) {
  const double aniso[3] = {1.0, 2.5, 4.0}, iso[3] = {2.0, 2.0, 2.0}, stand_in[3] = {1.0, 2.5, 1.0e20};
  const double general[3] = {3.0, -1.0, 2.0}, principal[3] = {0.0, 0.0, 7.0};
  struct row {
    const char* what;
    std::vector<int> codes;
    const double* inertia;
    const double* w;
    bool system;
  } rows[] = {
      {"equal inertias", {1, 2, 3, 4, 5, 6}, iso, general, true},
      {"spin about a principal axis", {1, 2, 3, 4, 5, 6}, aniso, principal, true},
      {"a fixed rotation", {1, 2, 3, 4, 5, -10000001}, aniso, general, true},
      {"no nodal system", {1, 2, 3, 4, 5, 6}, aniso, general, false},
      {"a rotation with the stand-in mass of no mass", {1, 2, 3, 4, 5, 6}, stand_in, general, true},
  };
  for (const row& c : rows) {
    node(c.codes, c.inertia, c.w);
    npo_db::naeul(1) = c.system;
    const rvec v = npo_db::veloc, d = npo_db::ddisp;
    gyroscopic(dt, npo_db::ymass, npo_db::veloc, npo_db::ddisp);
    for (int k = 1; k <= 6; ++k) {
      EXPECT_EQ(npo_db::veloc(k), v(k)) << c.what << " " << k;
      EXPECT_EQ(npo_db::ddisp(k), d(k)) << c.what << " " << k;
    }
    tk::reset_all();
  }
}

}  // namespace
