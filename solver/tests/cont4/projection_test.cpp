// Projection and class of a slave node on a master surface: positions over
// a flat square, beyond its free borders, over a concave valley and on a
// curved master; the couples at corners, the border choice, the border-side
// codes and the area coordinates against the geometry library. Expected
// values are worked out by hand from the geometry of each fixture.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "cont4/cont4_db.h"
#include "cont4/cont4_search.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "surface_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
using geomdim::dim;

namespace {

// The slave node's records and the call.
struct prj_node {
  int issdb[4] = {0, 0, 0, 0};
  double rssdb[5] = {0, 0, 0, 0, 0};
  double prdat[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  double cutof = 0.0;
  int nearn = 0;
};

// Projects slave node isn at xs from segment start onto master m, once
// forming each triangle's geometry as it is met and once from the step's
// table of the master's triangles: the records must be the same bits.
prj_node prj_run(surf3_db& m, const pair3_db& pair, dim xs, int start, int isn, double cutof, dim tn,
                 bool autocontacto = false, bool curms = false, const prj_node& before = {}) {
  std::vector<double> table(std::size_t(cont4_db::segmentgeometry_size) * std::size_t(std::max(m.nsegm, 1)));
  cont4_db::segmentgeometry(npo_db::coora, m.lcseg, 1, m.nsegm, table.data());
  prj_node r[2] = {before, before};
  for (int k = 0; k < 2; ++k) {
    r[k].nearn = start;
    r[k].cutof = cutof;
    cont4_db::projt4l4(xs, r[k].nearn, npo_db::coora, isn, m.lcseg, {r[k].rssdb}, m.nhseg, m.nhsegside, m.nr,
                       m.lcelnod, m.nodesborder, m.segmentborderside, {r[k].issdb}, {r[k].prdat}, 0.0, r[k].cutof,
                       curms, autocontacto, tn, m, pair, k == 0 ? nullptr : table.data());
  }
  // member by member: the struct's padding is no record
  const bool same = std::memcmp(r[0].issdb, r[1].issdb, sizeof r[0].issdb) == 0 &&
                    std::memcmp(r[0].rssdb, r[1].rssdb, sizeof r[0].rssdb) == 0 &&
                    std::memcmp(r[0].prdat, r[1].prdat, sizeof r[0].prdat) == 0 &&
                    std::memcmp(&r[0].cutof, &r[1].cutof, sizeof r[0].cutof) == 0 && r[0].nearn == r[1].nearn;
  EXPECT_TRUE(same) << "the step's triangle table changed the records";
  return r[0];
}

// The flat unit square in z = 0 (normal +z) with a spare node 5 for the
// slave: triangles 1 (1, 2, 3) with free sides 1 and 3 (code 5) and
// 2 (1, 3, 4) with free sides 1 and 2 (code 4); every node a border node.
std::unique_ptr<surf3_db> prj_square() {
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {9, 9, 9}});
  auto s = tk::surface_of("SQUARE", {{1, 2, 3}, {1, 3, 4}});
  cont4_db::setupsurface_surf3_db(*s, {});
  return s;
}

pair3_db& prj_pair(pair3_db& p, double cutoff, double cutoffborders) {
  p.cutoff = cutoff;
  p.cutoffborders = cutoffborders;
  return p;
}

// The square with a pair of cut-off -0.5 and border cut-off -0.1.
struct prj_squarecase {
  tk::card_deck deck{""};
  std::unique_ptr<surf3_db> m = prj_square();
  pair3_db pair;
  prj_squarecase() { prj_pair(pair, -0.5, -0.1); }
};

}  // namespace

TEST(Projection, FlatSquareInsideAndBeyondAFreeBorder) {
  tk::card_deck deck("");
  auto m = prj_square();
  ASSERT_EQ(m->segmentborderside(1), 5);
  pair3_db pair;
  prj_pair(pair, -0.5, -0.1);
  const dim down{0, 0, -1};
  gvar_db::updiv = true;
  // Over triangle 1 at (0.75, 0.25): area coordinates L1 0.25, L2 0.5, L3
  // 0.25. Beyond side 3 (y = 0, free) at (0.5, -0.05): L1 0.5, L2 0.55,
  // L3 -0.05, the edge region of a border side.
  struct row {
    const char* what;
    dim xs;
    double cutof;
    int cls;
    double gap, xita, eta, side;
    bool newcutoff;  // the cut-off returns to the pair's
  } rows[] = {
      {"above", {0.75, 0.25, 0.1}, -0.1, 8, 0.1, 0, 0, 0, true},
      {"touching", {0.75, 0.25, -1e-17}, -0.1, 8, -1e-17, 0, 0, 0, true},
      {"penetrated", {0.75, 0.25, -0.05}, -0.1, 13, -0.05, 0.5, 0.25, 0, false},
      {"below the cut-off", {0.75, 0.25, -0.2}, -0.1, 2, -0.2, 0, 0, 0, true},
      {"beyond the border", {0.5, -0.05, 0.05}, -0.1, 9, 0.05, 0, 0, 3, true},
      {"beyond, penetrated", {0.5, -0.05, -0.05}, -0.1, 10, -0.05, 0.55, 0.0, 3, false},
      {"beyond, too deep", {0.5, -0.05, -0.2}, -0.3, 2, -0.2, 0, 0, 3, true},
  };
  for (const row& r : rows) {
    prj_node before;
    before.issdb[0] = 2;  // the previous contact segment
    before.issdb[1] = 5;  // the stick triangle
    before.issdb[2] = 1;  // sticking
    before.rssdb[2] = 0.7;
    const prj_node n = prj_run(*m, pair, r.xs, 1, 5, r.cutof, down, false, false, before);
    EXPECT_EQ(n.prdat[6], r.cls) << r.what;
    EXPECT_EQ(n.nearn, 1) << r.what;
    EXPECT_EQ(n.issdb[0], 1) << r.what;
    EXPECT_NEAR(n.prdat[0], r.gap, 1e-15) << r.what;
    EXPECT_EQ(n.prdat[8], n.prdat[0]) << r.what;
    EXPECT_EQ(n.prdat[1], 0.0) << r.what;
    EXPECT_EQ(n.prdat[3], 1.0) << r.what;
    EXPECT_EQ(n.prdat[9], r.side) << r.what;
    EXPECT_EQ(n.prdat[10], 1.0) << r.what;
    EXPECT_NEAR(n.prdat[4], r.xita, 1e-15) << r.what;
    EXPECT_NEAR(n.prdat[5], r.eta, 1e-15) << r.what;
    EXPECT_EQ(n.cutof, r.newcutoff ? -0.5 : r.cutof) << r.what;
    if (r.cls == 13) {  // contact: the previous segment becomes the stick triangle
      EXPECT_EQ(n.issdb[1], 2) << r.what;
      EXPECT_EQ(n.issdb[2], 1) << r.what;
      EXPECT_EQ(n.rssdb[2], r.gap) << r.what;
    } else {  // the counter drops (to 0: the stick triangle stays)
      EXPECT_EQ(n.issdb[2], 0) << r.what;
      EXPECT_EQ(n.issdb[1], 5) << r.what;
    }
    if (r.cls == 10) {
      EXPECT_EQ(n.rssdb[2], r.gap) << r.what;
    }
    // No contact: the smallest distance met when positive, else the old
    // positive value kept.
    if (r.cls <= 9) {
      EXPECT_EQ(n.rssdb[2], r.gap > 0 ? r.gap : 0.7) << r.what;
    }
  }
}

TEST(Projection, TheStickTriangleIsForgottenTenStepsAwayFromTheTool) {
  prj_squarecase sq;
  auto& m = sq.m;
  pair3_db& pair = sq.pair;
  prj_node before;
  before.issdb[1] = 2;
  // A sliding node leaves the tool: its count starts at 0, its stick
  // triangle stays; at the eleventh step away it is forgotten.
  before.issdb[2] = 2;
  const prj_node a = prj_run(*m, pair, {0.75, 0.25, 0.1}, 1, 5, -0.5, {0, 0, -1}, false, false, before);
  EXPECT_EQ(a.issdb[2], 0);
  EXPECT_EQ(a.issdb[1], 2);
  before.issdb[2] = -9;
  const prj_node b = prj_run(*m, pair, {0.75, 0.25, 0.1}, 1, 5, -0.5, {0, 0, -1}, false, false, before);
  EXPECT_EQ(b.issdb[2], -10);
  EXPECT_EQ(b.issdb[1], 2);
  before.issdb[2] = -10;
  const prj_node n = prj_run(*m, pair, {0.75, 0.25, 0.1}, 1, 5, -0.5, {0, 0, -1}, false, false, before);
  EXPECT_EQ(n.issdb[2], -11);
  EXPECT_EQ(n.issdb[1], 0);
  // Without committing, contact keeps the stick triangle.
  gvar_db::updiv = false;
  before.issdb[0] = 2;
  before.issdb[1] = 7;
  before.issdb[2] = 1;
  const prj_node c = prj_run(*m, pair, {0.75, 0.25, -0.05}, 1, 5, -0.5, {0, 0, -1}, false, false, before);
  gvar_db::updiv = true;
  EXPECT_EQ(c.prdat[6], 13);
  EXPECT_EQ(c.issdb[1], 7);
}

TEST(Projection, WalkFindsTheSegmentUnderTheNode) {
  // A 2 x 2 patch of unit quads (nodes 1..9 row by row, each quad split
  // along its rising diagonal); the node over the far corner quad is found
  // from the first triangle.
  tk::card_deck deck("");
  std::vector<tk::point3> x;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 2; ++i) x.push_back({double(i), double(j), 0.0});
  x.push_back({9, 9, 9});
  tk::surface_nodes(x);
  std::vector<tk::tri3> t;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const int a = 1 + i + 3 * j, b = a + 1, c = a + 4, d = a + 3;
      t.push_back({a, b, c});
      t.push_back({a, c, d});
    }
  auto m = tk::surface_of("PATCH", t);
  cont4_db::setupsurface_surf3_db(*m, {});
  pair3_db pair;
  prj_pair(pair, -0.5, -0.1);
  // (1.75, 1.25) lies in triangle 7 (5, 6, 9): L2 0.5, L3 0.25.
  const prj_node n = prj_run(*m, pair, {1.75, 1.25, -0.05}, 1, 10, -0.1, {0, 0, -1});
  EXPECT_EQ(n.nearn, 7);
  EXPECT_EQ(n.prdat[6], 13);
  EXPECT_NEAR(n.prdat[4], 0.5, 1e-15);
  EXPECT_NEAR(n.prdat[5], 0.25, 1e-15);
  // Beyond the free border x = 2, penetrated within the border cut-off: the
  // walk stops at the border triangle 3 (2, 3, 6).
  const prj_node b = prj_run(*m, pair, {2.5, 0.5, -0.05}, 1, 10, -0.1, {0, 0, -1});
  EXPECT_EQ(b.issdb[0], 3);
  EXPECT_EQ(b.prdat[6], 10);
}

TEST(Projection, ConcaveValleyIsABlindSpot) {
  // A valley along the y axis: walls rising at 30 degrees (h = tan 30),
  // triangles 1 (3, 1, 2), 2 (3, 2, 4) on the left, 3 (1, 5, 6), 4 (1, 6, 2)
  // on the right, normals nL = (1/2, 0, c) and nR = (-1/2, 0, c), c = cos 30.
  // The node X = (-d, 0.5, -0.05) lies below the valley line and projects
  // beyond the common side on triangles 1 and 4 (gaps gL = -d/2 - 0.05 c and
  // gR = d/2 - 0.05 c, 0.05 from the line), so both are class 12. Triangle 4
  // has the smaller |gap| and carries S = -(gL nL + gR nR) = (d/2, 0, 0.1 c^2):
  // normal S/|S| and gap -|S|/2.
  tk::card_deck deck("");
  const double h = std::tan(30.0 * 3.14159265358979323846 / 180.0), c = std::sqrt(3.0) / 2.0, d = 0.001;
  tk::surface_nodes({{0, 0, 0}, {0, 1, 0}, {-1, 0, h}, {-1, 1, h}, {1, 0, h}, {1, 1, h}, {9, 9, 9}});
  auto m = tk::surface_of("VALLEY", {{3, 1, 2}, {3, 2, 4}, {1, 5, 6}, {1, 6, 2}});
  cont4_db::setupsurface_surf3_db(*m, {});
  ASSERT_EQ(m->nhseg(1, 1), 4);
  pair3_db pair;
  prj_pair(pair, -0.5, -0.1);
  const prj_node n = prj_run(*m, pair, {-d, 0.5, -0.05}, 1, 7, -0.1, {0, 0, -1});
  const double sx = d / 2.0, sz = 0.1 * c * c, sl = std::sqrt(sx * sx + sz * sz);
  EXPECT_EQ(n.prdat[6], 12);
  EXPECT_EQ(n.nearn, 4);
  EXPECT_NEAR(n.prdat[0], -sl / 2.0, 1e-15);
  EXPECT_NEAR(n.prdat[1], sx / sl, 1e-14);
  EXPECT_NEAR(n.prdat[2], 0.0, 1e-15);
  EXPECT_NEAR(n.prdat[3], sz / sl, 1e-14);
  EXPECT_EQ(n.rssdb[2], n.prdat[0]);
  // On triangle 4 the foot X - gR nR has plan x = L2 = -d + gR/2 (below 0,
  // clamped) and y = L2 + L3 = 0.5.
  const double gr = d / 2.0 - 0.05 * c, l2 = -d + gr / 2.0;
  EXPECT_EQ(n.prdat[4], 0.0);
  EXPECT_NEAR(n.prdat[5], 0.5 - l2, 1e-12);
  // Farther from the valley line than the cut-off: cut off instead.
  const prj_node o = prj_run(*m, pair, {-d, 0.5, -0.05}, 1, 7, -0.04, {0, 0, -1});
  EXPECT_EQ(o.prdat[6], 2);
  // Above the valley the node is inside a wall.
  const prj_node a = prj_run(*m, pair, {-0.5, 0.3, 0.5}, 4, 7, -0.1, {0, 0, -1});
  EXPECT_EQ(a.prdat[6], 8);
}

TEST(Projection, CurvedMasterLowersTheGapAtTheCentroid) {
  // Equal edge curvatures c: at L1 = L2 = L3 = 1/3 the gap drops by
  // 0.5 (3 c / 9) = c / 6; the tangents' corrections cancel.
  tk::card_deck deck("");
  auto m = prj_square();
  ctrl_db::istep = 10;
  m->curvaturesatsegments.compute(m->nsegm, [](int) { return dim{0.06, 0.06, 0.06}; });
  pair3_db pair;
  prj_pair(pair, -0.5, -0.1);
  const dim xs{2.0 / 3.0, 1.0 / 3.0, 0.1};
  const prj_node n = prj_run(*m, pair, xs, 1, 5, -0.5, {0, 0, -1}, false, true);
  EXPECT_NEAR(n.prdat[0], 0.1 - 0.06 / 6.0, 1e-15);
  EXPECT_NEAR(n.prdat[3], 1.0, 1e-15);
  EXPECT_EQ(n.prdat[6], 8);
  const prj_node f = prj_run(*m, pair, xs, 1, 5, -0.5, {0, 0, -1}, false, false);
  EXPECT_NEAR(f.prdat[0], 0.1, 1e-15);
}

TEST(Projection, SelfContactVertexIsInvalidAndLeavesTheRecordAlone) {
  prj_squarecase sq;
  auto& m = sq.m;
  pair3_db& pair = sq.pair;
  prj_node before;
  for (double& v : before.prdat) v = 7.0;
  before.issdb[2] = 3;
  // Node 3 itself, a vertex of both triangles: both are class 1, nothing is
  // chosen, and the node keeps the last triangle of the walk (1 -> 2).
  const prj_node n = prj_run(*m, pair, {1, 1, 0.01}, 1, 3, -0.1, {0, 0, 1}, true, false, before);
  for (double v : n.prdat) EXPECT_EQ(v, 7.0);
  EXPECT_EQ(n.issdb[0], 2);
  EXPECT_EQ(n.issdb[2], 0);  // a step away from the tool
  EXPECT_EQ(n.cutof, -0.5);
  // Self contact over the square with a normal that does not face it
  // (n . tn not below -0.3): nothing is chosen either.
  const prj_node f = prj_run(*m, pair, {0.75, 0.25, -0.05}, 1, 5, -0.1, {0, 0, 1}, true, false, before);
  EXPECT_EQ(f.prdat[6], 7.0);
  // Facing it, the node is in contact.
  const prj_node g = prj_run(*m, pair, {0.75, 0.25, -0.05}, 1, 5, -0.1, {0, 0, -1}, true, false, before);
  EXPECT_EQ(g.prdat[6], 13);
}

namespace {

// A scratch with the candidates of the table taken (rows 1, 6, 12, 13).
struct prj_scratch {
  cont4_db::projectlarge_ w;
  void take(int c, double seg, double cls, double corner = 0, double side = 0) {
    for (int r = 1; r <= 16; ++r) w(r, c) = 0.0;
    w(1, c) = seg;
    w(6, c) = cls;
    w(12, c) = corner;
    w(13, c) = side;
    w.loop = c;
  }
};

// The inputs of one classification; the struct owns the positions the
// input views.
struct prj_inputs {
  dim xs, tn;
  cont4_db::projectlarge_in in;
  prj_inputs(surf3_db& m, const pair3_db& pair, const dim& xs_, const dim& tn_)
      : xs(xs_),
        tn(tn_),
        in{.xs = xs,
           .x = npo_db::coora,
           .isn = 5,
           .lcseg = m.lcseg,
           .nhseg = m.nhseg,
           .nhsegside = m.nhsegside,
           .nr = m.nr,
           .lcelnod = m.lcelnod,
           .nodesborder = m.nodesborder,
           .segmentborderside = m.segmentborderside,
           .cutof = -0.1,
           .curms = false,
           .autocontacto = false,
           .tn = tn,
           .master = m,
           .pair = pair} {}
  prj_inputs(const prj_inputs&) = delete;
};

}  // namespace

TEST(Projection, CornerCouplesBecomeBorderClasses) {
  tk::card_deck deck("");
  auto m = prj_square();
  pair3_db pair;
  const dim xs{0, 0, 0}, tn{0, 0, -1};
  const prj_inputs pin(*m, pair, xs, tn);
  // Two class-3 candidates at corner node 7 become 9; a third at another
  // corner stays; class 4 couples become 10; a class 3 and a class 4 at one
  // corner are no couple.
  prj_scratch s;
  s.take(1, 1, 3, 7);
  s.take(2, 2, 3, 8);
  s.take(3, 1, 3, 7);
  s.take(4, 2, 4, 7);
  s.take(5, 1, 4, 8);
  s.take(6, 2, 4, 8);
  cont4_db::projectlargeblindspotcouples(s.w, pin.in);
  const double want[6] = {9, 3, 9, 4, 10, 10};
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(s.w(6, c), want[c - 1]) << c;
}

TEST(Projection, BorderChoiceBySidePosition) {
  // Two class-10 candidates on triangle 1 of the square: column 1 beyond
  // side 3 (from node 2 towards node 1), column 2 beyond side 1 (from node
  // 3 towards node 2).
  tk::card_deck deck("");
  auto m = prj_square();
  pair3_db pair;
  struct row {
    dim xs;
    int want;
  } rows[] = {
      // side 3: t 0.05, height 0.2; side 1: t 0.8, height 0.05 (both valid)
      {{0.95, 0.2, 0}, 2},
      // side 3: t 0.1 valid; side 1: t 1.2 not
      {{0.9, -0.2, 0}, 1},
      // none valid: |t - 0.5| 0.7 (side 3, t = 1 + 0.2) against 1.0
      {{1.2, -0.5, 0}, 1},
      // none valid: 1.1 against 0.7 (side 1, t 1.2)
      {{1.6, -0.2, 0}, 2},
  };
  for (const row& r : rows) {
    const prj_inputs pin(*m, pair, r.xs, {0, 0, -1});
    prj_scratch s;
    s.take(1, 1, 10, 0, -3);
    s.take(2, 1, 10, 0, -1);
    s.w.efinal = 0;
    cont4_db::projectlargebestsegmentborders(s.w, pin.in);
    EXPECT_EQ(s.w.efinal, r.want) << r.xs[0] << " " << r.xs[1];
  }
}

TEST(Projection, BorderSideCodesAndTheInsideTolerance) {
  tk::card_deck deck("");
  auto m = prj_square();
  pair3_db pair;
  pair.cutoffborders = -0.1;
  struct row {
    int code;
    dim xs;
    double side;
    int cls;
  } rows[] = {
      {5, {0.5, -0.05, 0.05}, 3, 9},  // code 5 crossed across side 3 only
      {8, {0.3, 0.5, 0.05}, 4, 9},    // code 8 crossed across side 2 only (L2 -0.2)
      {3, {0.3, 0.5, 0.05}, 0, 5},    // side 2 not a border side: blind-spot candidate
      {0, {0.5, -0.05, 0.05}, 0, 5},
  };
  for (const row& r : rows) {
    m->segmentborderside(1) = r.code;
    const prj_inputs pin(*m, pair, r.xs, {0, 0, -1});
    prj_scratch s;
    cont4_db::projectlargecalification(s.w, pin.in, 1, 1);
    EXPECT_EQ(s.w(13, 1), r.side) << r.code;
    EXPECT_EQ(s.w(6, 1), r.cls) << r.code;
  }
  // An area coordinate just below 0 counts as inside, with its flag set.
  m->segmentborderside(1) = 5;
  const prj_inputs pin(*m, pair, {0.5, -5e-7, -0.05}, {0, 0, -1});
  prj_scratch s;
  cont4_db::projectlargecalification(s.w, pin.in, 1, 1);
  EXPECT_EQ(s.w(6, 1), 13);
  EXPECT_EQ(s.w(14, 1), 0.0);
  EXPECT_EQ(s.w(15, 1), 0.0);
  EXPECT_EQ(s.w(16, 1), 1.0);
}

TEST(Projection, DegenerateCandidatesAreInvalidOrOnTheVertex) {
  // Triangle 2 of a master has no area: class 1, and the walk ends there.
  tk::card_deck deck("");
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 0}, {9, 9, 9}});
  auto m = tk::surface_of("FLAT", {{1, 2, 3}, {1, 3, 4}});
  cont4_db::setupsurface_surf3_db(*m, {});
  pair3_db pair;
  const prj_inputs pin(*m, pair, {0.5, 1.0, 0.1}, {0, 0, -1});
  prj_scratch s;
  s.w.nnear = 5;
  cont4_db::projectlargecalification(s.w, pin.in, 2, 1);
  EXPECT_EQ(s.w(6, 1), 1);
  EXPECT_EQ(s.w.nnear, 0);
  // A node on the first vertex: class 8 at gap 0 with a zero normal, nnear
  // kept.
  const prj_inputs pon(*m, pair, {0, 0, 0}, {0, 0, -1});
  prj_scratch t;
  t.w.nnear = 2;
  cont4_db::projectlargecalification(t.w, pon.in, 1, 1);
  EXPECT_EQ(t.w(6, 1), 8);
  EXPECT_EQ(t.w(2, 1), 0.0);
  EXPECT_EQ(t.w(5, 1), 0.0);
  EXPECT_EQ(t.w.nnear, 2);
  EXPECT_EQ(t.w.mgap, 0.0);
}

TEST(Projection, AreaCoordinatesAgreeWithTheGeometryLibrary) {
  // L2 and L3 of the classification against the normalised areas of the
  // library and the point-in-triangle test, on random triangles and points.
  tk::card_deck deck("");
  std::mt19937 gen(20261216u);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<tk::point3> x(5);
    for (auto& p : x)
      for (double& c : p) c = u(gen);
    tk::surface_nodes(x);
    auto m = tk::surface_of("RANDOM", {{1, 2, 3}});
    cont4_db::setupsurface_surf3_db(*m, {});
    pair3_db pair;
    const dim xs{x[4][0], x[4][1], x[4][2]};
    const prj_inputs pin(*m, pair, xs, {0, 0, -1});
    prj_scratch s;
    cont4_db::projectlargecalification(s.w, pin.in, 1, 1);
    dim areas;
    const auto* c = npo_db::coora.ptr(1, 1);
    geomdim::isinside_1dimin3dim_withnormalizedareas_dim(xs, c, c + 3, c + 6, areas);
    EXPECT_NEAR(s.w(7, 1), areas[1], 1e-9 * (1 + std::abs(areas[1])));
    EXPECT_NEAR(s.w(8, 1), areas[2], 1e-9 * (1 + std::abs(areas[2])));
    bool inside;
    dim ac;
    cont4_db::isinsidetriangle(xs, c, c + 3, c + 6, inside, ac);
    EXPECT_NEAR(ac[0], areas[2], 1e-9 * (1 + std::abs(areas[2])));
    EXPECT_NEAR(ac[1], areas[1], 1e-9 * (1 + std::abs(areas[1])));
    EXPECT_EQ(inside, areas[0] >= 0 && areas[1] >= 0 && areas[2] >= 0);
    // The whole projection, from the step's triangle table as well.
    prj_run(*m, pair, xs, 1, 5, -0.5, {0, 0, -1});
  }
}

TEST(Projection, HeightOverASide) {
  tk::card_deck deck("");
  tk::surface_nodes({{1, 1, 0}, {4, 5, 0}});
  double dist = 0;
  // Node 2 is (3, 4) from node 1: over the x axis its height is 4.
  cont4_db::cptriangleh(1, 2, dim{2, 0, 0}, npo_db::coora, dist);
  EXPECT_NEAR(dist, 4.0, 1e-12);
}
