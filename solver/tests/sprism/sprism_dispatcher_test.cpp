// The SPRISM dispatcher and set services: the named-set protocol, the file
// tasks reaching a set, the face-neighbour search of QUAD sets with the
// activation of the nodes, and the boundary faces, node list,
// connectivity, sections and renumbering of a set, with the deletion of a
// set that a renumbering emptied.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "remesh/meshmo_db.h"
#include "solag/solag_fixture.h"
#include "sprism/ele26_db.h"
#include "sprism/elem26.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/result_files.h"

using namespace vosk;
using namespace vosk::ele26_db;
namespace tk = vosk::testkit;

namespace {

using conn = std::array<int, 6>;
using seg = std::array<int, 4>;

class SprismDispatch : public ::testing::Test {
 protected:
  void SetUp() override { deck = std::make_unique<tk::card_deck>(""); }

  // Nodes 1..n with labels 10, 20, ... (coordinates do not matter here).
  static void nodes(int n) {
    std::vector<int> labels;
    std::vector<tk::point3> pts;
    for (int k = 1; k <= n; ++k) {
      labels.push_back(10 * k);
      pts.push_back({double(k), 0, 0});
    }
    tk::solag_nodes(labels, pts);
  }
  // A set of the given prisms (internal node numbers; labels from 1,
  // section positions from matnos or 1), twelve nodes each with quad,
  // appended and counted.
  static ele26_set& add(const std::string& name, const std::vector<conn>& elems, bool quad = false,
                        std::vector<int> matnos = {}) {
    auto s = std::make_unique<ele26_set>();
    s->sname = name;
    s->quad = quad;
    s->nnode = quad ? 12 : 6;
    s->lface = !quad;
    for (std::size_t k = 0; k < elems.size(); ++k) {
      std::unique_ptr<ele26> e;
      new_ele26e(e);
      size26e(*e, s->nnode);
      e->numel = int(k) + 1;
      e->matno = k < matnos.size() ? matnos[k] : 1;
      for (int i = 1; i <= 6; ++i) e->lnods(i) = elems[k][std::size_t(i - 1)];
      add_ele26e(std::move(e), s->head, s->tail);
    }
    s->nelem = int(elems.size());
    ele26_set& r = *s;
    add_ele26(std::move(s), head, tail);
    esets_db::nelms(26) += 1;
    esets_db::elsets();
    return r;
  }
  static std::vector<const ele26*> elements(const ele26_set& s) {
    std::vector<const ele26*> out;
    for (const ele26* e = s.head.get(); e; e = e->next.get()) out.push_back(e);
    return out;
  }
  static std::vector<int> extra(const ele26& e) { return {&e.lnods(7), &e.lnods(7) + 6}; }
  static std::vector<seg> segments() {
    std::vector<seg> out;
    for (const srf_seg* g = surf_db::surfa->head.get(); g; g = g->next.get())
      out.push_back({g->nodes(1), g->nodes(2), g->nodes(3), g->nodes(4)});
    return out;
  }
  static void renumber(const std::vector<int>& labels) {
    npo_db::oldlb = npo_db::label;
    ctrl_db::npoin = int(labels.size());
    npo_db::label = ivec(ctrl_db::npoin);
    for (int k = 1; k <= ctrl_db::npoin; ++k) npo_db::label(k) = labels[std::size_t(k - 1)];
  }
  std::unique_ptr<tk::card_deck> deck;
};

// Prism A: bottom 1 (0,0,0), 2 (1,0,0), 3 (0,1,0), top 4, 5, 6 above them.
// B lies beside A across A's side 1 (edge 2-3) with its side 2 (edge 3-1),
// both bottoms at z = 0: its vertex opposite the shared face is node 7 at
// (1,1,0), with node 8 above it. B turned over has its bottom at z = 1 and
// the same side 2 on the shared face.
const conn prism_a{1, 2, 3, 4, 5, 6};
const conn prism_b{2, 7, 3, 5, 8, 6};
const conn prism_b_over{6, 8, 5, 3, 7, 2};
// C stands on A: its bottom is A's top.
const conn prism_c{4, 5, 6, 9, 10, 11};

}  // namespace

TEST_F(SprismDispatch, NeighboursAcrossSideFaces) {
  // Entries 7 to 9 hold, for sides 1 to 3, the neighbour's vertex opposite
  // the shared face on the element's own bottom side, 10 to 12 the one on
  // its top side.
  nodes(8);
  ele26_set& s = add("PAIR", {prism_a, prism_b}, true);
  elemnt("NEW");
  EXPECT_TRUE(s.lface);
  const std::vector<const ele26*> e = elements(s);
  EXPECT_EQ(extra(*e[0]), (std::vector<int>{7, 0, 0, 8, 0, 0}));  // B's nodes 2 and 5
  EXPECT_EQ(extra(*e[1]), (std::vector<int>{0, 1, 0, 0, 4, 0}));  // A's nodes 1 and 4

  // B turned over: A's bottom side (z = 0) holds B's node 5 (7), its top
  // side B's node 2 (8); B's bottom side (z = 1) holds A's node 4.
  ele26_db::reset();
  ele26_set& t = add("TURNED", {prism_a, prism_b_over}, true);
  elemnt("NSTRA1");
  const std::vector<const ele26*> f = elements(t);
  EXPECT_EQ(extra(*f[0]), (std::vector<int>{7, 0, 0, 8, 0, 0}));
  EXPECT_EQ(extra(*f[1]), (std::vector<int>{0, 4, 0, 0, 1, 0}));

  // A lone element, and a face shared with an element of another set, stay
  // free; a set without QUAD is never searched.
  ele26_db::reset();
  ele26_set& lone = add("LONE", {prism_a}, true);
  ele26_set& other = add("OTHER", {prism_b}, true);
  ele26_set& linear = add("LINEAR", {prism_a, prism_b});
  elemnt("NSTRA2");
  EXPECT_EQ(extra(*lone.head), (std::vector<int>(6, 0)));
  EXPECT_EQ(extra(*other.head), (std::vector<int>(6, 0)));
  EXPECT_TRUE(lone.lface && other.lface);
  EXPECT_EQ(linear.head->lnods.size(), 6);

  // A second NEW does not search again: what is in the entries stays.
  ele26_db::reset();
  ele26_set& again = add("AGAIN", {prism_a, prism_b}, true);
  elemnt("NEW");
  again.head->lnods(8) = 5;
  elemnt("NEW");
  EXPECT_EQ(again.head->lnods(8), 5);
}

TEST_F(SprismDispatch, ANewSearchStartsFromClearedEntriesAndMarksChangedElements) {
  nodes(9);
  ele26_set& s = add("PAIR", {prism_a, prism_b}, true);
  elemnt("NEW");
  // Both have their geometry; then the pair is searched again with no side
  // face shared any more (as after B lost its node 5 to node 9).
  s.gauss = true;
  for (ele26* e = s.head.get(); e; e = e->next.get()) e->gauss = true;
  s.head->lnods(9) = 3;  // a stale entry of a side without neighbour
  s.tail->lnods(4) = 9;  // B is now (2, 7, 3, 9, 8, 6)
  s.lface = false;
  elemnt("NEW");
  EXPECT_EQ(extra(*s.head), (std::vector<int>(6, 0)));
  EXPECT_EQ(extra(*s.tail), (std::vector<int>(6, 0)));
  EXPECT_TRUE(s.head->cdq_due && s.tail->cdq_due);
  EXPECT_FALSE(s.gauss);  // the next geometry task visits the set

  // A search that finds what was there marks nothing.
  ele26_db::reset();
  ele26_set& same = add("SAME", {prism_a, prism_b}, true);
  elemnt("NEW");
  same.gauss = true;
  for (ele26* e = same.head.get(); e; e = e->next.get()) e->gauss = true;
  same.lface = false;
  elemnt("NEW");
  EXPECT_FALSE(same.head->cdq_due || same.tail->cdq_due);
  EXPECT_TRUE(same.gauss);
}

TEST_F(SprismDispatch, ASideFaceOfThreeElementsStops) {
  nodes(10);
  // A third prism on A's side 1 (a branched sheet), labels 20 30 50 60.
  add("BRANCH", {prism_a, prism_b, {3, 9, 2, 6, 10, 5}}, true);
  const tk::stop_info st = tk::catch_stop([] { elemnt("NEW"); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "TOAR26: side face shared by more than two elements: 20 30 50 60");
}

TEST_F(SprismDispatch, ActivationFreesOnlyTheOwnNodesNoElementHasTaken) {
  nodes(10);
  add("PAIR", {prism_a, prism_b}, true);
  npo_db::ifpre(1, 2) = -10000000;  // fixed
  npo_db::ifpre(2, 2) = -10000000;
  npo_db::ifpre(2, 3) = -10000000;  // a free first code frees all three
  elemnt("NEW");
  for (int n = 1; n <= 10; ++n) {
    const bool fixed = n == 2, unused = n > 8;
    EXPECT_EQ(npo_db::ifpre(1, n), fixed ? -10000000 : unused ? 1 : 0) << n;
    EXPECT_EQ(npo_db::ifpre(2, n), fixed ? -10000000 : unused ? 1 : 0) << n;
    EXPECT_EQ(npo_db::ifpre(3, n), fixed || unused ? 1 : 0) << n;
  }
  // Only the own nodes: the lone element's neighbour nodes of another set
  // are not its own.
  ele26_db::reset();
  ele26_set& a = add("A", {prism_a}, true);
  a.lface = true;  // searched: its neighbour nodes are another element's
  a.head->lnods(7) = 9;
  a.head->lnods(10) = 7;
  npo_db::ifpre.fill(1);
  elemnt("NEW");
  EXPECT_EQ(npo_db::ifpre(1, 9), 1);
  EXPECT_EQ(npo_db::ifpre(1, 7), 1);

  // Fewer than three degrees of freedom a node cannot hold these elements.
  npo_db::ifpre = imat(1, 10);
  const tk::stop_info st = tk::catch_stop([] { elemnt("NSTRA1"); });
  EXPECT_EQ(st.message, "ACVD26: SPRISM ELEMENTS NEED THREE TRANSLATIONS A NODE (NDOFN = 3)");
}

TEST_F(SprismDispatch, NamedTasksAndFileTasks) {
  nodes(8);
  add("A", {prism_a});
  add("B", {prism_a}, false, {2});
  add("B", {prism_a}, false, {3});  // a third set of the same name is never reached
  bool found = false;
  int type = 0;
  elemnt(etask::SEARCH, {.name = "X", .igrav = &type, .flag2 = &found});
  EXPECT_FALSE(found);
  elemnt(etask::SEARCH, {.name = "B  ", .igrav = &type, .flag2 = &found});
  EXPECT_TRUE(found);
  EXPECT_EQ(type, 26);
  ivec secs(2);
  secs.fill(-1);
  found = false;
  elemnt(etask::SECDAT, {.name = "B", .ivect = &secs, .flag2 = &found});
  EXPECT_EQ(std::vector<int>(secs.begin(), secs.end()), (std::vector<int>{2, -1}));
  // With flag2 already true (an earlier type answered) nothing is looked at.
  ivec nelms(28);
  secs.fill(-1);
  elem26(etask::SECDAT, nelms, "B", nullptr, nullptr, nullptr, &secs, nullptr, nullptr, &found, nullptr);
  EXPECT_EQ(secs(1), -1);

  // Output not due writes nothing.
  int istop = 0;
  bool no = false;
  EXPECT_FALSE(tk::catch_stop([&] { elemnt(etask::OUTDYN, {.flag1 = &no, .flag2 = &no}); }).stopped);
  EXPECT_EQ(istop, 0);

  // Each file task reaches the set: its first record on the task's unit
  // (the restart marker, the mesh block's first record, a face record,
  // the export's type record).
  const struct {
    const char* task;
    int unit;
    std::size_t first;
  } file_tasks[] = {{"DUMPIN", 50, 6}, {"WRTPOS", 17, 38}, {"OUTDYN", 16, 64}, {"EXPORT", 46, 34}};
  for (const auto& t : file_tasks) {
    SCOPED_TRACE(t.task);
    deck.reset();
    deck = std::make_unique<tk::card_deck>("");
    nodes(8);
    tk::solag_section(1, 0, &tk::add_elastic1(1, 210000, 0.3));
    add("A", {prism_a});
    const std::string path = deck->dir().file("t.bin");
    ASSERT_EQ(fio::open(t.unit, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    const bool binary_export = std::string(t.task) == "EXPORT";
    bool yes = true, no = false, found = false;
    double dt = 1.0;
    int itask = 0;
    const tk::stop_info st = tk::catch_stop([&] {
      elemnt(t.task, {.name = "A", .deltc = &dt, .istop = &itask, .flag1 = binary_export ? &no : &yes,
                      .flag2 = binary_export ? &found : &yes});
    });
    fio::close(t.unit);
    ASSERT_FALSE(st.stopped) << st.message;
    const std::vector<tk::results::rec> r = tk::results::records(path);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].size(), t.first);
  }
}

TEST_F(SprismDispatch, BoundaryFacesOfTheSet) {
  nodes(11);
  surf_db::surfa = surf_db::new_srf();
  add("ONE", {prism_a}, true);
  bool found = false;
  elemnt(etask::SURFAC, {.name = "ONE", .flag2 = &found});
  ASSERT_TRUE(found);
  EXPECT_EQ(segments(), (std::vector<seg>{{1, 3, 2, 2}, {1, 2, 5, 4}, {2, 3, 6, 5}, {3, 1, 4, 6}, {4, 5, 6, 6}}));
  EXPECT_EQ(surf_db::surfa->nelem, 5);

  // Side by side (the earlier segments are gone): A's side 1 and B's side 2
  // are inner.
  add("SIDE", {prism_a, prism_b}, true);
  found = false;
  elemnt(etask::BOUNDA, {.name = "SIDE", .flag2 = &found});
  EXPECT_EQ(segments(), (std::vector<seg>{{1, 3, 2, 2}, {1, 2, 5, 4}, {3, 1, 4, 6}, {4, 5, 6, 6}, {2, 3, 7, 7},
                                          {2, 7, 8, 5}, {7, 3, 6, 8}, {5, 8, 6, 6}}));
  EXPECT_EQ(surf_db::surfa->nelem, 8);

  // Stacked: A's top and C's bottom are inner.
  add("STACK", {prism_a, prism_c});
  found = false;
  elemnt(etask::SURFAC, {.name = "STACK", .flag2 = &found});
  EXPECT_EQ(segments(), (std::vector<seg>{{1, 3, 2, 2}, {1, 2, 5, 4}, {2, 3, 6, 5}, {3, 1, 4, 6}, {4, 5, 10, 9},
                                          {5, 6, 11, 10}, {6, 4, 9, 11}, {9, 10, 11, 11}}));

  // A triangle whose nodes all lie in a side face of a later element is
  // inner with that face: A's top (4, 5, 6) in D's side (4, 5, 8, 6).
  add("LEAN", {prism_a, {4, 5, 7, 6, 8, 9}});
  found = false;
  elemnt(etask::SURFAC, {.name = "LEAN", .flag2 = &found});
  EXPECT_EQ(segments(), (std::vector<seg>{{1, 3, 2, 2}, {1, 2, 5, 4}, {2, 3, 6, 5}, {3, 1, 4, 6}, {4, 7, 5, 5},
                                          {5, 7, 9, 8}, {7, 4, 6, 9}, {6, 8, 9, 9}}));

  // A name that is no SPRISM set leaves the surface alone.
  found = false;
  elemnt(etask::SURFAC, {.name = "NONE", .flag2 = &found});
  EXPECT_FALSE(found);
  EXPECT_EQ(surf_db::surfa->nelem, 8);
}

TEST_F(SprismDispatch, NodeListAndConnectivity) {
  nodes(12);
  ele26_set& s = add("PAIR", {prism_b, prism_a}, true);
  elemnt("NEW");
  s.head->lnods(12) = 12;  // an extra node no own list holds
  bool found = false;
  elemnt(etask::NODSET, {.name = "PAIR", .flag2 = &found});
  ASSERT_TRUE(found);
  EXPECT_EQ(meshmo_db::numpo, 8);
  std::vector<int> labels(meshmo_db::nodset.begin(), meshmo_db::nodset.end());
  EXPECT_EQ(labels, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80}));

  // The own nodes of a QUAD set into the caller's table, reused when its
  // shape fits.
  imat table(6, 2);
  const int* place = table.data();
  imat* p = &table;
  ivec nelms(28);
  found = false;
  elem26(etask::SLNODS, nelms, "PAIR", nullptr, nullptr, nullptr, nullptr, &p, nullptr, &found, nullptr);
  EXPECT_TRUE(found);
  EXPECT_EQ(table.data(), place);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(table(i, 1), prism_b[std::size_t(i - 1)]);
    EXPECT_EQ(table(i, 2), prism_a[std::size_t(i - 1)]);
  }
  imat wide(12, 2);
  p = &wide;
  found = false;
  elem26(etask::SLNODS, nelms, "PAIR", nullptr, nullptr, nullptr, nullptr, &p, nullptr, &found, nullptr);
  EXPECT_EQ(wide.size(1), 6);
}

TEST_F(SprismDispatch, RenumberingTranslatesAndRemovesWhatLostANode) {
  // Nodes 1..11 labelled 10..110.
  nodes(11);
  ele26_set& pair = add("PAIR", {prism_a, prism_b}, true);
  ele26_set& stack = add("STACK", {prism_a, prism_c});
  ele26_set& lone = add("LONE", {prism_b});
  elemnt("NEW");

  // A new node labelled 5 comes first: no node is lost, every number moves
  // up by one, the nonzero extra nodes with them.
  renumber({5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110});
  elemnt("UPDLON");
  EXPECT_EQ(pair.nelem, 2);
  std::vector<const ele26*> e = elements(pair);
  EXPECT_EQ(std::vector<int>(e[0]->lnods.begin(), e[0]->lnods.end()),
            (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 0, 0, 9, 0, 0}));
  EXPECT_EQ(extra(*e[1]), (std::vector<int>{0, 2, 0, 0, 5, 0}));
  EXPECT_TRUE(pair.lface);
  EXPECT_FALSE(stack.lface);  // a set without QUAD: changes nothing
  EXPECT_EQ(std::vector<int>(stack.tail->lnods.begin(), stack.tail->lnods.end()),
            (std::vector<int>{5, 6, 7, 10, 11, 12}));

  // Label 80 (B's node 8) goes: B is removed, and so is the set LONE it was
  // alone in; A's extra nodes wait for the next search, which clears them.
  pair.gauss = true;
  pair.head->gauss = true;
  renumber({5, 10, 20, 30, 40, 50, 60, 70, 90, 100, 110});
  elemnt("UPDLON");
  EXPECT_EQ(pair.nelem, 1);
  ASSERT_NE(pair.head, nullptr);
  EXPECT_EQ(pair.head->next, nullptr);
  EXPECT_EQ(pair.tail, pair.head.get());
  EXPECT_FALSE(pair.lface);
  EXPECT_TRUE(pair.head->cdq_due);
  EXPECT_FALSE(pair.gauss);
  EXPECT_EQ(stack.nelem, 2);
  EXPECT_EQ(esets_db::nelms(26), 2);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head.get(), &pair);
  EXPECT_EQ(head->next.get(), &stack);
  EXPECT_EQ(tail, &stack);
  (void)lone;
  elemnt("NEW");
  EXPECT_EQ(extra(*pair.head), (std::vector<int>(6, 0)));
  EXPECT_TRUE(pair.lface);
}
