// Angles, tolerant tests and triangle tests on plain triples, against values
// worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cont4/geomdim.h"
#include "cont4/geomreal.h"

using namespace vosk;
using geomdim::dim;

namespace {

// Unit vector in the xy plane, turned by the given angle from the x axis. For 0 to 180 degrees,
// its angle to (1, 0, 0) is the argument itself up to rounding.
dim geomtest_at_angle(double degrees) {
  const double a = degrees * 3.14159265358979323846 / 180.0;
  return {std::cos(a), std::sin(a), 0.0};
}

}  // namespace

TEST(GeomTriples, AnglesBetweenVectors) {
  EXPECT_DOUBLE_EQ(geomdim::getangle_2dim_dim(dim{1, 0, 0}, dim{-1, 0, 0}), 180.0);
  // The cosine of this vector with itself rounds above 1: the clamp gives 0.
  const dim a{1.3, 1.3, 1.1};
  // Exact comparison is deliberate: an arccosine argument above 1 would give NaN, which equals
  // nothing, while the arccosine of exactly 1 is 0.
  EXPECT_EQ(geomdim::getangle_2dim_dim(a, a), 0.0);
  EXPECT_NEAR(geomdim::getangle_2dim_dim(dim{1, 0, 0}, dim{1, 1, 0}), 45.0, 1e-12);
  // Angle at the middle vertex.
  EXPECT_NEAR(geomdim::getangle_3dim_dim(dim{2, 1, 0}, dim{1, 1, 0}, dim{1, 3, 0}), 90.0, 1e-12);
}

TEST(GeomTriples, DefaultTolerancesOnTriples) {
  const dim x{1, 0, 0};
  struct row {
    double degrees;
    bool parallel, orthogonal, opposite;
  };
  // The rows bracket a default tolerance between 0.04 and 0.06 degrees around 0, 90 and 180. Each
  // lies about 0.01 degrees from 0.05, far more than the rounding in cos and sin. Parallel ignores
  // the sense of direction, so 179.96 is both parallel and opposite, while 0.04 is parallel only.
  const row rows[] = {
      {0.04, true, false, false},    {0.06, false, false, false}, {179.96, true, false, true},
      {179.94, false, false, false}, {89.96, false, true, false}, {89.94, false, false, false},
  };
  for (const row& r : rows) {
    const dim v = geomtest_at_angle(r.degrees);
    EXPECT_EQ(geomdim::areparallel_2dim_withoutrefvalue_dim(x, v), r.parallel) << r.degrees;
    EXPECT_EQ(geomdim::areorthogonal_2dim_withoutrefvalue_dim(x, v), r.orthogonal) << r.degrees;
    EXPECT_EQ(geomdim::areopposite_2dim_withoutrefvalue_dim(x, v), r.opposite) << r.degrees;
  }
  // The kernel's border check: opposite with a reference of 95 degrees.
  EXPECT_TRUE(geomdim::areopposite_2dim_withrefvalue_dim(x, geomtest_at_angle(96.0), 95.0));
  EXPECT_FALSE(geomdim::areopposite_2dim_withrefvalue_dim(x, geomtest_at_angle(94.0), 95.0));
}

TEST(GeomTriples, ReferenceAngleTests) {
  struct row {
    double value;
    bool parallel10, opposite95;
  };
  // Parallel folds the angle at 90: 175 is 5 degrees from 180 and passes a reference of 10, while
  // 120 is 60 away and fails. Opposite is a plain lower limit that includes the reference, so 95
  // passes and 94 does not.
  const row rows[] = {{5, true, false},  {175, true, true},  {15, false, false},
                      {95, false, true}, {120, false, true}, {94, false, false}};
  for (const row& r : rows) {
    EXPECT_EQ(geomreal::areparallel_1real_withrefvalue_anglefunctions(r.value, 10.0), r.parallel10) << r.value;
    EXPECT_EQ(geomreal::areopposite_1real_withrefvalue_anglefunctions(r.value, 95.0), r.opposite95) << r.value;
  }
  // The default corner limit is 30 degrees and belongs to the accepted range, as does an explicit
  // reference.
  EXPECT_TRUE(geomreal::arecorne_1real_withoutrefvalue_anglefunctions(30.0));
  EXPECT_FALSE(geomreal::arecorne_1real_withoutrefvalue_anglefunctions(29.999));
  EXPECT_TRUE(geomreal::arecorne_1real_withrefvalue_anglefunctions(45.0, 45.0));
  // Orthogonal with a reference of 80: within 10 degrees of 90.
  EXPECT_TRUE(geomreal::areorthogonal_1real_withrefvalue_anglefunctions(85.0, 80.0));
  EXPECT_FALSE(geomreal::areorthogonal_1real_withrefvalue_anglefunctions(75.0, 80.0));
  EXPECT_TRUE(geomreal::islargerequal_2real_anglefunctions(2.0, 2.0));
  EXPECT_FALSE(geomreal::issmallerequal_2real_anglefunctions(2.0, 1.0));
}

TEST(GeomTriples, ZeroVectorFailsEveryTest) {
  const dim x{1, 0, 0}, z{0, 0, 0};
  // The cosine with a zero vector is 0/0, so the angle is NaN. Ordered comparisons with NaN are
  // false, so a test must be phrased as "angle within the limit"; the negated form "not outside
  // the limit" would accept a zero vector.
  const double a = geomdim::getangle_2dim_dim(x, z);
  EXPECT_TRUE(std::isnan(a));
  EXPECT_FALSE(geomdim::areparallel_2dim_withoutrefvalue_dim(x, z));
  EXPECT_FALSE(geomdim::areorthogonal_2dim_withoutrefvalue_dim(x, z));
  EXPECT_FALSE(geomdim::areopposite_2dim_withoutrefvalue_dim(x, z));
  EXPECT_FALSE(geomdim::areparallel_2dim_withrefvalue_dim(x, z, 10.0));
  EXPECT_FALSE(geomdim::areorthogonal_2dim_withrefvalue_dim(x, z, 80.0));
  EXPECT_FALSE(geomdim::areopposite_2dim_withrefvalue_dim(x, z, 95.0));
  EXPECT_FALSE(geomreal::arecorne_1real_withoutrefvalue_anglefunctions(a));
  // A reference of 0 would admit any real angle, so this fails only because the angle is NaN.
  EXPECT_FALSE(geomreal::arecorne_1real_withrefvalue_anglefunctions(a, 0.0));
}

TEST(GeomTriples, ProductsProjectionAndLinearCombination) {
  const dim o{0, 0, 0}, ex{1, 0, 0}, ey{0, 1, 0};
  EXPECT_EQ(geomdim::crossproduct_3dim_dim(o, ex, ey), (dim{0, 0, 1}));
  // Swapping the last two points flips the sign, so the corner order decides which way a normal
  // points.
  EXPECT_EQ(geomdim::crossproduct_3dim_dim(o, ey, ex), (dim{0, 0, -1}));
  EXPECT_EQ(geomdim::crossproduct_2dim_dim(dim{1, 2, 3}, dim{4, 5, 6}), (dim{-3, 6, -3}));
  EXPECT_EQ(geomdim::determinant_3dim_dim(dim{1, 0, 0}, dim{0, 2, 0}, dim{0, 0, 3}), 6.0);
  // Projecting onto a zero vector gives the zero vector instead of NaN.
  EXPECT_EQ(geomdim::project_2dim_dim(dim{1, 2, 3}, o), o);
  // The factor is dot / squared length = -2 / 4 = -0.5, and -0.5 * (-2, 0, 0) = (1, 0, 0): neither
  // length nor sense of the target vector affects the result.
  EXPECT_EQ(geomdim::project_2dim_dim(dim{1, 1, 0}, dim{-2, 0, 0}), (dim{1, 0, 0}));
  EXPECT_EQ(geomdim::linearcombination_3dim_dim(dim{1, 2, 3}, ex, ey, dim{1, 1, 0}), o);
  EXPECT_EQ(geomdim::linearcombination_3dim_dim(dim{1, 2, 3}, ex, dim{0, 2, 0}, dim{0, 0, 3}), (dim{1, 1, 1}));
  EXPECT_EQ(geomdim::getdistance_2dim_dim(dim{1, 1, 1}, dim{4, 5, 1}), 5.0);
  EXPECT_TRUE(geomdim::areclose_2dim_dim(dim{1, 1, 1}, dim{4, 5, 1}, 5.0));
  EXPECT_FALSE(geomdim::areclose_2dim_dim(dim{1, 1, 1}, dim{4, 5, 1}, 4.999));
  // A column of a coordinate array passes as a pointer to its first component.
  const double coords[6] = {0, 0, 0, 3, 4, 0};
  EXPECT_EQ(geomdim::norm_1dim_dim(coords + 3), 5.0);
}

TEST(GeomTriples, PointInTriangle) {
  const dim p1{0, 0, 0}, p2{1, 0, 0}, p3{0, 1, 0};
  struct row {
    dim point;
    bool inside;
    dim areas;
  };
  // Entry i of the areas is the signed share of the part triangle opposite corner i, and the
  // shares sum to 1. For (0.6, 0.6) the first is 1 - 0.6 - 0.6 = -0.2; one negative share means
  // outside, while a zero share still counts as inside.
  const row rows[] = {
      {{0.25, 0.25, 5.0}, true, {0.5, 0.25, 0.25}},  // judged by its projection on the plane
      {{0.5, 0.5, 0.0}, true, {0.0, 0.5, 0.5}},      // on the hypotenuse
      {{0.6, 0.6, 0.0}, false, {-0.2, 0.6, 0.6}},   {{0.0, 0.0, 0.0}, true, {1.0, 0.0, 0.0}},  // a vertex
      {{-0.1, 0.5, 0.0}, false, {0.6, -0.1, 0.5}},
  };
  for (const row& r : rows) {
    // The start value 9 is no expected share, so an entry left unwritten shows up below.
    dim areas{9, 9, 9};
    EXPECT_EQ(geomdim::isinside_1dimin3dim_withnormalizedareas_dim(r.point, p1, p2, p3, areas), r.inside);
    EXPECT_EQ(geomdim::isinside_1dimin3dim_withoutnormalizedareas_dim(r.point, p1, p2, p3), r.inside);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(areas[i], r.areas[i], 1e-15) << i;
  }
  // A triangle of zero area contains nothing, not even its own vertices.
  const dim q{2, 0, 0};
  // Three collinear corners first, then three coinciding ones; both have no area to normalize by.
  EXPECT_FALSE(geomdim::isinside_1dimin3dim_withoutnormalizedareas_dim(p2, p1, p2, q));
  EXPECT_FALSE(geomdim::isinside_1dimin3dim_withoutnormalizedareas_dim(p1, p1, p1, p1));
}
