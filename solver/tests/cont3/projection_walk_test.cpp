// The contact-3 search on hand-built masters: the nearest centroid, the
// walk of a slave node to its projection (inside, outside, candidates, the
// cut-off, the gap-increment limit, the far-node code), the waits of the
// node loops and the pair's property vector.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <string>
#include <vector>

#include "cont3/cont3_db.h"
#include "cont4/surface_fixture.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "surface3_fixture.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// The unit square of triangles 1 = (1, 2, 3) and 2 = (1, 3, 4) at z 0,
// normal +z; node 5 is the slave.
struct c3w_square {
  imat lcseg, nhseg;
  rmat xc, cu;
  c3w_square() {
    tk::reset_all();
    tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    lcseg = tk::table3({{1, 2, 3}, {1, 3, 4}});
    nhseg.allocate(3, 2);
    cont3_db::mastd3(2, 3, lcseg, nhseg);
  }
};

struct c3w_node {
  int issdb[3] = {0, 0, 0};
  double rssdb[3] = {0.0, 0.0, 0.0};
  double prdat[6] = {};
};

// Projects point xs from segment start; returns the segment reached.
int c3w_project(const imat& lcseg, const imat& nhseg, c3w_node& n, std::vector<double> xs, int start,
                double cutoff = -1.0e9, double gapinc = -1.0e8, double disma = 1.0) {
  int nearn = start;
  const rmat cu;
  cont3_db::projt3(xs.data(), nearn, npo_db::coora, 5, lcseg, {n.rssdb}, nhseg, {n.issdb}, {n.prdat}, disma, cutoff,
                   gapinc, false, cu);
  return nearn;
}

}  // namespace

TEST(Contact3Projection, NearestCentroid) {
  rmat xc(3, 3);
  const double cols[3][3] = {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  for (int l = 1; l <= 3; ++l)
    for (int k = 1; k <= 3; ++k) xc(k, l) = cols[l - 1][k - 1];
  const struct {
    double x, y, z;
    int nearn;
  } rows[] = {
      {0.9, 0.0, 0.0, 1},  // segments 1 and 3 equally near: the first
      {0.0, 0.8, 0.1, 2},
      {1.0e5 + 1.0, 0.0, 0.0, 0},  // squared distance 1e10 or more: none
  };
  for (const auto& r : rows) {
    int nearn = -1;
    const double xs[3] = {r.x, r.y, r.z};
    cont3_db::nears3(xc, 3, nearn, xs);
    EXPECT_EQ(nearn, r.nearn) << r.x << " " << r.y;
  }
  int nearn = -1;
  const double xs[3] = {0, 0, 0};
  cont3_db::nears3(xc, 0, nearn, xs);
  EXPECT_EQ(nearn, 0);
}

TEST(Contact3Projection, InsideOutsideAndCandidates) {
  c3w_square sq;
  // (point, start, in contact, segment, weights of nodes 2 and 3); the
  // weights on triangle 1 of (x, y) are (x - y, y).
  const struct {
    const char* what;
    double x, y, z;
    int start;
    bool contact;
    int seg;
    double w2, w3;
  } rows[] = {
      {"inside", 0.75, 0.25, -0.01, 1, true, 1, 0.5, 0.25},
      {"walks from triangle 2", 0.75, 0.25, -0.01, 2, true, 1, 0.5, 0.25},
      {"outside by 5e-7 is inside", 0.5, -5.0e-7, -0.01, 1, true, 1, 0.5 + 5.0e-7, -5.0e-7},
      {"outside by 1.5 %: a candidate, clamped", 0.5, -0.015, -0.01, 1, true, 1, 0.515, 0.0},
      {"outside by 2.5 %: none", 0.5, -0.025, -0.01, 1, false, 1, 0.0, 0.0},
  };
  for (const auto& r : rows) {
    c3w_node n;
    const int seg = c3w_project(sq.lcseg, sq.nhseg, n, {r.x, r.y, r.z}, r.start);
    EXPECT_EQ(seg, r.seg) << r.what;
    if (!r.contact) {
      EXPECT_EQ(n.prdat[0], 0.0) << r.what;
      EXPECT_EQ(n.issdb[2], -1) << r.what;
      EXPECT_EQ(n.issdb[0], r.start) << r.what;  // near: from the same start again
      continue;
    }
    EXPECT_DOUBLE_EQ(n.prdat[0], -0.01) << r.what;
    EXPECT_EQ(n.prdat[3], 1.0) << r.what;
    EXPECT_NEAR(n.prdat[4], r.w2, 1e-12) << r.what;
    EXPECT_NEAR(n.prdat[5], r.w3, 1e-12) << r.what;
    EXPECT_EQ(n.issdb[0], r.seg) << r.what;
    EXPECT_DOUBLE_EQ(n.rssdb[2], -0.01) << r.what;
  }
}

TEST(Contact3Projection, TwoCandidatesShareTheNormal) {
  // Triangle a in z = 0 (normal +z) and triangle b across its side A-B,
  // rising as y falls (normal (0, 3, 1) / sqrt 10). The point lies across
  // the shared side from both: gap -0.1 to a, -0.3 to b.
  tk::reset_all();
  const double y0 = (0.1 - 0.3 * std::sqrt(10.0)) / 3.0;
  tk::surface_nodes({{-50, 0, 0}, {50, 0, 0}, {0, 100, 0}, {0, -30, 90}, {0, y0, -0.1}});
  const imat lcseg = tk::table3({{1, 2, 3}, {2, 1, 4}});
  imat nhseg(3, 2);
  nhseg(3, 1) = 2;
  nhseg(3, 2) = 1;
  c3w_node n;
  const int seg = c3w_project(lcseg, nhseg, n, {0.0, y0, -0.1}, 1);
  EXPECT_EQ(seg, 2);
  EXPECT_EQ(n.issdb[0], 2);
  // Normal along 10 n_a + (1 / 0.3) n_b; the gap -0.1 over its cosine to n_a.
  const double s10 = std::sqrt(10.0);
  double v[3] = {0.0, (1.0 / 0.3) * 3.0 / s10, 10.0 + (1.0 / 0.3) / s10};
  const double len = std::sqrt(v[1] * v[1] + v[2] * v[2]);
  for (double& c : v) c /= len;
  EXPECT_NEAR(n.prdat[1], v[0], 1e-12);
  EXPECT_NEAR(n.prdat[2], v[1], 1e-12);
  EXPECT_NEAR(n.prdat[3], v[2], 1e-12);
  EXPECT_NEAR(n.prdat[0], -0.1 / v[2], 1e-12);
}

TEST(Contact3Projection, FirstNodeCutOffAndGapIncrement) {
  c3w_square sq;
  // On the first node of its triangle: no contact, the triangle kept, the
  // distance recorded before kept when not negative.
  for (double before : {0.3, -0.2}) {
    c3w_node n;
    n.rssdb[2] = before;
    n.issdb[2] = 1;
    const int seg = c3w_project(sq.lcseg, sq.nhseg, n, {0.0, 0.0, 0.0}, 2);
    EXPECT_EQ(seg, 2);
    EXPECT_EQ(n.prdat[0], 0.0);
    EXPECT_EQ(n.issdb[0], 2);
    EXPECT_EQ(n.issdb[2], 0);
    EXPECT_EQ(n.rssdb[2], before > 0.0 ? before : 0.0);
  }
  // No cut-off (-1e9): a penetration of 1000 is a contact.
  {
    c3w_node n;
    c3w_project(sq.lcseg, sq.nhseg, n, {0.75, 0.25, -1000.0}, 1);
    EXPECT_EQ(n.prdat[0], -1000.0);
  }
  // A cut-off of 0.5: 2 deep is beyond it on both triangles.
  {
    c3w_node n;
    c3w_project(sq.lcseg, sq.nhseg, n, {0.75, 0.25, -2.0}, 1, -0.5);
    EXPECT_EQ(n.prdat[0], 0.0);
  }
  // After a gap of -1, GAPINC 0.01 lets the penetration grow by
  // max(0.01, 1 / 20) = 0.05 at most, even with a cut-off of 0.8 (deepened
  // to 1.3 by half the previous gap).
  for (double cutoff : {-1.0e9, -0.8}) {
    c3w_node n;
    n.rssdb[2] = -1.0;
    n.issdb[2] = 1;
    n.issdb[0] = 1;
    gvar_db::updiv = true;
    c3w_project(sq.lcseg, sq.nhseg, n, {0.75, 0.25, -1.2}, 1, cutoff, -0.01);
    EXPECT_DOUBLE_EQ(n.prdat[0], -1.05) << cutoff;
    EXPECT_DOUBLE_EQ(n.rssdb[2], -1.05) << cutoff;
    EXPECT_EQ(n.issdb[1], 1) << cutoff;  // the previous segment becomes the stick-point segment
  }
}

TEST(Contact3Projection, AFarNodeWaitsTenSteps) {
  c3w_square sq;
  ivec lcnod(1);
  lcnod(1) = 5;
  imat issdb(3, 1);
  rmat rssdb(3, 1), vscdb(2, 1), xc(3, 2), tn, cu;
  rvec presn, wwear, mingp, area;
  double surtf[3] = {};
  cont3_db::cprop3 cprop;
  cprop(4) = -1.0e9;
  cprop(5) = -1.0e8;
  for (int l = 1; l <= 2; ++l)
    for (int k = 1; k <= 3; ++k)
      xc(k, l) =
          (npo_db::coora(k, sq.lcseg(1, l)) + npo_db::coora(k, sq.lcseg(2, l)) + npo_db::coora(k, sq.lcseg(3, l))) /
          3.0;
  // Steps without forces: the gap or distance is what rssdb(3) records.
  const auto step = [&](double ffdis) {
    cont3_db::cscf3a(sq.lcseg, sq.nhseg, 1, lcnod, xc, issdb, rssdb, vscdb, npo_db::coora, npo_db::coora, 1.0, ffdis,
                     npo_db::fcont, {surtf}, npo_db::emass, 0, cprop, 0.01, 2, 10000, false, false, tn, cu, false,
                     presn, false, wwear, false, mingp, false, area, 1, 1, 1.0);
  };
  for (double ffdis : {1.0, 0.5}) {
    issdb.fill(0);
    rssdb.fill(0.0);
    npo_db::coora(1, 5) = 0.75, npo_db::coora(2, 5) = 0.25, npo_db::coora(3, 5) = 5.0;
    step(1.0);  // a global search finds it 5 away, farther than 1
    EXPECT_EQ(issdb(1, 1), -(1 + 10000000));
    EXPECT_EQ(rssdb(3, 1), 5.0);
    npo_db::coora(3, 5) = -0.01;  // it comes into contact at once
    int searched = 0;
    for (int s = 2; s <= 12 && searched == 0; ++s) {
      step(ffdis);
      if (rssdb(3, 1) != 5.0) searched = s;
    }
    // Eleven steps later; with the distance ratio 0.5 the wait of 10 steps
    // becomes 5, then 2, then 1 and 0: the fourth step.
    EXPECT_EQ(searched, ffdis == 1.0 ? 12 : 4) << ffdis;
    EXPECT_DOUBLE_EQ(rssdb(3, 1), -0.01);
    EXPECT_EQ(issdb(1, 1), 1);
  }
}

TEST(Contact3Projection, SelfContactNodeWithoutSegmentWaitsForCentroids) {
  c3w_square sq;
  auto s = tk::surface3("S", {{1, 2, 3}, {1, 3, 4}});
  s->nhseg = sq.nhseg;
  s->xc.allocate(3, 2);
  s->tc.allocate(3, 2);
  s->tn.allocate(3, s->ncnod);
  s->nr.allocate(ctrl_db::npoin);
  for (int i = 1; i <= s->ncnod; ++i) s->nr(s->lcnod(i)) = i;
  cont3_db::cxctc3(npo_db::coora, *s);
  EXPECT_NEAR(s->xc(1, 1), 2.0 / 3.0, 1e-15);
  EXPECT_EQ(s->tc(3, 2), 1.0);
  EXPECT_EQ(s->tn(3, 3), 1.0);
  imat issdb(3, s->ncnod);
  rmat rssdb(3, s->ncnod), vscdb(2, s->ncnod);
  rvec presn, mingp, area;
  double surtf[3] = {};
  cont3_db::cprop3 cprop;
  cprop(4) = -1.0e9;
  cprop(5) = -1.0e8;
  for (bool cxc : {false, true}) {
    issdb.fill(0);
    cont3_db::cscf3aa(s->lcseg, s->nhseg, s->ncnod, s->lcnod, s->xc, s->tc, issdb, rssdb, vscdb, npo_db::coora, 1.0,
                      1.0, 1.0, npo_db::fcont, {surtf}, npo_db::emass, cprop, 0.01, 2, 1000, cxc, s->tn, false, presn,
                      false, mingp, false, area, 1, 1, 1.0);
    // A flat sheet faces none of its own triangles: with cxc the search
    // runs, finds none and counts a step without contact.
    for (int k = 1; k <= s->ncnod; ++k) {
      EXPECT_EQ(issdb(1, k), 0);
      EXPECT_EQ(issdb(3, k), cxc ? -1 : 0) << cxc;
    }
  }
}

TEST(Contact3Projection, PropertyVectorOrder) {
  cont3_db::pair3_db p;
  p.npenal = 1, p.tpenal = 2, p.static_ = 3, p.kinet = 4, p.nvisco = 5, p.tvisco = 6;
  p.cutoff = 7, p.gapinc = 8, p.hcont = 9, p.econt = 10, p.hv = 11, p.rec = 12;
  const cont3_db::cprop3 c = cont3_db::pair_properties(p);
  const double want[12] = {1, 2, 3, 7, 8, 4, 9, 10, 11, 12, 5, 6};
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(c(i), want[i - 1]) << i;
}

TEST(Contact3Projection, PairStepTakesTheMastersSideAndRefreshesItsCentroids) {
  c3w_square sq;
  // Master: the square, with its reversed tables; slave: node 5 at 0.01
  // above it, that is inside the reversed side only.
  auto m = tk::surface3("M", {{1, 2, 3}, {1, 3, 4}});
  m->nhseg = sq.nhseg;
  m->lcseb.allocate(3, 2);
  m->nhseb.allocate(3, 2);
  for (int s = 1; s <= 2; ++s)
    for (int k = 1; k <= 3; ++k) {
      const int r = k == 1 ? 1 : 5 - k;  // rows 1, 3, 2
      m->lcseb(k, s) = m->lcseg(r, s);
      m->nhseb(k, s) = m->nhseg(r, s);
    }
  m->xc.allocate(3, 2);
  auto s = tk::surface3("S", {{5, 5, 5}});
  npo_db::coora(1, 5) = 0.75, npo_db::coora(2, 5) = 0.25, npo_db::coora(3, 5) = 0.01;
  cont3_db::surtf.allocate(3, 1);
  for (int side : {1, -1}) {
    cont3_db::pair3_db p;
    p.mtsur = side;
    p.ncnod = 1;
    p.freq = 100;
    p.cutoff = -1.0e9;
    p.gapinc = -1.0e8;
    p.issdb.allocate(3, 1);
    p.rssdb.allocate(3, 1);
    p.vscdb.allocate(2, 1);
    m->cxc = true;
    cont3_db::csrfc3(1, npo_db::coora, npo_db::coora, 1.0, 1.0, p, *m, *s, 0.01, npo_db::emass, npo_db::fcont, false,
                     1.0);
    EXPECT_FALSE(m->cxc);
    EXPECT_NEAR(m->xc(1, 1), 2.0 / 3.0, 1e-15);
    EXPECT_NEAR(m->xc(2, 2), 2.0 / 3.0, 1e-15);
    // Reversed, the node 0.01 above is 0.01 inside.
    if (side < 0) {
      EXPECT_DOUBLE_EQ(p.rssdb(3, 1), -0.01);
      EXPECT_EQ(p.issdb(1, 1), 1);
    } else {
      EXPECT_EQ(p.issdb(3, 1), -1);
      EXPECT_DOUBLE_EQ(p.rssdb(3, 1), 0.01);
    }
  }
  // Beyond the reach of every centroid: out of contact for the step.
  {
    cont3_db::pair3_db p;
    p.mtsur = 1;
    p.ncnod = 1;
    p.freq = 100;
    p.cutoff = -1.0e9;
    p.issdb.allocate(3, 1);
    p.rssdb.allocate(3, 1);
    p.vscdb.allocate(2, 1);
    npo_db::coora(1, 5) = 2.0e5;
    cont3_db::csrfc3(1, npo_db::coora, npo_db::coora, 1.0, 1.0, p, *m, *s, 0.01, npo_db::emass, npo_db::fcont, false,
                     1.0);
    EXPECT_EQ(p.issdb(1, 1), 0);
    EXPECT_EQ(p.issdb(3, 1), -1);
  }
}

TEST(Contact3Projection, CurvedMasterCorrectsGapAndNormal) {
  c3w_square sq;
  // Edge curvatures (0.1, 0.2, 0.3) on triangle 1; the point over weights
  // (0.25, 0.5, 0.25) lies 0.01 inside the flat triangle. By hand: the gap
  // falls by (0.5 0.25 0.1 + 0.25 0.25 0.2 + 0.5 0.25 0.3) / 2 = 0.03125;
  // Z = 0, Y = (0.2 0.5) / 2 = 0.05, the normal e2 x (e3 + 0.05 n) =
  // (0, -0.05, 1), normalised.
  rmat cu(3, 2);
  cu(1, 1) = 0.1, cu(2, 1) = 0.2, cu(3, 1) = 0.3;
  c3w_node n;
  int nearn = 1;
  const double xs[3] = {0.75, 0.25, -0.01};
  cont3_db::projt3(xs, nearn, npo_db::coora, 5, sq.lcseg, {n.rssdb}, sq.nhseg, {n.issdb}, {n.prdat}, 1.0, -1.0e9,
                   -1.0e8, true, cu);
  EXPECT_NEAR(n.prdat[0], -0.01 - 0.03125, 1e-15);
  const double len = std::sqrt(1.0 + 0.05 * 0.05);
  EXPECT_NEAR(n.prdat[1], 0.0, 1e-15);
  EXPECT_NEAR(n.prdat[2], -0.05 / len, 1e-15);
  EXPECT_NEAR(n.prdat[3], 1.0 / len, 1e-15);
  EXPECT_NEAR(n.prdat[4], 0.5, 1e-15);
  EXPECT_NEAR(n.prdat[5], 0.25, 1e-15);
}

TEST(Contact3Projection, SelfContactLooksFreqOverFiveSearchDistancesFar) {
  // One surface folded into two facing squares 0.3 apart: 1..4 at z 0
  // (normal +z) and 5..8 at z 0.3 (normal -z). With the search distance 1
  // a pair searched every step looks 0.2 far and finds nothing, one
  // searched every second step looks 0.4 far and finds the other square.
  tk::reset_all();
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0.3}, {1, 0, 0.3}, {1, 1, 0.3}, {0, 1, 0.3}});
  auto s = tk::surface3("S", {{1, 2, 3}, {1, 3, 4}, {5, 7, 6}, {5, 8, 7}});
  s->nhseg.allocate(3, 4);
  cont3_db::mastd3(4, 3, s->lcseg, s->nhseg);
  s->xc.allocate(3, 4);
  s->tc.allocate(3, 4);
  s->tn.allocate(3, s->ncnod);
  s->nr.allocate(ctrl_db::npoin);
  for (int i = 1; i <= s->ncnod; ++i) s->nr(s->lcnod(i)) = i;
  cont3_db::surtf.allocate(3, 1);
  for (int freq : {1, 2}) {
    cont3_db::pair3_db p;
    p.auto_ = true;
    p.mtsur = p.slsur = 1;
    p.ncnod = s->ncnod;
    p.freq = freq;
    p.cutoff = -1.0e9;
    p.gapinc = -1.0e8;
    p.issdb.allocate(3, s->ncnod);
    p.rssdb.allocate(3, s->ncnod);
    p.vscdb.allocate(2, s->ncnod);
    s->cxc = true;
    cont3_db::csrfc3a(1, npo_db::coora, 1.0, 1.0, p, *s, 0.01, npo_db::emass, npo_db::fcont, false, 1.0);
    EXPECT_FALSE(s->cxc);
    for (int k = 1; k <= s->ncnod; ++k) {
      const int seg = p.issdb(1, k);
      if (freq == 1) {
        EXPECT_EQ(seg, 0) << k;
      } else {
        // A triangle of the other square, 0.3 away: no contact.
        EXPECT_EQ(seg > 2, s->lcnod(k) <= 4) << k << " " << seg;
        EXPECT_NEAR(p.rssdb(3, k), 0.3, 1e-15) << k;
      }
    }
  }
}

TEST(Contact3Step, ZeroMassesStopOnceAfterTheLoopNamingTheFirstNode) {
  // 300 slave nodes 0.01 inside triangle (1, 2, 3) of the unit square; the
  // first 100 have masses, the others and the tool none: the stop names
  // position 101 (node 105) once, on one thread and on four.
  for (int nth : {1, 4}) {
    c3w_square sq;
    const tk::card_deck deck{""};  // the listing the stop writes to
    const int ns = 300, np = 4 + ns;
    std::vector<tk::point3> x = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int p = 0; p < ns; ++p) x.push_back({0.7 + 0.001 * (p % 50), 0.1 + 0.01 * (p / 50), -0.01});
    tk::surface_nodes(x);
    npo_db::emass.allocate(3, np);
    npo_db::emass.fill(0.0);
    for (int n = 5; n <= 104; ++n)
      for (int k = 1; k <= 3; ++k) npo_db::emass(k, n) = 1.0;
    npo_db::fcont.allocate(3, np);
    npo_db::fcont.fill(0.0);
    npo_db::ifpre.allocate(3, np);
    npo_db::ifpre.fill(0);
    gvar_db::updiv = true;
    ivec lcnod(ns);
    for (int p = 1; p <= ns; ++p) lcnod(p) = 4 + p;
    imat issdb(3, ns);
    issdb.fill(0);
    rmat rssdb(3, ns), vscdb(2, ns), xc(3, 2), tn, cu;
    rssdb.fill(0.0);
    vscdb.fill(0.0);
    for (int l = 1; l <= 2; ++l)
      for (int k = 1; k <= 3; ++k)
        xc(k, l) = (npo_db::coora(k, sq.lcseg(1, l)) + npo_db::coora(k, sq.lcseg(2, l)) +
                    npo_db::coora(k, sq.lcseg(3, l))) / 3.0;
    rvec presn, wwear, mingp, area;
    double surtf[3] = {};
    cont3_db::cprop3 cprop;
    cprop(1) = 1.0, cprop(4) = -0.5, cprop(5) = -0.1;
    const int before = omp_get_max_threads();
    omp_set_num_threads(nth);
    const tk::small_grains one_each;
    const tk::stop_info s = tk::catch_stop([&] {
      cont3_db::cscf3a(sq.lcseg, sq.nhseg, ns, lcnod, xc, issdb, rssdb, vscdb, npo_db::coora, npo_db::coora, 1.0, 1.0,
                       npo_db::fcont, {surtf}, npo_db::emass, 0, cprop, 0.01, 2, 10000, false, false, tn, cu, false,
                       presn, false, wwear, false, mingp, true, area, 1, 1, 1.0);
    });
    omp_set_num_threads(before);
    ASSERT_TRUE(s.stopped) << nth;
    EXPECT_NE(s.message.find("CONTA3: zero masses in contact pair"), std::string::npos) << s.message;
    int lines = 0;
    std::string first;
    for (std::size_t at = s.screen.find("Error in nodal mass"); at != std::string::npos;
         at = s.screen.find("Error in nodal mass", at + 1)) {
      ++lines;
      first = s.screen.substr(at, s.screen.find('\n', at) - at);
    }
    EXPECT_EQ(lines, 1) << nth << "\n" << s.screen;
    EXPECT_NE(first.find(" 105 "), std::string::npos) << first;
    // The entries before it took their forces: node 5 is pushed up.
    EXPECT_LT(npo_db::fcont(3, 5), 0.0) << nth;
  }
}
