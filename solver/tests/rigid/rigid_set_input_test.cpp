// Input of RIGID sets: particle and element sets with their defaults, the
// section checks, the stops of bad data, and the dispatcher's DELETE and
// coding of a body's nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"
#include "mainp/outp_db.h"
#include "rigid/ele10_db.h"
#include "rigid_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace rf = vosk::rigid_fixture;

namespace {

// Nine nodes labelled 10 to 90 (a 2 x 2 x 1 box and a ninth node) in a 3-D
// or a 2-D model.
void nine_nodes(int ndime = 3) {
  rf::nodes(ndime, ndime, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                           {5, 5, 5}});
}

void node_set(const std::string& name, const std::vector<int>& labels) {
  std::unique_ptr<nsets_db::nset> ns;
  nsets_db::ns_ini(ns);
  nsets_db::put_nsname(*ns, name);
  for (int l : labels) nsets_db::add_at_end(*ns, l);
  nsets_db::add_ns_at_end(std::move(ns));
}

void read_set(int ndime, int nelem, const std::string& name = "BODY") {
  inpd10("INPUT", ndime, ndime, nelem, npo_db::coord, outp_db::iwrit, name, esets_db::nelms(10));
}

std::vector<int> column(const ele10_set& s, int e) {
  std::vector<int> v;
  for (int k = 1; k <= s.nnode; ++k) v.push_back(s.lnods(k, e));
  return v;
}

}  // namespace

// NNODE 1 and no NTYPE: a particle set of one element whatever NELEM says;
// the labels of the cards and of a node set in reading order, the master's
// label left out (also from the node set), duplicates kept.
TEST(RigidSetInput, ParticleSetTakesLabelsAndNodeSets) {
  tk::card_deck deck("NNODE = 1, RBNODE = 90, TMASS = 2\n20 30 90\nSET 'S'\n40\nEND_ELEMENTS\n");
  nine_nodes();
  node_set("S", {50, 90, 20});
  outp_db::iwrit = 1;
  read_set(3, 7);
  ASSERT_TRUE(ele10_db::head);
  const ele10_set& s = *ele10_db::head;
  EXPECT_EQ(s.ntype, 0);
  EXPECT_EQ(s.nelem, 1);
  // The master, listed twice, stays a particle once.
  EXPECT_EQ(s.nnode, 6);
  EXPECT_EQ(column(s, 1), (std::vector<int>{2, 3, 9, 5, 2, 4}));
  EXPECT_EQ(s.rbnod, 90);
  EXPECT_EQ(s.nmast, 9);
  EXPECT_EQ(s.tmass, 2.0);
  EXPECT_FALSE(s.matno.allocated());
  EXPECT_EQ(esets_db::nelms(10), 1);
  const auto l = deck.listing();
  EXPECT_TRUE(tk::has_line(l, "No of nodes         (NNODE) =         6"));
  EXPECT_TRUE(tk::has_line(
      l, " The master node       90 is a particle of the body: its mass, place and inertia are kept"));
  EXPECT_TRUE(tk::has_line(l, "   Rigid bodies data (RB10)"));
}

// NNODE 4 and no NTYPE in 3-D: a solid of tetrahedra. With a master and no
// TMASS every section is looked up and its position kept; a zero node
// repeats the one before it; labels out of order only warn.
TEST(RigidSetInput, ElementSetReadsSectionsAndNodes) {
  tk::card_deck deck("NNODE = 4, RBNODE = 90\n2 2 10 20 30 50\n1 1 20 30 40 0\nEND_ELEMENTS\n");
  nine_nodes();
  rf::section(7, 0, 1.0);
  rf::section(2, 0, 1.0);
  rf::section(1, 0, 1.0);
  read_set(3, 2);
  const ele10_set& s = *ele10_db::head;
  EXPECT_EQ(s.ntype, 2);
  EXPECT_EQ(s.nelem, 2);
  EXPECT_EQ(s.nnode, 4);
  EXPECT_EQ(column(s, 1), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(column(s, 2), (std::vector<int>{2, 3, 4, 4}));
  ASSERT_TRUE(s.matno.allocated());
  EXPECT_EQ(s.matno(1), 2);  // positions in the section list
  EXPECT_EQ(s.matno(2), 3);
  EXPECT_EQ(s.nmast, 9);
  EXPECT_TRUE(tk::has_line(deck.listing(), " WARNING: elements not read in order, original element labels modified"));
  EXPECT_TRUE(tk::has_line(deck.listing(), "No of Elements      (NELEM) =         2"));
}

// With TMASS the mass does not come from the sections: their numbers are
// read and ignored, even when no such section exists.
TEST(RigidSetInput, GivenTotalMassNeedsNoSections) {
  tk::card_deck deck("NNODE = 3, NTYPE = 4, RBNODE = 90, TMASS = 3\n1 99 10 20 30\nEND_ELEMENTS\n");
  nine_nodes();
  read_set(3, 1);
  const ele10_set& s = *ele10_db::head;
  EXPECT_EQ(s.ntype, 4);
  EXPECT_FALSE(s.matno.allocated());
  EXPECT_EQ(column(s, 1), (std::vector<int>{1, 2, 3}));
}

TEST(RigidSetInput, BadDataStops) {
  struct scase {
    int ndime, nelem;
    const char* cards;
    const char* message;
    const char* listing = nullptr;  // a line the listing must hold
    int section_type = 0, material_type = 1;
  };
  const scase cases[] = {
      {3, 1, "NNODE = 5, NTYPE = 2\n", "INPD10: Invalid NNODE for R_Bodies", " check NDIME, NTYPE and NNODE relation "},
      {2, 1, "NNODE = 4, NTYPE = 5\n", "INPD10: Invalid NNODE for R_Bodies", " Invalid number of nodes for rigid bodies"},
      {3, 1, "NNODE = 8, NTYPE = 7\n", "INPD10: Invalid NNODE for R_Bodies"},
      {3, 1, "NNODE = 1, HEAT\n", "RIGID: HEAT not possible for particles"},
      // the HEAT stop comes before the node count's
      {3, 1, "NNODE = 8, NTYPE = 5, HEAT\n", "RIGID: HEAT not possible for surfaces"},
      {3, 1, "NNODE = 4, RBNODE = 90\n1 3 10 20 30 50\nEND_ELEMENTS\n", "RIGID : Invalid Section Number used"},
      {3, 1, "NNODE = 4, NTYPE = 4, RBNODE = 90\n1 1 10 20 30 40\nEND_ELEMENTS\n",
       "RIGID: Invalid sec. type for RIGID", nullptr, 0},
      {2, 1, "NNODE = 2, RBNODE = 90\n1 1 10 20\nEND_ELEMENTS\n", "RIGID: Invalid sec. type for RIGID", nullptr, 12},
      {3, 1, "NNODE = 8, HEAT\n1 1 10 20 30 40 50 60 70 80\nEND_ELEMENTS\n", "RIGID: Invalid mat. type for RIGID-HEAT"},
      {3, 1, "NNODE = 4, RBNODE = 90, TMASS = 1\n1 1 10 20 30 50\nEND_SET\n", "ELMD10: END_ELEMENT expected"},
      {3, 1, "NNODE = 1\nSET 'NONE'\nEND_ELEMENTS\n", "Intime: Set not found", " Set NONE not found"  /* the stop keeps no trailing blank */},
      {3, 1, "NNODE = 1\n10 3E9\nEND_ELEMENTS\n", "REARB10: NUMBER TOO LARGE FOR AN INTEGER"},
      {3, 1, "NNODE = 1\n10 NODE = 20\nEND_ELEMENTS\n", "REARB10: A NODE LIST LINE HOLDS NUMBERS ONLY, NOT NODE"},
      {3, 1, "NNODE = 1\n10 @../x\nEND_ELEMENTS\n", "REARB10: A NODE LIST LINE HOLDS NUMBERS ONLY, NOT @.."},
      {3, 1, "NNODE = 4, TMASS = 1\n1 1 10 20 30 40 50\nEND_ELEMENTS\n", "ELMD10: ELEMENT 1 HOLDS 7 NUMBERS, AT MOST 6"},
      {3, 1, "NNODE = 4, TMASS = 1\n1 1 10 20 30 45\nEND_ELEMENTS\n",
       "ELMD10: ELEMENT 1 NAMES NODE 45, WHICH DOES NOT EXIST"},
      {3, 1, "NNODE = 4, TMASS = 1\n1 1 0 20 30 40\nEND_ELEMENTS\n",
       "ELMD10: ELEMENT 1 NAMES NODE 0, WHICH DOES NOT EXIST"},
      {3, 1, "NNODE = 1\n10 -20\nEND_ELEMENTS\n", "REARB10: ELEMENT 1 NAMES NODE -20, WHICH DOES NOT EXIST"},
      {3, 1, "NNODE = 4, RBNODE = 95, TMASS = 1\n1 1 10 20 30 40\nEND_ELEMENTS\n",
       "ELMD10: RIGID BODY NODE 95 DOES NOT EXIST"},
      {3, 1, "NNODE = 4, RBNODE = 90, TMASS = -1\n", "INPD10: TMASS MUST NOT BE NEGATIVE"},
      {3, 1, "NNODE = 4, RBNODE = -3\n", "INPD10: RBNODE MUST NOT BE NEGATIVE"},
      {3, -1, "NNODE = 4\n", "INPD10: NELEM MUST NOT BE NEGATIVE"},
  };
  for (const scase& c : cases) {
    tk::card_deck deck(c.cards);
    nine_nodes(c.ndime);
    rf::section(1, c.section_type, 1.0, 1.0, c.material_type);
    const auto st = tk::catch_stop([&] { read_set(c.ndime, c.nelem); });
    EXPECT_TRUE(st.stopped) << c.cards;
    EXPECT_EQ(st.message, c.message) << c.cards;
    if (c.listing) {
      EXPECT_TRUE(tk::has_line(deck.listing(), c.listing)) << c.cards;
    }
    EXPECT_FALSE(ele10_db::head) << c.cards;
  }
  tk::card_deck deck("");
  const auto st = tk::catch_stop([] { inpd10("IMPORT", 3, 3, 1, npo_db::coord, 0, "BODY", esets_db::nelms(10)); });
  EXPECT_EQ(st.message, "INPD10: NON-EXISTENT TASK .");
}

// DELETE takes the named set out of the list and the count; a name no set
// bears changes nothing. Words the type does not answer change nothing.
TEST(RigidSetInput, DeleteAndUnknownTasks) {
  tk::card_deck deck("");
  nine_nodes();
  rf::set(0, {{1, 2}}, 0, 0.0, 0, false, "A");
  rf::set(0, {{3, 4}}, 0, 0.0, 0, false, "B");
  rf::set(0, {{5}}, 0, 0.0, 0, false, "C");
  for (const char* word : {"RESVPL", "INCDLT", "OUTDYN"}) {
    double dt = 1e30;
    elemnt(word, dt);
    EXPECT_EQ(dt, 1e30) << word;
  }
  bool found = true;
  elemnt("DELETE", "D", found);
  EXPECT_FALSE(found);
  EXPECT_EQ(esets_db::nelms(10), 3);
  elemnt("DELETE", "B", found);
  EXPECT_TRUE(found);
  EXPECT_EQ(esets_db::nelms(10), 2);
  std::vector<std::string> names;
  for (const ele10_set* s = ele10_db::head.get(); s; s = s->next.get()) names.push_back(s->sname);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "C"}));
  elemnt("DELETE", "C", found);
  EXPECT_EQ(ele10_db::tail, ele10_db::head.get());
}

// A body's nodes are coded on its master (-10000000 - master in every
// code); a node of an earlier body stays with it, a master listed among its
// body's nodes stays the master, a body without master codes nothing; heat
// nodes become thermally active.
TEST(RigidSetInput, NodesAreCodedOnTheirMaster) {
  tk::card_deck deck("");
  nine_nodes();
  ctrl_db::therm = true;
  for (int n = 1; n <= 9; ++n) npo_db::iftmp(1, n) = 1;
  rf::set(2, {{1, 2, 3, 5}}, 9, 1.0, 0, false, "A");
  rf::set(2, {{3, 4, 6, 8}}, 8, 1.0, 0, false, "B");  // its master among its nodes
  rf::set(2, {{7, 7, 7, 7}}, 0, 0.0, 0, true, "C");
  kinc_db::ndumn = 0;
  elemnt(etask::NEW);
  const int codes[9] = {-10000009, -10000009, -10000009, -10000008, -10000009, -10000008, 0, 0, 0};
  for (int n = 1; n <= 9; ++n)
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(npo_db::ifpre(i, n), codes[n - 1]) << n << " " << i;
  EXPECT_EQ(kinc_db::ndumn, 4 + 2);
  EXPECT_EQ(npo_db::iftmp(1, 7), 0);
  EXPECT_EQ(npo_db::iftmp(1, 1), 1);
}
