// Node deletion: the DELETE block of a later geometry input removes single
// nodes or whole node sets from the node-record list, the node sets and the
// name registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/runend.h"
#include "mainp/esets_db.h"
#include "mainp/ndinf_db.h"
#include "mainp/nsets_db.h"
#include "mainp/rdcoor.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Only the label is set, so the other fields keep their defaults. l_insert puts each record at its
// place in ascending order and overwrites a record of equal label, so the order of labels does not
// matter and a repeated one adds nothing.
void fill(ndinf_db::list_ndata& l, std::vector<int> labels) {
  for (int v : labels) {
    ndinf_db::ndata d;
    d.label = v;
    ndinf_db::l_insert(l, d);
  }
}

// The walk uses the list's own cursor and leaves it past the end, which is why the list cannot be
// const here.
std::vector<int> labels_of(ndinf_db::list_ndata& l) {
  std::vector<int> v;
  for (ndinf_db::l_head(l); !ndinf_db::eol(l); ndinf_db::l_next(l)) v.push_back(ndinf_db::get_nlabel(l));
  return v;
}

// A set lives in two places, the set database, which takes ownership of it, and the name registry,
// where it has kind 1. Both must be filled, because a deletion is checked against both.
void add_set(const std::string& name, std::vector<int> labels) {
  std::unique_ptr<nsets_db::nset> ns;
  nsets_db::ns_ini(ns);
  nsets_db::put_nsname(*ns, name);
  for (int v : labels) nsets_db::add_at_end(*ns, v);
  nsets_db::add_ns_at_end(std::move(ns));
  esets_db::add_name(name, 1);
}

// The labels of a set; {-1} when it does not exist.
std::vector<int> node_deletion_test_set_labels(const std::string& name) {
  bool found = false;
  nsets_db::nset* ns = nullptr;
  nsets_db::nsdb_search(name, found, ns);
  // A label of -1 marks a missing set, while a set that exists but is empty gives an empty vector,
  // so the two cases stay distinct.
  if (!found) return {-1};
  std::vector<int> v;
  for (nsets_db::ns_head(*ns); !nsets_db::end_ns(*ns); nsets_db::ns_next(*ns)) v.push_back(nsets_db::get_label(*ns));
  return v;
}

// The lookup asks for kind 1, the kind under which add_set registers its names.
bool registered(const std::string& name) {
  bool found = false;
  int kind = 1;
  esets_db::search_name(name, found, kind);
  return found;
}

// Whole lines are compared, so leading and trailing blanks count, as in the echo heading, which
// ends in a blank.
bool node_deletion_test_has_line(const std::vector<std::string>& lines, const std::string& l) {
  return std::find(lines.begin(), lines.end(), l) != lines.end();
}

TEST(NodeDeletion, DeletingASetRemovesItsNodesTheSetAndItsName) {
  tk::card_deck deck{"DELETE\nSET 'EDGE'\nEND_DELETE\n"};
  ndinf_db::list_ndata l;
  fill(l, {4, 5, 6, 7});
  add_set("ALL", {4, 5, 6, 7});
  // The labels descend on purpose of the check: 6 is removed first, then 5, which lies before it
  // in the ascending record list.
  add_set("EDGE", {6, 5});
  // catch_stop turns a stop of the program into a value with a flag and a message. The first
  // argument of delnod is the echo level; with 1 the deleted nodes are listed.
  auto s = tk::catch_stop([&] { delnod(1, l); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(labels_of(l), (std::vector<int>{4, 7}));
  EXPECT_EQ(ndinf_db::get_npoin(l), 2);
  EXPECT_EQ(node_deletion_test_set_labels("EDGE"), (std::vector<int>{-1}));
  EXPECT_EQ(node_deletion_test_set_labels("ALL"), (std::vector<int>{4, 5, 6, 7}));  // other sets are not touched
  EXPECT_FALSE(registered("EDGE"));
  EXPECT_NO_THROW(esets_db::add_name("EDGE", 1));  // the name can serve again

  const auto lst = deck.listing();
  EXPECT_TRUE(node_deletion_test_has_line(lst, "   ECHO of the deleted Nodes "));
  EXPECT_TRUE(node_deletion_test_has_line(lst, " Nodes from the Set EDGE will be deleted"));
  EXPECT_TRUE(node_deletion_test_has_line(lst, " node no.       6"));
  EXPECT_TRUE(node_deletion_test_has_line(lst, " node no.       5"));
}

TEST(NodeDeletion, ASingleNodeLeavesOnlyTheFirstSetThatHoldsIt) {
  tk::card_deck deck{"DELETE\n5\nEND_DELETE\n"};
  ndinf_db::list_ndata l;
  fill(l, {4, 5, 6});
  add_set("A", {4, 6});
  add_set("B", {6, 5, 4, 5});
  add_set("C", {5});
  auto s = tk::catch_stop([&] { delnod(0, l); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(labels_of(l), (std::vector<int>{4, 6}));
  EXPECT_EQ(node_deletion_test_set_labels("A"), (std::vector<int>{4, 6}));
  // Only the first of the two 5s goes, so 6, 5, 4, 5 becomes 6, 4, 5. A does not hold the node,
  // and C, which comes after B, keeps its 5.
  EXPECT_EQ(node_deletion_test_set_labels("B"), (std::vector<int>{6, 4, 5}));
  EXPECT_EQ(node_deletion_test_set_labels("C"), (std::vector<int>{5}));
  EXPECT_FALSE(node_deletion_test_has_line(deck.listing(), " node no.       5"));  // no echo with iwrit 0
}

TEST(NodeDeletion, NodesAlreadyDeletedInTheBlockArePassedOver) {
  // A set that lists a node twice, and two sets that share nodes.
  tk::card_deck deck{"DELETE\nSET 'TWICE'\nSET 'OVERLAP'\n5\nEND_DELETE\n"};
  ndinf_db::list_ndata l;
  fill(l, {4, 5, 6, 7});
  add_set("TWICE", {5, 6, 5});
  add_set("OVERLAP", {6, 7});
  auto s = tk::catch_stop([&] { delnod(1, l); });
  ASSERT_FALSE(s.stopped) << s.message;
  // TWICE removes 5 and 6 and passes over its second 5; OVERLAP finds 6 gone and removes 7; the
  // single 5 is gone as well. Only 4 is left.
  EXPECT_EQ(labels_of(l), (std::vector<int>{4}));
  EXPECT_EQ(nsets_db::get_nsets(), 0);
}

TEST(NodeDeletion, WithoutABlockTheCardIsHandedBack) {
  tk::card_deck deck{"GENERAL\n"};
  ndinf_db::list_ndata l;
  fill(l, {1, 2});
  auto s = tk::catch_stop([&] { delnod(1, l); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_TRUE(c_input::backs);
  EXPECT_EQ(labels_of(l), (std::vector<int>{1, 2}));
  EXPECT_FALSE(node_deletion_test_has_line(deck.listing(), "   ECHO of the deleted Nodes "));
}

TEST(NodeDeletion, UnknownNodesAndSetsAndLinesOfSeveralNumbersStop) {
  // The list holds nodes 1 and 2, so the last two rows stop on the count of numbers and not on a
  // missing node.
  const struct {
    const char* deck;
    const char* message;
  } cases[] = {
      {"DELETE\n9\nEND_DELETE\n", "Delnod: Node not found "},
      {"DELETE\nSET 'GHOST'\nEND_DELETE\n", "Delnod: Set not found "},
      {"DELETE\nSET 'BAD'\nEND_DELETE\n", "Delnod: Node not found "},  // a set naming a node that is not there
      // a node line of two labels, or with coordinates, would lose a number
      {"DELETE\n1 2\nEND_DELETE\n", "DELNOD: NODE 1 HOLDS 2 NUMBERS, AT MOST 1"},
      {"DELETE\n2 0.0 1.0\nEND_DELETE\n", "DELNOD: NODE 2 HOLDS 3 NUMBERS, AT MOST 1"},
  };
  for (const auto& c : cases) {
    tk::card_deck deck{c.deck};
    ndinf_db::list_ndata l;
    fill(l, {1, 2});
    // Node 2 exists and node 3 does not, so the set itself is found and the stop comes from its
    // second label.
    add_set("BAD", {2, 3});
    auto s = tk::catch_stop([&] { delnod(1, l); });
    EXPECT_TRUE(s.stopped) << c.deck;
    EXPECT_EQ(s.message, trim(c.message));  // the stop keeps the significant characters
    EXPECT_NE(deck.run_log().find(trim(c.message)), std::string::npos);
    // The stop message does not name the set; the listing line does.
    if (std::string(c.message) == "Delnod: Set not found ") {
      EXPECT_TRUE(node_deletion_test_has_line(deck.listing(), " Set GHOST to be deleted not found"));
    }
  }
}

}  // namespace
