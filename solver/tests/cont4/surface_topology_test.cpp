// Topology of a contact-4 surface: the triangles around each node and the
// neighbouring nodes, the neighbour triangles across sides by shared nodes
// and by geometric overlap of free sides, and the consistent orientation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "cont4/cont4_db.h"
#include "input/fio.h"
#include "mainp/nar_db.h"
#include "surface_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
using tk::tri3;

namespace {

// The set-up order of a surface: normals, neighbours, triangles around nodes.
void c4t_prepare(surf3_db& s) {
  s.computenormalatsegments();
  s.nhseg.allocate(3, s.nsegm);
  s.nhsegside.allocate(3, s.nsegm);
  cont4_db::mastd4(s);
  s.computeinverseconnectivitymatrix();
}

std::vector<int> c4t_column(const imat& a, int j) {
  std::vector<int> c;
  for (int i = 1; i <= a.size(1); ++i) c.push_back(a(i, j));
  return c;
}

}  // namespace

TEST(SurfaceTopology, TrianglesAroundNodesAndNeighbouringNodes) {
  tk::card_deck deck("");
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  auto s = tk::surface_of("S", {{1, 2, 3}, {3, 2, 4}});
  s->computeinverseconnectivitymatrix();
  ASSERT_EQ(s->lcelnod.size(1), 3);  // the largest fan is 2
  EXPECT_EQ(c4t_column(s->lcelnod, 2), (std::vector<int>{2, 1, 2}));
  EXPECT_EQ(c4t_column(s->lcelnod, 1), (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(c4t_column(s->lcelnod, 4), (std::vector<int>{1, 2, 0}));
  s->computeneighboringnodes();
  ASSERT_EQ(s->neighboringnodes.size(1), 8);
  EXPECT_EQ(c4t_column(s->neighboringnodes, 2), (std::vector<int>{3, 1, 3, 4, 0, 0, 0, 0}));  // first appearance
  EXPECT_EQ(c4t_column(s->neighboringnodes, 1), (std::vector<int>{2, 2, 3, 0, 0, 0, 0, 0}));

  // A node inside a regular fan of six triangles has six of each.
  std::vector<tk::point3> x{{0, 0, 0}};
  for (int k = 0; k < 6; ++k) x.push_back({std::cos(k * std::numbers::pi / 3), std::sin(k * std::numbers::pi / 3), 0});
  tk::surface_nodes(x);
  std::vector<tri3> fan;
  for (int k = 0; k < 6; ++k) fan.push_back({1, 2 + k, 2 + (k + 1) % 6});
  auto f = tk::surface_of("FAN", fan);
  f->computeinverseconnectivitymatrix();
  f->computeneighboringnodes();
  EXPECT_EQ(f->lcelnod(1, 1), 6);
  EXPECT_EQ(f->neighboringnodes(1, 1), 6);
  EXPECT_EQ(f->neighboringnodes.size(1), 2 * 7 + 2);
  int total = 0;
  for (int i = 1; i <= f->ncnod; ++i) total += f->lcelnod(1, i);
  EXPECT_EQ(total, 3 * 6);

  // An empty surface gives empty tables.
  surf3_db e;
  e.computeinverseconnectivitymatrix();
  e.computeneighboringnodes();
  EXPECT_EQ(e.lcelnod.size(), 0);
  EXPECT_EQ(e.neighboringnodes.size(), 0);
}

TEST(SurfaceTopology, HangingNodesAnnounceTheNonConformingMeshOnEveryCall) {
  tk::card_deck deck("");
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  auto s = tk::surface_of("SHEET", {{1, 2, 3}});
  nar_db::nardat.allocate(3, 1);
  const tk::stop_info r = tk::catch_stop([&] {
    s->computeinverseconnectivitymatrix();
    s->computeinverseconnectivitymatrix();
  });
  const std::string line = "  INFO:: Non-conforming mesh SHEET" + std::string(123, ' ') + " Procedure with LCELNOD\n";
  EXPECT_EQ(r.screen, line + line);
  EXPECT_EQ(s->lcelnod(1, 1), 1);
  nar_db::nardat.deallocate();
}

TEST(SurfaceTopology, SharedNodesLinkSidesRunInOppositeDirections) {
  tk::card_deck deck("");
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}});
  struct row {
    std::vector<tri3> tris;
    std::vector<tri3> nhseg, nhsegside;
  } rows[] = {
      {{{1, 2, 3}, {3, 2, 4}}, {{2, 0, 0}, {0, 0, 1}}, {{3, 0, 0}, {0, 0, 1}}},
      {{{1, 2, 3}, {2, 3, 4}}, {{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}},
      // Three triangles on one side: the first links with the second only.
      {{{1, 2, 3}, {3, 2, 4}, {3, 2, 5}}, {{2, 0, 0}, {0, 0, 1}, {0, 0, 0}}, {{3, 0, 0}, {0, 0, 1}, {0, 0, 0}}},
  };
  for (const auto& r : rows) {
    auto s = tk::surface_of("S", r.tris);
    s->nhseg.allocate(3, s->nsegm);
    s->nhsegside.allocate(3, s->nsegm);
    s->nhsegside = 9;  // cleared with the neighbours
    cont4_db::mastd4(*s);
    for (int j = 1; j <= s->nsegm; ++j) {
      EXPECT_EQ(tk::column3(s->nhseg, j), r.nhseg[std::size_t(j - 1)]) << r.tris.size() << " " << j;
      EXPECT_EQ(tk::column3(s->nhsegside, j), r.nhsegside[std::size_t(j - 1)]) << r.tris.size() << " " << j;
    }
  }
}

namespace {

// A large triangle A B C whose side A-B (y = 0) carries the two small
// triangles M A D and B M D (M the midpoint of A-B, not a node of the large
// one), all with normals -z and numbered consistently.
std::unique_ptr<surf3_db> c4t_patch() {
  tk::surface_nodes({{0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 0, 0}, {1, 1, 0}});
  auto s = tk::surface_of("PATCH", {{1, 2, 3}, {4, 1, 5}, {2, 4, 5}});
  s->computenormalatsegments();
  s->nhseg.allocate(3, s->nsegm);
  s->nhsegside.allocate(3, s->nsegm);
  return s;
}

}  // namespace

TEST(SurfaceTopology, FreeSidesAlongEachOtherLinkGeometrically) {
  tk::card_deck deck("");
  for (double thick : {0.1, std::numeric_limits<double>::max()}) {
    ctrl_db::initialminthickness = thick;
    auto s = c4t_patch();
    cont4_db::mastd4(*s, false, &npo_db::coora);
    // The large side keeps the first of its two equally good partners; each
    // small side points back to it; the small triangles share M-D exactly.
    EXPECT_EQ(tk::column3(s->nhseg, 1), (tri3{0, 0, 2}));
    EXPECT_EQ(tk::column3(s->nhsegside, 1), (tri3{0, 0, 3}));
    EXPECT_EQ(tk::column3(s->nhseg, 2), (tri3{0, 3, 1}));
    EXPECT_EQ(tk::column3(s->nhseg, 3), (tri3{2, 0, 1}));
    EXPECT_EQ(tk::column3(s->nhsegside, 3), (tri3{2, 0, 3}));
  }
  // A conforming surface, or a call without coordinates, matches nothing
  // geometrically.
  for (bool confor : {true, false}) {
    auto s = c4t_patch();
    s->confor = confor;
    if (confor)
      cont4_db::mastd4(*s, true, &npo_db::coora);
    else
      cont4_db::mastd4(*s);
    EXPECT_EQ(tk::column3(s->nhseg, 1), (tri3{0, 0, 0}));
    EXPECT_EQ(tk::column3(s->nhseg, 2), (tri3{0, 3, 0}));
  }
  ctrl_db::initialminthickness = std::numeric_limits<double>::max();
}

// Copies of the patch above, 16 apart along x and numbered from the right
// to the left, each with a free side 13 long far below it: each copy links
// as the patch alone does, and no side links across copies (their sides lie
// further apart than any two sides' lengths, the long ones among them).
TEST(SurfaceTopology, FreeSidesLinkWithinReachOnlyWhereverTheyAreNumbered) {
  tk::card_deck deck("");
  constexpr int copies = 5;
  std::vector<tk::point3> x;
  std::vector<tri3> tris;
  for (int c = 0; c < copies; ++c) {
    const double dx = 16.0 * (copies - 1 - c);
    const int o = 8 * c;
    for (const tk::point3& q : std::vector<tk::point3>{{0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 0, 0}, {1, 1, 0},
                                                      {-5, -40, 0}, {8, -40, 0}, {1.5, -41, 0}})
      x.push_back({q[0] + dx, q[1], q[2]});
    for (const tri3& t : std::vector<tri3>{{1, 2, 3}, {4, 1, 5}, {2, 4, 5}, {6, 7, 8}})
      tris.push_back({t[0] + o, t[1] + o, t[2] + o});
  }
  tk::surface_nodes(x);
  auto s = tk::surface_of("COPIES", tris);
  s->computenormalatsegments();
  s->nhseg.allocate(3, s->nsegm);
  s->nhsegside.allocate(3, s->nsegm);
  cont4_db::mastd4(*s, false, &npo_db::coora);
  for (int c = 0; c < copies; ++c) {
    SCOPED_TRACE(c);
    const int o = 4 * c;
    EXPECT_EQ(tk::column3(s->nhseg, o + 1), (tri3{0, 0, o + 2}));
    EXPECT_EQ(tk::column3(s->nhsegside, o + 1), (tri3{0, 0, 3}));
    EXPECT_EQ(tk::column3(s->nhseg, o + 2), (tri3{0, o + 3, o + 1}));
    EXPECT_EQ(tk::column3(s->nhseg, o + 3), (tri3{o + 2, 0, o + 1}));
    EXPECT_EQ(tk::column3(s->nhsegside, o + 3), (tri3{2, 0, 3}));
    EXPECT_EQ(tk::column3(s->nhseg, o + 4), (tri3{0, 0, 0}));
  }
}

TEST(SurfaceTopology, FarOutOfPlaneSidesLinkOnlyWhileTheThicknessIsUnknown) {
  tk::card_deck deck("");
  // Triangle 1 at z = 0 and triangle 2, its side along the same line run
  // the other way, 3 above it (midpoints 3 apart, sides 2 long).
  tk::surface_nodes({{0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {2, 0, 3}, {0, 0, 3}, {1, 1, 3}});
  for (auto [thick, linked] : {std::pair{std::numeric_limits<double>::max(), true}, std::pair{0.1, false}}) {
    ctrl_db::initialminthickness = thick;
    auto s = tk::surface_of("GAP", {{1, 2, 3}, {4, 5, 6}});
    s->computenormalatsegments();
    s->nhseg.allocate(3, 2);
    s->nhsegside.allocate(3, 2);
    cont4_db::mastd4(*s, false, &npo_db::coora);
    EXPECT_EQ(tk::column3(s->nhseg, 1), (tri3{0, 0, linked ? 2 : 0})) << thick;
    EXPECT_EQ(tk::column3(s->nhseg, 2), (tri3{0, 0, linked ? 1 : 0})) << thick;
  }
  ctrl_db::initialminthickness = std::numeric_limits<double>::max();
}

TEST(SurfaceTopology, OrientationFollowsTheFirstTriangle) {
  struct row {
    std::vector<tk::point3> x;
    std::vector<tri3> in, out;
    int swaps;
  } rows[] = {
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{1, 2, 3}, {3, 2, 4}}, {{1, 2, 3}, {3, 2, 4}}, 0},
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{1, 2, 3}, {2, 3, 4}}, {{1, 2, 3}, {2, 4, 3}}, 1},
      // A strip whose every second triangle runs against the first.
      {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}, {3, 1, 0}},
       {{1, 3, 2}, {2, 4, 3}, {3, 5, 4}, {4, 6, 5}, {5, 7, 6}, {6, 8, 7}},
       {{1, 3, 2}, {2, 3, 4}, {3, 5, 4}, {4, 5, 6}, {5, 7, 6}, {6, 7, 8}},
       3},
      // Numbered consistently but folded back onto the first (normals -0.99
      // apart): the second is turned so that both point the same way.
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 0.9, 0.1}}, {{1, 2, 3}, {2, 1, 4}}, {{1, 2, 3}, {2, 4, 1}}, 1},
  };
  for (const auto& r : rows) {
    tk::card_deck deck("");
    tk::surface_nodes(r.x);
    auto s = tk::surface_of("  TOOL 1  ", r.in);
    c4t_prepare(*s);
    s->orient();
    EXPECT_EQ(tk::triangles_of(*s), r.out) << r.swaps;
    const auto lines = deck.listing();
    if (r.swaps == 0) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u);
      const std::string head = "         Orientation consistency swap a total of ";
      ASSERT_EQ(lines[0].substr(0, head.size()), head);
      std::istringstream rest(lines[0].substr(head.size()));
      int count = 0;
      std::string w1, w2, w3, w4, w5;
      rest >> count >> w1 >> w2 >> w3 >> w4 >> w5;
      EXPECT_EQ(count, r.swaps);
      EXPECT_EQ(w1 + " " + w2 + " " + w3 + " " + w4 + " " + w5, "segments on surf TOOL 1");
      EXPECT_EQ(lines[0].back(), '1');  // the name without its blanks
    }
  }
}

TEST(SurfaceTopology, AHalfTwistedStripCannotBeOrientedAndStaysAsItWas) {
  tk::card_deck deck("");
  // A closed strip with a half twist: 24 quadrilaterals, two triangles each,
  // around a circle of radius 3; across the seam the bottom edge continues
  // as the top one.
  const int n = 24;
  std::vector<tk::point3> x;
  const auto at = [](double th, double w) {
    const double r = 3.0 + w * std::cos(th / 2);
    return tk::point3{r * std::cos(th), r * std::sin(th), w * std::sin(th / 2)};
  };
  for (int k = 0; k < n; ++k) x.push_back(at(2 * std::numbers::pi * k / n, -0.5));  // bottom: nodes 1..n
  for (int k = 0; k < n; ++k) x.push_back(at(2 * std::numbers::pi * k / n, 0.5));   // top: nodes n+1..2n
  tk::surface_nodes(x);
  const auto bottom = [&](int k) { return k < n ? k + 1 : n + 1; };  // bottom of k = n is the top of 0
  const auto top = [&](int k) { return k < n ? n + k + 1 : 1; };
  std::vector<tri3> t;
  for (int k = 0; k < n; ++k) {
    t.push_back({bottom(k), bottom(k + 1), top(k)});
    t.push_back({top(k), bottom(k + 1), top(k + 1)});
  }
  auto s = tk::surface_of("MOEBIUS", t);
  c4t_prepare(*s);
  testing::internal::CaptureStdout();
  s->orient();
  const std::string screen = testing::internal::GetCapturedStdout();
  EXPECT_EQ(tk::triangles_of(*s), t);
  const auto lines = deck.listing();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "         WARNING: Orientation consistency is not posible to fix in surface MOEBIUS");
  EXPECT_EQ(lines[1].substr(0, 32), "                : Check element ");
  const int bad = std::stoi(lines[1].substr(32));
  EXPECT_GE(bad, 1);
  EXPECT_LE(bad, 2 * n);
  EXPECT_EQ(screen, lines[0] + "\n" + lines[1] + "\n");
}

TEST(SurfaceTopology, AnEmptySurfaceHasNothingToOrient) {
  tk::card_deck deck("");
  surf3_db s;
  s.orient();
  EXPECT_TRUE(deck.listing().empty());
}
