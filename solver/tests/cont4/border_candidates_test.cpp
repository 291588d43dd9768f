// Border candidates of a pair search, examined directly: slave nodes beyond
// the free border x = 2 of a flat master [0, 2]^2 (z = 0, normal +z) with
// classes, segments and neighbour lists set by hand; promotion by a
// neighbour in force contact, which does not spread; a slave edge crossing
// the master inside (promotes) or only beyond the neighbour (does not); the
// remembered crossing; the second look with its limits; and the extension
// vector of each border code.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cont4/cont4_pairsearch.h"
#include "surface_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
using geomdim::dim;

namespace {

// Master nodes 1..9 (2 x 2 cells, triangles 1..8: cell (i, j) gives 2 (i +
// 2 j) + 1 below its rising diagonal and 2 (i + 2 j) + 2 above it); slave
// nodes from 10 at the given points, slave position p = node - 9. Every
// slave node starts as class 7 over triangle 3 (the cell [1, 2] x [0, 1]
// below its diagonal, free side 1 at x = 2) with master normal +z; slave
// normals -z.
struct bc_case {
  tk::card_deck deck{""};
  std::unique_ptr<surf3_db> master, slave;
  pair3_db pair;
  rmat prdat, rssdb;
  imat issdb, bng;
  ivec recheck, gap, gap2;
  int ngap = 0, ngap2 = 0, n = 0;

  explicit bc_case(const std::vector<tk::point3>& sl) {
    std::vector<tk::point3> pts;
    for (int j = 0; j <= 2; ++j)
      for (int i = 0; i <= 2; ++i) pts.push_back({double(i), double(j), 0.0});
    pts.insert(pts.end(), sl.begin(), sl.end());
    tk::surface_nodes(pts);
    std::vector<tk::tri3> mt;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        const int a = 1 + i + 3 * j;
        mt.push_back({a, a + 1, a + 4});
        mt.push_back({a, a + 4, a + 3});
      }
    master = tk::surface_of("MASTER", mt);
    cont4_db::setupsurface_surf3_db(*master, {});
    n = int(sl.size());
    std::vector<tk::tri3> st;  // only the node list matters
    for (int p = 0; p < n; ++p) st.push_back({10 + p, 10 + (p + 1) % n, 10 + (p + 2) % n});
    slave = tk::surface_of("SLAVE", st);
    slave->normalatnodes.compute(n, [](int) { return dim{0.0, 0.0, -1.0}; });
    slave->normalatnodes.isnecessarytoupdate = false;
    slave->neighboringnodes.allocate(8, n);
    slave->neighboringnodes.fill(0);
    prdat.allocate(11, n);
    prdat.fill(0.0);
    rssdb.allocate(5, n);
    rssdb.fill(-1.0);
    issdb.allocate(4, n);
    issdb.fill(0);
    bng.allocate(5, n);
    bng.fill(0);
    recheck.allocate(n);
    gap.allocate(n);
    gap2.allocate(n);
    for (int p = 1; p <= n; ++p) {
      cls(p, 7.0);
      issdb(1, p) = 3;
      prdat(4, p) = 1.0;
      prdat(10, p) = 1.0;
    }
    pair.cutoffborders = -0.375;
    pair.cutoffnodal.allocate(n);
    pair.cutoffnodal.fill(-0.1);
    pair.isabletocontact.allocate(n);
    pair.isabletocontact.fill(false);
    pair.nodeborderintersection.allocate(2, n);
    pair.nodeborderintersection.fill(0);
  }
  void cls(int p, double k) { prdat(7, p) = k; }
  void neighbours(int p, std::vector<int> nb) {
    slave->neighboringnodes(1, p) = int(nb.size());
    for (std::size_t q = 0; q < nb.size(); ++q) slave->neighboringnodes(int(q) + 2, p) = nb[q];
  }
  void run(std::vector<int> list) {
    for (std::size_t i = 0; i < list.size(); ++i) recheck(int(i) + 1) = list[i];
    cont4_db::checkbordercandidates(int(list.size()), recheck, *slave, *master, ngap, gap, ngap2, gap2, bng, prdat,
                                    rssdb, issdb, pair, master->nhseg, master->lcseg, npo_db::coora, npo_db::coora,
                                    master->nsegm, slave->lcnod);
  }
  std::vector<int> forcelist() const { return std::vector<int>(gap.begin(), gap.begin() + ngap); }
  std::vector<int> secondlist() const { return std::vector<int>(gap2.begin(), gap2.begin() + ngap2); }
};

}  // namespace

TEST(BorderCandidates, PromotionCrossingAndWhatStaysBehind) {
  // 1 (2.01, 0.5) next to 2 in force contact: promoted without geometry.
  // 3 next only to 1 (promoted to 11 just before) and to 4 (cut off): stays
  //   10, its remembered crossing cleared.
  // 5 (2.01, 1.5, -0.005) and partner 6 (1.5, 1.5, 0.003): the edge meets
  //   z = 0 at x = 1.69, inside triangle 7 (its own segment): promoted.
  // 7 (2.01, 0.3, -0.005) and partner 8 (1.8, 0.3, -0.004) labelled class
  //   8: the edge reaches z = 0 only at lambda 5, beyond the partner: stays.
  bc_case c({{2.01, 0.5, -0.005}, {1.9, 0.5, -0.005}, {2.01, 0.9, -0.005}, {2.3, 0.9, -0.2},
             {2.01, 1.5, -0.005}, {1.5, 1.5, 0.003}, {2.01, 0.3, -0.005}, {1.8, 0.3, -0.004}});
  for (int p : {1, 3, 5, 7}) c.cls(p, 10.0);
  c.cls(2, 13.0);
  c.cls(4, 2.0);
  c.issdb(1, 5) = c.issdb(1, 6) = 7;
  c.neighbours(1, {2, 3});
  c.neighbours(3, {1, 4});
  c.neighbours(5, {6});
  c.neighbours(7, {8});
  c.pair.nodeborderintersection(1, 3) = 4;
  c.pair.nodeborderintersection(2, 3) = 3;
  c.run({1, 3, 5, 7});
  EXPECT_EQ(c.forcelist(), (std::vector<int>{1, 5}));
  struct row {
    int p;
    double cls, valid, cutoff;
    int k, t;
    bool able;
    double gap;
  } rows[] = {
      {1, 11.0, 1.0, -0.375, 0, 0, false, -1.0},
      {3, 10.0, 0.0, -0.1, 0, 0, false, -1.0},
      {5, 11.0, 1.0, -0.375, 6, 7, false, -1.0},
      {7, 10.0, 0.0, -0.1, 0, 0, true, 0.0},
  };
  for (const row& r : rows) {
    EXPECT_EQ(c.prdat(7, r.p), r.cls) << r.p;
    EXPECT_EQ(c.prdat(11, r.p), r.valid) << r.p;
    EXPECT_EQ(c.pair.cutoffnodal(r.p), r.cutoff) << r.p;
    EXPECT_EQ(c.pair.nodeborderintersection(1, r.p), r.k) << r.p;
    EXPECT_EQ(c.pair.nodeborderintersection(2, r.p), r.t) << r.p;
    EXPECT_EQ(c.pair.isabletocontact(r.p), r.able) << r.p;
    EXPECT_EQ(c.rssdb(3, r.p), r.gap) << r.p;
  }
}

TEST(BorderCandidates, RememberedCrossingPromotesWithoutSearch) {
  // Node 1 (2.01, 1.5, -0.005); its only partner 2 gives no crossing (edge
  // to (1.8, 1.5, -0.004)); node 3 (1.5, 1.5, 0.003, cut off) is no partner,
  // but the crossing remembered with it (triangle 7) still holds.
  for (bool remembered : {true, false}) {
    bc_case c({{2.01, 1.5, -0.005}, {1.8, 1.5, -0.004}, {1.5, 1.5, 0.003}});
    c.cls(1, 10.0);
    c.cls(3, 2.0);
    c.issdb(1, 1) = c.issdb(1, 2) = 7;
    c.neighbours(1, {2, 3});
    if (remembered) {
      c.pair.nodeborderintersection(1, 1) = 3;
      c.pair.nodeborderintersection(2, 1) = 7;
    }
    c.run({1});
    EXPECT_EQ(c.prdat(7, 1), remembered ? 11.0 : 10.0) << remembered;
    EXPECT_EQ(c.pair.nodeborderintersection(1, 1), remembered ? 3 : 0);
  }
}

TEST(BorderCandidates, SecondLookListsInnerNeighboursUpToFour) {
  // Node 1 (2.01, 0.5) promoted by 2 (class 13). Its neighbours, in order:
  // 3 beyond the border (outer side), 4 on the inner side (listed), 5 inner
  // with a master normal tilted 45 degrees, 6 inner already carrying four
  // promoted nodes (ends the look), 7 inner after it (not examined).
  bc_case c({{2.01, 0.5, -0.005}, {1.9, 0.5, -0.005}, {2.3, 0.5, 0.003}, {1.5, 0.5, 0.003}, {1.5, 0.3, 0.003},
             {1.5, 0.7, 0.003}, {1.6, 0.9, 0.003}});
  c.cls(1, 10.0);
  c.cls(2, 13.0);
  c.cls(5, 8.0);
  c.prdat(2, 5) = c.prdat(4, 5) = std::sqrt(0.5);
  c.bng(1, 6) = 4;
  c.neighbours(1, {2, 3, 4, 5, 6, 7});
  c.run({1});
  EXPECT_EQ(c.forcelist(), (std::vector<int>{1}));
  EXPECT_EQ(c.secondlist(), (std::vector<int>{4}));
  EXPECT_EQ(c.bng(1, 4), 1);
  EXPECT_EQ(c.bng(2, 4), 1);
  for (int p : {3, 5, 7}) EXPECT_EQ(c.bng(1, p), 0) << p;
  EXPECT_EQ(c.bng(1, 6), 4);
}

TEST(BorderCandidates, ExtensionVectorOfEachBorderCode) {
  // Triangle (0,0,0), (1,0,0), (0,1,0), normal +z; ext = z x s/|s|.
  tk::card_deck deck("");
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  auto m = tk::surface_of("T", {{1, 2, 3}});
  cont4_db::setupsurface_surf3_db(*m, {});
  const double h = std::sqrt(0.5);
  struct row {
    int code;
    dim ext;
  } rows[] = {{1, {h, h, 0}}, {2, {-1, 0, 0}}, {3, {0, -1, 0}}, {4, {0, 1, 0}}, {5, {1, 0, 0}}, {6, {-h, -h, 0}}};
  double prdat[11] = {};
  for (const row& r : rows) {
    prdat[9] = r.code;
    dim e{9, 9, 9};
    cont4_db::computeborderextensionvector(1, npo_db::coora, m->lcseg, {prdat}, *m, e);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(e[std::size_t(k)], r.ext[std::size_t(k)], 1e-15) << r.code << " " << k;
  }
  for (int code : {0, 7}) {
    prdat[9] = code;
    dim e{9, 9, 9};
    const tk::stop_info s = tk::catch_stop(
        [&] { cont4_db::computeborderextensionvector(1, npo_db::coora, m->lcseg, {prdat}, *m, e); });
    EXPECT_EQ(e, (dim{9, 9, 9})) << code;
    EXPECT_EQ(s.screen.find("there is not extension id") != std::string::npos, code == 0) << code;
  }
}
