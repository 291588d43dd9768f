// The boundary surfaces of SOLAG sets (SURFAC and BOUNDA through the
// dispatcher): the free faces, the three named surfaces and the side nodes;
// and the connectivity export (SLNODS) with and without the renumbering for
// the shortest edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/kinc_db.h"
#include "mainp/nar_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "solag/ele18_db.h"
#include "solag_fixture.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

using srf_nodes = std::array<int, 4>;

class SolagSurfaces : public ::testing::Test {
 protected:
  // A set of the given elements (internal node numbers) with npoin nodes
  // at the origin, its positions and table.
  ele18_set& set(const std::string& name, const std::vector<std::array<int, 8>>& elems, int npoin) {
    std::vector<int> labels;
    for (int n = 1; n <= npoin; ++n) labels.push_back(n);
    tk::solag_nodes(labels, std::vector<tk::point3>(std::size_t(npoin)));
    ele18_set& r = tk::solag_hex_set(name, elems);
    esets_db::nelms(18) += 1;
    esets_db::elsets();
    return r;
  }
  // SURFAC for the set named, on a fresh scratch surface.
  static void surfac(const std::string& name, const char* task = "SURFAC") {
    surf_db::surfa = surf_db::new_srf();
    bool found = false;
    elemnt(task, {.name = name, .flag2 = &found});
    ASSERT_TRUE(found);
  }
  struct seg {
    int face;
    srf_nodes nodes;
    bool operator==(const seg&) const = default;
  };
  static std::vector<seg> segments(const cont_srf& s) {
    std::vector<seg> out;
    for (const srf_seg* g = s.head.get(); g; g = g->next.get())
      out.push_back({g->face, {g->nodes(1), g->nodes(2), g->nodes(3), g->nodes(4)}});
    return out;
  }
  tk::card_deck deck{""};  // the modules reset
};

// Two hexahedra sharing face 3 of the first (face 5 of the second); nodes
// 9 to 12 unused, so the span holds 16 numbers.
const std::vector<std::array<int, 8>> pair_of_boxes{{1, 2, 3, 4, 5, 6, 7, 8}, {2, 13, 14, 3, 6, 15, 16, 7}};

}  // namespace

TEST_F(SolagSurfaces, TwoBoxesGiveTenFreeFacesSortedIntoTheThreeSurfaces) {
  ele18_set& s = set("PAIR", pair_of_boxes, 16);
  s.initialminthickness = 0.25;
  s.minelementlengthallowed = 3.0;
  surfac("PAIR");
  const cont_srf& out = *surf_db::surfa;
  EXPECT_EQ(out.nelem, 10);
  EXPECT_EQ(out.initialminthickness, 0.25);
  EXPECT_EQ(out.minelementlengthallowed, 3.0);
  // In element and face order, the nodes as the face table lists them.
  const std::vector<seg> want{{1, {1, 4, 3, 2}},     {2, {1, 2, 6, 5}},     {4, {3, 4, 8, 7}},
                              {5, {4, 1, 5, 8}},     {6, {5, 6, 7, 8}},     {1, {2, 3, 14, 13}},
                              {2, {2, 13, 15, 6}},   {3, {13, 14, 16, 15}}, {4, {14, 3, 7, 16}},
                              {6, {6, 15, 16, 7}}};
  EXPECT_EQ(segments(out), want);

  // The set's surfaces: top, bottom, lateral.
  ASSERT_NE(s.surfhead, nullptr);
  const cont_srf* a = s.surfhead.get();
  const cont_srf* b = a->next.get();
  const cont_srf* c = b->next.get();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->next, nullptr);
  EXPECT_EQ(a->sname, "PAIR_A");
  EXPECT_EQ(b->sname, "PAIR_B");
  EXPECT_EQ(c->sname, "PAIR_C");
  EXPECT_EQ(a->nelem, 2);
  EXPECT_EQ(b->nelem, 2);
  EXPECT_EQ(c->nelem, 6);
  EXPECT_EQ(segments(*a), (std::vector<seg>{want[4], want[9]}));
  EXPECT_EQ(segments(*b), (std::vector<seg>{want[0], want[5]}));

  // The lateral nodes in order of first appearance, then zeros up to the
  // span of 16.
  ASSERT_EQ(out.sidenodes.size(), 16);
  EXPECT_EQ(std::vector<int>(out.sidenodes.begin(), out.sidenodes.end()),
            (std::vector<int>{1, 2, 6, 5, 3, 4, 8, 7, 13, 15, 14, 16, 0, 0, 0, 0}));

  // A second call (BOUNDA) refills the three surfaces.
  surf_db::dalloc_srf(surf_db::surfa);
  surfac("PAIR", "BOUNDA");
  EXPECT_EQ(surf_db::surfa->nelem, 10);
  int n = 0;
  for (const cont_srf* t = s.surfhead.get(); t; t = t->next.get()) ++n;
  EXPECT_EQ(n, 3);
  EXPECT_EQ(a->nelem, 2);
  EXPECT_EQ(c->nelem, 6);
  EXPECT_EQ(int(segments(*c).size()), 6);
}

TEST_F(SolagSurfaces, InactiveElementsAndHangingNodesLeaveFacesFree) {
  ele18_set& s = set("PAIR", pair_of_boxes, 16);
  s.pelems(2).p->active = false;
  computeinverseconnectivity18(s);
  surfac("PAIR");
  EXPECT_EQ(surf_db::surfa->nelem, 6);  // all six faces of the first, face 3 included
  EXPECT_EQ(segments(*surf_db::surfa)[2], (seg{3, {2, 3, 7, 6}}));
  surf_db::dalloc_srf(surf_db::surfa);

  // A coarse element beside two finer ones whose nodes 9 and 10 hang on its
  // edges: the coarse face and the two finer faces are all free.
  ele18_set& h = set("HANG",
                     {{1, 2, 3, 4, 5, 6, 7, 8}, {2, 11, 12, 9, 6, 14, 15, 10}, {9, 12, 13, 3, 10, 15, 16, 7}}, 16);
  kinc_db::naris = 2;
  nar_db::nardat = imat(3, 2);
  const int t[6] = {9, 2, 3, 10, 6, 7};
  for (int i = 0; i < 6; ++i) nar_db::nardat(i % 3 + 1, i / 3 + 1) = t[i];
  neigele18(h);
  surfac("HANG");
  const std::vector<seg> got = segments(*surf_db::surfa);
  EXPECT_EQ(surf_db::surfa->nelem, 16);  // 6 + 5 + 5: only the two finer ones share a face
  EXPECT_NE(std::find(got.begin(), got.end(), seg{3, {2, 3, 7, 6}}), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), seg{5, {9, 2, 6, 10}}), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), seg{5, {3, 9, 10, 7}}), got.end());
}

TEST_F(SolagSurfaces, LongSetNamesAreCutAndStillGiveThreeSurfaces) {
  const std::string name(30, 'N');
  ele18_set& s = set(name, pair_of_boxes, 16);
  surfac(name);
  const cont_srf* a = s.surfhead.get();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->sname, name);  // "_A" cut away
  EXPECT_EQ(a->nelem, 2);
  EXPECT_EQ(a->next->nelem, 2);
  EXPECT_EQ(a->next->next->nelem, 6);
  EXPECT_EQ(surf_db::surfa->sidenodes(12), 16);
  surf_db::dalloc_srf(surf_db::surfa);

  const std::string name29(29, 'M');
  ele18_set& m = set(name29, pair_of_boxes, 16);
  surfac(name29);
  EXPECT_EQ(m.surfhead->next->next->sname, name29 + "_");
  EXPECT_EQ(m.surfhead->next->next->nelem, 6);
}

// ---- the connectivity export ----

namespace {

// One box of edges ex (1-2), ey (1-4), ez (1-5), nodes 1 to 8 in local order.
void slno_box(double ex, double ey, double ez) {
  const auto x = tk::solag_box({0, 0, 0}, {ex, 0, 0}, {0, ey, 0}, {0, 0, ez});
  tk::solag_nodes({1, 2, 3, 4, 5, 6, 7, 8}, std::vector<tk::point3>(x.begin(), x.end()));
}

// The two boxes of pair_of_boxes: the first 0.1 x 1 x 1 (thin along 1-2),
// the second 1 x 1 x 1 beyond it (its three edges tie: s).
void slno_pair_nodes() {
  std::vector<tk::point3> x(16);
  const auto first = tk::solag_box({0, 0, 0}, {0.1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  for (int i = 0; i < 8; ++i) x[std::size_t(i)] = first[std::size_t(i)];
  x[12] = {1.1, 0, 0};
  x[13] = {1.1, 1, 0};
  x[14] = {1.1, 0, 1};
  x[15] = {1.1, 1, 1};
  std::vector<int> labels;
  for (int n = 1; n <= 16; ++n) labels.push_back(n);
  tk::solag_nodes(labels, x);
}

std::array<int, 8> slno_lnods(const ele18& e) {
  std::array<int, 8> n{};
  for (int i = 0; i < 8; ++i) n[std::size_t(i)] = e.lnods(i + 1);
  return n;
}

}  // namespace

TEST_F(SolagSurfaces, ReorderTurnsTheThicknessOntoTheShortestEdge) {
  struct reorder_case {
    double ex, ey, ez;
    std::array<int, 8> want;
  };
  const reorder_case cases[] = {
      {0.1, 1.0, 1.0, {1, 4, 8, 5, 2, 3, 7, 6}},  // thin along 1-2 (and 4-3, 8-7, 5-6)
      {1.0, 0.1, 1.0, {4, 3, 7, 8, 1, 2, 6, 5}},  // thin along 2-3
      {1.0, 1.0, 0.1, {1, 2, 3, 4, 5, 6, 7, 8}},  // thin along 2-6: as it is
      {1.0, 1.0, 1.0, {1, 4, 8, 5, 2, 3, 7, 6}},  // equal edges: s
      {1.0, 0.5, 0.5, {4, 3, 7, 8, 1, 2, 6, 5}},  // t and q tie: t, the earlier
  };
  for (const reorder_case& c : cases) {
    ele18_db::reset();
    slno_box(c.ex, c.ey, c.ez);
    ele18_set& s = set("BOX", {{1, 2, 3, 4, 5, 6, 7, 8}}, 0);
    slno_box(c.ex, c.ey, c.ez);  // set() made nodes of its own
    imat table;
    slno18(1, 8, s.head.get(), table, true);
    ASSERT_EQ(table.size(1), 8);
    ASSERT_EQ(table.size(2), 1);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(table(i, 1), c.want[std::size_t(i - 1)]) << c.ex << c.ey << c.ez;
    EXPECT_EQ(slno_lnods(*s.head), c.want);
  }
}

TEST_F(SolagSurfaces, ConnectivityWithoutReorderAndThroughTheDispatcher) {
  ele18_set& s = set("PAIR", pair_of_boxes, 16);
  slno_pair_nodes();
  s.pelems(2).p->active = false;
  imat table(8, 2);
  table.fill(-1);
  const int* storage = table.data();
  slno18(2, 8, s.head.get(), table, false);
  EXPECT_EQ(table.data(), storage);  // the right shape is reused
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(table(i, 1), i);
    EXPECT_EQ(table(i, 2), -1);  // the inactive element's column is not written
  }
  imat wrong(3, 5);
  slno18(2, 8, s.head.get(), wrong, false);
  EXPECT_EQ(wrong.size(1), 8);
  EXPECT_EQ(wrong.size(2), 2);

  // Through the dispatcher with reorder: the element turns, and its table
  // and face neighbours follow the new numbering.
  s.pelems(2).p->active = true;
  computeinverseconnectivity18(s);
  neigele18(s);
  ASSERT_EQ(s.pelems(1).p->neighbors(1, 3), 2);
  imat out;
  imat* lnod = &out;
  bool reorder = true, found = false;
  elemnt(etask::SLNODS, {.name = "PAIR", .lnod = &lnod, .flag1 = &reorder, .flag2 = &found});
  EXPECT_TRUE(found);
  const std::array<int, 8> turned{1, 4, 8, 5, 2, 3, 7, 6}, second{2, 3, 7, 6, 13, 14, 16, 15};
  EXPECT_EQ(slno_lnods(*s.pelems(1).p), turned);
  EXPECT_EQ(slno_lnods(*s.pelems(2).p), second);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(out(i, 1), turned[std::size_t(i - 1)]);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(out(i, 2), second[std::size_t(i - 1)]);
  // Node 4 is now local node 2 of the first element.
  EXPECT_EQ(s.ic_positionnodeinelement(1, 4), 2);
  // The shared face (nodes 2, 3, 7, 6) is face 6 of the first element now,
  // face 1 of the second.
  EXPECT_EQ(s.pelems(1).p->neighbors(1, 6), 2);
  EXPECT_EQ(s.pelems(1).p->neighbors(1, 3), 0);
  EXPECT_EQ(s.pelems(1).p->neighbors(2, 6), 1);
  EXPECT_EQ(s.pelems(2).p->neighbors(1, 1), 1);
  EXPECT_EQ(s.pelems(2).p->neighbors(2, 1), 6);
}
