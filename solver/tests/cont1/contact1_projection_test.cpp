// The projection of a contact-1 slave node onto the master line: the gap to
// the two diameters and the normal towards the axis, the walk to the
// neighbours, the tolerance band at the line's ends, the corners of a bent
// line (the mean offset, the neighbour's end) and the corner rules at the
// line's ends, the records of a node out of contact, a segment of zero
// length and a node on the axis. Expected values are worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "cont1/cont1_db.h"
#include "mainp/ctrl_db.h"
#include "testkit/testkit.h"

using namespace vosk;
using v3 = std::array<double, 3>;

namespace {

class Contact1Projection : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::reset_all();
    ctrl_db::ndime = 3;
  }
  void TearDown() override { testkit::reset_all(); }
};

// A master line through the points p (segment s from point s to s + 1).
struct line {
  rmat x;
  imat lcseg;
  int nsegm;
  explicit line(const std::vector<v3>& p) : x(3, int(p.size())), lcseg(2, int(p.size()) - 1), nsegm(int(p.size()) - 1) {
    for (std::size_t n = 0; n < p.size(); ++n)
      for (int k = 0; k < 3; ++k) x(k + 1, int(n) + 1) = p[n][std::size_t(k)];
    for (int s = 1; s <= nsegm; ++s) lcseg(1, s) = s, lcseg(2, s) = s + 1;
  }
};

// The straight tube of three unit segments along x.
const std::vector<v3> straight = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};

struct projection {
  int nearn;
  cont1_db::prdat1 prdat;
  int issdb[3];
  double rssdb[2];
};

// Projects xs from segment start with the records issdb and rssdb.
projection project(const line& l, v3 xs, int start, double dd, std::array<int, 3> issdb = {0, 0, 0},
                   std::array<double, 2> rssdb = {0.0, 0.0}) {
  projection r{start, {}, {issdb[0], issdb[1], issdb[2]}, {rssdb[0], rssdb[1]}};
  r.prdat(1) = 99.0;  // every path writes the gap
  cont1_db::seg_visits visits;
  visits.size_for(l.nsegm);
  cont1_db::projt1(xs.data(), r.nearn, l.x, 1, l.lcseg, {r.rssdb}, {r.issdb}, r.prdat, dd, l.nsegm, visits);
  return r;
}

void expect_vec(const cont1_db::prdat1& p, int first, v3 want, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p(first + k), want[std::size_t(k)], 1e-12) << what << " " << k + 1;
}

}  // namespace

TEST_F(Contact1Projection, StraightTubeGapsWalksAndEnds) {
  // Master diameter 2, slave 1: dd 0.5. Segment, local coordinate and gap
  // accepted from each start; the normal points back to the axis.
  const line l(straight);
  struct {
    const char* what;
    v3 xs;
    int start;
    int seg;
    double xi, gap;
    v3 n;
  } cases[] = {
      {"radius 0.6 on the start segment", {1.5, 0.6, 0}, 2, 2, 0.5, -0.1, {0, -1, 0}},
      {"radius 0.6 off both axes", {1.25, 0.36, 0.48}, 2, 2, 0.25, -0.1, {0, -0.6, -0.8}},
      {"forward over two segments", {2.5, 0, -0.7}, 1, 3, 0.5, -0.2, {0, 0, 1}},
      {"backward over two segments", {0.5, -0.6, 0}, 3, 1, 0.5, -0.1, {0, 1, 0}},
      {"on the first node, no move", {1.0, 0.6, 0}, 2, 2, 0.0, -0.1, {0, -1, 0}},
      {"on the second node, no move", {1.0, 0.6, 0}, 1, 1, 1.0, -0.1, {0, -1, 0}},
      {"beyond the last node within 1 %", {3.005, 0.6, 0}, 3, 3, 1.0, -0.1, {0, -1, 0}},
      {"before the first node within 1 %", {-0.009, 0, 0.6}, 1, 1, 0.0, -0.1, {0, 0, -1}},
  };
  for (const auto& c : cases) {
    const projection r = project(l, c.xs, c.start, 0.5, {0, 2, 1}, {0.3, 0.0});
    EXPECT_EQ(r.nearn, c.seg) << c.what;
    EXPECT_EQ(r.issdb[0], c.seg) << c.what;
    EXPECT_NEAR(r.prdat(1), c.gap, 1e-12) << c.what;
    EXPECT_NEAR(r.rssdb[1], c.gap, 1e-12) << c.what;
    EXPECT_NEAR(r.prdat(2), c.xi, 1e-12) << c.what;
    expect_vec(r.prdat, 3, c.n, c.what);
    expect_vec(r.prdat, 6, {1, 0, 0}, c.what);
    EXPECT_NEAR(r.prdat(9), 1.0, 1e-12) << c.what;
    // In contact the friction records stay.
    EXPECT_EQ(r.issdb[1], 2) << c.what;
    EXPECT_EQ(r.issdb[2], 1) << c.what;
    EXPECT_EQ(r.rssdb[0], 0.3) << c.what;
  }
}

TEST_F(Contact1Projection, NodesOutOfContact) {
  const line l(straight);
  // Inside the tube's clearance: gap 0.1, the segment kept; the sticking
  // point kept and the steps out of contact counted in the friction state
  // (2 + steps), up to c1_keep_steps; one step more forgets both.
  projection r = project(l, {1.5, 0, 0.4}, 2, 0.5, {2, 2, 1}, {0.3, -0.05});
  EXPECT_NEAR(r.prdat(1), 0.1, 1e-12);
  EXPECT_NEAR(r.rssdb[1], 0.1, 1e-12);
  EXPECT_EQ(r.issdb[0], 2);
  EXPECT_EQ(r.issdb[1], 2);
  EXPECT_EQ(r.issdb[2], 3);
  r = project(l, {1.5, 0, 0.4}, 2, 0.5, {2, 2, 2 + cont1_db::c1_keep_steps - 1}, {0.3, -0.05});
  EXPECT_EQ(r.issdb[1], 2);
  EXPECT_EQ(r.issdb[2], 2 + cont1_db::c1_keep_steps);
  r = project(l, {1.5, 0, 0.4}, 2, 0.5, {2, 2, 2 + cont1_db::c1_keep_steps}, {0.3, -0.05});
  EXPECT_EQ(r.issdb[1], 0);
  EXPECT_EQ(r.issdb[2], 0);
  // A node without a sticking point has nothing to keep.
  r = project(l, {1.5, 0, 0.4}, 2, 0.5, {2, 0, 0}, {0.3, -0.05});
  EXPECT_EQ(r.issdb[1], 0);
  EXPECT_EQ(r.issdb[2], 0);
  // Beyond either end of the line by 2 % of the segment: no contact, the
  // records as they were.
  for (const v3 xs : {v3{3.02, 0.6, 0}, v3{-0.02, 0.6, 0}}) {
    r = project(l, xs, xs[0] > 1 ? 3 : 1, 0.5, {3, 3, 1}, {0.7, -0.05});
    EXPECT_EQ(r.prdat(1), 0.0);
    EXPECT_EQ(r.nearn, xs[0] > 1 ? 3 : 1);
    EXPECT_EQ(r.issdb[0], 3);
    EXPECT_EQ(r.issdb[1], 3);
    EXPECT_EQ(r.issdb[2], 1);
    EXPECT_EQ(r.rssdb[0], 0.7);
    EXPECT_EQ(r.rssdb[1], -0.05);
  }
  // Also when the walk comes from the far end of the line.
  r = project(l, {3.02, 0.6, 0}, 1, 0.5, {1, 0, 0}, {0.0, -0.05});
  EXPECT_EQ(r.prdat(1), 0.0);
  EXPECT_EQ(r.issdb[0], 1);
}

TEST_F(Contact1Projection, CornersOfABentLine) {
  // Segment 1 along x from the origin to B (1, 0, 0), segment 2 from B
  // along (0.6, 0.8, 0), both of length 1; dd 0.005.
  const line l({{0, 0, 0}, {1, 0, 0}, {1.6, 0.8, 0}});
  // Outer corner near B at B + (0.004, -0.006, 0): 0.4 % beyond the end of
  // segment 1 (offset (0, -0.006, 0)) and 0.24 % before the start of
  // segment 2 (offset (0.00544, -0.00408, 0)). The mean offset (0.00272,
  // -0.00504, 0) has the length 0.0057271284253105. From segment 1 the
  // node is accepted at the start of segment 2, from segment 2 at the end
  // of segment 1: the corner node either way, with the tangent of the
  // segment evaluated last.
  for (int start : {1, 2}) {
    const projection r = project(l, {1.004, -0.006, 0}, start, 0.005);
    EXPECT_EQ(r.issdb[0], 3 - start) << start;
    EXPECT_NEAR(r.prdat(1), 0.005 - 0.0057271284253105, 1e-12) << start;
    EXPECT_EQ(r.prdat(2), start == 1 ? 0.0 : 1.0) << start;
    expect_vec(r.prdat, 3, {-0.47493260112331, 0.88002217266969, 0}, "mean offset");
    expect_vec(r.prdat, 6, start == 1 ? v3{0.6, 0.8, 0} : v3{1, 0, 0}, "last evaluated");
  }
  // Farther out in the corner, B + (0.005, -0.6, 0): within the band of
  // segment 1 but 47.7 % before segment 2: the end of segment 1 with its
  // own offset, the tangent and length of segment 2, evaluated last.
  const projection r = project(l, {1.005, -0.6, 0}, 1, 0.005);
  EXPECT_EQ(r.issdb[0], 1);
  EXPECT_NEAR(r.prdat(1), 0.005 - 0.6, 1e-12);
  EXPECT_EQ(r.prdat(2), 1.0);
  expect_vec(r.prdat, 3, {0, 1, 0}, "segment 1's offset");
  expect_vec(r.prdat, 6, {0.6, 0.8, 0}, "segment 2 evaluated last");
}

TEST_F(Contact1Projection, CornerRulesAtTheLineEndsStayOnTheLine) {
  // A node within the band of one segment and far beyond the line's last
  // (or before its first) segment, which is short: the neighbour rule would
  // name a segment the line does not have; the node stays on the end
  // segment's end with that segment's own offset.
  const line ahead({{0, 0, 0}, {1, 0, 0}, {1.002, 0, 0}});
  projection r = project(ahead, {1.005, 0.6, 0}, 1, 0.5);
  EXPECT_EQ(r.issdb[0], 2);
  EXPECT_EQ(r.prdat(2), 1.0);
  EXPECT_NEAR(r.prdat(1), -0.1, 1e-12);
  const line behind({{0.998, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  r = project(behind, {0.995, 0.6, 0}, 2, 0.5);
  EXPECT_EQ(r.issdb[0], 1);
  EXPECT_EQ(r.prdat(2), 0.0);
  EXPECT_NEAR(r.prdat(1), -0.1, 1e-12);
}

TEST_F(Contact1Projection, DegenerateSegmentAndNodeOnTheAxis) {
  // A segment of zero length has no axis: the node loses its segment and
  // its records, and the next step searches anew.
  const line l({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  projection r = project(l, {1.0, 0.6, 0}, 2, 0.5, {2, 2, 1}, {0.3, -0.05});
  EXPECT_EQ(r.prdat(1), 0.0);
  EXPECT_EQ(r.issdb[0] + r.issdb[1] + r.issdb[2], 0);
  EXPECT_EQ(r.rssdb[1], 0.0);
  // On the axis of a master narrower than the slave (dd -0.1): no normal,
  // no force; the gap is recorded.
  r = project(line(straight), {1.5, 0, 0}, 2, -0.1, {0, 0, 0}, {0.0, 0.0});
  EXPECT_EQ(r.prdat(1), 0.0);
  EXPECT_EQ(r.issdb[0], 2);
  EXPECT_EQ(r.rssdb[1], -0.1);
}

TEST_F(Contact1Projection, TwoDimensionalLine) {
  // In two dimensions the third components stay 0.
  ctrl_db::ndime = 2;
  const line l({{0, 0, 0}, {0, 2, 0}});
  const projection r = project(l, {-0.7, 0.5, 0}, 1, 0.5);
  EXPECT_NEAR(r.prdat(1), -0.2, 1e-12);
  EXPECT_NEAR(r.prdat(2), 0.25, 1e-12);
  expect_vec(r.prdat, 3, {1, 0, 0}, "normal");
  expect_vec(r.prdat, 6, {0, 1, 0}, "tangent");
  EXPECT_NEAR(r.prdat(9), 2.0, 1e-12);
}

TEST_F(Contact1Projection, VisitMarksOutliveTheirStamps) {
  // Marks left by earlier projections never count as visited: a walk from
  // segment 1 to 3 after the stamp has run out, with stale marks equal to
  // the stamps that come next.
  const line l(straight);
  cont1_db::seg_visits visits;
  visits.size_for(3);
  visits.stamp = std::numeric_limits<int>::max();
  visits.mark(2) = 1;
  visits.mark(3) = 1;
  for (int k = 0; k < 2; ++k) {
    int nearn = 1;
    int issdb[3] = {0, 0, 0};
    double rssdb[2] = {0.0, 0.0};
    cont1_db::prdat1 prdat;
    const double xs[3] = {2.5, 0.6, 0};
    cont1_db::projt1(xs, nearn, l.x, 1, l.lcseg, {rssdb}, {issdb}, prdat, 0.5, 3, visits);
    EXPECT_EQ(nearn, 3) << k;
    EXPECT_NEAR(prdat(1), -0.1, 1e-12) << k;
  }
  // Sizing again for the same line keeps the marks; another line resizes.
  visits.size_for(3);
  EXPECT_EQ(visits.stamp, 2);
  visits.size_for(5);
  EXPECT_EQ(visits.mark.size(), 5);
  EXPECT_EQ(visits.stamp, 0);
}
