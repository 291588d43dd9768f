// Boundary contours of a plane set chained from its boundary sides, the
// self-intersection check, the corner test and the polylines each contour is
// cut into (corners, fixity changes, zone mode).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/ifx_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "remesh/bound_lines.h"
#include "remesh/meshmo_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace mm = vosk::meshmo_db;

namespace {

using pts = std::vector<std::pair<double, double>>;
using segs = std::vector<std::pair<int, int>>;
using spans = std::vector<std::pair<int, int>>;

class BoundaryContours : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    ctrl_db::ndime = 2;
    ctrl_db::ndofn = 2;
    ifx_db::nd1 = 2;
  }
  void TearDown() override { tk::reset_all(); }

  // Nodes 1..n at the given points, labelled 10, 20, ...
  static void nodes(const pts& p) {
    int n = int(p.size());
    ctrl_db::npoin = n;
    npo_db::coora.allocate(2, n);
    npo_db::label.allocate(n);
    for (int i = 1; i <= n; ++i) {
      npo_db::coora(1, i) = p[i - 1].first;
      npo_db::coora(2, i) = p[i - 1].second;
      npo_db::label(i) = 10 * i;
    }
  }
  // The side list in the given order.
  static std::unique_ptr<srf_seg> sides(const segs& s, std::vector<bool> free = {}) {
    std::unique_ptr<srf_seg> head;
    srf_seg* tail = nullptr;
    for (std::size_t k = 0; k < s.size(); ++k) {
      auto g = surf_db::new_seg();
      g->nodes(1) = s[k].first;
      g->nodes(2) = s[k].second;
      g->frees = k < free.size() && free[k];
      surf_db::add_seg(std::move(g), head, tail);
    }
    return head;
  }
  static void fix(int label, int cx, int cy) {
    std::unique_ptr<ifx_db::ifx_nod> r;
    ifx_db::new_ifx(r);
    r->ifix(1) = label;
    r->ifix(2) = cx;
    r->ifix(3) = cy;
    ifx_db::add_ifx(std::move(r), ifx_db::head, ifx_db::tail);
  }
  // Contours chained from the sides, then the polylines; returns (nfirst, nlast).
  static spans contour_lines(const segs& s, std::vector<bool> free = {}) {
    auto head = sides(s, std::move(free));
    rmctrln(int(s.size()), head.get(), mm::nelbnd, mm::cdbnd, mm::lnbnd, mm::nlbnd, mm::fside);
    imat ifx_b;
    get_ifxb(mm::nelbnd, mm::lnbnd, ifx_b);
    plines(mm::nelbnd, mm::cdbnd, mm::nlbnd, mm::fside, ifx_b);
    spans r;
    for (auto* p = mm::headp.get(); p; p = p->next.get()) r.emplace_back(p->nfirst, p->nlast);
    EXPECT_EQ(mm::nplins, int(r.size()));
    return r;
  }
  static std::vector<int> ints(const ivec& v) {
    std::vector<int> r;
    for (int i = 1; i <= v.size(1); ++i) r.push_back(v(i));
    return r;
  }
  static segs ring(int first, int n) {
    segs s;
    for (int i = 0; i < n; ++i) s.emplace_back(first + i, first + (i + 1) % n);
    return s;
  }
};

const pts square4 = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
// Square with mid-edge points, from a corner.
const pts square8 = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
// The same square from a middle point.
const pts square8m = {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}};

TEST_F(BoundaryContours, ChainsSidesIntoContoursInListOrderOrBySearch) {
  nodes(square4);
  struct row {
    segs s;
    std::vector<int> nodes;
  } rows[] = {
      {{{1, 2}, {2, 3}, {3, 4}, {4, 1}}, {1, 2, 3, 4}},
      {{{3, 4}, {4, 1}, {1, 2}, {2, 3}}, {3, 4, 1, 2}},
      // inner sides scrambled, the last record closes the chain
      {{{1, 2}, {3, 4}, {2, 3}, {4, 1}}, {1, 2, 3, 4}},
  };
  for (const auto& r : rows) {
    auto head = sides(r.s, {true, false, true, false});
    rmctrln(4, head.get(), mm::nelbnd, mm::cdbnd, mm::lnbnd, mm::nlbnd, mm::fside);
    EXPECT_EQ(mm::nelbnd, 4);
    EXPECT_EQ(ints(mm::lnbnd), r.nodes);
    EXPECT_EQ(ints(mm::nlbnd), std::vector<int>{4});
    for (int j = 1; j <= 4; ++j) {
      EXPECT_EQ(mm::cdbnd(1, j), square4[r.nodes[j - 1] - 1].first);
      EXPECT_EQ(mm::cdbnd(2, j), square4[r.nodes[j - 1] - 1].second);
    }
  }
  // Free flags follow the side that starts at each point (list order kept).
  EXPECT_EQ(ints(mm::fside), (std::vector<int>{1, 1, 0, 0}));

  // Two contours: an outer square and a hole, one after the other.
  nodes({{0, 0}, {3, 0}, {3, 3}, {0, 3}, {1, 1}, {1, 2}, {2, 2}, {2, 1}});
  auto two = ring(1, 4);
  for (auto p : ring(5, 4)) two.push_back(p);
  auto head = sides(two);
  rmctrln(8, head.get(), mm::nelbnd, mm::cdbnd, mm::lnbnd, mm::nlbnd, mm::fside);
  EXPECT_EQ(ints(mm::nlbnd), (std::vector<int>{4, 4}));
  EXPECT_EQ(ints(mm::lnbnd), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(BoundaryContours, NoSideNoClosedContourOrOpenChainStops) {
  nodes(square4);
  auto stop_of = [](const segs& s, int nelem) {
    auto head = sides(s);
    return tk::catch_stop([&] {
      rmctrln(nelem, head.get(), mm::nelbnd, mm::cdbnd, mm::lnbnd, mm::nlbnd, mm::fside);
    });
  };
  auto a = stop_of({}, 0);
  EXPECT_TRUE(a.stopped);
  EXPECT_NE((a.message + a.screen).find("RMCTRLN: CERO LINES IN CONTOURS"), std::string::npos);
  auto b = stop_of({{1, 2}, {2, 3}, {3, 4}}, 3);
  EXPECT_TRUE(b.stopped);
  EXPECT_NE((b.message + b.screen).find("RMCTRLN: CERO LINES IN CONTOURS"), std::string::npos);
  // The closing side exists, but side 2 -> 3 is missing: the chain is open.
  auto c = stop_of({{1, 2}, {3, 4}, {4, 1}}, 3);
  EXPECT_TRUE(c.stopped);
  EXPECT_NE((c.message + c.screen).find("RMCTRLN"), std::string::npos);
  EXPECT_NE((c.message + c.screen).find("20"), std::string::npos);  // label of node 2
}

TEST_F(BoundaryContours, SelfIntersectionCheck) {
  auto check = [](const pts& p) {
    rmat c(2, int(p.size()));
    for (int j = 1; j <= int(p.size()); ++j) c(1, j) = p[j - 1].first, c(2, j) = p[j - 1].second;
    ivec nl(1);
    nl(1) = int(p.size());
    return tk::catch_stop([&] { qloop(int(p.size()), c, nl); });
  };
  EXPECT_FALSE(check({{0, 0}, {1, 0}, {0, 1}}).stopped);
  EXPECT_FALSE(check(square8).stopped);
  // A notch whose tip touches the opposite side is caught (touching counts).
  EXPECT_TRUE(check({{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 0}, {0.5, 2}, {0, 2}}).stopped);
  // Figure eight: sides 2 and 6 cross at (1.5, 0.5).
  auto f = check({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {3, 0}, {2, 0}, {1, 1}, {0, 1}});
  EXPECT_TRUE(f.stopped);
  EXPECT_NE((f.message + f.screen).find("QLOOP: BOUNDARY LOOP DETECTED IN REMESHING TASK."), std::string::npos);
}

TEST_F(BoundaryContours, CornerTestTurnsOf10And20DegreesAndRepeatedPoint) {
  auto turn = [](double deg) {
    double a = deg * std::numbers::pi / 180.0;
    rmat c(2, 3);
    c(1, 1) = -1.0;
    c(1, 3) = std::cos(a);
    c(2, 3) = std::sin(a);
    return vertex(c, 1, 2, 3);
  };
  EXPECT_FALSE(turn(0.0));
  EXPECT_FALSE(turn(10.0));
  EXPECT_TRUE(turn(20.0));
  EXPECT_TRUE(turn(90.0));
  rmat r(2, 3);
  r(1, 1) = -1.0;  // point 3 repeats point 2
  EXPECT_TRUE(vertex(r, 1, 2, 3));
}

TEST_F(BoundaryContours, PolylinesCutAtCorners) {
  struct row {
    pts p;
    spans expect;
  } rows[] = {
      {square4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {square8, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}},
      {square8m, {{1, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 8}}},
      {{{0, 0}}, {{1, 1}}},
      {{{0, 0}, {1, 0}}, {{1, 1}, {2, 2}}},
  };
  for (const auto& r : rows) {
    nodes(r.p);
    EXPECT_EQ(contour_lines(ring(1, int(r.p.size()))), r.expect);
    EXPECT_EQ(ints(mm::lstrt), std::vector<int>{1});
    mm::delete_pline(mm::headp, mm::tailp);
  }
}

TEST_F(BoundaryContours, SecondContourClosesOnItsOwnFirstPoint) {
  // Outer square of four corners, then a hole with mid-edge points whose
  // first and last points are fixed: the closing side of the hole gets their
  // codes only if its successor is point 5, not point 1. The hole is cut at
  // its corners 7, 9, 11 and where its sides become held (12).
  pts p = square4;
  for (auto q : square8) p.emplace_back(q.first * 0.25 + 0.5, q.second * 0.25 + 0.5);
  nodes(p);
  fix(50, 1, 1);
  fix(120, 1, 1);
  auto s = ring(1, 4);
  for (auto q : ring(5, 8)) s.push_back(q);
  EXPECT_EQ(contour_lines(s), (spans{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 11}, {12, 12}}));
  EXPECT_EQ(ints(mm::lstrt), (std::vector<int>{1, 5}));
  EXPECT_EQ(mm::nstart, 5);
  EXPECT_EQ(mm::tailp->ifix[0], 1);
  EXPECT_EQ(mm::tailp->ifix[1], 1);
}

TEST_F(BoundaryContours, PolylinesAreCutWhereTheHoldOfTheSidesChanges) {
  // Bottom edge of four sides; points 3 and 4 carry (1, 0) and (1, 1): the
  // side 3-4 is held across, the others are free, and points 3 and 4 (held
  // otherwise than a side beside them) start polylines.
  nodes({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 4}, {0, 4}});
  fix(30, 1, 0);
  fix(40, 1, 1);
  EXPECT_EQ(contour_lines(ring(1, 7)), (spans{{1, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}));
  std::vector<std::vector<int>> codes;
  for (auto* q = mm::headp.get(); q; q = q->next.get())
    codes.push_back({q->ifix[0], q->ifix[1], q->ifix[2]});
  EXPECT_EQ(codes[1], (std::vector<int>{1, 0, 0}));
  for (std::size_t k : {0u, 2u, 3u, 4u, 5u}) EXPECT_EQ(codes[k], (std::vector<int>{0, 0, 0}));

  // A single held point between free sides starts a polyline of its own.
  mm::delete_pline(mm::headp, mm::tailp);
  ifx_db::reset();
  ifx_db::nd1 = 2;
  nodes({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 3}, {0, 2}, {0, 1}});
  fix(70, 1, 0);
  EXPECT_EQ(contour_lines(ring(1, 7)), (spans{{1, 1}, {2, 2}, {3, 3}, {4, 6}, {7, 7}}));
  EXPECT_EQ(mm::tailp->ifix[0], 0);  // point 1 is free
}

TEST_F(BoundaryContours, AHeldStretchBetweenFreePointsKeepsItsCodesWhereverTheContourStarts) {
  // The base of a 1 x 1 block in quarters, held (1, 1) on its middle three
  // points only; the contour is started at each of its twelve points. The
  // held polyline covers the two sides between the held points, whatever
  // the start, and no other polyline is held.
  const pts ring12 = {{0, 0},   {0.25, 0}, {0.5, 0}, {0.75, 0}, {1, 0},   {1, 0.5},
                      {1, 1},   {0.75, 1}, {0.5, 1}, {0.25, 1}, {0, 1},   {0, 0.5}};
  for (int start = 0; start < 12; ++start) {
    mm::delete_pline(mm::headp, mm::tailp);
    ifx_db::reset();
    ifx_db::nd1 = 2;
    pts p;
    for (int k = 0; k < 12; ++k) p.push_back(ring12[std::size_t((start + k) % 12)]);
    nodes(p);
    for (int k = 0; k < 12; ++k) {
      const int orig = (start + k) % 12;  // index in ring12
      if (orig >= 1 && orig <= 3) fix(10 * (k + 1), 1, 1);
    }
    contour_lines(ring(1, 12));
    // The held sides: from each held point to the next one along the base.
    std::vector<int> held_sides;
    for (auto* q = mm::headp.get(); q; q = q->next.get())
      for (int j = q->nfirst; j <= q->nlast; ++j) {
        const int orig = (start + j - 1) % 12;
        if (q->ifix[0] == 1 && q->ifix[1] == 1) held_sides.push_back(orig);
        else EXPECT_EQ(q->ifix[0] + q->ifix[1], 0) << start;
      }
    std::sort(held_sides.begin(), held_sides.end());
    EXPECT_EQ(held_sides, (std::vector<int>{1, 2})) << "start " << start;
    // The held ends (ring points 1 and 3) start polylines, so that the batch
    // file gives them point conditions.
    std::vector<int> firsts;
    for (auto* q = mm::headp.get(); q; q = q->next.get()) firsts.push_back((start + q->nfirst - 1) % 12);
    for (int end : {1, 3}) EXPECT_NE(std::find(firsts.begin(), firsts.end(), end), firsts.end()) << start;
  }
}

TEST_F(BoundaryContours, AContourTurnedToStartAtACutNeedsNoCutWhereItStarted) {
  // The square with mid-edge points listed from the middle of its base,
  // its right side held across (nodes 3, 4, 5 at x = 2): turned to start at
  // the corner (2, 0), the first cut in contour order, it gives one
  // polyline per side of the square, the points' nodes, fixities and free
  // flags turned with them.
  nodes(square8m);
  fix(20, 1, 0);
  fix(30, 1, 0);
  fix(40, 1, 0);
  auto head = sides(ring(1, 8), {true, false, false, false, false, false, false, false});
  rmctrln(8, head.get(), mm::nelbnd, mm::cdbnd, mm::lnbnd, mm::nlbnd, mm::fside);
  imat ifx_b;
  get_ifxb(mm::nelbnd, mm::lnbnd, ifx_b);
  start_at_break(mm::nelbnd, mm::cdbnd, mm::lnbnd, mm::nlbnd, mm::fside, ifx_b);
  EXPECT_EQ(ints(mm::lnbnd), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 1}));
  EXPECT_EQ(ints(mm::fside), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(mm::cdbnd(1, 1), 2.0);
  EXPECT_EQ(mm::cdbnd(2, 1), 0.0);
  std::vector<int> fx;
  for (int j = 1; j <= 8; ++j) fx.push_back(ifx_b(1, j));
  EXPECT_EQ(fx, (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0}));
  plines(mm::nelbnd, mm::cdbnd, mm::nlbnd, mm::fside, ifx_b);
  spans r;
  std::vector<int> held;
  for (auto* p = mm::headp.get(); p; p = p->next.get()) r.emplace_back(p->nfirst, p->nlast), held.push_back(p->ifix[0]);
  EXPECT_EQ(r, (spans{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
  EXPECT_EQ(held, (std::vector<int>{1, 0, 0, 0}));
}

TEST_F(BoundaryContours, ZoneModeGivesOnePolylinePerSide) {
  mm::r_elm_zone = true;
  nodes(square8);
  fix(30, 1, 1);
  fix(40, 1, 0);
  EXPECT_EQ(contour_lines(ring(1, 8), {true, true, false, true, true, true, true, true}),
            (spans{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}}));
  std::vector<int> fs, fx;
  for (auto* q = mm::headp.get(); q; q = q->next.get()) {
    fs.push_back(q->fside);
    fx.push_back(q->ifix[0] * 10 + q->ifix[1]);
  }
  EXPECT_EQ(fs, (std::vector<int>{1, 1, 0, 1, 1, 1, 1, 1}));
  EXPECT_EQ(fx, (std::vector<int>{0, 0, 10, 0, 0, 0, 0, 0}));
}

}  // namespace
