// The post-processing records of SPOT sets (WRTPOS, OUTDYN) read back by the
// test reader of record files, the renumbering of their nodes (UPDLON), and
// their restart section: a set mixing grounded spots and spots between two
// nodes dumps, reads and dumps again to the same bytes, and a damaged
// section stops naming its record.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "spot/ele01_db.h"
#include "spot/elemt1.h"
#include "spot_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/result_files.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele01_db;
namespace tk = vosk::testkit;
namespace sf = vosk::spot_fixture;
namespace rs = vosk::testkit::results;

namespace {

// Nodes labelled 10 .. 60 at (i, 2 i, 3 i) in a model with nodal systems;
// section 7 rotational, section 8 not.
class SpotResults : public ::testing::Test {
 protected:
  void open_deck(const std::string& cards) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    std::vector<std::array<double, 3>> x;
    for (int i = 1; i <= 6; ++i) x.push_back({double(i), 2.0 * i, 3.0 * i});
    sf::nodes(3, 6, x, 9);
    sf::spot_section(7, {.rstiff = 1});
    sf::spot_section(8, {.astiff = 1});
    name_db::input_path = deck->dir().path().string();
    name_db::output = "m";
  }
  // The set S from the deck, set up unless its welds lie on the line of
  // the nodes.
  ele01_set& read(bool set_up = true) {
    const tk::stop_info st = sf::input("S", 1);
    EXPECT_FALSE(st.stopped) << st.message;
    if (set_up) task(etask::GAUSSC);
    return *sf::find("S");
  }
  static void task(etask t, bool* f1 = nullptr, bool* f2 = nullptr, double* time = nullptr) {
    elemt1(t, esets_db::nelms, "", nullptr, time, nullptr, nullptr, f1, f2);
  }
  std::string unit(int u, const std::string& name) {
    const std::string path = deck->dir().file(name);
    EXPECT_EQ(fio::open(u, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    return path;
  }
  std::unique_ptr<tk::card_deck> deck;
};

std::string text(rs::rec& r, int n) {
  std::string t = r.s(n);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// Spots 1 (10, 20), 2 grounded on 30, 7 (40, 50) and 4 grounded on 60; 1
// and 2 rotational; history of 7 and 1.
const char* mixed = "NNODE = 2, NREQS = 2\n1 7 10 20\n2 7 30\n7 8 40 50\n4 8 60\nENDELE\nGAUSS_POINTS\n7 1\n";

}  // namespace

TEST_F(SpotResults, TwoNodeSetsWriteTheirMeshFixedPointsHistoryAndForces) {
  open_deck(mixed);
  const std::string mesh = unit(17, "m.f17");
  ele01_set& s = read();
  task(etask::WRTPOS);
  fio::close(17);
  EXPECT_EQ(s.narch, 21);

  auto m = rs::records(mesh);
  ASSERT_EQ(m.size(), 8u);  // head, values, 4 elements, 2 fixed points
  for (int v : {1, 4}) EXPECT_EQ(m[0].i4(), v);
  EXPECT_EQ(text(m[0], 30), "S");
  for (int v : {2, 3}) EXPECT_EQ(m[1].i4(), v);
  const int conn[4][3] = {{7, 10, 20}, {7, 30, 0}, {8, 40, 50}, {8, 60, 0}};
  for (int k = 0; k < 4; ++k) {
    rs::rec& e = m[2 + std::size_t(k)];
    ASSERT_EQ(e.size(), 12u);
    for (int v : conn[k]) EXPECT_EQ(e.i4(), v) << k;
  }
  for (int node : {3, 6}) {
    rs::rec& p = m[6 + std::size_t(node == 6)];
    ASSERT_EQ(p.size(), 24u);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(p.r8(), double(i * node)) << node;
  }

  // N and M of each spot (the moment of a grounded one after its fixed
  // point); the spots of section 8 have no moment.
  const double nm[4][2] = {{1, 11}, {2, 22}, {3, 33}, {4, 44}};
  int k = 0;
  for (ele01* e = s.head.get(); e; e = e->next.get(), ++k) {
    e->gausv(1) = nm[k][0];
    if (e->rot) e->gausv(e->lnods(2) == 0 ? 5 : 2) = nm[k][1];
  }
  const std::string f16 = unit(16, "m.f16");
  outp_db::iwrit = 1;
  bool f1 = true, f2 = true;
  double time = 0.25;
  task(etask::OUTDYN, &f1, &f2, &time);
  fio::close(16);
  fio::close(21);

  auto h = rs::records(deck->dir().file("m.p21"));
  ASSERT_EQ(h.size(), 5u);
  for (int v : {2, 3, 7, 1}) EXPECT_EQ(h[0].i4(), v);
  EXPECT_EQ(h[1].i4(), 1);
  EXPECT_EQ(text(h[1], 30), "S");
  EXPECT_EQ(h[1].s(15), "N    M    EPD  ");
  EXPECT_EQ(h[2].r8(), 0.25);
  for (double v : {3.0, 0.0, 0.0}) EXPECT_EQ(h[3].r8(), v);
  for (double v : {1.0, 11.0, 0.0}) EXPECT_EQ(h[4].r8(), v);

  auto r = rs::records(f16);
  ASSERT_EQ(r.size(), 4u);
  const double want[4][3] = {{1, 11, 0}, {2, 22, 0}, {3, 0, 0}, {4, 0, 0}};
  for (int e = 0; e < 4; ++e) {
    ASSERT_EQ(r[std::size_t(e)].size(), 24u);
    for (double v : want[e]) EXPECT_EQ(r[std::size_t(e)].r8(), v) << e;
  }
  // The listing counts the elements, whatever their labels.
  const std::vector<std::string> l = deck->listing();
  EXPECT_TRUE(tk::has_line(l, "     forces for SPOT elements"));
  EXPECT_TRUE(tk::has_line(l, "     element No.    3    N =  0.30000E+01   M =  0.00000E+00    EPD=  0.0000E+00"));
}

TEST_F(SpotResults, SixNodeSetsWriteAreaCoordinatesAndTheirSixForces) {
  // Two welds over the same triangles, the second its weld point at a
  // corner; history of the second.
  open_deck("NNODE = 6, NREQS = 1\n5 8 10 20 30 40 50 60\n6 8 10 20 30 40 50 60\nENDELE\nGAUSS_POINTS\n6\n");
  const std::string mesh = unit(17, "m.f17");
  ele01_set& s = read(false);
  for (int i = 1; i <= 4; ++i) s.tail->gausv(i) = 0.1 * i;
  task(etask::WRTPOS);
  fio::close(17);
  auto m = rs::records(mesh);
  ASSERT_EQ(m.size(), 6u);
  for (int v : {6, 3}) EXPECT_EQ(m[1].i4(), v);
  for (int v : {8, 10, 20, 30, 40, 50, 60}) EXPECT_EQ(m[4].i4(), v);
  ASSERT_EQ(m[5].size(), 32u);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(m[5].r8(), 0.1 * i);
  for (int k = 0; k < 6; ++k) s.tail->gausv(17 + k) = k == 1 ? 3.0 : k == 2 ? -4.0 : k + 1.0;
  const std::string f16 = unit(16, "m.f16");
  outp_db::iwrit = 1;
  bool f1 = true, f2 = true;
  double time = 0.5;
  task(etask::OUTDYN, &f1, &f2, &time);
  fio::close(16);
  fio::close(21);
  auto h = rs::records(deck->dir().file("m.p21"));
  ASSERT_EQ(h.size(), 4u);
  for (int v : {1, 6, 6}) EXPECT_EQ(h[0].i4(), v);
  EXPECT_EQ(h[1].i4(), 1);
  EXPECT_EQ(text(h[1], 30), "S");
  EXPECT_EQ(h[1].s(30), "N    T_1  T_2  R_1  R_2  R_3  ");
  EXPECT_EQ(h[2].r8(), 0.5);
  for (double v : {1.0, 3.0, -4.0, 4.0, 5.0, 6.0}) EXPECT_EQ(h[3].r8(), v);
  auto r = rs::records(f16);
  ASSERT_EQ(r.size(), 2u);
  for (double v : {1.0, 5.0, 0.0}) EXPECT_EQ(r[1].r8(), v);  // T = sqrt(3^2 + 4^2)
  EXPECT_TRUE(tk::has_line(deck->listing(),
                           "     element No.    2  N =  0.10000E+01 T1 =  0.30000E+01 T2 = -0.40000E+01 R1 =  "
                           "0.40000E+01 R2 =  0.50000E+01 R3 =  0.60000E+01"));
}

// After a renumbering that puts two new nodes first, the old internal
// number 3 (label 30) is 5; a grounded spot's absent node stays 0. A node
// whose label went away stops the run.
TEST_F(SpotResults, RenumberingFollowsTheLabelsAndALostNodeStops) {
  open_deck(mixed);
  ele01_set& s = read();
  ctrl_db::echo_chnode = false;
  npo_db::oldlb = npo_db::label;
  const std::vector<int> now = {1, 2, 10, 20, 30, 40, 50, 60};
  npo_db::label.allocate(8);
  for (int i = 1; i <= 8; ++i) npo_db::label(i) = now[std::size_t(i - 1)];
  ctrl_db::npoin = 8;
  task(etask::UPDLON);
  const int want[4][2] = {{3, 4}, {5, 0}, {6, 7}, {8, 0}};
  int k = 0;
  for (const ele01* e = s.head.get(); e; e = e->next.get(), ++k)
    for (int j = 1; j <= 2; ++j) EXPECT_EQ(e->lnods(j), want[k][j - 1]) << k;

  npo_db::oldlb = npo_db::label;
  for (int i = 6; i <= 8; ++i) npo_db::label(i - 1) = npo_db::label(i);  // label 30 leaves
  npo_db::label.resize(7);
  ctrl_db::npoin = 7;
  const tk::stop_info st = tk::catch_stop([] { task(etask::UPDLON); });
  EXPECT_EQ(st.message, "UPDLO1: NODE OF SPOT ELEMENT NO LONGER EXISTS: 2");
}

// The records of a set's section as rest_el leaves them to the set input:
// the first three (marker, type and name, count) are skipped, the count
// handed on.
namespace {

std::string restore(const std::string& path, int nelem) {
  EXPECT_EQ(fio::open(51, path, {.f = fio::form::unformatted, .st = fio::status::old}), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(fio::skip_record(51), 0);
  const tk::stop_info st = tk::catch_stop([&] {
    int n = nelem;
    inpda1("RESTAR", 3, 9, n, 0, "S", esets_db::nelms(1));
  });
  fio::close(51);
  return st.message;
}

}  // namespace

TEST_F(SpotResults, ARestartSectionReadsBackToTheSameBytes) {
  open_deck(mixed);
  ele01_set& s = read();
  s.narch = 21;
  s.fmass = true;
  int k = 0;
  for (ele01* e = s.head.get(); e; e = e->next.get(), ++k)
    for (int i = 1; i <= e->gausv.size(); ++i) e->gausv(i) = 100 * k + i + 0.5;
  const std::string first = unit(50, "a.rst");
  task(etask::DUMPIN);
  fio::close(50);
  // 4 records of the set, 2 an element, the requests.
  EXPECT_EQ(rs::records(first).size(), 4u + 8u + 1u);

  ele01_db::reset();
  ASSERT_EQ(restore(first, 4), "");
  ele01_set* back = sf::find("S");
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->gauss);
  EXPECT_EQ(esets_db::nelms(1), 1);  // the set count has its own section
  const int lengths[4] = {2, 14, 1, 4};
  k = 0;
  for (const ele01* e = back->head.get(); e; e = e->next.get(), ++k) {
    ASSERT_EQ(e->gausv.size(), lengths[k]) << k;
    EXPECT_EQ(e->gausv(lengths[k]), 100 * k + lengths[k] + 0.5);
  }
  EXPECT_EQ(back->tail->numel, 4);
  const std::string second = unit(50, "b.rst");
  task(etask::DUMPIN);
  fio::close(50);
  EXPECT_EQ(tk::slurp(second), tk::slurp(first));
}

TEST_F(SpotResults, ADamagedRestartSectionStopsNamingItsRecord) {
  struct row {
    const char* what;
    int count;                  // of record 3
    void (*damage)(ele01_set&);  // of the set before its dump
    std::string message;
    bool by_hand = false;  // a section of 400 elements whose records are missing
  };
  const std::vector<row> rows = {
      {"a count of record 3 that is not that of the set", 3, [](ele01_set&) {},
       "INPDA1: THE RESTART FILE IS DAMAGED: ELEMENT COUNT 4 IN RECORD 4 OF THE SPOT SET S IS NOT IN 3 TO 3"},
      {"a count that the file does not hold", 400, [](ele01_set&) {},
       "INPDA1: THE RESTART FILE IS DAMAGED: AN ELEMENT COUNT THAT THE FILE DOES NOT HOLD IN RECORD 4 OF THE SPOT "
       "SET S",
       true},
      {"a node that the model does not have", 4, [](ele01_set& s) { s.head->next->lnods(1) = 99; },
       "RESTA1: THE RESTART FILE IS DAMAGED: NODE 99 IN RECORD 5 OF ELEMENT 2 OF THE SPOT SET IS NOT IN 1 TO 6"},
      {"a section that is not there", 4, [](ele01_set& s) { s.tail->matno = 3; },
       "RESTA1: THE RESTART FILE IS DAMAGED: SECTION POSITION 3 IN RECORD 5 OF ELEMENT 4 OF THE SPOT SET IS NOT IN 1 "
       "TO 2"},
      {"a request for a label that no element has", 4, [](ele01_set& s) { s.ngrqs(2) = 5; },
       "RESTA1: THE RESTART FILE IS DAMAGED: A REQUESTED ELEMENT THAT IS NOT IN THE SET IN RECORD 7 OF THE SPOT SET"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    open_deck(mixed);
    ele01_set& s = read();
    const std::string path = unit(50, "a.rst");
    r.damage(s);
    if (r.by_hand) {
      fio::record rec;
      wrec(50, rec.text("ELSET ", 6));
      rec.clear();
      wrec(50, rec.text("SPOT  ", 6).text("S", 30));
      rec.clear();
      wrec(50, rec.i4(400));
      rec.clear();
      wrec(50, rec.i4(2).i4(400).i4(0).i4(0).i4(2).l4(false));
    } else {
      task(etask::DUMPIN);
    }
    fio::close(50);
    ele01_db::reset();
    EXPECT_EQ(restore(path, r.count), r.message);
    EXPECT_EQ(sf::find("S"), nullptr);
  }
}
