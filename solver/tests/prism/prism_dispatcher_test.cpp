// The PRISM dispatcher and set services: the named-set protocol with the
// node and section lists, the export refused, the tasks not built yet, the
// activation of the nodes, the boundary faces, the connectivity and the
// renumbering of a set.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "prism/ele16_db.h"
#include "prism/elem16.h"
#include "remesh/meshmo_db.h"
#include "solag/solag_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele16_db;
namespace tk = vosk::testkit;

namespace {

using conn = std::array<int, 6>;
using seg = std::array<int, 4>;

class PrismDispatch : public ::testing::Test {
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
  static ele16_set& add(const std::string& name, const std::vector<conn>& elems, std::vector<int> matnos = {}) {
    auto s = std::make_unique<ele16_set>();
    s->sname = name;
    s->ngaus = 2;
    for (std::size_t k = 0; k < elems.size(); ++k) {
      std::unique_ptr<ele16> e;
      new_ele16e(e);
      e->numel = int(k) + 11;
      e->matno = k < matnos.size() ? matnos[k] : 1;
      for (int i = 1; i <= 6; ++i) e->lnods(i) = elems[k][std::size_t(i - 1)];
      add_ele16e(std::move(e), s->head, s->tail);
    }
    s->nelem = int(elems.size());
    ele16_set& r = *s;
    add_ele16(std::move(s), head, tail);
    esets_db::nelms(16) += 1;
    esets_db::elsets();
    return r;
  }
  static std::vector<seg> segments() {
    std::vector<seg> out;
    for (const srf_seg* g = surf_db::surfa->head.get(); g; g = g->next.get())
      out.push_back({g->nodes(1), g->nodes(2), g->nodes(3), g->nodes(4)});
    return out;
  }
  std::unique_ptr<tk::card_deck> deck;
};

const conn prism_a{1, 2, 3, 4, 5, 6};
// Beside A across its side face 2-3-6-5, given from another corner.
const conn prism_b{3, 2, 7, 6, 5, 8};

}  // namespace

TEST_F(PrismDispatch, NamedTasksAnswerForTheFirstSetOfTheName) {
  nodes(8);
  add("A", {prism_a});
  add("B", {prism_b, prism_a, prism_b}, {3, 2, 3});
  add("B", {prism_a}, {5});  // a third set of the same name is never reached
  bool found = false;
  int type = 0;
  elemnt(etask::SEARCH, {.name = "B  ", .igrav = &type, .flag2 = &found});
  EXPECT_TRUE(found);
  EXPECT_EQ(type, 16);

  found = false;
  elemnt(etask::NODSET, {.name = "B", .flag2 = &found});
  ASSERT_TRUE(found);
  EXPECT_EQ(std::vector<int>(meshmo_db::nodset.begin(), meshmo_db::nodset.end()),
            (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80}));
  ivec secs(4);
  secs.fill(-1);
  found = false;
  elemnt(etask::SECDAT, {.name = "B", .ivect = &secs, .flag2 = &found});
  EXPECT_EQ(std::vector<int>(secs.begin(), secs.end()), (std::vector<int>{3, 2, -1, -1}));

  // The connectivity, in a table reused when its shape fits.
  imat table(6, 3);
  const int* place = table.data();
  imat* p = &table;
  ivec nelms(28);
  found = false;
  elem16(etask::SLNODS, nelms, "B", nullptr, nullptr, nullptr, nullptr, &p, nullptr, &found, nullptr);
  EXPECT_TRUE(found);
  EXPECT_EQ(table.data(), place);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(table(i, 2), prism_a[std::size_t(i - 1)]);
  imat small(6, 1);
  p = &small;
  found = false;
  elem16(etask::SLNODS, nelms, "B", nullptr, nullptr, nullptr, nullptr, &p, nullptr, &found, nullptr);
  EXPECT_EQ(small.size(2), 3);

  // An export would write nothing for the set: it stops instead.
  found = false;
  const tk::stop_info st = tk::catch_stop([&] { elemnt(etask::EXPORT, {.name = "A", .flag2 = &found}); });
  EXPECT_EQ(st.message, "EXPO16: export of PRISM sets is not available");
}

TEST_F(PrismDispatch, BoundaryFacesOfTheSet) {
  nodes(8);
  surf_db::surfa = surf_db::new_srf();
  add("ONE", {prism_a});
  bool found = false;
  elemnt(etask::SURFAC, {.name = "ONE", .flag2 = &found});
  ASSERT_TRUE(found);
  EXPECT_EQ(segments(), (std::vector<seg>{{1, 3, 2, 2}, {1, 2, 5, 4}, {2, 3, 6, 5}, {3, 1, 4, 6}, {4, 5, 6, 6}}));
  // Two prisms sharing a quadrilateral face, its nodes in another order:
  // eight segments.
  add("TWO", {prism_a, prism_b});
  found = false;
  elemnt(etask::BOUNDA, {.name = "TWO", .flag2 = &found});
  EXPECT_EQ(segments(), (std::vector<seg>{{1, 3, 2, 2}, {1, 2, 5, 4}, {3, 1, 4, 6}, {4, 5, 6, 6}, {3, 7, 2, 2},
                                          {2, 7, 8, 5}, {7, 3, 6, 8}, {6, 5, 8, 8}}));
  EXPECT_EQ(surf_db::surfa->nelem, 8);
  // A name of no PRISM set, or flag2 already true: the surface stays.
  found = false;
  elemnt(etask::SURFAC, {.name = "NONE", .flag2 = &found});
  EXPECT_FALSE(found);
  ivec nelms(28);
  found = true;
  elem16(etask::SURFAC, nelms, "ONE", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &found, nullptr);
  EXPECT_EQ(surf_db::surfa->nelem, 8);
}

TEST_F(PrismDispatch, ActivationRenumberingAndTasksNotBuilt) {
  nodes(9);
  add("TWO", {prism_a, prism_b});
  npo_db::ifpre(1, 2) = -10000000;  // fixed
  npo_db::ifpre(1, 3) = 0;          // taken by another element
  npo_db::ifpre(2, 3) = 1;
  elemnt("NEW");
  for (int n = 1; n <= 9; ++n) {
    const int want = n == 2 ? -10000000 : n == 9 ? 1 : 0;
    EXPECT_EQ(npo_db::ifpre(1, n), want) << n;
  }
  EXPECT_EQ(npo_db::ifpre(2, 3), 1);  // left alone with its first code

  // A new node labelled 5 comes first: every number moves up by one.
  auto renumber = [](const std::vector<int>& labels) {
    npo_db::oldlb = npo_db::label;
    ctrl_db::npoin = int(labels.size());
    npo_db::label = ivec(ctrl_db::npoin);
    for (int k = 1; k <= ctrl_db::npoin; ++k) npo_db::label(k) = labels[std::size_t(k - 1)];
  };
  renumber({5, 10, 20, 30, 40, 50, 60, 70, 80, 90});
  elemnt("UPDLON");
  EXPECT_EQ(head->tail->lnods, (fvec<int, 6>{{4, 3, 8, 7, 6, 9}}));
  // Label 80 goes: B (element 12) cannot be removed, the run stops.
  renumber({5, 10, 20, 30, 40, 50, 60, 70, 90});
  const tk::stop_info st = tk::catch_stop([] { elemnt("UPDLON"); });
  EXPECT_EQ(st.message, "UPDL16: a node of PRISM element 12 no longer exists");

  // Output not due writes nothing; the tasks not built stop.
  bool no = false;
  EXPECT_FALSE(tk::catch_stop([&] { elemnt(etask::OUTDYN, {.flag1 = &no, .flag2 = &no}); }).stopped);
  for (const char* task : {"RESVPL", "DUMPIN", "WRTPOS", "OUTDYN"}) {
    SCOPED_TRACE(task);
    deck.reset();
    deck = std::make_unique<tk::card_deck>("");
    nodes(8);
    add("A", {prism_a});
    bool yes = true;
    int istop = 0;
    const tk::stop_info s = tk::catch_stop([&] { elemnt(task, {.istop = &istop, .flag1 = &yes}); });
    EXPECT_EQ(s.message, "ELEM16: TASK " + std::string(task) + " OF PRISM SETS IS NOT AVAILABLE");
  }
}
