// The local system of one SOLAG element (lcas18): the axes for each
// orienting axis, turned and degenerate normals, the rotation onto a
// reference direction, the in-plane inverse Jacobians, the thickness
// derivatives at the shear sampling points, and the stop on a zero or
// negative volume.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/runend.h"
#include "solag/geometry18.h"
#include "solag_geometry_fixture.h"
#include "solid/shape_library.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

// The 2 x 2 x 2 rule's natural derivatives.
deriv18 la_deriv() {
  const double a = 0.577350269189626;
  deriv18 d;
  double shape[8];
  for (int g = 1; g <= 8; ++g) shape5(&d(1, 1, g), shape, g % 2 ? -a : a, (g - 1) / 2 % 2 ? a : -a, g > 4 ? a : -a, 8);
  return d;
}

fmat<double, 3, 8> la_x(const tk::hex8& h) {
  fmat<double, 3, 8> x;
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 3; ++i) x(i, n) = h[std::size_t(n - 1)][std::size_t(i - 1)];
  return x;
}

// x cd at point g: the local axes (column j = t_j).
fmat<double, 3, 3> la_axes(const fmat<double, 3, 8>& x, const deriv18& cd, int g) {
  fmat<double, 3, 3> t;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) {
      double s = 0.0;
      for (int n = 1; n <= 8; ++n) s += x(i, n) * cd(n, j, g);
      t(i, j) = s;
    }
  return t;
}

const fmat<double, 3, 3> la_identity{{1, 0, 0, 0, 1, 0, 0, 0, 1}};

struct la_run {
  deriv18 cd;
  fvec<double, maxgp> dvol;
};

la_run la_call(const tk::hex8& h, int locax, const fmat<double, 3, 3>& lb = la_identity, bool use_ang = false) {
  la_run r;
  lcas18(la_deriv(), lb, r.cd, r.dvol, la_x(h), 8, use_ang, locax, 17);
  return r;
}

class SolagLocalAxes : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
};

}  // namespace

TEST_F(SolagLocalAxes, AxesOfTurnedElementsAndEachOrientingAxis) {
  const double c = std::cos(0.5), s = std::sin(0.5);
  struct row {
    const char* what;
    tk::hex8 h;
    int locax;
    fmat<double, 3, 3> t;  // t1, t2, t3 by columns
  };
  const row rows[] = {
      {"unit cube, axis z", tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 3, la_identity},
      // half a turn about X: the normal -Z lies along the axis
      {"cube turned about x", tk::geo_box({0, 1, 1}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}), 3,
       fmat<double, 3, 3>{{1, 0, 0, 0, -1, 0, 0, 0, -1}}},
      {"normal +x, axis x", tk::geo_box({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}), 1,
       fmat<double, 3, 3>{{0, 1, 0, 0, 0, 1, 1, 0, 0}}},
      {"normal +y, axis y", tk::geo_box({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 2,
       fmat<double, 3, 3>{{0, 0, 1, 1, 0, 0, 0, 1, 0}}},
      // normal (0, -s, c) off the z axis: t1 = e3 x t3 = (1, 0, 0), t2 = t3 x t1
      {"tilted about x, axis z", tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, c, s}, {0, -s, c}), 3,
       fmat<double, 3, 3>{{1, 0, 0, 0, c, s, 0, -s, c}}},
      // the same element oriented by y: t1 = e2 x t3 = (c, 0, 0) / c
      {"tilted about x, axis y", tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, c, s}, {0, -s, c}), 2,
       fmat<double, 3, 3>{{1, 0, 0, 0, c, s, 0, -s, c}}},
      // a set without axes reaching the local system takes z
      {"axis 0 is z", tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 0, la_identity},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.what);
    const la_run r = la_call(w.h, w.locax);
    for (int g = 1; g <= 8; ++g) {
      EXPECT_NEAR(r.dvol(g), 0.125, 1e-15);
      const fmat<double, 3, 3> t = la_axes(la_x(w.h), r.cd, g);
      for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) EXPECT_NEAR(t(i, j), w.t(i, j), 1e-14) << g << " (" << i << ", " << j << ")";
    }
  }

  // With t = I the derivatives are the global Cartesian ones of jacob5.
  const tk::hex8 cube = tk::geo_box({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 0.5});
  const la_run r = la_call(cube, 3);
  const deriv18 d = la_deriv();
  for (int g = 1; g <= 8; ++g) {
    double cart[24], jac = 0.0;
    int istop = 0;
    jacob5(cart, &d(1, 1, g), jac, la_x(cube).data(), 8, 1, istop);
    EXPECT_NEAR(r.dvol(g), jac, 1e-15);
    for (int j = 1; j <= 3; ++j)
      for (int n = 1; n <= 8; ++n) EXPECT_NEAR(r.cd(n, j, g), cart[(j - 1) * 8 + n - 1], 1e-14);
  }
}

TEST_F(SolagLocalAxes, TheReferenceDirectionTurnsTheInPlaneAxes) {
  const tk::hex8 cube = tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const double c = std::cos(0.3), s = std::sin(0.3);
  struct row {
    const char* what;
    fmat<double, 3, 3> lb;
    fmat<double, 3, 3> t;
  };
  const row rows[] = {
      {"along t1", la_identity, la_identity},
      {"turned in plane", fmat<double, 3, 3>{{c, s, 0, -s, c, 0, 0, 0, 1}},
       fmat<double, 3, 3>{{c, s, 0, -s, c, 0, 0, 0, 1}}},
      // out of the plane: only its projection counts
      {"tilted out of plane", fmat<double, 3, 3>{{0.6 * c, 0.6 * s, 0.8, 0, 0, 0, 0, 0, 0}},
       fmat<double, 3, 3>{{c, s, 0, -s, c, 0, 0, 0, 1}}},
      // along the normal: no projection, the axes stay
      {"along the normal", fmat<double, 3, 3>{{0, 0, 1, 1, 0, 0, 0, 1, 0}}, la_identity},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.what);
    const la_run r = la_call(cube, 3, w.lb, true);
    for (int g = 1; g <= 8; ++g) {
      const fmat<double, 3, 3> t = la_axes(la_x(cube), r.cd, g);
      for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) EXPECT_NEAR(t(i, j), w.t(i, j), 1e-14) << g << " (" << i << ", " << j << ")";
    }
  }
}

// A box a x b x h (thickness h along z): jacin = diag(2/a, 2/b) and the
// thickness derivatives at the sampling points are -+1/(2h) at the four
// nodes of the point's edge, on both faces with alshf and on the mid-surface
// without it, which leaves layer 2 alone.
TEST_F(SolagLocalAxes, SamplingDataOfABox) {
  const double a = 2.0, b = 3.0, h = 0.25;
  const tk::hex8 box = tk::geo_box({1, 1, 1}, {a, 0, 0}, {0, b, 0}, {0, 0, h});
  // nodes on each point's edge (the others get 0): bottom ones -, top ones +
  const int edge[4][4] = {{1, 4, 5, 8}, {1, 2, 5, 6}, {2, 3, 6, 7}, {3, 4, 7, 8}};
  for (bool alshf : {true, false}) {
    SCOPED_TRACE(alshf);
    rarr3 nfdas(2, 8, 4), jacin(2, 2, 8);
    nfdas.fill(7.0);
    la_run r;
    lcas18(la_deriv(), la_identity, r.cd, r.dvol, la_x(box), 8, false, 3, 17, alshf, &nfdas, &jacin);
    for (int g = 1; g <= 8; ++g) {
      EXPECT_NEAR(jacin(1, 1, g), 2.0 / a, 1e-14);
      EXPECT_NEAR(jacin(2, 2, g), 2.0 / b, 1e-14);
      EXPECT_NEAR(jacin(1, 2, g), 0.0, 1e-14);
      EXPECT_NEAR(jacin(2, 1, g), 0.0, 1e-14);
    }
    for (int l = 1; l <= 2; ++l)
      for (int p = 1; p <= 4; ++p)
        for (int n = 1; n <= 8; ++n) {
          double want = 0.0;
          for (int k : edge[p - 1]) want = k == n ? (n <= 4 ? -1.0 : 1.0) / (2.0 * h) : want;
          if (l == 2 && !alshf) want = 7.0;
          EXPECT_NEAR(nfdas(l, n, p), want, 1e-13) << "layer " << l << " point " << p << " node " << n;
        }
  }
}

TEST_F(SolagLocalAxes, ANegativeVolumeWritesTheBlockAndStops) {
  tk::hex8 box = tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2});
  std::swap(box[0], box[4]);  // nodes 1 and 5 swapped
  const tk::stop_info st = tk::catch_stop([&] { la_call(box, 3); });
  ASSERT_TRUE(st.stopped);
  EXPECT_NE(st.message.find("null or negative jacobian"), std::string::npos) << st.message;
  EXPECT_NE(deck.run_log().find(" ERROR: null or negative jacobian"), std::string::npos) << deck.run_log();
  const std::vector<std::string> want = {"",
                                         "",
                                         " PROGRAM halted in SUBROUTINE lcsy18",
                                         "            zero or negative volume",
                                         "           element number    17 local axis=    3",
                                         "",
                                         "",
                                         "     coordinates of element nodes",
                                         "         1 0.00000000E+00 0.00000000E+00 0.20000000E+01",
                                         "         2 0.10000000E+01 0.00000000E+00 0.00000000E+00",
                                         "         3 0.10000000E+01 0.10000000E+01 0.00000000E+00",
                                         "         4 0.00000000E+00 0.10000000E+01 0.00000000E+00",
                                         "         5 0.00000000E+00 0.00000000E+00 0.00000000E+00",
                                         "         6 0.10000000E+01 0.00000000E+00 0.20000000E+01",
                                         "         7 0.10000000E+01 0.10000000E+01 0.20000000E+01",
                                         "         8 0.00000000E+00 0.10000000E+01 0.20000000E+01"};
  const std::vector<std::string> l = deck.listing();
  const int at = tk::line_at(l, want[2]);
  ASSERT_GE(at, 2) << "no block on the listing";
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(l[std::size_t(at - 2) + k], want[k]) << k;
  const std::string screen_block = std::string("\n\n PROGRAM halted in SUBROUTINE lcsy18\n");
  EXPECT_NE(st.screen.find(screen_block), std::string::npos) << st.screen;
}
