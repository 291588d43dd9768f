// TRUSS sets outside the stress computation: lumped masses and the critical
// step from hand-worked bars, the result and history records of an elastic
// set and its listing, the renumbering of the element nodes, and the
// restart section: dump, read and dump again give the same bytes, and a
// damaged section stops naming its record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/result_files.h"
#include "testkit/testkit.h"
#include "truss/ele02_db.h"
#include "truss/elemt2.h"
#include "truss_fixture.h"

using namespace vosk;
using namespace vosk::ele02_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// A deck for the listing and the files; section 1 TRUSS of area 2 on an
// elastic material (E 200, density 5), section 2 of area 1 on a plastic
// one (E 200, density 2).
class TrussOutput : public ::testing::Test {
 protected:
  void open(int ndime, const std::vector<std::array<double, 3>>& pts) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>("");
    tk::truss_nodes(ndime, pts);
    tk::truss_section(tk::add_elastic1(1, 200.0, 0.0, 5.0), 1, 3, 2.0);
    tk::truss_section(tk::add_plastic1(2, 200.0, 0.0), 2, 3, 1.0).mtbas->prope(5) = 2.0;
    name_db::input_path = deck->dir().path().string();
    name_db::output = "m";
  }
  static void task(etask t, double* dt = nullptr, bool* f1 = nullptr, bool* f2 = nullptr, double* time = nullptr) {
    elemt2(t, esets_db::nelms, "", dt, time, nullptr, nullptr, f1, f2);
  }
  std::string unit(int u, const std::string& name) {
    const std::string path = deck->dir().file(name);
    EXPECT_EQ(fio::open(u, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    return path;
  }
  std::unique_ptr<tk::card_deck> deck;
};

}  // namespace

TEST_F(TrussOutput, MassesAndTheStepFollowTheBars) {
  // Bar 1 from node 1 to 2, initial length 3 on section 1; the current
  // lengths: 2 (1-2), 4 (1-3) and 1 (1-4).
  open(3, {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}, {0, 0, 1}});
  ele02_set& a = tk::truss_set({{1, 1, {1, 2}}}, "A");
  a.head->gausv(1) = 3.0;
  npo_db::emass = rmat(3, 4);
  npo_db::emass = 0.0;
  outp_db::sumat = 1.0;
  outp_db::iwrit = 1;
  task(etask::LUMASS);
  // 2 * 3 * 5 / 2 on every translation of both ends, 30 added to the total.
  for (int n : {1, 2})
    for (int i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(npo_db::emass(i, n), 15.0);
  EXPECT_EQ(npo_db::emass(1, 3), 0.0);
  EXPECT_DOUBLE_EQ(outp_db::sumat, 31.0);
  const std::vector<std::string> l = deck->listing();
  EXPECT_NE(std::find(l.begin(), l.end(), "  total mass for TRUSS element :  0.3000000E+02"), l.end());

  // E 200, density 2: L sqrt(2 / 200) = L / 10, the density scaled by mscal.
  ctrl_db::mscal = 1.0;
  ele02_db::reset();
  tk::truss_set({{1, 2, {1, 2}}}, "A");
  tk::truss_set({{2, 2, {1, 3}}}, "B");
  double dt = 1e30;
  task(etask::INCDLT, &dt);
  EXPECT_DOUBLE_EQ(dt, 0.2);  // the longer bar of B leaves it
  tk::truss_set({{3, 2, {1, 4}}}, "C");
  task(etask::INCDLT, &dt);
  EXPECT_DOUBLE_EQ(dt, 0.1);
  ctrl_db::mscal = 4.0;
  dt = 1e30;
  task(etask::INCDLT, &dt);
  EXPECT_DOUBLE_EQ(dt, 0.2);
}

// A frame is bounded at its joints, where bars along other directions add
// mass but not stiffness: an equilateral triangle of side 2 (section 2: E
// 200, density 2) gets (2 / sqrt 3) 2 sqrt(2 / 200), the exact limit of its
// breathing mode (omega^2 = 3 k / m, k = E A / L, m = rho A L the mass at
// each corner), where each bar alone gives 0.2; a tetrahedron of bars lies
// between 0.7 and 1 times its stable step with its lumped masses, 0.1286254
// and 0.0843548 for heights 1 and 0.1 (an eigen-solve,
// tests/truss/frame_stable_step.py).
TEST_F(TrussOutput, TheStepOfAFrameIsBoundedAtItsJoints) {
  open(3, {{0, 0, 0}, {2, 0, 0}, {1, std::sqrt(3.0), 0}});
  ctrl_db::mscal = 1.0;
  tk::truss_set({{1, 2, {1, 2}}, {2, 2, {2, 3}}, {3, 2, {3, 1}}}, "T");
  double dt = 1e30;
  task(etask::INCDLT, &dt);
  EXPECT_NEAR(dt, 0.4 / std::sqrt(3.0), 1e-14);
  for (const auto& [h, stable] : {std::pair{1.0, 0.1286254173}, std::pair{0.1, 0.0843547690}}) {
    ele02_db::reset();
    open(3, {{0, 0, 0}, {1, 0, 0}, {0.5, 0.8, 0}, {0.4, 0.3, h}});
    ctrl_db::mscal = 1.0;
    tk::truss_set({{1, 2, {1, 2}}, {2, 2, {2, 3}}, {3, 2, {3, 1}}, {4, 2, {1, 4}}, {5, 2, {2, 4}}, {6, 2, {3, 4}}}, "F");
    dt = 1e30;
    task(etask::INCDLT, &dt);
    EXPECT_LE(dt, stable) << h;
    EXPECT_GE(dt, 0.7 * stable) << h;
  }
}

TEST_F(TrussOutput, AnElasticSetWritesNoPlasticStrain) {
  open(2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  // Labels 7, 9, 11: the listing counts positions; history of 9.
  ele02_set& s = tk::truss_set({{7, 1, {1, 2}}, {9, 1, {2, 3}}, {11, 1, {1, 3}}});
  s.nreqs = 1;
  s.ngrqs = ivec(1);
  s.ngrqs(1) = 9;
  int k = 0;
  for (ele02* e = s.head.get(); e; e = e->next.get(), ++k) {
    e->gausv(3) = 10.0 * (k + 1);
    e->gausv(4) = 20.0 * (k + 1);
  }
  const std::string mesh = unit(17, "m.f17");
  task(etask::WRTPOS);
  fio::close(17);
  ASSERT_GE(s.narch, 21);
  const std::string res = unit(16, "m.f16");
  outp_db::iwrit = 1;
  bool f1 = true, f2 = true;
  double t = 0.5;
  task(etask::OUTDYN, nullptr, &f1, &f2, &t);
  fio::close(16);
  task(etask::CLOSEF);
  // head, labels, owner; the time and the record of element 9
  std::vector<rs::rec> h = rs::records(deck->dir().file("m.p21"));

  std::vector<rs::rec> m = rs::records(mesh);
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[0].i4(), 2);
  EXPECT_EQ(m[0].i4(), 3);
  std::vector<rs::rec> r = rs::records(res);
  ASSERT_EQ(r.size(), 3u);
  for (int e = 0; e < 3; ++e) {
    EXPECT_EQ(r[std::size_t(e)].r8(), 20.0 * (e + 1));
    EXPECT_EQ(r[std::size_t(e)].r8(), 10.0 * (e + 1));
    EXPECT_EQ(r[std::size_t(e)].r8(), 0.0);
  }
  ASSERT_EQ(h.size(), 5u);
  EXPECT_EQ(h[3].r8(), 0.5);
  EXPECT_EQ(h[4].r8(), 40.0);
  EXPECT_EQ(h[4].r8(), 20.0);
  EXPECT_EQ(h[4].r8(), 0.0);
  const std::vector<std::string> l = deck->listing();
  EXPECT_NE(std::find(l.begin(), l.end(), "     stresses for truss elements"), l.end());
  EXPECT_NE(std::find(l.begin(), l.end(),
                      "     element No.    3    N =  0.60000E+02   S =  0.30000E+02    EPD=  0.0000E+00"),
            l.end());
}

TEST_F(TrussOutput, RenumberingMovesTheElementNodes) {
  // Labels 1 2 7 8 9 by internal number, then 1 2 5 6 7: label 7 moves
  // from internal number 3 to 5, label 8 is gone.
  open(2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 2, 0}});
  const int before[5] = {1, 2, 7, 8, 9}, after[5] = {1, 2, 5, 6, 7};
  for (int i = 1; i <= 5; ++i) npo_db::label(i) = before[i - 1];
  ele02_set& s = tk::truss_set({{1, 1, {3, 1}}, {2, 1, {2, 1}}});
  npo_db::oldlb = npo_db::label;
  for (int i = 1; i <= 5; ++i) npo_db::label(i) = after[i - 1];
  ctrl_db::echo_chnode = false;
  task(etask::UPDLON);
  EXPECT_EQ(s.head->lnods, (std::array<int, 2>{5, 1}));
  EXPECT_EQ(s.tail->lnods, (std::array<int, 2>{2, 1}));

  // A bar on the vanished label 8 stops the run.
  ele02_db::reset();
  for (int i = 1; i <= 5; ++i) npo_db::label(i) = before[i - 1];
  tk::truss_set({{3, 1, {4, 1}}}, "T");
  npo_db::oldlb = npo_db::label;
  for (int i = 1; i <= 5; ++i) npo_db::label(i) = after[i - 1];
  EXPECT_EQ(tk::catch_stop([] { task(etask::UPDLON); }).message, "UPDLO2: NODE OF TRUSS ELEMENT NO LONGER EXISTS: 3");
}

namespace {

// The set's section as rest_el leaves it to the set input: the first three
// records skipped, the count handed on; the stop message, if any.
std::string tr_restore(const std::string& path, int nelem) {
  EXPECT_EQ(fio::open(51, path, {.f = fio::form::unformatted, .st = fio::status::old}), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(fio::skip_record(51), 0);
  const tk::stop_info st = tk::catch_stop([&] {
    int n = nelem;
    inpda2("RESTAR", 2, n, 0, "S", esets_db::nelms(2));
  });
  fio::close(51);
  return st.message;
}

ele02_set* tr_find() {
  ele02_set *anter = nullptr, *posic = nullptr;
  return srch_ele02(head, anter, posic, "S") ? posic : nullptr;
}

}  // namespace

TEST_F(TrussOutput, ARestartSectionReadsBackToTheSameBytes) {
  for (int nreqs : {0, 2}) {
    SCOPED_TRACE(nreqs);
    open(2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // An elastic, a plastic and an elastic bar.
    ele02_set& s = tk::truss_set({{5, 1, {1, 2}}, {6, 2, {2, 3}}, {4, 1, {3, 1}}}, "S");
    s.nreqs = nreqs;
    s.narch = nreqs ? 22 : 0;
    if (nreqs) {
      s.ngrqs = ivec(2);
      s.ngrqs(1) = 4;
      s.ngrqs(2) = 6;
    }
    int k = 0;
    for (ele02* e = s.head.get(); e; e = e->next.get(), ++k)
      for (int i = 1; i <= e->gausv.size(); ++i) e->gausv(i) = 100 * k + i + 0.25;
    const std::string first = unit(50, "a.rst");
    task(etask::DUMPIN);
    fio::close(50);
    EXPECT_EQ(rs::records(first).size(), 4u + 6u + (nreqs ? 1u : 0u));

    ele02_db::reset();
    ASSERT_EQ(tr_restore(first, 3), "");
    ele02_set* back = tr_find();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->nelem, 3);
    EXPECT_EQ(back->nreqs, nreqs);
    EXPECT_EQ(back->narch, nreqs ? 22 : 0);
    const int lengths[3] = {4, 8, 4};
    k = 0;
    for (const ele02* e = back->head.get(); e; e = e->next.get(), ++k) ASSERT_EQ(e->gausv.size(), lengths[k]);
    const std::string second = unit(50, "b.rst");
    task(etask::DUMPIN);
    fio::close(50);
    EXPECT_EQ(tk::slurp(second), tk::slurp(first));
  }
}

TEST_F(TrussOutput, ADamagedRestartSectionStopsNamingItsRecord) {
  struct row {
    const char* what;
    int count;                   // of record 3
    void (*damage)(ele02_set&);  // of the set before its dump
    std::string message;
  };
  const std::vector<row> rows = {
      {"a count of record 3 that is not that of the set", 2, [](ele02_set&) {},
       "INPDA2: THE RESTART FILE IS DAMAGED: ELEMENT COUNT 3 IN RECORD 4 OF THE TRUSS SET S IS NOT IN 2 TO 2"},
      {"a count that the file does not hold", 400, [](ele02_set& s) { s.nelem = 400; },
       "INPDA2: THE RESTART FILE IS DAMAGED: AN ELEMENT COUNT THAT THE FILE DOES NOT HOLD IN RECORD 4 OF THE TRUSS "
       "SET S"},
      {"a history unit out of its range", 3, [](ele02_set& s) { s.narch = 41; },
       "INPDA2: THE RESTART FILE IS DAMAGED: HISTORY UNIT 41 IN RECORD 4 OF THE TRUSS SET S IS NOT 0 OR IN 21 TO 40"},
      {"a node that the model does not have", 3, [](ele02_set& s) { s.head->next->lnods[1] = 99; },
       "RESTA2: THE RESTART FILE IS DAMAGED: NODE 99 IN RECORD 5 OF ELEMENT 2 OF THE TRUSS SET IS NOT IN 1 TO 3"},
      {"a section that is not there", 3, [](ele02_set& s) { s.tail->matno = 3; },
       "RESTA2: THE RESTART FILE IS DAMAGED: SECTION POSITION 3 IN RECORD 5 OF ELEMENT 3 OF THE TRUSS SET IS NOT IN 1 "
       "TO 2"},
      {"a state of the length of another material", 3, [](ele02_set& s) { s.head->matno = 2; },
       "RESTA2: THE RESTART FILE IS DAMAGED: A RECORD OF ANOTHER LENGTH IN RECORD 6 OF ELEMENT 1 OF THE TRUSS SET"},
      {"a request for a label that no element has", 3, [](ele02_set& s) { s.ngrqs(1) = 8; },
       "RESTA2: THE RESTART FILE IS DAMAGED: A REQUESTED ELEMENT THAT IS NOT IN THE SET IN RECORD 7 OF THE TRUSS SET"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    open(2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    ele02_set& s = tk::truss_set({{5, 1, {1, 2}}, {6, 2, {2, 3}}, {4, 1, {3, 1}}}, "S");
    s.nreqs = 1;
    s.ngrqs = ivec(1);
    s.ngrqs(1) = 6;
    const std::string path = unit(50, "a.rst");
    r.damage(s);
    if (s.nelem == 400) {
      // the section's first records as a dump of 400 elements would start
      fio::record rec;
      wrec(50, rec.text("ELSET ", 6));
      rec.clear();
      wrec(50, rec.text("TRUSS ", 6).text("S", 30));
      rec.clear();
      wrec(50, rec.i4(400));
      rec.clear();
      wrec(50, rec.i4(400).i4(0).i4(0));
    } else {
      task(etask::DUMPIN);
    }
    fio::close(50);
    ele02_db::reset();
    EXPECT_EQ(tr_restore(path, r.count), r.message);
    EXPECT_EQ(tr_find(), nullptr);
  }
}
