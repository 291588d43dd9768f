// The reference geometry of SSOLAG elements: the thickness extrapolation
// table, the element local system, the sampling-point geometry of a box
// (worked out by hand) in any position, the rejection of an inverted
// element, and the geometry task run once per element.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "solag/solag_fixture.h"
#include "ssolag/ele23_db.h"
#include "ssolag/solid_shell_geometry.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele23_db;
namespace tk = vosk::testkit;

namespace {

using frame = fmat<double, 3, 3>;
using coords = fmat<double, 3, 8>;

coords box_coords(const std::array<tk::point3, 8>& b) {
  coords x;
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 3; ++i) x(i, n) = b[std::size_t(n - 1)][std::size_t(i - 1)];
  return x;
}

// The corner signs of node n (1 to 8) in (xi, eta, zeta).
constexpr int corner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                              {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
// d N_n / d zeta at (xi, eta, zeta) of the trilinear functions.
double dn_dzeta(int n, double xi, double eta) {
  const int* c = corner[n - 1];
  return c[2] * (1 + c[0] * xi) * (1 + c[1] * eta) / 8.0;
}
// The mid-side points (xi, eta).
constexpr double midside[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};

class SsolagGeometry : public ::testing::Test {
 protected:
  void SetUp() override { deck = std::make_unique<tk::card_deck>(""); }
  std::unique_ptr<tk::card_deck> deck;
};

}  // namespace

TEST_F(SsolagGeometry, ABoxAnywhereHasTheGeometryOfItsSides) {
  const double a = 2.0, b = 3.0, h = 0.5;
  // The box, then the same box turned by three angles and moved, with its
  // local system turned alike.
  const double c1 = std::cos(0.3), s1 = std::sin(0.3), c2 = std::cos(-1.1), s2 = std::sin(-1.1);
  const double c3 = std::cos(2.0), s3 = std::sin(2.0);
  frame rz1{{c1, s1, 0, -s1, c1, 0, 0, 0, 1}}, rx{{1, 0, 0, 0, c2, s2, 0, -s2, c2}}, rz2{{c3, s3, 0, -s3, c3, 0, 0, 0, 1}};
  auto product = [](const frame& p, const frame& q) {
    frame r;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) r(i, j) = p(i, 1) * q(1, j) + p(i, 2) * q(2, j) + p(i, 3) * q(3, j);
    return r;
  };
  const frame identity{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
  const frame turn = product(product(rz1, rx), rz2);
  const double shift[3] = {5.0, -7.0, 11.0};
  for (const frame& r : {identity, turn}) {
    SCOPED_TRACE(r(1, 1));
    coords x = box_coords(tk::solag_box({0, 0, 0}, {a, 0, 0}, {0, b, 0}, {0, 0, h}));
    coords y;
    for (int n = 1; n <= 8; ++n)
      for (int i = 1; i <= 3; ++i)
        y(i, n) = r(i, 1) * x(1, n) + r(i, 2) * x(2, n) + r(i, 3) * x(3, n) + shift[i - 1];
    ele23 e;
    int istop = 0;
    jacob23(e.cartd, e.dvol, y, 1, istop, e.cdq, e.nfdas, r, e.jacin, e.area);
    EXPECT_EQ(istop, 0);
    const double tol = 1e-13;
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(e.dvol(k), a * b * h / 8.0, tol) << k;
    for (int n = 1; n <= 8; ++n) EXPECT_NEAR(e.cartd(n), (n <= 4 ? -1.0 : 1.0) / (4.0 * h), tol) << n;
    for (int f = 1; f <= 2; ++f) {
      EXPECT_NEAR(e.jacin(1, 1, f), 2.0 / a, tol);
      EXPECT_NEAR(e.jacin(2, 2, f), 2.0 / b, tol);
      EXPECT_NEAR(e.jacin(1, 2, f), 0.0, tol);
      EXPECT_NEAR(e.jacin(2, 1, f), 0.0, tol);
      for (int k = 1; k <= 4; ++k) {
        EXPECT_NEAR(e.area(k, f), 0.25, tol);
        for (int n = 1; n <= 8; ++n)
          EXPECT_NEAR(e.nfdas(n, k, f), dn_dzeta(n, midside[k - 1][0], midside[k - 1][1]) * 2.0 / h, 1e-12)
              << n << " " << k << " " << f;
      }
    }
    // At the mid-side (-1, 0) of the bottom: d/dx1 of the face functions
    // (-1, 1, 1, -1)/(2a), d/dx2 (-1, 0, 0, 1)/b.
    const double d1[4] = {-1 / (2 * a), 1 / (2 * a), 1 / (2 * a), -1 / (2 * a)}, d2[4] = {-1 / b, 0, 0, 1 / b};
    for (int m = 1; m <= 4; ++m) {
      EXPECT_NEAR(e.cdq(m, 1, 1, 1), d1[m - 1], tol) << m;
      EXPECT_NEAR(e.cdq(m, 2, 1, 1), d2[m - 1], tol) << m;
    }
  }
}

TEST_F(SsolagGeometry, TheAxesOfAFacePointFollowTheFace) {
  // A box a x b x h whose top face is tilted about x by phi (z = h + y
  // tan phi): the axes of the top points are x and (0, cos phi, sin phi),
  // along which the face is b / cos phi long, so its inverse Jacobian is
  // diag(2/a, 2 cos phi / b); the bottom keeps diag(2/a, 2/b).
  const double a = 2.0, b = 3.0, h = 0.5, phi = 0.4;
  coords x = box_coords(tk::solag_box({0, 0, 0}, {a, 0, 0}, {0, b, 0}, {0, 0, h}));
  for (int n = 5; n <= 8; ++n) x(3, n) += x(2, n) * std::tan(phi);
  frame lb;
  lcsy23(lb, x, 3, 0.0);
  ele23 e;
  int istop = 0;
  jacob23(e.cartd, e.dvol, x, 1, istop, e.cdq, e.nfdas, lb, e.jacin, e.area);
  ASSERT_EQ(istop, 0);
  const double tol = 1e-13;
  const double top[2][2] = {{2 / a, 0}, {0, 2 * std::cos(phi) / b}}, bottom[2][2] = {{2 / a, 0}, {0, 2 / b}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) {
      EXPECT_NEAR(e.jacin(i, j, 2), top[i - 1][j - 1], tol) << i << j;
      EXPECT_NEAR(e.jacin(i, j, 1), bottom[i - 1][j - 1], tol) << i << j;
    }

  // A local system turned by 120 degrees about x (more than a quarter turn
  // from the faces): the axes of every face point turn back onto the box's.
  const double c = std::cos(2.0943951023931953), s = std::sin(2.0943951023931953);
  const frame turned{{1, 0, 0, 0, c, s, 0, -s, c}};
  x = box_coords(tk::solag_box({0, 0, 0}, {a, 0, 0}, {0, b, 0}, {0, 0, h}));
  jacob23(e.cartd, e.dvol, x, 1, istop, e.cdq, e.nfdas, turned, e.jacin, e.area);
  ASSERT_EQ(istop, 0);
  for (int f = 1; f <= 2; ++f)
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 2; ++j) EXPECT_NEAR(e.jacin(i, j, f), bottom[i - 1][j - 1], tol) << f << i << j;
  EXPECT_NEAR(e.cdq(2, 1, 1, 1), 1 / (2 * a), tol);
  EXPECT_NEAR(e.cdq(4, 2, 1, 1), 1 / b, tol);
}

// On a warped element the sampling-point data differentiate the trilinear
// position field: at each face point, the in-plane derivatives give the
// point's axes e1, e2 (t1, t2 turned by the smallest rotation that takes t3
// onto the face normal, worked out here by Rodrigues' formula about the unit
// axis), the normal derivatives give the unit normal, and at the centre the
// derivatives along t3 give t3; the volume factors are the determinants of
// the covariant bases and the weights the shares of the area factors.
TEST_F(SsolagGeometry, AWarpedElementDifferentiatesItsPosition) {
  coords x = box_coords(tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 1.5, 0}, {0, 0, 0.3}));
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 3; ++i) x(i, n) += 0.15 * std::sin(1.7 * n + 2.3 * i);
  frame lb;
  lcsy23(lb, x, 3, 0.3);
  ele23 e;
  int istop = 0;
  jacob23(e.cartd, e.dvol, x, 1, istop, e.cdq, e.nfdas, lb, e.jacin, e.area);
  ASSERT_EQ(istop, 0);

  using v3 = std::array<double, 3>;
  auto cross = [](const v3& a, const v3& b) {
    return v3{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  auto dot = [](const v3& a, const v3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  auto norm = [&](const v3& a) { return std::sqrt(dot(a, a)); };
  // g_d = sum_n x_n dN_n/dxi_d at (xi, eta, zeta).
  auto base = [&](int d, double xi, double eta, double zeta) {
    const double p[3] = {xi, eta, zeta};
    v3 g{0, 0, 0};
    for (int n = 1; n <= 8; ++n) {
      double w = corner[n - 1][d] / 8.0;
      for (int j = 0; j < 3; ++j)
        if (j != d) w *= 1 + corner[n - 1][j] * p[j];
      for (int i = 0; i < 3; ++i) g[std::size_t(i)] += w * x(i + 1, n);
    }
    return g;
  };
  auto column = [&](int j) { return v3{lb(1, j), lb(2, j), lb(3, j)}; };
  const v3 t1 = column(1), t2 = column(2), t3 = column(3);
  auto turned = [&](const v3& v, const v3& n) {
    const v3 q = cross(t3, n);
    const double s = norm(q), c = dot(t3, n);
    const v3 u{q[0] / s, q[1] / s, q[2] / s};
    const v3 uv = cross(u, v);
    v3 r;
    for (std::size_t i = 0; i < 3; ++i) r[i] = v[i] * c + uv[i] * s + u[i] * dot(u, v) * (1 - c);
    return r;
  };
  auto det = [&](const v3& a, const v3& b, const v3& c) { return dot(a, cross(b, c)); };
  const double tol = 1e-12;
  const double centre[5][2] = {{0, 0}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  for (int f = 1; f <= 2; ++f) {
    const double zeta = f == 1 ? -1.0 : 1.0;
    double total = 0.0, areas[5];
    for (int k = 0; k <= 4; ++k) {
      SCOPED_TRACE(testing::Message() << "face " << f << " point " << k);
      const double xi = centre[k][0], eta = centre[k][1];
      const v3 gx = base(0, xi, eta, zeta), ge = base(1, xi, eta, zeta), gz = base(2, xi, eta, zeta);
      v3 n = cross(gx, ge);
      areas[k] = norm(n);
      for (double& c : n) c /= areas[k];
      const v3 axes[2] = {turned(t1, n), turned(t2, n)};
      EXPECT_GT(1 - dot(t3, n), 1e-4);  // the face point's normal is not t3
      if (k == 0) {
        // jacin maps the axes back to the covariant vectors.
        for (int a = 1; a <= 2; ++a)
          for (int i = 1; i <= 3; ++i)
            EXPECT_NEAR(gx[std::size_t(i - 1)] * e.jacin(1, a, f) + ge[std::size_t(i - 1)] * e.jacin(2, a, f),
                        axes[a - 1][std::size_t(i - 1)], tol)
                << a << i;
        EXPECT_NEAR(e.dvol(f == 1 ? 1 : 3), det(gx, ge, gz), tol);
        continue;
      }
      total += areas[k];
      for (int i = 1; i <= 3; ++i) {
        for (int a = 1; a <= 2; ++a) {
          double d = 0.0;
          for (int m = 1; m <= 4; ++m) d += x(i, f == 1 ? m : m + 4) * e.cdq(m, a, k, f);
          EXPECT_NEAR(d, axes[a - 1][std::size_t(i - 1)], tol) << "cdq " << a << i;
        }
        double d = 0.0;
        for (int m = 1; m <= 8; ++m) d += x(i, m) * e.nfdas(m, k, f);
        EXPECT_NEAR(d, n[std::size_t(i - 1)], tol) << "nfdas " << i;
      }
    }
    for (int k = 1; k <= 4; ++k) EXPECT_NEAR(e.area(k, f), areas[k] / total, 1e-14) << f << k;
  }
  EXPECT_NEAR(e.dvol(2), det(base(0, 0, 0, 0), base(1, 0, 0, 0), base(2, 0, 0, 0)), tol);
  for (int i = 1; i <= 3; ++i) {
    double d = 0.0;
    for (int m = 1; m <= 8; ++m) d += x(i, m) * e.cartd(m);
    EXPECT_NEAR(d, t3[std::size_t(i - 1)], tol) << "cartd " << i;
  }
}

TEST_F(SsolagGeometry, TheThicknessExtrapolationTable) {
  const std::string debug = deck->dir().file("job.deb");
  ASSERT_EQ(fio::open(58, debug, {fio::form::formatted, fio::status::replace}), 0);
  fmat<int, 2, 2> isg;
  fmat<double, 2, 2> psg;
  solid_shell::thickness_extrapolation(2, isg, psg);
  EXPECT_EQ(std::vector<int>(isg.v, isg.v + 4), (std::vector<int>{1, 2, 1, 2}));
  const double r3 = std::sqrt(3.0);
  EXPECT_NEAR(psg(1, 1), (1 + r3) / 2, 1e-15);
  EXPECT_NEAR(psg(2, 1), (1 - r3) / 2, 1e-15);
  EXPECT_NEAR(psg(1, 2), (1 - r3) / 2, 1e-15);
  EXPECT_NEAR(psg(2, 2), (1 + r3) / 2, 1e-15);
  fio::flush(58);
  EXPECT_EQ(tk::slurp(debug), "");

  // Three points at -sqrt(0.6), 0, sqrt(0.6): the face value of a linear
  // field from points 1 and 2 has the weight 1 + (1 - z3)/(z3 - z2) = 1/sqrt(0.6).
  solid_shell::thickness_extrapolation(3, isg, psg);
  EXPECT_EQ(std::vector<int>(isg.v, isg.v + 4), (std::vector<int>{1, 2, 2, 3}));
  const double w = 1.2909944487358056;
  EXPECT_NEAR(psg(1, 1), w, 1e-13);
  EXPECT_NEAR(psg(2, 1), 1 - w, 1e-13);
  EXPECT_NEAR(psg(1, 2), 1 - w, 1e-13);
  EXPECT_NEAR(psg(2, 2), w, 1e-13);
  fio::flush(58);
  EXPECT_EQ(tk::slurp(debug), "           1           2           2           3\n"
                              "  0.1291E+01 -0.2910E+00 -0.2910E+00  0.1291E+01\n");

  const tk::stop_info st = tk::catch_stop([&] { solid_shell::thickness_extrapolation(8, isg, psg); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, " 8 integrations points is not a valid number!");
}

TEST_F(SsolagGeometry, TheLocalSystem) {
  // A flat 2 x 1 element in the x-y plane, 0.1 thick.
  const coords flat = box_coords(tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 0.1}));
  auto axes = [](const frame& lb) {
    std::vector<double> v(lb.v, lb.v + 9);
    for (double& c : v) c = std::round(c * 1e12) / 1e12 + 0.0;  // -0 and rounding to 0
    return v;
  };
  frame lb;
  lcsy23(lb, flat, 3, 0.0);
  EXPECT_EQ(axes(lb), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  lcsy23(lb, flat, 1, 0.0);
  EXPECT_EQ(axes(lb), (std::vector<double>{0, -1, 0, 1, 0, 0, 0, 0, 1}));
  // 90 degrees turn t1 onto t2 and t2 onto -t1.
  lcsy23(lb, flat, 3, 90 * solid_shell::degrees);
  EXPECT_EQ(axes(lb), (std::vector<double>{0, 1, 0, -1, 0, 0, 0, 0, 1}));

  // A normal 1 degree off z towards x is not along z: t1 = e_z x n lies
  // along y, normal to z.
  const double t = 3.14159265358979323846 / 180.0;
  const coords tilted =
      box_coords(tk::solag_box({0, 0, 0}, {2 * std::cos(t), 0, -2 * std::sin(t)}, {0, 1, 0},
                               {0.1 * std::sin(t), 0, 0.1 * std::cos(t)}));
  lcsy23(lb, tilted, 3, 0.0);
  EXPECT_NEAR(lb(1, 1), 0.0, 1e-15);
  EXPECT_NEAR(lb(2, 1), 1.0, 1e-15);
  EXPECT_NEAR(lb(3, 1), 0.0, 1e-15);
  EXPECT_NEAR(lb(1, 3), std::sin(t), 1e-15);
  EXPECT_NEAR(lb(3, 3), std::cos(t), 1e-15);

  // An element whose normal is +y with LOCAL 2: SSOLAG takes t2 = n x e_x
  // = -z and t1 = t2 x n = x; TSSOLA t2 = n x e_z = x and t1 = z.
  const coords upright = box_coords(tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 0, -1}, {0, 0.1, 0}));
  lcsy23(lb, upright, 2, 0.0);
  EXPECT_EQ(axes(lb), (std::vector<double>{1, 0, 0, 0, 0, -1, 0, 1, 0}));
  solid_shell::local_system(lb, upright, 2, 0.0, solid_shell::along_y::z_axis);
  EXPECT_EQ(axes(lb), (std::vector<double>{0, 0, 1, 1, 0, 0, 0, 1, 0}));
}

TEST_F(SsolagGeometry, AnInvertedElementIsReportedAndTheNextOneComputed) {
  // Element 7 with its top face below its bottom face, then a sound box.
  const auto bad = tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, -0.5});
  const auto good = tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 0.5});
  std::vector<int> labels;
  std::vector<tk::point3> pts;
  for (int n = 0; n < 8; ++n) pts.push_back(bad[std::size_t(n)]);
  for (int n = 0; n < 8; ++n) pts.push_back(good[std::size_t(n)]);
  for (int n = 1; n <= 16; ++n) labels.push_back(n);
  tk::solag_nodes(labels, pts);
  std::unique_ptr<ele23> first = std::make_unique<ele23>(), second = std::make_unique<ele23>();
  first->numel = 7;
  second->numel = 8;
  for (int i = 1; i <= 8; ++i) {
    first->lnods(i) = i;
    second->lnods(i) = i + 8;
  }
  first->stint(1, 1) = second->stint(1, 1) = 3.0;
  first->next = std::move(second);
  fmat<int, 2, 2> isg;
  fmat<double, 2, 2> psg;
  int istop = 0;
  const tk::stop_info st =
      tk::catch_stop([&] { gaus23(first.get(), npo_db::coord, istop, 0.0, 3, isg, psg, 2); });
  EXPECT_FALSE(st.stopped);
  EXPECT_EQ(istop, 1);
  const std::vector<std::string> coordinates = {
      " 0.00000000E+00 0.00000000E+00 0.00000000E+00", " 0.20000000E+01 0.00000000E+00 0.00000000E+00",
      " 0.20000000E+01 0.10000000E+01 0.00000000E+00", " 0.00000000E+00 0.10000000E+01 0.00000000E+00",
      " 0.00000000E+00 0.00000000E+00-0.50000000E+00", " 0.20000000E+01 0.00000000E+00-0.50000000E+00",
      " 0.20000000E+01 0.10000000E+01-0.50000000E+00", " 0.00000000E+00 0.10000000E+01-0.50000000E+00"};
  std::string report = "\n\n PROGRAM halted in SUBROUTINE jacob23\n" + std::string(11, ' ') +
                       " zero or negative volume\n" + std::string(10, ' ') + " element number     7\n\n\n" +
                       std::string(5, ' ') + "coordinates of element nodes\n";
  for (const std::string& l : coordinates) report += std::string(5, ' ') + l + "\n";
  EXPECT_EQ(st.screen, report);
  const std::vector<std::string> listing = deck->listing();
  std::string joined;
  for (const std::string& l : listing) joined += l + "\n";
  EXPECT_NE(joined.find(report), std::string::npos) << joined;

  // Both elements are through; the second has its geometry and no stresses.
  const ele23& e = *first->next;
  EXPECT_TRUE(first->gauss && e.gauss);
  EXPECT_NEAR(e.dvol(2), 2.0 * 1.0 * 0.5 / 8.0, 1e-15);
  EXPECT_EQ(e.stint(1, 1), 0.0);
}

TEST_F(SsolagGeometry, TheGeometryTaskComputesEachElementOnce) {
  const auto box = tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 0.5});
  std::vector<int> labels;
  std::vector<tk::point3> pts;
  for (int n = 0; n < 8; ++n) {
    labels.push_back(n + 1);
    pts.push_back(box[std::size_t(n)]);
  }
  tk::solag_nodes(labels, pts);
  auto s = std::make_unique<ele23_set>();
  s->sname = "S";
  s->ngaus = 3;
  s->locax = 3;
  for (int k = 1; k <= 2; ++k) {
    std::unique_ptr<ele23> e;
    new_ele23e(e);
    e->numel = k;
    for (int i = 1; i <= 8; ++i) e->lnods(i) = i;
    add_ele23e(std::move(e), s->head, s->tail);
  }
  s->nelem = 2;
  ele23_set& set = *s;
  add_ele23(std::move(s), head, tail);
  esets_db::nelms(23) = 1;
  esets_db::elsets();

  int istop = 0;
  elemnt(etask::GAUSSC, {.istop = &istop});
  EXPECT_EQ(istop, 0);
  EXPECT_TRUE(set.gauss);
  EXPECT_EQ(std::vector<int>(set.isg.v, set.isg.v + 4), (std::vector<int>{1, 2, 2, 3}));
  ele23& a = *set.head;
  ele23& b = *set.tail;
  EXPECT_TRUE(a.gauss && b.gauss);
  EXPECT_NEAR(a.dvol(1), 0.125, 1e-15);

  // A second call changes nothing; an element that lacks its geometry (one
  // appended to the set) is the only one computed by the next.
  a.stint(2, 3) = 4.0;
  b.stint(2, 3) = 4.0;
  a.dvol(1) = -1.0;
  elemnt(etask::GAUSSC, {.istop = &istop});
  EXPECT_EQ(a.dvol(1), -1.0);
  set.gauss = false;
  b.gauss = false;
  elemnt(etask::GAUSSC, {.istop = &istop});
  EXPECT_EQ(a.dvol(1), -1.0);
  EXPECT_EQ(a.stint(2, 3), 4.0);
  EXPECT_EQ(b.stint(2, 3), 0.0);
  EXPECT_TRUE(set.gauss && b.gauss);
}
