// History requests: the HISTORY block with its eight lists (node labels
// turned into internal numbers, unknown labels dropped (a stop in a run), a
// list over several cards, element numbers of
// the usage factor kept), the lists that a block does not name, the
// one-entry rule of the node lists, the echo, the missing END cards, the
// capacity of the work list, and the accelerogram files of base excitation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/histor.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace op = vosk::outp_db;

namespace {

using ints = std::vector<int>;

// Nodes 10, 20, 30, 40 (internal 1 to 4); no base excitation.
void model() {
  ctrl_db::npoin = 4;
  npo_db::label.allocate(4);
  for (int i = 1; i <= 4; ++i) npo_db::label(i) = 10 * i;
  ctrl_db::ndime = 3;
  ctrl_db::memo = 100;
  ctrl_db::ifunc = 1;
}

ints list(int count, const ivec& l) {
  ints v;
  for (int i = 1; i <= count; ++i) v.push_back(l(i));
  return v;
}

tk::stop_info read() {
  return tk::catch_stop([] { histor(); });
}

std::string next_card() {
  c_input::listen("TEST");
  return lispa0::words(1);
}

}  // namespace

TEST(HistoryRequests, EveryListOfTheBlockIsReadInInputOrder) {
  tk::card_deck deck(
      "HISTORY\n"
      "USAGE_FACTOR\n"
      "7 0 3 -2 7\n"
      "END_USAGE_FACTOR\n"
      "DISPLACEMENTS\n"
      "30 10 99\n"
      "END_DISPLACEMENTS\n"
      "VELOCITIES\n"
      "40\n"
      "END_VELOCITIES\n"
      "ACCELERATIONS\n"
      "10 20 /\n"
      "30\n"
      "END_ACCELERATIONS\n"
      "INTERNAL_FORCES\n"
      "20\n"
      "END_INTERNAL_FORCES\n"
      "CONTACT_FORCES\n"
      "40 30\n"
      "END_CONTACT_FORCES\n"
      "PRESSURE\n"
      "10\n"
      "END_PRESSURE\n"
      "TEMPERATURES\n"
      "20 40\n"
      "END_TEMPERATURES\n"
      "END_HISTORY\n"
      "NEXT\n");
  model();
  auto s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(list(op::nrequ, op::nprqu), (ints{7, 3, 7}));  // element numbers as given
  EXPECT_EQ(list(op::nreqd, op::nprqd), (ints{3, 1}));     // label 99 is not a node
  EXPECT_EQ(list(op::nreqv, op::nprqv), (ints{4}));
  EXPECT_EQ(list(op::nreqa, op::nprqa), (ints{1, 2, 3}));  // one list over two lines
  EXPECT_EQ(list(op::nreql, op::nprql), (ints{2}));
  EXPECT_EQ(list(op::nreqc, op::nprqc), (ints{4, 3}));
  EXPECT_EQ(list(op::nreqp, op::nprqp), (ints{1}));
  EXPECT_EQ(list(op::nreqt, op::nprqt), (ints{2, 4}));
  // Each list has exactly its entries.
  EXPECT_EQ(op::nprqd.size(), 2);
  EXPECT_EQ(op::nprqu.size(), 3);
  EXPECT_NE(deck.run_log().find(" WARNING, check node label:        99"), std::string::npos);
  EXPECT_EQ(next_card(), "NEXT");
}

TEST(HistoryRequests, ABlockReplacesOnlyTheListsItNames) {
  tk::card_deck deck("HISTORY\nDISPLACEMENTS\n20\nEND_DISPLACEMENTS\nEND_HISTORY\n");
  model();
  op::nreqd = 2;
  op::nprqd = ivec(2);
  op::nprqd(1) = 4;
  op::nprqd(2) = 3;
  op::nreqv = 1;
  op::nprqv(1) = 2;
  op::nrequ = 1;
  op::nprqu = ivec(1);
  op::nprqu(1) = 5;
  auto s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(list(op::nreqd, op::nprqd), (ints{2}));
  EXPECT_EQ(list(op::nreqv, op::nprqv), (ints{2}));
  EXPECT_EQ(list(op::nrequ, op::nprqu), (ints{5}));
}

TEST(HistoryRequests, WithoutABlockTheCardIsHandedOnAndTheListsStay) {
  tk::card_deck deck("INITIAL_CONDITIONS\n");
  model();
  op::nreqa = 1;
  op::nprqa(1) = 3;
  auto s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(list(op::nreqa, op::nprqa), (ints{3}));
  EXPECT_EQ(next_card(), "INITIALCONDITIONS");
}

TEST(HistoryRequests, EveryNodeListKeepsOneEntryWhenEmpty) {
  // Every list named with labels that are no nodes, and the lists released
  // as no strategy gave them yet.
  std::string block = "HISTORY\n";
  for (const std::string k : {"DISPLACEMENTS", "VELOCITIES", "ACCELERATIONS", "INTERNAL_FORCES", "CONTACT_FORCES",
                              "PRESSURE", "TEMPERATURES", "USAGE_FACTOR"})
    block += k + "\n55 0\nEND_" + k + "\n";
  block += "END_HISTORY\n";
  tk::card_deck deck(block);
  model();
  for (ivec* l : {&op::nprqd, &op::nprqv, &op::nprqa, &op::nprql, &op::nprqc, &op::nprqp, &op::nprqt})
    l->deallocate();
  auto s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  for (int c : {op::nreqd, op::nreqv, op::nreqa, op::nreql, op::nreqc, op::nreqp, op::nreqt}) EXPECT_EQ(c, 0);
  for (ivec* l : {&op::nprqd, &op::nprqv, &op::nprqa, &op::nprql, &op::nprqc, &op::nprqp, &op::nprqt}) {
    ASSERT_TRUE(l->allocated());
    EXPECT_EQ(l->size(), 1);
  }
  // The usage factor kept 55, the one number of 1 or more.
  EXPECT_EQ(list(op::nrequ, op::nprqu), (ints{55}));

  // Without any number of 1 or more the usage list is released and gets no entry.
  tk::card_deck again("HISTORY\nUSAGE_FACTOR\n0 -4\nEND_USAGE_FACTOR\nEND_HISTORY\n");
  model();
  op::nprqd.deallocate();
  s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(op::nrequ, 0);
  EXPECT_FALSE(op::nprqu.allocated());
  EXPECT_EQ(op::nprqd.size(), 1);  // a node list without block gets its entry too
}

TEST(HistoryRequests, TheEchoListsTheLabelsTenALine) {
  tk::card_deck deck(
      "HISTORY\n"
      "USAGE_FACTOR\n"
      "12 3\n"
      "END_USAGE_FACTOR\n"
      "VELOCITIES\n"
      "10 20 30 40 10 20 30 40 10 20 30 40\n"
      "END_VELOCITIES\n"
      "TEMPERATURES\n"
      "40\n"
      "END_TEMPERATURES\n"
      "END_HISTORY\n");
  model();
  op::iwrit = 1;
  auto s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  const auto l = deck.listing();
  const int u = tk::line_at(l, "      Output Requested for USAGE_FACTOR_ELEMENTS ");
  ASSERT_GE(u, 2);
  EXPECT_EQ(l[u - 1], "");
  EXPECT_EQ(l[u - 2], "");
  EXPECT_EQ(l[u + 1], "        12    3");
  const int v = tk::line_at(l, "      Selective Output Requested for Velocities ", u);
  ASSERT_GT(v, u + 2);  // in the echo order: usage factor first
  EXPECT_EQ(l[v + 1], "        10   20   30   40   10   20   30   40   10   20");
  EXPECT_EQ(l[v + 2], "        30   40");
  const int t = tk::line_at(l, "      Selective output Requested for Temperatures  ", v);
  ASSERT_GT(t, v);
  EXPECT_EQ(l[t + 1], "        40");
  // Lists without entries are not echoed.
  EXPECT_FALSE(tk::has_line(l, "      Selective Output Requested for Displacements "));
}

TEST(HistoryRequests, AMissingEndCardStopsWithTheMessageOfItsList) {
  struct end_case {
    std::string key;
    std::string message;
  };
  const std::vector<end_case> table = {
      {"USAGE_FACTOR", "INTIME:END_USAGE_FACTOR EXPECTED   "},
      {"DISPLACEMENTS", "INTIME:END_DISPLACEMENT EXPECTED   "},
      {"VELOCITIES", "INTIME: END_VELOCITIES EXPECTED    "},
      {"ACCELERATIONS", "INTIME: END_ACCELERATIONS EXPECTED "},
      {"INTERNAL_FORCES", "INTIME:END_INTERNAL_FORCES EXPECTED"},
      {"CONTACT_FORCES", "INTIME: END_CONTACT_FORCES EXPECTED"},
      {"PRESSURE", "INTIME: END_PRESSURE EXPECTED    "},
      {"TEMPERATURES", "INTIME: END_TEMPERATURE EXPECTED    "},
  };
  for (const end_case& c : table) {
    tk::card_deck deck("HISTORY\n" + c.key + "\n10\nEND_HISTORY\n");
    model();
    auto s = read();
    EXPECT_TRUE(s.stopped) << c.key;
    // The stop carries the significant characters of the fixed-length text.
    EXPECT_EQ(s.message, std::string(trim(c.message))) << c.key;
    EXPECT_NE(deck.run_log().find("\n " + std::string(trim(c.message)) + "\n     LAST CARD READ : \nEND_HISTORY\n"),
              std::string::npos)
        << c.key;
  }
}

TEST(HistoryRequests, NumbersBeyondTheWorkSpaceAreDroppedWithAWarning) {
  tk::card_deck deck("HISTORY\nDISPLACEMENTS\n40 30 20 10\nEND_DISPLACEMENTS\nEND_HISTORY\n");
  model();
  ctrl_db::memo = 2;
  auto s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(list(op::nreqd, op::nprqd), (ints{4, 3}));
  EXPECT_TRUE(tk::has_line(deck.listing(), "   Warning !!! More INTEGERS than Expected."));
}

// ---- accelerograms ----

namespace {

// Base excitation of three values a direction, sampled every 0.01.
void excitation(int ifixd) {
  model();
  ctrl_db::ifunc = 0;
  ctrl_db::ifixd = ifixd;
  ctrl_db::nacce = 3;
  ctrl_db::dtrec = 0.01;
  ctrl_db::ttime = 2.5;
  npo_db::acceg.allocate(3, 3);
}

}  // namespace

TEST(HistoryRequests, OneDirectionReadsOnlyItsAccelerogram) {
  tk::card_deck deck("END_STRATEGY\n");
  tk::spit(deck.dir().file("accel.x"), "9 9 9\n");
  tk::spit(deck.dir().file("accel.y"), "  1.5, -2.25\n3.0D-1\n");
  excitation(2);
  op::iwrit = 1;
  auto s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(ctrl_db::tbega, 2.5);
  EXPECT_EQ(npo_db::acceg(1, 2), 1.5);
  EXPECT_EQ(npo_db::acceg(2, 2), -2.25);
  EXPECT_EQ(npo_db::acceg(3, 2), 0.3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(npo_db::acceg(i, 1), 0.0);  // accel.x is not read
  const auto l = deck.listing();
  const int h = tk::line_at(l, "     Acceleration Ordinates at   0.0100 sec in dir. 2");
  ASSERT_GE(h, 1);
  EXPECT_EQ(l[h - 1], "");
  EXPECT_EQ(l[h + 1], "");
  EXPECT_EQ(l[h + 2], "     1.500    -2.250     0.300");
}

TEST(HistoryRequests, EveryDirectionReadsItsOwnFileSevenValuesALine) {
  tk::card_deck deck("END_STRATEGY\n");
  excitation(0);
  ctrl_db::nacce = 8;
  npo_db::acceg.allocate(8, 3);
  const char* names[] = {"accel.x", "accel.y", "accel.z"};
  for (int d = 1; d <= 3; ++d) {
    std::string text;
    for (int i = 1; i <= 8; ++i) text += std::to_string(d * 10 + i) + (i == 4 ? "\n" : " ");
    tk::spit(deck.dir().file(names[d - 1]), text);
  }
  op::iwrit = 1;
  auto s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  for (int d = 1; d <= 3; ++d)
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(npo_db::acceg(i, d), d * 10 + i) << d << " " << i;
  const auto l = deck.listing();
  const int h = tk::line_at(l, "     Acceleration Ordinates at   0.0100 sec in dir. 3");
  ASSERT_GE(h, 0);
  EXPECT_EQ(l[h + 2], "    31.000    32.000    33.000    34.000    35.000    36.000    37.000");
  EXPECT_EQ(l[h + 3], "    38.000");
}

TEST(HistoryRequests, AShortOrBadAccelerogramFileStopsTheRun) {
  struct file_case {
    std::string text;
    std::string message;
  };
  const std::vector<file_case> table = {
      {"1.0 2.0\n", "HISTOR: THE ACCELEROGRAM FILE accel.x HOLDS FEWER THAN 3 VALUES"},
      {"1.0 two 3.0\n", "HISTOR: NON-VALID VALUE two IN THE ACCELEROGRAM FILE accel.x"},
  };
  for (const file_case& c : table) {
    tk::card_deck deck("END_STRATEGY\n");
    tk::spit(deck.dir().file("accel.x"), c.text);
    excitation(1);
    auto s = read();
    EXPECT_TRUE(s.stopped) << c.text;
    EXPECT_EQ(s.message, c.message) << c.text;
  }
  // A missing file stops the run where it is opened.
  tk::card_deck deck("END_STRATEGY\n");
  excitation(3);
  auto s = read();
  EXPECT_TRUE(s.stopped);
}

TEST(HistoryRequests, ANodeListGoesOnOverCardsAndInARunAnUnknownLabelStopsAtItsLine) {
  tk::card_deck deck(
      "HISTORY\n"
      "DISPLACEMENTS\n"
      "30 10\n"
      "20 /\n"
      "40\n"
      "10\n"
      "END_DISPLACEMENTS\n"
      "VELOCITIES\n"
      "40\n"
      "99\n"
      "END_VELOCITIES\n"
      "END_HISTORY\n");
  model();
  c_input::check_words = true;  // as in a run
  auto s = read();
  ASSERT_TRUE(s.stopped);
  // The displacements took every card up to their END card.
  EXPECT_EQ(list(op::nreqd, op::nprqd), (ints{3, 1, 2, 4, 1}));
  EXPECT_EQ(s.message, "HISTOR: LINE 10: NODE 99 OF THE HISTORY LIST VELOCITIES IS NOT A NODE OF THE MODEL");
}
