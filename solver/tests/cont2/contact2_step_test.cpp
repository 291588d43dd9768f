// The contact-2 step driver: the activity window, the renewal of the master
// geometry (first active step, every freq steps, left set when the slave
// has no nodes), the growth factor of the displacement bound, the
// coordinates of each side, and the self-contact search band of the step.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "cont2/cont2_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
using cont2_db::pair2_db;
using cont2_db::surf2_db;

namespace {

class Contact2Step : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
};

// Nodes at the points given, masses 1, no velocities; coorb and coort the
// current coordinates moved down and up by 0.1.
void c2t_nodes(const std::vector<std::array<double, 2>>& x) {
  ctrl_db::ndime = ctrl_db::ndofn = 2;
  ctrl_db::npoin = int(x.size());
  npo_db::coora.allocate(2, ctrl_db::npoin);
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int k = 1; k <= 2; ++k) npo_db::coora(k, n) = x[std::size_t(n - 1)][std::size_t(k - 1)];
  npo_db::coorb = npo_db::coora;
  npo_db::coort = npo_db::coora;
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    npo_db::coorb(2, n) -= 0.1;
    npo_db::coort(2, n) += 0.1;
  }
  npo_db::emass.allocate(2, ctrl_db::npoin);
  npo_db::emass.fill(1.0);
  npo_db::fcont.allocate(2, ctrl_db::npoin);
  npo_db::ifpre.allocate(2, ctrl_db::npoin);
  npo_db::veloc.allocate(2 * ctrl_db::npoin);
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int k = 1; k <= 2; ++k) npo_db::ifpre(k, n) = 2 * (n - 1) + k;
}

// A surface of the segments given (node pairs) and the node list given,
// with the tables the input makes for a master (and reversed ones).
surf2_db* c2t_surface(const char* name, const std::vector<std::array<int, 2>>& segs, const std::vector<int>& nodes) {
  auto s = std::make_unique<surf2_db>();
  s->sname = name;
  s->nsegm = int(segs.size());
  s->ncnod = int(nodes.size());
  if (s->ncnod > 0) {
    s->lcnod.allocate(s->ncnod);
    for (int i = 1; i <= s->ncnod; ++i) s->lcnod(i) = nodes[std::size_t(i - 1)];
  }
  if (s->nsegm > 0) {
    s->lcseg.allocate(2, s->nsegm);
    s->lcseb.allocate(2, s->nsegm);
    for (int j = 1; j <= s->nsegm; ++j) {
      s->lcseg(1, j) = s->lcseb(2, j) = segs[std::size_t(j - 1)][0];
      s->lcseg(2, j) = s->lcseb(1, j) = segs[std::size_t(j - 1)][1];
    }
    cont2_db::mastdb(s->nsegm, 2, s->lcseg, s->nhseg);
    cont2_db::mastdb(s->nsegm, 2, s->lcseb, s->nhseb);
    s->xc.allocate(2, s->nsegm);
    s->tc.allocate(2, s->nsegm);
    s->bottom = true;
  }
  if (s->ncnod > 0) s->tn.allocate(2, s->ncnod);
  surf2_db* p = s.get();
  cont2_db::add2_srf(std::move(s), cont2_db::shead, cont2_db::stail);
  ++cont2_db::nsurf;
  return p;
}

pair2_db* c2t_pair(int imast, int islav, int ncnod) {
  auto p = std::make_unique<pair2_db>();
  p->pname = "P" + std::to_string(cont2_db::npair + 1);
  p->imast = imast, p->islav = islav, p->ncnod = ncnod;
  p->mtsur = p->slsur = 1;
  p->freq = 10000;
  p->npenal = 1.0, p->tpenal = 1.0;
  p->cutoff = -0.1, p->gapinc = -1.0;
  p->start = 0.0, p->end = 1.0;
  p->issdb.allocate(3, ncnod);
  p->rssdb.allocate(2, ncnod);
  pair2_db* q = p.get();
  cont2_db::add_pair2(std::move(p), cont2_db::headp, cont2_db::tailp);
  ++cont2_db::npair;
  cont2_db::surtf.allocate(2, cont2_db::npair);
  return q;
}

// Master M of segments 1-2 and 2-3 along x, slave S of node 4 at (0.5, 0.5).
struct c2t_two {
  surf2_db* m;
  surf2_db* s;
  pair2_db* p;
  c2t_two() {
    c2t_nodes({{0, 0}, {1, 0}, {2, 0}, {0.5, 0.5}});
    m = c2t_surface("M", {{1, 2}, {2, 3}}, {});
    s = c2t_surface("S", {}, {4});
    p = c2t_pair(1, 2, 1);
  }
  void step(double ttime, double disma = 1.0) {
    cont2_db::celmn2(ttime, 1.0e-3, 1.0, disma, npo_db::coora, npo_db::emass, npo_db::fcont, npo_db::coorb,
                     npo_db::coort);
  }
};

}  // namespace

TEST_F(Contact2Step, BothEndsOfTheWindowAreActive) {
  const struct {
    double t;
    bool active;
  } rows[] = {{1.0, true}, {2.0, true}, {0.999, false}, {2.001, false}};
  for (const auto& r : rows) {
    tk::reset_all();
    c2t_two c;
    c.p->start = 1.0, c.p->end = 2.0;
    c.step(r.t);
    EXPECT_EQ(c.p->prev, r.active) << r.t;
    EXPECT_EQ(c.m->xc(1, 2), r.active ? 1.5 : 0.0) << r.t;
    EXPECT_EQ(c.p->issdb(1, 1) != 0, r.active) << r.t;
  }
}

TEST_F(Contact2Step, TheMasterGeometryIsRenewedOnTheFirstStepAndEveryFreqSteps) {
  // After the first step node 3 rises by 1: the centre of segment 2 moves
  // to (1.5, 0.5) in the steps whose number is a multiple of freq.
  const struct {
    int freq;
    double y2, y3;  // the centre's height after steps 2 and 3
  } rows[] = {{1, 0.5, 0.5}, {3, 0.0, 0.5}};
  for (const auto& r : rows) {
    tk::reset_all();
    c2t_two c;
    c.p->freq = r.freq;
    c.step(0.0);
    EXPECT_EQ(c.m->xc(2, 2), 0.0);
    EXPECT_FALSE(c.m->cxc);
    npo_db::coora(2, 3) = 1.0;
    c.step(0.0);
    EXPECT_EQ(c.m->xc(2, 2), r.y2) << r.freq;
    c.step(0.0);
    EXPECT_EQ(c.m->xc(2, 2), r.y3) << r.freq;
  }

  // A slave without nodes does not search: the flag stays for the next user.
  tk::reset_all();
  c2t_two e;
  e.s->ncnod = 0;
  e.step(0.0);
  EXPECT_TRUE(e.p->prev);
  EXPECT_TRUE(e.m->cxc);
  EXPECT_EQ(e.m->xc(1, 1), 0.0);
}

TEST_F(Contact2Step, TheGrowthFactorOfTheBound) {
  const struct {
    double oldis, disma, ffdis;
  } rows[] = {{1.0, 1.02, 1.0}, {1.0, 1.1, 1.0 / 1.1}, {1.0, 0.5, 1.0}, {0.0, 1.0, 0.0}};
  for (const auto& r : rows) {
    tk::reset_all();
    c2t_two c;
    cont2_db::oldis = r.oldis;
    c.step(0.0, r.disma);
    EXPECT_DOUBLE_EQ(cont2_db::ffdis, r.ffdis) << r.disma;
    EXPECT_EQ(cont2_db::oldis, r.disma);
  }
  EXPECT_EQ(cont2_db::istep, 1);
}

TEST_F(Contact2Step, EachSideTakesTheCoordinatesOfItsCode) {
  // The master centres show the master's coordinates, the slave's gap its
  // own (the reversed masters face down: the node is then behind them).
  const struct {
    int mtsur, slsur;
    double centre_y, gap;
  } rows[] = {{1, 1, 0.0, 0.5}, {2, 1, 0.1, 0.4}, {1, 2, 0.0, 0.6}, {1, -2, 0.0, 0.4}, {-2, 1, -0.1, -0.6}};
  for (const auto& r : rows) {
    tk::reset_all();
    c2t_two c;
    c.p->mtsur = r.mtsur, c.p->slsur = r.slsur;
    c.p->cutoff = -1.0e9;
    // Past its initial check, with the master's geometry due.
    c.p->prev = c.m->cxc = true;
    c.step(0.0);
    EXPECT_DOUBLE_EQ(c.m->xc(2, 1), r.centre_y) << r.mtsur << " " << r.slsur;
    EXPECT_DOUBLE_EQ(c.p->rssdb(2, 1), r.gap) << r.mtsur << " " << r.slsur;
  }
}

TEST_F(Contact2Step, SelfContactSearchesFreqOverFiveBoundsFar) {
  // Segment 1 (0,0)-(1,0) faces up, segment 2 (1,d)-(0,d) faces down; freq
  // 10 and disma 1 give maxdi 2: at d = 2 node 1 matches segment 2 (and
  // sleeps, farther than disma), at d = 2.5 nothing.
  const struct {
    double d;
    int code;
  } rows[] = {{2.0, -(10000000 + 2)}, {2.5, 0}};
  for (const auto& r : rows) {
    tk::reset_all();
    c2t_nodes({{0, 0}, {1, 0}, {1, r.d}, {0, r.d}});
    surf2_db* s = c2t_surface("U", {{1, 2}, {3, 4}}, {1, 2, 3, 4});
    s->auto_ = true;
    pair2_db* p = c2t_pair(1, 1, 4);
    p->auto_ = true;
    p->freq = 10;
    cont2_db::celmn2(0.0, 1.0e-3, 1.0, 1.0, npo_db::coora, npo_db::emass, npo_db::fcont, npo_db::coorb,
                     npo_db::coort);
    EXPECT_EQ(p->issdb(1, 1), r.code) << r.d;
    EXPECT_EQ(s->tn(2, 1), 1.0) << r.d;
    EXPECT_EQ(s->tn(2, 3), -1.0) << r.d;
    EXPECT_FALSE(s->cxc);
  }
}

// After a rebuild of its slave a pair's first step measures the force its
// carried-over gaps give: a larger force than before the rebuild scales the
// penalties down to the force before (composed with a factor still
// returning), a smaller one leaves them; the factor then returns to 1 in
// equal parts of what is left, exactly 1 after the last step.
TEST_F(Contact2Step, APairRebuiltKeepsItsForceAndItsPenaltyFactorReturnsToOne) {
  struct row {
    double pscal, fref, f, first;
  } rows[] = {
      {1.0, 2.0, 5.0, 0.4},    // the new mesh pushes 2.5 times harder
      {0.5, 2.0, 4.0, 0.25},   // the factor of an earlier rebuild still returning
      {1.0, 2.0, 1.5, 1.0},    // softer: the penalties asked for
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.f);
    pair2_db p;
    p.pscal = r.pscal;
    p.fref = r.fref;
    cont2_db::penalty_after_rebuild(p, r.f);
    EXPECT_DOUBLE_EQ(p.pscal, r.first);
    EXPECT_EQ(p.fref, 0.0);
    EXPECT_EQ(p.flast, r.f);
    EXPECT_EQ(p.pleft, cont2_db::penalty_return_steps);
    // One step: an equal part of the way left; halfway after half the steps.
    cont2_db::penalty_after_rebuild(p, 1.0);
    EXPECT_DOUBLE_EQ(p.pscal, r.first + (1.0 - r.first) / cont2_db::penalty_return_steps);
    for (int k = 2; k <= cont2_db::penalty_return_steps / 2; ++k) cont2_db::penalty_after_rebuild(p, 1.0);
    EXPECT_NEAR(p.pscal, r.first + 0.5 * (1.0 - r.first), 1e-12);
    for (int k = cont2_db::penalty_return_steps / 2 + 1; k <= cont2_db::penalty_return_steps; ++k)
      cont2_db::penalty_after_rebuild(p, 1.0);
    EXPECT_EQ(p.pscal, 1.0);
    EXPECT_EQ(p.pleft, 0);
  }
  // With no rebuild pending only the force is kept.
  pair2_db q;
  cont2_db::penalty_after_rebuild(q, 3.0);
  EXPECT_EQ(q.pscal, 1.0);
  EXPECT_EQ(q.pleft, 0);
  EXPECT_EQ(q.flast, 3.0);
}
