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
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "solag/solag_fixture.h"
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
  // The nodes cannot be turned under the geometry computed for them.
  imat table;
  imat* lnod = &table;
  bool reorder = true, found = false;
  const tk::stop_info st =
      tk::catch_stop([&] { elemnt(etask::SLNODS, {.name = "G", .lnod = &lnod, .flag1 = &reorder, .flag2 = &found}); });
  EXPECT_EQ(st.message, "SLNO27: THE ELEMENTS OF TSOLAG SET G CANNOT BE REORDERED AFTER THEIR GAUSS-POINT SET-UP");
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
