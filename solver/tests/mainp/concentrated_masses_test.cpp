// Concentrated masses: the CONCENTRATED_MASSES block with and without ADD,
// the masses after a renumbering, and the restart records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/runend.h"
#include "mainp/cms_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "restart_section.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace cm = vosk::cms_db;

namespace {

// The model's nodes: labels 10, 20, 30.
void mesh() {
  // Labels are deliberately not 1 to 3, so a test that mixed up a node's label with its position
  // would fail. npoin is set by hand because filling the label array does not do it.
  npo_db::label.allocate(3);
  npo_db::label(1) = 10;
  npo_db::label(2) = 20;
  npo_db::label(3) = 30;
  ctrl_db::npoin = 3;
}

// The defaulted comparison matches the label and each component exactly, without a tolerance. The
// test values are exact in binary or go through the same conversion on both sides.
struct mass {
  int node;
  std::vector<double> m;
  bool operator==(const mass&) const = default;
};

// Reads nconm entries rather than the array's size, because after a renumbering the arrays are
// longer than the list. With nconm at 0 the loop body never runs, so unallocated arrays are not
// touched.
std::vector<mass> masses(int ndofn) {
  std::vector<mass> v;
  for (int i = 1; i <= cm::nconm; ++i) {
    mass x{cm::nodcms(i), {}};
    for (int j = 1; j <= ndofn; ++j) x.m.push_back(cm::cmass(j, i));
    v.push_back(x);
  }
  return v;
}

// Sets the table up without reading cards. Every mass in v must bring at least ndofn values, since
// the inner loop reads that many.
void set_masses(const std::vector<mass>& v, int ndofn) {
  cm::nconm = int(v.size());
  cm::nodcms.allocate(cm::nconm);
  cm::cmass.allocate(ndofn, cm::nconm);
  for (int i = 1; i <= cm::nconm; ++i) {
    cm::nodcms(i) = v[std::size_t(i - 1)].node;
    for (int j = 1; j <= ndofn; ++j) cm::cmass(j, i) = v[std::size_t(i - 1)].m[std::size_t(j - 1)];
  }
}

bool has_line(const std::vector<std::string>& lines, const std::string& l) {
  return std::find(lines.begin(), lines.end(), l) != lines.end();
}

// A stop inside rdconm comes back as a stop_info instead of ending the test. The listing is
// checked only where iwrit is 1.
tk::stop_info read(const std::string& actio, int ndofn, int iwrit) {
  return tk::catch_stop([&] { rdconm(actio, ndofn, iwrit); });
}

// Label 20 stands before 10 so that a reader that sorted the masses by label would be noticed.
const std::vector<mass> old_masses = {{20, {1.0, 2.0, 3.0}}, {10, {4.0, 5.0, 6.0}}};

TEST(ConcentratedMasses, ANewProblemReadsTheBlockAndListsIt) {
  // Node 30 appears twice. Both entries are expected, in card order: masses at one node are
  // neither merged nor sorted while reading.
  tk::card_deck deck{"CONCENTRATED_MASSES\n30 2.5 0.5 -1.0\n10 1.0 2.0 3.0\n30 1.0 1.0 1.0\nEND_CONCENTRATED_MASSES\n"};
  mesh();
  auto s = read("NEW", 3, 1);
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(masses(3), (std::vector<mass>{{30, {2.5, 0.5, -1.0}}, {10, {1.0, 2.0, 3.0}}, {30, {1.0, 1.0, 1.0}}}));
  const auto l = deck.listing();
  EXPECT_TRUE(has_line(l, " Concentrated Masses"));
  EXPECT_TRUE(has_line(l, "   Node      X           Y           z          RX          RY          RZ"));
  // The label takes 8 columns and each component 12, so 2.5 shows as two blanks and 0.2500E+01.
  // With three degrees of freedom the columns under RX, RY and RZ stay empty.
  EXPECT_TRUE(has_line(l, "      30  0.2500E+01  0.5000E+00 -0.1000E+01"));
}

TEST(ConcentratedMasses, ALaterBlockReplacesOrWithAddAppends) {
  const struct {
    const char* deck;
    const char* actio;
    std::vector<mass> want;
  } cases[] = {
      {"CONCENTRATED_MASSES\n30 7 8 9\nEND_CONCENTRATED_MASSES\n", "NSTRA0", {{30, {7.0, 8.0, 9.0}}}},
      {"CONCENTRATED_MASSES ADD\n30 7 8 9\nEND_CONCENTRATED_MASSES\n",
       "NSTRA0",
       {{20, {1.0, 2.0, 3.0}}, {10, {4.0, 5.0, 6.0}}, {30, {7.0, 8.0, 9.0}}}},
      // In a new problem ADD has nothing to add to.
      {"CONCENTRATED_MASSES ADD\n30 7 8 9\nEND_CONCENTRATED_MASSES\n", "NEW", {{30, {7.0, 8.0, 9.0}}}},
      // An empty block without ADD removes every mass; with ADD it keeps them.
      {"CONCENTRATED_MASSES\nEND_CONCENTRATED_MASSES\n", "NSTRA1", {}},
      {"CONCENTRATED_MASSES ADD\nEND_CONCENTRATED_MASSES\n", "NSTRA1", old_masses},
      // No block: the card is handed back and the masses stay.
      {"END_STRATEGY\n", "NSTRA1", old_masses},
  };
  for (const auto& c : cases) {
    tk::card_deck deck{c.deck};
    mesh();
    // Every case starts from the same two masses. This is what gives the NEW case with ADD its
    // meaning: the two old ones must go and only node 30 remain.
    set_masses(old_masses, 3);
    auto s = read(c.actio, 3, 0);
    ASSERT_FALSE(s.stopped) << s.message;
    EXPECT_EQ(masses(3), c.want) << c.deck << c.actio;
    // The array must fit the new count exactly: 3 after ADD with one line, 0 after the empty
    // block.
    EXPECT_EQ(cm::nodcms.size(), cm::nconm);
    // The flag is expected only for the deck without a block. After a block the end card is used
    // up, and leaving it pushed back would give it to the next reader.
    EXPECT_EQ(c_input::backs, std::string(c.deck) == "END_STRATEGY\n");
  }
}

TEST(ConcentratedMasses, BadBlocksStopNamingTheCause) {
  const struct {
    const char* deck;
    int ndofn;
    const char* message;
  } cases[] = {
      {"CONCENTRATED_MASSES\n10 1 1 1\n25 1 1 1\nEND_CONCENTRATED_MASSES\n", 3, "NODE 25"},
      {"CONCENTRATED_MASSES\nEND\n", 3, "HOLDS NUMBERS ONLY, NOT END"},  // a misspelt end card
      {"CONCENTRATED_MASSES\n10 1 1 1 1 1 1 1\nEND_CONCENTRATED_MASSES\n", 7, "SIX DEGREES OF FREEDOM"},
  };
  // In the first case node 10 is accepted and the stop comes at the second line, whose label 25 is
  // not in the mesh. Each message must reach both the stop and the run log.
  for (const auto& c : cases) {
    tk::card_deck deck{c.deck};
    mesh();
    auto s = read("NEW", c.ndofn, 0);
    EXPECT_TRUE(s.stopped) << c.deck;
    EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
    EXPECT_NE(deck.run_log().find(c.message), std::string::npos);
  }
}

TEST(ConcentratedMasses, ARenumberingDropsTheMassesOfVanishedNodes) {
  tk::card_deck deck{""};
  mesh();  // 10, 20, 30 exist; 15 and 40 do not
  set_masses({{10, {1, 1}}, {15, {2, 2}}, {30, {3, 3}}, {40, {4, 4}}, {20, {5, 5}}}, 2);
  ctrl_db::echo_chnode = false;
  cm::updlon_cm(2);
  // The survivors close up in their old order: entry 3 moves to place 2 and entry 5 to place 3, so
  // nconm falls from 5 to 3.
  EXPECT_EQ(masses(2), (std::vector<mass>{{10, {1, 1}}, {30, {3, 3}}, {20, {5, 5}}}));
  EXPECT_EQ(cm::nodcms.size(), 5);  // the arrays keep their size
  EXPECT_EQ(cm::cmass.size(2), 5);
}

TEST(ConcentratedMasses, RestartRecordsRoundTrip) {
  tk::card_deck deck{""};
  const std::string f = deck.dir().file("cm.rst");
  set_masses({{10, {1.5, 2.5}}, {30, {-3.0, 0.25}}}, 2);
  tk::write_section(f, [] { cm::dump_cm(2); });
  // The count, then per mass its label and its two masses.
  EXPECT_EQ(tk::record_lengths(f), (std::vector<int>{4, 4 + 16, 4 + 16}));
  // Record 1 is the count, so record 3 is the second mass: 4 bytes of label, then two 8-byte reals
  // from byte 4 on. The bytes are copied out because that offset need not be aligned for a double.
  const std::string r3 = tk::record_payload(f, 3);
  int lab;
  double m[2];
  std::memcpy(&lab, r3.data(), 4);
  std::memcpy(m, r3.data() + 4, 16);
  EXPECT_EQ(lab, 30);
  EXPECT_EQ(m[0], -3.0);
  EXPECT_EQ(m[1], 0.25);

  // Cleared first, so that the masses found afterwards can only come from the file.
  cm::reset();
  tk::read_section(f, [] { cm::rest_cm(2); });
  EXPECT_EQ(masses(2), (std::vector<mass>{{10, {1.5, 2.5}}, {30, {-3.0, 0.25}}}));

  // No masses: a single record holding 0, and nothing allocated on reading.
  cm::reset();
  tk::write_section(f, [] { cm::dump_cm(2); });
  EXPECT_EQ(tk::record_lengths(f), (std::vector<int>{4}));
  // One mass is put in place before reading, to show that a stored count of 0 also releases the
  // arrays already there.
  set_masses({{10, {1, 1}}}, 2);
  tk::read_section(f, [] { cm::rest_cm(2); });
  EXPECT_EQ(cm::nconm, 0);
  EXPECT_FALSE(cm::nodcms.allocated());
}

TEST(ConcentratedMasses, RestartCountsThatDoNotFitStop) {
  const struct {
    std::vector<int> records;  // each a record of one integer
    const char* message;
  } cases[] = {{{1000000000}, "REST_CM: ERROR WHILE READING"},
               {{-2}, "REST_CM: NEGATIVE"},
               {{1, 10}, "REST_CM: SHORT"}};
  // The first count promises masses that the file does not hold. The last promises one mass but
  // gives a 4-byte record, where a label and three reals take 4 + 3 * 8 = 28 bytes.
  for (const auto& c : cases) {
    tk::card_deck deck{""};
    const std::string f = deck.dir().file("cm.rst");
    tk::write_section(f, [&] {
      for (int v : c.records) {
        fio::record r;
        r.i4(v);
        wrec(50, r);
      }
    });
    tk::stop_info s;
    // The stop is caught inside the callback, so read_section returns normally and s is filled
    // through the reference.
    tk::read_section(f, [&] { s = tk::catch_stop([] { cm::rest_cm(3); }); });
    EXPECT_TRUE(s.stopped);
    EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
  }
}

}  // namespace
