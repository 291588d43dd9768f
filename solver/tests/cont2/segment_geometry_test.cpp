// The geometry of contact-2 segments: neighbour tables worked out by hand
// (shared nodes in either direction, three segments at one node, close free
// ends with and without CONFOR, the tolerance's edge and the overwriting
// order), the neighbour tables against a plain scan over all later segments
// and all pairs of free ends on scrambled surfaces, and the nodal normals,
// mid-points and curvature values of rings, arcs, chains and a corner whose
// segments differ in length; what each kind of surface keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "cont2/cont2_db.h"
#include "testkit/testkit.h"

using namespace vosk;

namespace {

class SegmentGeometry : public ::testing::Test {
 protected:
  void SetUp() override { testkit::reset_all(); }
  void TearDown() override { testkit::reset_all(); }
};

struct pt {
  double x, y;
};

// Coordinates of nodes 1..n (two rows).
rmat sg_coords(const std::vector<pt>& p) {
  rmat x(2, int(p.size()));
  for (std::size_t i = 0; i < p.size(); ++i) {
    x(1, int(i) + 1) = p[i].x;
    x(2, int(i) + 1) = p[i].y;
  }
  return x;
}

imat sg_segments(const std::vector<std::vector<int>>& s) {
  imat l(2, int(s.size()));
  for (std::size_t j = 0; j < s.size(); ++j) {
    l(1, int(j) + 1) = s[j][0];
    l(2, int(j) + 1) = s[j][1];
  }
  return l;
}

// nhseg as rows of (end 1, end 2), one per segment.
std::vector<std::vector<int>> sg_table(const imat& nhseg) {
  std::vector<std::vector<int>> t;
  for (int s = 1; s <= int(nhseg.size(2)); ++s) t.push_back({nhseg(1, s), nhseg(2, s)});
  return t;
}

}  // namespace

TEST_F(SegmentGeometry, NeighboursWorkedByHand) {
  const std::vector<pt> none;
  struct {
    const char* what;
    std::vector<std::vector<int>> segs;
    std::vector<pt> x;  // empty: no coordinates given
    bool confor;
    std::vector<std::vector<int>> nhseg;
  } cases[] = {
      {"chain 10-11, 11-12", {{10, 11}, {11, 12}}, none, false, {{0, 2}, {1, 0}}},
      {"head to head 10-11, 12-11", {{10, 11}, {12, 11}}, none, false, {{0, 2}, {0, 1}}},
      {"tail to tail 11-10, 11-12", {{11, 10}, {11, 12}}, none, false, {{2, 0}, {1, 0}}},
      // The first two at node 2 are linked; the third keeps its free end
      // there, and the joining by distance does not take it either.
      {"three at one node", {{1, 2}, {3, 2}, {2, 4}}, {{-1, 0}, {0, 0}, {0, 1}, {1, 0}}, false, {{0, 2}, {0, 1}, {0, 0}}},
      {"four at one node", {{1, 2}, {2, 3}, {4, 2}, {2, 5}}, none, false, {{0, 2}, {1, 0}, {0, 4}, {3, 0}}},
      {"zero-length segment", {{1, 2}, {2, 2}, {2, 3}}, none, false, {{0, 2}, {1, 3}, {2, 0}}},
      // Free ends 0.05 apart on segments of length 1.0: joined, unless
      // CONFOR; 0.2 apart: free; lengths 1.0 and 0.4 at 0.05: free (0.04).
      {"gap 0.05", {{1, 2}, {3, 4}}, {{0, 0}, {1, 0}, {1.05, 0}, {2.05, 0}}, false, {{0, 2}, {1, 0}}},
      {"gap 0.05, CONFOR", {{1, 2}, {3, 4}}, {{0, 0}, {1, 0}, {1.05, 0}, {2.05, 0}}, true, {{0, 0}, {0, 0}}},
      {"gap 0.2", {{1, 2}, {3, 4}}, {{0, 0}, {1, 0}, {1.2, 0}, {2.2, 0}}, false, {{0, 0}, {0, 0}}},
      {"gap 0.05, length 0.4", {{1, 2}, {3, 4}}, {{0, 0}, {1, 0}, {1.05, 0}, {1.45, 0}}, false, {{0, 0}, {0, 0}}},
      // Lengths 8 give the tolerance 0.8 exactly: a distance of 0.8 joins,
      // the next double above it does not.
      {"gap equal to the tolerance", {{1, 2}, {3, 4}}, {{-8, 0}, {0, 0}, {0.8, 0}, {0.8, 8}}, false, {{0, 2}, {1, 0}}},
      {"gap just above the tolerance",
       {{1, 2}, {3, 4}},
       {{-8, 0}, {0, 0}, {std::nextafter(0.8, 1.0), 0}, {std::nextafter(0.8, 1.0), 8}},
       false,
       {{0, 0}, {0, 0}}},
      // Three free ends within 0.02 (free ends 2, 3 and 5 of the list):
      // pairs (2,3), (2,5), (3,5) in turn, each overwriting; segment 1 ends
      // linked to 3, which is linked to 2.
      {"three close free ends",
       {{1, 2}, {3, 4}, {5, 6}},
       {{-1, 0}, {0, 0}, {0.01, 0}, {0.01, 1}, {0.02, 0}, {0.02, -1}},
       false,
       {{0, 3}, {3, 0}, {2, 0}}},
      // Free ends at the same point on both sides of a segment that is
      // linked by its node already are joined to each other.
      {"ends of two chains meet", {{1, 2}, {2, 3}, {4, 5}}, {{0, 0}, {1, 0}, {2, 0}, {2, 0}, {3, 0}}, false,
       {{0, 2}, {1, 3}, {2, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const imat lcseg = sg_segments(c.segs);
    imat nhseg;
    if (c.x.empty()) {
      cont2_db::mastdb(int(c.segs.size()), 2, lcseg, nhseg);
    } else {
      const rmat x = sg_coords(c.x);
      cont2_db::mastdb(int(c.segs.size()), 2, lcseg, nhseg, c.confor, &x);
    }
    EXPECT_EQ(sg_table(nhseg), c.nhseg);
  }
  // Without the flag or without coordinates no ends are joined by distance.
  const imat lcseg = sg_segments({{1, 2}, {3, 4}});
  const rmat x = sg_coords({{0, 0}, {1, 0}, {1.05, 0}, {2.05, 0}});
  imat nhseg(2, 2);
  nhseg.fill(7);
  cont2_db::mastdb(2, 2, lcseg, nhseg, std::nullopt, &x);
  EXPECT_EQ(sg_table(nhseg), (std::vector<std::vector<int>>{{0, 0}, {0, 0}}));
  cont2_db::mastdb(2, 2, lcseg, nhseg, false, nullptr);
  EXPECT_EQ(sg_table(nhseg), (std::vector<std::vector<int>>{{0, 0}, {0, 0}}));
}

namespace {

// The neighbour table as a plain scan: each end still free takes the first
// free end of a later segment with its node; then every pair of free ends
// within a tenth of both segment lengths is linked, in order.
imat sg_plain_table(int nsegm, const imat& lcseg, const rmat& x) {
  imat nh(2, nsegm);
  for (int s = 1; s <= nsegm; ++s)
    for (int e = 1; e <= 2; ++e) {
      if (nh(e, s) != 0) continue;
      bool done = false;
      for (int t = s + 1; t <= nsegm && !done; ++t)
        for (int f = 1; f <= 2 && !done; ++f)
          if (nh(f, t) == 0 && lcseg(f, t) == lcseg(e, s)) {
            nh(e, s) = t;
            nh(f, t) = s;
            done = true;
          }
    }
  struct end {
    int s, e;
    double px, py, tol;
  };
  std::vector<end> fr;
  for (int s = 1; s <= nsegm; ++s)
    for (int e = 1; e <= 2; ++e)
      if (nh(e, s) == 0) {
        const int a = lcseg(e, s), b = lcseg(3 - e, s);
        fr.push_back({s, e, x(1, a), x(2, a), std::hypot(x(1, b) - x(1, a), x(2, b) - x(2, a)) / 10.0});
      }
  for (std::size_t k = 0; k < fr.size(); ++k)
    for (std::size_t l = k + 1; l < fr.size(); ++l) {
      const double d = std::hypot(fr[l].px - fr[k].px, fr[l].py - fr[k].py);
      if (d > fr[k].tol || d > fr[l].tol) continue;
      nh(fr[k].e, fr[k].s) = fr[l].s;
      nh(fr[l].e, fr[l].s) = fr[k].s;
    }
  return nh;
}

}  // namespace

TEST_F(SegmentGeometry, NeighboursAsThePlainScanOnScrambledSurfaces) {
  // Segments in random order and direction over a few nodes (so that many
  // meet at one node, some have both ends at one node), and loose segments
  // whose ends lie on a coarse grid (so that many free ends coincide or lie
  // close), on a surface that is not conforming.
  std::mt19937 gen(12345);
  for (int trial = 0; trial < 20; ++trial) {
    const int nnode = 30, nsegm = 200;
    std::vector<pt> p(nnode);
    std::uniform_int_distribution<int> grid(0, 12), node(1, nnode);
    for (pt& q : p) q = {0.25 * grid(gen), 0.25 * grid(gen)};
    imat lcseg(2, nsegm);
    for (int s = 1; s <= nsegm; ++s) {
      lcseg(1, s) = node(gen);
      lcseg(2, s) = trial % 2 ? node(gen) : (lcseg(1, s) % nnode) + 1;
    }
    const rmat x = sg_coords(p);
    imat nhseg;
    cont2_db::mastdb(nsegm, 2, lcseg, nhseg, false, &x);
    EXPECT_EQ(sg_table(nhseg), sg_table(sg_plain_table(nsegm, lcseg, x))) << "trial " << trial;
  }
}

namespace {

// A surface of one chain over the points p (closed: the last point joins
// the first); all three roles as given, curved.
void sg_chain_surface(cont2_db::surf2_db& s, const std::vector<pt>& p, bool closed, bool imcod, bool iscod,
                      bool auto_) {
  const int n = int(p.size());
  s.ncnod = n;
  s.nsegm = closed ? n : n - 1;
  s.imcod = imcod;
  s.iscod = iscod;
  s.auto_ = auto_;
  s.curved = true;
  s.lcnod.allocate(n);
  for (int i = 1; i <= n; ++i) s.lcnod(i) = i;
  s.lcseg.allocate(2, s.nsegm);
  for (int j = 1; j <= s.nsegm; ++j) {
    s.lcseg(1, j) = j;
    s.lcseg(2, j) = j % n + 1;
  }
  if (imcod) cont2_db::mastdb(s.nsegm, 2, s.lcseg, s.nhseg);
}

std::vector<pt> sg_arc(int n, double r, double from, double step) {
  std::vector<pt> p;
  for (int i = 0; i < n; ++i) p.push_back({r * std::cos(from + i * step), r * std::sin(from + i * step)});
  return p;
}

}  // namespace

TEST_F(SegmentGeometry, RingsHaveRadialNormalsAndChordSquaredOverRadius) {
  // On a circle of radius R with N equal chords L = 2 R sin(pi/N), cu is
  // L^2/R when the normals point outwards (nodes numbered clockwise),
  // -L^2/R when inwards; the nodal normal deviates from each segment's by
  // pi/N, so segments count as straight once 1 - cos(pi/N) < 1e-5, that is
  // from N = 703 on.
  const double pi = std::numbers::pi, R = 2.0;
  struct {
    int n;
    double sense;  // -1 clockwise, +1 counter-clockwise
    double cu;     // in units of L^2/R
  } cases[] = {{36, -1.0, 1.0}, {36, 1.0, -1.0}, {702, -1.0, 1.0}, {702, 1.0, -1.0}, {703, -1.0, 0.0}, {703, 1.0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " segments, sense " << c.sense);
    testkit::reset_all();
    const std::vector<pt> p = sg_arc(c.n, R, 0.3, c.sense * 2.0 * pi / c.n);
    cont2_db::surf2_db s;
    sg_chain_surface(s, p, true, true, true, false);
    const rmat x = sg_coords(p);
    cont2_db::curve2(x, s, c.n);
    const double L = 2.0 * R * std::sin(pi / c.n);
    ASSERT_TRUE(s.cu.allocated() && s.tn.allocated());
    for (int j = 1; j <= c.n; ++j) {
      ASSERT_GT(s.nhseg(1, j), 0);
      ASSERT_GT(s.nhseg(2, j), 0);
      EXPECT_NEAR(s.cu(j), c.cu * L * L / R, 1e-12 * L * L);
      // Outward normals for clockwise numbering, inward otherwise.
      const double out = -c.sense;
      EXPECT_NEAR(s.tn(1, j), out * p[std::size_t(j - 1)].x / R, 1e-12);
      EXPECT_NEAR(s.tn(2, j), out * p[std::size_t(j - 1)].y / R, 1e-12);
      const pt& a = p[std::size_t(j - 1)];
      const pt& b = p[std::size_t(j % c.n)];
      EXPECT_NEAR(s.xc(1, j), (a.x + b.x) / 2, 1e-15);
      EXPECT_NEAR(s.xc(2, j), (a.y + b.y) / 2, 1e-15);
    }
  }
}

TEST_F(SegmentGeometry, ArcsChainsAndUnequalSegments) {
  // An open arc of 5 segments over 90 degrees, numbered clockwise: the end
  // segments' free-end normals are their own, so their cu is 0; the inner
  // ones keep L^2/R.
  {
    const double pi = std::numbers::pi, R = 3.0;
    const std::vector<pt> p = sg_arc(6, R, pi / 2, -pi / 10);
    cont2_db::surf2_db s;
    sg_chain_surface(s, p, false, true, false, false);
    cont2_db::curve2(sg_coords(p), s, 6);
    const double L = 2.0 * R * std::sin(pi / 20);
    const double want[] = {0.0, L * L / R, L * L / R, L * L / R, 0.0};
    for (int j = 1; j <= 5; ++j) EXPECT_NEAR(s.cu(j), want[j - 1], 1e-13) << j;
  }
  // A straight chain of unequal segments: every cu is 0.
  {
    const std::vector<pt> p = {{0, 0}, {1, 0}, {3, 0}, {3.5, 0}};
    cont2_db::surf2_db s;
    sg_chain_surface(s, p, false, true, true, false);
    cont2_db::curve2(sg_coords(p), s, 4);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(s.cu(j), 0.0) << j;
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(s.tn(1, i), 0.0);
      EXPECT_EQ(s.tn(2, i), 1.0);
    }
  }
  // Three segments of lengths 1, 2, 1 turning left twice: (0,0)-(1,0),
  // (1,0)-(1,2), (1,2)-(0,2). Each segment adds its unit normal divided by
  // its length: at node 2, (0,1)/1 + (-1,0)/2 = (-1/2, 1), that is
  // (-1, 2)/sqrt5; at node 3, (-1,0)/2 + (0,-1)/1, that is (-1, -2)/sqrt5.
  // The middle segment: cu = (tb - ta) . (0, 2) = -8/sqrt5; the end ones
  // are straight at their free ends.
  {
    const std::vector<pt> p = {{0, 0}, {1, 0}, {1, 2}, {0, 2}};
    cont2_db::surf2_db s;
    sg_chain_surface(s, p, false, true, true, false);
    cont2_db::curve2(sg_coords(p), s, 4);
    const double r5 = std::sqrt(5.0);
    EXPECT_NEAR(s.tn(1, 2), -1 / r5, 1e-15);
    EXPECT_NEAR(s.tn(2, 2), 2 / r5, 1e-15);
    EXPECT_NEAR(s.tn(1, 3), -1 / r5, 1e-15);
    EXPECT_NEAR(s.tn(2, 3), -2 / r5, 1e-15);
    EXPECT_EQ(s.tn(1, 1), 0.0);
    EXPECT_EQ(s.tn(2, 1), 1.0);
    EXPECT_EQ(s.cu(1), 0.0);
    EXPECT_NEAR(s.cu(2), -8 / r5, 1e-14);
    EXPECT_EQ(s.cu(3), 0.0);
  }
}

TEST_F(SegmentGeometry, WhatEachSurfaceKeeps) {
  const double pi = std::numbers::pi;
  const std::vector<pt> p = sg_arc(9, 1.0, 0.0, -pi / 8);
  const rmat x = sg_coords(p);
  struct {
    const char* what;
    bool imcod, iscod, auto_;
    bool xc, cu, tc, lcnod, tn;
  } cases[] = {
      {"master only", true, false, false, true, true, false, false, false},
      {"slave only", false, true, false, false, false, false, true, true},
      {"master and slave", true, true, false, true, true, false, true, true},
      {"self contact", true, true, true, true, true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cont2_db::surf2_db s;
    sg_chain_surface(s, p, false, c.imcod, c.iscod, c.auto_);
    cont2_db::curve2(x, s, 9);
    EXPECT_EQ(s.xc.allocated(), c.xc);
    EXPECT_EQ(s.cu.allocated(), c.cu);
    EXPECT_EQ(s.tc.allocated(), c.tc);
    EXPECT_EQ(s.lcnod.allocated(), c.lcnod);
    EXPECT_EQ(s.tn.allocated(), c.tn);
    if (c.tc) {
      // Unit segment normals, (ya - yb, xb - xa) over the length: outwards
      // on this clockwise arc, along the chord's mid-direction.
      const double mid = -pi / 16;
      EXPECT_NEAR(s.tc(1, 1), std::cos(mid), 1e-14);
      EXPECT_NEAR(s.tc(2, 1), std::sin(mid), 1e-14);
    }
    if (c.cu) {
      // A rebuild of a master that released its node list gives the same
      // values again.
      const std::vector<double> first(s.cu.begin(), s.cu.end());
      EXPECT_NEAR(first[3], 4 * std::sin(pi / 16) * std::sin(pi / 16), 1e-14);
      cont2_db::curve2(x, s, 9);
      EXPECT_EQ(std::vector<double>(s.cu.begin(), s.cu.end()), first);
      EXPECT_EQ(s.lcnod.allocated(), c.lcnod);
      EXPECT_EQ(s.ncnod, 9);
    }
  }
}

TEST_F(SegmentGeometry, DegenerateSegmentsAndLoneNodes) {
  // A chain with a segment of zero length (nodes 2 and 3 at one point) and
  // a listed node 5 on no segment: the short segment has no normal and cu
  // 0, the others keep finite values, and node 5 keeps a zero normal.
  const std::vector<pt> p = {{0, 0}, {1, 0}, {1, 0}, {2, 1}, {7, 7}};
  cont2_db::surf2_db s;
  sg_chain_surface(s, {p[0], p[1], p[2], p[3]}, false, true, true, false);
  s.ncnod = 5;
  s.lcnod.allocate(5);
  for (int i = 1; i <= 5; ++i) s.lcnod(i) = i;
  cont2_db::curve2(sg_coords(p), s, 5);
  EXPECT_EQ(s.cu(2), 0.0);
  EXPECT_EQ(s.tc.allocated(), false);
  for (int j : {1, 3}) EXPECT_TRUE(std::isfinite(s.cu(j))) << j;
  EXPECT_EQ(s.tn(1, 5), 0.0);
  EXPECT_EQ(s.tn(2, 5), 0.0);
  // Nodes 2 and 3 each carry the one real segment that reaches them.
  EXPECT_EQ(s.tn(1, 2), 0.0);
  EXPECT_EQ(s.tn(2, 2), 1.0);
  EXPECT_NEAR(s.tn(1, 3), -1 / std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(s.tn(2, 3), 1 / std::sqrt(2.0), 1e-15);
}
