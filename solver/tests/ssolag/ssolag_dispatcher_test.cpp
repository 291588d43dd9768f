// The SSOLAG dispatcher and set services: the named-set protocol, the
// thickness queries, the file tasks reaching a set and the output tasks of
// a set left out of the output, the activation of the nodes,
// and the boundary faces, node list, connectivity, sections and
// renumbering of a set, with the deletion of a set that a renumbering
// emptied.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/surf_db.h"
#include "remesh/meshmo_db.h"
#include "solag/solag_fixture.h"
#include "ssolag/ele23_db.h"
#include "ssolag/elem23.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/result_files.h"

using namespace vosk;
using namespace vosk::ele23_db;
namespace tk = vosk::testkit;

namespace {

using conn = std::array<int, 8>;

class SsolagDispatch : public ::testing::Test {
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
  // A set of the given elements (internal node numbers; labels from 1,
  // section positions from matnos or 1), appended and counted.
  static ele23_set& add(const std::string& name, const std::vector<conn>& elems, std::vector<int> matnos = {}) {
    auto s = std::make_unique<ele23_set>();
    s->sname = name;
    for (std::size_t k = 0; k < elems.size(); ++k) {
      std::unique_ptr<ele23> e;
      new_ele23e(e);
      e->numel = int(k) + 1;
      e->matno = k < matnos.size() ? matnos[k] : 1;
      for (int i = 1; i <= 8; ++i) e->lnods(i) = elems[k][std::size_t(i - 1)];
      add_ele23e(std::move(e), s->head, s->tail);
    }
    s->nelem = int(elems.size());
    ele23_set& r = *s;
    add_ele23(std::move(s), head, tail);
    esets_db::nelms(23) += 1;
    esets_db::elsets();
    return r;
  }
  static std::vector<std::array<int, 4>> segments() {
    std::vector<std::array<int, 4>> out;
    for (const srf_seg* g = surf_db::surfa->head.get(); g; g = g->next.get())
      out.push_back({g->nodes(1), g->nodes(2), g->nodes(3), g->nodes(4)});
    return out;
  }
  std::unique_ptr<tk::card_deck> deck;
};

const conn unit{1, 2, 3, 4, 5, 6, 7, 8};
// The element beside unit across its face 3 (nodes 2, 3, 7, 6): its face 5
// (4, 1, 5, 8) is that face.
const conn beside{2, 9, 10, 3, 6, 11, 12, 7};

}  // namespace

TEST_F(SsolagDispatch, NamedTasksAnswerForTheFirstSetOfTheName) {
  nodes(8);
  add("A", {unit});
  add("B", {unit}).initialminthickness = 2.0;
  add("B", {unit}).initialminthickness = 3.0;  // a third set of the same name is never reached
  bool found = false;
  int type = 0;
  elemnt(etask::SEARCH, {.name = "X", .igrav = &type, .flag2 = &found});
  EXPECT_FALSE(found);
  elemnt(etask::SEARCH, {.name = "B  ", .igrav = &type, .flag2 = &found});
  EXPECT_TRUE(found);
  EXPECT_EQ(type, 23);

  ivec nelms(28);
  double raux1 = 0.0;
  bool flag2 = false;
  elem23(etask::GET_INIMINTHICKNESS, nelms, "B", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &flag2,
         nullptr, &raux1);
  EXPECT_TRUE(flag2);
  EXPECT_EQ(raux1, 2.0);
  // With flag2 already true (an earlier type answered) nothing is looked at.
  raux1 = -1.0;
  elem23(etask::GET_INIMINTHICKNESS, nelms, "B", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &flag2,
         nullptr, &raux1);
  EXPECT_EQ(raux1, -1.0);
  flag2 = false;
  elem23(etask::GET_INIMINTHICKNESS, nelms, "A", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &flag2,
         nullptr, &raux1);
  EXPECT_EQ(raux1, std::numeric_limits<double>::max());  // a set's own value, never computed
}

TEST_F(SsolagDispatch, ThicknessTasksAndFileTasks) {
  nodes(8);
  ele23_set& a = add("A", {unit});
  add("B", {unit}).initialminthickness = 0.7;
  ctrl_db::initialminthickness = 1.0;
  elemnt(etask::THICKN);
  elemnt(etask::COMPUTE_INIMINTHICKNESS);
  EXPECT_EQ(a.initialminthickness, std::numeric_limits<double>::max());
  EXPECT_FALSE(a.iscomputedinitialminthickness);
  EXPECT_EQ(ctrl_db::initialminthickness, 1.0);
  elemnt(etask::COMPUTE_GLOBAL_INITIALMINTHICKNESS);
  EXPECT_EQ(ctrl_db::initialminthickness, 0.7);

  // Output not due writes nothing.
  bool no = false;
  EXPECT_FALSE(tk::catch_stop([&] { elemnt(etask::OUTDYN, {.flag1 = &no, .flag2 = &no}); }).stopped);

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
    add("A", {unit});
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

  // A set left out of the output (SKIP_NAMES) has no output task to do.
  deck.reset();
  deck = std::make_unique<tk::card_deck>("");
  nodes(8);
  add("A", {unit});
  outp_db::nskip = 1;
  outp_db::skipnames = farray<std::string, 1>(1);
  outp_db::skipnames(1) = "A";
  bool yes = true;
  EXPECT_FALSE(tk::catch_stop([] { elemnt(etask::WRTPOS); }).stopped);
  EXPECT_FALSE(tk::catch_stop([&] { elemnt(etask::OUTDYN, {.flag1 = &yes, .flag2 = &yes}); }).stopped);
  outp_db::nskip = 0;
}

TEST_F(SsolagDispatch, ActivationFreesOnlyNodesNoElementHasTaken) {
  nodes(8);
  add("A", {unit});
  npo_db::ifpre(1, 2) = -10000000;  // fixed
  npo_db::ifpre(2, 2) = -10000000;
  npo_db::ifpre(2, 3) = -10000000;  // a free first code frees all three
  elemnt("NEW");
  for (int n = 1; n <= 8; ++n) {
    const bool fixed = n == 2;
    EXPECT_EQ(npo_db::ifpre(1, n), fixed ? -10000000 : 0) << n;
    EXPECT_EQ(npo_db::ifpre(2, n), fixed ? -10000000 : 0) << n;
    EXPECT_EQ(npo_db::ifpre(3, n), fixed ? 1 : 0) << n;
  }
  // Fewer than three degrees of freedom a node cannot hold these elements.
  npo_db::ifpre = imat(1, 8);
  const tk::stop_info st = tk::catch_stop([] { elemnt("NSTRA1"); });
  EXPECT_EQ(st.message, "ACVD23: SSOLAG ELEMENTS NEED THREE TRANSLATIONS A NODE (NDOFN = 3)");
}

TEST_F(SsolagDispatch, BoundaryFacesOfTheSet) {
  nodes(12);
  surf_db::surfa = surf_db::new_srf();
  add("ONE", {unit}).initialminthickness = 0.25;
  bool found = false;
  elemnt(etask::SURFAC, {.name = "ONE", .flag2 = &found});
  ASSERT_TRUE(found);
  using seg = std::array<int, 4>;
  const std::vector<seg> table = {{1, 4, 3, 2}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}};
  EXPECT_EQ(segments(), table);
  EXPECT_EQ(surf_db::surfa->nelem, 6);
  EXPECT_EQ(surf_db::surfa->initialminthickness, 0.25);

  // Two elements sharing a face: the shared face is in neither's list, the
  // earlier segments of the surface are gone.
  add("TWO", {unit, beside});
  found = false;
  elemnt(etask::BOUNDA, {.name = "TWO", .flag2 = &found});
  const std::vector<seg> two = {{1, 4, 3, 2},   {1, 2, 6, 5},  {3, 4, 8, 7},   {4, 1, 5, 8},  {5, 6, 7, 8},
                                {2, 3, 10, 9},  {2, 9, 11, 6}, {9, 10, 12, 11}, {10, 3, 7, 12}, {6, 11, 12, 7}};
  EXPECT_EQ(segments(), two);
  EXPECT_EQ(surf_db::surfa->nelem, 10);

  // An element with repeated nodes: its face (3, 3, 7, 7) holds only two
  // nodes, and the first undecided face of a later element holding both
  // (face 4 of the neighbour, 10 3 7 12) pairs with it.
  const conn wedge{1, 2, 3, 3, 5, 6, 7, 7};
  add("WEDGE", {wedge, beside});
  found = false;
  elemnt(etask::SURFAC, {.name = "WEDGE", .flag2 = &found});
  const std::vector<seg> wedged = {{1, 3, 3, 2},  {1, 2, 6, 5},  {3, 1, 5, 7},    {5, 6, 7, 7},
                                   {2, 3, 10, 9}, {2, 9, 11, 6}, {9, 10, 12, 11}, {6, 11, 12, 7}};
  EXPECT_EQ(segments(), wedged);

  // A block of 3 x 2 x 2 elements: 2 (6 + 4 + 6) = 32 boundary faces.
  const int nx = 3, ny = 2, nz = 2;
  auto node = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  nodes((nx + 1) * (ny + 1) * (nz + 1));
  std::vector<conn> block;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        block.push_back({node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
                         node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)});
  add("BLOCK", block);
  found = false;
  elemnt(etask::SURFAC, {.name = "BLOCK", .flag2 = &found});
  EXPECT_EQ(surf_db::surfa->nelem, 32);
  EXPECT_EQ(segments().size(), 32u);
  EXPECT_EQ(segments().front(), (seg{1, 5, 6, 2}));  // the bottom of the first element
}

TEST_F(SsolagDispatch, NodeListConnectivityAndSections) {
  nodes(12);
  add("TWO", {beside, unit}, {2, 5});
  bool found = false;
  elemnt(etask::NODSET, {.name = "TWO", .flag2 = &found});
  ASSERT_TRUE(found);
  EXPECT_EQ(meshmo_db::numpo, 12);
  std::vector<int> labels(meshmo_db::nodset.begin(), meshmo_db::nodset.end());
  EXPECT_EQ(labels, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}));

  // The connectivity into the caller's table, reused when its shape fits.
  imat table(8, 2);
  const int* place = table.data();
  imat* p = &table;
  ivec nelms(28);
  found = false;
  elem23(etask::SLNODS, nelms, "TWO", nullptr, nullptr, nullptr, nullptr, &p, nullptr, &found, nullptr, nullptr);
  EXPECT_EQ(table.data(), place);
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(table(i, 1), beside[std::size_t(i - 1)]);
    EXPECT_EQ(table(i, 2), unit[std::size_t(i - 1)]);
  }
  imat small(8, 1);
  p = &small;
  found = false;
  elem23(etask::SLNODS, nelms, "TWO", nullptr, nullptr, nullptr, nullptr, &p, nullptr, &found, nullptr, nullptr);
  EXPECT_EQ(small.size(2), 2);

  // Sections in order of first use; the caller's entries after them stay,
  // and a list too short grows.
  add("MIXED", {unit, unit, unit, unit, unit}, {2, 2, 5, 2, 3});
  ivec secs(5);
  secs.fill(-1);
  found = false;
  elemnt(etask::SECDAT, {.name = "MIXED", .ivect = &secs, .flag2 = &found});
  EXPECT_EQ(std::vector<int>(secs.begin(), secs.end()), (std::vector<int>{2, 5, 3, -1, -1}));
  ivec one(1);
  found = false;
  elemnt(etask::SECDAT, {.name = "MIXED", .ivect = &one, .flag2 = &found});
  EXPECT_EQ(std::vector<int>(one.begin(), one.end()), (std::vector<int>{2, 5, 3}));
}

TEST_F(SsolagDispatch, RenumberingTranslatesAndRemovesWhatLostANode) {
  // Nodes 1..12 labelled 10..120; the renumbering drops label 10 (node 1),
  // so old node n becomes n - 1.
  nodes(12);
  ele23_set& two = add("TWO", {beside, unit});
  add("LONE", {unit});
  ele23_set& keep = add("KEEP", {beside});
  esets_db::nelms(23) = 3;
  auto renumber = [](const std::vector<int>& labels) {
    npo_db::oldlb = npo_db::label;
    ctrl_db::npoin = int(labels.size());
    npo_db::label = ivec(ctrl_db::npoin);
    for (int k = 1; k <= ctrl_db::npoin; ++k) npo_db::label(k) = labels[std::size_t(k - 1)];
  };
  renumber({20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120});
  elemnt("UPDLON");
  // TWO lost its element on node 1, LONE its only one and is gone.
  EXPECT_EQ(two.nelem, 1);
  ASSERT_NE(two.head, nullptr);
  EXPECT_EQ(two.head->next, nullptr);
  EXPECT_EQ(two.tail, two.head.get());
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(two.head->lnods(i), beside[std::size_t(i - 1)] - 1) << i;
  EXPECT_EQ(keep.nelem, 1);
  EXPECT_EQ(esets_db::nelms(23), 2);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head.get(), &two);
  EXPECT_EQ(head->next.get(), &keep);
  EXPECT_EQ(tail, &keep);

  // A new node labelled 5 comes first: no node is lost, every number moves
  // up by one, back to the first numbering.
  renumber({5, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120});
  elemnt("UPDLON");
  EXPECT_EQ(two.nelem, 1);
  EXPECT_EQ(keep.nelem, 1);
  EXPECT_EQ(esets_db::nelms(23), 2);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(keep.head->lnods(i), beside[std::size_t(i - 1)]) << i;
}
