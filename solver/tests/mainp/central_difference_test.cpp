// The explicit central-difference update with the nodal arrays set by hand:
// the half-step start, loads and prescribed velocities through their curves,
// dependent and fixed degrees of freedom, the periodic re-assembly, damping,
// base excitation, contact forces, selective mass scaling and the nodal
// velocities.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "hand_model.h"
#include "mainp/cms_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/damp_db.h"
#include "mainp/explit.h"
#include "mainp/kinc_db.h"
#include "mainp/lumass.h"
#include "mainp/npo_db.h"
#include "mainp/sms_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

constexpr int fixed1 = -10000001, fixed2 = -10000002, fixed3 = -10000003;

class CentralDifference : public ::testing::Test {
 protected:
  tk::card_deck deck{""};  // the listing of lumass goes to the deck's listing file
};

// Node 1 is fixed at x = 0; node 2 at x = 1 moves along x (equation 1) and
// carries the point mass m; a spring of stiffness k joins them.
void spring_and_mass(double m) {
  tk::hand_model(2, 2, {{fixed1, fixed2}, {1, fixed3}}, 1, 3);
  npo_db::coora(1, 2) = 1.0;
  cms_db::nconm = 1;
  cms_db::nodcms.allocate(1);
  cms_db::nodcms(1) = 20;
  cms_db::cmass.allocate(2, 1);
  cms_db::cmass(1, 1) = cms_db::cmass(2, 1) = m;
  lumass(true);
}

TEST_F(CentralDifference, TheFirstStepOfANewProblemAddsHalfAnIncrementOfAcceleration) {
  spring_and_mass(4.0);
  npo_db::resid(1, 2) = -2.0;  // pulls the mass towards +x: acceleration 0.5
  ctrl_db::dtime = 0.1;
  ctrl_db::dtold = 0.0;
  bool flag = true;
  explit(flag);
  EXPECT_DOUBLE_EQ(npo_db::acelr(1), 0.5);
  EXPECT_DOUBLE_EQ(npo_db::veloc(1), 0.5 * 0.05);
  EXPECT_DOUBLE_EQ(npo_db::ddisp(1), 0.5 * 0.05 * 0.1);
  EXPECT_DOUBLE_EQ(npo_db::coora(1, 2), 1.0 + 0.5 * 0.05 * 0.1);
  EXPECT_DOUBLE_EQ(npo_db::coorc(1, 2), 1.0);
  EXPECT_EQ(ctrl_db::dtold, 0.1);
  EXPECT_TRUE(flag);  // without contact the flag stays set
  // The next step uses the mean of the two increments.
  ctrl_db::dtime = 0.3;
  explit(flag);
  EXPECT_DOUBLE_EQ(npo_db::veloc(1), 0.5 * 0.05 + 0.5 * 0.2);
  EXPECT_EQ(ctrl_db::jstep, 2);
}

// Node 1: x equation 1, y prescribed (row 1); node 2: x the slave of
// equation 1 (factor 0.25) and of row 1 (factor 2), y without equation;
// node 3: x fixed (row 2), y equation 2. One velocity set gives row 1 the
// velocity 3 with the factor 2 and a curve of value 0.5.
void constrained_nodes() {
  tk::hand_model(2, 2, {{1, fixed1}, {-1, 0}, {fixed2, 2}}, 2, 2, 1);
  tk::slaves({{{1, 0.25}, {fixed1, 2.0}}});
  kinc_db::velor(1, 1) = 3.0;
  kinc_db::velor(3, 1) = 2.0;
  kinc_db::lcvel(1) = 1;
  tk::constant_curves({0.5});
  npo_db::ymass.fill(1.0);
  npo_db::veloc(1) = 4.0;
  npo_db::veloc(2) = -1.0;
  ctrl_db::dtime = ctrl_db::dtold = 0.1;
}

TEST_F(CentralDifference, PrescribedDependentAndFixedDegreesOfFreedomMoveByTheirCodes) {
  constrained_nodes();
  bool flag = true;
  for (int step = 1; step <= 3; ++step) {
    explit(flag);
    // The combined prescribed velocity: curve 0.5 times factor 2 times 3.
    EXPECT_EQ(kinc_db::velor(1, 2), 3.0);
    EXPECT_EQ(kinc_db::velor(2, 2), 0.0);
    EXPECT_NEAR(npo_db::coora(1, 1), step * 0.4, 1e-14);
    EXPECT_NEAR(npo_db::coora(2, 1), step * 0.3, 1e-14);  // exactly velor * dtime a step
    EXPECT_NEAR(npo_db::coora(1, 2), step * (0.25 * 0.4 + 2.0 * 0.3), 1e-14);
    EXPECT_EQ(npo_db::coora(2, 2), 0.0);  // no equation
    EXPECT_EQ(npo_db::coora(1, 3), 0.0);  // fixed
    EXPECT_NEAR(npo_db::coora(2, 3), -step * 0.1, 1e-14);
  }
  // Nodal velocities without smoothing.
  EXPECT_EQ(npo_db::velnp(1, 1), 4.0);
  EXPECT_EQ(npo_db::velnp(2, 1), 3.0);
  EXPECT_EQ(npo_db::velnp(1, 2), 0.25 * 4.0 + 2.0 * 3.0);
  EXPECT_EQ(npo_db::velnp(2, 2), 0.0);
  EXPECT_EQ(npo_db::velnp(1, 3), 0.0);
  EXPECT_EQ(npo_db::velnp(2, 3), -1.0);
}

TEST_F(CentralDifference, SmoothedNodalVelocitiesAreARunningMeanExceptForPrescribedOnes) {
  constrained_nodes();
  ctrl_db::vefac = 1.0;
  npo_db::velnp.fill(8.0);
  bool flag = true;
  explit(flag);
  EXPECT_EQ(npo_db::velnp(1, 1), (8.0 + 4.0) / 2.0);
  EXPECT_EQ(npo_db::velnp(2, 1), 3.0);  // prescribed: not smoothed
  EXPECT_EQ(npo_db::velnp(1, 2), (8.0 + 7.0) / 2.0);
  EXPECT_EQ(npo_db::velnp(2, 2), 0.0);
  EXPECT_EQ(npo_db::velnp(2, 3), (8.0 - 1.0) / 2.0);
}

TEST_F(CentralDifference, LoadSetsActWithTheirCurvesAndFactors) {
  tk::hand_model(2, 2, {{1, 2}}, 2);
  ctrl_db::nload = 2;
  npo_db::force.allocate(3, 3);
  npo_db::force(1, 1) = 10.0, npo_db::force(2, 1) = -4.0, npo_db::force(3, 1) = 3.0;
  npo_db::force(1, 2) = 1.0, npo_db::force(2, 2) = 0.0, npo_db::force(3, 2) = 8.0;
  npo_db::loass.allocate(2);
  npo_db::loass(1) = 1, npo_db::loass(2) = 2;
  tk::constant_curves({0.5, 0.25});
  npo_db::resid(1, 1) = 1.0;
  npo_db::ymass.fill(0.5);
  ctrl_db::dtime = ctrl_db::dtold = 1.0;
  bool flag = true;
  explit(flag);
  // Set 1 counts 0.5 * 3 = 1.5 times, set 2 0.25 * 8 = 2 times.
  EXPECT_EQ(npo_db::force(1, 3), 15.0 + 2.0);
  EXPECT_EQ(npo_db::force(2, 3), -6.0);
  EXPECT_EQ(npo_db::acelr(1), -(1.0 - 17.0) * 0.5);
  EXPECT_EQ(npo_db::acelr(2), -(0.0 + 6.0) * 0.5);
  EXPECT_EQ(npo_db::force(1, 1), 10.0);  // the load vectors stay
}

// A moving constraint (one dependent node here) re-assembles loads and
// masses at every 20th call of the process; without one nothing is
// re-assembled.
void stale_masses_and_loads(int ndepd) {
  tk::hand_model(2, 2, {{1, 2}, {-1, fixed1}}, 2, 1);
  tk::slaves({{{1, 0.5}}});
  kinc_db::ndepd = ndepd;
  // The dependent node's table entry: node 2 follows node 1.
  kinc_db::nndpd.allocate(3, std::max(ndepd, 1));
  kinc_db::distd.allocate(3, std::max(ndepd, 1));
  if (ndepd > 0) {
    kinc_db::nndpd(1, 1) = 2;
    kinc_db::nndpd(2, 1) = 1;
  }
  npo_db::emass(1, 1) = 2.0, npo_db::emass(2, 1) = 3.0, npo_db::emass(1, 2) = 8.0;
  npo_db::ymass.fill(1.0);  // not the inverse of the nodal masses
  ctrl_db::nload = 1;
  npo_db::loadv.allocate(2, 2, 1);
  npo_db::loadv(1, 2, 1) = 6.0;
  npo_db::force.allocate(3, 2);
  npo_db::force(1, 1) = 99.0;
  npo_db::loass.allocate(1);
  ctrl_db::dtime = 1e-3;
}

TEST_F(CentralDifference, MovingConstraintsReassembleAtEveryTwentiethCallOfTheProcess) {
  stale_masses_and_loads(1);
  ctrl_db::jstep = 17;  // calls made in earlier strategies
  bool flag = true;     // a new strategy starts
  for (int call = 18; call <= 19; ++call) {
    explit(flag);
    EXPECT_EQ(npo_db::ymass(1), 1.0) << call;
    EXPECT_EQ(npo_db::force(1, 1), 99.0) << call;
  }
  explit(flag);  // the third step of this strategy is the 20th call
  EXPECT_EQ(ctrl_db::jstep, 20);
  EXPECT_EQ(npo_db::ymass(1), 1.0 / (2.0 + 8.0 * 0.25));
  EXPECT_EQ(npo_db::ymass(2), 1.0 / 3.0);
  EXPECT_EQ(npo_db::force(1, 1), 3.0);  // the slave's load, half on its master
  EXPECT_EQ(npo_db::force(2, 1), 0.0);
  // The scaled masses take their place with automatic element mass scaling.
  ctrl_db::aemsc = true;
  npo_db::emsca(1) = 2.0;
  ctrl_db::jstep = 39;
  explit(flag);
  EXPECT_EQ(npo_db::ymass(1), 1.0 / (4.0 + 8.0 * 0.25));
  EXPECT_EQ(npo_db::amass(2, 1), 6.0);
}

TEST_F(CentralDifference, WithoutMovingConstraintsNothingIsReassembled) {
  stale_masses_and_loads(0);
  bool flag = true;
  for (int call = 1; call <= 40; ++call) explit(flag);
  EXPECT_EQ(npo_db::ymass(1), 1.0);
  EXPECT_EQ(npo_db::force(1, 1), 99.0);
}

TEST_F(CentralDifference, DampingActsByItsType) {
  tk::hand_model(2, 2, {{1, 2}}, 2);
  npo_db::ymass.fill(1.0);
  ctrl_db::dtime = ctrl_db::dtold = 0.1;
  damp_db::ndamp = 1;
  bool flag = true;

  // Standard damping scales the velocities before the acceleration is added.
  damp_db::dtype = 1;
  damp_db::damp.allocate(2);
  damp_db::damp(1) = 0.5;
  npo_db::veloc(1) = 2.0, npo_db::veloc(2) = 2.0;
  npo_db::resid(1, 1) = -1.0;
  explit(flag);
  EXPECT_DOUBLE_EQ(npo_db::veloc(1), 2.0 * (1.0 - 2.0 * 0.5 * 0.1) + 1.0 * 0.1);
  EXPECT_DOUBLE_EQ(npo_db::veloc(2), 2.0);

  // Non-viscous damping adds a force against the velocity.
  damp_db::dtype = 2;
  damp_db::damp(2) = 0.25;
  npo_db::veloc(1) = npo_db::veloc(2) = -1.0;
  npo_db::resid(1, 1) = 0.0, npo_db::resid(2, 1) = -4.0;
  explit(flag);
  EXPECT_DOUBLE_EQ(npo_db::acelr(2), -(-4.0 - 0.25 * 4.0));

  // Rayleigh damping: the accumulated displacement holds the increments of
  // the steps before the current one.
  damp_db::dtype = 3;
  damp_db::dampr.allocate(2, 2);
  damp_db::dispr.allocate(2);
  damp_db::stifr.allocate(2);
  npo_db::ddisp.fill(0.0);
  npo_db::resid.fill(0.0);
  npo_db::veloc.fill(1.0);
  double sum = 0.0;
  for (int n = 1; n <= 3; ++n) {
    explit(flag);
    EXPECT_DOUBLE_EQ(damp_db::dispr(1), sum) << n;
    sum += npo_db::ddisp(1);
  }
}

TEST_F(CentralDifference, BaseExcitationAcceleratesTheFreeDegreesOfFreedomOfItsDirection) {
  tk::hand_model(2, 2, {{1, 2}, {3, 4}}, 4);
  npo_db::ymass.fill(0.25);
  ctrl_db::ifunc = 0;
  ctrl_db::ifixd = 2;
  ctrl_db::nacce = 3;
  ctrl_db::dtrec = 0.1;
  ctrl_db::tbega = 0.05;
  npo_db::acceg.allocate(3, 2);
  npo_db::acceg(2, 2) = 2.0, npo_db::acceg(3, 2) = 4.0;
  npo_db::acceg(2, 1) = npo_db::acceg(3, 1) = 100.0;  // direction 1 is not excited
  ctrl_db::ttime = 0.2;  // 0.15 after the start: halfway between samples 2 and 3
  ctrl_db::dtime = ctrl_db::dtold = 0.01;
  bool flag = true;
  explit(flag);
  EXPECT_NEAR(npo_db::acelr(2), -3.0, 1e-12);
  EXPECT_NEAR(npo_db::acelr(4), -3.0, 1e-12);
  EXPECT_EQ(npo_db::acelr(1), 0.0);
  EXPECT_EQ(npo_db::acelr(3), 0.0);
  EXPECT_NEAR(ctrl_db::xbase(1), 3.0, 1e-12);
  EXPECT_NEAR(ctrl_db::xbase(2), 0.03, 1e-14);
  EXPECT_NEAR(ctrl_db::xbase(3), 0.03 * 0.01, 1e-16);
  // Before the start, and past the last sample, the excitation is 0.
  for (double t : {0.04, 0.26}) {
    ctrl_db::ttime = t;
    explit(flag);
    EXPECT_EQ(npo_db::acelr(2), 0.0) << t;
    EXPECT_EQ(ctrl_db::xbase(1), 0.0) << t;
  }
}

TEST_F(CentralDifference, ContactForcesGoThroughTheFirstRowsOfTheCodes) {
  // Three degrees of freedom per node in 2-D: the contact forces have two rows.
  tk::hand_model(2, 3, {{1, 2, 3}, {4, -1, 5}}, 5);
  tk::slaves({{{3, 0.5}}});
  npo_db::ymass.fill(1.0);
  ctrl_db::numct = 1;
  ctrl_db::ndimc = 2;
  npo_db::fcont.allocate(2, 2);
  npo_db::fcont(1, 1) = 1.0, npo_db::fcont(2, 1) = 2.0, npo_db::fcont(1, 2) = 3.0, npo_db::fcont(2, 2) = 4.0;
  ctrl_db::dtime = ctrl_db::dtold = 0.1;
  bool flag = true;
  explit(flag);
  EXPECT_FALSE(flag);
  EXPECT_EQ(npo_db::acelr(1), -1.0);
  EXPECT_EQ(npo_db::acelr(2), -2.0);
  EXPECT_EQ(npo_db::acelr(3), -0.5 * 4.0);  // the slave's force on its master
  EXPECT_EQ(npo_db::acelr(4), -3.0);
  EXPECT_EQ(npo_db::acelr(5), 0.0);  // the third row takes no contact force
}

TEST_F(CentralDifference, SelectiveMassScalingAddsTheFibreMeanAcceleration) {
  tk::hand_model(2, 2, {{1, 2}, {3, fixed1}, {4, 5}}, 5, 1);
  npo_db::ymass.fill(0.5);
  npo_db::resid(1, 1) = 2.0, npo_db::resid(1, 2) = 4.0, npo_db::resid(2, 1) = 6.0;
  using namespace sms_db;
  selective_mass_scaling = true;
  sms_nf = 1, sms_nnf = 3;
  sms_fibre.allocate(3, 1);
  sms_fibre(1, 1) = 1, sms_fibre(2, 1) = 2;  // node 3 is not in the fibre
  sms_mf.allocate(2, 1);
  sms_mf(1, 1) = 4.0, sms_mf(2, 1) = 0.5;
  sms_faux.allocate(2, 1);
  ctrl_db::dtime = ctrl_db::dtold = 0.1;
  bool flag = true;
  explit(flag);
  // Fibre force in x: -(2 + 4), in y: -6 (node 2 is fixed in y); over the mass 4.
  EXPECT_EQ(npo_db::acelr(1), -2.0 * 0.5 * 0.5 + -6.0 / 4.0);
  EXPECT_EQ(npo_db::acelr(3), -4.0 * 0.5 * 0.5 + -6.0 / 4.0);
  EXPECT_EQ(npo_db::acelr(2), -6.0 * 0.5 * 0.5 + -6.0 / 4.0);
  EXPECT_EQ(npo_db::acelr(4), 0.0);
}

TEST(VectorAssembly, CodesAddToEquationsMastersOrNothing) {
  kinc_db::reset();
  tk::slaves({{{2, 0.5}, {0, 7.0}, {-10000001, 9.0}, {3, 0.25}}});
  // Equation 1, the slave, fixed, no equation, the never-assigned code, equation 3.
  const int lm[] = {1, -1, -10000001, 0, -10000000, 3};
  const double v[] = {1.0, 8.0, 100.0, 100.0, 100.0, 2.0};
  double g[3] = {0.0, 0.0, 0.0};
  ensve1(6, lm, v, g, kinc_db::npsdf, kinc_db::nesdf, kinc_db::ftsdf);
  EXPECT_EQ(g[0], 1.0);
  EXPECT_EQ(g[1], 4.0);
  EXPECT_EQ(g[2], 2.0 + 2.0);
  // The two-dimensional form gives the same.
  imat lm2(3, 2);
  rmat v2(3, 2);
  for (int i = 0; i < 6; ++i) lm2.flat(i) = lm[i], v2.flat(i) = v[i];
  double g2[3] = {0.0, 0.0, 0.0};
  ensve2(3, 2, lm2, v2, g2, kinc_db::npsdf, kinc_db::nesdf, kinc_db::ftsdf);
  EXPECT_EQ(std::vector<double>(g2, g2 + 3), std::vector<double>(g, g + 3));
  kinc_db::reset();
}

// The gather of ensve1's additions per equation, on four threads with the
// update's grain at one value: equation 1 takes 1e16, then 1, then -1e16
// from three values, which sums to 0 in that order (1e16 + 1 rounds to 1e16)
// and to 1 in any other; equation 2 takes a value and, through dependent 1,
// half of another; equation 3 only dependent 2's quarter. The sums are those
// of ensve1, bit for bit, added onto a vector or into a cleared one; the
// table is built again when a code or a factor changes, and only then.
TEST(VectorAssembly, TheGatherPerEquationOnThreadsAddsAsEnsve1) {
  kinc_db::reset();
  tk::slaves({{{2, 0.5}, {-10000001, 9.0}}, {{3, 0.25}, {0, 7.0}}});
  std::vector<int> lm = {1, 1, 2, -1, 0, -10000002, 1, -2};
  const std::vector<double> v = {1e16, 1.0, 3.0, 8.0, 5.0, 6.0, -1e16, 4.0};
  const int n = int(lm.size());
  const int most = omp_get_max_threads();
  omp_set_num_threads(4);
  {
    tk::small_grains grains(1);
    equation_gather gather;
    const auto check = [&](const std::vector<double>& expect) {
      const std::vector<double> start = {0.0, 0.5, 0.5, 0.5, 0.5};
      std::vector<double> serial = start, added = start, cleared = start;
      ensve1(n, lm.data(), v.data(), serial.data(), kinc_db::npsdf, kinc_db::nesdf, kinc_db::ftsdf);
      gather.add(n, lm.data(), v.data(), added.data(), kinc_db::npsdf, kinc_db::nesdf, kinc_db::ftsdf);
      gather.assign(n, lm.data(), v.data(), cleared.data(), 4, kinc_db::npsdf, kinc_db::nesdf, kinc_db::ftsdf);
      for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(added[k]), std::bit_cast<std::uint64_t>(serial[k])) << k;
        EXPECT_EQ(added[k], start[k] + expect[k]) << k;
        EXPECT_EQ(cleared[k], k < 4 ? expect[k] : 0.5) << k;
      }
    };
    check({0.0, 3.0 + 4.0, 1.0, 0.0, 0.0});
    EXPECT_EQ(gather.builds(), 1);
    check({0.0, 3.0 + 4.0, 1.0, 0.0, 0.0});
    EXPECT_EQ(gather.builds(), 1);
    lm[4] = 4;  // the value 5 now goes to equation 4
    check({0.0, 3.0 + 4.0, 1.0, 5.0, 0.0});
    EXPECT_EQ(gather.builds(), 2);
    kinc_db::ftsdf(3) = 0.5;  // dependent 2's factor doubles
    check({0.0, 3.0 + 4.0, 2.0, 5.0, 0.0});
    EXPECT_EQ(gather.builds(), 3);
  }
  omp_set_num_threads(most);
  kinc_db::reset();
}

}  // namespace

// A sheet of 1 000 nodes, three degrees of freedom each: mostly equations,
// every seventh node's z prescribed and every eleventh node's x a slave of
// the equation before it, with forces, masses and velocities that differ
// from node to node. Five steps on one thread and then, from the same
// start, on four threads (the grains lowered to 7 items, so that every
// loop of the update splits into four blocks): every nodal and equation
// array ends bit for bit the same, the items at the ends of the blocks
// included.
TEST_F(CentralDifference, TheUpdateOnSeveralThreadsIsThatOfOneThread) {
  constexpr int nn = 1000;
  const auto build = [] {
    std::vector<std::vector<int>> codes(nn, std::vector<int>(3, 0));
    std::vector<std::vector<std::pair<int, double>>> slave;
    int neq = 0;
    for (int n = 0; n < nn; ++n)
      for (int i = 0; i < 3; ++i) {
        if (i == 2 && n % 7 == 3) {
          codes[std::size_t(n)][2] = -10000001;
        } else if (i == 0 && n % 11 == 5) {
          slave.push_back({{neq, 0.5}, {-10000001, 0.25}});
          codes[std::size_t(n)][0] = -int(slave.size());
        } else {
          codes[std::size_t(n)][std::size_t(i)] = ++neq;
        }
      }
    tk::hand_model(3, 3, codes, neq, 1, 1);
    tk::slaves(slave);
    kinc_db::velor(1, 1) = 2.0;  // row 1 at 2, factor 1, curve 1
    kinc_db::velor(2, 1) = 1.0;
    kinc_db::lcvel(1) = 1;
    tk::constant_curves({1.0});
    for (int k = 1; k <= neq; ++k) {
      npo_db::ymass(k) = 1.0 / (1.0 + 0.001 * k);
      npo_db::veloc(k) = std::sin(0.37 * k);
    }
    for (int n = 1; n <= nn; ++n)
      for (int i = 1; i <= 3; ++i) {
        npo_db::coora(i, n) = n + 0.1 * i;
        npo_db::resid(i, n) = std::cos(0.11 * n + i);
      }
    ctrl_db::vefac = 0.5;
    ctrl_db::dtime = ctrl_db::dtold = 1.0e-3;
    ctrl_db::jstep = 0;
  };
  const auto run = [](std::vector<std::vector<double>>& out) {
    bool flag = true;
    for (int s = 0; s < 5; ++s) explit(flag);
    out = {{npo_db::coora.begin(), npo_db::coora.end()}, {npo_db::coorc.begin(), npo_db::coorc.end()},
           {npo_db::velnp.begin(), npo_db::velnp.end()}, {npo_db::veloc.begin(), npo_db::veloc.end()},
           {npo_db::acelr.begin(), npo_db::acelr.end()}, {npo_db::ddisp.begin(), npo_db::ddisp.end()}};
  };
  std::vector<std::vector<double>> one, four;
  build();
  run(one);
  build();
  const int most = omp_get_max_threads();
  omp_set_num_threads(4);
  {
    tk::small_grains grains(7);
    run(four);
  }
  omp_set_num_threads(most);
  ASSERT_EQ(one.size(), four.size());
  for (std::size_t a = 0; a < one.size(); ++a) {
    ASSERT_EQ(one[a].size(), four[a].size());
    for (std::size_t k = 0; k < one[a].size(); ++k) ASSERT_EQ(one[a][k], four[a][k]) << "array " << a << " entry " << k;
  }
  // The prescribed z of node 4 moved by 2 a step.
  EXPECT_NEAR(one[0][2 + 3 * 3] - (4 + 0.3), 5 * 2.0e-3, 1e-12);
}
