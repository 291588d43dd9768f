// The explicit integration with a test element reached through the element
// dispatcher: a linear spring that holds one lumped mass, released from an
// offset, against the closed-form solution of the central-difference
// scheme; and the mass refresh when the element's mass-scaling factors grow.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "hand_model.h"
#include "input/fio.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/explit.h"
#include "mainp/lumass.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// The spring joins node 1 (fixed at x = 0) and node 2 (free along x at
// x = 1 when unstretched); the element lumps its mass m on node 2.
struct spring_data {
  double k = 50.0, m = 2.0;
  double critical = 0.05;  // the increment it reports
  bool grow = false;       // raise the mass-scaling factor of node 2 at the next INCDLT
  int incdlt_calls = 0;
} spring;

void spring_element(etask task, const elemnt_args& a) {
  using namespace npo_db;
  switch (task) {
    case etask::INCDLT:
      ctrl_db::upd_aemsc = false;  // as every element type does first
      ++spring.incdlt_calls;
      if (*a.deltc > spring.critical) *a.deltc = spring.critical;
      if (spring.grow) {
        emsca(2) = 4.0;
        ctrl_db::upd_aemsc = true;
        spring.grow = false;
      }
      break;
    case etask::LUMASS:
      emass(1, 2) += spring.m;
      emass(2, 2) += spring.m;
      outp_db::sumat += spring.m;
      break;
    case etask::RESVPL:
      resid(1, 2) += spring.k * (coora(1, 2) - 1.0);
      break;
    default:
      break;
  }
}

class SpringElement : public ::testing::Test {
 protected:
  void SetUp() override {
    spring = spring_data{};
    tk::hand_model(2, 2, {{-10000001, -10000002}, {1, -10000003}}, 1, 3);
    npo_db::coora(1, 2) = 1.0;
    elemnt_table::elem(2) = &spring_element;  // one TRUSS set: the spring
    esets_db::nelms(2) = 1;
    esets_db::elsets();
  }
  tk::card_deck deck{""};
};

TEST_F(SpringElement, AReleaseFromAnOffsetOscillatesWithTheDiscretePeriod) {
  const double u0 = 0.01, dt = 0.01, m = spring.m, k = spring.k;
  lumass(true);
  EXPECT_EQ(npo_db::ymass(1), 1.0 / m);
  EXPECT_EQ(deck.listing().back(), "Total Mass of the System (Without Point Masses):  0.2000000E+01");

  npo_db::coora(1, 2) = 1.0 + u0;
  npo_db::resid.fill(0.0);
  elemnt(etask::RESVPL);
  ctrl_db::dtime = dt;
  ctrl_db::dtold = 0.0;  // a new problem: the first step is a half step

  // With the half-step start the scheme gives u(n) = u0 cos(n theta), where
  // cos(theta) = 1 - (omega dt)^2 / 2.
  const double omega = std::sqrt(k / m);
  const double theta = std::acos(1.0 - omega * omega * dt * dt / 2.0);
  const int nsteps = 4000;  // about 32 periods
  bool flag = true;
  double worst = 0.0, e0 = 0.5 * k * u0 * u0, emin = e0, emax = e0;
  std::vector<double> u(nsteps + 1);
  u[0] = u0;
  for (int n = 1; n <= nsteps; ++n) {
    explit(flag);
    ctrl_db::ttime += dt;
    npo_db::resid.fill(0.0);
    elemnt(etask::RESVPL);
    u[n] = npo_db::coora(1, 2) - 1.0;
    worst = std::max(worst, std::abs(u[n] - u0 * std::cos(n * theta)));
    // Kinetic energy with the central velocity at step n-1.
    if (n >= 2) {
      const double v = (u[n] - u[n - 2]) / (2.0 * dt);
      const double e = 0.5 * m * v * v + 0.5 * k * u[n - 1] * u[n - 1];
      emin = std::min(emin, e);
      emax = std::max(emax, e);
    }
  }
  EXPECT_LT(worst, 1e-11);
  EXPECT_EQ(npo_db::coora(2, 2), 0.0);  // the fixed directions never move
  EXPECT_EQ(npo_db::coora(1, 1), 0.0);

  // The period from the upward zero crossings, against 2 pi sqrt(m/k): the
  // scheme shortens it by about (omega dt)^2 / 24.
  std::vector<double> ups;
  for (int n = 1; n <= nsteps; ++n)
    if (u[n - 1] < 0.0 && u[n] >= 0.0) ups.push_back((n - 1 + u[n - 1] / (u[n - 1] - u[n])) * dt);
  ASSERT_GE(ups.size(), 20u);
  const double period = (ups.back() - ups.front()) / double(ups.size() - 1);
  const double exact = 2.0 * std::numbers::pi * std::sqrt(m / k);
  const double discrete = 2.0 * std::numbers::pi * dt / theta;
  EXPECT_NEAR(period, discrete, 1e-5 * exact);
  EXPECT_LT(period, exact);
  EXPECT_LT((exact - period) / exact, 1.1 * omega * omega * dt * dt / 24.0);

  // The energy stays within a band of order (omega dt)^2: no drift.
  EXPECT_LT((emax - emin) / e0, omega * omega * dt * dt);
}

TEST_F(SpringElement, GrownFactorsRebuildTheMassesOnceWithTheAutomaticFactor) {
  ASSERT_EQ(fio::open(58, deck.dir().file("deck.deb"), {fio::form::formatted, fio::status::replace}), 0);
  ctrl_db::aemsc = true;
  ctrl_db::ascal = true;
  ctrl_db::dtscal = 0.5, ctrl_db::tdtsca = 0.2;  // no thermal set: the thermal increment is 0.2
  spring.grow = true;
  lumass(true);
  // The first INCDLT raised the factor; the rebuild's INCDLT did not.
  EXPECT_EQ(spring.incdlt_calls, 2);
  fio::flush(58);
  EXPECT_EQ(tk::lines_of(deck.dir().file("deck.deb")).size(), 1u);
  const double mscal = 0.2 / (0.5 * 0.05);
  EXPECT_DOUBLE_EQ(ctrl_db::mscal, mscal);
  EXPECT_DOUBLE_EQ(npo_db::emass(1, 2), 2.0 * mscal);
  EXPECT_DOUBLE_EQ(npo_db::ymass(1), 1.0 / (2.0 * mscal * 4.0));
}

}  // namespace
