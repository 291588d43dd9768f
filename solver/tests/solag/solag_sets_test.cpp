// The SOLAG hexahedron tables checked against the geometry of a unit cube,
// the defaults of new sets and elements, and the set and element list
// operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "solag/ele18_db.h"
#include "solag_fixture.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

// The unit cube in local node order: node 1 at the origin, 2 on x, 4 on y, 5 on z.
const std::array<tk::point3, 8> cube = tk::solag_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});

tk::point3 centroid(int f) {
  tk::point3 c{};
  for (int i = 1; i <= 4; ++i)
    for (int d = 0; d < 3; ++d) c[d] += cube[std::size_t(faces(i, f) - 1)][d] / 4.0;
  return c;
}

std::set<int> faces_of_node(int n) {
  std::set<int> s;
  for (int f = 1; f <= 6; ++f)
    for (int i = 1; i <= 4; ++i)
      if (faces(i, f) == n) s.insert(f);
  return s;
}

}  // namespace

TEST(SolagTables, FacesRunRoundTheirOutwardNormals) {
  for (int f = 1; f <= 6; ++f) {
    SCOPED_TRACE(f);
    // Consecutive edges of the face: their cross product at every corner is
    // the outward normal of a unit face (length 1, pointing away from the
    // cube's centre).
    const tk::point3 c = centroid(f);
    for (int i = 1; i <= 4; ++i) {
      const tk::point3& p = cube[std::size_t(faces(i, f) - 1)];
      const tk::point3& q = cube[std::size_t(faces(i % 4 + 1, f) - 1)];
      const tk::point3& r = cube[std::size_t(faces((i + 1) % 4 + 1, f) - 1)];
      const double a[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
      const double b[3] = {r[0] - q[0], r[1] - q[1], r[2] - q[2]};
      const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
      EXPECT_EQ(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0);
      EXPECT_EQ(n[0] * (c[0] - 0.5) + n[1] * (c[1] - 0.5) + n[2] * (c[2] - 0.5), 0.5);
    }
    // The opposite face: centroids symmetric about the centre.
    const tk::point3 o = centroid(opositefaces(f));
    for (int d = 0; d < 3; ++d) EXPECT_EQ(c[d] + o[d], 1.0);
  }
  EXPECT_EQ(centroid(1)[2], 0.0);  // bottom
  EXPECT_EQ(centroid(6)[2], 1.0);  // top

  // Lateral faces (centroid at mid-height) first, then bottom and top.
  std::vector<int> order;
  for (int k = 1; k <= 6; ++k) order.push_back(sortedfaces(k));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(centroid(order[std::size_t(k)])[2], 0.5) << k;
  EXPECT_EQ(order[4], 1);
  EXPECT_EQ(order[5], 6);
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(SolagTables, NodeTablesFollowFromTheFaces) {
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    const std::set<int> own{faces_in_node(1, n), faces_in_node(2, n), faces_in_node(3, n)};
    EXPECT_EQ(own, faces_of_node(n));
    const int tb = nodeontoporbottom(n);
    EXPECT_TRUE(tb == 1 || tb == 6);
    EXPECT_EQ(faces_of_node(n).count(tb), 1u);
    // Across the thickness: same x and y, the other z.
    const int m = opositenodeonfaces16(n);
    const tk::point3 &p = cube[std::size_t(n - 1)], &q = cube[std::size_t(m - 1)];
    EXPECT_EQ(p[0], q[0]);
    EXPECT_EQ(p[1], q[1]);
    EXPECT_EQ(p[2] + q[2], 1.0);
  }
}

TEST(SolagRecords, NewSetsAndElementsHoldTheirDefaults) {
  const ele18_set s;
  EXPECT_EQ(s.sname, "ele18_set");
  EXPECT_EQ(s.meshdensity, "MEDIUM");
  EXPECT_TRUE(s.meshconform);
  EXPECT_EQ(s.maxrefinementlevel, 4);
  EXPECT_EQ(s.ic_minlabel, 2147483647);
  EXPECT_EQ(s.ic_nrow, 0);
  constexpr double big = std::numeric_limits<double>::max();
  EXPECT_EQ(s.initialminthickness, big);
  EXPECT_EQ(s.minelementlengthallowed, big);
  EXPECT_EQ(s.minlenghtthicknessratioallowed, big);
  EXPECT_EQ(s.nelem + s.nreqs + s.narch + s.ngaus + s.locax + s.plstr, 0);
  EXPECT_FALSE(s.gauss || s.shell || s.stabl || s.alshf || s.check || s.small || s.refine);
  EXPECT_FALSE(s.gpc.allocated() || s.ngrqs.allocated() || s.pelems.allocated());
  EXPECT_EQ(s.head, nullptr);

  std::unique_ptr<ele18> e;
  new_ele18e(e);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->active);
  EXPECT_TRUE(e->isabletobesplit);
  EXPECT_FALSE(e->gauss || e->split || e->exist_gsp0);
  EXPECT_FALSE(e->gausv.allocated() || e->nfdas.allocated() || e->jacin.allocated() || e->g0.allocated() ||
               e->stran0.allocated() || e->tstran0.allocated());
  EXPECT_EQ(e->reflevel, 0);
  static_assert(sizeof(e->reflevel) == 1);
  EXPECT_EQ(e->next, nullptr);
}

TEST(SolagLists, SetsAreAddedFoundAndDeleted) {
  std::unique_ptr<ele18_set> h;
  ele18_set* t = nullptr;
  auto make = [](const std::string& name) {
    auto s = std::make_unique<ele18_set>();
    s->sname = name;
    return s;
  };
  add_ele18(make("ONLY"), h, t);
  ele18_set *anter = nullptr, *posic = nullptr;
  bool found = false;
  srch_ele18(h, anter, posic, "ONLY   ", found);  // trailing blanks are not significant
  ASSERT_TRUE(found);
  EXPECT_EQ(anter, nullptr);
  del_ele18(h, anter, posic, t);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(posic, nullptr);
  add_ele18(make("NEXT"), h, t);
  EXPECT_EQ(h.get(), t);

  add_ele18(make("MIDDLE"), h, t);
  add_ele18(make("LAST"), h, t);
  srch_ele18(h, anter, posic, "LAST", found);
  ASSERT_TRUE(found);
  EXPECT_EQ(anter->sname, "MIDDLE");
  del_ele18(h, anter, posic, t);  // the last: tail moves back
  EXPECT_EQ(t->sname, "MIDDLE");
  srch_ele18(h, anter, posic, "NEXT", found);
  del_ele18(h, anter, posic, t);  // the first: head moves on
  EXPECT_EQ(h->sname, "MIDDLE");
  EXPECT_EQ(h.get(), t);
  srch_ele18(h, anter, posic, "NONE", found);
  EXPECT_FALSE(found);
  EXPECT_EQ(anter, nullptr);
  EXPECT_EQ(posic, nullptr);
  ini_ele18(h, t);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(t, nullptr);
}

TEST(SolagLists, ElementsAreFoundDeletedAndCut) {
  std::unique_ptr<ele18> h;
  ele18* t = nullptr;
  for (int label : {11, 12, 13, 14}) {
    std::unique_ptr<ele18> e;
    new_ele18e(e);
    e->numel = label;
    add_ele18e(std::move(e), h, t);
  }
  ele18 *anter = nullptr, *posic = nullptr;
  bool found = false;
  srch_ele18e(h, anter, posic, 12, found);
  ASSERT_TRUE(found);
  EXPECT_EQ(anter->numel, 11);
  del_ele18e(h, t, anter, posic);  // posic goes on to the element that followed
  ASSERT_NE(posic, nullptr);
  EXPECT_EQ(posic->numel, 13);

  srch_ele18e(h, anter, posic, 14, found);
  std::unique_ptr<ele18> cut = cut_ele18e(h, t, anter, posic);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->numel, 14);  // handed back, not released
  EXPECT_EQ(posic, nullptr);
  EXPECT_EQ(t->numel, 13);   // the tail follows

  srch_ele18e(h, anter, posic, 13, found);
  del_ele18e(h, t, anter, posic);  // the last one: nothing follows
  EXPECT_EQ(posic, nullptr);
  EXPECT_EQ(t, h.get());
  EXPECT_EQ(h->numel, 11);
  srch_ele18e(h, anter, posic, 99, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(posic, nullptr);
  ini_ele18e(h, t);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(t, nullptr);
}
