// The checks after a new mesh: the area or volume of revolution of the
// contours and of the elements against closed forms, the stop on a region
// lost, and the stop on a held boundary point or side left free.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "mainp/npo_db.h"
#include "remesh/remesh_checks.h"
#include "remesh/plane_tables.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using plane_tables::coords;
using plane_tables::elements;
using plane_tables::pts;

ivec counts(std::vector<int> n) {
  ivec v(int(n.size()));
  for (int i = 1; i <= int(n.size()); ++i) v(i) = n[std::size_t(i - 1)];
  return v;
}

class RemeshChecks : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
};

TEST_F(RemeshChecks, MeasuresOfContoursAndElementsMatchTheClosedForms) {
  // A rectangle x 1..3, y 0..2 (counter-clockwise) with a square hole
  // x 1.5..2.5, y 0.5..1.5 (clockwise): area 4 - 1 = 3; volume of revolution
  // pi (9 - 1) 2 - pi (6.25 - 2.25) 1 = 12 pi.
  const rmat c = coords({{1, 0}, {3, 0}, {3, 2}, {1, 2}, {1.5, 0.5}, {1.5, 1.5}, {2.5, 1.5}, {2.5, 0.5}});
  const ivec n = counts({4, 4});
  EXPECT_NEAR(contour_measure(c, n, false), 3.0, 1e-14);
  EXPECT_NEAR(contour_measure(c, n, true), 12.0 * std::numbers::pi, 1e-12);
  // In axisymmetry x below 0 counts as 0: the triangle (-1, 0), (1, 0),
  // (0, 1) measures as its part at x >= 0 after the move of its first point
  // to (0, 0): half of the unit square's triangle, x-moment 1/6.
  EXPECT_NEAR(contour_measure(coords({{-1, 0}, {1, 0}, {0, 1}}), counts({3}), true), 2.0 * std::numbers::pi / 6.0,
              1e-14);

  // The rectangle x 1..3, y 0..2 as two quadrilaterals, one given clockwise,
  // and as four triangles: area 4, volume pi (9 - 1) 2 = 16 pi.
  const rmat x = coords({{1, 0}, {2, 0}, {3, 0}, {1, 2}, {2, 2}, {3, 2}});
  const imat q = elements({{1, 2, 5, 4}, {2, 5, 6, 3}});
  const imat t = elements({{1, 2, 5}, {1, 5, 4}, {2, 3, 6}, {2, 6, 5}});
  for (const imat* l : {&q, &t}) {
    EXPECT_NEAR(mesh_measure(x, *l, int(l->size(2)), false), 4.0, 1e-14);
    EXPECT_NEAR(mesh_measure(x, *l, int(l->size(2)), true), 16.0 * std::numbers::pi, 1e-12);
  }
}

TEST_F(RemeshChecks, ARegionLostOrAddedBeyondRoundingStops) {
  EXPECT_FALSE(tk::catch_stop([] { check_new_region("BLOCK", 2, 1.0, 1.0 + 1e-9, false); }).stopped);
  const auto lost = tk::catch_stop([] { check_new_region("BLOCK", 2, 1.0, 0.25, false); });
  ASSERT_TRUE(lost.stopped);
  EXPECT_NE((lost.message + lost.screen).find("REMESH 2 OF SET BLOCK: THE NEW MESH HAS AN AREA OF 2.500000E-01"),
            std::string::npos)
      << lost.message;
  EXPECT_NE((lost.message + lost.screen).find(" 75.00 % OF THE MATERIAL WOULD BE LOST"), std::string::npos);
  const auto added = tk::catch_stop([] { check_new_region("BLOCK", 1, 2.0, 2.01, true); });
  ASSERT_TRUE(added.stopped);
  EXPECT_NE((added.message + added.screen).find("VOLUME"), std::string::npos);
  EXPECT_NE((added.message + added.screen).find("  0.50 % OF THE MATERIAL WOULD BE ADDED"), std::string::npos);
}

// Two unit squares side by side (x 0..2), the left one stretched to 1.2 x 1
// and the right one squeezed to 0.9 x 1 (node 3 at 2.1): the changes 0.2
// and 0.1 over the reference area 2 give 0.15, though the total grows by
// only 0.05. In axisymmetry the left square's volume goes from pi to
// 1.44 pi, the right one's from 3 pi to pi (2.1^2 - 1.2^2) = 2.97 pi.
TEST_F(RemeshChecks, TheVolumeChangeOfASetCountsEveryElementsChange) {
  const rmat x0 = coords({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}});
  const rmat x1 = coords({{0, 0}, {1.2, 0}, {2.1, 0}, {0, 1}, {1.2, 1}, {2.1, 1}});
  const imat q = elements({{1, 2, 5, 4}, {2, 3, 6, 5}});
  EXPECT_NEAR(volume_change_fraction(x0, x1, q, 2, false), 0.15, 1e-14);
  EXPECT_NEAR(volume_change_fraction(x0, x1, q, 2, true), (0.44 + 0.03) / 4.0, 1e-14);
  EXPECT_EQ(volume_change_fraction(x0, x0, q, 2, false), 0.0);
}

TEST_F(RemeshChecks, AMassChangeBeyondTheVolumeChangeAndRoundingStops) {
  struct row {
    double mass, allowed;
    const char* stop;  // nullptr: no stop
  } rows[] = {
      {2.0 + 1e-7, 0.0, nullptr},                  // rounding
      {2.01, 0.02, nullptr},                       // explained by the volume change
      {1.99, 0.02, nullptr},
      {0.5, 0.02, " 75.00 % OF THE MASS WOULD BE LOST, THE VOLUME CHANGES EXPLAIN   1.00 %"},
      {2.1, 0.02, "  5.00 % OF THE MASS WOULD BE ADDED"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.mass);
    const auto s = tk::catch_stop([&] { check_new_mass(3, "LEFT, RIGHT", 2.0, r.mass, r.allowed); });
    ASSERT_EQ(s.stopped, r.stop != nullptr);
    if (!r.stop) continue;
    const std::string text = s.message + s.screen;
    EXPECT_NE(text.find("REMESH 3 OF SET LEFT, RIGHT: THE MODEL HAS A MASS OF "), std::string::npos) << text;
    EXPECT_NE(text.find(r.stop), std::string::npos) << text;
  }
}

TEST_F(RemeshChecks, ASetOfSeveralSectionsStops) {
  EXPECT_FALSE(tk::catch_stop([] { check_one_section("BLOCK", 1, counts({2, 0, 0})); }).stopped);
  const auto two = tk::catch_stop([] { check_one_section("BLOCK", 1, counts({2, 1, 0})); });
  ASSERT_TRUE(two.stopped);
  EXPECT_NE((two.message + two.screen).find("REMESH 1 OF SET BLOCK: ITS ELEMENTS HOLD 2 SECTIONS"), std::string::npos)
      << two.message;
}

TEST_F(RemeshChecks, EveryHeldPointAndEveryNodeOnAHeldSideMustStayHeld) {
  // The unit square's boundary with points at x = 0, 0.5, 1 on the base,
  // which is held in y at all three points and in x at the middle one.
  const rmat c = coords({{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}});
  const ivec n = counts({5});
  ivec nodes(5);
  npo_db::label.allocate(5);
  for (int j = 1; j <= 5; ++j) nodes(j) = j, npo_db::label(j) = 10 * j;
  const holds old = {0u, 2u, 3u, 2u, 0u, 0u};
  // New nodes: the three base points, a node at x = 0.25 on the held base,
  // the two top corners.
  const rmat fresh_xy = coords({{0, 0}, {0.5, 0}, {1, 0}, {0.25, 0}, {1, 1}, {0, 1}});
  struct row {
    holds fresh;
    const char* stop;  // nullptr: no stop
  } rows[] = {
      {{0u, 2u, 3u, 2u, 2u, 0u, 0u}, nullptr},
      {{0u, 3u, 3u, 3u, 3u, 1u, 0u}, nullptr},  // held more than before: nothing lost
      {{0u, 2u, 2u, 2u, 2u, 0u, 0u}, "THE HELD BOUNDARY NODE 20 IS FREE IN X IN THE NEW MESH (NEW NODE 2"},
      {{0u, 2u, 3u, 2u, 0u, 0u, 0u},
       "THE NEW NODE 4 AT (2.500000E-01, 0.000000E+00) ON THE HELD SIDE FROM NODE 10 TO NODE 20 IS FREE IN Y"},
  };
  for (const auto& r : rows) {
    const auto s = tk::catch_stop([&] { check_held_points("BLOCK", 3, c, n, nodes, old, fresh_xy, r.fresh); });
    EXPECT_EQ(s.stopped, r.stop != nullptr);
    if (r.stop) {
      EXPECT_NE((s.message + s.screen).find(std::string("REMESH 3 OF SET BLOCK: ") + r.stop), std::string::npos)
          << s.message;
    }
  }
  // A side between a point fixed in x and one moved in x by a prescribed
  // velocity holds neither way: the new node on it may be free.
  EXPECT_FALSE(tk::catch_stop([&] {
                 check_held_points("BLOCK", 3, c, n, nodes, holds{0u, 1u, 1u << 8, 0u, 0u, 0u}, fresh_xy,
                                   holds{0u, 1u, 1u, 0u, 0u, 0u, 0u});
               }).stopped);

  // A mesher that put no node on the held middle point: its y hold is
  // carried by the held sides beside it, its x hold is lost.
  const rmat no_middle = coords({{0, 0}, {1, 0}, {0.25, 0}, {1, 1}, {0, 1}});
  const auto s = tk::catch_stop(
      [&] { check_held_points("BLOCK", 3, c, n, nodes, old, no_middle, holds{0u, 2u, 2u, 2u, 0u, 0u}); });
  ASSERT_TRUE(s.stopped);
  EXPECT_NE((s.message + s.screen).find("NO NEW NODE HOLDS THE BOUNDARY NODE 20 IN X"), std::string::npos) << s.message;
}

}  // namespace
