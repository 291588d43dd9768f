// The tables of contact-3 surfaces: what a surface keeps from its cards by
// its roles, the reader's limits, and the rebuild after a renumbering or a
// new set of triangles (reversed tables, node lists, the per-node arrays of
// the pairs, curvature on the current coordinates).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cont3/cont3_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "surface3_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;
using tk::tri3;

namespace {

std::vector<int> c3u_list(const ivec& a) {
  std::vector<int> v;
  for (int i = 1; i <= int(a.size()); ++i) v.push_back(a(i));
  return v;
}

// Nodes 1-4 the unit square, 5 and 6 copies of nodes 2 and 3 (labels 10..60).
void c3u_square() { tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}); }

// Two triangles over the square that meet at a seam of copied nodes.
const char* const c3u_seam = "ELEMENTS\n 10 20 30\n 60 50 40\nEND_ELEMENTS\nEND_SURFACE\n";

cont3_db::pair3_db& c3u_pair(const std::string& master, const std::string& slave) {
  std::unique_ptr<cont3_db::pair3_db> p;
  cont3_db::new_pair3(p);
  p->master = master;
  p->slave = slave;
  p->end = 5.0;
  p->prev = true;
  cont3_db::pair3_db& r = *p;
  cont3_db::add_pair3(std::move(p), cont3_db::headp, cont3_db::tailp);
  ++cont3_db::npair;
  return r;
}

// Per-node arrays of an earlier node count, with contents.
void c3u_old_arrays(cont3_db::pair3_db& p, int n) {
  p.ncnod = n;
  p.issdb.allocate(3, n);
  p.issdb.fill(4);
  p.rssdb.allocate(3, n);
  p.rssdb.fill(0.5);
  p.vscdb.allocate(2, n);
  p.vscdb.fill(-0.1);
  p.presn.allocate(n);
  p.presn.fill(2.0);
  p.mingp.allocate(n);
  p.mingp.fill(-0.2);
}

}  // namespace

TEST(SurfaceTables, ASurfaceKeepsWhatItsRolesNeed) {
  struct row {
    const char* what;
    bool slave, master, curved, confor, check;
    bool nodes;               // lcnod kept
    std::vector<tri3> links;  // nhseg (empty: none)
  } rows[] = {
      {"slave", true, false, false, false, false, true, {}},
      {"master", false, true, false, false, false, false, {{2, 0, 0}, {0, 0, 1}}},
      {"master, CONFOR", false, true, false, true, false, false, {{0, 0, 0}, {0, 0, 0}}},
      {"curved master", false, true, true, false, false, true, {{2, 0, 0}, {0, 0, 1}}},
      {"master and slave, data check", true, true, false, false, true, true, {{2, 0, 0}, {0, 0, 1}}},
  };
  for (const row& r : rows) {
    tk::card_deck deck(c3u_seam);
    c3u_square();
    gvar_db::actchk = r.check;
    cont3_db::surf3_db s;
    s.sname = "DIE";
    s.nsegm = 1;  // announced; the reader counts two
    s.iscod = r.slave;
    s.imcod = r.master;
    s.curved = r.curved;
    s.confor = r.confor;
    s.cxc = true;
    cont3_db::csdat3(1000, 0, npo_db::coord, s);
    EXPECT_EQ(s.ncnod, 6) << r.what;
    ASSERT_EQ(s.nsegm, 2) << r.what;
    EXPECT_EQ(tk::columns3(s.lcseg), (std::vector<tri3>{{1, 2, 3}, {6, 5, 4}})) << r.what;
    EXPECT_EQ(s.lcnod.allocated(), r.nodes) << r.what;
    if (r.nodes) {
      EXPECT_EQ(c3u_list(s.lcnod), (std::vector<int>{1, 2, 3, 4, 5, 6})) << r.what;
    }
    EXPECT_EQ(s.nhseg.allocated(), r.master) << r.what;
    if (r.master) {
      EXPECT_EQ(tk::columns3(s.nhseg), r.links) << r.what;
    }
    EXPECT_EQ(s.xc.allocated() && s.xc.size(2) == 2, r.master) << r.what;
    EXPECT_EQ(s.cxc, !r.master) << r.what;
    EXPECT_EQ(tk::has_line(deck.listing(), "     testing aspect ratio for surf.DIE"), r.check) << r.what;
  }
}

TEST(SurfaceTables, TheAspectRatioCheckOfADataCheckRunNamesLabels) {
  tk::card_deck deck("ELEMENTS\n 10 20 30\nEND_ELEMENTS\nEND_SURFACE\n");
  tk::surface_nodes({{0, 0, 0}, {26, 0, 0}, {13, 1, 0}});
  gvar_db::actchk = true;
  cont3_db::surf3_db s;
  s.sname = "PUNCH   ";
  s.nsegm = 1;
  s.imcod = true;
  const auto run = tk::catch_stop([&] { cont3_db::csdat3(1000, 0, npo_db::coord, s); });
  ASSERT_FALSE(run.stopped) << run.message;
  const std::vector<std::string> l = deck.listing();
  const int at = tk::line_at(l, "     testing aspect ratio for surf.PUNCH");
  ASSERT_GE(at, 0);
  ASSERT_LT(at + 1, int(l.size()));
  EXPECT_EQ(l[at + 1], " WARNING: Aspect ratio excessive in segment      1     10     20     30 Value:   26.00");
}

TEST(SurfaceTables, TheReaderStopsAtItsLimits) {
  // With triangles the node limit is max(NCNOD, 3 NSEGM, maxve / 7) and the
  // triangle limit twice that: seven (repeated) triangles over 3 nodes pass
  // with maxve 28 (limit 8) and stop with maxve 27 (limit 6). A node list
  // alone may hold max(NCNOD, maxve) nodes.
  std::string tris = "ELEMENTS\n";
  for (int i = 0; i < 7; ++i) tris += " 10 20 30\n";
  tris += "END_ELEMENTS\nEND_SURFACE\n";
  const std::string nodes = "NODE_DESCRIPTION\n 10 20 30\nEND_NODE_DESCRIPTION\nEND_SURFACE\n";
  struct row {
    const char* what;
    std::string cards;
    int ncnod, nsegm, maxve;
    bool stops;
  } rows[] = {
      {"triangles within 2 x 28 / 7", tris, 0, 1, 28, false},
      {"triangles above 2 x 3", tris, 0, 1, 27, true},
      {"nodes within maxve", nodes, 1, 0, 3, false},
      {"nodes above maxve", nodes, 1, 0, 2, true},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.cards);
    tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    cont3_db::surf3_db s;
    s.sname = "S";
    s.ncnod = r.ncnod;
    s.nsegm = r.nsegm;
    s.iscod = true;
    const auto run = tk::catch_stop([&] { cont3_db::csdat3(r.maxve, 0, npo_db::coord, s); });
    EXPECT_EQ(run.stopped, r.stops) << r.what;
    if (r.stops) {
      EXPECT_EQ(run.message, "CSDATA: Increase CONTACT MEMORY   !") << r.what;
    } else {
      EXPECT_EQ(s.ncnod, 3) << r.what;
    }
  }
}

// A star: triangle 1 with triangles 2, 3, 4 across its edges 1, 2, 3.
// Nodes 1-6, and 11-16 at the same places for the renumbered surface.
class SurfaceRebuild : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
  const std::vector<tri3> star = {{1, 2, 3}, {3, 2, 4}, {1, 3, 5}, {2, 1, 6}};
  void SetUp() override {
    const std::vector<tk::point3> x = {{0, 0, 0}, {2, 0, 0}, {1, 2, 0}, {2.5, 1.5, 0}, {-0.5, 1.5, 0}, {1, -1, 0}};
    std::vector<tk::point3> all(16, tk::point3{9, 9, 9});
    for (int i = 0; i < 6; ++i) all[std::size_t(i)] = all[std::size_t(i + 10)] = x[std::size_t(i)];
    tk::surface_nodes(all);
  }
  std::vector<tri3> shifted(int by) const {
    std::vector<tri3> t = star;
    for (tri3& c : t)
      for (int& n : c) n += by;
    return t;
  }
};

TEST_F(SurfaceRebuild, ReversedTablesFollowTheNewTriangles) {
  auto s = tk::surface3("TOOL", star);
  s->imcod = s->iscod = s->bottom = true;
  s->nhseg.allocate(3, 4);
  cont3_db::mastd3(4, 3, s->lcseg, s->nhseg);
  ASSERT_EQ(tk::columns3(s->nhseg), (std::vector<tri3>{{2, 3, 4}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}));
  s->lcseb.allocate(3, 4);
  s->nhseb.allocate(3, 4);
  s->nr.allocate(16);
  s->tc.allocate(3, 4);
  const imat fresh = tk::table3(shifted(10));
  cont3_db::chsur3(*s, true, false, &fresh);
  EXPECT_EQ(tk::columns3(s->lcseg), shifted(10));
  EXPECT_EQ(c3u_list(s->lcnod), (std::vector<int>{11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(s->ncnod, 6);
  // (P, Q, R) with neighbours (a, b, c) reversed: (P, R, Q) and (a, c, b).
  EXPECT_EQ(tk::columns3(s->lcseb), (std::vector<tri3>{{11, 13, 12}, {13, 14, 12}, {11, 15, 13}, {12, 16, 11}}));
  EXPECT_EQ(tk::columns3(s->nhseb), (std::vector<tri3>{{2, 4, 3}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}));
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(s->nr(n), n > 10 ? n - 10 : 0) << n;
  for (int j = 1; j <= 4; ++j) EXPECT_EQ((tk::point3{s->tc(1, j), s->tc(2, j), s->tc(3, j)}), (tk::point3{0, 0, 1})) << j;
  EXPECT_EQ(s->xc.size(2), 4);
}

TEST_F(SurfaceRebuild, TheSlavePairsStartAfreshWithTheNewNodeCount) {
  auto s = tk::surface3("BLANK", {{1, 2, 3}});
  s->iscod = s->press = s->auto_ = true;
  s->tn.allocate(3, 3);
  s->tn.fill(0.6);
  cont3_db::pair3_db& own = c3u_pair("TOOL", "BLANK ");
  own.press = own.wrink = true;
  c3u_old_arrays(own, 3);
  cont3_db::pair3_db& other = c3u_pair("TOOL", "SHEET");
  c3u_old_arrays(other, 2);

  // Three triangles over five nodes.
  const imat three = tk::table3({{11, 12, 13}, {13, 12, 14}, {11, 13, 15}});
  s->nsegm = 3;
  cont3_db::chsur3(*s, true, true, &three);
  EXPECT_EQ(s->ncnod, 5);
  EXPECT_EQ(s->nsegm, 3);  // a pressure surface keeps its triangles
  EXPECT_EQ(own.ncnod, 5);
  EXPECT_FALSE(own.prev);
  EXPECT_EQ(own.end, 5.0);
  ASSERT_EQ(own.issdb.size(2), 5);
  ASSERT_EQ(own.rssdb.size(2), 5);
  ASSERT_EQ(own.vscdb.size(2), 5);
  ASSERT_EQ(own.presn.size(), 5);
  ASSERT_EQ(own.mingp.size(), 5);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(own.issdb(1, i) + own.issdb(2, i) + own.issdb(3, i), 0);
    EXPECT_EQ(std::abs(own.rssdb(3, i)) + std::abs(own.vscdb(1, i)) + std::abs(own.vscdb(2, i)), 0.0);
    EXPECT_EQ(own.presn(i), 0.0);
    EXPECT_EQ(own.mingp(i), 1.0e9);
  }
  // The nodal normals follow the new node count (the self-contact step
  // computes them again).
  ASSERT_EQ(s->tn.size(2), 5);
  EXPECT_EQ(s->tn(1, 5), 0.0);
  // Another slave's pair is not touched.
  EXPECT_EQ(other.ncnod, 2);
  EXPECT_EQ(other.issdb(1, 1), 4);
  EXPECT_TRUE(other.prev);

  // No triangle left: an empty node list, and the pair is switched off.
  s->nsegm = 0;
  const imat none(3, 0);
  cont3_db::chsur3(*s, true, true, &none);
  EXPECT_EQ(s->ncnod, 0);
  EXPECT_TRUE(s->lcnod.allocated());
  EXPECT_EQ(s->lcnod.size(), 0);
  EXPECT_FALSE(s->lcseg.allocated());
  EXPECT_EQ(own.ncnod, 0);
  EXPECT_EQ(own.end, 0.0);
  EXPECT_FALSE(own.issdb.allocated() || own.rssdb.allocated() || own.vscdb.allocated());
  EXPECT_EQ(own.presn.size() + own.mingp.size(), 0);
  EXPECT_EQ(other.end, 5.0);
}

TEST_F(SurfaceRebuild, ASlaveThatIsNeitherSavedNorPressedKeepsNoTriangles) {
  auto s = tk::surface3("BLANK", {{1, 2, 3}, {3, 2, 4}});
  s->iscod = true;
  const imat two = tk::table3({{11, 12, 13}, {13, 12, 14}});
  cont3_db::chsur3(*s, true, false, &two);
  EXPECT_EQ(c3u_list(s->lcnod), (std::vector<int>{11, 12, 13, 14}));
  EXPECT_EQ(s->nsegm, 0);
  EXPECT_FALSE(s->lcseg.allocated());
  // Saved for post-processing, it keeps them.
  auto w = tk::surface3("BLANK", {{1, 2, 3}, {3, 2, 4}});
  w->iscod = w->iwrit = true;
  cont3_db::chsur3(*w, true, false, &two);
  EXPECT_EQ(tk::columns3(w->lcseg), (std::vector<tri3>{{11, 12, 13}, {13, 12, 14}}));
}

TEST_F(SurfaceRebuild, PairsOfARebuiltMasterForgetTheirSegments) {
  auto m = tk::surface3("TOOL", star);
  m->imcod = true;
  m->lcnod.deallocate();
  cont3_db::pair3_db& p = c3u_pair("TOOL", "BLANK");
  c3u_old_arrays(p, 2);
  // Renumbered in place without losing a triangle: the segments stay.
  cont3_db::chsur3(*m, false, false);
  EXPECT_EQ(p.issdb(1, 2), 4);
  EXPECT_TRUE(p.prev);
  EXPECT_EQ(tk::columns3(m->nhseg), (std::vector<tri3>{{2, 3, 4}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}));
  // A triangle gone: the numbers may name other triangles now.
  m->nsegm = 3;
  cont3_db::chsur3(*m, false, true);
  EXPECT_EQ(p.ncnod, 2);
  EXPECT_EQ(p.issdb(1, 2) + p.issdb(2, 2) + p.issdb(3, 2), 0);
  EXPECT_EQ(p.rssdb(1, 1), 0.0);
  EXPECT_EQ(p.presn(1), 2.0);  // the slave's own fields stay
  EXPECT_FALSE(p.prev);
  EXPECT_EQ(tk::columns3(m->nhseg), (std::vector<tri3>{{2, 3, 0}, {0, 0, 1}, {0, 0, 1}}));
}

TEST_F(SurfaceRebuild, AMasterGetsItsTablesBackWhenItsTrianglesReturn) {
  auto m = tk::surface3("TOOL", star);
  m->imcod = true;
  m->nhseg.allocate(3, 4);
  m->xc.allocate(3, 4);
  m->nsegm = 0;
  const imat none(3, 0);
  cont3_db::chsur3(*m, true, true, &none);
  EXPECT_FALSE(m->lcseg.allocated() || m->nhseg.allocated() || m->xc.allocated());
  const imat two = tk::table3({{11, 12, 13}, {13, 12, 14}});
  m->nsegm = 2;
  cont3_db::chsur3(*m, true, true, &two);
  EXPECT_EQ(tk::columns3(m->lcseg), (std::vector<tri3>{{11, 12, 13}, {13, 12, 14}}));
  EXPECT_EQ(tk::columns3(m->nhseg), (std::vector<tri3>{{2, 0, 0}, {0, 0, 1}}));
  EXPECT_EQ(m->xc.size(2), 2);
}

TEST_F(SurfaceRebuild, ACurvedMasterIsCurvedAgainOnTheCurrentCoordinates) {
  // Flat in the reference coordinates, folded by 90 degrees along the
  // shared edge 1-2 in the current ones (node 4 moved from (-1, 0, 0) to
  // (0, 0, -1)); the values are those of the fold in the curvature tests.
  tk::surface_nodes({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}});
  npo_db::coora(1, 4) = 0.0;
  npo_db::coora(3, 4) = -1.0;
  auto m = tk::surface3("TOOL", {{1, 3, 2}, {1, 2, 4}});
  m->imcod = m->curved = true;
  m->nhseg.allocate(3, 2);
  cont3_db::mastd3(2, 3, m->lcseg, m->nhseg);
  cont3_db::curve3(npo_db::coord, *m, 4);
  EXPECT_FALSE(m->lcnod.allocated());  // released by the master-only curvature
  for (int j = 1; j <= 2; ++j)
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(m->cu(k, j), 0.0);
  cont3_db::chsur3(*m, false, false);
  const double h = 1.0 / std::sqrt(2.0);
  const double want[2][3] = {{h, 0, h}, {h, h, 0}};
  for (int j = 1; j <= 2; ++j)
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(m->cu(k, j), want[j - 1][k - 1], 1e-15) << k << "," << j;
  EXPECT_FALSE(m->lcnod.allocated());
  EXPECT_EQ(m->ncnod, 4);
}
