// Contact-2 surfaces and pairs after a renumbering of the nodes: segments
// and nodes compacted in order, surfaces rebuilt from the sides of their
// element sets with their derived tables, surfaces and pairs that lose
// everything removed with their names, the surviving pairs' positions,
// force totals and fresh node state, and the wear field in the new
// numbering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cont2/cont2_db.h"
#include "cont2/conta2.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "../cont4/face_sets_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace c2 = vosk::cont2_db;

namespace {

class Contact2Update : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override {
    tk::installed_face_sets().clear();
    tk::reset_all();
  }
};

// Eight nodes of a plane model, labels 10..80: 1..4 along y = 0, 5..8
// along y = 1.
void c2u_model() {
  ctrl_db::ndime = 2;
  ctrl_db::npoin = 8;
  npo_db::label.allocate(8);
  npo_db::coord.allocate(2, 8);
  for (int n = 1; n <= 8; ++n) {
    npo_db::label(n) = 10 * n;
    npo_db::coord(1, n) = (n - 1) % 4;
    npo_db::coord(2, n) = n > 4 ? 1.0 : 0.0;
  }
  npo_db::coora = npo_db::coord;
  ctrl_db::nconp.allocate(5);
}

// Surfaces in card order GONE (the slave node 30), PUNCH, BLANK1 (10 20 30
// 40) and DIE; P1 presses GONE on PUNCH, P2 BLANK1 on DIE with pressures
// and gaps; wear on.
const char* const c2u_deck =
    "CONTROL: WEARIN\nPAIR_INFO\n"
    "IPAIR = P1, SLAVE = GONE, MASTER = PUNCH, INDCON = 0, /\nNPENAL = 1, TPENAL = 1, /\nSTATIC = 0, KINET = 0\n"
    "IPAIR = P2, SLAVE = BLANK1, MASTER = DIE REVERS, INDCON = 0, /\nNPENAL = 1, TPENAL = 1, /\n"
    "STATIC = 0, KINET = 0, PRESS, WRINKL\n"
    "END_PAIR_INFO\n"
    "ISURF = GONE\nDENSIT = 0\nNODE_DESCRIPTION\n 30\nEND_NODE_DESCRIPTION\nEND_SURFACE\n"
    "ISURF = PUNCH\nDENSIT = 0\nELEMENTS\n 70 80\nEND_ELEMENTS\nEND_SURFACE\n"
    "ISURF = BLANK1\nDENSIT = 0\nNODE_DESCRIPTION\n 10 20 30 40\nEND_NODE_DESCRIPTION\nEND_SURFACE\n"
    "ISURF = DIE\nDENSIT = 0\nELEMENTS\n 50 60\n 60 70\nEND_ELEMENTS\nEND_SURFACE\nEND_CONTACT\n";

void c2u_read() {
  c2u_model();
  c2::cinpu2(1000, 0, ctrl_db::npoin, npo_db::coord, ctrl_db::top, ctrl_db::bottom);
}

// The model renumbered to the given labels (ascending), the old ones kept.
void c2u_renumber(const std::vector<int>& labels) {
  ctrl_db::npoio = ctrl_db::npoin;
  npo_db::oldlb = npo_db::label;
  const int n = int(labels.size());
  ctrl_db::npoin = n;
  npo_db::label.allocate(n);
  npo_db::coora.allocate(2, n);
  for (int i = 1; i <= n; ++i) {
    npo_db::label(i) = labels[std::size_t(i - 1)];
    const int j = labels[std::size_t(i - 1)] / 10;
    npo_db::coora(1, i) = (j - 1) % 4;
    npo_db::coora(2, i) = j > 4 ? 1.0 : 0.0;
  }
  npo_db::coord = npo_db::coora;
}

void c2u_update() { conta2(ctask::UPDLON, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr); }

c2::surf2_db* c2u_surf(std::string_view name) {
  c2::surf2_db *anter = nullptr, *s = nullptr;
  bool found = false;
  c2::srch2_srf(c2::shead, anter, s, name, found);
  return s;
}

bool c2u_registered(std::string_view name) {
  bool found = false;
  int stype = 0;
  esets_db::search_name(name, found, stype);
  return found;
}

std::vector<int> c2u_list(const ivec& a) { return {a.begin(), a.end()}; }
std::vector<int> c2u_list(const imat& a) { return {a.begin(), a.end()}; }

}  // namespace

TEST_F(Contact2Update, TranslationDropsWhatLostANodeAndKeepsTheOrder) {
  // Old nodes 1..6 with labels 10..60; 30 is gone, every later node moves
  // down by one.
  c2u_model();
  c2u_renumber({10, 20, 40, 50, 60, 70, 80});
  const struct {
    const char* what;
    std::vector<int> segs;   // node pairs; empty: no segments
    std::vector<int> nodes;  // empty: no node list
    std::vector<int> segs_after, nodes_after;
    bool flag, keep;
  } cases[] = {
      {"card surface losing segments 2 and 3 of 4", {1, 2, 2, 3, 3, 4, 4, 5}, {}, {1, 2, 3, 4}, {}, true, true},
      {"slave keeping two nodes and no segments", {2, 3}, {3, 5, 6}, {}, {4, 5}, true, true},
      {"every node gone", {}, {3}, {}, {}, true, false},
      {"every segment gone, no node list", {3, 4}, {}, {}, {}, true, false},
      {"nothing lost", {1, 2}, {1, 2}, {1, 2}, {1, 2}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c2::surf2_db s;
    if (!c.segs.empty()) {
      s.nsegm = int(c.segs.size()) / 2;
      s.lcseg.allocate(2, s.nsegm);
      for (std::size_t i = 0; i < c.segs.size(); ++i) s.lcseg.data()[i] = c.segs[i];
    }
    if (!c.nodes.empty()) {
      s.ncnod = int(c.nodes.size());
      s.lcnod = ivec(s.ncnod);
      for (int i = 1; i <= s.ncnod; ++i) s.lcnod(i) = c.nodes[std::size_t(i - 1)];
    }
    bool flag = false, keep = false;
    c2::upndc2(s, npo_db::oldlb, flag, keep);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(keep, c.keep);
    EXPECT_EQ(s.nsegm, int(c.segs_after.size()) / 2);
    if (c.segs_after.empty())
      EXPECT_FALSE(s.lcseg.allocated());
    else
      EXPECT_EQ(c2u_list(s.lcseg), c.segs_after);
    if (!c.nodes.empty()) {
      EXPECT_EQ(c2u_list(s.lcnod), c.nodes_after);
    }
  }
}

TEST_F(Contact2Update, ASurfaceThatLostEverythingTakesItsPairsAndTheirOtherSurface) {
  tk::card_deck deck(c2u_deck);
  c2u_read();
  ASSERT_EQ(c2::npair, 2);
  ASSERT_EQ(c2::nsurf, 4);
  c2::surtf.allocate(2, 2);
  c2::surtf(1, 2) = 7.0;
  c2::pair2_db& p2 = *c2::headp->next;
  p2.issdb.fill(1);
  p2.rssdb.fill(0.5);
  p2.presn.fill(2.0);
  p2.mingp.fill(-0.1);
  p2.prev = true;
  p2.flast = 4.5;
  p2.psnod.resize_fill(2.0, p2.ncnod);  // factors of an earlier rebuild still returning
  for (int j = 1; j <= 8; ++j) c2::wwear(j) = 0.5 * j;
  // Node 30 (old 3) goes: GONE has nothing left; a new node 90 comes last.
  c2u_renumber({10, 20, 40, 50, 60, 70, 80, 90});
  c2u_update();

  ASSERT_EQ(c2::npair, 1);
  const c2::pair2_db& p = *c2::headp;
  EXPECT_EQ(p.pname, "P2");
  EXPECT_EQ(c2::tailp, c2::headp.get());
  EXPECT_EQ(ctrl_db::nconp(2), 1);
  // PUNCH was named by P1 only.
  ASSERT_EQ(c2::nsurf, 2);
  EXPECT_EQ(c2u_surf("GONE"), nullptr);
  EXPECT_EQ(c2u_surf("PUNCH"), nullptr);
  for (const char* name : {"P1", "GONE", "PUNCH"}) EXPECT_FALSE(c2u_registered(name)) << name;
  for (const char* name : {"P2", "DIE"}) EXPECT_TRUE(c2u_registered(name)) << name;
  // Two surfaces ahead of them went: the positions follow the names.
  EXPECT_EQ(c2::surface_at(p.imast)->sname, "DIE");
  EXPECT_EQ(c2::surface_at(p.islav)->sname, "BLANK1");
  // The remaining pair keeps its own column of the totals.
  ASSERT_EQ(c2::surtf.size(2), 1);
  EXPECT_EQ(c2::surtf(1, 1), 7.0);
  // BLANK1 in the new numbers, its pair's node state afresh.
  EXPECT_EQ(c2u_list(c2u_surf("BLANK1")->lcnod), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p.ncnod, 3);
  EXPECT_EQ(c2u_list(p.issdb), std::vector<int>(9, 0));
  for (const rmat* a : {&p.rssdb}) EXPECT_EQ(a->size(), 6);
  for (double v : p.rssdb) EXPECT_EQ(v, 0.0);
  ASSERT_EQ(p.presn.size(), 3);
  for (double v : p.presn) EXPECT_EQ(v, 0.0);
  ASSERT_EQ(p.mingp.size(), 3);
  for (double v : p.mingp) EXPECT_EQ(v, 1.0e9);
  EXPECT_FALSE(p.prev);
  // Its first step balances the new nodes; the factors of the old ones go.
  EXPECT_EQ(p.fref, 4.5);
  EXPECT_FALSE(p.psnod.allocated());
  // DIE (50 60, 60 70) in the new numbers, its tables with it: the
  // segments meet at node 5, the reversed tables exchange the rows.
  const c2::surf2_db& die = *c2u_surf("DIE");
  EXPECT_EQ(c2u_list(die.lcseg), (std::vector<int>{4, 5, 5, 6}));
  EXPECT_EQ(c2u_list(die.nhseg), (std::vector<int>{0, 2, 1, 0}));
  EXPECT_EQ(c2u_list(die.lcseb), (std::vector<int>{5, 4, 6, 5}));
  EXPECT_EQ(c2u_list(die.nhseb), (std::vector<int>{2, 0, 0, 1}));
  EXPECT_EQ(die.xc.size(2), 2);
  // Wear: old nodes 1, 2, 4..8 are new 1..7; old 3 is dropped, new 8 is 0.
  const std::vector<double> w{0.5, 1.0, 2.0, 2.5, 3.0, 3.5, 4.0, 0.0};
  ASSERT_EQ(c2::wwear.size(), 8);
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(c2::wwear(j), w[std::size_t(j - 1)]) << j;

  // The blank's nodes go as well: the last pair goes and wear with it.
  c2u_renumber({50, 60, 70, 80, 90});
  c2u_update();
  EXPECT_EQ(c2::npair, 0);
  EXPECT_EQ(c2::nsurf, 0);
  EXPECT_EQ(ctrl_db::nconp(2), 0);
  EXPECT_FALSE(c2::wear);
  EXPECT_FALSE(c2::wwear.allocated());
  for (const char* name : {"P2", "DIE"}) EXPECT_FALSE(c2u_registered(name)) << name;
}

TEST_F(Contact2Update, ElementSetsRebuildTheirSurfacesFromTheirSides) {
  tk::card_deck deck(c2u_deck);
  c2u_read();
  tk::install_face_sets();
  // DIE takes three sides in the set's order, BLANK1 and GONE two each:
  // their node lists are the sides' nodes ascending; the pressure surface
  // BLANK1 keeps its segments, GONE (neither master, nor written, nor a
  // pressure surface) none.
  tk::installed_face_sets() = {{"DIE", {{{7, 6, 0, 0}}, {{6, 5, 0, 0}}, {{1, 8, 0, 0}}}},
                               {"BLANK1", {{{3, 2, 0, 0}}, {{2, 1, 0, 0}}}},
                               {"GONE", {{{4, 3, 0, 0}}, {{3, 2, 0, 0}}}}};
  c2u_renumber({10, 20, 30, 40, 50, 60, 70, 80});
  c2u_update();
  ASSERT_EQ(c2::npair, 2);
  const c2::surf2_db& die = *c2u_surf("DIE");
  EXPECT_EQ(die.nsegm, 3);
  EXPECT_EQ(c2u_list(die.lcseg), (std::vector<int>{7, 6, 6, 5, 1, 8}));
  // Neighbours through shared nodes only.
  EXPECT_EQ(c2u_list(die.nhseg), (std::vector<int>{0, 2, 1, 0, 0, 0}));
  EXPECT_EQ(c2u_list(die.lcseb), (std::vector<int>{6, 7, 5, 6, 8, 1}));
  EXPECT_EQ(die.xc.size(2), 3);
  const c2::surf2_db& blank = *c2u_surf("BLANK1");
  EXPECT_EQ(c2u_list(blank.lcnod), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(blank.ncnod, 3);
  EXPECT_EQ(c2u_list(blank.lcseg), (std::vector<int>{3, 2, 2, 1}));
  const c2::surf2_db& gone = *c2u_surf("GONE");
  EXPECT_EQ(c2u_list(gone.lcnod), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(gone.nsegm, 0);
  EXPECT_FALSE(gone.lcseg.allocated());
  EXPECT_EQ(c2::headp->ncnod, 3);
  EXPECT_EQ(c2::headp->next->ncnod, 3);
  EXPECT_EQ(c2::headp->next->issdb.size(2), 3);

  // A set without sides leaves its surface, and its pair, in place with no
  // segments; an empty slave switches its pair off.
  tk::installed_face_sets() = {{"DIE", {}}, {"BLANK1", {}}, {"GONE", {{{4, 3, 0, 0}}}}};
  c2u_update();
  ASSERT_NE(c2u_surf("DIE"), nullptr);
  EXPECT_EQ(c2u_surf("DIE")->nsegm, 0);
  EXPECT_FALSE(c2u_surf("DIE")->lcseg.allocated());
  ASSERT_EQ(c2::npair, 2);
  EXPECT_EQ(c2::headp->next->ncnod, 0);
  EXPECT_EQ(c2::headp->next->end, 0.0);
  // The sides come back: the tables are made again.
  tk::installed_face_sets() = {{"DIE", {{{5, 6, 0, 0}}}}, {"BLANK1", {{{1, 2, 0, 0}}}}, {"GONE", {{{4, 3, 0, 0}}}}};
  c2u_update();
  EXPECT_EQ(c2u_list(c2u_surf("DIE")->lcseg), (std::vector<int>{5, 6}));
  EXPECT_EQ(c2u_list(c2u_surf("DIE")->nhseg), (std::vector<int>{0, 0}));
}
