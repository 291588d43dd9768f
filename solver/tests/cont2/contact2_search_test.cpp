// The contact-2 search: sleeping and waking of slave nodes, the global
// searches of two-surface pairs (nearest centre) and of self contact
// (facing segments within a band of distances), the geometry of a
// self-contact surface, gaps without forces, and the forces of a node with
// the limiter. Expected values are worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "cont2/cont2_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

class Contact2Search : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
};

// A straight master of nm unit segments along x (nodes 1..nm+1, segment s
// from x = s - 1 to s, normal (0, 1)) and slave nodes after it, one per
// point given. Masses 2 on every node, degrees of freedom numbered in
// order with zero velocities; npo_db holds coordinates, masses and forces.
struct c2s_line {
  int nm, ns;
  imat lcseg, nhseg, issdb;
  ivec lcnod;
  rmat rssdb, xc, tn;
  rvec cu, presn, mingp, area;
  double surtf[2] = {0.0, 0.0};
  cont2_db::cprop2 cprop;
  bool press = false, wrink = false, cmpfr = true;
  int indco = 0, freq = 100;
  double disma = 1.0, ffdis = 1.0, dtime = 1.0e-3;

  c2s_line(int nm_, const std::vector<std::array<double, 2>>& slaves)
      : nm(nm_), ns(int(slaves.size())), lcseg(2, nm_), nhseg(2, nm_), issdb(3, ns), lcnod(ns), rssdb(2, ns),
        xc(2, nm_), presn(ns), mingp(ns) {
    ctrl_db::ndime = ctrl_db::ndofn = 2;
    ctrl_db::npoin = nm + 1 + ns;
    npo_db::coora.allocate(2, ctrl_db::npoin);
    npo_db::emass.allocate(2, ctrl_db::npoin);
    npo_db::fcont.allocate(2, ctrl_db::npoin);
    npo_db::ifpre.allocate(2, ctrl_db::npoin);
    npo_db::veloc.allocate(2 * ctrl_db::npoin);
    cont2_db::wwear.allocate(ctrl_db::npoin);
    for (int n = 1; n <= ctrl_db::npoin; ++n)
      for (int k = 1; k <= 2; ++k) {
        npo_db::emass(k, n) = 2.0;
        npo_db::ifpre(k, n) = 2 * (n - 1) + k;
      }
    for (int n = 1; n <= nm + 1; ++n) npo_db::coora(1, n) = n - 1;
    for (int s = 1; s <= nm; ++s) {
      lcseg(1, s) = s;
      lcseg(2, s) = s + 1;
      xc(1, s) = s - 0.5;
    }
    cont2_db::mastdb(nm, 2, lcseg, nhseg);
    for (int i = 1; i <= ns; ++i) {
      lcnod(i) = nm + 1 + i;
      npo_db::coora(1, lcnod(i)) = slaves[std::size_t(i - 1)][0];
      npo_db::coora(2, lcnod(i)) = slaves[std::size_t(i - 1)][1];
    }
    mingp.fill(1.0e9);
    // npenal 1, no friction, cut-off 0.1, a gap increment that never limits.
    cprop(1) = 1.0;
    cprop(4) = -0.1;
    cprop(5) = -1.0;
  }

  void step() {
    cont2_db::cscf2a(lcseg, nhseg, ns, lcnod, xc, issdb, rssdb, npo_db::coora, npo_db::coora, disma, ffdis,
                     npo_db::fcont, {surtf}, npo_db::emass, indco, cprop, dtime, nm, freq, false, false, tn, cu, press,
                     presn, cont2_db::wear, cont2_db::wwear, wrink, mingp, cmpfr, area, 1, 1, 1.0);
  }
};

}  // namespace

TEST_F(Contact2Search, ASleepingNodeWakesAfterItsCountOnItsSegment) {
  // The node lies 0.5 above segment 7 (x 6..7), out of contact and within
  // disma: when it is projected it keeps segment 7.
  c2s_line m(8, {{6.5, 0.5}});
  m.issdb(1, 1) = -(10 * 1000000 + 7);
  for (int k = 9; k >= 0; --k) {
    m.step();
    EXPECT_EQ(m.issdb(1, 1), -(k * 1000000 + 7)) << k;
  }
  EXPECT_EQ(m.issdb(3, 1), -10);
  EXPECT_EQ(m.rssdb(2, 1), 0.0);  // never projected yet
  m.step();
  EXPECT_EQ(m.issdb(1, 1), 7);
  EXPECT_EQ(m.issdb(3, 1), -11);
  EXPECT_DOUBLE_EQ(m.rssdb(2, 1), 0.5);

  // A bound that grew shortens the count in proportion: trunc(10 x 0.5) - 1.
  c2s_line h(8, {{6.5, 0.5}});
  h.issdb(1, 1) = -(10 * 1000000 + 7);
  h.ffdis = 0.5;
  h.step();
  EXPECT_EQ(h.issdb(1, 1), -(4 * 1000000 + 7));
  // A count that shrinks to nothing wakes the node at once.
  h.issdb(1, 1) = -(1 * 1000000 + 7);
  h.step();
  EXPECT_EQ(h.issdb(1, 1), 7);
}

TEST_F(Contact2Search, ANodeLongWithoutContactIsSearchedGloballyAsleepOrNot) {
  // freq 100: a counter of -101 renews the match by the nearest centre
  // (segment 7), resetting the counter before the projection lowers it; a
  // counter of -100 is decoded as usual.
  const struct {
    int code, counter, want_code, want_counter;
  } rows[] = {
      {-(5 * 1000000 + 3), -101, 7, -1},
      {3, -101, 7, -1},
      {-(5 * 1000000 + 3), -100, -(4 * 1000000 + 3), -101},
  };
  for (const auto& r : rows) {
    c2s_line m(8, {{6.5, 0.5}});
    m.issdb(1, 1) = r.code;
    m.issdb(3, 1) = r.counter;
    m.step();
    EXPECT_EQ(m.issdb(1, 1), r.want_code) << r.code << " " << r.counter;
    EXPECT_EQ(m.issdb(3, 1), r.want_counter) << r.code << " " << r.counter;
  }
}

TEST_F(Contact2Search, TheNearestCentreWinsWhateverItsOrientationLowestOnTies) {
  rmat xc(2, 4);
  const double c[4][2] = {{0, 0}, {3, 0}, {1, 1}, {1, -1}};
  for (int s = 1; s <= 4; ++s) xc(1, s) = c[s - 1][0], xc(2, s) = c[s - 1][1];
  const struct {
    double x, y;
    int nsegm, want;
  } rows[] = {
      {2.9, 0.0, 4, 2},   // nearest
      {1.0, 0.0, 4, 1},   // 1, 3 and 4 all at distance 1: the lowest
      {1.0, 0.1, 4, 3},   // 3 nearer than 4
      {1.0, 0.0, 0, 0},   // no segments
      {1.0e5, 0.0, 1, 0}, // squared distance exactly 1e10: never chosen
  };
  for (const auto& r : rows) {
    int nearn = -1;
    const double xs[2] = {r.x, r.y};
    cont2_db::nearst(xc, r.nsegm, nearn, xs);
    EXPECT_EQ(nearn, r.want) << r.x << " " << r.y;
  }

  // A slave node first matched by the nearest centre, segment 2, which it
  // lies behind; a node with no centre within 1e5 stays unmatched.
  c2s_line m(3, {{1.5, -0.01}, {1.0e6, 0.0}});
  m.step();
  EXPECT_EQ(m.issdb(1, 1), 2);
  EXPECT_EQ(m.issdb(1, 2), 0);
  EXPECT_EQ(m.issdb(3, 2), -1);
  EXPECT_EQ(npo_db::fcont(1, m.lcnod(2)), 0.0);
}

TEST_F(Contact2Search, ForcesOfANodeSumToZeroAndTheLimiterActsAboveSpeedSeven) {
  // Node at 0.25 on segment 1, 0.01 inside: fc = 0.01 (0.01 / 0.1 + 1) =
  // 0.011 per unit penalty, the mass factor 2 / (2 1e-6) = 1e6 with the
  // slave's mass 2. Master nodes 1 and 2 take 3/4 and 1/4 of it.
  c2s_line m(1, {{0.25, -0.01}});
  m.press = true;
  m.step();
  const int s = m.lcnod(1);
  EXPECT_NEAR(npo_db::fcont(2, s), -11000.0, 1e-8);
  EXPECT_NEAR(npo_db::fcont(2, 1), 8250.0, 1e-8);
  EXPECT_NEAR(npo_db::fcont(2, 2), 2750.0, 1e-8);
  for (int k = 1; k <= 2; ++k)
    EXPECT_NEAR(npo_db::fcont(k, s) + npo_db::fcont(k, 1) + npo_db::fcont(k, 2), 0.0, 1e-9) << k;
  // The normal impulse 11000 x 1e-3 to the pressure and, negated, to the
  // pair's totals; the counter of a new contact.
  EXPECT_NEAR(m.presn(1), 11.0, 1e-10);
  EXPECT_NEAR(m.surtf[1], -11.0, 1e-10);
  EXPECT_EQ(m.issdb(3, 1), 1);

  // npenal 10: 110000 on the slave. Moving at 8 (master at rest) the bound
  // is (|ms| + |mm|) 8 / dtime with |ms| = |mm| = 2 sqrt 2: 32000 sqrt 2.
  // At 6.9 nothing is capped; with INDCON 1 the limiter is not called.
  const struct {
    double speed;
    int indco;
    double want;
  } rows[] = {{8.0, 0, -32000.0 * std::sqrt(2.0)}, {6.9, 0, -110000.0}, {8.0, 1, -110000.0}};
  for (const auto& r : rows) {
    c2s_line l(1, {{0.25, -0.01}});
    l.cprop(1) = 10.0;
    l.indco = r.indco;
    npo_db::veloc(npo_db::ifpre(1, l.lcnod(1))) = r.speed;
    l.step();
    EXPECT_NEAR(npo_db::fcont(2, l.lcnod(1)), r.want, 1e-6) << r.speed << " " << r.indco;
    EXPECT_EQ(npo_db::fcont(1, l.lcnod(1)), 0.0);
  }
}

TEST_F(Contact2Search, WithoutForcesOnlyMatchesAndGapsChange) {
  cont2_db::wear = true;
  // The third node sits on the master's first node: out of contact with a
  // gap of 0, which is no smallest gap.
  c2s_line m(1, {{0.25, -0.01}, {0.75, 0.2}, {0.0, 0.0}});
  m.press = m.wrink = true;
  m.cmpfr = false;
  m.cprop(2) = 100.0, m.cprop(3) = 0.3, m.cprop(6) = 0.3;
  m.step();
  EXPECT_EQ(m.issdb(1, 1), 1);
  EXPECT_DOUBLE_EQ(m.rssdb(2, 1), -0.01);
  EXPECT_DOUBLE_EQ(m.mingp(1), -0.01);
  EXPECT_DOUBLE_EQ(m.rssdb(2, 2), 0.2);
  EXPECT_DOUBLE_EQ(m.mingp(2), 0.2);
  EXPECT_EQ(m.issdb(1, 3), 1);
  EXPECT_EQ(m.rssdb(2, 3), 0.0);
  EXPECT_EQ(m.mingp(3), 1.0e9);
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    EXPECT_EQ(npo_db::fcont(1, n), 0.0);
    EXPECT_EQ(npo_db::fcont(2, n), 0.0);
    EXPECT_EQ(cont2_db::wwear(n), 0.0);
  }
  EXPECT_EQ(m.surtf[0], 0.0);
  EXPECT_EQ(m.surtf[1], 0.0);
  EXPECT_EQ(m.presn(1), 0.0);
}

namespace {

// Self contact on hand-built geometry: segment 1 from (0, 0) to (1, 0)
// (centre (0.5, 0), normal (0, 1)) and slave node 3 at (0.5, y) with the
// nodal normal tn; cut-off cprop(4), maxdi 2, disma 1.
struct c2s_self {
  imat lcseg{2, 1}, nhseg{2, 1}, issdb{3, 1};
  ivec lcnod{1};
  rmat rssdb{2, 1}, xc{2, 1}, tc{2, 1}, tn{2, 1};
  rvec presn{1}, mingp{1}, area;
  double surtf[2] = {0.0, 0.0};
  cont2_db::cprop2 cprop;

  c2s_self(double y, double tny, double cutoff) {
    ctrl_db::ndime = ctrl_db::ndofn = 2;
    ctrl_db::npoin = 3;
    npo_db::coora.allocate(2, 3);
    npo_db::emass.allocate(2, 3);
    npo_db::emass.fill(1.0);
    npo_db::fcont.allocate(2, 3);
    npo_db::coora(1, 2) = 1.0;
    npo_db::coora(1, 3) = 0.5;
    npo_db::coora(2, 3) = y;
    lcseg(1, 1) = 1, lcseg(2, 1) = 2;
    lcnod(1) = 3;
    xc(1, 1) = 0.5;
    tc(2, 1) = 1.0;
    tn(2, 1) = tny;
    cprop(1) = 1.0;
    cprop(4) = cutoff;
    cprop(5) = -1.0;
  }
  void step(bool cxc) {
    cont2_db::cscf2aa(lcseg, nhseg, 1, lcnod, xc, tc, issdb, rssdb, npo_db::coora, 1.0, 1.0, 2.0, npo_db::fcont,
                      {surtf}, npo_db::emass, cprop, 1.0e-3, 1, 100, cxc, tn, false, presn, false, mingp, false, area,
                      1, 1, 1.0);
  }
};

}  // namespace

TEST_F(Contact2Search, SelfContactMatchesOnlyFacingSegmentsWithinTheBand) {
  const double none = cont2_db::no_cutoff;
  // A match is seen as a segment (or its sleep code) in issdb(1); no match
  // leaves 0. The counter falls without contact; only the node 50 deep
  // (no cut-off) is in contact.
  const struct {
    const char* what;
    double y, tny, cutoff;
    bool matched;
    int counter;
  } rows[] = {
      {"at maxdi", 2.0, -1.0, -0.25, true, -1},
      {"beyond maxdi", 2.0000001, -1.0, -0.25, false, -1},
      {"at 3 cutoff", -0.75, -1.0, -0.25, true, -1},
      {"beyond 3 cutoff", -0.7500001, -1.0, -0.25, false, -1},
      {"no cut-off: no lower bound", -50.0, -1.0, none, true, 0},
      {"normal at right angles", 1.0, 0.0, -0.25, true, -1},
      {"normal the same way", 1.0, 1.0, -0.25, false, -1},
  };
  for (const auto& r : rows) {
    c2s_self m(r.y, r.tny, r.cutoff);
    m.step(true);
    EXPECT_EQ(m.issdb(1, 1) != 0, r.matched) << r.what;
    EXPECT_EQ(m.issdb(3, 1), r.counter) << r.what;
  }

  // Without renewed geometry an unmatched node is left alone.
  c2s_self u(1.0, -1.0, -0.25);
  u.issdb(3, 1) = -5;
  u.rssdb(2, 1) = 0.3;
  u.step(false);
  EXPECT_EQ(u.issdb(1, 1), 0);
  EXPECT_EQ(u.issdb(3, 1), -5);
  EXPECT_EQ(u.rssdb(2, 1), 0.3);
}

TEST_F(Contact2Search, SelfContactGeometryWeightsNormalsByLength) {
  // An L of segment 1 (0,0)-(1,0) and segment 2 (1,0)-(1,2), nodes listed
  // out of order, and a segment 3 of zero length at node 4.
  ctrl_db::ndime = 2;
  rmat x(2, 4);
  x(1, 2) = 1.0, x(1, 3) = 1.0, x(2, 3) = 2.0, x(1, 4) = 5.0;
  cont2_db::surf2_db s;
  s.ncnod = 4, s.nsegm = 3;
  s.lcnod.allocate(4);
  s.lcnod(1) = 3, s.lcnod(2) = 1, s.lcnod(3) = 2, s.lcnod(4) = 4;
  s.lcseg.allocate(2, 3);
  s.lcseg(1, 1) = 1, s.lcseg(2, 1) = 2, s.lcseg(1, 2) = 2, s.lcseg(2, 2) = 3, s.lcseg(1, 3) = 4, s.lcseg(2, 3) = 4;
  s.xc.allocate(2, 3);
  s.tc.allocate(2, 3);
  s.tn.allocate(2, 4);
  cont2_db::cxctc2(x, s);
  EXPECT_EQ(s.xc(1, 1), 0.5);
  EXPECT_EQ(s.xc(2, 1), 0.0);
  EXPECT_EQ(s.xc(1, 2), 1.0);
  EXPECT_EQ(s.xc(2, 2), 1.0);
  EXPECT_EQ(s.tc(1, 1), 0.0);
  EXPECT_EQ(s.tc(2, 1), 1.0);
  EXPECT_EQ(s.tc(1, 2), -1.0);
  EXPECT_EQ(s.tc(2, 2), 0.0);
  EXPECT_EQ(s.tc(1, 3), 0.0);
  EXPECT_EQ(s.tc(2, 3), 0.0);
  // Node 2 (position 3): (0, 1) + (-2, 0) normalised; nodes 1 and 3 their
  // segment's; node 4 (zero length only) none.
  EXPECT_DOUBLE_EQ(s.tn(1, 3), -2.0 / std::sqrt(5.0));
  EXPECT_DOUBLE_EQ(s.tn(2, 3), 1.0 / std::sqrt(5.0));
  EXPECT_EQ(s.tn(1, 2), 0.0);
  EXPECT_EQ(s.tn(2, 2), 1.0);
  EXPECT_EQ(s.tn(1, 1), -1.0);
  EXPECT_EQ(s.tn(2, 1), 0.0);
  EXPECT_EQ(s.tn(1, 4), 0.0);
  EXPECT_EQ(s.tn(2, 4), 0.0);
}
