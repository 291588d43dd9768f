// The projection of a contact-2 slave node: contact inside a straight
// segment and the limit on the growth of the gap, the walk to a neighbour
// past the effective cut-off, edge candidates beyond a free end, the corner
// between two segments with its averaged normal, cancelling normals,
// sleeping and waking distances, a node on a segment's first node, a
// segment of zero length, curved segments and the search state left behind.
// Expected values are worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cont2/cont2_db.h"
#include "testkit/testkit.h"

using namespace vosk;

namespace {

// Segments over nodes placed by the case; nhseg as given.
struct pj_case {
  rmat x;
  imat lcseg, nhseg;
  rvec cu;
  int issdb[3] = {1, 0, 0};
  double rssdb[2] = {0.0, 0.0};
  double prdat[6] = {0, 0, 0, 0, 0, 0};
  double cutof = -1.0e9, gapin = -0.1, disma = 1.0;
  bool curms = false;
  int nearn = 1;

  pj_case(const std::vector<std::array<double, 2>>& p, const std::vector<std::array<int, 4>>& segs) {
    x.allocate(2, int(p.size()));
    for (std::size_t i = 0; i < p.size(); ++i) {
      x(1, int(i) + 1) = p[i][0];
      x(2, int(i) + 1) = p[i][1];
    }
    // Each segment: its two nodes and its neighbours at end 1 and end 2.
    lcseg.allocate(2, int(segs.size()));
    nhseg.allocate(2, int(segs.size()));
    cu.allocate(int(segs.size()));
    for (std::size_t j = 0; j < segs.size(); ++j)
      for (int k = 0; k < 2; ++k) {
        lcseg(k + 1, int(j) + 1) = segs[j][std::size_t(k)];
        nhseg(k + 1, int(j) + 1) = segs[j][std::size_t(k) + 2];
      }
  }
  void run(double px, double py) {
    const double xs[2] = {px, py};
    cont2_db::projt2(xs, nearn, x, 99, lcseg, fcolumn<double>{rssdb}, nhseg, fcolumn<int>{issdb},
                     fcolumn<double>{prdat}, disma, cutof, gapin, curms, cu);
  }
};

// One segment (0,0)-(1,0), normal (0,1), no neighbours.
pj_case pj_unit() { return pj_case({{0, 0}, {1, 0}}, {{1, 2, 0, 0}}); }

}  // namespace

TEST(Contact2Projection, StraightSegmentAndGapGrowth) {
  struct {
    const char* what;
    double px, py, gapin, pgap, cutof;
    double gap, xita;  // gap 0: no contact
  } cases[] = {
      {"inside", 0.25, -0.01, -0.1, 0.0, -1.0e9, -0.01, 0.25},
      // Growth limited to |gapinc| from no penetration ...
      {"limited", 0.25, -0.01, -0.001, 0.0, -1.0e9, -0.001, 0.25},
      // ... and to min(gapinc, pgap/20) = -0.002 beyond -0.04: -0.01 is
      // within that.
      {"previous penetration", 0.25, -0.01, -0.001, -0.04, -1.0e9, -0.01, 0.25},
      // From pgap -0.001 the gap may grow to -0.001 - 0.001.
      {"limited from a penetration", 0.5, -0.01, -0.001, -0.001, -1.0e9, -0.002, 0.5},
      // Beyond the free end by less than 1 %: a candidate at 1.0.
      {"edge candidate", 1.005, -0.01, -0.1, 0.0, -1.0e9, -0.01, 1.0},
      {"beyond the edge", 1.02, -0.01, -0.1, 0.0, -1.0e9, 0.0, 0.0},
      {"before the start", -0.005, -0.01, -0.1, 0.0, -1.0e9, -0.01, 0.0},
      {"in front", 0.5, 0.01, -0.1, 0.0, -1.0e9, 0.0, 0.0},
      // The effective cut-off max(-0.1 + mgap/2, -0.3): -0.1 from no
      // penetration, -0.15 from -0.1.
      {"below the cut-off", 0.5, -0.12, -1.0, 0.0, -0.1, 0.0, 0.0},
      {"deeper cut-off after a penetration", 0.5, -0.12, -1.0, -0.1, -0.1, -0.12, 0.5},
      // The cut-off that stands for none.
      {"no cut-off", 0.5, -5.0, -10.0, 0.0, cont2_db::no_cutoff, -5.0, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pj_case p = pj_unit();
    p.gapin = c.gapin;
    p.rssdb[1] = c.pgap;
    p.cutof = c.cutof;
    p.issdb[2] = 1;
    p.run(c.px, c.py);
    EXPECT_NEAR(p.prdat[0], c.gap, 1e-15);
    if (c.gap < 0.0) {
      EXPECT_EQ(p.prdat[1], 0.0);
      EXPECT_EQ(p.prdat[2], 1.0);
      EXPECT_NEAR(p.prdat[3], c.xita, 1e-15);
      EXPECT_EQ(p.rssdb[1], p.prdat[0]);
      EXPECT_EQ(p.issdb[0], 1);
      EXPECT_EQ(p.issdb[1], 1);  // the segment matched before becomes the anchor's
      EXPECT_EQ(p.issdb[2], 1);  // the force sets the counter, not the projection
    } else {
      EXPECT_EQ(p.issdb[2], 0);
      EXPECT_GE(p.rssdb[1], 0.0);
    }
  }
}

TEST(Contact2Projection, WalksSleepsAndForgets) {
  // Segments 1 (-1,0)-(0,0) and 2 (0,0)-(1,0) in a chain; the node starts
  // on segment 2 at (0.5, -0.2) with cutoff -0.1: too deep, and xita 0.5 is
  // not above 0.5, so the walk goes to nhseg(1, 2) = 1, too deep again, and
  // ends there; no contact, the next search starts on segment 2 again.
  {
    pj_case p({{-1, 0}, {0, 0}, {1, 0}}, {{1, 2, 0, 2}, {2, 3, 1, 0}});
    p.nearn = p.issdb[0] = 2;
    p.cutof = -0.1;
    p.issdb[2] = 0;
    p.issdb[1] = 2;
    p.run(0.5, -0.2);
    EXPECT_EQ(p.nearn, 1);
    EXPECT_EQ(p.prdat[0], 0.0);
    EXPECT_EQ(p.issdb[0], 2);
    // The counter went negative: the anchor is forgotten.
    EXPECT_EQ(p.issdb[2], -1);
    EXPECT_EQ(p.issdb[1], 0);
    // dist_min is the distance to the first nodes: |(1.5, -0.2)|.
    EXPECT_NEAR(p.rssdb[1], std::hypot(0.5, 0.2), 1e-15);
  }
  // A node beyond the end of segment 1 is handed on to segment 2.
  {
    pj_case p({{-1, 0}, {0, 0}, {1, 0}}, {{1, 2, 0, 2}, {2, 3, 1, 0}});
    p.run(0.3, -0.01);
    EXPECT_EQ(p.nearn, 2);
    EXPECT_EQ(p.issdb[0], 2);
    EXPECT_NEAR(p.prdat[0], -0.01, 1e-15);
    EXPECT_NEAR(p.prdat[3], 0.3, 1e-15);
  }
  // (0.5, 0.3): no contact; the smallest distance 0.3 (the gap) decides
  // sleeping with disma 0.2, not with 0.5.
  for (double disma : {0.2, 0.5}) {
    pj_case p = pj_unit();
    p.disma = disma;
    p.issdb[2] = 2;
    p.issdb[1] = 1;
    p.run(0.5, 0.3);
    EXPECT_EQ(p.prdat[0], 0.0);
    EXPECT_EQ(p.issdb[0], disma == 0.2 ? -(10000000 + 1) : 1);
    EXPECT_NEAR(p.rssdb[1], 0.3, 1e-15);
    EXPECT_EQ(p.issdb[2], 1);
    EXPECT_EQ(p.issdb[1], 1);  // still an anchor while the counter is not negative
  }
  // On the first node of its segment: no contact, the distance 0 keeps the
  // previous gap estimate, and the node stays on its segment.
  {
    pj_case p = pj_unit();
    p.rssdb[1] = 0.02;
    p.disma = 0.0;
    p.run(0.0, 0.0);
    EXPECT_EQ(p.prdat[0], 0.0);
    EXPECT_EQ(p.issdb[0], 1);
    EXPECT_EQ(p.rssdb[1], 0.02);
  }
  // A segment of zero length is no contact and divides by nothing.
  {
    pj_case p({{0, 0}, {0, 0}}, {{1, 2, 0, 0}});
    p.rssdb[1] = -0.01;
    p.run(0.1, -0.01);
    EXPECT_EQ(p.prdat[0], 0.0);
    EXPECT_NEAR(p.rssdb[1], std::hypot(0.1, 0.01), 1e-16);
  }
}

TEST(Contact2Projection, CornersBetweenSegments) {
  // A valley: segment 1 (-1,0)-(0,0), normal (0,1), and segment 2
  // (0,0)-(1,1), normal (-1,1)/sqrt2. The node (0.003, -0.005) lies beyond
  // the end of both and behind both: candidates with gaps -0.005 (the best)
  // and -0.008/sqrt2. The normal is the sum of the normals over |gap|,
  // (0,200) + (-1,1)/sqrt2 * sqrt2/0.008 = (-125, 325), the gap -0.005 over
  // its product with (0,1), and the local coordinate that of the point the
  // gap puts on segment 2: xita = 7/13000.
  {
    pj_case p({{-1, 0}, {0, 0}, {1, 1}}, {{1, 2, 0, 2}, {2, 3, 1, 0}});
    p.run(0.003, -0.005);
    const double l = std::hypot(125.0, 325.0);
    EXPECT_EQ(p.issdb[0], 2);
    EXPECT_NEAR(p.prdat[1], -125.0 / l, 1e-12);
    EXPECT_NEAR(p.prdat[2], 325.0 / l, 1e-12);
    EXPECT_NEAR(p.prdat[0], -0.005 * l / 325.0, 1e-15);
    EXPECT_NEAR(p.prdat[3], 7.0 / 13000.0, 1e-13);
  }
  // Segment 1 (0,0)-(1,0), normal (0,1), joined at its end to segment 2
  // (1,-0.02)-(0,-0.02), normal (0,-1): at (1.005, -0.01) both are
  // candidates with the gap -0.01 and their weighted normals cancel; the
  // contact keeps the first best candidate's gap, normal and coordinate.
  {
    pj_case p({{0, 0}, {1, 0}, {1, -0.02}, {0, -0.02}}, {{1, 2, 0, 2}, {3, 4, 1, 0}});
    p.run(1.005, -0.01);
    EXPECT_NEAR(p.prdat[0], -0.01, 1e-15);
    EXPECT_EQ(p.prdat[1], 0.0);
    EXPECT_EQ(p.prdat[2], 1.0);
    EXPECT_EQ(p.prdat[3], 1.0);
  }
}

TEST(Contact2Projection, CurvedSegments) {
  // A parabola through (0,0) and (1,0) bulging cu/8 = 0.01 towards the
  // normal: (0.5, 0.005) lies 0.005 behind it. At xita 0.25 the curved
  // normal is (q1, q2) = (-0.01, 1 - 0.01 * 0.01) normalised (c = 0.25 *
  // 0.08 / 2) and the gap is corrected by 0.25 * 0.75 * 0.04.
  pj_case p = pj_unit();
  p.curms = true;
  p.cu(1) = 0.08;
  p.run(0.5, 0.005);
  EXPECT_NEAR(p.prdat[0], -0.005, 1e-15);
  EXPECT_NEAR(p.prdat[1], 0.0, 1e-15);
  EXPECT_NEAR(p.prdat[2], 1.0, 1e-15);
  pj_case q = pj_unit();
  q.curms = true;
  q.cu(1) = 0.08;
  q.run(0.25, 0.0);
  const double l = std::hypot(0.01, 0.9999);
  EXPECT_NEAR(q.prdat[1], -0.01 / l, 1e-15);
  EXPECT_NEAR(q.prdat[2], 0.9999 / l, 1e-15);
  EXPECT_NEAR(q.prdat[0], -0.0075, 1e-15);
}
