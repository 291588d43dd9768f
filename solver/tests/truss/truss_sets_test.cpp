// TRUSS sets from their cards, their list and the dispatcher: the options
// card and the element cards with their echo, prestress and state sizes,
// the stops of the input, DELETE and the activation of the translations.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "truss/ele02_db.h"
#include "truss/elemt2.h"
#include "truss_fixture.h"

using namespace vosk;
using namespace vosk::ele02_db;
namespace tk = vosk::testkit;

namespace {

// Nodes 10, 20, 30 (internal 1 to 3) in a plane model; section 1 TRUSS on
// an elastic material (area 4), section 2 TRUSS on a plastic one (area 2),
// section 3 of another type.
class TrussSets : public ::testing::Test {
 protected:
  void open(const std::string& cards) {
    deck.reset();  // its end resets the modules
    deck = std::make_unique<tk::card_deck>(cards);
    tk::truss_nodes(2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    for (int n = 1; n <= 3; ++n) npo_db::label(n) = 10 * n;
    tk::truss_section(tk::add_elastic1(1, 1000.0, 0.3), 1, 3, 4.0);
    tk::truss_section(tk::add_plastic1(2, 1000.0, 0.3), 2, 3, 2.0);
    tk::truss_section(tk::add_elastic1(3, 1000.0, 0.3), 3, 3, 1.0).secty = 43;
  }
  tk::stop_info input(const std::string& name, int iwrit = 0, const std::string& task = "INPUT") {
    return tk::catch_stop([&] {
      int nelem = 0;
      inpda2(task, 2, nelem, iwrit, name, esets_db::nelms(2));
      last_nelem = nelem;
    });
  }
  ele02_set* find(const std::string& name) {
    ele02_set *anter = nullptr, *posic = nullptr;
    return srch_ele02(head, anter, posic, name) ? posic : nullptr;
  }
  std::unique_ptr<tk::card_deck> deck;
  int last_nelem = -1;
};

}  // namespace

TEST_F(TrussSets, TheCardsGiveTheElementsTheirStateAndTheEcho) {
  open("NREQS = 1\n7 1 10 20 100\n8 2 20 30\nENDELE\nGAUSS_POINTS\n8\nNEXT\n");
  ASSERT_FALSE(input("BARS", 1).stopped);
  EXPECT_EQ(esets_db::nelms(2), 1);
  EXPECT_EQ(last_nelem, 2);
  ele02_set* s = find("BARS");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_EQ(s->nreqs, 1);
  EXPECT_EQ(s->narch, 0);
  ASSERT_EQ(s->ngrqs.size(), 1);
  EXPECT_EQ(s->ngrqs(1), 8);
  const ele02& a = *s->head;
  const ele02& b = *s->tail;
  EXPECT_EQ(a.numel, 7);
  EXPECT_EQ(a.matno, 1);
  EXPECT_EQ(a.lnods, (std::array<int, 2>{1, 2}));
  ASSERT_EQ(a.gausv.size(), 4);  // elastic
  EXPECT_EQ(a.gausv(2), 25.0);   // prestress 100 on area 4
  EXPECT_EQ(b.matno, 2);
  EXPECT_EQ(b.lnods, (std::array<int, 2>{2, 3}));
  ASSERT_EQ(b.gausv.size(), 8);  // elastic-plastic
  EXPECT_EQ(b.gausv(2), 0.0);    // four numbers: no prestress
  for (int i : {1, 3, 4, 5, 6, 7, 8}) EXPECT_EQ(b.gausv(i), 0.0);

  // The listing shows the labels as read.
  const std::vector<std::string> l = deck->listing();
  const std::vector<std::string> want = {"", "    element  mat        node numbers  Prestress", "",
                                         "          7    1        10        20  0.1000E+03",
                                         "          8    2        20        30  0.0000E+00"};
  auto at = std::search(l.begin(), l.end(), want.begin(), want.end());
  EXPECT_NE(at, l.end());
}

TEST_F(TrussSets, BadCardsStopTheInput) {
  struct row {
    std::string cards, message;
  };
  const std::vector<row> rows = {
      {"NOREQ\n7 1 10 20\nENDELE\n", "GETINT: COMPULSORY PARAM. NOT FOUND"},
      {"NREQS = -1\n7 1 10 20\nENDELE\n", "INPDA2: NREQS MUST NOT BE NEGATIVE"},
      {"NREQS = 0\n7 5 10 20\nENDELE\n", "ELMDA2: Invalid Section Number used"},
      {"NREQS = 0\n7 3 10 20\nENDELE\n", "ELMDA2: Invalid sect. type for TRUSS"},
      {"NREQS = 0\n7 1 10 2E10\nENDELE\n", "ELMDA2: NUMBER TOO LARGE FOR AN INTEGER"},
      {"NREQS = 0\n7 1 10 40\nENDELE\n", "ELMDA2: ELEMENT 7 NAMES NODE 40, WHICH DOES NOT EXIST"},
      {"NREQS = 0\n7 1 0 20\nENDELE\n", "ELMDA2: ELEMENT 7 NAMES NODE 0, WHICH DOES NOT EXIST"},
      {"NREQS = 0\n7 1 10\nENDELE\n", "ELMDA2: ELEMENT 7 HOLDS 3 NUMBERS, AT LEAST 4"},
      {"NREQS = 0\n7 1 10 20 5 6\nENDELE\n", "ELMDA2: ELEMENT 7 HOLDS 6 NUMBERS, AT MOST 5"},
      {"NREQS = 0\n7 1 10 X20\nENDELE\n", "ELMDA2: ELEMENT 7 HOLDS NUMBERS ONLY, NOT X20"},
      {"NREQS = 2\n7 1 10 20\n8 1 20 30\nENDELE\nGAUSS_POINTS\n8 9\nNEXT\n",
       "INPDA2: REQUESTED ELEMENT NOT IN THE SET: 9"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    open(r.cards);
    const tk::stop_info st = input("BARS");
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message.substr(0, r.message.size()), r.message);
  }
  open("");
  EXPECT_EQ(input("BARS", 0, "IMPORT").message, "INPDA2: NON-EXISTENT TASK .");
}

TEST_F(TrussSets, DeleteRemovesTheNamedSetOnly) {
  open("NREQS = 0\n1 1 10 20\nENDELE\nNREQS = 0\n2 1 20 30\nENDELE\nNREQS = 0\n3 1 10 30\nENDELE\n");
  ASSERT_FALSE(input("A").stopped);
  ASSERT_FALSE(input("B").stopped);
  ASSERT_EQ(esets_db::nelms(2), 2);

  bool found = false;
  elemt2(etask::DELETE, esets_db::nelms, "C", nullptr, nullptr, nullptr, nullptr, nullptr, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(esets_db::nelms(2), 2);
  ASSERT_NE(find("A"), nullptr);
  ASSERT_NE(find("B"), nullptr);

  // Deleting the last set moves the tail back: a set read later follows A.
  elemt2(etask::DELETE, esets_db::nelms, "B", nullptr, nullptr, nullptr, nullptr, nullptr, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(esets_db::nelms(2), 1);
  EXPECT_EQ(find("B"), nullptr);
  EXPECT_EQ(tail, find("A"));
  ASSERT_FALSE(input("C").stopped);
  EXPECT_EQ(head->next.get(), find("C"));
  EXPECT_EQ(tail, find("C"));

  // With found already set (another type answered) nothing happens.
  found = true;
  elemt2(etask::DELETE, esets_db::nelms, "A", nullptr, nullptr, nullptr, nullptr, nullptr, &found);
  EXPECT_NE(find("A"), nullptr);
  EXPECT_EQ(esets_db::nelms(2), 2);
}

TEST_F(TrussSets, ActivationNeedsATranslationForEverySpaceDimension) {
  open("");
  tk::truss_section(tk::add_elastic1(4, 1000.0, 0.3), 4, 3, 1.0);
  tk::truss_set({{1, 4, {1, 3}}});
  elemt2(etask::NEW, esets_db::nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  for (int n : {1, 3})
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(npo_db::ifpre(i, n), 0);
  EXPECT_EQ(npo_db::ifpre(1, 2), 1);

  ctrl_db::ndime = 3;
  const tk::stop_info st = tk::catch_stop(
      [] { elemt2(etask::NSTRA1, esets_db::nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "ACVDF2: TRUSS ELEMENTS NEED THREE TRANSLATIONS A NODE (NDOFN = 3)");
}

TEST_F(TrussSets, TheElementListFindsRemovesAndCutsElements) {
  open("");
  ele02_set& s = tk::truss_set({{1, 1, {1, 2}}, {2, 1, {2, 3}}, {3, 1, {1, 3}}});
  ele02 *anter = nullptr, *posic = nullptr;
  EXPECT_FALSE(srch_ele02e(s.head, anter, posic, 4));
  EXPECT_EQ(anter, nullptr);
  EXPECT_EQ(posic, nullptr);
  ASSERT_TRUE(srch_ele02e(s.head, anter, posic, 2));
  EXPECT_EQ(anter, s.head.get());
  EXPECT_EQ(posic->numel, 2);

  // Removing the middle element leaves posic at the one that followed it.
  del_ele02e(s.head, s.tail, anter, posic);
  ASSERT_NE(posic, nullptr);
  EXPECT_EQ(posic->numel, 3);
  EXPECT_EQ(s.head->next.get(), posic);
  // Removing the last moves the tail back to the one before it.
  del_ele02e(s.head, s.tail, anter, posic);
  EXPECT_EQ(posic, nullptr);
  EXPECT_EQ(s.tail, s.head.get());
  EXPECT_EQ(s.head->next, nullptr);

  // Cutting hands the element over, alive, and empties the list's head.
  ASSERT_TRUE(srch_ele02e(s.head, anter, posic, 1));
  std::unique_ptr<ele02> cut = cut_ele02e(s.head, anter, posic);
  EXPECT_EQ(posic, nullptr);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->numel, 1);
  EXPECT_EQ(cut->next, nullptr);
  EXPECT_EQ(s.head, nullptr);
}
