// The boundary, surface, node-list and connectivity queries of the plane
// triangles: small meshes worked out by hand, a larger mesh with holes and
// a marked zone against the boundary walk as plain scans of the element
// list (the oracle here), and the turn of the connectivity that leaves the
// forces as they were.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "quad4/quad4_fixture.h"
#include "remesh/meshmo_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "tr2d/ele20_db.h"
#include "tr2d/ele20_remesh.h"
#include "tr2d/resv20.h"
#include "ttr2d/ele19_remesh.h"
#include "ttr2d/elem19.h"

using namespace vosk;
namespace tk = vosk::testkit;
using ele20_db::ele20;

namespace {

using seg = std::array<int, 2>;

std::vector<ele20> bq_mesh(const std::vector<std::array<int, 3>>& tris, bool neighbours = true) {
  std::vector<ele20> v(tris.size());
  for (std::size_t e = 0; e < tris.size(); ++e) {
    v[e].numel = int(e) + 1;
    for (int k = 0; k < 3; ++k) v[e].lnods[std::size_t(k)] = tris[e][std::size_t(k)];
  }
  if (neighbours) {
    imat eside(3, int(v.size()));
    bool lside = false;
    ele20_db::toar20(v, lside, false, eside);
  }
  return v;
}

// The segments of the scratch surface and their free flags.
std::vector<seg> bq_segments(std::vector<bool>* frees = nullptr) {
  std::vector<seg> out;
  for (const srf_seg* s = surf_db::surfa->head.get(); s; s = s->next.get()) {
    out.push_back({s->nodes(1), s->nodes(2)});
    if (frees) frees->push_back(s->frees);
  }
  EXPECT_EQ(surf_db::surfa->nelem, int(out.size()));
  return out;
}

// The boundary walk as scans of the list: the side classification against
// every later element, the predecessor as the first boundary side in list
// order that ends where a side starts, and the chain by predecessors.
std::vector<seg> bq_oracle(const std::vector<ele20>& v, bool zone) {
  const int ne = int(v.size());
  std::vector<std::array<int, 3>> lside(std::size_t(ne), {0, 0, 0});
  auto node = [&](int e, int j) { return v[std::size_t(e)].lnods[std::size_t(j % 3)]; };  // j 0-based, cyclic
  int nb = 0;
  std::vector<std::pair<int, int>> sides;  // (element, side) of each boundary number
  for (int ie = 0; ie < ne; ++ie) {
    if (zone && !v[std::size_t(ie)].repla) lside[std::size_t(ie)] = {-1, -1, -1};
    for (int j = 0; j < 3; ++j) {
      if (lside[std::size_t(ie)][std::size_t(j)] != 0) continue;
      const int s = node(ie, j), t = node(ie, j + 1);
      if (s == t) {
        lside[std::size_t(ie)][std::size_t(j)] = -1;
        continue;
      }
      bool matched = false;
      for (int je = ie + 1; je < ne && !matched; ++je) {
        if (zone && !v[std::size_t(je)].repla) {
          lside[std::size_t(je)] = {-1, -1, -1};
          continue;
        }
        for (int jj = 0; jj < 3 && !matched; ++jj)
          if (lside[std::size_t(je)][std::size_t(jj)] == 0 && node(je, jj) == t && node(je, jj + 1) == s) {
            lside[std::size_t(je)][std::size_t(jj)] = -1;
            matched = true;
          }
      }
      if (matched) {
        lside[std::size_t(ie)][std::size_t(j)] = -1;
      } else {
        lside[std::size_t(ie)][std::size_t(j)] = ++nb;
        sides.push_back({ie, j});
      }
    }
  }
  std::vector<int> pred(std::size_t(nb) + 1, 0);
  for (int k = 1; k <= nb; ++k) {
    const int a = node(sides[std::size_t(k - 1)].first, sides[std::size_t(k - 1)].second);
    for (int je = 0; je < ne && pred[std::size_t(k)] == 0; ++je)
      for (int jj = 0; jj < 3 && pred[std::size_t(k)] == 0; ++jj)
        if (lside[std::size_t(je)][std::size_t(jj)] > 0 && node(je, jj + 1) == a)
          pred[std::size_t(k)] = lside[std::size_t(je)][std::size_t(jj)];
  }
  std::vector<seg> out;
  std::vector<char> done(std::size_t(nb) + 1, 0);
  int d = 1;
  for (int n = 0; n < nb; ++n) {
    if (done[std::size_t(d)])
      for (d = 1; done[std::size_t(d)];) ++d;
    const auto [e, j] = sides[std::size_t(d - 1)];
    out.push_back({node(e, j + 1), node(e, j)});
    done[std::size_t(d)] = 1;
    d = pred[std::size_t(d)];
  }
  return out;
}

// The signed area of the polygon through nodes(1) of the segments first ..
// last - 1, on the points pts.
double bq_area(const std::vector<seg>& s, std::size_t first, std::size_t last, const std::vector<tk::point2>& pts) {
  double a = 0.0;
  for (std::size_t k = first; k < last; ++k) {
    const tk::point2 &p = pts[std::size_t(s[k][0] - 1)], &q = pts[std::size_t(s[k][1] - 1)];
    a += 0.5 * (p[0] * q[1] - q[0] * p[1]);
  }
  return a;
}

// An nx x ny grid of unit squares split along their rising diagonals,
// without the squares listed in holes; its points.
std::vector<ele20> bq_grid(int nx, int ny, const std::vector<std::array<int, 2>>& holes,
                           std::vector<tk::point2>* pts = nullptr) {
  auto id = [&](int i, int j) { return j * (nx + 1) + i + 1; };
  std::vector<std::array<int, 3>> tris;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      bool hole = false;
      for (const auto& h : holes) hole = hole || (h[0] == i && h[1] == j);
      if (hole) continue;
      tris.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      tris.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  if (pts)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) pts->push_back({double(i), double(j)});
  return bq_mesh(tris);
}

}  // namespace

// The boundaries worked out by hand: one triangle, two sharing a side, a
// collapsed side; and the free flags of BOUNDA (SURFAC leaves them off).
TEST(Tr2dBoundary, SmallMeshesByHand) {
  tk::card_deck deck("");
  struct c {
    std::vector<std::array<int, 3>> tris;
    std::vector<seg> expected;
  };
  const std::vector<c> cases = {
      {{{1, 2, 3}}, {{2, 1}, {1, 3}, {3, 2}}},
      {{{1, 2, 3}, {3, 2, 4}}, {{2, 1}, {1, 3}, {3, 4}, {4, 2}}},
      {{{1, 2, 2}}, {{2, 1}, {1, 2}}},
  };
  for (const c& k : cases) {
    const std::vector<ele20> v = bq_mesh(k.tris);
    ele20_db::boun20(v);
    std::vector<bool> frees;
    EXPECT_EQ(bq_segments(&frees), k.expected);
    for (bool f : frees) EXPECT_TRUE(f);
    ele20_db::surf20(v);
    frees.clear();
    EXPECT_EQ(bq_segments(&frees), k.expected);
    for (bool f : frees) EXPECT_FALSE(f);
  }
  // the twin answers the same
  std::vector<ele19_db::ele19> t(1);
  t[0].lnods = {1, 2, 3, 0, 0, 0};
  ele19_db::boun19(t);
  EXPECT_EQ(bq_segments(), (std::vector<seg>{{2, 1}, {1, 3}, {3, 2}}));
}

// A 5 x 4 grid without two separate inner squares: three closed chains, the
// outer one first and clockwise (area -20), the holes counter-clockwise
// (area +1 each), every segment starting where the one before it ended
// within its chain; the same list as the walk by scans.
TEST(Tr2dBoundary, HolesGiveClosedChainsInOrder) {
  tk::card_deck deck("");
  std::vector<tk::point2> pts;
  const std::vector<ele20> v = bq_grid(5, 4, {{1, 1}, {3, 2}}, &pts);
  ele20_db::boun20(v);
  const std::vector<seg> s = bq_segments();
  ASSERT_EQ(s.size(), 18u + 4u + 4u);
  EXPECT_EQ(s, bq_oracle(v, false));
  // cut into closed polygons as the remeshing does
  std::vector<std::size_t> cuts{0};
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (k > cuts.back()) {
      EXPECT_EQ(s[k][0], s[k - 1][1]) << k;
    }
    if (s[k][1] == s[cuts.back()][0]) cuts.push_back(k + 1);
  }
  ASSERT_EQ(cuts.size(), 4u);
  EXPECT_EQ(cuts.back(), s.size());
  EXPECT_NEAR(bq_area(s, cuts[0], cuts[1], pts), -20.0, 1e-12);
  EXPECT_NEAR(bq_area(s, cuts[1], cuts[2], pts), 1.0, 1e-12);
  EXPECT_NEAR(bq_area(s, cuts[2], cuts[3], pts), 1.0, 1e-12);
}

// The zone rule: only marked elements bound the polygons; a side against an
// unmarked element is not free, a side on the set's edge is. A marked
// triangle among three unmarked neighbours gives three segments, none free,
// and NODSET its three nodes; no marked element gives nothing. On a larger
// mesh with an irregular marked zone the chains equal the walk by scans.
TEST(Tr2dBoundary, ZoneRuleAndNodeList) {
  tk::card_deck deck("");
  meshmo_db::r_elm_zone = true;
  // centre (1, 2, 3) with neighbours across each side
  std::vector<ele20> v = bq_mesh({{1, 2, 3}, {2, 1, 4}, {3, 2, 5}, {1, 3, 6}});
  ivec label(6);
  for (int n = 1; n <= 6; ++n) label(n) = 100 + n;
  ele20_db::boun20(v);
  EXPECT_TRUE(bq_segments().empty());
  ele20_db::nods20(6, v, label);
  EXPECT_EQ(meshmo_db::numpo, 0);

  v[0].repla = true;
  ele20_db::boun20(v);
  std::vector<bool> frees;
  EXPECT_EQ(bq_segments(&frees), (std::vector<seg>{{2, 1}, {1, 3}, {3, 2}}));
  EXPECT_EQ(frees, (std::vector<bool>{false, false, false}));
  ele20_db::nods20(6, v, label);
  ASSERT_EQ(meshmo_db::numpo, 3);
  EXPECT_EQ(meshmo_db::nodset(1), 101);
  EXPECT_EQ(meshmo_db::nodset(3), 103);
  // the surface ignores the zone
  ele20_db::surf20(v);
  EXPECT_EQ(bq_segments().size(), 6u);

  std::vector<ele20> g = bq_grid(6, 5, {{3, 3}});
  for (std::size_t e = 0; e < g.size(); ++e) g[e].repla = (e * 7) % 5 < 3 || e % 11 == 0;
  ele20_db::boun20(g);
  std::vector<bool> gf;
  const std::vector<seg> zs = bq_segments(&gf);
  EXPECT_EQ(zs, bq_oracle(g, true));
  EXPECT_FALSE(zs.empty());
  meshmo_db::r_elm_zone = false;
  ele20_db::boun20(g);
  EXPECT_EQ(bq_segments(), bq_oracle(g, false));
}

// NODSET on (5, 9, 2), (9, 2, 7): the labels of 2, 5, 7, 9 in this order;
// nodes of the model that the set does not use are left out.
TEST(Tr2dBoundary, NodeListAscendingInternalNumbers) {
  tk::card_deck deck("");
  const std::vector<ele20> v = bq_mesh({{5, 9, 2}, {9, 2, 7}}, false);
  ivec label(10);
  for (int n = 1; n <= 10; ++n) label(n) = 1000 - n;
  ele20_db::nods20(10, v, label);
  ASSERT_EQ(meshmo_db::numpo, 4);
  EXPECT_EQ(meshmo_db::nodset(1), 998);
  EXPECT_EQ(meshmo_db::nodset(2), 995);
  EXPECT_EQ(meshmo_db::nodset(3), 993);
  EXPECT_EQ(meshmo_db::nodset(4), 991);
}

// SLNODS: the table of the vertices; with the reorder request (TR2D) every
// element turned so that its shortest side comes first: shortest 1-2 keeps
// (P, Q, R), 2-3 gives (Q, R, P), 3-1 gives (R, P, Q), ties keep the lower
// side. TTR2D ignores the request.
TEST(Tr2dBoundary, ConnectivityTableAndReorder) {
  tk::card_deck deck("");
  tk::quad4_nodes({{0, 0}, {3, 0}, {0, 1}, {1, 1}, {5, 0}}, 2);
  std::vector<ele20> v = bq_mesh({{1, 2, 3}, {2, 4, 1}, {1, 2, 4}, {3, 1, 4}}, false);
  // lengths: (1,2,3): 3, sqrt 10, 1 -> side 3; (2,4,1): sqrt 5, sqrt 2, 3 -> side 2;
  // (1,2,4): 3, sqrt 5, sqrt 2 -> side 3; (3,1,4): 1, sqrt 2, 1 -> side 1 (tie)
  imat table;
  imat eside;
  ele20_db::slnods20(v, table, false, eside);
  EXPECT_EQ(table(1, 2), 2);
  EXPECT_EQ(table(3, 2), 1);
  ele20_db::slnods20(v, table, true, eside);
  const int expected[4][3] = {{3, 1, 2}, {4, 1, 2}, {4, 1, 2}, {3, 1, 4}};
  for (int e = 0; e < 4; ++e)
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(table(k + 1, e + 1), expected[e][k]) << e;
      EXPECT_EQ(v[std::size_t(e)].lnods[std::size_t(k)], expected[e][k]) << e;
    }
  // through the dispatcher: the TTR2D set keeps its order
  auto s = std::make_unique<ele19_db::ele19_set>();
  s->sname = "T";
  s->elems.resize(1);
  s->elems[0].lnods = {1, 2, 3, 0, 0, 0};
  s->nelem = 1;
  ele19_db::head = std::move(s);
  ele19_db::tail = ele19_db::head.get();
  imat t19;
  imat* tp = &t19;
  bool reorder = true, found = false;
  elem19(etask::SLNODS, ivec(30), "T", nullptr, nullptr, nullptr, nullptr, &tp, nullptr, &reorder, &found, nullptr);
  EXPECT_TRUE(found);
  ASSERT_EQ(t19.size(2), 1);
  EXPECT_EQ(t19(1, 1), 1);
  EXPECT_EQ(t19(2, 1), 2);
  EXPECT_EQ(t19(3, 1), 3);
}

// The reorder turns the outer nodes, the side table and the patch
// derivatives with the vertices: a plastic set on a skewed mesh under a
// non-uniform deformation gives the same forces and stresses after the turn,
// to rounding, and elements were indeed turned.
TEST(Tr2dBoundary, ReorderKeepsTheForces) {
  tk::card_deck deck("");
  const int nx = 4, ny = 3;
  std::vector<tk::point2> pts;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) pts.push_back({i + 0.23 * std::sin(1.7 * j + i), j + 0.19 * std::cos(2.3 * i - j)});
  tk::quad4_nodes(pts, 2);
  mat_dba::mater& m = tk::add_plastic1(1, 100.0, 0.3, {{1, 0.5}, {2, 10.0}, {3, 0.0}, {4, 0.0}, {5, 1e9}});
  auto sec = mat_dba::ini_sect();
  sec->secno = 1;
  sec->secty = 0;
  sec->mabas = 1;
  sec->mtbas = &m;
  sec->rprop = rvec(1);
  sec->rprop(1) = 1.0;
  tk::add_section(std::move(sec));
  auto s = std::make_unique<ele20_db::ele20_set>();
  s->sname = "R";
  s->elems = bq_grid(nx, ny, {}, nullptr);
  for (ele20& e : s->elems) {
    e.matno = 1;
    e.gausv = rvec(6);
    tri2d::mises_start(e.gausv, false);
  }
  s->nelem = int(s->elems.size());
  s->eside = imat(3, s->nelem);
  for (ele20& e : s->elems)
    for (int k = 3; k < 6; ++k) e.lnods[std::size_t(k)] = 0;
  ele20_db::toar20(s->elems, s->lside, false, s->eside);
  int istop = 0;
  ele20_db::gaus20(s->elems, npo_db::coord, istop, s->gauss, 0.0, 2);
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
    npo_db::coora(1, n) = x * (1.0 + 0.06 * std::sin(0.7 * y)) + 0.05 * y;
    npo_db::coora(2, n) = y * (1.0 - 0.04 * std::cos(0.5 * x));
  }
  const std::vector<ele20> start = s->elems;
  npo_db::resid.fill(0.0);
  ele20_db::resv20(*s, istop, 0.0);
  const rmat before = npo_db::resid;
  const std::vector<ele20> stressed = s->elems;

  s->elems = start;
  imat table;
  ele20_db::slnods20(s->elems, table, true, s->eside);
  int turned = 0;
  for (std::size_t e = 0; e < start.size(); ++e) turned += s->elems[e].lnods[0] != start[e].lnods[0];
  EXPECT_GT(turned, 0);
  npo_db::resid.fill(0.0);
  ele20_db::resv20(*s, istop, 0.0);
  EXPECT_EQ(istop, 0);
  double big = 0.0;
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int i = 1; i <= 2; ++i) big = std::max(big, std::abs(before(i, n)));
  ASSERT_GT(big, 0.0);
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int i = 1; i <= 2; ++i) EXPECT_NEAR(npo_db::resid(i, n), before(i, n), 1e-12 * big) << n;
  for (std::size_t e = 0; e < start.size(); ++e)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(s->elems[e].stint[std::size_t(k)], stressed[e].stint[std::size_t(k)], 1e-10);
}
