// The initial Gauss-point geometry of SOLAG sets: the point volumes of both
// rules, the local basis from the set and element angles, the gates of a
// repeated call and of skipped elements, the stresses, the hourglass
// volume derivatives, the orientation check of CHECK sets, and the
// Cartesian derivatives of distorted elements on every path.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "solag/ele18_db.h"
#include "solag/geometry18.h"
#include "solag_geometry_fixture.h"
#include "solid/shape_library.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

constexpr double pi = 3.14159265358979323846;

// (x cartd)(i, j) at point g: the derivative of the position along local
// axis j, that is the local axes of the element in its reference state.
fmat<double, 3, 3> ig_axes(const ele18& e, int g) {
  fmat<double, 3, 3> t;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) {
      double s = 0.0;
      for (int n = 1; n <= 8; ++n) s += npo_db::coord(i, e.lnods(n)) * e.cartd(n, j, g);
      t(i, j) = s;
    }
  return t;
}

// The rotation by deg degrees about z, by columns.
fmat<double, 3, 3> ig_rz(double deg) {
  const double c = std::cos(deg * pi / 180.0), s = std::sin(deg * pi / 180.0);
  return fmat<double, 3, 3>{{c, s, 0, -s, c, 0, 0, 0, 1}};
}

void ig_expect_axes(const ele18& e, int ngaus, const fmat<double, 3, 3>& want, double tol) {
  for (int g = 1; g <= ngaus; ++g) {
    const fmat<double, 3, 3> t = ig_axes(e, g);
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i)
        EXPECT_NEAR(t(i, j), want(i, j), tol) << "point " << g << " (" << i << ", " << j << ")";
  }
}

const tk::hex8 ig_cube(double h) { return tk::geo_box({1, 2, 3}, {h, 0, 0}, {0, h, 0}, {0, 0, h}); }

class SolagInitialGeometry : public ::testing::Test {
 protected:
  tk::card_deck deck{""};  // listing and run log open, modules reset
};

}  // namespace

TEST_F(SolagInitialGeometry, CubePointVolumesOfBothRules) {
  const double a = 0.577350269189626, h = 2.0;
  for (int ngaus : {8, 4}) {
    SCOPED_TRACE(ngaus);
    ele18_db::reset();
    ele18_set& s = tk::geo_set({ig_cube(h)}, {.ngaus = ngaus});
    int istop = 0;
    gaus18(s, istop);
    EXPECT_EQ(istop, 0);
    EXPECT_TRUE(s.gauss);
    const ele18& e = *s.head;
    EXPECT_TRUE(e.gauss);
    double sum = 0.0;
    for (int g = 1; g <= ngaus; ++g) {
      EXPECT_NEAR(e.dvol(g), h * h * h / ngaus, 1e-14);
      sum += e.dvol(g);
    }
    EXPECT_NEAR(sum, h * h * h, 1e-13);
    // the 4-point rule: the corners with a positive coordinate product
    const double first[2][3] = {{-a, -a, -a}, {a, -a, -a}};
    const double last[2][3] = {{a, a, a}, {a, a, a}};
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(s.gpc(i, 1), first[ngaus == 4][i - 1]);
      EXPECT_EQ(s.gpc(i, ngaus), last[ngaus == 4][i - 1]);
    }
    if (ngaus == 4) {
      EXPECT_EQ(s.gpc(1, 2), -a);
      EXPECT_EQ(s.gpc(2, 2), a);
      EXPECT_EQ(s.gpc(3, 3), a);
      EXPECT_EQ(s.gpc(1, 3), -a);
    }
  }
}

TEST_F(SolagInitialGeometry, SolidShellSetWeighsTheDeterminantByTwoAtFourPoints) {
  // a 2 x 3 x 0.5 box: determinant 2 x 3 x 0.5 / 8 at every point
  ele18_set& s =
      tk::geo_set({tk::geo_box({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 0.5})}, {.ngaus = 4, .shell = true, .locax = 3});
  int istop = 0;
  gaus18(s, istop);
  const ele18& e = *s.head;
  for (int g = 1; g <= 4; ++g) {
    EXPECT_NEAR(e.dvol(g), 2.0 * 0.375, 1e-14);
    // in-plane inverse Jacobian of the box: d xi / d x = 2 / 2, d eta / d y = 2 / 3
    EXPECT_NEAR(e.jacin(1, 1, g), 1.0, 1e-14);
    EXPECT_NEAR(e.jacin(2, 2, g), 2.0 / 3.0, 1e-14);
    EXPECT_NEAR(e.jacin(1, 2, g), 0.0, 1e-14);
    EXPECT_NEAR(e.jacin(2, 1, g), 0.0, 1e-14);
  }
}

TEST_F(SolagInitialGeometry, SetAndElementAnglesGiveTheLocalBasis) {
  struct row {
    const char* what;
    tk::point3 set, elem;
    fmat<double, 3, 3> want;
  };
  const row rows[] = {
      {"no angles", {0, 0, 0}, {0, 0, 0}, ig_rz(0)},
      {"set angle only", {30, 0, 0}, {0, 0, 0}, ig_rz(30)},
      {"set then element", {30, 0, 0}, {15, 0, 0}, ig_rz(45)},
      {"element about x", {0, 0, 0}, {0, 90, 0}, fmat<double, 3, 3>{{1, 0, 0, 0, 0, 1, 0, -1, 0}}},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.what);
    // a set without local axes: cartd = the global derivatives turned by lb
    ele18_db::reset();
    ele18_set& s = tk::geo_set({ig_cube(1.0)});
    for (int i = 1; i <= 3; ++i) {
      s.angdf(i) = w.set[std::size_t(i - 1)];
      s.head->angle(i) = w.elem[std::size_t(i - 1)];
    }
    int istop = 0;
    gaus18(s, istop);
    ig_expect_axes(*s.head, 8, w.want, 1e-14);

    // a solid-shell set (in-plane angles only): t1 goes onto the projection
    // of the reference direction, which only an angle imposes
    if (w.elem[1] != 0.0) continue;
    ele18_db::reset();
    ele18_set& t = tk::geo_set({ig_cube(1.0)}, {.shell = true, .locax = 3});
    t.angdf(1) = w.set[0];
    t.head->angle(1) = w.elem[0];
    gaus18(t, istop);
    ig_expect_axes(*t.head, 8, w.want, 1e-14);
  }
}

TEST_F(SolagInitialGeometry, ASecondCallReadsAndWritesNothing) {
  ele18_set& s = tk::geo_set({ig_cube(1.0)});
  int istop = 0;
  gaus18(s, istop);
  s.gpc(1, 1) = 99.0;
  s.head->dvol(1) = 98.0;
  s.head->gauss = false;  // only the set's flag gates the call
  npo_db::coord.fill(0.0);
  gaus18(s, istop);
  EXPECT_EQ(s.gpc(1, 1), 99.0);
  EXPECT_EQ(s.head->dvol(1), 98.0);
  EXPECT_FALSE(s.head->gauss);
  EXPECT_EQ(istop, 0);
}

TEST_F(SolagInitialGeometry, OnlyProcessedElementsLoseTheirStresses) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    ele18_db::reset();
    ele18_set& s = tk::geo_set({ig_cube(1.0), ig_cube(1.0), ig_cube(1.0), ig_cube(1.0)});
    for (ele18* e : tk::solag_elements(s)) {
      e->stint(3, 2) = 5.0;
      e->st2pk(6, 8) = 6.0;
    }
    ele18& done = *s.pelems(2).p;
    done.gauss = true;
    s.pelems(3).p->active = false;
    ele18& unlisted = *s.pelems(4).p;
    s.pelems(4).p = nullptr;
    int istop = 0;
    gaus18(s, istop, keep ? &keep : nullptr);
    const ele18& e = *s.head;
    EXPECT_TRUE(e.gauss);
    EXPECT_EQ(e.stint(3, 2), keep ? 5.0 : 0.0);
    EXPECT_EQ(e.st2pk(6, 8), keep ? 6.0 : 0.0);
    EXPECT_NEAR(e.dvol(1), 0.125, 1e-15);
    // the done element, the inactive one and the empty position are left alone
    for (const ele18* o : {&done, s.pelems(3).p, &unlisted}) {
      EXPECT_EQ(o->stint(3, 2), 5.0);
      EXPECT_EQ(o->st2pk(6, 8), 6.0);
      EXPECT_EQ(o->dvol(1), 0.0);
    }
    EXPECT_FALSE(s.pelems(3).p->gauss);
    EXPECT_FALSE(unlisted.gauss);
    EXPECT_TRUE(s.gauss);
  }
}

// The children of a split hold the stresses carried over from their parent;
// their geometry is computed afterwards and keeps them, while an element of
// the input mesh processed beside them loses its own.
TEST_F(SolagInitialGeometry, ChildrenOfASplitKeepTheirCarriedStresses) {
  ele18_db::reset();
  ele18_set& s = tk::geo_set({ig_cube(1.0), ig_cube(1.0)});
  for (ele18* e : tk::solag_elements(s)) e->stint(1, 3) = 7.0;
  ele18& child = *s.pelems(2).p;
  child.parent = 1;
  int istop = 0;
  gaus18(s, istop);
  EXPECT_EQ(s.head->stint(1, 3), 0.0);
  EXPECT_EQ(child.stint(1, 3), 7.0);
  EXPECT_TRUE(child.gauss);
  EXPECT_NEAR(child.dvol(1), 0.125, 1e-15);
}

TEST_F(SolagInitialGeometry, StabilisedSetsGetTheVolumeDerivatives) {
  ele18_set& s = tk::geo_set({ig_cube(1.0)}, {.stabl = true});
  int istop = 0;
  gaus18(s, istop);
  const int sign[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                          {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(s.head->bmthg(n, i), 0.25 * sign[n - 1][i - 1], 1e-14);
}

TEST_F(SolagInitialGeometry, FailedJacobianWithoutLocalAxesIsReportedAndTheSetGoesOn) {
  tk::hex8 inverted = ig_cube(1.0);
  for (int n = 0; n < 4; ++n) std::swap(inverted[std::size_t(n)], inverted[std::size_t(n + 4)]);
  ele18_set& s = tk::geo_set({inverted, ig_cube(1.0)});
  int istop = 0;
  gaus18(s, istop);
  EXPECT_EQ(istop, 1);
  for (int g = 1; g <= 8; ++g) {
    EXPECT_NEAR(s.pelems(1).p->dvol(g), -0.125, 1e-15);
    EXPECT_NEAR(s.pelems(2).p->dvol(g), 0.125, 1e-15);
  }
  ig_expect_axes(*s.pelems(2).p, 8, ig_rz(0), 1e-14);
  const std::vector<std::string> l = deck.listing();
  EXPECT_TRUE(tk::has_line(l, " PROGRAM halted in SUBROUTINE jacob5"));
  EXPECT_TRUE(tk::has_line(l, "           element number     1"));
}

// A thin element (0.1 along x, tapered in y and z) of a CHECK set given
// with its edge 1-2 across the thickness is renumbered before its
// geometry: it then has the nodes, volumes and derivatives of the same
// element given in order, which the check leaves alone.
TEST_F(SolagInitialGeometry, CheckSetsAreRenumberedBeforeTheirGeometry) {
  const tk::hex8 good = {{{0, 0, 0},
                          {0, 1, 0},
                          {0, 1.2, 0.9},
                          {0, 0.1, 1.1},
                          {0.1, 0.02, 0},
                          {0.12, 0.9, 0.05},
                          {0.1, 1.0, 1.0},
                          {0.08, 0.1, 0.95}}};
  const int order[8] = {1, 4, 8, 5, 2, 3, 7, 6};  // new node k is old node order(k)
  tk::hex8 given{};
  for (int k = 0; k < 8; ++k) given[std::size_t(order[k] - 1)] = good[std::size_t(k)];
  for (bool shell : {false, true}) {
    SCOPED_TRACE(shell);
    tk::card_deck d("");
    ele18_set& s = tk::geo_set({given, good}, {.ngaus = 8, .shell = shell, .alshf = shell, .check = true, .locax = 1});
    int istop = 0;
    gaus18(s, istop);
    EXPECT_EQ(d.run_log(), "ORIENTATION IN SOLAG ELEMENT     1 HAS BEEN CORRECTED\n");
    const ele18& a = *s.pelems(1).p;
    const ele18& b = *s.pelems(2).p;
    for (int k = 1; k <= 8; ++k) {
      EXPECT_EQ(a.lnods(k), order[k - 1]);
      EXPECT_EQ(b.lnods(k), 8 + k);
    }
    for (int g = 1; g <= 8; ++g) {
      EXPECT_EQ(a.dvol(g), b.dvol(g)) << g;
      for (int j = 1; j <= 3; ++j)
        for (int n = 1; n <= 8; ++n) EXPECT_EQ(a.cartd(n, j, g), b.cartd(n, j, g));
    }
    EXPECT_NE(a.dvol(1), a.dvol(8));  // a distorted element
    if (!shell) continue;
    for (int p = 1; p <= 4; ++p)
      for (int n = 1; n <= 8; ++n)
        for (int l = 1; l <= 2; ++l) EXPECT_EQ(a.nfdas(l, n, p), b.nfdas(l, n, p));
  }
}

// Random distorted hexahedra on every path (no local axes; local axes by
// x, y, z; solid-shell with both rules): the derivatives sum to zero, the
// volumes of the 8 points to the element volume, and x cartd gives back the local
// axes, which are orthonormal with t3 normal to the (xi, eta) plane and t1
// normal to the orienting axis (a linear field is reproduced).
TEST_F(SolagInitialGeometry, DistortedElementsReproduceLinearFields) {
  std::mt19937 gen(18);
  std::vector<tk::hex8> hexes;
  for (int k = 0; k < 6; ++k) hexes.push_back(tk::geo_random_hex(gen));
  const tk::geo_options paths[] = {{.ngaus = 8},
                                   {.ngaus = 8, .locax = 1},
                                   {.ngaus = 4, .locax = 2},
                                   {.ngaus = 8, .shell = true, .locax = 3},
                                   {.ngaus = 4, .shell = true, .alshf = true, .locax = 1}};
  for (const tk::geo_options& o : paths) {
    SCOPED_TRACE("locax " + std::to_string(o.locax) + " ngaus " + std::to_string(o.ngaus) + (o.shell ? " shell" : ""));
    ele18_db::reset();
    ele18_set& s = tk::geo_set(hexes, o);
    int istop = 0;
    gaus18(s, istop);
    ASSERT_EQ(istop, 0);
    int k = 0;
    for (const ele18* e : tk::solag_elements(s)) {
      const tk::hex8& h = hexes[std::size_t(k++)];
      double vol = 0.0;
      for (int g = 1; g <= o.ngaus; ++g) {
        vol += e->dvol(g);
        for (int j = 1; j <= 3; ++j) {
          double sum = 0.0;
          for (int n = 1; n <= 8; ++n) sum += e->cartd(n, j, g);
          EXPECT_NEAR(sum, 0.0, 1e-13);
        }
        const fmat<double, 3, 3> t = ig_axes(*e, g);
        if (o.locax == 0) {
          ig_expect_axes(*e, o.ngaus, ig_rz(0), 1e-13);
          continue;
        }
        // orthonormal
        for (int i = 1; i <= 3; ++i)
          for (int j = 1; j <= 3; ++j) {
            double d = 0.0;
            for (int c = 1; c <= 3; ++c) d += t(c, i) * t(c, j);
            EXPECT_NEAR(d, i == j ? 1.0 : 0.0, 1e-13);
          }
        // t3 along g1 x g2 of the point, t1 normal to the axis, right-handed
        double deriv[24], shape[8], g1[3] = {0, 0, 0}, g2[3] = {0, 0, 0};
        shape5(deriv, shape, s.gpc(1, g), s.gpc(2, g), s.gpc(3, g), 8);
        for (int n = 0; n < 8; ++n)
          for (int i = 0; i < 3; ++i) {
            g1[i] += h[std::size_t(n)][std::size_t(i)] * deriv[n];
            g2[i] += h[std::size_t(n)][std::size_t(i)] * deriv[8 + n];
          }
        const double nrm[3] = {g1[1] * g2[2] - g1[2] * g2[1], g1[2] * g2[0] - g1[0] * g2[2],
                               g1[0] * g2[1] - g1[1] * g2[0]};
        const double ln = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
        for (int i = 1; i <= 3; ++i) EXPECT_NEAR(t(i, 3), nrm[i - 1] / ln, 1e-13);
        EXPECT_NEAR(t(o.locax, 1), 0.0, 1e-13);
        const double det = t(1, 1) * (t(2, 2) * t(3, 3) - t(3, 2) * t(2, 3)) -
                           t(1, 2) * (t(2, 1) * t(3, 3) - t(3, 1) * t(2, 3)) +
                           t(1, 3) * (t(2, 1) * t(3, 2) - t(3, 1) * t(2, 2));
        EXPECT_NEAR(det, 1.0, 1e-13);
        // e_k x t3 points along +t1
        const int k1 = o.locax % 3 + 1, k2 = (o.locax + 1) % 3 + 1;
        EXPECT_GT(t(k1, 1) * -t(k2, 3) + t(k2, 1) * t(k1, 3), 0.0);
      }
      // sum nfdas(n) x_n is the derivative of the position along t3 at the
      // sampling point: the unit normal of the (xi, eta) plane there
      const double spt[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
      for (int l = 1; o.shell && l <= (o.alshf ? 2 : 1); ++l)
        for (int p = 1; p <= 4; ++p) {
          double deriv[24], shape[8], g1[3] = {0, 0, 0}, g2[3] = {0, 0, 0}, d3[3] = {0, 0, 0};
          shape5(deriv, shape, spt[p - 1][0], spt[p - 1][1], o.alshf ? (l == 1 ? 1.0 : -1.0) : 0.0, 8);
          for (int n = 0; n < 8; ++n)
            for (int i = 0; i < 3; ++i) {
              const double xn = h[std::size_t(n)][std::size_t(i)];
              g1[i] += xn * deriv[n];
              g2[i] += xn * deriv[8 + n];
              d3[i] += xn * e->nfdas(l, n + 1, p);
            }
          const double nrm[3] = {g1[1] * g2[2] - g1[2] * g2[1], g1[2] * g2[0] - g1[0] * g2[2],
                                 g1[0] * g2[1] - g1[1] * g2[0]};
          const double ln = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
          for (int i = 0; i < 3; ++i) EXPECT_NEAR(d3[i], nrm[i] / ln, 1e-13) << "layer " << l << " point " << p;
        }
      // the 2 x 2 x 2 rule integrates the trilinear Jacobian exactly
      if (o.ngaus == 8) {
        EXPECT_NEAR(vol, tk::geo_volume(h), 1e-13);
      }
    }
  }
}
