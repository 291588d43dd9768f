// Contact-4 surfaces and pairs after a renumbering of the nodes and after a
// regeneration from their element sets: what is kept, compacted and
// dropped, the wear carried over, the pairs closed for lack of slave nodes
// and the search that starts again on a changed master.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "cont4/cont4_db.h"
#include "input/c_input.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "face_sets_fixture.h"
#include "surface_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Blank square (labels 10..40) as two triangles, die square (50..80).
const char* const c4u_deck =
    "CONTROL: WEARINFO\n"
    "PAIR_INFO\nIPAIR = P1, SLAVE = BLANK1, MASTER = DIE, INDCON = 0, /\n"
    "NPENAL = 1, TPENAL = 1, STATIC = 0.1, CUTOFF = 0.002, PRESS\nEND_PAIR_INFO\n"
    "ISURF = BLANK1\nNCNOD = 0, NSEGM = 1\nELEMENTS\n 10 20 30\n 10 30 40\nEND_ELEMENTS\nEND_SURFACE\n"
    "ISURF = DIE\nDENSIT = 0\nELEMENTS\n 50 60 70\n 50 70 80\nEND_ELEMENTS\nEND_SURFACE\nEND_CONTACT\n";

void c4u_read() {
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  ctrl_db::nconp.allocate(5);
  bool top = false, bottom = false;
  cont4_db::cinpu4(1000, 0, ctrl_db::npoin, npo_db::coord, top, bottom);
}

// The model after a renumbering to the given labels (ascending), the old
// labels 10..80 kept in oldlb; points keep their label's position.
void c4u_renumber(const std::vector<int>& labels) {
  ctrl_db::npoio = ctrl_db::npoin;
  npo_db::oldlb = npo_db::label;
  const rmat old = npo_db::coora;
  const int n = int(labels.size());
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

std::vector<int> c4u_nodes(const surf3_db& s) { return {s.lcnod.begin(), s.lcnod.end()}; }

surf3_db* c4u_surf(std::string_view name) {
  surf3_db* s = nullptr;
  cont4_db::getpointertosurface_surf3_db(name, s);
  return s;
}

bool c4u_registered(std::string_view name, int kind) {
  bool found = false;
  int stype = 0;
  esets_db::search_name(name, found, stype);
  return found && stype == kind;
}

}  // namespace

TEST(Contact4Update, RenumberingThatKeepsEveryNodeMapsNumbersOnly) {
  tk::card_deck deck(c4u_deck);
  c4u_read();
  c4u_renumber({5, 10, 20, 30, 40, 50, 60, 70, 80});  // a new node first: every number + 1
  for (int j = 1; j <= 8; ++j) npo_db::wwear(j) = 0.5 * j;
  cont4_db::cupdl4();
  ASSERT_EQ(cont4_db::nsurf, 2);
  ASSERT_EQ(cont4_db::npair, 1);
  const surf3_db& b = *c4u_surf("BLANK1");
  EXPECT_EQ(c4u_nodes(b), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(b.nsegm, 2);
  EXPECT_EQ(tk::column3(b.lcseg, 1), (tk::tri3{2, 3, 4}));
  EXPECT_EQ(b.nr(5), 4);
  const surf3_db& d = *c4u_surf("DIE");
  EXPECT_EQ(c4u_nodes(d), (std::vector<int>{6, 7, 8, 9}));
  // Wear: old node j is new node j + 1.
  ASSERT_EQ(npo_db::wwear.size(), 9);
  EXPECT_EQ(npo_db::wwear(1), 0.0);
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(npo_db::wwear(j + 1), 0.5 * j);
  // The rebuilt slave starts its node history afresh, with the pair's cut-off.
  const pair3_db& p = *cont4_db::headp;
  EXPECT_EQ(p.ncnod, 4);
  EXPECT_EQ(p.cutoffnodal(2), -0.002);
  EXPECT_EQ(p.presn.size(), 4);
}

TEST(Contact4Update, DroppedNodesCompactAndEmptySurfacesGo) {
  {
    // Label 20 goes: the blank keeps triangle (10 30 40), numbers 1 2 3.
    tk::card_deck deck(c4u_deck);
    c4u_read();
    for (int j = 1; j <= 8; ++j) npo_db::wwear(j) = j;
    c4u_renumber({10, 30, 40, 50, 60, 70, 80});
    cont4_db::cupdl4();
    const surf3_db& b = *c4u_surf("BLANK1");
    EXPECT_EQ(b.nsegm, 1);
    EXPECT_EQ(b.lcseg.size(), 3);
    EXPECT_EQ(tk::column3(b.lcseg, 1), (tk::tri3{1, 2, 3}));
    EXPECT_EQ(c4u_nodes(b), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(cont4_db::headp->ncnod, 3);
    EXPECT_EQ(c4u_nodes(*c4u_surf("DIE")), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(std::vector<double>(npo_db::wwear.begin(), npo_db::wwear.end()),
              (std::vector<double>{1, 3, 4, 5, 6, 7, 8}));
  }
  {
    // The whole blank goes: the pair goes with it, then the die that no
    // pair uses; the names are free again and wear is switched off.
    tk::card_deck deck(c4u_deck);
    c4u_read();
    cont4_db::surtf(1, 1) = 3.0;
    c4u_renumber({50, 60, 70, 80});
    cont4_db::cupdl4();
    EXPECT_EQ(cont4_db::npair, 0);
    EXPECT_EQ(cont4_db::nsurf, 0);
    EXPECT_EQ(cont4_db::headp, nullptr);
    EXPECT_EQ(cont4_db::shead, nullptr);
    EXPECT_EQ(cont4_db::stail, nullptr);
    EXPECT_EQ(ctrl_db::nconp(5), 0);
    EXPECT_FALSE(c4u_registered("P1", 4));
    EXPECT_FALSE(c4u_registered("DIE", 5));
    EXPECT_FALSE(cont4_db::wear);
    EXPECT_FALSE(npo_db::wwear.allocated());
  }
}

TEST(Contact4Update, KeptPairsKeepTheirTotalsAndPositions) {
  // P1: BLANK1 on DIE, P2: BLANK2 on DIE; BLANK1 (listed first) loses its
  // nodes, so P2 moves to column 1 and its surfaces to positions 1 and 2.
  tk::card_deck deck(
      "PAIR_INFO\n"
      "IPAIR = P1, SLAVE = BLANK1, MASTER = DIE, INDCON = 0, /\nNPENAL = 1, TPENAL = 1, STATIC = 0\n"
      "IPAIR = P2, SLAVE = BLANK2, MASTER = DIE, INDCON = 0, /\nNPENAL = 1, TPENAL = 1, STATIC = 0\n"
      "END_PAIR_INFO\n"
      "ISURF = BLANK1\nDENSIT = 0\nNODE_DESCRIPTION\n 10 20\nEND_NODE_DESCRIPTION\nEND_SURFACE\n"
      "ISURF = BLANK2\nDENSIT = 0\nNODE_DESCRIPTION\n 30 40\nEND_NODE_DESCRIPTION\nEND_SURFACE\n"
      "ISURF = DIE\nDENSIT = 0\nELEMENTS\n 50 60 70\n 50 70 80\nEND_ELEMENTS\nEND_SURFACE\nEND_CONTACT\n");
  c4u_read();
  cont4_db::surtf(1, 1) = 1.0;
  cont4_db::surtf(1, 2) = 2.0;
  c4u_renumber({30, 40, 50, 60, 70, 80});
  cont4_db::cupdl4();
  ASSERT_EQ(cont4_db::npair, 1);
  const pair3_db& p = *cont4_db::headp;
  EXPECT_EQ(p.pname, "P2");
  EXPECT_EQ(p.islav, 1);
  EXPECT_EQ(p.imast, 2);
  EXPECT_EQ(cont4_db::tailp, cont4_db::headp.get());
  ASSERT_EQ(cont4_db::surtf.size(2), 1);
  EXPECT_EQ(cont4_db::surtf(1, 1), 2.0);
  EXPECT_EQ(c4u_nodes(*c4u_surf("BLANK2")), (std::vector<int>{1, 2}));
}

TEST(Contact4Update, RegenerationFromElementSets) {
  tk::card_deck deck(c4u_deck);
  c4u_read();
  tk::install_face_sets();
  // The blank regenerates as one quadrilateral (two triangles), the die as
  // one triangle; nothing is renumbered.
  tk::installed_face_sets() = {{"BLANK1", {{1, 2, 3, 4}}}, {"DIE", {{5, 6, 7, 7}}}};
  pair3_db& p = *cont4_db::headp;
  p.issdb(1, 2) = 2;
  p.issdb(3, 2) = 5;
  p.issdb(4, 2) = 11;
  p.ifreq = 3;
  p.nodemaxd = 6;
  p.rmck = false;

  // With the update flag only flagged surfaces regenerate; a named surface
  // that is not flagged returns at once.
  cont4_db::cupsg4("", true);
  EXPECT_EQ(c4u_surf("DIE")->nsegm, 2);
  cont4_db::cupsg4("DIE", true);
  EXPECT_EQ(c4u_surf("DIE")->nsegm, 2);
  EXPECT_EQ(p.ifreq, 3);

  // The die alone: the pair searches again, and its slave nodes forget the
  // triangle and class they had on the old die (row 3 stays).
  c4u_surf("DIE")->update = true;
  cont4_db::cupsg4("DIE", true);
  const surf3_db& d = *c4u_surf("DIE");
  EXPECT_FALSE(d.update);
  EXPECT_EQ(d.nsegm, 1);
  EXPECT_EQ(c4u_nodes(d), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(p.ifreq, 0);
  EXPECT_EQ(p.nodemaxd, -1);
  EXPECT_TRUE(p.rmck);
  EXPECT_EQ(p.issdb(1, 2), 0);
  EXPECT_EQ(p.issdb(4, 2), 0);
  EXPECT_EQ(p.issdb(3, 2), 5);
  EXPECT_EQ(c4u_surf("BLANK1")->nsegm, 2);

  // All surfaces: the quadrilateral gives triangles (1 2 3) and (1 3 4).
  cont4_db::cupsg4("");
  const surf3_db& b = *c4u_surf("BLANK1");
  EXPECT_EQ(b.nsegm, 2);
  EXPECT_EQ(tk::column3(b.lcseg, 1), (tk::tri3{1, 2, 3}));
  EXPECT_EQ(tk::column3(b.lcseg, 2), (tk::tri3{1, 3, 4}));

  // A slave regenerated without faces keeps its pair, closed: no nodes,
  // no arrays, end 0.
  tk::installed_face_sets() = {{"BLANK1", {}}};
  cont4_db::cupsg4("BLANK1");
  const surf3_db& e = *c4u_surf("BLANK1");
  EXPECT_EQ(e.ncnod, 0);
  EXPECT_EQ(e.nsegm, 0);
  EXPECT_EQ(cont4_db::npair, 1);
  EXPECT_EQ(p.ncnod, 0);
  EXPECT_EQ(p.end, 0.0);
  EXPECT_FALSE(p.issdb.allocated());
  tk::installed_face_sets().clear();
}
