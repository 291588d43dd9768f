// The refinement of a marked shell set: the split worked out by hand on small
// side tables (a lone triangle, a marked and an unmarked neighbour in both
// numberings, child pairs with none, one and both bisection flags), the
// curvature corrections against the arc of a cylinder, the new node table,
// the fixities of the new boundary nodes, and the refinement stage's search
// of the flagged sets.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/ifx_db.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"
#include "mainp/outp_db.h"
#include "remesh/fnod_fix.h"
#include "remesh/meshmo_db.h"
#include "remesh/refine.h"
#include "remesh/rfnods.h"
#include "remesh/shl3ref.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace mm = vosk::meshmo_db;

namespace {

using tri3 = std::array<int, 3>;

// The marking tables of meshmo_db for the triangles given.
void tables(const std::vector<tri3>& nodes, const std::vector<tri3>& nb, const std::vector<tri3>& kinds,
            const std::vector<int>& marked, const std::vector<int>& flagged, int fnelem) {
  const int nelem = int(nodes.size());
  mm::lnods = imat(3, nelem);
  mm::lside = imat(3, nelem);
  mm::ldv2sd = imat(3, nelem);
  mm::refele = lvec(nelem);
  mm::refelb = lvec(nelem);
  for (int e = 1; e <= nelem; ++e)
    for (int j = 1; j <= 3; ++j) {
      const auto i = std::size_t(e - 1), k = std::size_t(j - 1);
      mm::lnods(j, e) = nodes[i][k];
      mm::lside(j, e) = nb[i][k];
      mm::ldv2sd(j, e) = kinds.empty() ? 1 : kinds[i][k];
    }
  for (int e : marked) mm::refele(e) = true;
  for (int e : flagged) mm::refelb(e) = true;
  mm::fnelem = fnelem;
}

struct split {
  imat nodcre;
  ivec nnodbd;
  imat nwlnd;
  ivec lindi;
  std::vector<tri3> rows() const {
    std::vector<tri3> r;
    for (int i = 1; i <= nodcre(2, 0); ++i) r.push_back({nwlnd(1, i), nwlnd(2, i), nwlnd(3, i)});
    return r;
  }
  std::vector<std::array<int, 2>> ends() const {
    std::vector<std::array<int, 2>> r;
    for (int k = 1; k <= nodcre(1, 0); ++k) r.push_back({nodcre(1, k), nodcre(2, k)});
    return r;
  }
  std::vector<int> parents() const {
    std::vector<int> r;
    for (int i = 1; i <= nodcre(2, 0); ++i) r.push_back(lindi(i));
    return r;
  }
  std::vector<int> boundary() const {
    std::vector<int> r;
    for (int k = 1; k <= nodcre(1, 0); ++k) r.push_back(nnodbd(k));
    return r;
  }
};

split run_split(int npoin, int maxve = 40) {
  ctrl_db::npoin = npoin;
  split s{imat(2, span_t{0, maxve}), ivec(maxve), imat(), ivec()};
  shl3fnd(mm::lnods.size(2), s.nodcre, s.nnodbd, s.nwlnd, s.lindi);
  return s;
}

}  // namespace

TEST(Shl3fnd, SplitsPlainTrianglesAndTheirNeighbours) {
  tk::reset_all();
  struct row {
    const char* what;
    int npoin;
    std::vector<tri3> nodes, nb;
    std::vector<int> marked;
    int fnelem;
    std::vector<std::array<int, 2>> ends;
    std::vector<int> boundary;
    std::vector<tri3> rows;
    std::vector<int> parents;
  };
  const std::vector<row> rows = {
      {"one marked triangle with three free sides: M1 on N1-N2 first",
       3,
       {{1, 2, 3}},
       {{0, 0, 0}},
       {1},
       4,
       {{1, 2}, {2, 3}, {1, 3}},
       {1, 1, 1},
       {{1, 4, 6}, {5, 6, 4}, {4, 2, 5}, {6, 5, 3}},
       {1, 1, 1, 1}},
      // Side 2 of 1 (2-3) is side 3 of 2 (3-2): 1 creates the node, 2
      // picks it up and is split from its opposite node 4.
      {"marked triangle 1 beside unmarked triangle 2",
       4,
       {{1, 2, 3}, {2, 4, 3}},
       {{0, 2, 0}, {0, 0, 1}},
       {1},
       6,
       {{1, 2}, {2, 3}, {1, 3}},
       {1, 0, 1},
       {{1, 5, 7}, {6, 7, 5}, {5, 2, 6}, {7, 6, 3}, {4, 3, 6}, {6, 2, 4}},
       {1, 1, 1, 1, 2, 2}},
      {"the same pair numbered the other way: the unmarked triangle creates the node",
       4,
       {{2, 4, 3}, {1, 2, 3}},
       {{0, 0, 2}, {0, 1, 0}},
       {2},
       6,
       {{2, 3}, {1, 2}, {1, 3}},
       {0, 1, 1},
       {{4, 3, 5}, {5, 2, 4}, {1, 6, 7}, {5, 7, 6}, {6, 2, 5}, {7, 5, 3}},
       {1, 1, 2, 2, 2, 2}},
      {"nothing marked: no rows, no nodes", 3, {{1, 2, 3}}, {{0, 0, 0}}, {}, 1, {}, {}, {}, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tables(r.nodes, r.nb, {}, r.marked, {}, r.fnelem);
    const split s = run_split(r.npoin);
    EXPECT_EQ(s.ends(), r.ends);
    EXPECT_EQ(s.boundary(), r.boundary);
    EXPECT_EQ(s.rows(), r.rows);
    EXPECT_EQ(s.parents(), r.parents);
    EXPECT_FALSE(s.nwlnd.allocated() && r.fnelem == int(r.nodes.size()));
    EXPECT_FALSE(mm::refele.allocated());
    EXPECT_FALSE(mm::refelb.allocated());
  }
}

TEST(Shl3fnd, MergesAMarkedChildPairIntoItsParent) {
  tk::reset_all();
  // Parent (p, a, b) = (1, 2, 3) split at m = 4: first child 1 (1, 2, 4),
  // second child 2 (4, 3, 1). Triangle 3 (4, 2, 5) lies across a-m, the
  // half side 2 of child 1; triangle 4 (3, 4, 6) across m-b, the half side 1
  // of child 2; both face the pair with a half side 1.
  const std::vector<tri3> nodes = {{1, 2, 4}, {4, 3, 1}, {4, 2, 5}, {3, 4, 6}};
  const std::vector<tri3> kinds = {{1, 2, 0}, {2, 1, 0}, {2, 1, 1}, {2, 1, 1}};
  struct row {
    const char* what;
    std::vector<tri3> nb;
    std::vector<int> marked, flagged;
    int fnelem;
    std::vector<std::array<int, 2>> ends;
    std::vector<int> boundary;
    std::vector<tri3> rows;
    std::vector<int> parents;
  };
  const std::vector<row> rows = {
      // Only the two new corner midpoints: m exists already.
      {"no bisection flag: four rows of the first child, two new nodes",
       {{0, 0, 2}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}},
       {1, 2},
       {},
       6,
       {{1, 2}, {1, 3}},
       {1, 1},
       {{1, 7, 8}, {4, 8, 7}, {7, 2, 4}, {8, 4, 3}, {4, 2, 5}, {3, 4, 6}},
       {1, 1, 1, 1, 3, 4}},
      // Hb on m-b is created by child 2 (below 4) and picked up by 4.
      {"the second child flagged: five rows, Hb shared with its neighbour",
       {{0, 0, 2}, {4, 0, 1}, {0, 0, 0}, {2, 0, 0}},
       {1, 2, 4},
       {2},
       10,
       {{1, 2}, {1, 3}, {3, 4}, {4, 6}, {3, 6}},
       {1, 1, 0, 1, 1},
       {{1, 7, 8}, {4, 8, 7}, {7, 2, 4}, {8, 4, 9}, {9, 3, 8}, {4, 2, 5}, {3, 9, 11}, {10, 11, 9}, {9, 4, 10},
        {11, 10, 6}},
       {1, 1, 1, 1, 1, 3, 4, 4, 4, 4}},
      {"both children flagged: six rows, new nodes M1, M3, Ha, Hb",
       {{0, 3, 2}, {4, 0, 1}, {1, 0, 0}, {2, 0, 0}},
       {1, 2, 3, 4},
       {1, 2},
       14,
       {{1, 2}, {1, 3}, {2, 4}, {3, 4}, {2, 5}, {4, 5}, {4, 6}, {3, 6}},
       {1, 1, 0, 0, 1, 1, 1, 1},
       {{1, 7, 8}, {4, 8, 7}, {7, 2, 9}, {9, 4, 7}, {8, 4, 10}, {10, 3, 8}, {4, 9, 12}, {11, 12, 9}, {9, 2, 11},
        {12, 11, 5}, {3, 10, 14}, {13, 14, 10}, {10, 4, 13}, {14, 13, 6}},
       {1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 4, 4, 4, 4}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tables(nodes, r.nb, kinds, r.marked, r.flagged, r.fnelem);
    const split s = run_split(6);
    EXPECT_EQ(s.ends(), r.ends);
    EXPECT_EQ(s.boundary(), r.boundary);
    EXPECT_EQ(s.rows(), r.rows);
    EXPECT_EQ(s.parents(), r.parents);
  }
}

TEST(Shl3fnd, MarksThatAskForANodeNoNeighbourMadeStopTheRun) {
  // Child 1 flagged across its half side, but nothing lies there.
  tk::card_deck deck("");
  tables({{1, 2, 4}, {4, 3, 1}}, {{0, 0, 2}, {0, 0, 1}}, {{1, 2, 0}, {2, 1, 0}}, {1, 2}, {1}, 5);
  const tk::stop_info st = tk::catch_stop([] { run_split(4); });
  EXPECT_TRUE(st.stopped);
  EXPECT_NE(deck.run_log().find("SHL3FND"), std::string::npos);
}

namespace {

// A strip of three node rows y = 0, w, 2w on ngen generators of a cylinder
// of radius r around the y axis, at angles (j - 1) beta; every quad cell
// split along its rising diagonal, all triangles marked (ALL), oriented so
// that their normals point away from the axis.
struct cylinder {
  int ngen;
  double r, beta, w = 1.0;
  int node(int j, int row) const { return (row - 1) * ngen + j; }
  void build() {
    const int npoin = 3 * ngen;
    npo_db::coord = rmat(3, npoin);
    for (int row = 1; row <= 3; ++row)
      for (int j = 1; j <= ngen; ++j) {
        const double phi = (j - 1) * beta;
        npo_db::coord(1, node(j, row)) = r * std::sin(phi);
        npo_db::coord(2, node(j, row)) = (row - 1) * w;
        npo_db::coord(3, node(j, row)) = r * std::cos(phi);
      }
    std::vector<tri3> nodes;
    for (int row = 1; row <= 2; ++row)
      for (int j = 1; j < ngen; ++j) {
        const int a = node(j, row), b = node(j + 1, row), c = node(j + 1, row + 1), d = node(j, row + 1);
        nodes.push_back({a, c, b});
        nodes.push_back({a, d, c});
      }
    // Neighbours from the shared sides.
    const int nelem = int(nodes.size());
    std::vector<tri3> nb(std::size_t(nelem), tri3{0, 0, 0});
    for (int e = 0; e < nelem; ++e)
      for (int k = 0; k < 3; ++k)
        for (int f = 0; f < nelem; ++f)
          for (int l = 0; l < 3; ++l)
            if (f != e && nodes[e][k] == nodes[f][(l + 1) % 3] && nodes[e][(k + 1) % 3] == nodes[f][l])
              nb[e][k] = f + 1;
    std::vector<int> all;
    for (int e = 1; e <= nelem; ++e) all.push_back(e);
    tables(nodes, nb, {}, all, {}, 4 * nelem);
  }
};

}  // namespace

TEST(Dispcrv, NewNodesOfInteriorCircumferentialSidesLieOnTheArc) {
  for (const double deg : {20.0, 90.0}) {
    SCOPED_TRACE(deg);
    tk::reset_all();
    cylinder cyl{5, 2.0, deg * std::numbers::pi / 180.0};
    cyl.build();
    const int npoin = 15;
    split s = run_split(npoin, 200);
    const int newnds = s.nodcre(1, 0);
    rmat cv(3, newnds);
    dispcrv(npoin, mm::lnods.size(2), mm::lnods, mm::lside, mm::ldv2sd, s.nodcre, s.nwlnd, s.lindi, npo_db::coord,
            cv);
    int arcs = 0;
    for (int k = 1; k <= newnds; ++k) {
      const int a = s.nodcre(1, k), b = s.nodcre(2, k);
      double x[3], mid[3];
      for (int i = 1; i <= 3; ++i) {
        mid[i - 1] = 0.5 * (npo_db::coord(i, a) + npo_db::coord(i, b));
        x[i - 1] = mid[i - 1] + cv(i, k);
      }
      const int ja = (a - 1) % 5 + 1, jb = (b - 1) % 5 + 1, ra = (a - 1) / 5 + 1, rb = (b - 1) / 5 + 1;
      if (ra == 2 && rb == 2 && ja >= 2 && jb <= 4) {
        // Both ends see the exact cylinder normals: the node sits on the
        // cylinder, halfway round, at height R (1 - cos(beta/2)) above the chord.
        ++arcs;
        const double phi = 0.5 * (ja + jb - 2) * cyl.beta;
        EXPECT_NEAR(x[0], cyl.r * std::sin(phi), 1e-12);
        EXPECT_NEAR(x[1], cyl.w, 1e-12);
        EXPECT_NEAR(x[2], cyl.r * std::cos(phi), 1e-12);
      } else if (ja == jb || (ra == rb && ra != 2)) {
        // Generators are straight (c = 0); the rows y = 0 and 2w are free
        // sides, whatever their curvature: the midpoint.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(x[i], mid[i]) << a << "-" << b;
      }
    }
    EXPECT_EQ(arcs, 2);
  }
}

TEST(Dispcrv, TheHalfSidesOfAMergedPairAreCorrectedTowardsTheSurface) {
  // The pair fixture of the split (parent (1, 2, 3) halved at 4, triangles 3
  // and 4 across the half sides) wrapped round a cylinder of radius 3 about
  // the y axis: the half sides a-m and m-b run round the cylinder, every
  // other side with a new node is free. The nodes on divided half sides move
  // off their chords away from the axis, by less than the sagitta of their
  // chord's arc doubled; the others stay at their midpoints.
  const double plane[6][2] = {{0, 2}, {-1, 0}, {1, 0}, {0, 0}, {-0.5, -1}, {0.5, -1}};
  const double r = 3.0;
  const std::vector<tri3> nodes = {{1, 2, 4}, {4, 3, 1}, {4, 2, 5}, {3, 4, 6}};
  const std::vector<tri3> kinds = {{1, 2, 0}, {2, 1, 0}, {2, 1, 1}, {2, 1, 1}};
  struct row {
    const char* what;
    std::vector<tri3> nb;
    std::vector<int> marked, flagged;
    int fnelem;
  };
  // The unmarked neighbour across a half side stays whole.
  const std::vector<tri3> nb = {{0, 3, 2}, {4, 0, 1}, {1, 0, 0}, {2, 0, 0}};
  const std::vector<row> rows = {
      {"second child flagged", nb, {1, 2, 4}, {2}, 10},
      {"first child flagged", nb, {1, 2, 3}, {1}, 10},
      {"both flagged", nb, {1, 2, 3, 4}, {1, 2}, 14},
  };
  for (const row& rw : rows) {
    SCOPED_TRACE(rw.what);
    tk::reset_all();
    npo_db::coord = rmat(3, 6);
    for (int n = 1; n <= 6; ++n) {
      npo_db::coord(1, n) = r * std::sin(plane[n - 1][0] / r);
      npo_db::coord(2, n) = plane[n - 1][1];
      npo_db::coord(3, n) = r * std::cos(plane[n - 1][0] / r);
    }
    tables(nodes, rw.nb, kinds, rw.marked, rw.flagged, rw.fnelem);
    split s = run_split(6);
    ASSERT_EQ(s.nodcre(2, 0), rw.fnelem);
    const int newnds = s.nodcre(1, 0);
    rmat cv(3, newnds);
    dispcrv(6, 4, mm::lnods, mm::lside, mm::ldv2sd, s.nodcre, s.nwlnd, s.lindi, npo_db::coord, cv);
    int halves = 0;
    for (int k = 1; k <= newnds; ++k) {
      const int a = s.nodcre(1, k), b = s.nodcre(2, k);
      const bool flag1 = rw.flagged.front() == 1, flag2 = rw.flagged.back() == 2;
      const bool half = (a == 2 && b == 4 && flag1) || (a == 3 && b == 4 && flag2);
      if (!half) {
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(cv(i, k), 0.0) << a << "-" << b;
        continue;
      }
      ++halves;
      // Outward along the radius through the chord's midpoint.
      const double mx = 0.5 * (npo_db::coord(1, a) + npo_db::coord(1, b));
      const double mz = 0.5 * (npo_db::coord(3, a) + npo_db::coord(3, b));
      const double len = std::hypot(cv(1, k), cv(2, k), cv(3, k));
      const double sagitta = r * (1.0 - std::cos(0.5 / r));
      EXPECT_GT(len, 0.0) << a << "-" << b;
      EXPECT_LT(len, 2.0 * sagitta) << a << "-" << b;
      EXPECT_GT((cv(1, k) * mx + cv(3, k) * mz) / (len * std::hypot(mx, mz)), 0.9) << a << "-" << b;
    }
    EXPECT_EQ(halves, int(rw.flagged.size()));
  }
}

TEST(Dispcrv, FlatAndFoldedSetsKeepTheMidpoints) {
  // A flat square of two triangles, and the same folded by any angle about
  // its diagonal: the shared side's ends see both triangles, c = 0.
  for (const double fold : {0.0, 0.7, 2.5}) {
    SCOPED_TRACE(fold);
    tk::reset_all();
    npo_db::coord = rmat(3, 4);
    const double p[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.5 - 0.5 * std::cos(fold), 0.5 + 0.5 * std::cos(fold),
                                                                0.5 * std::sqrt(2.0) * std::sin(fold)}};
    for (int n = 1; n <= 4; ++n)
      for (int i = 1; i <= 3; ++i) npo_db::coord(i, n) = p[n - 1][i - 1];
    // Node 4 at (0, 1, 0) when flat, rotated about the diagonal 1-3.
    tables({{1, 2, 3}, {1, 3, 4}}, {{0, 0, 2}, {1, 0, 0}}, {}, {1, 2}, {}, 8);
    split s = run_split(4);
    rmat cv(3, s.nodcre(1, 0));
    dispcrv(4, 2, mm::lnods, mm::lside, mm::ldv2sd, s.nodcre, s.nwlnd, s.lindi, npo_db::coord, cv);
    ASSERT_EQ(s.nodcre(1, 0), 5);
    for (int k = 1; k <= 5; ++k)
      for (int i = 1; i <= 3; ++i) EXPECT_EQ(cv(i, k), 0.0);
  }
}

TEST(Dispcrv, ADegenerateTriangleGivesNoCorrection) {
  tk::reset_all();
  // Triangle 2 has zero area (its corners on one line); triangle 1 is
  // flat: every correction is 0 and none is NaN.
  npo_db::coord = rmat(3, 4);
  const double p[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}};
  for (int n = 1; n <= 4; ++n)
    for (int i = 1; i <= 3; ++i) npo_db::coord(i, n) = p[n - 1][i - 1];
  tables({{1, 2, 3}, {2, 1, 4}}, {{2, 0, 0}, {1, 0, 0}}, {}, {1, 2}, {}, 8);
  split s = run_split(4);
  rmat cv(3, s.nodcre(1, 0));
  dispcrv(4, 2, mm::lnods, mm::lside, mm::ldv2sd, s.nodcre, s.nwlnd, s.lindi, npo_db::coord, cv);
  for (int k = 1; k <= s.nodcre(1, 0); ++k)
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(cv(i, k), 0.0);
}

namespace {

// Four nodes labelled 10, 20, 30, 40 with fixity records of their own.
void fixities(const std::vector<std::array<int, 4>>& recs) {
  ctrl_db::ndime = 3;
  ifx_db::nd1 = 3;
  npo_db::oldlb = ivec(4);
  for (int n = 1; n <= 4; ++n) npo_db::oldlb(n) = 10 * n;
  for (const auto& r : recs) {
    auto rec = std::make_unique<ifx_db::ifx_nod>();
    for (int i = 0; i < 4; ++i) rec->ifix_[i] = r[std::size_t(i)];
    ifx_db::add_ifx(std::move(rec), ifx_db::head, ifx_db::tail);
    ++ifx_db::nifx;
  }
}

std::vector<std::array<int, 4>> records() {
  std::vector<std::array<int, 4>> out;
  for (const ifx_db::ifx_nod* r = ifx_db::head.get(); r; r = r->next.get())
    out.push_back({r->ifix_[0], r->ifix_[1], r->ifix_[2], r->ifix_[3]});
  return out;
}

}  // namespace

TEST(FnodFix, ANewNodeTakesTheCodesBothEndsOfItsSideShare) {
  struct row {
    const char* what;
    std::vector<std::array<int, 4>> fixed;  // label and three codes
    std::array<int, 2> ends;                // internal numbers
    std::vector<int> codes;  // of the new record, none when empty
  };
  const std::vector<row> rows = {
      {"ends without records", {}, {1, 2}, {}},
      {"(1,1,1) and (0,0,1)", {{10, 1, 1, 1}, {20, 0, 0, 1}}, {1, 2}, {0, 0, 1}},
      {"(0,0,1) and (1,1,1)", {{10, 0, 0, 1}, {20, 1, 1, 1}}, {1, 2}, {0, 0, 1}},
      {"one end fixed, the other free", {{10, 1, 1, 1}}, {1, 2}, {}},
      {"different codes: the smaller internal number's", {{30, 2, 0, 5}, {40, 3, 0, 4}}, {3, 4}, {2, 0, 5}},
      {"different codes, records listed the other way", {{40, 3, 0, 4}, {30, 2, 0, 5}}, {3, 4}, {2, 0, 5}},
      // Free or interior, the side is judged alike: a hold of the whole
      // sheet (plane strain, symmetry) is kept inside it too.
      {"both ends held in y", {{10, 0, 1, 0}, {20, 1, 1, 0}}, {1, 2}, {0, 1, 0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck("");
    outp_db::iwrit = 1;
    fixities(r.fixed);
    mm::maxnn = 500;
    // New node 2 on the side; new node 1 between nodes 1 and 3 (3 has no
    // record in any row).
    imat nodcre(2, span_t{0, 2});
    nodcre(1, 0) = 2;
    nodcre(1, 1) = 1;
    nodcre(2, 1) = 3;
    nodcre(1, 2) = r.ends[0];
    nodcre(2, 2) = r.ends[1];
    fnod_fix(nodcre);
    std::vector<std::array<int, 4>> want = r.fixed;
    if (!r.codes.empty()) want.push_back({502, r.codes[0], r.codes[1], r.codes[2]});
    EXPECT_EQ(records(), want);
    EXPECT_EQ(ifx_db::nifx, int(want.size()));
    const std::vector<std::string> lst = deck.listing();
    std::vector<std::string> tail = {"", " Added boundary Conditions", "", "", "     Node   XYZABG"};
    if (!r.codes.empty())
      tail.push_back("      502   " + std::to_string(r.codes[0]) + std::to_string(r.codes[1]) +
                     std::to_string(r.codes[2]));
    ASSERT_GE(lst.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(lst.end() - std::ptrdiff_t(tail.size()), lst.end()), tail);
  }
}

namespace {

// Four nodes labelled 5, 7, 9, 11 with all four coordinate sets apart,
// velocities, and a node set of the element set's name.
void node_table(int set_length) {
  ctrl_db::ndime = 3;
  ctrl_db::ndofn = 3;
  ctrl_db::neulr = 0;
  ctrl_db::npoin = 4;
  npo_db::label = ivec(4);
  for (rmat* a : {&npo_db::coord, &npo_db::coorc, &npo_db::coora, &npo_db::coors, &npo_db::velnp}) *a = rmat(3, 4);
  for (int n = 1; n <= 4; ++n) {
    npo_db::label(n) = 2 * n + 3;
    for (int i = 1; i <= 3; ++i) {
      npo_db::coord(i, n) = n + 0.1 * i;
      npo_db::coorc(i, n) = n + 0.2 * i;
      npo_db::coora(i, n) = n + 0.3 * i;
      npo_db::coors(i, n) = n + 0.4 * i;
      npo_db::velnp(i, n) = 10.0 * n + i;
    }
  }
  npo_db::euler = rmat(1, 1);
  std::unique_ptr<nsets_db::nset> ns;
  nsets_db::ns_ini(ns);
  nsets_db::put_nsname(*ns, "SHEET");
  for (int k = 1; k <= set_length; ++k) nsets_db::add_at_end(*ns, 2 * k + 3);
  nsets_db::add_ns_at_end(std::move(ns));
  mm::numpo = 4;
}

}  // namespace

TEST(Rfnods, NewNodesFollowTheOldOnesWithLabelsAboveEveryLabelInUse) {
  struct row {
    const char* what;
    int minlbl, set_length;
    int first_label;
    bool in_set;
  };
  const std::vector<row> rows = {
      {"labels above the largest label", 0, 4, 12, true},
      {"minlbl above every label", 1000, 4, 1001, true},
      {"a node set of the name but another count", 0, 3, 12, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck("");
    outp_db::iwrit = 1;
    node_table(r.set_length);
    mm::minlbl = r.minlbl;
    imat nodcre(2, span_t{0, 2});
    nodcre(1, 0) = 2;
    nodcre(1, 1) = 1;
    nodcre(2, 1) = 3;
    nodcre(1, 2) = 2;
    nodcre(2, 2) = 4;
    rmat cd(3, 2), cc(3, 2), ca(3, 2), cs(3, 2);
    cd(3, 1) = 0.5;  // corrections of new node 1 only
    cc(3, 1) = 0.25;
    ca(3, 1) = -0.5;
    cs(3, 1) = 1.0;
    rfnods(6, "SHEET", nodcre, cd, cc, ca, cs);
    EXPECT_EQ(ctrl_db::npoin, 6);
    EXPECT_EQ(ctrl_db::npoio, 4);
    EXPECT_EQ(mm::maxnn, r.first_label - 1);
    const std::vector<int> labels = {npo_db::label(1), npo_db::label(4), npo_db::label(5), npo_db::label(6)};
    EXPECT_EQ(labels, (std::vector<int>{5, 11, r.first_label, r.first_label + 1}));
    EXPECT_EQ(npo_db::oldlb.size(), 4);
    EXPECT_EQ(npo_db::oldlb(4), 11);
    // Old nodes unchanged; new node 1 between nodes 1 and 3, node 2 between 2 and 4.
    EXPECT_EQ(npo_db::coors(2, 3), 3.8);
    EXPECT_DOUBLE_EQ(npo_db::coord(1, 5), 2.1);
    EXPECT_DOUBLE_EQ(npo_db::coord(3, 5), 2.3 + 0.5);
    EXPECT_DOUBLE_EQ(npo_db::coorc(3, 5), 2.6 + 0.25);
    EXPECT_DOUBLE_EQ(npo_db::coora(3, 5), 2.9 - 0.5);
    EXPECT_DOUBLE_EQ(npo_db::coors(3, 5), 3.2 + 1.0);
    EXPECT_DOUBLE_EQ(npo_db::coors(3, 6), 4.2);
    EXPECT_DOUBLE_EQ(npo_db::velnp(2, 5), 22.0);
    EXPECT_DOUBLE_EQ(npo_db::velnp(3, 6), 33.0);
    nsets_db::nset* ns = nullptr;
    bool found = false;
    nsets_db::nsdb_search("SHEET", found, ns);
    ASSERT_TRUE(found);
    EXPECT_EQ(nsets_db::get_length(*ns), r.in_set ? 6 : r.set_length);
    const std::vector<std::string> lst = deck.listing();
    const std::vector<std::string> want = {"", "Number of nodes before remeshing: 4", std::string(70, '-'), "",
                                           " NEW NODES CREATED "};
    ASSERT_GE(lst.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(lst.begin(), lst.begin() + 5), want);
    // (I10, 3E15.5) of the label and the current coordinates.
    EXPECT_EQ(lst[5], (r.minlbl ? "      1001" : "        12") + std::string("    0.23000E+01    0.26000E+01    0.24000E+01"));
  }
}

TEST(Rfnods, TheNodeBoundStopsOneNodePastIt) {
  for (const int maxve : {6, 5}) {
    SCOPED_TRACE(maxve);
    tk::card_deck deck("");
    node_table(4);
    imat nodcre(2, span_t{0, 2});
    nodcre(1, 0) = 2;
    nodcre(1, 1) = 1;
    nodcre(2, 1) = 3;
    nodcre(1, 2) = 2;
    nodcre(2, 2) = 4;
    rmat z(3, 2);
    const tk::stop_info st = tk::catch_stop([&] { rfnods(maxve, "SHEET", nodcre, z, z, z, z); });
    EXPECT_EQ(st.stopped, maxve == 5);
    if (st.stopped) {
      EXPECT_NE(deck.run_log().find("EXNODS: Max. number of nodes EXCEDED !!!!!!"), std::string::npos);
    }
  }
}

namespace {

int searches = 0;

// A QUAD4 set BLOCK as far as the search sees it.
void quad4_block(etask task, const elemnt_args& a) {
  if (task != etask::SEARCH) return;
  ++searches;
  if (trim(a.name) == "BLOCK" && a.flag2) *a.flag2 = true;
}

}  // namespace

TEST(Refine, FlaggedSetsAreSearchedAndOnlyShellSetsAreRefined) {
  struct row {
    const char* what;
    std::string set;
    bool flagged;
    std::string listed, stop;
  };
  const std::vector<row> rows = {
      {"no flag: nothing searched", "BLOCK", false, "", ""},
      {"a set no family has", "NONE", true, " Set \"NONE\" to be refined not found", "Refine: Required set not found."},
      {"a QUAD4 set", "BLOCK", true, " Set \"BLOCK\" will be refined.", "Refine: Required set can not be refined."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck("");
    elemnt_table::elem(3) = &quad4_block;
    esets_db::nelms(3) = 1;
    esets_db::elsets();
    mm::new_refine_entry(1, r.set);
    mm::f_meshmo(1) = r.flagged;
    searches = 0;
    const tk::stop_info st = tk::catch_stop([] { refine("3"); });
    EXPECT_EQ(st.stopped, !r.stop.empty());
    EXPECT_EQ(searches, r.flagged ? 1 : 0);
    if (st.stopped) {
      EXPECT_NE(deck.run_log().find(r.stop), std::string::npos);
      EXPECT_EQ(deck.listing().back(), r.listed);
    } else {
      EXPECT_NE(st.screen.find("***  END OF REFINEMENT NUMBER 3\n"), std::string::npos) << st.screen;
    }
  }
}
