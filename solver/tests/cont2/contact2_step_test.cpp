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

// The first step after a rebuild of the slave: the new nodes carry their
// old gaps; each one's penalty factor (and, with friction, its anchor) makes
// its contact force in that very step balance its internal force. Master
// 1 (0,0) - 2 (4,0) pushes up; npenal 0.1 (a factor up to 10), cut-off
// -0.1, dtime 1e-3: fn = 0.1 |g| (1 + g / -0.1) m / 2e-6.
//   node 3 (0.5, -0.01), m 2:   fn = 0.0011 * 1e6   = 1100, needs (40, 550)
//   node 4 (1.5, -0.02), m 0.5: fn = 0.0024 * 2.5e5 = 600,  needs (-900, 1800)
//   node 5 (2.5, -0.01), m 2:   fn = 1100, pulled off the tool: (0, -100)
//   node 6 (3.5, -0.01), m 2:   fn = 1100, needs (0, 1e6): beyond 10 fn
// Factors 0.5, 3, 0 and 10, in all 550 + 1800 + 11000 = 13350, the force
// before the rebuild. With static friction 0.3 node 3 sticks with its 40
// (below 0.3 x 550) and node 4 takes 0.3 x 1800 = 540 of its 900. Internal
// forces that miss the force before by more than a quarter (a rigid slave:
// none at all) give every node one factor instead: 3300 over the gaps'
// 1100 + 600 + 1100 + 1100 = 3900.
TEST_F(Contact2Step, TheFirstStepAfterARebuildBalancesEachNodeOnItsCarriedGap) {
  c2t_nodes({{0, 0}, {4, 0}, {0.5, -0.01}, {1.5, -0.02}, {2.5, -0.01}, {3.5, -0.01}});
  const double mass[] = {1, 1, 2, 0.5, 2, 2};
  for (int n = 1; n <= 6; ++n) npo_db::emass(1, n) = npo_db::emass(2, n) = mass[n - 1];
  const double need[4][2] = {{40, 550}, {-900, 1800}, {0, -100}, {0, 1e6}};
  const double factor[4] = {0.5, 3.0, 0.0, 10.0};
  const double fn[4] = {1100, 600, 1100, 1100};
  const double rigid = 3300.0 / 3900.0;
  const struct {
    double mu, fref;
    bool internal;  // the slave nodes have internal forces
  } rows[] = {{0.0, 13350.0, true}, {0.3, 13350.0, true}, {0.3, 3300.0, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.fref);
    const double mu = r.mu;
    cont2_db::reset();
    c2t_surface("M", {{1, 2}}, {});
    c2t_surface("S", {}, {3, 4, 5, 6});
    pair2_db* p = c2t_pair(1, 2, 4);
    p->npenal = 0.1, p->tpenal = 0.1, p->static_ = p->kinet = mu;
    p->prev = true;
    p->fref = r.fref;
    // As the search without forces leaves them.
    for (int i = 1; i <= 4; ++i) {
      p->issdb(1, i) = 1;
      p->rssdb(2, i) = npo_db::coora(2, i + 2);
    }
    npo_db::resid.allocate(2, 6);
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 2; ++k) npo_db::resid(k + 1, i + 3) = r.internal ? need[i][k] : 0.0;
    npo_db::fcont.fill(0.0);
    cont2_db::celmn2(0.5, 1.0e-3, 1.0, 1.0, npo_db::coora, npo_db::emass, npo_db::fcont, npo_db::coorb,
                     npo_db::coort);
    EXPECT_EQ(p->fref, 0.0);
    EXPECT_EQ(p->pleft, cont2_db::penalty_return_steps - 1);
    const bool stick = mu > 0 && r.internal;
    const double tang[4] = {stick ? 40.0 : 0.0, stick ? -540.0 : 0.0, 0.0, 0.0};
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i + 3);
      const double f = r.internal ? factor[i] : rigid;
      // Stored in the sense of the internal forces.
      EXPECT_NEAR(npo_db::fcont(2, i + 3), -f * fn[i], 1e-9 * fn[i]);
      EXPECT_NEAR(npo_db::fcont(1, i + 3), -tang[i], 1e-9 * fn[i]);
      EXPECT_NEAR(p->psnod(i + 1), f + (1.0 - f) / cont2_db::penalty_return_steps, 1e-12);
    }
  }
}

// The penalty factors of a rebuild (psnod, and pscal of dumps of earlier
// versions) return to 1 in equal parts of what is left, exactly 1 after
// the last step, when psnod is released; the force is kept either way.
TEST_F(Contact2Step, PenaltyFactorsReturnToOneAfterARebuild) {
  pair2_db p;
  p.pscal = 0.4;
  p.psnod.allocate(2);
  p.psnod(1) = 3.0;
  p.psnod(2) = 0.0;
  p.pleft = cont2_db::penalty_return_steps;
  cont2_db::penalty_after_rebuild(p, 2.0);
  EXPECT_EQ(p.flast, 2.0);
  const double part = 1.0 / cont2_db::penalty_return_steps;
  EXPECT_DOUBLE_EQ(p.pscal, 0.4 + 0.6 * part);
  EXPECT_DOUBLE_EQ(p.psnod(1), 3.0 - 2.0 * part);
  EXPECT_DOUBLE_EQ(p.psnod(2), part);
  for (int k = 2; k <= cont2_db::penalty_return_steps / 2; ++k) cont2_db::penalty_after_rebuild(p, 1.0);
  EXPECT_NEAR(p.pscal, 0.7, 1e-12);
  EXPECT_NEAR(p.psnod(1), 2.0, 1e-12);
  EXPECT_NEAR(p.psnod(2), 0.5, 1e-12);
  for (int k = cont2_db::penalty_return_steps / 2 + 1; k <= cont2_db::penalty_return_steps; ++k)
    cont2_db::penalty_after_rebuild(p, 1.0);
  EXPECT_EQ(p.pscal, 1.0);
  EXPECT_EQ(p.pleft, 0);
  EXPECT_FALSE(p.psnod.allocated());
  // With nothing returning only the force is kept.
  cont2_db::penalty_after_rebuild(p, 3.0);
  EXPECT_EQ(p.pscal, 1.0);
  EXPECT_EQ(p.flast, 3.0);
}
