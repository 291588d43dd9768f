// Vectors with their stored length, lines, planes, intersections, their
// constructors and their writers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cont4/geomdim.h"
#include "cont4/geomlinearalgebra.h"
#include "input/fio.h"
#include "testkit/testkit.h"

using namespace vosk;
using geomdim::dim;

TEST(GeomValues, VectorKeepsItsLength) {
  typevector3d v = geomvector::initializerbycoord_typevector3d(3, 0, 4);
  EXPECT_EQ(v.getlength(), 5.0);
  v.normalize();
  // Scaling by the reciprocal makes 3 * 0.2 differ from 0.6 in the last bit, hence the tolerance;
  // 4 * 0.2 only shifts the exponent and matches 0.8 exactly.
  EXPECT_NEAR(v.getallcoord_typevector3d()[0], 0.6, 1e-15);  // 3 * (1/5)
  EXPECT_EQ(v.getallcoord_typevector3d()[1], 0.0);
  EXPECT_EQ(v.getallcoord_typevector3d()[2], 0.8);
  EXPECT_NEAR(v.getlength(), 1.0, 1e-15);
  typevector3d z = geomvector::initializerdefault_typevector3d();
  // A zero vector has no direction, so normalizing leaves coordinates and length at 0 instead of
  // dividing by 0.
  z.normalize();
  EXPECT_EQ(z.getcoord(), (dim{0, 0, 0}));
  EXPECT_EQ(z.getlength(), 0.0);

  typevector3d w = geomvector::initializerbycoord_typevector3d(3, 0, 0);
  // Component numbers start at 1, so 3 is z. The setter must also refresh the stored length: (3,
  // 0, 4) has length 5, and a stale value would still read 3.
  w.setonecoord_typevector3d(3, 4.0);
  EXPECT_EQ(w.getlength(), 5.0);
  EXPECT_EQ(w.getonecoord_typevector3d(3), 4.0);
  w.setcoord(dim{0, 0, 2});
  EXPECT_EQ(w.getlength(), 2.0);

  const typevector3d a = geomvector::initializerbycoord_typevector3d(1, 2, 3);
  struct row {
    typevector3d got;
    dim coord;
  };
  // A scalar is applied to each component, and its side matters for subtraction: 1 - a is (0, -1,
  // -2), a - 1 is (0, 1, 2).
  const row rows[] = {
      {1.0 - a, {0, -1, -2}}, {a - 1.0, {0, 1, 2}}, {a + 1.0, {2, 3, 4}}, {1.0 + a, {2, 3, 4}},     {a + a, {2, 4, 6}},
      {a - a, {0, 0, 0}},     {a * 2.0, {2, 4, 6}}, {2.0 * a, {2, 4, 6}}, {a / 2.0, {0.5, 1, 1.5}},
  };
  for (const row& r : rows) {
    EXPECT_EQ(r.got.coord, r.coord);
    // The stored length is checked against a fresh root of the squares, since an operator that
    // changed only the coordinates would leave the operand's length behind. The comparison allows
    // a few units in the last place for lengths reached by another route.
    EXPECT_DOUBLE_EQ(r.got.length,
                     std::sqrt(r.coord[0] * r.coord[0] + r.coord[1] * r.coord[1] + r.coord[2] * r.coord[2]));
  }
  // The vector runs from the first point to the second: (4, 5, 1) - (1, 1, 1) = (3, 4, 0).
  const typevector3d by2 = geomvector::initializerby2dim_typevector3d(dim{1, 1, 1}, dim{4, 5, 1});
  EXPECT_EQ(by2.coord, (dim{3, 4, 0}));
  EXPECT_EQ(by2.length, 5.0);
  // Division by zero is not tested: infinite coordinates.
  EXPECT_TRUE(std::isinf((a / 0.0).coord[0]));
}

TEST(GeomValues, VectorEqualityAndCorners) {
  const typevector3d base = geomvector::initializerbycoord_typevector3d(1000, 0, 0);
  // At length 1000 the accepted sideways deviation ends between 0.009 and 0.011.
  EXPECT_TRUE(
      geomvector::areequal_2vector_typevector3d(base, geomvector::initializerbycoord_typevector3d(1000, 0.009, 0)));
  EXPECT_FALSE(
      geomvector::areequal_2vector_typevector3d(base, geomvector::initializerbycoord_typevector3d(1000, 0.011, 0)));
  EXPECT_FALSE(geomvector::areequal_2vector_typevector3d(geomvector::initializerdefault_typevector3d(), base));

  const typevector3d x = geomvector::initializerbycoord_typevector3d(1, 0, 0);
  EXPECT_TRUE(geomvector::arecorner_2vector_withoutrefvalue_typevector3d(
      x, geomvector::initializerbycoord_typevector3d(1, 1, 0)));
  // The angle is atan(1/10), about 5.7 degrees: below the default limit of 30, but above the
  // reference of 5 used further down.
  EXPECT_FALSE(geomvector::arecorner_2vector_withoutrefvalue_typevector3d(
      x, geomvector::initializerbycoord_typevector3d(10, 1, 0)));
  // About 174.3 degrees. Unlike the parallel test, the corner test does not fold angles near 180
  // back to 0, so a near reversal counts as a corner.
  EXPECT_TRUE(geomvector::arecorner_2vector_withoutrefvalue_typevector3d(
      x, geomvector::initializerbycoord_typevector3d(-1, 0.1, 0)));
  EXPECT_TRUE(geomvector::arecorner_2vector_withrefvalue_typevector3d(
      x, geomvector::initializerbycoord_typevector3d(10, 1, 0), 5.0));

  EXPECT_NEAR(geomvector::getangle_2vector_typevector3d(x, geomvector::initializerbycoord_typevector3d(0, 2, 0)), 90.0,
              1e-12);
  EXPECT_TRUE(geomvector::areorthogonal_2vector_withoutrefvalue_typevector3d(
      x, geomvector::initializerbycoord_typevector3d(0, 2, 0)));
  EXPECT_TRUE(geomvector::areopposite_2vector_withoutrefvalue_typevector3d(
      x, geomvector::initializerbycoord_typevector3d(-3, 0, 0)));
  const typevector3d c = geomvector::crossproduct_typevector3d(x, geomvector::initializerbycoord_typevector3d(0, 2, 0));
  EXPECT_EQ(c.coord, (dim{0, 0, 2}));
  // The length of the product is set along with its coordinates; for orthogonal factors it is 1 *
  // 2.
  EXPECT_EQ(c.length, 2.0);
  const typevector3d p = geomvector::project_2vector_typevector3d(
      geomvector::initializerbycoord_typevector3d(1, 1, 0), geomvector::initializerbycoord_typevector3d(-2, 0, 0));
  EXPECT_EQ(p.coord, (dim{1, 0, 0}));
  EXPECT_EQ(p.length, 1.0);
}

TEST(GeomValues, LinesPlanesAndIntersections) {
  const typeline3d l = geomlinearalgebra::initializerby2dim_geoline(dim{1, 2, 3}, dim{4, 6, 3});
  // The slope is second point minus first, (3, 4, 0), and is not normalized. Parameter 0 therefore
  // gives the first point and 1 the second; a unit slope would need parameter 5 to get there.
  EXPECT_EQ(l.getpoint(1.0), (dim{4, 6, 3}));
  EXPECT_EQ(l.getpoint(0.0), (dim{1, 2, 3}));
  EXPECT_EQ(l.getslope().getlength(), 5.0);
  typeline3d m;
  m.assign_typeline3d(l);
  EXPECT_EQ(m.getslopeasdim(), (dim{3, 4, 0}));
  // Replacing the slope must renew its length too. The new direction is along z while the other
  // line runs in the xy plane, so the dot product is 0 and the lines are orthogonal.
  m.setslope(dim{0, 0, 2});
  EXPECT_EQ(m.slope.length, 2.0);
  EXPECT_TRUE(geomline::areorthogonal_2line_withoutrefvalue_typeline3d(l, m));
  EXPECT_FALSE(geomline::areequal_2line_typeline3d(l, l));

  const typeplane p1 = geomlinearalgebra::initializerby3dim_geoplane(dim{0, 0, 1}, dim{1, 0, 1}, dim{0, 1, 1});
  EXPECT_EQ(p1.getnormal().coord, (dim{0, 0, 1}));
  // The constant is minus the dot product of normal and a point of the plane, so normal . x +
  // constant = 0 holds on it: -(1 * 1) = -1.
  EXPECT_EQ(p1.getconstant(), -1.0);
  const typeplane p2 = geomplane::initializerby3dim_typeplane(dim{0, 0, 2}, dim{2, 0, 2}, dim{0, 2, 2});
  // The normal keeps the length of the cross product: (2, 0, 0) x (0, 2, 0) = (0, 0, 4), and the
  // constant scales with it to -(4 * 2) = -8. Dividing by the normal's length gives the signed
  // offset, -8 / 4 = -2.
  EXPECT_EQ(p2.normal.coord, (dim{0, 0, 4}));
  EXPECT_EQ(p2.constant, -8.0);
  // Normals of length 1 and 4 still count as parallel, because only their directions are compared.
  EXPECT_TRUE(geomplane::areparallel_2plane_withoutrefvalue_typeplane(p1, p2));
  const typeplane p3 = geomplane::initializerby1dimand2vector_typeplane(
      dim{0, 0, 3}, geomvector::initializerbycoord_typevector3d(1, 0, 0),
      geomvector::initializerbycoord_typevector3d(0, 1, 0));
  // The normal is the first vector crossed with the second, so exchanging them would reverse its
  // sign and that of the constant.
  EXPECT_EQ(p3.normal.coord, (dim{0, 0, 1}));
  EXPECT_EQ(p3.constant, -3.0);

  const typeintersection3d x = geomintersection::initializerdefault_typeintersection3d();
  // The type text has a fixed width of three characters, filled with blanks on the right;
  // comparisons must include the blank, as "in" comes back as "in ".
  EXPECT_EQ(x.gettype(), "no ");
  EXPECT_EQ(x.getlambda(), 0.0);
  typeintersection3d y;
  y.settype("in");
  EXPECT_EQ(y.gettype(), "in ");
}

TEST(GeomValues, ConstructorsAndDestructors) {
  std::unique_ptr<typevector3d> v;
  // An empty pointer gets a new zero object; a filled one is reset in place, length included.
  EXPECT_TRUE(geomvector::constructordefault_typevector3d(v));
  ASSERT_TRUE(v);
  v->setcoord(1, 2, 2);
  EXPECT_TRUE(geomlinearalgebra::constructordefault_geovector(v));  // resets an existing value
  EXPECT_EQ(v->length, 0.0);
  EXPECT_TRUE(geomvector::destructordefault_typevector3d(v));
  EXPECT_FALSE(v);
  EXPECT_TRUE(geomvector::destructordefault_typevector3d(v));  // nothing to free

  std::unique_ptr<std::vector<double>> d;
  EXPECT_TRUE(geomdim::constructordefault_dim(d));
  // An empty pointer gets three zeros, but an existing array keeps its size, so five entries stay
  // five and only their values are cleared.
  EXPECT_EQ(*d, (std::vector<double>{0, 0, 0}));
  *d = {1, 2, 3, 4, 5};
  EXPECT_TRUE(geomdim::constructordefault_dim(d));
  EXPECT_EQ(*d, (std::vector<double>(5, 0.0)));
  EXPECT_TRUE(geomdim::destructordefault_dim(d));
  EXPECT_FALSE(d);

  std::unique_ptr<typeintersection3d> i = std::make_unique<typeintersection3d>();
  i->settype("out");
  EXPECT_TRUE(geomlinearalgebra::constructordefault_geointersection(i));
  EXPECT_EQ(i->gettype(), "no ");
}

TEST(GeomValues, WritersLineByLine) {
  const typevector3d v = geomvector::initializerbycoord_typevector3d(3, 0, -4);
  // Numbers are written with seven digits after a leading zero, so 3 becomes 0.3000000E+01. The
  // stored length follows the three coordinates.
  EXPECT_EQ(geomvector::line_of_typevector3d(v), "  0.3000000E+01   0.0000000E+00  -0.4000000E+01   0.5000000E+01");
  const typeline3d l = geomline::initializerby2dim_typeline3d(dim{1, 2, 3}, dim{4, 6, 3});
  // The point comes first, then the slope without its length.
  EXPECT_EQ(geomline::line_of_typeline3d(l),
            "  0.1000000E+01   0.2000000E+01   0.3000000E+01   0.3000000E+01   0.4000000E+01   0.0000000E+00");
  const typeplane p = geomplane::initializerby3dim_typeplane(dim{0, 0, 2}, dim{2, 0, 2}, dim{0, 2, 2});
  // The constant leads here, followed by the normal and its length.
  EXPECT_EQ(geomplane::line_of_typeplane(p),
            " -0.8000000E+01   0.0000000E+00   0.0000000E+00   0.4000000E+01   0.4000000E+01");
  typeintersection3d x;
  x.settype("in ");
  x.setlambda(0.5);
  x.setpoint(dim{0.125, 0, 1e-12});
  // Point, line parameter and type text, in that order. With the mantissa between 0.1 and 1, 1e-12
  // appears as 0.1000000E-11.
  EXPECT_EQ(geomintersection::line_of_typeintersection3d(x),
            "  0.1250000E+00   0.0000000E+00   0.1000000E-11   0.5000000E+00 in ");

  testkit::tmpdir tmp;
  const std::string path = tmp.file("geom.txt");
  // Both writers below address the file by unit number, so the unit must be open first; each call
  // adds one line.
  ASSERT_EQ(fio::open(77, path), 0);
  geomdim::writeonunit_dim(dim{1.5, -2.25, 1e10}, 77);
  geomintersection::writeonunit_typeintersection3d(geomintersection::initializerdefault_typeintersection3d(), 77);
  // Close before reading, so that buffered output has reached the file.
  fio::close(77);
  EXPECT_EQ(testkit::slurp(path),
            "  0.1500000E+01  -0.2250000E+01   0.1000000E+11\n"
            "  0.0000000E+00   0.0000000E+00   0.0000000E+00   0.0000000E+00 no \n");
}
