// Geometry of BST patches: local axes, doubled areas and derivative
// coefficients of the element and its unfolded neighbours, the quadratic
// mid-side derivatives with clamped and free sides, the material-axis angles,
// and the stop on a triangle of zero area.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "bst/ele12_db.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele12_db;
namespace tk = vosk::testkit;

namespace {

using p2 = std::array<double, 2>;
using p3 = std::array<double, 3>;

// A tilted plane: point (u, v) of the plane is o + u e1 + v e2.
const p3 o = {0.3, -0.2, 0.5};
const p3 e1 = {0.6, 0.8, 0.0};
const p3 e2 = {-0.8 * 0.6, 0.6 * 0.6, 0.8};  // unit, normal to e1
const p3 e3 = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};

p3 on_plane(p2 q) {
  return {o[0] + q[0] * e1[0] + q[1] * e2[0], o[1] + q[0] * e1[1] + q[1] * e2[1], o[2] + q[0] * e1[2] + q[1] * e2[2]};
}

rmat patch(const std::array<p3, 6>& x) {
  rmat r(3, 6);
  for (int n = 1; n <= 6; ++n)
    for (int j = 1; j <= 3; ++j) r(j, n) = x[std::size_t(n - 1)][std::size_t(j - 1)];
  return r;
}

void expect_col(const rmat& t, int c, const p3& v, double tol = 1e-12) {
  for (int j = 1; j <= 3; ++j) EXPECT_NEAR(t(j, c), v[std::size_t(j - 1)], tol) << "column " << c << " row " << j;
}

// The coefficients a_k = s_k . x1 / A, b_k = s_k . x2 / A of a plane
// triangle (n1, n2, n3), s_k the side facing node k, A its doubled area.
struct coefs {
  std::array<double, 3> a, b;
  double area2;
};
coefs plane_coefs(p2 n1, p2 n2, p2 n3) {
  const p2 s[3] = {{n3[0] - n2[0], n3[1] - n2[1]}, {n1[0] - n3[0], n1[1] - n3[1]}, {n2[0] - n1[0], n2[1] - n1[1]}};
  const double area2 = s[0][0] * s[1][1] - s[0][1] * s[1][0];
  coefs c{};
  c.area2 = area2;
  for (int k = 0; k < 3; ++k) {
    c.a[std::size_t(k)] = s[k][0] / area2;
    c.b[std::size_t(k)] = s[k][1] / area2;
  }
  return c;
}

}  // namespace

TEST(BstGeometry, AFlatPatchUnfoldsToTheNeighboursOwnCoefficients) {
  const p2 q[6] = {{0, 0}, {2, 0}, {0.5, 1.5}, {2, 1.5}, {-1, 0.8}, {1, -1.2}};
  std::array<p3, 6> x;
  for (int n = 0; n < 6; ++n) x[std::size_t(n)] = on_plane(q[n]);
  const rmat xp = patch(x);
  rmat t(3, 6), a(3, 4), b(3, 4);
  rvec area2(4);
  axep12(xp, t, a, b, area2, true, fvec<bool, 3>{{true, true, true}});

  expect_col(t, 1, e1);
  expect_col(t, 2, e2);
  expect_col(t, 3, e3);
  EXPECT_NEAR(area2(1), 3.0, 1e-12);
  const coefs own = plane_coefs(q[0], q[1], q[2]);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_NEAR(a(k, 1), own.a[std::size_t(k - 1)], 1e-12);
    EXPECT_NEAR(b(k, 1), own.b[std::size_t(k - 1)], 1e-12);
  }
  // Neighbour across side i: nodes (patch node, then the shared side as the
  // neighbour runs along it).
  const int nodes[3][3] = {{4, 3, 2}, {5, 1, 3}, {6, 2, 1}};
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE("side " + std::to_string(i));
    const int* n = nodes[i - 1];
    const coefs c = plane_coefs(q[n[0] - 1], q[n[1] - 1], q[n[2] - 1]);
    EXPECT_NEAR(area2(1 + i), c.area2, 1e-12);
    expect_col(t, 3 + i, e3);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_NEAR(a(k, 1 + i), c.a[std::size_t(k - 1)], 1e-12) << k;
      EXPECT_NEAR(b(k, 1 + i), c.b[std::size_t(k - 1)], 1e-12) << k;
    }
  }
}

TEST(BstGeometry, AFoldedNeighbourIsUnfoldedAboutTheSharedSide) {
  // The unit right triangle; the neighbour across side 1 stands upright on
  // it (folded by 90 degrees). Unfolded, its patch node lies at (1, 1).
  const double h = std::sqrt(0.5);
  const rmat xp = patch({p3{0, 0, 0}, p3{1, 0, 0}, p3{0, 1, 0}, p3{0.5, 0.5, h}, p3{}, p3{}});
  rmat t(3, 6), a(3, 4), b(3, 4);
  rvec area2(4);
  axep12(xp, t, a, b, area2, true, fvec<bool, 3>{{true, false, false}});
  EXPECT_NEAR(area2(2), 1.0, 1e-12);
  expect_col(t, 4, {-h, -h, 0.0});
  const coefs c = plane_coefs({1, 1}, {0, 1}, {1, 0});
  for (int k = 1; k <= 3; ++k) {
    EXPECT_NEAR(a(k, 2), c.a[std::size_t(k - 1)], 1e-12) << k;
    EXPECT_NEAR(b(k, 2), c.b[std::size_t(k - 1)], 1e-12) << k;
  }
}

TEST(BstGeometry, WithoutThePatchOptionOnlyTheAreaIsComputed) {
  const rmat xp = patch({p3{0, 0, 0}, p3{3, 0, 0}, p3{0, 2, 0}, p3{}, p3{}, p3{}});
  rmat t(3, 6), a(3, 4), b(3, 4);
  rvec area2(4);
  t.fill(7.0);
  a.fill(7.0);
  b.fill(7.0);
  area2.fill(7.0);
  axep12(xp, t, a, b, area2, false, fvec<bool, 3>{{true, true, true}});
  EXPECT_DOUBLE_EQ(area2(1), 6.0);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(area2(i), 7.0);
  for (double v : t) EXPECT_EQ(v, 7.0);
  for (double v : a) EXPECT_EQ(v, 7.0);
  for (double v : b) EXPECT_EQ(v, 7.0);
}

TEST(BstGeometry, ATriangleOfZeroAreaStopsTheRun) {
  struct row {
    std::string what;
    std::array<p3, 6> x;
    bool quadratic;
  };
  const row rows[] = {
      {"element", {p3{0, 0, 0}, p3{1, 0, 0}, p3{2, 0, 0}, p3{}, p3{}, p3{}}, false},
      {"element, quadratic", {p3{0, 0, 0}, p3{1, 1, 1}, p3{1, 1, 1}, p3{}, p3{}, p3{}}, true},
      {"neighbour", {p3{0, 0, 0}, p3{1, 0, 0}, p3{0, 1, 0}, p3{2, -1, 0}, p3{}, p3{}}, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck("");
    const rmat xp = patch(r.x);
    const tk::stop_info s = tk::catch_stop([&] {
      rmat t(3, 9), a(3, 4), b(3, 4);
      rvec area2(4);
      if (r.quadratic) {
        rarr3 cd(4, 2, 3);
        double a2 = 0;
        axep12q(xp, t, a, cd, a2, fvec<bool, 3>{}, fvec<bool, 3>{});
      } else {
        axep12(xp, t, a, b, area2, true, fvec<bool, 3>{{true, false, false}});
      }
    });
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, "AXEP12: ELEMENT DISTORTION OCCURRED");
    const std::string log = deck.run_log();
    EXPECT_NE(log.find("ERROR: AREA2 == 0 "), std::string::npos) << log;
    EXPECT_LT(log.find("ERROR: AREA2 == 0 "), log.find("AXEP12: ELEMENT DISTORTION OCCURRED")) << log;
  }
}

TEST(BstGeometry, QuadraticDerivativesOfAFlatPatchGiveTheLocalAxes) {
  // Patch nodes where the six-node interpolation is linear: each is the
  // vertex opposite reflected through the midpoint of the side.
  const p2 v[3] = {{0, 0}, {2, 0}, {0.5, 1.5}};
  const p2 q[6] = {v[0],
                   v[1],
                   v[2],
                   {v[1][0] + v[2][0] - v[0][0], v[1][1] + v[2][1] - v[0][1]},
                   {v[2][0] + v[0][0] - v[1][0], v[2][1] + v[0][1] - v[1][1]},
                   {v[0][0] + v[1][0] - v[2][0], v[0][1] + v[1][1] - v[2][1]}};
  std::array<p3, 6> x;
  for (int n = 0; n < 6; ++n) x[std::size_t(n)] = on_plane(q[n]);
  rmat t(3, 9), a(3, 2);
  rarr3 cd(4, 2, 3);
  double area2 = 0;
  axep12q(patch(x), t, a, cd, area2, fvec<bool, 3>{{true, true, true}}, fvec<bool, 3>{});
  EXPECT_NEAR(area2, 3.0, 1e-12);
  expect_col(t, 3, e3);
  for (int i = 1; i <= 3; ++i) {
    expect_col(t, 4 + 2 * (i - 1), e1, 1e-12);
    expect_col(t, 5 + 2 * (i - 1), e2, 1e-12);
  }
  // The linear derivatives: dN/dx1 and dN/dx2 reproduce the local coordinates.
  const coefs own = plane_coefs(v[0], v[1], v[2]);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_NEAR(a(k, 1), -own.b[std::size_t(k - 1)], 1e-12);
    EXPECT_NEAR(a(k, 2), own.a[std::size_t(k - 1)], 1e-12);
  }
}

TEST(BstGeometry, QuadraticClampedAndTwoFreeSides) {
  // Side 1 clamped, sides 2 and 3 free, in the x-y plane.
  const rmat xp = patch({p3{0, 0, 0}, p3{2, 0, 0}, p3{0.5, 1.5, 0}, p3{}, p3{}, p3{}});
  rmat t(3, 9), a(3, 2);
  rarr3 cd(4, 2, 3);
  double area2 = 0;
  axep12q(xp, t, a, cd, area2, fvec<bool, 3>{}, fvec<bool, 3>{{true, false, false}});
  // Side 1 runs from (2, 0) to (0.5, 1.5): outward normal (1, 1)/sqrt 2, length 1.5 sqrt 2.
  const double r = std::sqrt(0.5);
  EXPECT_NEAR(cd(1, 1, 1), r, 1e-12);
  EXPECT_NEAR(cd(2, 1, 1), r, 1e-12);
  EXPECT_NEAR(cd(3, 1, 1), 0.0, 1e-12);
  EXPECT_NEAR(cd(1, 2, 1), r, 1e-12);
  EXPECT_NEAR(cd(2, 2, 1), r, 1e-12);
  EXPECT_NEAR(cd(3, 2, 1), 1.0 / (1.5 * std::sqrt(2.0)), 1e-12);
  for (int i = 1; i <= 3; ++i) {
    expect_col(t, 4 + 2 * (i - 1), {1, 0, 0});
    expect_col(t, 5 + 2 * (i - 1), {0, 1, 0});
  }
  // Outward normals: side 2 (from (0.5, 1.5) to the origin) (-3, 1)/sqrt 10,
  // side 3 (along x) (0, -1).
  const double p1 = -3.0 / std::sqrt(10.0), q1 = 1.0 / std::sqrt(10.0), p2 = 0.0, q2 = -1.0;
  const double D = p1 * q2 - p2 * q1, u = 2 * p1 * p2, w = 2 * q1 * q2, s = p1 * q2 + p2 * q1;
  const double A = -p2 * q2 / (D * D), B = -p1 * q1 / (D * D), C = s / (D * D);
  const double second[4][2] = {{u * A, u * B}, {w * A, w * B}, {s * A, s * B}, {u * C, w * C}};
  for (int k = 1; k <= 4; ++k)
    for (int d = 1; d <= 2; ++d) EXPECT_NEAR(cd(k, d, 3), second[k - 1][d - 1], 1e-12) << k << " " << d;
  const double first[4][2] = {{A, u}, {B, w}, {C, s}, {s * C, 0.0}};
  for (int k = 1; k <= 3; ++k)
    for (int d = 1; d <= 2; ++d) EXPECT_NEAR(cd(k, d, 2), first[k - 1][d - 1], 1e-12) << k << " " << d;
  EXPECT_NEAR(cd(4, 1, 2), first[3][0], 1e-12);
}

TEST(BstGeometry, QuadraticOneFreeSideRemovesItsNormalCurvature) {
  // Side 1 free; sides 2 and 3 have neighbours (reflected vertices: a flat
  // patch). Side 1 of this triangle has the outward normal (1, 1)/sqrt 2.
  const rmat xp = patch({p3{0, 0, 0}, p3{2, 0, 0}, p3{0.5, 1.5, 0}, p3{}, p3{-1.5, 1.5, 0}, p3{1.5, -1.5, 0}});
  rmat t(3, 9), a(3, 2);
  rarr3 cd(4, 2, 3);
  cd.fill(7.0);
  double area2 = 0;
  axep12q(xp, t, a, cd, area2, fvec<bool, 3>{{false, true, true}}, fvec<bool, 3>{});
  // P = I - v w^T on (k11, k22, 2 k12), with w . k the normal curvature of
  // the free side: P k carries no normal curvature, and a curvature without
  // one passes unchanged.
  const double P[3][3] = {{cd(1, 1, 1), cd(2, 1, 1), cd(1, 2, 1)},
                          {cd(2, 1, 1), cd(4, 1, 1), cd(2, 2, 1)},
                          {cd(3, 1, 1), cd(4, 2, 1), cd(3, 2, 1)}};
  const double w[3] = {0.5, 0.5, 0.5};
  auto apply = [&](const double(&k)[3], double(&out)[3]) {
    for (int r = 0; r < 3; ++r) out[r] = P[r][0] * k[0] + P[r][1] * k[1] + P[r][2] * k[2];
  };
  const double k1[3] = {1, 2, 3};
  double out[3];
  apply(k1, out);
  EXPECT_NEAR(w[0] * out[0] + w[1] * out[1] + w[2] * out[2], 0.0, 1e-12);
  const double k2[3] = {1, -1, 0};
  apply(k2, out);
  for (int r = 0; r < 3; ++r) EXPECT_NEAR(out[r], k2[r], 1e-12);
}

TEST(BstGeometry, WithNoFreeSideTheFreeEdgeSlotsStayUnwritten) {
  rmat t(3, 9), a(3, 2);
  rarr3 cd(4, 2, 3);
  cd.fill(7.0);
  double area2 = 0;
  // Three free sides: nothing written either.
  axep12q(patch({p3{0, 0, 0}, p3{1, 0, 0}, p3{0, 1, 0}, p3{}, p3{}, p3{}}), t, a, cd, area2, fvec<bool, 3>{},
          fvec<bool, 3>{});
  for (double v : cd) EXPECT_EQ(v, 7.0);
}

TEST(BstGeometry, MaterialAxisAngles) {
  const double pi = std::numbers::pi;
  const double s3 = std::sqrt(3.0);
  const rmat equilateral = patch({p3{0, 0, 0}, p3{1, 0, 0}, p3{0.5, s3 / 2, 0}, p3{}, p3{}, p3{}});
  EXPECT_NEAR(anglx(equilateral), 0.0, 1e-15);
  EXPECT_NEAR(anglt(equilateral), pi / 3, 1e-14);
  EXPECT_NEAR(anglx(patch({p3{1, 1, 0}, p3{1, -1, 0}, p3{2, 0, 0}, p3{}, p3{}, p3{}})), -pi / 2, 1e-15);
  EXPECT_NEAR(anglx(patch({p3{0, 0, 0}, p3{-1, 1, 0}, p3{0, 1, 0}, p3{}, p3{}, p3{}})), 3 * pi / 4, 1e-14);

  // Laminated sections: the reference line is where the element's plane
  // meets the plane of normal vnp. In the x-y plane with vnp = y it is the
  // x axis; a side at 30 degrees gives pi/6.
  const double c30 = std::cos(pi / 6), s30 = std::sin(pi / 6);
  const double y[3] = {0, 1, 0};
  EXPECT_NEAR(anglx_s15(patch({p3{0, 0, 0}, p3{c30, s30, 0}, p3{-s30, c30, 0}, p3{}, p3{}, p3{}}), y), pi / 6, 1e-14);
  // In the x-z plane with vnp = z the reference line is again the x axis; the
  // side turned by 0.3 about -y.
  const double z[3] = {0, 0, 1};
  const double c = std::cos(0.3), s = std::sin(0.3);
  EXPECT_NEAR(anglx_s15(patch({p3{0, 0, 0}, p3{c, 0, s}, p3{-s, 0, c}, p3{}, p3{}, p3{}}), z), 0.3, 1e-14);
}
