// Contact-3 surfaces and pairs after a renumbering of the nodes and after a
// rebuild from element sets: triangles and nodes compacted in order, faces
// split into triangles, surfaces and pairs that lose everything removed
// with their names, the surviving pairs' positions and force totals, and
// the wear field in the new numbering.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "cont3/cont3_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "cont4/face_sets_fixture.h"
#include "surface3_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace c3 = vosk::cont3_db;

namespace {

class Contact3Update : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
};

// Surfaces in card order GONE (the slave node 30), PUNCH, BLANK1 (10 20 30
// 40) and DIE; P1 presses GONE on PUNCH, P2 BLANK1 on DIE; wear on.
const char* const c3ud_deck =
    "CONTROL: WEARIN\nPAIR_INFO\n"
    "IPAIR = P1, SLAVE = GONE, MASTER = PUNCH, INDCON = 0, /\nNPENAL = 1, TPENAL = 1, /\nSTATIC = 0, KINET = 0, CUTOFF = 0\n"
    "IPAIR = P2, SLAVE = BLANK1, MASTER = DIE, INDCON = 0, /\nNPENAL = 1, TPENAL = 1, /\nSTATIC = 0, KINET = 0, CUTOFF = 0\n"
    "END_PAIR_INFO\n"
    "ISURF = GONE\nDENSIT = 0\nNODE_DESCRIPTION\n 30\nEND_NODE_DESCRIPTION\nEND_SURFACE\n"
    "ISURF = PUNCH\nDENSIT = 0\nELEMENTS\n 60 70 80\nEND_ELEMENTS\nEND_SURFACE\n"
    "ISURF = BLANK1\nDENSIT = 0\nNODE_DESCRIPTION\n 10 20 30 40\nEND_NODE_DESCRIPTION\nEND_SURFACE\n"
    "ISURF = DIE\nDENSIT = 0\nELEMENTS\n 50 60 70\n 50 70 80\nEND_ELEMENTS\nEND_SURFACE\nEND_CONTACT\n";

void c3ud_read() {
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  ctrl_db::nconp.allocate(5);
  bool top = false, bottom = false;
  c3::cinpu3(1000, 0, ctrl_db::npoin, npo_db::coord, top, bottom);
}

// The model renumbered to the given labels (ascending), the old ones kept.
void c3ud_renumber(const std::vector<int>& labels) {
  ctrl_db::npoio = ctrl_db::npoin;
  npo_db::oldlb = npo_db::label;
  const int n = int(labels.size());
  const rmat old = npo_db::coora;
  ctrl_db::npoin = n;
  npo_db::label.allocate(n);
  npo_db::coora.allocate(3, n);
  for (int i = 1; i <= n; ++i) {
    npo_db::label(i) = labels[std::size_t(i - 1)];
    const int j = labels[std::size_t(i - 1)] / 10;
    for (int k = 1; k <= 3; ++k) npo_db::coora(k, i) = j >= 1 && j <= 8 ? old(k, j) : 5.0 + k;
  }
  npo_db::coord = npo_db::coora;
}

c3::surf3_db* c3ud_surf(std::string_view name) {
  c3::surf3_db *anter = nullptr, *s = nullptr;
  bool found = false;
  c3::srch3_srf(c3::shead, anter, s, name, found);
  return s;
}

bool c3ud_registered(std::string_view name) {
  bool found = false;
  int stype = 0;
  esets_db::search_name(name, found, stype);
  return found;
}

std::vector<int> c3ud_list(const ivec& a) { return {a.begin(), a.end()}; }

}  // namespace

TEST_F(Contact3Update, TranslationDropsWhatLostANodeAndKeepsTheOrder) {
  // Old nodes 1..6 with labels 10..60; 30 is gone, every later node moves
  // down by one.
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}});
  c3ud_renumber({10, 20, 40, 50, 60});
  const struct {
    const char* what;
    std::vector<tk::tri3> tris;
    std::vector<int> nodes;  // empty: no node list
    std::vector<tk::tri3> tris_after;
    std::vector<int> nodes_after;
    bool flag, keep;
  } cases[] = {
      {"card surface losing triangle 2 of 3", {{1, 2, 4}, {2, 3, 4}, {4, 5, 6}}, {}, {{1, 2, 3}, {3, 4, 5}}, {},
       true, true},
      {"slave keeping two nodes and no triangles", {{1, 3, 4}}, {3, 5, 6}, {}, {4, 5}, true, true},
      {"every node gone", {}, {3}, {}, {}, true, false},
      {"nothing lost", {{1, 2, 4}}, {1, 2, 4}, {{1, 2, 3}}, {1, 2, 3}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c3::surf3_db s;
    if (!c.tris.empty()) {
      s.nsegm = int(c.tris.size());
      s.lcseg = tk::table3(c.tris);
    }
    if (!c.nodes.empty()) {
      s.ncnod = int(c.nodes.size());
      s.lcnod = ivec(s.ncnod);
      for (int i = 1; i <= s.ncnod; ++i) s.lcnod(i) = c.nodes[std::size_t(i - 1)];
    }
    bool flag = true, keep = false;
    c3::upndc3(s, npo_db::oldlb, flag, keep);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(keep, c.keep);
    EXPECT_EQ(s.nsegm, int(c.tris_after.size()));
    if (c.tris_after.empty())
      EXPECT_FALSE(s.lcseg.allocated());
    else
      EXPECT_EQ(tk::columns3(s.lcseg), c.tris_after);
    if (!c.nodes.empty()) {
      EXPECT_EQ(c3ud_list(s.lcnod), c.nodes_after);
    }
  }
  // A surface with neither array leaves keep as it was.
  c3::surf3_db empty;
  bool flag = true, keep = true;
  c3::upndc3(empty, npo_db::oldlb, flag, keep);
  EXPECT_FALSE(flag);
  EXPECT_TRUE(keep);
}

TEST_F(Contact3Update, ASurfaceThatLostEverythingTakesItsPairsAndTheirOtherSurface) {
  tk::card_deck deck(c3ud_deck);
  c3ud_read();
  ASSERT_EQ(c3::npair, 2);
  ASSERT_EQ(c3::nsurf, 4);
  c3::surtf(1, 2) = 7.0;
  for (int j = 1; j <= 8; ++j) c3::wwear(j) = 0.5 * j;
  // Node 30 (old 3) goes: GONE has nothing left; a new node 90 comes last.
  c3ud_renumber({10, 20, 40, 50, 60, 70, 80, 90});
  c3::cupdl3();

  ASSERT_EQ(c3::npair, 1);
  const c3::pair3_db& p = *c3::headp;
  EXPECT_EQ(p.pname, "P2");
  EXPECT_EQ(c3::tailp, c3::headp.get());
  EXPECT_EQ(ctrl_db::nconp(3), 1);
  // PUNCH was named by P1 only.
  ASSERT_EQ(c3::nsurf, 2);
  EXPECT_EQ(c3ud_surf("GONE"), nullptr);
  EXPECT_EQ(c3ud_surf("PUNCH"), nullptr);
  for (const char* name : {"P1", "GONE", "PUNCH"}) EXPECT_FALSE(c3ud_registered(name)) << name;
  EXPECT_TRUE(c3ud_registered("P2"));
  // Two surfaces ahead of them went: the positions follow the names.
  EXPECT_EQ(c3::surface_at(p.imast)->sname, "DIE");
  EXPECT_EQ(c3::surface_at(p.islav)->sname, "BLANK1");
  // The remaining pair keeps its own column of the totals.
  ASSERT_EQ(c3::surtf.size(2), 1);
  EXPECT_EQ(c3::surtf(1, 1), 7.0);
  // BLANK1 in the new numbers, its pair's per-node arrays with it.
  EXPECT_EQ(c3ud_list(c3ud_surf("BLANK1")->lcnod), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p.ncnod, 3);
  EXPECT_EQ(p.issdb.size(2), 3);
  EXPECT_EQ(tk::columns3(c3ud_surf("DIE")->lcseg), (std::vector<tk::tri3>{{4, 5, 6}, {4, 6, 7}}));
  // Wear: old nodes 1, 2, 4..8 are new 1..7; old 3 is dropped, new 8 is 0.
  const std::vector<double> w{0.5, 1.0, 2.0, 2.5, 3.0, 3.5, 4.0, 0.0};
  ASSERT_EQ(c3::wwear.size(), 8);
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(c3::wwear(j), w[std::size_t(j - 1)]) << j;

  // The blank's nodes go as well: the last pair goes and wear with it.
  c3ud_renumber({50, 60, 70, 80, 90});
  c3::cupdl3();
  EXPECT_EQ(c3::npair, 0);
  EXPECT_EQ(c3::nsurf, 0);
  EXPECT_EQ(ctrl_db::nconp(3), 0);
  EXPECT_FALSE(c3::wear);
  EXPECT_FALSE(c3::wwear.allocated());
}

TEST_F(Contact3Update, ElementSetsRebuildTheirSurfacesFromTheirFaces) {
  tk::card_deck deck(c3ud_deck);
  c3ud_read();
  tk::install_face_sets();
  // A quadrilateral, a triangle (fourth node 0) and a face whose fourth
  // node repeats its third.
  tk::installed_face_sets() = {{"DIE", {{5, 6, 7, 8}, {5, 6, 8, 0}, {6, 7, 8, 8}}}};
  c3::cupsg3("DIE");
  const c3::surf3_db& die = *c3ud_surf("DIE");
  EXPECT_EQ(die.nsegm, 4);
  EXPECT_EQ(tk::columns3(die.lcseg), (std::vector<tk::tri3>{{5, 6, 7}, {5, 7, 8}, {5, 6, 8}, {6, 7, 8}}));
  EXPECT_EQ(die.nhseg.size(2), 4);
  // A name without a set, and a name of no surface, change nothing.
  c3::cupsg3("BLANK1");
  c3::cupsg3("NOSUCH");
  EXPECT_EQ(c3ud_list(c3ud_surf("BLANK1")->lcnod), (std::vector<int>{1, 2, 3, 4}));
  // A set without elements leaves its surface with no triangles.
  tk::installed_face_sets() = {{"DIE", {}}};
  c3ud_renumber({10, 20, 30, 40, 50, 60, 70, 80});
  c3::cupdl3();
  ASSERT_NE(c3ud_surf("DIE"), nullptr);
  EXPECT_EQ(c3ud_surf("DIE")->nsegm, 0);
  EXPECT_EQ(c3::npair, 2);
  tk::installed_face_sets().clear();
}
