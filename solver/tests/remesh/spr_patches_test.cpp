// Patch formation: neighbour lists of small meshes, Gauss-point coordinates
// and the location of new Gauss points in an old mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "input/fmt.h"
#include "mainp/ctrl_db.h"
#include "remesh/form_patch_lib.h"
#include "remesh/spr_constants.h"
#include "remesh/spr_elem_type_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace et = vosk::spr_elem_type_db;
namespace fp = vosk::form_patch_lib;

namespace {

// A mesh of nx x ny unit quadrilaterals (counter-clockwise nodes), elements
// row after row; nodes (nx + 1) per row.
struct grid {
  imat nodes;
  rmat x;
  grid(int nx, int ny) : nodes(4, nx * ny), x(2, (nx + 1) * (ny + 1)) {
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        x(1, j * (nx + 1) + i + 1) = i;
        x(2, j * (nx + 1) + i + 1) = j;
      }
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int e = j * nx + i + 1, n1 = j * (nx + 1) + i + 1;
        nodes(1, e) = n1;
        nodes(2, e) = n1 + 1;
        nodes(3, e) = n1 + nx + 2;
        nodes(4, e) = n1 + nx + 1;
      }
  }
};

struct patches {
  ivec l_first, l_last, l_to_l_sum, l_to_n_sum;
  imat l_to_l_neigh;
  std::string screen;
};

// The driver's order: first/last element, counts, lists, node counts.
patches form(const imat& nodes, int npoin) {
  patches p;
  const int nelem = int(nodes.size(2));
  ctrl_db::npoin = npoin;
  spr_constants::nelem = nelem;
  p.l_first.allocate(npoin);
  p.l_last.allocate(npoin);
  p.l_to_n_sum.allocate(npoin);
  p.l_to_l_sum.allocate(nelem);
  p.screen = tk::catch_stop([&] {
               fp::first_last_l_at_pt(nodes, p.l_first, p.l_last);
               fp::count_elems_at_elem(nelem, et::nnode, npoin, p.l_first, p.l_last, nodes, spr_constants::needs,
                                       p.l_to_l_sum);
             }).screen;
  int neigh_l = 0;
  for (int ie = 1; ie <= nelem; ++ie) neigh_l = std::max(neigh_l, p.l_to_l_sum(ie));
  p.l_to_l_neigh.allocate(std::max(neigh_l, 1), nelem);
  fp::form_elems_at_el(nelem, et::nnode, npoin, p.l_first, p.l_last, nodes, 2, p.l_to_l_sum, p.l_to_l_neigh, neigh_l,
                       spr_constants::needs);
  fp::count_l_at_node(nelem, et::nnode, npoin, nodes, p.l_to_n_sum);
  return p;
}

std::vector<int> int_column(const imat& a, int k) {
  std::vector<int> r;
  for (int i = 1; i <= a.size(1); ++i) r.push_back(a(i, k));
  return r;
}

class SprPatches : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
  void SetUp() override {
    ctrl_db::ndime = 2;
    et::set_elem_type_info(2);
  }
};

}  // namespace

TEST_F(SprPatches, NeighboursOfSmallMeshes) {
  // Two quadrilaterals sharing an edge.
  const grid two(2, 1);
  auto p = form(two.nodes, 6);
  EXPECT_EQ(int_column(p.l_to_l_neigh, 1), std::vector<int>{2});
  EXPECT_EQ(int_column(p.l_to_l_neigh, 2), std::vector<int>{1});
  EXPECT_EQ(p.screen, "");

  // Touching at one corner (node 3) and a seventh node of no element.
  imat corner(4, 2);
  const int c[8] = {1, 2, 3, 4, 3, 5, 6, 7};
  for (int k = 0; k < 8; ++k) corner.flat(k) = c[k];
  p = form(corner, 8);
  EXPECT_EQ(p.l_to_l_sum(1), 1);
  EXPECT_EQ(p.l_to_l_sum(2), 1);
  EXPECT_EQ(p.l_to_l_neigh(1, 1), 2);
  EXPECT_EQ(p.l_first(3), 1);
  EXPECT_EQ(p.l_last(3), 2);
  EXPECT_EQ(p.l_to_n_sum(3), 2);
  EXPECT_EQ(p.l_first(8), 0);
  EXPECT_EQ(p.l_last(8), 0);
  EXPECT_EQ(p.l_to_n_sum(8), 0);

  // One element: no neighbours, the warning.
  const grid one(1, 1);
  p = form(one.nodes, 4);
  EXPECT_EQ(p.l_to_l_sum(1), 0);
  EXPECT_EQ(p.screen, fmt::ld("Warning, ", 1, " elements have no element neighbors") + "\n");
}

TEST_F(SprPatches, RegularGridListsNeighboursInAscendingOrder) {
  // 4 x 4 grid: element 6 (second row, second column) has the 8 around it;
  // a corner element 3, an edge element 5.
  const grid g(4, 4);
  const auto p = form(g.nodes, 25);
  EXPECT_EQ(p.l_to_l_neigh.size(1), 8);
  EXPECT_EQ(int_column(p.l_to_l_neigh, 6), (std::vector<int>{1, 2, 3, 5, 7, 9, 10, 11}));
  EXPECT_EQ(int_column(p.l_to_l_neigh, 11), (std::vector<int>{6, 7, 8, 10, 12, 14, 15, 16}));
  EXPECT_EQ(int_column(p.l_to_l_neigh, 1), (std::vector<int>{2, 5, 6, 0, 0, 0, 0, 0}));
  EXPECT_EQ(int_column(p.l_to_l_neigh, 8), (std::vector<int>{3, 4, 7, 11, 12, 0, 0, 0}));
  // Every list symmetric: b lists a when a lists b.
  for (int a = 1; a <= 16; ++a)
    for (int k = 1; k <= p.l_to_l_sum(a); ++k) {
      const auto nb = int_column(p.l_to_l_neigh, p.l_to_l_neigh(k, a));
      EXPECT_NE(std::find(nb.begin(), nb.end(), a), nb.end());
    }
}

TEST_F(SprPatches, GaussPointsOfTheUnitSquareAndOfATriangle) {
  const grid one(1, 1);
  rarr3 cgp(2, 4, 1);
  fp::calc_gp_coord(one.nodes, one.x, cgp, 1, 4, 4, 2, 4);
  const double g = 1.0 / std::sqrt(3.0), lo = (1 - g) / 2, hi = (1 + g) / 2;
  const double want[4][2] = {{lo, lo}, {lo, hi}, {hi, lo}, {hi, hi}};
  for (int ip = 1; ip <= 4; ++ip) {
    EXPECT_NEAR(cgp(1, ip, 1), want[ip - 1][0], 1e-15);
    EXPECT_NEAR(cgp(2, ip, 1), want[ip - 1][1], 1e-15);
  }
  et::set_elem_type_info(1);
  imat tri(3, 1);
  tri(1, 1) = 1;
  tri(2, 1) = 2;
  tri(3, 1) = 3;
  rmat x(2, 3);
  const double xy[6] = {1, 1, 4, 2, 1, 6};
  for (int k = 0; k < 6; ++k) x.flat(k) = xy[k];
  rarr3 c1(2, 1, 1);
  fp::calc_gp_coord(tri, x, c1, 1, 3, 3, 2, 1);
  EXPECT_NEAR(c1(1, 1, 1), 2.0, 1e-15);
  EXPECT_NEAR(c1(2, 1, 1), 3.0, 1e-15);
}

TEST_F(SprPatches, NewPointsArePlacedFromTheSearchStart) {
  const grid two(2, 1);  // elements 1: [0,1]x[0,1], 2: [1,2]x[0,1]
  // New "elements" of one Gauss point each (the point sets the search start
  // of the next): a point in element 2, then one on the shared edge x = 1
  // (searched from 2), a point in element 1, the shared edge again (from 1),
  // and one 1e-5 beyond the left edge (inside the widened box).
  const double pts[5][2] = {{1.5, 0.5}, {1.0, 0.3}, {0.5, 0.5}, {1.0, 0.7}, {-1e-5, 0.5}};
  rarr3 cgp(2, 1, 5);
  for (int k = 0; k < 5; ++k) {
    cgp(1, 1, k + 1) = pts[k][0];
    cgp(2, 1, k + 1) = pts[k][1];
  }
  imat l_proj(1, 5);
  fp::find_gp_lproj(two.nodes, two.x, cgp, l_proj, 5, 4, 1);
  std::vector<int> placed;
  for (int ie = 1; ie <= 5; ++ie) placed.push_back(l_proj(1, ie));
  EXPECT_EQ(placed, (std::vector<int>{2, 2, 1, 1, 1}));

  // A point beyond the widened box stops with the listing line, whichever
  // element the search starts from.
  for (const double start_x : {0.5, 1.5}) {
    tk::card_deck fresh("");  // a stop closes the listing: a fresh one each
    ctrl_db::ndime = 2;
    rarr3 c2(2, 1, 2);
    c2(1, 1, 1) = start_x;
    c2(2, 1, 1) = 0.5;
    c2(1, 1, 2) = 2.001;
    c2(2, 1, 2) = 0.5;
    imat lp(1, 2);
    const auto r = tk::catch_stop([&] { fp::find_gp_lproj(two.nodes, two.x, c2, lp, 2, 4, 1); });
    EXPECT_TRUE(r.stopped);
    const auto lst = fresh.listing();
    ASSERT_FALSE(lst.empty());
    EXPECT_EQ(lst.back(), fmt::ld(1, " of", 2, " not placed, fatal error"));
  }
}

TEST_F(SprPatches, ZeroAreaOldElementsHoldNothing) {
  // Old element 1 collapsed to a line (all nodes on y = 0), element 2 a unit
  // square beside it: a point on the line is placed in element 2 only when it
  // lies there, and otherwise stops instead of taking undefined weights.
  imat nodes(4, 2);
  const int c[8] = {1, 2, 2, 1, 2, 3, 4, 5};
  for (int k = 0; k < 8; ++k) nodes.flat(k) = c[k];
  rmat x(2, 5);
  const double xy[10] = {0, 0, 1, 0, 2, 0, 2, 1, 1, 1};
  for (int k = 0; k < 10; ++k) x.flat(k) = xy[k];
  rarr3 cgp(2, 1, 1);
  cgp(1, 1, 1) = 1.5;
  cgp(2, 1, 1) = 0.0;
  imat lp(1, 1);
  fp::find_gp_lproj(nodes, x, cgp, lp, 1, 4, 1);
  EXPECT_EQ(lp(1, 1), 2);
  cgp(1, 1, 1) = 0.5;
  EXPECT_TRUE(tk::catch_stop([&] { fp::find_gp_lproj(nodes, x, cgp, lp, 1, 4, 1); }).stopped);
}

namespace {

// The placement as a plain search: from the start, every old element in
// turn until one of its triangles has the point in its bounding box widened
// by 1e-4 and no area coordinate below -0.05 (triangles (1,2,3) and, for
// four nodes, (1,3,4)).
std::vector<int> place_by_trying_all(const imat& nodes, const rmat& x, const std::vector<std::array<double, 2>>& pts) {
  const int ne = int(nodes.size(2)), nn = int(nodes.size(1));
  auto holds = [&](int e, const std::array<double, 2>& p) {
    const int tri[2][3] = {{1, 2, 3}, {1, 3, 4}};
    for (int t = 0; t < (nn == 4 ? 2 : 1); ++t) {
      double v[3][2];
      for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 2; ++j) v[k][j] = x(j + 1, nodes(tri[t][k], e));
      bool out = false;
      for (int j = 0; j < 2; ++j)
        out = out || p[j] < std::min({v[0][j], v[1][j], v[2][j]}) - 1e-4 ||
              p[j] > std::max({v[0][j], v[1][j], v[2][j]}) + 1e-4;
      if (out) continue;
      auto cross = [](const double* a, const double* b, const double* c) {
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
      };
      const double area = cross(v[0], v[1], v[2]);
      if (area == 0.0) continue;
      if (cross(v[1], v[2], p.data()) / area < -0.05 || cross(v[2], v[0], p.data()) / area < -0.05 ||
          cross(v[0], v[1], p.data()) / area < -0.05)
        continue;
      return true;
    }
    return false;
  };
  std::vector<int> r;
  int io = 1;
  for (const auto& p : pts) {
    for (int k = 0; k < ne && !holds(io, p); ++k) io = io == ne ? 1 : io + 1;
    r.push_back(io);
  }
  return r;
}

}  // namespace

TEST_F(SprPatches, PlacementIsTheFirstHoldingElementFromTheSearchStart) {
  // A distorted 12 x 9 grid, as quadrilaterals and as triangles (each cut
  // from its first to its third node); new points at random, at every old
  // node (held by up to six elements, so the start decides) and just
  // outside the boundary.
  grid g(12, 9);
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-0.3, 0.3), px(-5e-5, 12 + 5e-5), py(-5e-5, 9 + 5e-5);
  for (int n = 1; n <= g.x.size(2); ++n)
    if (g.x(1, n) > 0 && g.x(1, n) < 12 && g.x(2, n) > 0 && g.x(2, n) < 9) {
      g.x(1, n) += u(gen);
      g.x(2, n) += u(gen);
    }
  std::vector<std::array<double, 2>> pts;
  for (int k = 0; k < 300; ++k) pts.push_back({px(gen), py(gen)});
  for (int n = 1; n <= g.x.size(2); ++n) pts.push_back({g.x(1, n), g.x(2, n)});
  std::shuffle(pts.begin(), pts.end(), gen);
  imat tri(3, 2 * 108);
  for (int e = 1; e <= 108; ++e) {
    const int c[2][3] = {{1, 2, 3}, {1, 3, 4}};
    for (int t = 0; t < 2; ++t)
      for (int k = 0; k < 3; ++k) tri(k + 1, 2 * e - 1 + t) = g.nodes(c[t][k], e);
  }
  const int np = int(pts.size());
  rarr3 cgp(2, 1, np);
  for (int k = 0; k < np; ++k) {
    cgp(1, 1, k + 1) = pts[k][0];
    cgp(2, 1, k + 1) = pts[k][1];
  }
  for (const imat* nodes : {&g.nodes, &tri}) {
    const int nn = int(nodes->size(1));
    et::set_elem_type_info(nn == 3 ? 1 : 2);
    imat lp(1, np);
    fp::find_gp_lproj(*nodes, g.x, cgp, lp, np, nn, 1);
    const auto want = place_by_trying_all(*nodes, g.x, pts);
    for (int k = 0; k < np; ++k) EXPECT_EQ(lp(1, k + 1), want[k]) << nn << " nodes, point " << k + 1;
  }
}
