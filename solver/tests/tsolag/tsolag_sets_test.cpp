// TSOLAG sets: the set input of a thermal strategy (defaults, the options
// that depend on each other, the echo, the stops, a set continued by a
// second block with the caller's element count), the dispatcher (named-set
// protocol, the tasks TSOLAG does not answer, the deletion of the sets a
// renumbering emptied) and the mesh tasks of both thermal solids (boundary
// faces, node list, sections, the connectivity turned by the shortest edge).
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "remesh/meshmo_db.h"
#include "solag/solag_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"
#include "tsolag/ele27_db.h"
#include "tsolag/elem27.h"
#include "tssolag/ele28_db.h"

using namespace vosk;
using namespace vosk::ele27_db;
namespace tk = vosk::testkit;

namespace {

// Sections: 1 SOLID on a thermo-elastic material (type 4), 2 SOLID on an
// elastic material (type 1), 3 SOLID without base material; two bricks of
// nodes 101-108 and 201-208.
class TsolagSets : public ::testing::Test {
 protected:
  void open(const std::string& cards, bool thermal = true) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    tk::solag_boxes b;
    b.add({10, 0, 0}, {0, 10, 0}, {0, 0, 1});
    b.add({10, 0, 0}, {0, 10, 0}, {0, 0, 1});
    b.nodes();
    mat_dba::mater& thermo = tk::add_material(1, 4, {}, std::vector<double>(40, 1.0));
    mat_dba::mater& elastic = tk::add_elastic1(2, 210000, 0.3);
    tk::solag_section(1, 0, &thermo);
    tk::solag_section(2, 0, &elastic);
    tk::solag_section(3, 0, nullptr);
    ctrl_db::therm = thermal;
  }
  tk::stop_info read(const std::string& name = "HOT") {
    return tk::catch_stop([&] { inpd27("INPUT", nel, 1, name, nelms); });
  }
  static ele27_set* find(const std::string& name) {
    ele27_set *anter = nullptr, *posic = nullptr;
    bool found = false;
    srch_ele27(head, anter, posic, name, found);
    return posic;
  }
  std::unique_ptr<tk::card_deck> deck;
  int nelms = 0;
  int nel = 0;
};

const std::string card1 = "1 1 101 102 103 104 105 106 107 108";
const std::string card2 = "2 1 201 202 203 204 205 206 207 208 10 20 30";

}  // namespace

TEST_F(TsolagSets, AnOptionsCardWithoutKeywordsGivesTheDefaults) {
  open("OPTIONS\n" + card1 + "\n" + card2 + "\nEND_ELEMENTS\nNEXT\n");
  ASSERT_FALSE(read().stopped);
  EXPECT_EQ(nelms, 1);
  EXPECT_EQ(nel, 2);
  ele27_set* s = find("HOT");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ngaus, 8);
  EXPECT_EQ(s->nreqs, 0);
  EXPECT_EQ(s->locax, 0);
  EXPECT_EQ(s->btscal, 1.0);
  EXPECT_TRUE(s->bbar);
  EXPECT_FALSE(s->shell || s->check || s->stabl || s->small || s->gauss);
  EXPECT_EQ(s->fstab, 0.0);
  EXPECT_EQ(s->gpc.size(1), 3);
  EXPECT_EQ(s->gpc.size(2), 8);
  const ele27& b = *s->tail;
  EXPECT_EQ(s->head->angle, (fvec<double, 3>{{0, 0, 0}}));  // a card of ten numbers
  EXPECT_EQ(b.angle, (fvec<double, 3>{{10, 20, 30}}));
  EXPECT_FALSE(b.nfdas.allocated() || b.jacin.allocated() || b.gausv.allocated());
  // The echo: I10, I3, 8I7, 3F10.4.
  const std::vector<std::string> l = deck->listing();
  EXPECT_GE(tk::line_at(l, "  ELEMENT MAT           NODE NUMBERS           angles"), 0);
  EXPECT_GE(tk::line_at(l, "         2  1    201    202    203    204    205    206    207    208   10.0000   "
                           "20.0000   30.0000"),
            0);
}

TEST_F(TsolagSets, OptionsThatDependOnEachOther) {
  struct row {
    std::string options;
    bool shell, check, stabl, bbar;
    int locax;
    double fstab;
    std::vector<std::string> lines;
  } rows[] = {
      {"STABIL", false, false, true, true, 0, 0.0005, {}},
      {"FACTOR=0.3", false, false, false, true, 0, 0.0, {}},
      {"STABIL, FACTOR=0.3", false, false, true, true, 0, 0.3, {}},
      {"CHECK", false, false, false, true, 0, 0.0, {}},
      {"SHELL, CHECK",
       true,
       true,
       false,
       true,
       3,
       0.0,
       {"         SHELL option: Assumed transverse shear strains will be used",
        "         CHECK option: Connectivities order will be checked"}},
      {"SHELL, LOCAL=2", true, false, false, true, 2, 0.0, {}},
      {"LOCAL=7",
       false,
       false,
       false,
       true,
       3,
       0.0,
       {"     Error in the definition of local system", "     Invalid axis:   7 Default value used (3)"}},
      {"NOBBAR", false, false, false, false, 0, 0.0, {" BBAR formulation dissabled "}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.options);
    reset();
    open(r.options + "\n" + card2 + "\nEND_ELEMENTS\nNEXT\n");
    ASSERT_FALSE(read().stopped);
    ele27_set* s = find("HOT");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->shell, r.shell);
    EXPECT_EQ(s->check, r.check);
    EXPECT_EQ(s->stabl, r.stabl);
    EXPECT_EQ(s->bbar, r.bbar);
    EXPECT_EQ(s->locax, r.locax);
    EXPECT_EQ(s->fstab, r.fstab);
    const std::vector<std::string> l = deck->listing();
    for (const std::string& line : r.lines) EXPECT_TRUE(tk::has_line(l, line)) << line;
    // A solid-shell keeps only the first angle and has its shear arrays.
    const ele27& e = *s->head;
    EXPECT_EQ(e.angle, r.shell ? (fvec<double, 3>{{10, 0, 0}}) : (fvec<double, 3>{{10, 20, 30}}));
    EXPECT_EQ(e.nfdas.allocated(), r.shell);
    if (r.shell) {
      EXPECT_EQ(e.jacin.size(3), 8);
    }
  }
}

TEST_F(TsolagSets, InputErrorsStopTheRun) {
  struct row {
    std::string cards;
    bool thermal;
    std::string message;
  } rows[] = {
      {"OPTIONS\n" + card1 + "\nEND_ELEMENTS\n", false, "TSOLAG: ONLY FOR THERMO-MECHAN PROB"},
      {"NGAUS=6\n" + card1 + "\nEND_ELEMENTS\n", true, "TSOLAG: NGAUS must be 4 or 8"},
      {"NNODE=4\n" + card1 + "\nEND_ELEMENTS\n", true, "TSOLAG: NNODE must be 8"},
      {"BTSCAL=0\n" + card1 + "\nEND_ELEMENTS\n", true, "TSOLAG: BTSCAL must be positive"},
      {"OPTIONS\n1 9 101 102 103 104 105 106 107 108\nEND_ELEMENTS\n", true, "ELMD27: Invalid Section Number used"},
      {"OPTIONS\n1 2 101 102 103 104 105 106 107 108\nEND_ELEMENTS\n", true, "ELMD27: Invalid Mat. type for TSOLAG"},
      {"OPTIONS\n1 3 101 102 103 104 105 106 107 108\nEND_ELEMENTS\n", true,
       "ELMD27: TSOLAG needs a base material of type 4"},
      {"OPTIONS\n1 1 101 102 103 104 105 106 107 0\nEND_ELEMENTS\n", true,
       "ELMD27: NODE LABEL OF AN ELEMENT NOT FOUND: 0"},
      // eight points: point 9 is one of a second element
      {"NREQS = 1\n" + card1 + "\nEND_ELEMENTS\nGAUSS_POINTS\n9\n", true,
       "INPD27: REQUESTED GAUSS POINT 9 NAMES ELEMENT 2, WHICH SET HOT DOES NOT HOLD"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    open(r.cards, r.thermal);
    const tk::stop_info st = read();
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
    EXPECT_EQ(find("HOT"), nullptr);
  }
  open("");
  EXPECT_EQ(tk::catch_stop([&] { inpd27("OUTPUT", nel, 1, "HOT", nelms); }).message, "INPD27: NON-EXISTENT TASK .");
}

TEST_F(TsolagSets, ASecondBlockOfTheNameAppendsAndCorrectsTheCount) {
  open("NGAUS=4, STABIL\n" + card1 + "\nEND_ELEMENTS\n" + card2 + "\nEND_ELEMENTS\nLAST\n");
  ASSERT_FALSE(read().stopped);
  esets_db::nelms(27) = nelms;
  esets_db::elsets();
  int istop = 0;
  elemnt(etask::GAUSSC, {.istop = &istop});  // the first strategy's set-up
  ele27_set* s = find("HOT");
  ASSERT_NE(s, nullptr);
  s->head->dvol(1) = -1.0;  // to see that the set-up is not repeated for it
  nel = 100;  // the caller's count of every element read so far
  ASSERT_FALSE(read("HOT  ").stopped);
  EXPECT_EQ(nelms, 1);
  EXPECT_EQ(nel, 101);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_EQ(s->ngaus, 4);
  EXPECT_TRUE(s->stabl);
  EXPECT_EQ(s->tail->numel, 2);
  // The appended element gets its geometry at the next set-up: four
  // points of the 10 x 10 x 1 box.
  elemnt(etask::GAUSSC, {.istop = &istop});
  EXPECT_EQ(istop, 0);
  EXPECT_TRUE(s->gauss);
  EXPECT_EQ(s->head->dvol(1), -1.0);
  for (int g = 1; g <= 4; ++g) EXPECT_NEAR(s->tail->dvol(g), 25.0, 1e-12) << g;
  EXPECT_NEAR(s->tail->bmthg(7, 3), 25.0, 1e-12);  // a quarter of the top face
}

namespace {

using conn = std::array<int, 8>;

// Nodes 1..n with labels 10, 20, ... at (k, 0, 0).
void line_nodes(int n) {
  std::vector<int> labels;
  std::vector<tk::point3> pts;
  for (int k = 1; k <= n; ++k) {
    labels.push_back(10 * k);
    pts.push_back({double(k), 0, 0});
  }
  tk::solag_nodes(labels, pts);
}

// A set of either type with the given elements (section positions from
// matnos or 1), appended to its type and counted.
template <class Set, class Elem>
Set& add_set(std::unique_ptr<Set>& head, Set*& tail, int type, const std::string& name,
             const std::vector<conn>& elems, std::vector<int> matnos = {}) {
  auto s = std::make_unique<Set>();
  s->sname = name;
  for (std::size_t k = 0; k < elems.size(); ++k) {
    auto e = std::make_unique<Elem>();
    e->numel = int(k) + 1;
    e->matno = k < matnos.size() ? matnos[k] : 1;
    for (int i = 1; i <= 8; ++i) e->lnods(i) = elems[k][std::size_t(i - 1)];
    append_chain(s->head, s->tail, std::move(e));
  }
  s->nelem = int(elems.size());
  Set& r = *s;
  append_chain(head, tail, std::move(s));
  esets_db::nelms(type) += 1;
  esets_db::elsets();
  return r;
}

ele27_set& add27(const std::string& name, const std::vector<conn>& elems, std::vector<int> matnos = {}) {
  return add_set<ele27_set, ele27>(head, tail, 27, name, elems, std::move(matnos));
}

std::vector<std::array<int, 4>> segments() {
  std::vector<std::array<int, 4>> out;
  for (const srf_seg* g = surf_db::surfa->head.get(); g; g = g->next.get())
    out.push_back({g->nodes(1), g->nodes(2), g->nodes(3), g->nodes(4)});
  return out;
}

const conn unit{1, 2, 3, 4, 5, 6, 7, 8};
const conn beside{2, 9, 10, 3, 6, 11, 12, 7};  // shares the face 2, 3, 7, 6 of unit

}  // namespace

TEST_F(TsolagSets, TheDispatcher) {
  open("");
  line_nodes(12);
  add27("A", {unit});
  add27("B", {unit});
  add27("B", {unit});  // a third set of the same name is never reached
  bool found = false;
  int type = 0;
  elemnt(etask::SEARCH, {.name = "B", .igrav = &type, .flag2 = &found});
  EXPECT_TRUE(found);
  EXPECT_EQ(type, 27);
  found = false;
  elemnt(etask::SEARCH, {.name = "X", .igrav = &type, .flag2 = &found});
  EXPECT_FALSE(found);

  // TSOLAG answers no task of the initial minimum thickness.
  ivec nelms(28);
  bool flag2 = false;
  elem27(etask::GET_INIMINTHICKNESS, nelms, "A", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &flag2);
  EXPECT_FALSE(flag2);
  ctrl_db::initialminthickness = 1.0;
  bool no = false;
  for (etask t : {etask::THICKN, etask::COMPUTE_GLOBAL_INITIALMINTHICKNESS, etask::SLUMAS})
    EXPECT_FALSE(tk::catch_stop([&] { elemnt(t); }).stopped);
  EXPECT_FALSE(tk::catch_stop([&] { elemnt(etask::OUTDYN, {.flag1 = &no, .flag2 = &no}); }).stopped);
  EXPECT_EQ(ctrl_db::initialminthickness, 1.0);

  // BOUNDA is SURFAC.
  surf_db::surfa.reset();
  found = false;
  elemnt(etask::SURFAC, {.name = "A", .flag2 = &found});
  const auto surfac = segments();
  found = false;
  elemnt(etask::BOUNDA, {.name = "A", .flag2 = &found});
  EXPECT_EQ(segments(), surfac);
  EXPECT_EQ(surfac.size(), 6u);

  // The tasks that write files reach the sets: each writes to its unit,
  // and EXPORT finds the set by name.
  for (ele27_set* set = head.get(); set; set = set->next.get()) set->ngaus = 8;
  const struct {
    const char* task;
    int unit;
  } writers[] = {{"DUMPIN", 50}, {"WRTPOS", 17}, {"OUTDYN", 16}, {"EXPORT", 46}};
  for (const auto& w : writers) {
    SCOPED_TRACE(w.task);
    const std::string path = deck->dir().file(std::string(w.task) + ".bin");
    ASSERT_EQ(fio::open(w.unit, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    const bool exporting = std::string(w.task) == "EXPORT";
    bool binary = false, yes = true, hit = false;
    int option = 0;
    const tk::stop_info st = tk::catch_stop([&] {
      elemnt(w.task,
             {.name = "A", .istop = &option, .flag1 = exporting ? &binary : &yes, .flag2 = exporting ? &hit : &yes});
    });
    fio::close(w.unit);
    EXPECT_FALSE(st.stopped) << st.message;
    EXPECT_FALSE(tk::slurp(path).empty());
    if (exporting) {
      EXPECT_TRUE(hit);
    }
  }
}

TEST_F(TsolagSets, ARenumberingDeletesTheSetsItEmptied) {
  open("");
  line_nodes(12);
  add27("A", {unit});
  ele27_set& b = add27("B", {unit, beside});
  add27("C", {unit});
  ASSERT_EQ(esets_db::nelms(27), 3);
  // TSSOLA sets alike, without a line.
  using ele28_db::ele28_set, ele28_db::ele28;
  add_set<ele28_set, ele28>(ele28_db::head, ele28_db::tail, 28, "D", {unit});
  ele28_set& e = add_set<ele28_set, ele28>(ele28_db::head, ele28_db::tail, 28, "E", {unit, beside});
  // Node 4 (label 40) is gone; the others keep their labels, numbered
  // again from 1.
  npo_db::oldlb = npo_db::label;
  std::vector<int> labels;
  std::vector<tk::point3> pts;
  for (int k = 1; k <= 12; ++k)
    if (k != 4) {
      labels.push_back(10 * k);
      pts.push_back({double(k), 0, 0});
    }
  tk::solag_nodes(labels, pts);
  const std::size_t before = deck->listing().size();
  elemnt(etask::UPDLON);
  EXPECT_EQ(esets_db::nelms(27), 1);
  ASSERT_EQ(head.get(), &b);
  EXPECT_EQ(tail, &b);
  EXPECT_EQ(b.nelem, 1);
  EXPECT_EQ(b.head->lnods, (fvec<int, 8>{{2, 8, 9, 3, 5, 10, 11, 6}}));
  EXPECT_EQ(esets_db::nelms(28), 1);
  ASSERT_EQ(ele28_db::head.get(), &e);
  EXPECT_EQ(ele28_db::tail, &e);
  EXPECT_EQ(e.nelem, 1);
  EXPECT_EQ(e.head->lnods, (fvec<int, 8>{{2, 8, 9, 3, 5, 10, 11, 6}}));
  std::vector<std::string> l = deck->listing();
  EXPECT_EQ(std::vector<std::string>(l.begin() + std::ptrdiff_t(before), l.end()),
            (std::vector<std::string>{"         1 elements deleted         0 remaining",
                                      "         1 elements deleted         1 remaining",
                                      "         1 elements deleted         0 remaining"}));
  // A renumbering that loses no node keeps every element and writes nothing.
  npo_db::oldlb = npo_db::label;
  elemnt(etask::UPDLON);
  EXPECT_EQ(b.nelem, 1);
  EXPECT_EQ(e.nelem, 1);
  EXPECT_EQ(deck->listing().size(), before + 3);
}

TEST_F(TsolagSets, MeshTasksOfBothThermalSolids) {
  open("");
  line_nodes(12);
  add27("H", {unit, beside});
  ele28_db::ele28_set& shell = add_set<ele28_db::ele28_set, ele28_db::ele28>(ele28_db::head, ele28_db::tail, 28, "S",
                                                                             {unit, beside});
  shell.initialminthickness = 0.25;
  // Two bricks sharing a face: ten boundary faces, alike for both types.
  surf_db::surfa.reset();
  bool found = false;
  elemnt(etask::SURFAC, {.name = "H", .flag2 = &found});
  const auto faces27 = segments();
  EXPECT_EQ(faces27.size(), 10u);
  for (const auto& f : faces27) {  // the shared face, in either element's order
    EXPECT_NE(f, (std::array<int, 4>{2, 3, 7, 6}));
    EXPECT_NE(f, (std::array<int, 4>{3, 2, 6, 7}));
  }
  found = false;
  elemnt(etask::SURFAC, {.name = "S", .flag2 = &found});
  EXPECT_EQ(segments(), faces27);
  EXPECT_EQ(surf_db::surfa->initialminthickness, 0.25);

  // NODSET lists by internal number; SECDAT the distinct sections.
  ele27_set& few = add27("N", {{7, 3, 12, 7, 3, 12, 7, 3}, unit, unit, unit, unit}, {2, 2, 5, 2, 7});
  few.nelem = 1;  // the first element only
  found = false;
  elemnt(etask::NODSET, {.name = "N", .flag2 = &found});
  EXPECT_EQ(meshmo_db::numpo, 3);
  EXPECT_EQ(std::vector<int>(meshmo_db::nodset.begin(), meshmo_db::nodset.end()), (std::vector<int>{30, 70, 120}));
  few.nelem = 5;
  ivec secs(1);
  found = false;
  elemnt(etask::SECDAT, {.name = "N", .ivect = &secs, .flag2 = &found});
  EXPECT_EQ(std::vector<int>(secs.begin(), secs.end()), (std::vector<int>{2, 5, 7}));
}

TEST_F(TsolagSets, TheConnectivityTurnedByTheShortestEdge) {
  open("");
  // A flat element 4 x 1 x 2: its edge 2-3 (along y, 1 long) is the
  // shortest of those at node 2 (to 1: 4, to 6: 2).
  const auto box = tk::solag_box({0, 0, 0}, {4, 0, 0}, {0, 1, 0}, {0, 0, 2});
  std::vector<int> labels;
  std::vector<tk::point3> pts;
  for (int n = 0; n < 8; ++n) {
    labels.push_back(n + 1);
    pts.push_back(box[std::size_t(n)]);
  }
  tk::solag_nodes(labels, pts);
  ele27_set& s = add27("R", {unit});
  imat table;
  imat* lnod = &table;
  bool found = false;
  elemnt(etask::SLNODS, {.name = "R", .lnod = &lnod, .flag2 = &found});  // no switch: as stored
  EXPECT_EQ(std::vector<int>(table.begin(), table.end()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  const std::vector<int> turned{4, 3, 7, 8, 1, 2, 6, 5};
  bool reorder = true;
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);  // the second pass finds the shortest edge at 2-6 and keeps the order
    found = false;
    elemnt(etask::SLNODS, {.name = "R", .lnod = &lnod, .flag1 = &reorder, .flag2 = &found});
    EXPECT_EQ(std::vector<int>(table.begin(), table.end()), turned);
    EXPECT_EQ(std::vector<int>(s.head->lnods.v, s.head->lnods.v + 8), turned);
  }
  // Equal edges keep the direction of the edge 1-2.
  const auto cube = tk::solag_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  pts.assign(cube.begin(), cube.end());
  tk::solag_nodes(labels, pts);
  s.head->lnods = {{1, 2, 3, 4, 5, 6, 7, 8}};
  found = false;
  elemnt(etask::SLNODS, {.name = "R", .lnod = &lnod, .flag1 = &reorder, .flag2 = &found});
  EXPECT_EQ(std::vector<int>(table.begin(), table.end()), (std::vector<int>{1, 4, 8, 5, 2, 3, 7, 6}));
  // A TSSOLA set hands out its nodes as stored, whatever the switch.
  pts.assign(box.begin(), box.end());
  tk::solag_nodes(labels, pts);
  add_set<ele28_db::ele28_set, ele28_db::ele28>(ele28_db::head, ele28_db::tail, 28, "T", {unit});
  found = false;
  elemnt(etask::SLNODS, {.name = "T", .lnod = &lnod, .flag1 = &reorder, .flag2 = &found});
  EXPECT_TRUE(found);
  EXPECT_EQ(std::vector<int>(table.begin(), table.end()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(ele28_db::head->head->lnods, (fvec<int, 8>{{1, 2, 3, 4, 5, 6, 7, 8}}));
}

TEST_F(TsolagSets, TheSetRecordsOfARestartFileAreReadAndChecked) {
  // The set records of each type as their dump writes them, of a set
  // without elements or requests: a complete section is read back, one
  // of another layout stops.
  auto tsolag_set = [](int ngaus) {
    fio::record r;
    r.i4(0).i4(0).i4(0).l4(true).l4(false).l4(true).r8(0.0005).i4(0).l4(true).i4(0).r8(10).r8(0).r8(0);
    return r.r8(1.0).l4(false).i4(ngaus).l4(false);
  };
  fio::record gpc;
  for (int k = 0; k < 24; ++k) gpc.r8(0.5);
  fio::record tssola_set;
  tssola_set.i4(0).i4(0).i4(0).i4(2).l4(true).l4(false).i4(0).r8(15).i4(3).r8(1.0).r8(0.15).r8(0.15).r8(0.5);
  for (int k = 0; k < 4; ++k) tssola_set.r8(0.5);
  for (int k = 0; k < 4; ++k) tssola_set.i4(1);
  fio::record thickness;
  thickness.r8(std::numeric_limits<double>::max()).l4(false);
  struct row {
    const char* what;
    int type;
    std::vector<fio::record> records;
    std::string message;
  } rows[] = {
      {"TSOLAG", 27, {tsolag_set(8), gpc}, ""},
      {"TSOLAG of 6 points", 27, {tsolag_set(6), gpc},
       "INPD27: THE RESTART FILE IS DAMAGED: A GAUSS-POINT COUNT OTHER THAN 4 OR 8 IN RECORD S4 OF THE TSOLAG SET HOT"},
      {"TSOLAG without its points", 27, {tsolag_set(8), fio::record().r8(0.5)},
       "INPD27: THE RESTART FILE IS DAMAGED: A RECORD OF ANOTHER LENGTH IN RECORD S5 OF THE TSOLAG SET HOT"},
      {"TSSOLA", 28, {tssola_set, thickness}, ""},
      {"TSSOLA without its thickness", 28, {tssola_set, fio::record().r8(1.0)},
       "INPD28: THE RESTART FILE IS DAMAGED: A RECORD OF ANOTHER LENGTH IN RECORD S5 OF THE TSSOLA SET HOT"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    open("");  // a stop ends the run's files: a fresh deck for each
    const std::string path = deck->dir().file("set.rst");
    ASSERT_EQ(fio::open(51, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    for (const fio::record& rec : r.records) wrec(51, rec);
    ASSERT_EQ(fio::rewind(51), 0);
    int nelms27 = 0, nelms28 = 0;
    const tk::stop_info st = tk::catch_stop([&] {
      if (r.type == 27)
        inpd27("RESTAR", nel, 1, "HOT", nelms27);
      else
        inpd28("RESTAR", 1, "HOT", nelms28);
    });
    fio::close(51);
    EXPECT_EQ(st.stopped, !r.message.empty());
    EXPECT_EQ(st.message, r.message);
    EXPECT_EQ(nelms27 + nelms28, 0);  // the driver keeps the counts of a restart
    if (r.message.empty()) {
      const std::string name = r.type == 27 ? (head ? head->sname : "") : (ele28_db::head ? ele28_db::head->sname : "");
      EXPECT_EQ(name, "HOT");
      reset();
      ele28_db::reset();
    } else {
      EXPECT_EQ(head, nullptr);
      EXPECT_EQ(ele28_db::head, nullptr);
    }
  }
}
