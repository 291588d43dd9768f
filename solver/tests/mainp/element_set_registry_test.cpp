// The element-set registry: the types in use, the name registry with its
// duplicate stop, and its restart records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainp/esets_db.h"
#include "restart_section.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace es = vosk::esets_db;

namespace {

// Flattens the registry into (name, kind) pairs in stored order, so one comparison checks content
// and order together.
std::vector<std::pair<std::string, int>> registry() {
  std::vector<std::pair<std::string, int>> v;
  for (const es::set_label& e : es::registry) v.emplace_back(e.sname, e.stype);
  return v;
}

// The tests expect exact totals, such as four names after four adds, so each must start with an
// empty registry.
class Registry : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
};

TEST_F(Registry, TypesInUseAndRotationFreeShells) {
  struct row {
    std::vector<std::pair<int, int>> counts;  // (type, sets)
    std::vector<int> eset;
    bool rot_free;
  };
  // Types come out in ascending order however the row lists them: {12, 3} gives {3, 12}. Type 3
  // alone leaves rot_free false; adding a set of type 12 turns it true.
  const row rows[] = {
      {{}, {}, false},
      {{{12, 1}, {3, 2}}, {3, 12}, true},
      {{{12, 0}, {3, 2}}, {3}, false},  // all BST sets deleted
      {{{10, 1}, {18, 4}, {28, 1}}, {10, 18, 28}, false},
      {{{25, 1}}, {25}, true},
      {{{11, 1}, {1, 1}}, {1, 11}, true},
      {{{24, 2}, {16, 1}}, {16, 24}, true},
  };
  for (const row& r : rows) {
    // The counts outlive a row: without this fill, type 3 of the third row would still be in use
    // in the fourth.
    es::nelms.fill(0);
    for (auto [t, n] : r.counts) es::nelms(t) = n;
    es::elsets();
    std::vector<int> got;
    for (int i = 1; i <= es::esets; ++i) got.push_back(es::eset(i));
    EXPECT_EQ(got, r.eset);
    // Slots past the count must be zeroed: the row with type 25 alone follows one that filled
    // three slots.
    for (int i = es::esets + 1; i <= 28; ++i) EXPECT_EQ(es::eset(i), 0);
    EXPECT_EQ(es::rot_free, r.rot_free);
  }
}

TEST_F(Registry, OneNamePerKind) {
  es::add_name("Punch", 1);
  es::add_name("Punch", 2);  // a node set and an element set may share a name
  es::add_name("punch", 2);  // case counts
  // Trailing blanks are dropped, so this is stored as "Die".
  es::add_name("Die   ", 2);
  EXPECT_EQ(registry(),
            (std::vector<std::pair<std::string, int>>{{"Punch", 1}, {"Punch", 2}, {"punch", 2}, {"Die", 2}}));
  EXPECT_EQ(es::n_names, 4);

  bool found = false;
  // Kind 0 on entry matches any kind and returns the kind found; a nonzero kind restricts the
  // search to it.
  int kind = 0;
  es::search_name("Punch", found, kind);
  EXPECT_TRUE(found);
  EXPECT_EQ(kind, 1);  // the node set came first
  kind = 2;
  es::search_name("Die", found, kind);
  EXPECT_TRUE(found);
  kind = 1;
  es::search_name("Die", found, kind);
  EXPECT_FALSE(found);
  kind = 0;
  es::search_name("Nothing", found, kind);
  EXPECT_FALSE(found);
  EXPECT_EQ(kind, 0);

  // The blanks do not make this a new name: it collides with "Punch" of kind 2, and the count
  // stays at 4.
  const tk::stop_info s = tk::catch_stop([] { es::add_name("Punch  ", 2); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "same name used for different objects");
  const std::string line = " label Punch already used for a element set\n";
  EXPECT_EQ(s.screen.substr(0, line.size()), line);
  EXPECT_EQ(deck.run_log().substr(0, line.size()), line);
  EXPECT_EQ(es::n_names, 4);
}

TEST_F(Registry, NamesLongerThanThirtyCharactersAreOneName) {
  // 35 characters, of which 30 are kept; the duplicate test must cut the new name the same way to
  // match.
  const std::string longname = std::string(30, 'N') + "_TAIL";
  es::add_name(longname, 1);
  EXPECT_EQ(es::registry[0].sname, std::string(30, 'N'));
  const tk::stop_info s = tk::catch_stop([&] { es::add_name(longname, 1); });
  EXPECT_TRUE(s.stopped);
}

TEST_F(Registry, DeletingNames) {
  int ios = 0;
  es::add_name("A", 4);
  // ios returns -1 when name and kind do not both match, and 1 after a removal.
  es::delete_name("A", 5, &ios);  // another kind: no match
  EXPECT_EQ(ios, -1);
  es::delete_name("A", 4, &ios);
  EXPECT_EQ(ios, 1);
  EXPECT_EQ(es::n_names, 0);
  EXPECT_TRUE(es::registry.empty());
  es::add_name("B", 7);
  es::add_name("C", 7);
  es::add_name("D", 7);
  // Removing a middle entry and then the last one checks that the tail moves back to "B", where
  // "E" must attach.
  es::delete_name("C", 7);
  es::delete_name("D", 7);
  es::add_name("E", 7);
  EXPECT_EQ(registry(), (std::vector<std::pair<std::string, int>>{{"B", 7}, {"E", 7}}));
}

TEST_F(Registry, RestartRecordsRoundTrip) {
  es::add_name("Blank", 1);
  es::add_name("Blank", 2);
  es::add_name("Pair 1", 4);
  es::nelms(12) = 2;
  es::nelms(18) = 1;
  es::elsets();
  const std::string f1 = deck.dir().file("r.001"), f2 = deck.dir().file("r.002");
  tk::write_section(f1, [] { es::dump_esets(); });
  // Each name takes 34 bytes, 30 characters and a 4-byte integer; the last record holds 28 + 1 +
  // 28 integers, 228 bytes.
  EXPECT_EQ(tk::record_lengths(f1), (std::vector<int>{4, 34, 34, 34, 28 * 4 + 4 + 28 * 4}));
  EXPECT_EQ(tk::record_payload(f1, 4).substr(0, 30), "Pair 1" + std::string(24, ' '));

  // Emptied first, so what is checked below can only come from the file.
  es::reset();
  tk::read_section(f1, [] { es::rest_esets(); });
  EXPECT_EQ(registry(), (std::vector<std::pair<std::string, int>>{{"Blank", 1}, {"Blank", 2}, {"Pair 1", 4}}));
  EXPECT_EQ(es::n_names, 3);
  EXPECT_EQ(es::esets, 2);
  EXPECT_EQ(es::eset(1), 12);
  EXPECT_EQ(es::eset(2), 18);
  EXPECT_EQ(es::nelms(12), 2);
  EXPECT_TRUE(es::rot_free);
  es::add_name("Die", 2);  // the rebuilt list takes new names at its tail
  EXPECT_EQ(es::registry.back().sname, "Die");
  es::delete_name("Die", 2);
  tk::write_section(f2, [] { es::dump_esets(); });
  // With "Die" added and removed again, the second dump must equal the first byte for byte.
  EXPECT_TRUE(tk::slurp(f1) == tk::slurp(f2));
}

}  // namespace
