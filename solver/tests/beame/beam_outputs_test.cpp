// BEAM sets outside the force pass: lumped masses and inertias of hand-
// worked elements (the size rule, a local system, three nodes), the mesh,
// history and result records read by the test reader of result files and
// the listing table, a history request the set lacks, the renumbering of
// the element nodes (an element on a vanished node leaves the set), and the
// restart section: dump, read and dump again give the same bytes, and a
// damaged section stops naming its record.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "beam_model.h"
#include "beame/elemt8.h"
#include "input/fio.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/outp_db.h"
#include "testkit/result_files.h"

using namespace vosk;
using namespace vosk::ele08_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// Fixture for sets that are worked on through the dispatcher. build() leaves the set in the member
// `set`, setup() computes on it there, and enlist() moves it into the module's list, after which
// `set` is empty. The order is therefore build, setup, enlist; from then on the set is reached
// through the_set() and nth(), not through setup() or element().
struct Beam8Outputs : tk::beam_model {
  // The set of build() as the module's only set.
  void enlist() {
    // The list is emptied first, so that the set added next is both its head and its tail whatever
    // an earlier row of the same test left there.
    ele08_db::reset();
    add_ele08(std::move(set), head, tail);
  }
  ele08_set& the_set() { return *head; }
  // Element at place pos of the enlisted set, counted from 1. The walk does not look for the end
  // of the list, so pos must not exceed the element count.
  ele08& nth(int pos) {
    ele08* e = head->head.get();
    for (int k = 1; k < pos; ++k) e = e->next.get();
    return *e;
  }
  // Sends one task through the dispatcher with the arguments these tests do not need left null.
  // The flags and the time go in as pointers, so a caller lends locals that outlive the call.
  static void task(etask t, bool* f1 = nullptr, bool* f2 = nullptr, double* time = nullptr) {
    elemt8(t, esets_db::nelms, "", nullptr, time, nullptr, nullptr, f1, f2);
  }
  // Opens unit u on a file in the deck's own directory and returns the path. Status replace lets
  // the rows of a test use one name again. The caller closes the unit before the file is read
  // back.
  std::string unit(int u, const std::string& name) {
    const std::string path = deck->dir().file(name);
    EXPECT_EQ(fio::open(u, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    return path;
  }
};

}  // namespace

// A translation gets rho A times the node's share of the length: 2 * 1 for the long element, 2 *
// 0.1 for the short one and 2 * 4/3 at the middle one of three nodes.
TEST_F(Beam8Outputs, MassesAndInertiasOfHandWorkedElements) {
  // The section: rho A = 2, rho I2 = rho I3 = 1 / 6, sqrt(A / (2 I)) = sqrt 6.
  struct row {
    const char* what;
    std::vector<std::array<double, 3>> x;
    std::string cards;
    int nnode, ngaus, axesc;
    std::vector<std::array<double, 6>> mass;  // per node
    // The mass in one direction summed over the nodes, which is rho A times the length: 2 * 2 = 4,
    // or 2 * 0.2 = 0.4 for the short element.
    double total;
    std::string listed;  // the total as listed
  };
  const double s = 1.0 / 6.0;
  const std::vector<row> rows = {
      // jac 1 >= 1 / sqrt 6: the bending inertias 1^2 rho A / 2 = 1, torsion
      // their sum, the bending ones times 4, on half the length each
      {"long", {{0, 0, 0}, {2, 0, 0}}, "1 1 1 2\nENDELE\nEND_SET\n", 2, 1, 0,
       {{2, 2, 2, 2, 4, 4}, {2, 2, 2, 2, 4, 4}}, 4.0, "  0.4000000E+01"},
      // jac 0.1 < 1 / sqrt 6: the section's inertias 1/6 on the share 0.1
      {"short", {{0, 0, 0}, {0.2, 0, 0}}, "1 1 1 2\nENDELE\nEND_SET\n", 2, 2, 0,
       {{0.2, 0.2, 0.2, 0.2 * s, 0.4 * s, 0.4 * s}, {0.2, 0.2, 0.2, 0.2 * s, 0.4 * s, 0.4 * s}}, 0.4, "  0.4000000E+00"},
      // the section axes turned by 90 degrees about z: torsion and the first
      // bending inertia change places in the nodal axes
      {"turned", {{0, 0, 0}, {2, 0, 0}}, "1 1 1 2\nENDELE\nLOCALS\nIEL = 1\n90 0 0\nENDLOC\nEND_SET\n", 2, 1, 1,
       {{2, 2, 2, 4, 2, 4}, {2, 2, 2, 4, 2, 4}}, 4.0, "  0.4000000E+01"},
      // three nodes: the shares 1/3, 4/3, 1/3 of the length 2
      {"three nodes", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, "1 1 1 2 3\nENDELE\nEND_SET\n", 3, 2, 0,
       {{2. / 3, 2. / 3, 2. / 3, 2. / 3, 4. / 3, 4. / 3},
        {8. / 3, 8. / 3, 8. / 3, 8. / 3, 16. / 3, 16. / 3},
        {2. / 3, 2. / 3, 2. / 3, 2. / 3, 4. / 3, 4. / 3}},
       4.0, "  0.4000000E+01"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    build(r.x, r.cards, r.nnode, r.ngaus, r.axesc);
    setup();
    ASSERT_EQ(istop, 0);
    enlist();
    npo_db::emass = rmat(6, int(r.x.size()));
    npo_db::emass.fill(0.0);
    // Starting from 1 and not 0 tells adding from overwriting: the long element must leave 5, not
    // 4.
    outp_db::sumat = 1.0;
    // The listing is switched on just for this task, because the line with the total is looked up
    // below.
    outp_db::iwrit = 1;
    task(etask::LUMASS);
    outp_db::iwrit = 0;
    for (int n = 1; n <= int(r.x.size()); ++n)
      for (int i = 1; i <= 6; ++i)
        EXPECT_NEAR(npo_db::emass(i, n), r.mass[std::size_t(n - 1)][std::size_t(i - 1)], 1e-14) << i << " " << n;
    EXPECT_NEAR(outp_db::sumat, 1.0 + r.total, 1e-14);
    // build() made a new deck for this row, so a match belongs to this row's set. The result is
    // empty when no line matches, hence the assertion before l[0].
    const std::vector<std::string> l = listing_from("  Total mass for Beam element :");
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0], "  Total mass for Beam element :" + r.listed);
  }
}

TEST_F(Beam8Outputs, ResultsAndHistoriesReadBackWithTheirCodes) {
  // Elements 3 (nodes 1, 2) and 5 (nodes 2, 3) of two points; the nodes are
  // labelled 10, 20, 30. Codes 52 (element 5, point 2) and 31.
  build({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, "3 1 1 2\n5 1 2 3\nENDELE\nEND_SET\n", 2, 2, 0);
  setup();
  enlist();
  ele08_set& s = the_set();
  // The requests are put in against the order of the list, element 5 before element 3, so the
  // history must follow the requests and not the elements.
  s.nreqs = 2;
  s.ngrqs = ivec(2);
  s.ngrqs(1) = 52;
  s.ngrqs(2) = 31;
  // build() labelled the nodes 1, 2, 3. With labels that differ from the internal numbers, the
  // mesh check shows which of the two is written: 10 20 and 20 30.
  for (int n = 1; n <= 3; ++n) npo_db::label(n) = 10 * n;
  for (int k = 1; k <= 2; ++k)
    for (int g = 1; g <= 2; ++g) {
      // Each value spells out its own place: 223 is the second element, point 2, component 3. A
      // swapped index shows in the number itself. These values and the fractions below are exact
      // in binary, so they can be compared without a tolerance.
      for (int i = 1; i <= 6; ++i) nth(k).stres(i, g) = 100 * k + 10 * g + i;
      nth(k).epdef(g) = 0.25 * g * k;
      nth(k).sedef(g) = 1.0 - 0.125 * g;
    }
  name_db::input_path = deck->dir().path().string();
  name_db::output = "m";
  const std::string mesh = unit(17, "m.f17");
  task(etask::WRTPOS);
  fio::close(17);
  const std::string results = unit(16, "m.f16");
  outp_db::iwrit = 1;
  // The first pass raises just the first flag, the second pass both. The history must hold both
  // times, while the results file gets the records of one pass, so the first flag drives the
  // histories and the second the results.
  for (const auto& [t, both] : {std::pair{0.5, false}, std::pair{0.75, true}}) {
    bool f1 = true, f2 = both;
    double tt = t;
    task(etask::OUTDYN, &f1, &f2, &tt);
  }
  outp_db::iwrit = 0;
  fio::close(16);
  // The test does not open the history file itself; the set's tasks do and leave its unit in
  // narch. The name is asked for while the unit is open, and closing comes before the reader opens
  // the file.
  ASSERT_GE(s.narch, 21);
  const std::string history = fio::name_of(s.narch);
  fio::close(s.narch);

  // The set name fills a field of 30 characters: 5 letters and 25 blanks.
  const std::string name = "FRAME" + std::string(25, ' ');
  rs::cursor c(mesh);
  rs::rec& m1 = c.next();
  rs::set_block b;
  b.type = m1.i4();
  b.nelem = m1.i4();
  b.name = m1.s(30);
  c.end_of(m1);
  rs::beam_set(c, b);
  EXPECT_TRUE(c.done());
  EXPECT_EQ(b.type, 8);
  EXPECT_EQ(b.nelem, 2);
  EXPECT_EQ(b.name, name);
  const rs::beam_mesh m = rs::beam_of(b);
  // Two nodes, eight values a point (six stresses, EPD and Lambd) and two points.
  EXPECT_EQ((std::vector<int>{m.nnode, m.nvals, m.ngaus}), (std::vector<int>{2, 8, 2}));
  EXPECT_EQ(m.elements, (std::vector<std::vector<int>>{{1, 10, 20}, {1, 20, 30}}));

  const rs::solag_history h = rs::read_beam_history(history);
  EXPECT_EQ(h.requests, (std::vector<int>{52, 31}));
  EXPECT_EQ(h.code, 8);
  EXPECT_EQ(h.owner, name);
  EXPECT_EQ(h.names, (std::vector<std::string>{"N    ", "Q_2  ", "Q_3  ", "M_T  ", "M_2  ", "M_3  ", "EPD  ", "Lambd"}));
  EXPECT_EQ(h.times, (std::vector<double>{0.5, 0.75}));
  // The state does not change between the two passes, so both times show the same rows: code 52
  // gives 221 to 226, code 31 gives 111 to 116.
  for (const auto& out : h.points)
    EXPECT_EQ(out, (std::vector<std::vector<double>>{{221, 222, 223, 224, 225, 226, 1.0, 0.75},
                                                      {111, 112, 113, 114, 115, 116, 0.25, 0.875}}));

  const std::vector<rs::rec> r = rs::records(results);
  ASSERT_EQ(r.size(), 4u);
  for (int k = 1; k <= 2; ++k)
    for (int g = 1; g <= 2; ++g) {
      // One record a point, the points of an element together: element 2, point 1 is at index 2.
      // The record is copied because reading moves its position. Its 64 bytes are eight doubles.
      rs::rec q = r[std::size_t(2 * (k - 1) + g - 1)];
      ASSERT_EQ(q.size(), 64u);
      std::vector<double> v;
      while (q.left() >= 8) v.push_back(q.r8());
      std::vector<double> want;
      for (int i = 1; i <= 6; ++i) want.push_back(100 * k + 10 * g + i);
      want.push_back(0.25 * g * k);
      want.push_back(1.0 - 0.125 * g);
      EXPECT_EQ(v, want) << k << " " << g;
    }

  const std::vector<std::string> l = listing_from("     stresses for beam elements");
  ASSERT_GE(l.size(), 8u);
  EXPECT_EQ(l[1], "");
  EXPECT_EQ(l[2], "");
  EXPECT_EQ(l[3], "      element no.    3");
  EXPECT_EQ(l[4], "      ----------------");
  EXPECT_EQ(l[5], " g.p.     n          q2          q3          mt          m2          m3          epd       a/a0");
  EXPECT_EQ(l[6], "  1   0.1110E+03  0.1120E+03  0.1130E+03  0.1140E+03  0.1150E+03  0.1160E+03  0.2500E+00 0.87500");
}

// A code is ten times the element label plus the point. 71 names an element that is not there, 33
// a third point where the elements have two, and 30 point 0, although points count from 1.
TEST_F(Beam8Outputs, AHistoryRequestTheSetLacksStopsAtTheMeshRecords) {
  for (const int code : {71, 33, 30}) {
    SCOPED_TRACE(code);
    build({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, "3 1 1 2\n5 1 2 3\nENDELE\nEND_SET\n", 2, 2, 0);
    setup();
    enlist();
    the_set().nreqs = 1;
    the_set().ngrqs = ivec(1);
    the_set().ngrqs(1) = code;
    name_db::input_path = deck->dir().path().string();
    name_db::output = "m";
    unit(17, "m.f17");
    const tk::stop_info st = tk::catch_stop([] { task(etask::WRTPOS); });
    // The unit is closed after the stop as well, so that the next code can open it again.
    fio::close(17);
    EXPECT_EQ(st.message, "MASEL8: BEAM SET FRAME: THE REQUESTED POINT " + std::to_string(code) + " NAMES POINT " +
                              std::to_string(code % 10) + " OF ELEMENT " + std::to_string(code / 10) +
                              ", WHICH THE SET DOES NOT HOLD");
  }
}

// Element 2 is the one on label 8, so it goes. Label 9 vanishes too, but no element uses that
// node. Elements 1 and 3 keep their labels and their order, with node 3 turned into node 5.
TEST_F(Beam8Outputs, RenumberingMovesTheNodesAndDropsAnElementOnAVanishedNode) {
  // Labels 1 2 7 8 by internal number, then 1 2 5 6 7: label 7 moves from
  // internal number 3 to 5, label 8 is gone.
  build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 0, 0}}, "1 1 1 3\n2 1 4 2\n3 1 3 2\nENDELE\nEND_SET\n", 2, 1,
        0);
  enlist();
  const int before[5] = {1, 2, 7, 8, 9}, after[5] = {1, 2, 5, 6, 7};
  for (int i = 1; i <= 5; ++i) npo_db::label(i) = before[i - 1];
  // The old labels must be saved before the new ones overwrite them, since the translation goes
  // from old number to label to new number.
  npo_db::oldlb = npo_db::label;
  for (int i = 1; i <= 5; ++i) npo_db::label(i) = after[i - 1];
  task(etask::UPDLON);
  ele08_set& s = the_set();
  EXPECT_EQ(s.nelem, 2);
  std::vector<std::array<int, 3>> kept;
  for (const ele08* e = s.head.get(); e; e = e->next.get()) kept.push_back({e->numel, e->lnods(1), e->lnods(2)});
  EXPECT_EQ(kept, (std::vector<std::array<int, 3>>{{1, 1, 5}, {3, 5, 2}}));
  // The element removed stood in the middle, so the tail must still be the last one.
  EXPECT_EQ(s.tail->numel, 3);
}

namespace {

// The set's section as rest_el leaves it to the set input: the first three
// records skipped, the count handed on; the stop message, if any.
std::string br_restore(const std::string& path, int nelem) {
  EXPECT_EQ(fio::open(51, path, {.f = fio::form::unformatted, .st = fio::status::old}), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(fio::skip_record(51), 0);
  const tk::stop_info st = tk::catch_stop([&] {
    // The count comes from the caller and not from the file, which lets a test hand on a wrong
    // one. A read without a stop returns an empty message.
    int n = nelem;
    inpda8("RESTAR", n, npo_db::eule0, npo_db::euler, npo_db::coord, 0, "S", esets_db::nelms(8));
  });
  fio::close(51);
  return st.message;
}

// Three elements of two points, labels 5, 6, 4, with their state set.
void br_state(ele08_set& s) {
  s.sname = "S";
  int k = 0;
  for (ele08* e = s.head.get(); e; e = e->next.get(), ++k) {
    for (int g = 1; g <= s.ngaus; ++g) {
      for (int i = 1; i <= 6; ++i) {
        e->stres(i, g) = 100 * k + 10 * g + i + 0.25;
        e->stran(i, g) += 0.001 * (k + g + i);
      }
      e->epdef(g) = 0.5 * k + g;
      e->sedef(g) = 1.0 + 0.01 * (k + g);
    }
  }
}

}  // namespace

// Comparing two dumps covers the whole section, including state that is not checked field by
// field. The labels 5, 6, 4 are out of order, so a reader that sorted them would be noticed.
TEST_F(Beam8Outputs, ARestartSectionReadsBackToTheSameBytes) {
  struct row {
    const char* what;
    std::string cards;
    int nnode, axesc, nreqs;
  };
  const std::vector<row> rows = {
      {"two nodes, nodal axes", "5 1 1 2\n6 1 2 3\n4 1 3 1\nENDELE\nEND_SET\n", 2, 0, 0},
      {"two nodes, a local system, requests",
       "5 1 1 2\n6 1 2 3\n4 1 3 1\nENDELE\nLOCALS\nIEL = 5\n10 20 30\nIEL = 6\n0 0 0\nIEL = 4\n40 0 0\nENDLOC\n"
       "END_SET\n",
       2, 1, 2},
      {"three nodes", "5 1 1 2 3\n6 1 3 4 5\nENDELE\nEND_SET\n", 3, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}}, r.cards, r.nnode, 2, r.axesc);
    setup();
    ASSERT_EQ(istop, 0);
    enlist();
    ele08_set& s = the_set();
    br_state(s);
    s.nreqs = r.nreqs;
    s.narch = r.nreqs ? 22 : 0;
    if (r.nreqs) {
      s.ngrqs = ivec(2);
      // Point 2 of element 4 and point 1 of element 6; both must exist in the set, or the read
      // would stop.
      s.ngrqs(1) = 42;
      s.ngrqs(2) = 61;
    }
    const std::string first = unit(50, "a.rst");
    task(etask::DUMPIN);
    fio::close(50);
    const int nelem = s.nelem;
    // Five records for the set, two for each element and one more when there are requests: 5 + 6 +
    // 1 = 12 for the row with a local system.
    EXPECT_EQ(rs::records(first).size(), 5u + 2u * unsigned(nelem) + (r.nreqs ? 1u : 0u));

    // `s` refers to the set dropped here and must not be used below; nelem was copied for that
    // reason.
    ele08_db::reset();
    ASSERT_EQ(br_restore(first, nelem), "");
    ASSERT_NE(head, nullptr);
    ele08_set& back = *head;
    EXPECT_EQ(back.sname, "S");
    EXPECT_EQ(back.nelem, nelem);
    EXPECT_EQ(back.nnode, r.nnode);
    EXPECT_EQ(back.axesc, r.axesc);
    EXPECT_EQ(back.nreqs, r.nreqs);
    EXPECT_EQ(back.narch, r.nreqs ? 22 : 0);
    // The tail is a pointer and has to be rebuilt while reading; it must be the last element, the
    // third or the second.
    EXPECT_EQ(back.tail, nelem == 3 ? back.head->next->next.get() : back.head->next.get());
    const std::string second = unit(50, "b.rst");
    task(etask::DUMPIN);
    fio::close(50);
    // A plain truth check keeps a failure from printing two binary files.
    EXPECT_TRUE(tk::slurp(second) == tk::slurp(first));
  }
}

TEST_F(Beam8Outputs, ADamagedRestartSectionStopsNamingItsRecord) {
  const std::string damaged = "THE RESTART FILE IS DAMAGED: ";
  struct row {
    const char* what;
    int count;                   // of record 3
    // The damage is done to the live set and not to the bytes, so the dump writes well-formed
    // records in which just one value is wrong.
    void (*damage)(ele08_set&);  // of the set before its dump
    std::string message;
  };
  // The limits come from the model: three elements, five nodes and two sections, of which section
  // 2 exists but is of type SHREV1. Request 91 would need an element 9.
  const std::vector<row> rows = {
      {"a count that the file does not hold", 400, [](ele08_set&) {},
       "INPDA8: " + damaged + "AN ELEMENT COUNT THAT THE FILE DOES NOT HOLD IN RECORD 4 OF THE BEAM SET S"},
      {"a count above the elements written", 4, [](ele08_set&) {},
       "INPDA8: " + damaged + "AN ELEMENT COUNT THAT THE FILE DOES NOT HOLD IN RECORD 4 OF THE BEAM SET S"},
      {"a node count of no element", 3, [](ele08_set& s) { s.nnode = 4; },
       "INPDA8: " + damaged + "NODE COUNT 4 IN RECORD 4 OF THE BEAM SET S IS NOT IN 2 TO 3"},
      {"a history unit out of its range", 3, [](ele08_set& s) { s.narch = 41; },
       "INPDA8: " + damaged + "HISTORY UNIT 41 IN RECORD 4 OF THE BEAM SET S IS NOT 0 OR IN 21 TO 40"},
      {"a node that the model does not have", 3, [](ele08_set& s) { s.head->next->lnods(2) = 99; },
       "RESTA8: " + damaged + "NODE 99 IN RECORD 6 OF ELEMENT 2 OF THE BEAM SET S IS NOT IN 1 TO 5"},
      {"a section that is not there", 3, [](ele08_set& s) { s.tail->matno = 3; },
       "RESTA8: " + damaged + "SECTION POSITION 3 IN RECORD 6 OF ELEMENT 3 OF THE BEAM SET S IS NOT IN 1 TO 2"},
      {"a section of another element type", 3, [](ele08_set& s) { s.tail->matno = 2; },
       "RESTA8: " + damaged + "A SECTION THAT IS NOT A BEAM SECTION IN RECORD 6 OF ELEMENT 3 OF THE BEAM SET S"},
      {"a request for a label that no element has", 3, [](ele08_set& s) { s.ngrqs(1) = 91; },
       "RESTA8: " + damaged + "A REQUESTED POINT 91 THAT IS NOT IN THE SET IN RECORD 8 OF THE BEAM SET S"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}}, "5 1 1 2\n6 1 2 3\n4 1 3 1\nENDELE\nEND_SET\n", 2,
          2, 0);
    setup();
    enlist();
    ele08_set& s = the_set();
    br_state(s);
    s.nreqs = 1;
    s.ngrqs = ivec(1);
    // A valid request, point 1 of element 6, so that the rows which do not touch it cannot stop
    // because of it.
    s.ngrqs(1) = 61;
    const std::string path = unit(50, "a.rst");
    r.damage(s);
    task(etask::DUMPIN);
    fio::close(50);
    ele08_db::reset();
    EXPECT_EQ(br_restore(path, r.count), r.message);
    // A stop halfway must not leave a partly read set in the list.
    EXPECT_EQ(head, nullptr);
  }
}
