// Intersections of lines with planes, projections on planes and the angle
// relations between vectors, lines and planes.
#include <gtest/gtest.h>

#include <cmath>

#include "cont4/geomlinearalgebra.h"

using namespace vosk;
using geomdim::dim;

// Most rows put the origin on the z axis, so lambda is the height divided by the downward slope:
// height 3 with slope -2 gives 1.5. The rows just beyond 0 and 1 bracket the tolerance at both
// ends: a miss of 0.000005 still counts as "in ", one of 0.00002 is "out".
TEST(LinePlane, IntersectionCodesAtTheSegmentEnds) {
  const geoplane z0 = geomlinearalgebra::initializerby1dimand1vector_geoplane(
      dim{0, 0, 0}, geomlinearalgebra::initializerbycoord_geovector(0, 0, 1));
  struct row {
    dim origin, slope;
    // The codes have three characters; "in " and "no " carry a trailing blank that the comparison
    // needs.
    const char* type;
    // Counted in slope lengths, not in distance. The "no " row expects 0 here, although 1 + 0.0001
    // * lambda = 0 would put the crossing at -10000.
    double lambda;
  };
  // Lines that reach z = 0 at a chosen lambda: origin (0, 0, lambda), slope (0, 0, -1).
  const row rows[] = {
      {{0, 0, 1}, {0, 0, -2}, "in ", 0.5},
      {{0, 0, 3}, {0, 0, -2}, "out", 1.5},
      {{0, 0, 1}, {0, 0, -1}, "in ", 1.0},
      {{0, 0, 1.000005}, {0, 0, -1}, "in ", 1.000005},
      {{0, 0, -0.000005}, {0, 0, -1}, "in ", -0.000005},
      {{0, 0, 1.00002}, {0, 0, -1}, "out", 1.00002},
      {{0, 0, -0.00002}, {0, 0, -1}, "out", -0.00002},
      {{0, 0, 1}, {1, 0, 0.0001}, "no ", 0.0},   // 0.0057 degrees from parallel to the plane
      {{0, 0, 1}, {1, 0, 0.01}, "out", -100.0},  // 0.57 degrees: computed
  };
  for (const row& r : rows) {
    // The slope must keep its length: normalizing (0, 0, -2) would turn the first row's 0.5 into
    // 1.
    const geoline l = geomlinearalgebra::initializerby1dimand1vector_geoline(
        r.origin, geomvector::initializerby1dim_typevector3d(r.slope));
    const geointersection x = geomlinearalgebra::intersect_line_plane_mlinearalgebra(l, z0);
    EXPECT_EQ(x.gettype(), r.type) << r.lambda;
    EXPECT_NEAR(x.getlambda(), r.lambda, 1e-12);
    // "out" rows are checked too, so the point has to lie on the plane even when it is off the
    // segment.
    if (x.gettype() != "no ") {
      EXPECT_NEAR(x.getpoint()[2], 0.0, 1e-12);
    }
  }
  // Through two points: parameter 0 at the first, 1 at the second.
  const geoline l2 = geomlinearalgebra::initializerby2dim_geoline(dim{1, 1, 1}, dim{3, 5, -1});
  // Height along the line is 1 - 2 * lambda, zero at 0.5, which gives (1 + 1, 1 + 2, 0). These
  // values are exact in binary, hence the comparisons without tolerance.
  const geointersection x2 = geomlinearalgebra::intersect_line_plane_mlinearalgebra(l2, z0);
  EXPECT_EQ(x2.gettype(), "in ");
  EXPECT_EQ(x2.getlambda(), 0.5);
  EXPECT_EQ(x2.getpoint(), (dim{2, 3, 0}));
  // A zero slope: the angle is not a number, so the intersection is tried and is "out".
  const geoline l0 = geomlinearalgebra::initializerby1dimand1vector_geoline(dim{0, 0, 1}, geovector{});
  const geointersection x0 = geomlinearalgebra::intersect_line_plane_mlinearalgebra(l0, z0);
  EXPECT_EQ(x0.gettype(), "out");
  // Accepts an infinity as well as a NaN.
  EXPECT_FALSE(std::isfinite(x0.getlambda()));
}

TEST(LinePlane, Projections) {
  // The first member is the constant d of n . x + d = 0, so -2 with normal +z is the plane z = 2.
  const geoplane z2 = {-2.0, geomvector::initializerbycoord_typevector3d(0, 0, 1)};
  // The same plane with a normal of length 7. The projection has to divide by n . n: (7 * 5 - 14)
  // / 49 * 7 = 3, and 5 - 3 = 2.
  const geoplane z2b = {-14.0, geomvector::initializerbycoord_typevector3d(0, 0, 7)};
  EXPECT_EQ(geomlinearalgebra::project_dim_plane_withoutdirection_mlinearalgebra(dim{3, 4, 5}, z2), (dim{3, 4, 2}));
  EXPECT_EQ(geomlinearalgebra::project_dim_plane_withoutdirection_mlinearalgebra(dim{3, 4, 5}, z2b), (dim{3, 4, 2}));
  // Along a direction: off the segment as well.
  EXPECT_EQ(geomlinearalgebra::project_dim_plane_withdirection_mlinearalgebra(
                dim{0, 0, 5}, z2, geomvector::initializerbycoord_typevector3d(1, 0, -1)),
            (dim{3, 0, 2}));
  // A direction parallel to the plane gives the point itself.
  EXPECT_EQ(geomlinearalgebra::project_dim_plane_withdirection_mlinearalgebra(
                dim{3, 4, 5}, z2, geomvector::initializerbycoord_typevector3d(1, 1, 0)),
            (dim{3, 4, 5}));
  // The normal has length 2, so the part removed is (6 / 4) * (0, 0, 2) = (0, 0, 3).
  const geovector pv = geomlinearalgebra::project_vector_plane_mlinearalgebra(
      geomvector::initializerbycoord_typevector3d(1, 2, 3),
      {0.0, geomvector::initializerbycoord_typevector3d(0, 0, 2)});
  EXPECT_EQ(pv.coord, (dim{1, 2, 0}));
  // The length must belong to the projected vector, not to the original, whose length is sqrt(14).
  EXPECT_DOUBLE_EQ(pv.length, std::sqrt(5.0));
}

TEST(LinePlane, RelationsAndMixedProducts) {
  const geoplane pz = {0.0, geomvector::initializerbycoord_typevector3d(0, 0, 1)};
  const geovector vz = geomvector::initializerbycoord_typevector3d(0, 0, 5);
  const geovector vx = geomvector::initializerbycoord_typevector3d(1, 0, 0);
  // Relations to a plane are taken against its normal: a vector along the normal is "parallel",
  // one lying in the plane is "orthogonal".
  EXPECT_TRUE(geomlinearalgebra::areparallel_vector_plane_mlinearalgebra(vz, pz));
  EXPECT_TRUE(geomlinearalgebra::areorthogonal_vector_plane_mlinearalgebra(vx, pz));
  EXPECT_TRUE(geomlinearalgebra::areorthogonal_plane_vector_mlinearalgebra(pz, vx));
  const geoline down = geomlinearalgebra::initializerby2dim_geoline(dim{0, 0, 1}, dim{0, 0, -1});
  EXPECT_TRUE(geomlinearalgebra::areopposite_line_plane_mlinearalgebra(down, pz));
  // The line runs against the normal and still counts as parallel, so this relation ignores the
  // sense, unlike the opposite test above.
  EXPECT_TRUE(geomlinearalgebra::areparallel_plane_line_mlinearalgebra(pz, down));
  EXPECT_FALSE(geomlinearalgebra::areorthogonal_line_vector_mlinearalgebra(down, vz));
  EXPECT_TRUE(geomlinearalgebra::areopposite_vector_line_mlinearalgebra(vz, down));
  // The angle is in degrees and uses the line's direction from its first to its second point.
  EXPECT_NEAR(geomlinearalgebra::getangle_line_vector_mlinearalgebra(down, vx), 90.0, 1e-12);
  // 3 * 5 = 15: the vector enters with its full length, not as a unit vector.
  EXPECT_EQ(geomlinearalgebra::innerproduct_dim_vector_mlinearalgebra(dim{1, 2, 3}, vz), 15.0);
  EXPECT_EQ(geomlinearalgebra::innerproduct_vector_dim_mlinearalgebra(vz, dim{1, 2, 3}), 15.0);
  // Swapping the operands flips the sign, so the two mixed overloads must each keep their argument
  // order: y cross x is -z, x cross y is +z.
  const geovector c1 = geomlinearalgebra::crossproduct_dim_vector_mlinearalgebra(dim{0, 1, 0}, vx);
  const geovector c2 = geomlinearalgebra::crossproduct_vector_dim_mlinearalgebra(vx, dim{0, 1, 0});
  EXPECT_EQ(c1.coord, (dim{0, 0, -1}));
  EXPECT_EQ(c2.coord, (dim{0, 0, 1}));
  EXPECT_EQ(c2.length, 1.0);
}
