// Borders of a contact-4 surface: border nodes, border-side codes, border
// and curved edges, side nodes of a blank and curved nodes, on canonical
// surfaces taken through the set-up sequence; angles at nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "cont4/cont4_db.h"
#include "mainp/ctrl_db.h"
#include "surface_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

constexpr double c4b_pi = 3.14159265358979323846;

// The derivations of the set-up (exact neighbours, orientation kept).
void c4b_derive(surf3_db& s) { cont4_db::setupsurface_surf3_db(s, {}); }

std::vector<int> c4b_codes(const surf3_db& s) {
  std::vector<int> c;
  for (int j = 1; j <= s.nsegm; ++j) c.push_back(s.segmentborderside(j));
  return c;
}

std::vector<bool> c4b_flags(const lvec& f) {
  std::vector<bool> out;
  for (int i = f.lbound(); i <= f.ubound(); ++i) out.push_back(f(i));
  return out;
}

// Edges as unordered node pairs, with their multiplicity.
std::multiset<std::pair<int, int>> c4b_edges(const imat& e) {
  std::multiset<std::pair<int, int>> out;
  for (int j = 1; j <= e.ubound(2); ++j) out.insert({std::min(e(1, j), e(2, j)), std::max(e(1, j), e(2, j))});
  return out;
}

// A ridge along the x axis through inner node 1 at the origin: ring nodes
// 2 (1,0,0), 3 (0, cos p, -sin p), 4 (-1,0,0), 5 (0, -cos p, -sin p); the
// normals of the two halves point up and are 2p apart.
std::unique_ptr<surf3_db> c4b_ridge(double halfangle_deg, const std::string& name = "RIDGE") {
  const double p = halfangle_deg * c4b_pi / 180.0;
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, std::cos(p), -std::sin(p)}, {-1, 0, 0}, {0, -std::cos(p), -std::sin(p)}});
  return tk::surface_of(name, {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}, {1, 5, 2}});
}

}  // namespace

TEST(SurfaceBorders, CanonicalSurfaces) {
  using edges = std::multiset<std::pair<int, int>>;
  struct row {
    const char* what;
    std::vector<tk::point3> x;
    std::vector<tk::tri3> tris;
    std::vector<int> codes;
    edges border, curved;
  } rows[] = {
      {"single triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}}, {8}, {{1, 2}, {2, 3}, {1, 3}}, {}},
      // Triangle 1 has free sides 1 and 3, triangle 2 free sides 1 and 2;
      // the diagonal 1-3 joins border nodes, so it is a border edge, but it
      // is neither a border side nor a curved edge.
      {"flat square",
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
       {{1, 2, 3}, {1, 3, 4}},
       {5, 4},
       {{1, 2}, {2, 3}, {3, 4}, {1, 4}, {1, 3}},
       {}},
      // Two faces of a box with outward normals (+z and -y): the shared
      // side bends away from the normals, a border side of both.
      {"convex fold",
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
       {{1, 2, 3}, {2, 1, 4}},
       {8, 8},
       {{1, 2}, {2, 3}, {1, 3}, {1, 4}, {2, 4}},
       {{1, 2}}},
      // The same faces with the normals into the corner (-z and +y).
      {"concave fold",
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
       {{1, 3, 2}, {1, 2, 4}},
       {5, 4},
       {{1, 2}, {2, 3}, {1, 3}, {1, 4}, {2, 4}},
       {{1, 2}}},
  };
  for (const row& r : rows) {
    tk::card_deck deck("");
    tk::surface_nodes(r.x);
    auto s = tk::surface_of("S", r.tris);
    c4b_derive(*s);
    EXPECT_EQ(c4b_codes(*s), r.codes) << r.what;
    EXPECT_EQ(c4b_flags(s->nodesborder), std::vector<bool>(std::size_t(s->ncnod), true)) << r.what;
    EXPECT_EQ(c4b_edges(s->edgesborder), r.border) << r.what;
    EXPECT_EQ(c4b_edges(s->edgescurved), r.curved) << r.what;
    for (int i = 1; i <= s->ncnod; ++i) EXPECT_FALSE(s->nodescurved.value(i)) << r.what << " border node " << i;
  }
}

TEST(SurfaceBorders, FoldAtAnInnerNode) {
  // The inner node of a ridge is a border node only when the normals around
  // it are more than 72 degrees apart; otherwise it is a curved node.
  for (const auto& [fold, border] : {std::pair{70.0, false}, std::pair{73.0, true}}) {
    tk::card_deck deck("");
    auto s = c4b_ridge(fold / 2.0);
    c4b_derive(*s);
    EXPECT_NEAR(s->angleatnodes.value(1), fold, 1e-9);
    EXPECT_EQ(s->nodesborder(1), border) << fold;
    EXPECT_EQ(s->nodescurved.value(1), !border) << fold;
    EXPECT_EQ(s->getcurvednode(1, 0), !border) << fold;  // the refresh follows the same rule
    // The ridge's two inner sides 1-2 and 1-4 are curved, the sides in one
    // plane are not.
    EXPECT_EQ(c4b_edges(s->edgescurved), (std::multiset<std::pair<int, int>>{{1, 2}, {1, 4}})) << fold;
    // Triangle 1 has the free side 1; its side 3 across the ridge is a
    // border side only at 73 degrees (the ridge bends away from the normals).
    EXPECT_EQ(s->segmentborderside(1), border ? 5 : 1) << fold;
  }
}

TEST(SurfaceBorders, TwoDegreeThresholds) {
  tk::card_deck deck("");
  // Normals just below and just above 2 degrees apart across the ridge.
  for (const auto& [fold, curved] : {std::pair{2.0 - 1e-7, false}, std::pair{2.0 + 1e-7, true}}) {
    auto s = c4b_ridge(fold / 2.0);
    c4b_derive(*s);
    EXPECT_EQ(s->edgescurved.ubound(2), curved ? 2 : 0) << fold;
    EXPECT_EQ(s->nodescurved.value(1), curved) << fold;
  }
  // A node whose angle is exactly 2 degrees is curved; just below it is not.
  auto s = c4b_ridge(10.0);
  c4b_derive(*s);
  s->angleatnodes.isnecessarytoupdate = false;  // the values below stay
  s->angleatnodes.value(1) = 2.0;
  s->computecurvednodes();
  EXPECT_TRUE(s->nodescurved.value(1));
  s->angleatnodes.value(1) = std::nextafter(2.0, 0.0);
  s->computecurvednodes();
  EXPECT_FALSE(s->nodescurved.value(1));
  // A side node is never curved, whatever its angle.
  s->angleatnodes.value(1) = 30.0;
  s->sname = "BLANK";
  ivec list(1);
  list(1) = 1;
  s->setsidenodes(&list);
  s->computecurvednodes();
  EXPECT_FALSE(s->nodescurved.value(1));
  s->updatecurvednode(1, 0);
  EXPECT_FALSE(s->nodescurved.value(1));
}

TEST(SurfaceBorders, SideNodesOfABlank) {
  tk::card_deck deck("");
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {9, 9, 9}});
  // Internal nodes 2, 4, 1, then the end mark, then 3; node 6 is not on the
  // surface and is ignored.
  ivec list(6);
  const int given[] = {2, 4, 1, 0, 3, 5};
  for (int j = 1; j <= 6; ++j) list(j) = given[j - 1];
  ivec off(2);
  off(1) = 6;
  off(2) = 3;
  struct row {
    const char* name;
    const ivec* list;
    std::vector<bool> want;
  } rows[] = {
      {"BLANK_UPPER", &list, {true, true, false, true, false}},
      {"blank_upper", &list, {false, false, false, false, false}},
      {"BLAN", &list, {false, false, false, false, false}},
      {"BLANK", nullptr, {false, false, false, false, false}},
      {"BLANKX", &off, {false, false, true, false, false}},
  };
  for (const row& r : rows) {
    auto s = tk::surface_of(r.name, {{1, 2, 3}, {1, 3, 4}, {2, 5, 3}});
    s->setsidenodes(r.list);
    EXPECT_EQ(c4b_flags(s->sidenodes), r.want) << r.name;
  }
}

TEST(SurfaceAngles, LargestAngleBetweenTheNormalsAroundANode) {
  tk::card_deck deck("");
  ctrl_db::istep = 4;
  // Node 1 of: two coplanar triangles (0), a right fold (90), a fold almost
  // flat back onto itself (near 180); a node of one triangle has 0.
  struct row {
    std::vector<tk::point3> x;
    std::vector<tk::tri3> tris;
    double want;
  } rows[] = {
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, {{1, 2, 3}, {1, 3, 4}}, 0.0},
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {{1, 2, 3}, {2, 1, 4}}, 90.0},
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0.01}}, {{1, 2, 3}, {2, 1, 4}}, 180.0 - std::atan(0.01) * 180.0 / c4b_pi},
  };
  for (const row& r : rows) {
    tk::surface_nodes(r.x);
    auto s = tk::surface_of("S", r.tris);
    s->computeinverseconnectivitymatrix();
    s->computenormalatsegments();
    s->computeangleatnodes();
    EXPECT_NEAR(s->angleatnodes.value(1), r.want, 1e-9);
    EXPECT_EQ(s->angleatnodes.laststepupdated(1), 4);
    EXPECT_NEAR(s->getangleatnode(1, 0), r.want, 1e-9);  // from the raw cross products
    EXPECT_EQ(s->getangleatnode(3, 0), 0.0);             // node 3 is on triangle 1 only
  }
  // The update takes the coordinates, not the segment-normal cache: a moved
  // node changes the refreshed angle while the segment normals stay.
  auto s = tk::surface_of("S", {{1, 2, 3}, {2, 1, 4}});
  s->computeinverseconnectivitymatrix();
  s->computenormalatsegments();
  s->computeangleatnodes();
  npo_db::coora(2, 4) = -1.0;  // node 4 to (0, -1, 0): the fold is flat
  npo_db::coora(3, 4) = 0.0;
  ctrl_db::istep = 5;
  EXPECT_NEAR(s->getangleatnode(1, 1), 0.0, 1e-12);
  EXPECT_EQ(s->normalatsegments.laststepupdated(2), 4);
}
