// The Gauss-point set-up of TSOLAG sets: the two rules and the volumes
// they give, the derivatives along the material axes of plain sets (worked
// out by hand for a box), the solid-shell sampling derivatives of a brick,
// the orientation check with its debug lines, and the set-up once per set.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "solag/solag_fixture.h"
#include "solid/shape_library.h"
#include "testkit/echo.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"
#include "tsolag/ele27_db.h"
#include "tsolag/kernels27.h"

using namespace vosk;
using namespace vosk::ele27_db;
namespace tk = vosk::testkit;

namespace {

constexpr double a3 = 0.577350269189626;
// The corner signs of node n (1 to 8) in (xi, eta, zeta).
constexpr int corner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                              {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

class TsolagGeometry : public ::testing::Test {
 protected:
  void SetUp() override { deck = std::make_unique<tk::card_deck>(""); }
  // One set of one element on the eight corners box (node 1 at o, edges
  // e12, e14, e15), ngaus points.
  ele27_set& one(const std::array<tk::point3, 8>& box, int ngaus) {
    std::vector<int> labels;
    std::vector<tk::point3> pts;
    for (int n = 0; n < 8; ++n) {
      labels.push_back(n + 1);
      pts.push_back(box[std::size_t(n)]);
    }
    tk::solag_nodes(labels, pts);
    auto s = std::make_unique<ele27_set>();
    s->sname = "G";
    s->ngaus = ngaus;
    s->gpc.allocate(3, ngaus);
    auto e = std::make_unique<ele27>();
    e->numel = 9;
    for (int i = 1; i <= 8; ++i) e->lnods(i) = i;
    e->nfdas.allocate(2, 8, 4);
    e->jacin.allocate(2, 2, ngaus);
    append_chain(s->head, s->tail, std::move(e));
    s->nelem = 1;
    ele27_set& r = *s;
    append_chain(head, tail, std::move(s));
    esets_db::nelms(27) = 1;
    esets_db::elsets();
    return r;
  }
  static void set_up(ele27_set& s, int& istop) {
    gaus27(s.head.get(), npo_db::coord, istop, s.gauss, s.angdf, s.ngaus, s.shell, s.stabl, s.gpc, s.check, s.locax);
  }
  std::unique_ptr<tk::card_deck> deck;
};

}  // namespace

TEST_F(TsolagGeometry, TheRulesAndTheVolumesTheyGive) {
  // A sheared parallelepiped of volume 2 x 3 x 0.5 = 3.
  const auto box = tk::solag_box({1, 1, 1}, {2, 0, 0}, {0.5, 3, 0}, {0.2, 0.1, 0.5});
  const std::vector<std::vector<int>> points = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                                {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
  const std::vector<std::vector<int>> four = {{1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, 1, 1}};
  for (int ngaus : {4, 8}) {
    SCOPED_TRACE(ngaus);
    reset();
    ele27_set& s = one(box, ngaus);
    int istop = 0;
    set_up(s, istop);
    EXPECT_EQ(istop, 0);
    EXPECT_TRUE(s.gauss);
    double volume = 0.0;
    for (int g = 1; g <= ngaus; ++g) {
      const std::vector<int>& p = ngaus == 8 ? points[std::size_t(g - 1)] : four[std::size_t(g - 1)];
      for (int i = 1; i <= 3; ++i) EXPECT_EQ(s.gpc(i, g), p[std::size_t(i - 1)] * a3) << g << i;
      volume += s.head->dvol(g);
    }
    EXPECT_NEAR(volume, 3.0, 1e-13);
  }
}

TEST_F(TsolagGeometry, PlainSetsTakeTheDerivativesAlongTheMaterialAxes) {
  const double a = 2.0, b = 3.0, c = 0.5;
  const auto box = tk::solag_box({0, 0, 0}, {a, 0, 0}, {0, b, 0}, {0, 0, c});
  // dN_n/dx at a point of the box: xi_n (1 + eta_n eta)(1 + zeta_n zeta) / 8 * 2 / a, and so on.
  auto global = [&](int n, int axis, const ele27_set& s, int g) {
    const int* k = corner[n - 1];
    double f[3];
    for (int i = 0; i < 3; ++i) f[i] = 1 + k[i] * s.gpc(i + 1, g);
    const double side[3] = {a, b, c};
    double d = k[axis - 1] * 2 / side[axis - 1] / 8;
    for (int i = 0; i < 3; ++i)
      if (i != axis - 1) d *= f[i];
    return d;
  };
  ele27_set& s = one(box, 8);
  int istop = 0;
  set_up(s, istop);
  const ele27& e = *s.head;
  for (int g = 1; g <= 8; ++g)
    for (int axis = 1; axis <= 3; ++axis)
      for (int n = 1; n <= 8; ++n) EXPECT_NEAR(e.cartd(n, axis, g), global(n, axis, s, g), 1e-14) << g << axis << n;
  EXPECT_EQ(s.head->bmthg(1, 1), 0.0);  // no stabilisation: no volume derivatives

  // A set turned by 90 degrees about z, its element back by -90: the
  // material axes are the global ones again. The set turn alone makes the
  // first material axis lie along y.
  reset();
  ele27_set& t = one(box, 8);
  t.angdf = {{90, 0, 0}};
  t.head->angle = {{-90, 0, 0}};
  set_up(t, istop);
  for (int n = 1; n <= 8; ++n)
    for (int axis = 1; axis <= 3; ++axis)
      EXPECT_NEAR(t.head->cartd(n, axis, 1), global(n, axis, t, 1), 1e-14) << n << axis;
  reset();
  ele27_set& u = one(box, 8);
  u.angdf = {{90, 0, 0}};
  u.stabl = true;
  set_up(u, istop);
  for (int n = 1; n <= 8; ++n) EXPECT_NEAR(std::abs(u.head->cartd(n, 1, 1)), std::abs(global(n, 2, u, 1)), 1e-14);
  // The hourglass volume derivatives: for the box dV/dz of node n is
  // zeta_n a b / 4.
  for (int n = 1; n <= 8; ++n) EXPECT_NEAR(u.head->bmthg(n, 3), corner[n - 1][2] * a * b / 4, 1e-13) << n;
  EXPECT_EQ(istop, 0);
}

TEST_F(TsolagGeometry, SolidShellSamplingDerivativesOfABrick) {
  const double h = 0.4;
  ele27_set& s = one(tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, h}), 8);
  s.shell = true;
  s.locax = 3;
  int istop = 0;
  set_up(s, istop);
  const ele27& e = *s.head;
  // Column i: the sampling point on the mid-surface edge (-1, 0), (0, -1),
  // (1, 0), (0, 1); its two bottom nodes -1/(2h), the two above +1/(2h).
  const int at[4][2] = {{1, 4}, {1, 2}, {2, 3}, {3, 4}};
  for (int i = 1; i <= 4; ++i)
    for (int n = 1; n <= 8; ++n) {
      const int m = n <= 4 ? n : n - 4;
      const bool on = m == at[i - 1][0] || m == at[i - 1][1];
      EXPECT_NEAR(e.nfdas(1, n, i), on ? (n <= 4 ? -1 : 1) / (2 * h) : 0.0, 1e-14) << i << n;
    }
  for (int g = 1; g <= 8; ++g) {
    EXPECT_NEAR(e.jacin(1, 1, g), 1.0, 1e-14);  // d xi / d x = 2 / 2
    EXPECT_NEAR(e.jacin(2, 2, g), 2.0 / 3.0, 1e-14);
  }
}

TEST_F(TsolagGeometry, TheOrientationCheckOfSolidShells) {
  const std::string debug = deck->dir().file("job.deb");
  ASSERT_EQ(fio::open(58, debug, {fio::form::formatted, fio::status::replace}), 0);
  // A sheet 0.5 thick along z whose edge 1-2 runs through the thickness.
  const auto standing = tk::solag_box({0, 0, 0}, {0, 0, 0.5}, {2, 0, 0}, {0, 3, 0});
  for (bool check : {false, true}) {
    SCOPED_TRACE(check);
    reset();
    ele27_set& s = one(standing, 8);
    s.shell = true;
    s.check = check;
    s.locax = 3;
    int istop = 0;
    set_up(s, istop);
    const fvec<int, 8> expect = check ? fvec<int, 8>{{1, 4, 8, 5, 2, 3, 7, 6}} : fvec<int, 8>{{1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(s.head->lnods, expect);
    // Renumbered, the element is the sheet seen from its thickness: its
    // mid-surface derivatives along t3 are those of a 0.5 thick brick.
    if (check) {
      EXPECT_NEAR(s.head->nfdas(1, 5, 1), 1.0, 1e-14);
    }
  }
  // A cube whose thickness would run along its space diagonal.
  reset();
  ele27_set& d = one(tk::solag_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 8);
  fmat<double, 3, 8> x;
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 3; ++i) x(i, n) = npo_db::coord(i, n);
  const double diagonal[3] = {1, 1, 1};
  check_orientation27(d.head->lnods, x, diagonal);
  EXPECT_EQ(d.head->lnods, (fvec<int, 8>{{1, 2, 3, 4, 5, 6, 7, 8}}));
  fio::flush(58);
  EXPECT_EQ(tk::slurp(debug), "     1     4     8     5     2     3     7     6\n"
                              "     1     2     3     4     5     6     7     8WARNING: ORIENTATION COULD NOT BE CORRECTED\n");
}

TEST_F(TsolagGeometry, TheSetUpRunsOncePerSetAndClearsTheStresses) {
  ele27_set& s = one(tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 1}), 4);
  s.head->stint(2, 3) = 5.0;
  int istop = 0;
  elemnt(etask::GAUSSC, {.istop = &istop});
  EXPECT_TRUE(s.gauss);
  EXPECT_EQ(s.head->stint(2, 3), 0.0);
  EXPECT_NEAR(s.head->dvol(1), 1.5, 1e-14);  // 6 / 4 points
  s.head->dvol(1) = -1.0;
  s.gpc(1, 1) = 7.0;
  elemnt(etask::GAUSSC, {.istop = &istop});
  EXPECT_EQ(s.head->dvol(1), -1.0);
  EXPECT_EQ(s.gpc(1, 1), 7.0);
}

TEST_F(TsolagGeometry, TheVolumeDerivativesGiveTheVolumeOfADistortedElement) {
  // A hexahedron with every node moved off the unit cube: its volume by the
  // 2 x 2 x 2 rule (exact for the trilinear Jacobian) against
  // sum_J bm(J, i) x(i, J), which is the volume for each direction i.
  std::array<tk::point3, 8> box = tk::solag_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const double move[8][3] = {{0.05, -0.02, 0.03}, {0.1, 0.04, -0.05}, {-0.03, 0.2, 0.02}, {0.02, -0.06, 0.04},
                             {-0.04, 0.03, 0.1},  {0.06, -0.05, 0.2}, {0.1, 0.1, -0.1},  {-0.05, 0.02, 0.05}};
  for (int n = 0; n < 8; ++n)
    for (int i = 0; i < 3; ++i) box[std::size_t(n)][std::size_t(i)] += move[n][i];
  ele27_set& s = one(box, 8);
  int istop = 0;
  set_up(s, istop);
  double volume = 0.0;
  for (int g = 1; g <= 8; ++g) volume += s.head->dvol(g);
  fmat<double, 3, 8> x;
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 3; ++i) x(i, n) = npo_db::coord(i, n);
  double bm[24];
  bsta27(x.data(), 3, bm);
  for (int i = 1; i <= 3; ++i) {
    double v = 0.0;
    for (int n = 1; n <= 8; ++n) v += bm[(i - 1) * 8 + (n - 1)] * x(i, n);
    EXPECT_NEAR(v, volume, 1e-14 * 12 + 1e-13) << i;  // the factor 0.083333333333333 is 1/12 to 15 digits
  }
}

namespace {

// The local axes of point g of an element: column j is the derivative of
// the position along axis j, sum over the nodes of x(n) cartd(n, j, g).
fmat<double, 3, 3> axes_at(const ele27& e, int g) {
  fmat<double, 3, 3> t{};
  for (int j = 1; j <= 3; ++j)
    for (int n = 1; n <= 8; ++n)
      for (int i = 1; i <= 3; ++i) t(i, j) += npo_db::coord(i, e.lnods(n)) * e.cartd(n, j, g);
  return t;
}

void expect_axes(const fmat<double, 3, 3>& t, const std::array<tk::point3, 3>& want, double tol) {
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(t(i, j), want[std::size_t(j - 1)][std::size_t(i - 1)], tol) << i << j;
}

}  // namespace

TEST_F(TsolagGeometry, ElementAnglesAreMeasuredInTheSetFrame) {
  // The set turned 90 degrees about z, its element 90 degrees about x: the
  // material frame is Rz(90) Rx(90), whose axes are y, z and x (the other
  // order, Rx(90) Rz(90), would give z, -x and -y).
  ele27_set& s = one(tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 0.5}), 8);
  s.angdf = {{90, 0, 0}};
  s.head->angle = {{0, 90, 0}};
  int istop = 0;
  set_up(s, istop);
  for (int g : {1, 5}) expect_axes(axes_at(*s.head, g), {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}, 1e-14);
}

TEST_F(TsolagGeometry, LocalAxesFromTheNormalTheAxisAndTheMaterialDirection) {
  const double c1 = std::cos(M_PI / 180), s1 = std::sin(M_PI / 180);
  const double c30 = std::sqrt(3.0) / 2;
  struct row {
    const char* what;
    std::array<tk::point3, 8> box;
    int locax;
    double alpha;  // set angle about z, degrees
    bool shell;
    std::array<tk::point3, 3> t;  // t1, t2, t3 worked out by hand
  } rows[] = {
      {"flat, axis z", tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 0.5}), 3, 0, false,
       {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
      {"upside down", tk::solag_box({0, 0, 1}, {2, 0, 0}, {0, -3, 0}, {0, 0, -0.5}), 3, 0, false,
       {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}},
      {"normal 1 degree from z towards x",
       tk::solag_box({0, 0, 0}, {2 * c1, 0, -2 * s1}, {0, 3, 0}, {0.5 * s1, 0, 0.5 * c1}), 3, 0, false,
       {{{0, 1, 0}, {-c1, 0, s1}, {s1, 0, c1}}}},
      {"flat, axis x", tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 0.5}), 1, 0, false,
       {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}},
      {"normal y, axis y", tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 0, -3}, {0, 0.5, 0}), 2, 0, false,
       {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}},
      {"material axis at 30 degrees", tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 0.5}), 3, 30, false,
       {{{c30, 0.5, 0}, {-0.5, c30, 0}, {0, 0, 1}}}},
      {"solid-shell, material axis at 30 degrees", tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 0.5}), 3, 30,
       true, {{{c30, 0.5, 0}, {-0.5, c30, 0}, {0, 0, 1}}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    reset();
    ele27_set& s = one(r.box, 8);
    s.locax = r.locax;
    s.shell = r.shell;
    s.angdf = {{r.alpha, 0, 0}};
    int istop = 0;
    set_up(s, istop);
    EXPECT_EQ(istop, 0);
    for (int g : {1, 8}) expect_axes(axes_at(*s.head, g), r.t, 1e-13);
    double volume = 0.0;
    for (int g = 1; g <= 8; ++g) volume += s.head->dvol(g);
    EXPECT_NEAR(volume, 3.0, 1e-13);  // 2 x 3 x 0.5
  }

  // Nodes 5 to 8 below nodes 1 to 4: the coordinates go to the listing and
  // the run stops.
  reset();
  ele27_set& s = one(tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, -0.5}), 8);
  s.locax = 3;
  int istop = 0;
  const tk::stop_info st = tk::catch_stop([&] { set_up(s, istop); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "null or negative jacobian: ELEMENT 9");
  const std::vector<std::string> l = deck->listing();
  const int at = tk::line_at(l, " PROGRAM halted in SUBROUTINE lcas27");
  ASSERT_GE(at, 0);
  EXPECT_EQ(l[std::size_t(at) + 6], "         1 0.00000000E+00 0.00000000E+00 0.00000000E+00");
  EXPECT_EQ(l[std::size_t(at) + 11], "         6 0.20000000E+01 0.00000000E+00-0.50000000E+00");
}

namespace {

// The place of point g of the set's rule in the element as its nodes are
// numbered now.
tk::point3 point_place(const ele27_set& s, const ele27& e, int g) {
  double der[24], n[8];
  shape5(der, n, s.gpc(1, g), s.gpc(2, g), s.gpc(3, g), 8);
  tk::point3 p{0, 0, 0};
  for (int k = 1; k <= 8; ++k)
    for (int i = 0; i < 3; ++i) p[std::size_t(i)] += n[k - 1] * npo_db::coord(i + 1, e.lnods(k));
  return p;
}

// The hourglass forces of the element's stored stresses alone (no factor,
// no velocity), by node in its current numbering.
std::array<double, 24> stored_hourglass_forces(const ele27& e, int ngaus) {
  fmat<double, 3, 8> x;
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 3; ++i) x(i, n) = npo_db::coord(i, e.lnods(n));
  double volume = 0.0;
  for (int g = 1; g <= ngaus; ++g) volume += e.dvol(g);
  std::array<double, 24> rl{};
  const double v[24] = {};
  fmat<double, 3, 4> stabe = e.stabe;
  sthg27(rl.data(), x.data(), volume, 0.0, stabe.data(), e.bmthg.data(), 1.0, 1.0, v);
  return rl;
}

}  // namespace

TEST_F(TsolagGeometry, AReorderingAfterTheSetUpCarriesThePointData) {
  // Distorted bricks 0.5 x 2 x 3 (edge 1-2 shortest) and 2 x 0.5 x 3 (edge
  // 2-3 shortest).
  auto brick = [](const tk::point3& e12, const tk::point3& e14) {
    auto b = tk::solag_box({0, 0, 0}, e12, e14, {0, 0, 3});
    const double move[8][3] = {{0.02, -0.01, 0.03}, {0.01, 0.02, -0.02}, {-0.03, 0.01, 0.02}, {0.02, -0.02, 0.01},
                               {-0.01, 0.03, 0.02}, {0.03, -0.01, 0.01}, {0.01, 0.02, -0.03}, {-0.02, 0.01, 0.02}};
    for (int n = 0; n < 8; ++n)
      for (int i = 0; i < 3; ++i) b[std::size_t(n)][std::size_t(i)] += move[n][i];
    return b;
  };
  const auto along_12 = brick({0.5, 0, 0}, {0, 2, 0});
  const auto along_23 = brick({2, 0, 0}, {0, 0.5, 0});
  struct row {
    const char* what;
    std::array<tk::point3, 8> box;
    int ngaus;
    fvec<int, 8> turned;
  } rows[] = {
      {"edge 1-2, 8 points", along_12, 8, {{1, 4, 8, 5, 2, 3, 7, 6}}},
      {"edge 2-3, 8 points", along_23, 8, {{4, 3, 7, 8, 1, 2, 6, 5}}},
      {"edge 1-2, 4 points", along_12, 4, {{1, 4, 8, 5, 2, 3, 7, 6}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    reset();
    ele27_set& s = one(r.box, r.ngaus);
    s.stabl = true;
    s.head->nfdas.deallocate();  // a plain set has no assumed-strain data
    s.head->jacin.deallocate();
    int istop = 0;
    elemnt(etask::GAUSSC, {.istop = &istop});
    ele27& e = *s.head;
    e.gausv.allocate(7, r.ngaus);
    std::vector<tk::point3> place;
    for (int g = 1; g <= r.ngaus; ++g) {
      place.push_back(point_place(s, e, g));
      for (int i = 1; i <= 6; ++i) e.stint(i, g) = 100 * g + i;
      for (int i = 1; i <= 3; ++i) e.pwork(i, g) = 200 * g + i;
      for (int i = 1; i <= 7; ++i) e.strpl(i, g) = 300 * g + i, e.gausv(i, g) = 400 * g + i;
    }
    for (int m = 1; m <= 4; ++m)
      for (int i = 1; i <= 3; ++i) e.stabe(i, m) = 0.1 * (3 * m + i) - 0.5;
    const auto forces = stored_hourglass_forces(e, r.ngaus);

    imat table;
    imat* lnod = &table;
    bool reorder = true, found = false;
    elemnt(etask::SLNODS, {.name = "G", .lnod = &lnod, .flag1 = &reorder, .flag2 = &found});
    ASSERT_EQ(e.lnods, r.turned);
    // Each point's values are where its place is now.
    for (int g = 1; g <= r.ngaus; ++g) {
      const tk::point3 p = point_place(s, e, g);
      int was = 0;
      for (int h = 1; h <= r.ngaus; ++h)
        if (std::abs(p[0] - place[std::size_t(h - 1)][0]) + std::abs(p[1] - place[std::size_t(h - 1)][1]) +
                std::abs(p[2] - place[std::size_t(h - 1)][2]) <
            1e-12)
          was = h;
      ASSERT_NE(was, 0) << g;
      EXPECT_EQ(e.stint(6, g), 100 * was + 6) << g;
      EXPECT_EQ(e.pwork(3, g), 200 * was + 3) << g;
      EXPECT_EQ(e.strpl(7, g), 300 * was + 7) << g;
      EXPECT_EQ(e.gausv(1, g), 400 * was + 1) << g;
    }
    // The stored hourglass stresses give every node the force it had.
    const auto now = stored_hourglass_forces(e, r.ngaus);
    for (int k = 1; k <= 8; ++k)
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(now[std::size_t(3 * (k - 1) + i)], forces[std::size_t(3 * (r.turned(k) - 1) + i)], 1e-13) << k;
    // The geometry is that of a set-up of the renumbered element.
    const auto cartd = e.cartd;
    const auto dvol = e.dvol;
    const auto bmthg = e.bmthg;
    e.gauss = s.gauss = false;
    set_up(s, istop);
    EXPECT_EQ(istop, 0);
    for (int g = 1; g <= r.ngaus; ++g) {
      EXPECT_NEAR(dvol(g), e.dvol(g), 1e-13) << g;
      for (int j = 1; j <= 3; ++j)
        for (int n = 1; n <= 8; ++n) EXPECT_NEAR(cartd(n, j, g), e.cartd(n, j, g), 1e-13) << n << j << g;
    }
    for (int j = 1; j <= 3; ++j)
      for (int n = 1; n <= 8; ++n) EXPECT_NEAR(bmthg(n, j), e.bmthg(n, j), 1e-13) << n << j;
  }

  // Where the data cannot follow, an element with its geometry stops the
  // run; before its set-up it is only renumbered.
  struct refusal {
    const char* what;
    std::array<tk::point3, 8> box;
    int ngaus;
    bool shell;
  } refusals[] = {
      {"the 4-point rule turned about the edge 2-3", along_23, 4, false},
      {"a solid-shell", along_12, 8, true},
  };
  for (const refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    for (bool set_up_first : {false, true}) {
      deck.reset();
      deck = std::make_unique<tk::card_deck>("");  // a stop ends the run's files: a fresh deck for each
      ele27_set& s = one(r.box, r.ngaus);
      s.shell = r.shell;
      s.locax = r.shell ? 3 : 0;
      if (!r.shell) s.head->nfdas.deallocate();
      int istop = 0;
      if (set_up_first) elemnt(etask::GAUSSC, {.istop = &istop});
      imat table;
      imat* lnod = &table;
      bool reorder = true, found = false;
      const tk::stop_info st = tk::catch_stop(
          [&] { elemnt(etask::SLNODS, {.name = "G", .lnod = &lnod, .flag1 = &reorder, .flag2 = &found}); });
      EXPECT_EQ(st.stopped, set_up_first);
      if (set_up_first) {
        EXPECT_EQ(st.message, "SLNO27: TSOLAG ELEMENT 9 CANNOT BE REORDERED AFTER ITS GAUSS-POINT SET-UP");
      } else {
        EXPECT_NE(s.head->lnods, (fvec<int, 8>{{1, 2, 3, 4, 5, 6, 7, 8}}));
      }
    }
  }
}

TEST_F(TsolagGeometry, TheKernelsUnderTheFamilyNames) {
  // A distorted element set up with its volume derivatives.
  std::array<tk::point3, 8> box = tk::solag_box({0, 0, 0}, {1, 0, 0}, {0, 1.5, 0}, {0, 0, 0.8});
  const double move[8][3] = {{0.05, -0.02, 0.03}, {0.1, 0.04, -0.05}, {-0.03, 0.2, 0.02}, {0.02, -0.06, 0.04},
                             {-0.04, 0.03, 0.1},  {0.06, -0.05, 0.2}, {0.1, 0.1, -0.1},  {-0.05, 0.02, 0.05}};
  for (int n = 0; n < 8; ++n)
    for (int i = 0; i < 3; ++i) box[std::size_t(n)][std::size_t(i)] += move[n][i];
  ele27_set& s = one(box, 8);
  s.stabl = true;
  int istop = 0;
  set_up(s, istop);
  ele27& e = *s.head;
  fmat<double, 3, 8> x;
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 3; ++i) x(i, n) = npo_db::coord(i, n);
  double volume = 0.0;
  for (int g = 1; g <= 8; ++g) volume += e.dvol(g);

  // Hourglass: a translation and a linear velocity field have no hourglass
  // velocity, so the hourglass stresses keep their values.
  ctrl_db::dtime = 1.0;
  const double a[3] = {0.3, -0.2, 0.5};
  const double grad[3][3] = {{0.1, -0.4, 0.2}, {0.3, 0.05, -0.1}, {-0.2, 0.15, 0.25}};
  for (bool linear : {false, true}) {
    double v[24];
    for (int n = 1; n <= 8; ++n)
      for (int i = 0; i < 3; ++i) {
        v[3 * (n - 1) + i] = a[i];
        if (linear)
          for (int j = 0; j < 3; ++j) v[3 * (n - 1) + i] += grad[i][j] * x(j + 1, n);
      }
    double stabe[12] = {}, rl[24] = {};
    sthg27(rl, x.data(), volume, 1.0, stabe, e.bmthg.data(), 3.0, 1.0, v);
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(stabe[k], 0.0, 1e-12) << linear << k;
  }
  // A pure hourglass mode on an undistorted brick moves its mode only.
  const int gb[8][4] = {{1, 1, 1, -1}, {1, -1, -1, 1}, {-1, -1, 1, -1}, {-1, 1, -1, 1},
                        {-1, -1, 1, 1}, {-1, 1, -1, -1}, {1, 1, 1, 1}, {1, -1, -1, -1}};
  const auto cube = tk::solag_box({0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 0.5});
  fmat<double, 3, 8> xc;
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 3; ++i) xc(i, n) = cube[std::size_t(n - 1)][std::size_t(i - 1)];
  double bm[24];
  bsta27(xc.data(), 3, bm);
  for (int mode = 1; mode <= 4; ++mode) {
    double v[24];
    for (int n = 1; n <= 8; ++n)
      for (int i = 0; i < 3; ++i) v[3 * (n - 1) + i] = gb[n - 1][mode - 1];
    double stabe[12] = {}, rl[24] = {};
    sthg27(rl, xc.data(), 1.0, 1.0, stabe, bm, 3.0, 1.0, v);
    for (int m = 1; m <= 4; ++m)
      for (int i = 0; i < 3; ++i) {
        if (m == mode)
          EXPECT_GT(std::abs(stabe[3 * (m - 1) + i]), 1e-3) << mode << m;
        else
          EXPECT_NEAR(stabe[3 * (m - 1) + i], 0.0, 1e-13) << mode << m;
      }
  }

  // bmat27: the change of the Green strains (E11, E22, E33, 2 E12, 2 E13,
  // 2 E23) along the element axes by each nodal coordinate.
  fmat<double, 3, 8> y = x;  // a deformed position
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 3; ++i) y(i, n) += 0.1 * std::sin(3.0 * n + i);
  const int g = 3;
  auto green = [&](const fmat<double, 3, 8>& p, double* strain, double* f) {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        f[3 * j + i] = 0.0;
        for (int n = 1; n <= 8; ++n) f[3 * j + i] += p(i + 1, n) * e.cartd(n, j + 1, g);
      }
    auto dot = [&](int j, int k) {
      return f[3 * j] * f[3 * k] + f[3 * j + 1] * f[3 * k + 1] + f[3 * j + 2] * f[3 * k + 2];
    };
    strain[0] = 0.5 * (dot(0, 0) - 1);
    strain[1] = 0.5 * (dot(1, 1) - 1);
    strain[2] = 0.5 * (dot(2, 2) - 1);
    strain[3] = dot(0, 1);
    strain[4] = dot(0, 2);
    strain[5] = dot(1, 2);
  };
  double f[9], strain[6];
  green(y, strain, f);
  for (bool shell : {false, true}) {
    double bmat[144];
    for (double& b : bmat) b = 7.0;
    bmat27(&e.cartd(1, 1, g), bmat, f, 8, shell);
    for (int n = 1; n <= 8; ++n)
      for (int i = 1; i <= 3; ++i) {
        const double h = 1e-6;
        fmat<double, 3, 8> up = y, down = y;
        up(i, n) += h;
        down(i, n) -= h;
        double su[6], sd[6], fu[9];
        green(up, su, fu);
        green(down, sd, fu);
        for (int k = 0; k < 6; ++k) {
          const double b = bmat[k * 24 + (n - 1) * 3 + (i - 1)];
          if (shell && k >= 4)
            EXPECT_EQ(b, 7.0);
          else
            EXPECT_NEAR(b, (su[k] - sd[k]) / (2 * h), 1e-8) << shell << n << i << k;
        }
      }
  }
}
