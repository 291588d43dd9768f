// Node sets: the cursors of a set and of the database, deletion, search by
// name, and the restart records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mainp/nsets_db.h"
#include "restart_section.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::nsets_db;
namespace tk = vosk::testkit;

namespace {

std::unique_ptr<nset> make_set(const std::string& name, std::vector<int> labels) {
  std::unique_ptr<nset> ns;
  ns_ini(ns);
  put_nsname(*ns, name);
  for (int v : labels) add_at_end(*ns, v);
  return ns;
}

std::vector<int> labels_of(nset& ns) {
  std::vector<int> v;
  for (ns_head(ns); !end_ns(ns); ns_next(ns)) v.push_back(get_label(ns));
  return v;
}

std::vector<std::string> names_in_db() {
  std::vector<std::string> v;
  for (nsdb_head(); !end_nsdb(); nsdb_next()) v.push_back(get_nsname());
  return v;
}

class NodeSets : public ::testing::Test {
 protected:
  void SetUp() override { nsdb_ini(); }
  void TearDown() override { nsdb_ini(); }
};

TEST_F(NodeSets, CursorPastTheEndAndDeletion) {
  auto ns = make_set("BLANK", {1, 3, 5, 7});
  EXPECT_EQ(get_length(*ns), 4);
  EXPECT_EQ(get_label(*ns), 7);  // the cursor follows the appended label
  int ios = 0;
  ns_next(*ns, &ios);
  EXPECT_EQ(ios, 0);
  EXPECT_TRUE(end_ns(*ns));
  EXPECT_EQ(get_label(*ns, &ios), 0);
  EXPECT_EQ(ios, -1);
  ns_next(*ns, &ios);
  EXPECT_EQ(ios, -1);
  EXPECT_TRUE(end_ns(*ns));

  // Deleting the last label sends the cursor back to the first.
  bool found = false;
  ns_search(*ns, 7, found);
  ASSERT_TRUE(found);
  delete_node(*ns, &ios);
  EXPECT_EQ(ios, 0);
  EXPECT_EQ(get_label(*ns), 1);
  EXPECT_EQ(ns->anter, nullptr);
  EXPECT_EQ(ns->tail->label, 5);
  // Deleting inside the set moves the cursor to the successor.
  ns_search(*ns, 3, found);
  delete_node(*ns);
  EXPECT_EQ(get_label(*ns), 5);
  EXPECT_EQ(labels_of(*ns), (std::vector<int>{1, 5}));

  auto one = make_set("ONE", {9});
  ns_head(*one);
  delete_node(*one);
  EXPECT_TRUE(empty(*one));
  EXPECT_EQ(one->head, nullptr);
  EXPECT_EQ(one->tail, nullptr);
  EXPECT_TRUE(end_ns(*one));
  delete_node(*one, &ios);
  EXPECT_EQ(ios, -1);
}

TEST_F(NodeSets, SearchRestartsFromTheFirstLabelWhenItMust) {
  auto ns = make_set("S", {1, 3, 5, 7});
  bool found = false;
  ns_search(*ns, 5, found);
  EXPECT_TRUE(found);
  ns_search(*ns, 3, found);  // smaller than the cursor's label: from the head
  EXPECT_TRUE(found);
  EXPECT_EQ(get_label(*ns), 3);
  ns_search(*ns, 4, found);
  EXPECT_FALSE(found);
  EXPECT_TRUE(end_ns(*ns));
  ns_search(*ns, 1, found);  // after a failed search: from the head
  EXPECT_TRUE(found);

  // In a set out of order, a label before the cursor and larger than the
  // cursor's label is not found.
  auto un = make_set("U", {9, 2, 6});
  ns_search(*un, 6, found);
  EXPECT_TRUE(found);
  ns_search(*un, 9, found);
  EXPECT_FALSE(found);
}

TEST_F(NodeSets, DatabaseSearchAndDeleteByName) {
  add_ns_at_end(make_set("Blank", {1}));
  add_ns_at_end(make_set("blank", {2, 3}));
  add_ns_at_end(make_set("Die", {4}));
  EXPECT_EQ(get_nsets(), 3);
  bool found = false;
  nset* ns = nullptr;
  nsdb_search("blank   ", found, ns);  // trailing blanks do not count; case does
  ASSERT_TRUE(found);
  EXPECT_EQ(get_length(*ns), 2);
  nsdb_search("BLANK", found, ns);
  EXPECT_FALSE(found);
  EXPECT_EQ(ns, nullptr);
  EXPECT_TRUE(end_nsdb());

  int ios = 0;
  delete_ns(&ios);
  EXPECT_EQ(ios, -1);
  nsdb_search("Die", found, ns);
  delete_ns(&ios);  // the last set: the tail becomes its predecessor
  EXPECT_EQ(ios, 0);
  EXPECT_TRUE(end_nsdb());
  EXPECT_EQ(nsdb.tail->name, "blank");
  nsdb_search("Blank", found, ns);
  delete_ns();  // the first set: its successor becomes head and current
  EXPECT_EQ(get_nsname(), "blank");
  EXPECT_EQ(names_in_db(), (std::vector<std::string>{"blank"}));
  EXPECT_EQ(get_nsets(), 1);

  nset* cur = nullptr;
  nsdb_head(cur);
  ASSERT_NE(cur, nullptr);
  EXPECT_EQ(get_label(*cur), 2);  // the set's cursor on its first label
  nsdb_next(cur);
  EXPECT_EQ(cur, nullptr);
  get_nsname(&ios);
  EXPECT_EQ(ios, -1);
}

TEST_F(NodeSets, NamesAreCutToThirtyCharacters) {
  auto ns = make_set(std::string(28, 'A') + "BCDE", {});
  EXPECT_EQ(ns->name, std::string(28, 'A') + "BC");
}

TEST_F(NodeSets, RestartRecordsRoundTrip) {
  tk::card_deck deck("");
  nsdb_ini();
  const std::string f1 = deck.dir().file("s.001"), f2 = deck.dir().file("s.002");
  // An empty database is the single record 0.
  tk::write_section(f1, [] { dump_nsdb(); });
  EXPECT_EQ(tk::record_lengths(f1), (std::vector<int>{4}));
  add_ns_at_end(make_set("X", {5}));
  tk::read_section(f1, [] { rest_nsdb(); });
  EXPECT_TRUE(empty_nsdb());

  add_ns_at_end(make_set("Blank", {30, 10, 20, 10}));
  add_ns_at_end(make_set("Empty", {}));
  tk::write_section(f1, [] { dump_nsdb(); });
  // Count, then per set its (name, length) record and one record per label.
  EXPECT_EQ(tk::record_lengths(f1), (std::vector<int>{4, 34, 4, 4, 4, 4, 34}));
  EXPECT_EQ(tk::record_payload(f1, 2).substr(0, 30), "Blank" + std::string(25, ' '));
  nsdb_ini();
  tk::read_section(f1, [] { rest_nsdb(); });
  EXPECT_EQ(names_in_db(), (std::vector<std::string>{"Blank", "Empty"}));
  bool found = false;
  nset* ns = nullptr;
  nsdb_search("Blank", found, ns);
  ASSERT_TRUE(found);
  EXPECT_EQ(labels_of(*ns), (std::vector<int>{30, 10, 20, 10}));
  tk::write_section(f2, [] { dump_nsdb(); });
  EXPECT_TRUE(tk::slurp(f1) == tk::slurp(f2));
}

}  // namespace
