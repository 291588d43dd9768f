// The plane segment helpers and the geometry kernels of a drawbead line on
// one element, on cases worked out by hand: every value below is exact in
// binary unless a tolerance is given.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "drawb/db3_db.h"
#include "drawb/plane_segments.h"

using namespace vosk;

namespace {

struct outline {
  fvec<double, 5> x, y, z;
};

// Corners in order, corner 1 repeated; z = x + 2y on every corner.
outline make_outline(const std::array<std::array<double, 2>, 4>& c) {
  outline o;
  for (int k = 1; k <= 5; ++k) {
    const auto& p = c[std::size_t((k - 1) % 4)];
    o.x(k) = p[0];
    o.y(k) = p[1];
    o.z(k) = p[0] + 2.0 * p[1];
  }
  return o;
}

const outline unit_square = make_outline({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});

}  // namespace

TEST(DrawbeadGeometry, SegmentCrossings) {
  struct row {
    std::string what;
    std::array<double, 8> seg;  // first segment, then second
    bool intersect, coincide;
    double xc, yc;  // expected point (7, 7: left alone)
  };
  const row rows[] = {
      {"crossing at an end point", {0, 0, 1, 0, 1, 0, 1, 1}, true, false, 1, 0},
      {"lines crossing outside the second segment", {0, 0, 1, 0, 2, -1, 2, -0.5}, false, false, 2, 0},
      {"first segment of zero length", {1, 1, 1, 1, 0, 0, 2, 2}, false, false, 7, 7},
      {"parallel lines", {0, 0, 1, 0, 0, 1, 1, 1}, false, false, 7, 7},
      {"collinear, apart", {0, 0, 1, 0, 2, 0, 3, 0}, false, true, 7, 7},
      {"vertical first segment", {0, 0, 0, 2, -1, 1, 1, 1}, true, false, 0, 1},
      {"second segment a point on the first", {0, 0, 2, 0, 1, 0, 1, 0}, true, false, 1, 0},
      {"second segment a point off the first", {0, 0, 2, 0, 1, 1, 1, 1}, false, false, 1, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    double xc = 7, yc = 7;
    bool intersect = !r.intersect, coincide = !r.coincide;
    const auto& s = r.seg;
    linint(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], xc, yc, intersect, coincide);
    EXPECT_EQ(intersect, r.intersect);
    EXPECT_EQ(coincide, r.coincide);
    EXPECT_EQ(xc, r.xc);
    EXPECT_EQ(yc, r.yc);
  }
  // The third coordinate: by x, and by y on a vertical segment.
  double z = 0;
  zcoord(3.0, 1.0, 0.0, 0.0, 2.0, 0.0, z, 0.0, 0.5);
  EXPECT_EQ(z, 1.5);
  zcoord(4.0, 0.0, 2.0, 0.0, 0.0, 0.0, z, 1.0, 0.0);
  EXPECT_EQ(z, 2.0);
}

TEST(DrawbeadGeometry, CutsOfTheOutline) {
  struct row {
    std::string what;
    outline o;
    std::array<double, 4> seg;
    int lcros;
    double alpha;
    std::array<double, 4> cuts;  // x1, y1, x2, y2 (only those lcros gives)
  };
  const outline triangle = make_outline({{{0, 0}, {1, 0}, {0, 1}, {0, 1}}});
  const row rows[] = {
      // Parallel to edges 1 and 3: cut by edge 2 first, then edge 4.
      {"across", unit_square, {-1, 0.5, 2, 0.5}, 2, 1.0, {1, 0.5, 0, 0.5}},
      // The line 0.5 x + y = 0.5 through corner (1, 0): edges 1 and 2 cut it
      // there, counted once, then edge 4 at (0, 0.5).
      {"through a corner", unit_square, {2, -0.5, -1, 1}, 2, 1.0, {1, 0, 0, 0.5}},
      {"touching a corner", unit_square, {0.5, -0.5, -0.5, 0.5}, 1, 1.0, {0, 0, 0, 0}},
      // On edge 1: the overlap, in either direction of the segment.
      {"on an edge", unit_square, {0.25, 0, 2, 0}, 2, 0.5, {0.25, 0, 1, 0}},
      {"on an edge, reversed", unit_square, {2, 0, 0.25, 0}, 2, 0.5, {0.25, 0, 1, 0}},
      // The repeated corner's edge cuts nothing.
      {"triangle", triangle, {-1, 0.25, 2, 0.25}, 2, 1.0, {0.75, 0.25, 0, 0.25}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    fvec<double, 2> xi, yi, zi;
    int lcros = 0;
    double alpha = 0;
    db3_db::quadin(r.o.x, r.o.y, r.o.z, r.seg[0], r.seg[1], r.seg[2], r.seg[3], xi, yi, zi, lcros, alpha);
    EXPECT_EQ(lcros, r.lcros);
    EXPECT_EQ(alpha, r.alpha);
    for (int k = 1; k <= lcros; ++k) {
      EXPECT_EQ(xi(k), r.cuts[std::size_t(2 * k - 2)]) << k;
      EXPECT_EQ(yi(k), r.cuts[std::size_t(2 * k - 1)]) << k;
      EXPECT_EQ(zi(k), xi(k) + 2.0 * yi(k)) << k;  // on the plane z = x + 2y
    }
  }
}

TEST(DrawbeadGeometry, LocalCoordinatesAndNormals) {
  fvec<double, 3> n;
  double s = 9, t = 9;
  int ier = -1;
  // A flat parallelogram (a3 = 0): its corners and its centre exactly.
  const outline par = make_outline({{{0, 0}, {2, 0}, {3, 1}, {1, 1}}});
  fvec<double, 5> flat;
  struct row {
    double x, y, s, t;
  };
  for (const row& r : {row{0, 0, -1, -1}, row{2, 0, 1, -1}, row{3, 1, 1, 1}, row{1, 1, -1, 1}, row{1.5, 0.5, 0, 0}}) {
    db3_db::projec(r.x, r.y, 0.0, par.x, par.y, flat, n, s, t, ier);
    EXPECT_EQ(s, r.s) << r.x << " " << r.y;
    EXPECT_EQ(t, r.t) << r.x << " " << r.y;
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(n, (fvec<double, 3>{{0, 0, 1}}));
  }
  // Beyond the element: s = 3.5.
  db3_db::projec(5.0, 0.5, 0.0, par.x, par.y, flat, n, s, t, ier);
  EXPECT_EQ(s, 3.5);
  EXPECT_EQ(ier, 2);

  // A warped element: corner 3 lifted to z = 1. The point of (s, t) =
  // (0.2, -0.4) on it, by the bilinear shape functions: h = (0.28, 0.42,
  // 0.18, 0.12), x = 0.6, y = 0.3, z = 0.18.
  fvec<double, 5> wz;
  wz(3) = 1.0;
  db3_db::projec(0.6, 0.3, 0.18, unit_square.x, unit_square.y, wz, n, s, t, ier);
  EXPECT_NEAR(s, 0.2, 1e-12);
  EXPECT_NEAR(t, -0.4, 1e-12);
  EXPECT_EQ(ier, 0);
  // Normal of Xs x Xt there: Xs = (0.5, 0, 0.15), Xt = (0, 0.5, 0.3), their
  // product (-0.075, -0.15, 0.25) over its length.
  const double len = std::sqrt(0.075 * 0.075 + 0.15 * 0.15 + 0.25 * 0.25);
  EXPECT_NEAR(n(1), -0.075 / len, 1e-12);
  EXPECT_NEAR(n(2), -0.15 / len, 1e-12);
  EXPECT_NEAR(n(3), 0.25 / len, 1e-12);

  // Three nodes: the area coordinates of corners 1 and 2.
  const outline tri = make_outline({{{0, 0}, {2, 0}, {0, 2}, {0, 2}}});
  db3_db::proje3(0.5, 0.5, tri.x, tri.y, flat, n, s, t, ier);
  EXPECT_EQ(s, 0.5);
  EXPECT_EQ(t, 0.25);
  EXPECT_EQ(n, (fvec<double, 3>{{0, 0, 1}}));

  fvec<double, 4> h;
  db3_db::qshfun(0.2, -0.4, h);
  EXPECT_NEAR(h(1), 0.28, 1e-15);
  EXPECT_NEAR(h(2), 0.42, 1e-15);
  EXPECT_NEAR(h(3), 0.18, 1e-15);
  EXPECT_NEAR(h(4), 0.12, 1e-15);
}
