// SPOT sets from their cards, their list and the dispatcher: the options
// card and the element cards of both kinds with their echo, the rotation
// flag and the state sizes, the history requests, the stops of the input,
// DELETE and the activation of the degrees of freedom.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "spot/ele01_db.h"
#include "spot/elemt1.h"
#include "spot_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::ele01_db;
namespace tk = vosk::testkit;
namespace sf = vosk::spot_fixture;

namespace {

// Rows override these by position: {3, 6, 9} is ndime 3, ndofn 6, neulr 9. The default is a space
// model with three degrees of freedom a node and neulr 0, which is too little for a rotational
// spot.
struct model {
  int ndime = 3, ndofn = 3, neulr = 0;
};

// Nine nodes labelled 10 .. 90 (internal 1 .. 9); section 1 without
// rotations, 2 with a rotational stiffness, 3 with a rotational damping, 4
// with a rotational stiffness curve, 5 of another type.
class SpotSets : public ::testing::Test {
 protected:
  void open(const std::string& cards, model m = {}) {
    // The old deck has to end before the new one is built. With a plain assignment the new deck
    // would be constructed first, and the old one's reset would then wipe the modules under it.
    deck.reset();  // its end resets the modules
    deck = std::make_unique<tk::card_deck>(cards);
    std::vector<std::array<double, 3>> x;
    // Node i + 1 lies at (i, i / 2, 0), so no two nodes coincide.
    for (int i = 0; i < 9; ++i) x.push_back({double(i), 0.5 * i, 0.0});
    sf::nodes(m.ndime, m.ndofn, x, m.neulr);
    sf::section(1);
    sf::section(2, 5.0);
    sf::section(3, 0.0, 2.0);
    sf::section(4, 0.0, 0.0, 1);
    sf::section(5, 0.0, 0.0, 0, 1);
  }
  // Runs a task that needs no set name. The two flags stay null unless a caller wants to see what
  // the dispatcher does with them.
  static void task(etask t, bool* flag1 = nullptr, bool* flag2 = nullptr) {
    elemt1(t, esets_db::nelms, "", nullptr, nullptr, nullptr, nullptr, flag1, flag2);
  }
  std::unique_ptr<tk::card_deck> deck;
};

// What one element card must become. A 0 in lnods stands for a missing node: the grounded end of a
// two-node spot, or the five unused places of a single-node weld in a six-node set.
struct want_elem {
  int numel;
  std::vector<int> lnods;  // internal numbers
  int length;              // of gausv
  bool rot;
  int matno;
};

}  // namespace

// Every row gets a fresh deck and model, reads one set and walks its element list in card order.
// The length of gausv depends on the kind: without rotation 1 between two nodes, 4 grounded in
// space and 3 grounded in a plane; with rotation 2, 14 and 5.
TEST_F(SpotSets, TheCardsFixKindNodesRotationAndStateLength) {
  struct row {
    const char* what;
    model m;
    std::string cards;
    int nnode;
    std::vector<want_elem> elems;
  };
  // The last row shows the one label that is not kept. Its card has nine numbers: label 4, section
  // 2, six nodes and the weld node 70. Node 70 is internal node 7, and the element is expected
  // with numel -7 instead of 4.
  const std::vector<row> rows = {
      {"two nodes; the second missing, 0 or repeated is grounded",
       {},
       "NNODE = 2\n7 1 10 20\n8 1 10\n9 1 10 0\n11 1 20 20\nENDELE\n",
       2,
       {{7, {1, 2}, 1, false, 1}, {8, {1, 0}, 4, false, 1}, {9, {1, 0}, 4, false, 1}, {11, {2, 0}, 4, false, 1}}},
      // A repeated section keeps the flag of its first card; RSTIFF, RDAMPI
      // and a stiffness curve each turn it on.
      {"rotations in space",
       {3, 6, 9},
       "NNODE = 2\n7 2 10 20\n8 2 30\n9 1 10 20\n10 3 10 20\n12 4 30\nENDELE\n",
       2,
       {{7, {1, 2}, 2, true, 2},
        {8, {3, 0}, 14, true, 2},
        {9, {1, 2}, 1, false, 1},
        {10, {1, 2}, 2, true, 3},
        {12, {3, 0}, 14, true, 4}}},
      {"a rotational section without nodal systems", {3, 6, 0}, "NNODE = 2\n7 2 10 20\nENDELE\n", 2,
       {{7, {1, 2}, 1, false, 2}}},
      {"grounded spots of a plane model",
       {2, 3, 1},
       "NNODE = 2\n7 2 10\n8 1 10\nENDELE\n",
       2,
       {{7, {1, 0}, 5, true, 2}, {8, {1, 0}, 3, false, 1}}},
      {"six nodes: a weld node, six nodes, six nodes and a weld node",
       {3, 6, 9},
       "NNODE = 6 LOWERS = LOW UPPERS = UP\n5 1 20\n6 2 10 20 30 40 50 60\n4 2 10 20 30 40 50 60 70\nENDELE\n",
       6,
       {{5, {2, 0, 0, 0, 0, 0}, 22, false, 1},
        {6, {1, 2, 3, 4, 5, 6}, 22, false, 2},
        {-7, {1, 2, 3, 4, 5, 6}, 22, false, 2}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    open(r.cards, r.m);
    const tk::stop_info st = sf::input("WELDS");
    ASSERT_FALSE(st.stopped) << st.message;
    ele01_set* s = sf::find("WELDS");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->nnode, r.nnode);
    EXPECT_EQ(s->nelem, int(r.elems.size()));
    EXPECT_TRUE(s->gauss);
    const std::vector<ele01*> es = sf::elements(*s);
    // Fatal, because the loop below indexes r.elems with the positions of es. As no row is without
    // elements, es.back() is valid after it.
    ASSERT_EQ(es.size(), r.elems.size());
    EXPECT_EQ(s->tail, es.back());
    for (std::size_t k = 0; k < es.size(); ++k) {
      const ele01& e = *es[k];
      const want_elem& w = r.elems[k];
      EXPECT_EQ(e.numel, w.numel) << k;
      // The sizes must agree before the entries are compared: lnods counts from 1 and the expected
      // vector from 0, hence the j - 1.
      ASSERT_EQ(e.lnods.size(), int(w.lnods.size())) << k;
      for (int j = 1; j <= e.lnods.size(); ++j) EXPECT_EQ(e.lnods(j), w.lnods[std::size_t(j - 1)]) << k;
      ASSERT_EQ(e.gausv.size(), w.length) << k;
      for (int j = 1; j <= e.gausv.size(); ++j) EXPECT_EQ(e.gausv(j), 0.0);
      EXPECT_EQ(e.rot, w.rot) << k;
      EXPECT_EQ(e.matno, w.matno) << k;
    }
  }
}

TEST_F(SpotSets, TheOptionsCardGivesNamesRequestsAndMassFlag) {
  // Both sets stand on one deck and are read in turn, so A has to be read before B. NREQS = 1
  // makes the GAUSS_POINTS list with its single label 5 part of A; the second MASSFI opens the
  // options of B, which gives no NNODE.
  open("NNODE = 6, LOWERS = 3, UPPERS = 'Upper sheet', NREQS = 1, MASSFI\n5 1 10 20 30 40 50 60\nENDELE\n"
       "GAUSS_POINTS\n5\nMASSFI\n7 1 10 20\nENDELE\n");
  ASSERT_FALSE(sf::input("A").stopped);
  ASSERT_FALSE(sf::input("B").stopped);
  ele01_set* a = sf::find("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->slname, "ESET003");  // as an NBST set named by a number is named
  EXPECT_EQ(a->suname, "Upper sheet");
  EXPECT_EQ(a->nreqs, 1);
  ASSERT_EQ(a->ngrqs.size(), 1);
  EXPECT_EQ(a->ngrqs(1), 5);
  EXPECT_TRUE(a->fmass);
  EXPECT_EQ(a->narch, 0);
  // Two nodes by default; the names belong to six-node sets only.
  ele01_set* b = sf::find("B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->nnode, 2);
  EXPECT_TRUE(b->fmass);
  EXPECT_EQ(b->nreqs, 0);
  EXPECT_TRUE(b->slname.empty());
  EXPECT_EQ(esets_db::nelms(1), 2);
  // Sets are appended in the order they are read, so A is at the head and B at the tail.
  EXPECT_EQ(head.get(), a);
  EXPECT_EQ(tail, b);
}

// The echo must give labels, not internal numbers (70, not 7), and leave out a grounded end:
// element 8 shows only 30. A weld node stands in a column ten wide, the other nodes in columns of
// seven, which is why the gap before 70 is larger.
TEST_F(SpotSets, TheEchoShowsTheLabelsAsRead) {
  open("NNODE = 2\n7 1 10 20\n8 1 30\nENDELE\n"
       "NNODE = 6, LOWERS = LOW, UPPERS = UP\n5 1 10\n6 1 10 20 30 40 50 60 70\nENDELE\n");
  ASSERT_FALSE(sf::input("A", 1).stopped);
  ASSERT_FALSE(sf::input("B", 1).stopped);
  const std::vector<std::string> l = deck->listing();
  for (const char* line : {"    element  mat        node numbers", "          7    1     10     20",
                           "          8    1     30", "          5    1        10",
                           "          6    1     10     20     30     40     50     60        70"})
    EXPECT_TRUE(tk::has_line(l, line)) << line;
}

TEST_F(SpotSets, BadCardsStopTheInput) {
  struct row {
    model m;
    std::string cards, message;
  };
  // A nodal system is present but there are only three degrees of freedom a node, so the card with
  // rotational section 2 has to be refused instead of losing its rotation.
  const model rot_without_dofs{3, 3, 9};
  // The counts in the messages include label and section. A two-node card thus holds 3 or 4
  // numbers, and a six-node card 3, 8 or 9 for one, six or seven nodes. Node 0 is refused in first
  // place, though as second node of a two-node spot it means grounded.
  const std::vector<row> rows = {
      {{}, "NNODE = 4\n", "SPOT must have 2 or 6 nodes"},
      {{}, "NNODE = 6, LOWERS = LOW\n", "Both surfaces (Lower and Upper must be given"},
      {{}, "NNODE = 2, NREQS = -1\n", "INPDA1: NREQS MUST NOT BE NEGATIVE"},
      {{2, 3, 0}, "NNODE = 6\n", "INPDA1: SIX-NODE SPOT SETS NEED THREE COORDINATE DIMENSIONS (NDIME = 3)"},
      {{}, "NNODE = 2\n7 9 10 20\nENDELE\n", "ELMDA1: Invalid Section Number used"},
      {{}, "NNODE = 2\n7 5 10 20\nENDELE\n", "ELMDA1: Invalid sect. type for SPOT"},
      {rot_without_dofs, "NNODE = 2\n7 2 10 20\nENDELE\n",
       "ELMDA1: ROTATIONAL SPOT ELEMENTS NEED THREE ROTATIONS A NODE (NDOFN = 6)"},
      {{2, 2, 1}, "NNODE = 2\n7 3 10 20\nENDELE\n",
       "ELMDA1: ROTATIONAL SPOT ELEMENTS NEED A ROTATION A NODE (NDOFN = 3)"},
      {{}, "NNODE = 2\n7 1 10 99\nENDELE\n", "ELMDA1: ELEMENT 7 NAMES NODE 99, WHICH DOES NOT EXIST"},
      {{}, "NNODE = 2\n7 1 0 20\nENDELE\n", "ELMDA1: ELEMENT 7 NAMES NODE 0, WHICH DOES NOT EXIST"},
      {{}, "NNODE = 2\n7 1 10 -20\nENDELE\n", "ELMDA1: ELEMENT 7 NAMES NODE -20, WHICH DOES NOT EXIST"},
      {{}, "NNODE = 2\n7 1 10 20 30\nENDELE\n", "ELMDA1: ELEMENT 7 HOLDS 5 NUMBERS, AT MOST 4"},
      {{}, "NNODE = 2\n7 1\nENDELE\n", "ELMDA1: ELEMENT 7 HOLDS 2 NUMBERS, AT LEAST 3"},
      {{}, "NNODE = 2\n7 1 10 X\nENDELE\n", "ELMDA1: ELEMENT 7 HOLDS NUMBERS ONLY, NOT X"},
      {{}, "NNODE = 2\n7 1 10 2E10\nENDELE\n", "ELMDA1: NUMBER TOO LARGE FOR AN INTEGER"},
      {{}, "NNODE = 6\n7 1 10 20 30 40\nENDELE\n", "ELMDA1: SIX-NODE SPOT NEEDS 3, 8 OR 9 NUMBERS"},
      {{}, "NNODE = 6\n7 1 10 20 30 40 50 60 70 80 90\nENDELE\n", "ELMDA1: SIX-NODE SPOT NEEDS 3, 8 OR 9 NUMBERS"},
      {{}, "NNODE = 6\n7 1 10\nENDELE\n", "ELMDA1: SINGLE-NODE SPOT NEEDS LOWERS AND UPPERS"},
      {{}, "NNODE = 6\n7 1 10 20 30 40 50 60 99\nENDELE\n", "ELMDA1: ELEMENT 7 NAMES NODE 99, WHICH DOES NOT EXIST"},
      {{}, "NNODE = 6 LOWERS = L UPPERS = U\n7 1 0\nENDELE\n", "ELMDA1: ELEMENT 7 NAMES NODE 0, WHICH DOES NOT EXIST"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    open(r.cards, r.m);
    const tk::stop_info st = sf::input("WELDS");
    EXPECT_TRUE(st.stopped);
    // Only the beginning is compared, so a stop may add text after the expected message.
    EXPECT_EQ(st.message.substr(0, r.message.size()), r.message);
    // A set whose input stopped must not be counted, even when the stop comes at an element card
    // after a good options card.
    EXPECT_EQ(esets_db::nelms(1), 0);
  }
  open("");
  EXPECT_EQ(sf::input("WELDS", 0, "IMPORT").message, "INPDA1: NON-EXISTENT TASK .");
}

TEST_F(SpotSets, DeleteRemovesTheNamedSetAndKeepsTheListReachable) {
  // Three sets are on the deck but only A and B are read at first. C stays unread until B is
  // deleted, to show where a later set is linked in.
  open("NNODE = 2\n1 1 10 20\nENDELE\nNNODE = 2\n2 1 20 30\nENDELE\nNNODE = 2\n3 1 10 30\nENDELE\n");
  ASSERT_FALSE(sf::input("A").stopped);
  ASSERT_FALSE(sf::input("B").stopped);
  ASSERT_EQ(esets_db::nelms(1), 2);

  // C is not in the list yet, so its deletion must leave both the flag and the count as they were.
  bool found = false;
  elemt1(etask::DELETE, esets_db::nelms, "C", nullptr, nullptr, nullptr, nullptr, nullptr, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(esets_db::nelms(1), 2);

  // Deleting the last set moves the tail back: a set read later follows A.
  elemt1(etask::DELETE, esets_db::nelms, "B", nullptr, nullptr, nullptr, nullptr, nullptr, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(esets_db::nelms(1), 1);
  EXPECT_EQ(sf::find("B"), nullptr);
  // A tail still pointing at the deleted B would make the next append write through a dangling
  // pointer.
  EXPECT_EQ(tail, sf::find("A"));
  ASSERT_FALSE(sf::input("C").stopped);
  EXPECT_EQ(esets_db::nelms(1), 2);
  EXPECT_EQ(head->next.get(), sf::find("C"));
  EXPECT_EQ(tail, sf::find("C"));

  // With found already set (another type answered) nothing happens.
  found = true;
  elemt1(etask::DELETE, esets_db::nelms, "A", nullptr, nullptr, nullptr, nullptr, nullptr, &found);
  EXPECT_NE(sf::find("A"), nullptr);
  EXPECT_EQ(esets_db::nelms(1), 2);

  // The first set goes too; the list starts at C.
  found = false;
  elemt1(etask::DELETE, esets_db::nelms, "A", nullptr, nullptr, nullptr, nullptr, nullptr, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(head.get(), sf::find("C"));
  EXPECT_EQ(esets_db::nelms(1), 1);
}

TEST_F(SpotSets, ActivationFreesTranslationsAndTheRotationsOfRotationalSpots) {
  // Node 1 and 2 belong to rotational element 1 and also to the six-node weld. The weld must not
  // take away what the two-node spot frees, while nodes 6 to 9 occur in the weld alone.
  open("NNODE = 2\n1 2 10 20\n2 1 30 40\n3 1 50\nENDELE\n"
       "NNODE = 6\n4 1 60 70 80 90 10 20\nENDELE\n",
       {3, 6, 9});
  ASSERT_FALSE(sf::input("TWO").stopped);
  ASSERT_FALSE(sf::input("SIX").stopped);
  // Nodes 1, 2: all six codes; 3, 4, 5: the translations; the others,
  // nodes of the six-node weld only, are left to their shells.
  // Nodes 1 and 2 also carry a nodal system, which their rotations turn.
  npo_db::naeul.allocate(9);
  task(etask::NEW);
  // The number of leading codes that become 0 at each node; the rest stay 1. Node 3 has 3, so
  // codes 1 to 3 are 0 and 4 to 6 are 1.
  const int active[9] = {6, 6, 3, 3, 3, 0, 0, 0, 0};
  for (int n = 1; n <= 9; ++n) {
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(npo_db::ifpre(i, n), i <= active[n - 1] ? 0 : 1) << n << " " << i;
    EXPECT_EQ(npo_db::naeul(n), n <= 2) << n;
  }

  // Two degrees of freedom in space pass the input, because the section has no rotation. The
  // shortage is reported only by the activation, which NSTRA1 runs as well as NEW.
  open("NNODE = 2\n1 1 10 20\nENDELE\n", {3, 2, 0});
  ASSERT_FALSE(sf::input("TWO").stopped);
  const tk::stop_info st = tk::catch_stop([] { task(etask::NSTRA1); });
  EXPECT_EQ(st.message, "ACVDF1: SPOT ELEMENTS NEED THREE TRANSLATIONS A NODE (NDOFN = 3)");
}

// Without a SPOT set every word returns at once.
TEST_F(SpotSets, NoSetAnswersNothing) {
  open("");
  // The flags start with opposite values. The second is the one DELETE uses to report a found set,
  // so it must still be false after all the words.
  bool on = true, off = false;
  for (int t = int(etask::NEW); t <= int(etask::CLOSEF); ++t) {
    const tk::stop_info st = tk::catch_stop([&] { task(etask(t), &on, &off); });
    EXPECT_FALSE(st.stopped) << elemnt_word(etask(t)) << st.message;
  }
  EXPECT_FALSE(off);
}

// A history request names a label of the set; the weld of a nine-number
// card takes its position in the set as its label.
TEST_F(SpotSets, HistoryRequestsNameElementsOfTheSet) {
  struct row {
    const char* cards;
    const char* message;  // empty: accepted
  };
  // In the six-node rows the nine-number card is second in its set, so request 2 finds it and its
  // card label 4 does not. In the two-node rows the requests may come in another order than the
  // cards, as 8 7 does.
  const std::vector<row> rows = {
      {"NNODE = 2, NREQS = 2\n7 1 10 20\n8 1 30\nENDELE\nGAUSS_POINTS\n8 7\n", ""},
      {"NNODE = 2, NREQS = 2\n7 1 10 20\n8 1 30\nENDELE\nGAUSS_POINTS\n8 9\n",
       "INPDA1: REQUESTED ELEMENT NOT IN THE SET: 9"},
      {"NNODE = 6, NREQS = 1\n5 1 10 20 30 40 50 60\n4 1 10 20 30 40 50 60 70\nENDELE\nGAUSS_POINTS\n2\n", ""},
      {"NNODE = 6, NREQS = 1\n5 1 10 20 30 40 50 60\n4 1 10 20 30 40 50 60 70\nENDELE\nGAUSS_POINTS\n4\n",
       "INPDA1: REQUESTED ELEMENT NOT IN THE SET: 4"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    open(r.cards);
    const tk::stop_info st = sf::input("S");
    // An accepted row expects an empty message, so this one comparison also catches an unexpected
    // stop that carries a message.
    EXPECT_EQ(st.message, r.message);
  }
}
