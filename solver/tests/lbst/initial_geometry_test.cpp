// Reference geometry of LBST elements against values worked out by hand:
// local axes and derivative coefficients, the cone of the fallback axes,
// neighbours with the non-regular coefficient, hanging sides on every pass,
// degenerate triangles, and the conversion of layer stresses into plastic
// strains.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "lbst/elem14.h"
#include "lbst_patch_fixture.h"
#include "mainp/kinc_db.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele14_db;
namespace tk = vosk::testkit;

namespace {

void lbst_task(etask task) {
  ivec nelms(28);
  int istop = 0;
  elem14(task, nelms, "", nullptr, nullptr, &istop, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
         nullptr);
}

// Topology, then reference geometry, as the preliminary computations do.
void lbst_prepare() {
  lbst_task(etask::NSTRA1);
  lbst_task(etask::GAUSSC);
}

void expect_column(const coef14& m, int col, std::array<double, 3> want, const std::string& what, double tol = 1e-14) {
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(m(i, col), want[std::size_t(i - 1)], tol) << what << " row " << i;
}

}  // namespace

TEST(LbstInitialGeometry, FlatElementAxesAndCoefficients) {
  // x1 (0,0), x2 (4,1), x3 (1,3): sides l1 = (-3,2), l2 = (-1,-3),
  // l3 = (4,1), twice the area 11. With the angle 0 the local axes are X, Y;
  // with 30 + 60 degrees they are Y and -X.
  struct axes_case {
    double angle, angdf;
    std::array<double, 3> a, b;
  };
  const axes_case cases[] = {
      {0.0, 0.0, {-3.0 / 11, -1.0 / 11, 4.0 / 11}, {2.0 / 11, -3.0 / 11, 1.0 / 11}},
      {30.0, 60.0, {2.0 / 11, -3.0 / 11, 1.0 / 11}, {3.0 / 11, 1.0 / 11, -4.0 / 11}},
  };
  for (const axes_case& c : cases) {
    tk::card_deck deck("");
    tk::lbst_nodes({{0, 0, 0}, {4, 1, 0}, {1, 3, 0}});
    tk::lbst_section(tk::add_elastic1(1, 210000, 0.3));
    ele14_set& set = tk::lbst_set("S", {{7, {1, 2, 3}}});
    set.angdf = c.angdf;
    ele14& e = *set.head;
    e.angle = c.angle;
    lbst_prepare();
    const std::string what = "angle " + std::to_string(c.angle + c.angdf);
    EXPECT_TRUE(set.gauss);
    EXPECT_NEAR(e.area1, 5.5, 1e-14) << what;
    expect_column(e.a, 0, c.a, what);
    expect_column(e.b, 0, c.b, what);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(e.stra0(i), 0.0, 1e-14) << what;
    EXPECT_NEAR(e.lb, 1.0, 1e-14) << what;
    // Three free sides: nothing of the free-edge matrix is written.
    for (int j = 1; j <= 3; ++j) expect_column(e.b, j, {0, 0, 0}, what);
  }
}

TEST(LbstInitialGeometry, FallbackAxesInsideTheConeOnly) {
  // The element lies in a plane with normal (sin f, 0, cos f), f just inside
  // and just outside the cone |e3 x n|^2 < 1e-5 (about 0.18 degrees):
  // vertices 0, 2u, 2v with u = (cos f, 0, -sin f), v = Y. Inside, t1 = u and
  // t2 = v; outside, t1 = Y and t2 = -u.
  struct cone_case {
    double degrees;
    std::array<double, 3> a, b;
  };
  const cone_case cases[] = {{0.17, {-0.5, 0.0, 0.5}, {0.5, -0.5, 0.0}}, {0.19, {0.5, -0.5, 0.0}, {0.5, 0.0, -0.5}}};
  for (const cone_case& c : cases) {
    const double f = c.degrees * std::acos(-1.0) / 180.0;
    const double u[3] = {std::cos(f), 0.0, -std::sin(f)};
    patch14 x{};
    for (int d = 1; d <= 3; ++d) {
      x(d, 2) = 2.0 * u[d - 1];
      x(d, 3) = d == 2 ? 2.0 : 0.0;
    }
    coef14 a{}, b{};
    fvec<double, 3> ci{};
    fvec<bool, 3> none{};
    double area = 0.0;
    axep14(x, a, b, area, none, none, 0.0, ci, true, 3);
    const std::string what = std::to_string(c.degrees) + " degrees";
    EXPECT_NEAR(area, 2.0, 1e-14) << what;
    expect_column(a, 0, c.a, what);
    expect_column(b, 0, c.b, what);
  }
}

TEST(LbstInitialGeometry, NeighboursUnfoldedWithTheNonRegularCoefficient) {
  // Element 1 (0,0) (1,0) (1,1); across its side 2 the triangle 1-3-4. Its
  // side-2 coefficients follow the patch nodes 4, 1, 3: the neighbour's own
  // coefficients (1, -1, 0) and (1, 0, -1); with NONRG the element's
  // coefficients of nodes 1 and 3 are added and ci = 1 (equal areas).
  struct pair_case {
    std::string what;
    std::array<double, 3> far;  // node 4
    bool nonrg;
    double ci1, ci2;            // ci of side 2 of element 1, of side 3 of element 2
    std::array<double, 3> a, b;
  };
  const pair_case cases[] = {
      {"regular", {0, 1, 0}, false, 0.0, 1.0, {1, -1, 0}, {1, 0, -1}},  // ci as made: (0, 0, 1)
      {"non-regular, congruent", {0, 1, 0}, true, 1.0, 1.0, {1, -1, 1}, {1, 1, -1}},
      // A neighbour of twice the element's area: ci = 2 A2 / (A1 + A2).
      {"non-regular, larger neighbour", {0, 2, 0}, true, 4.0 / 3.0, 2.0 / 3.0, {}, {}},
  };
  for (const pair_case& c : cases) {
    tk::card_deck deck("");
    tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, c.far});
    tk::lbst_section(tk::add_elastic1(1, 210000, 0.3));
    ele14_set& set = tk::lbst_set("S", {{1, {1, 2, 3}}, {2, {1, 3, 4}}});
    set.nonrg = c.nonrg;
    lbst_prepare();
    const ele14& e1 = *set.pelems(1).p;
    const ele14& e2 = *set.pelems(2).p;
    EXPECT_NEAR(e1.ci(2), c.ci1, 1e-14) << c.what;
    EXPECT_NEAR(e2.ci(3), c.ci2, 1e-14) << c.what;
    if (c.what != "non-regular, larger neighbour") {
      expect_column(e1.a, 2, c.a, c.what);
      expect_column(e1.b, 2, c.b, c.what);
    }
    // A flat patch has no reference curvature.
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(e1.stra0(i), 0.0, 1e-13) << c.what;
  }
}

TEST(LbstInitialGeometry, HangingSideIsRefreshedOnEveryPass) {
  // Vertices 2 and 3 hang on the sides 4-5 and 6-7: the plane normal of
  // side 1 is (t1 x t2)/|t1 x t2| with t1 = (5 - 4) + (7 - 6) = (1, 0, 1),
  // t2 = x3 - x2 = (0, 2, 0), and a(:,1) is minus that normal; b(1,1) is 1
  // over the side length 2, (b(2,1), b(3,1)) the outward normal (1, 0).
  tk::card_deck deck("");
  tk::lbst_nodes({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 5, 0}, {1, 5, 0}, {0, 6, 0}, {0, 6, 1}});
  tk::lbst_section(tk::add_elastic1(1, 210000, 0.3));
  ele14_set& set = tk::lbst_set("S", {{1, {1, 2, 3}}});
  npo_db::iffix(2) = -1;
  npo_db::iffix(3) = -2;
  kinc_db::nndpd = imat(3, 2);
  const int rows[2][3] = {{2, 4, 5}, {3, 6, 7}};
  for (int k = 1; k <= 2; ++k)
    for (int i = 1; i <= 3; ++i) kinc_db::nndpd(i, k) = rows[k - 1][i - 1];
  ele14& e = *set.head;
  e.lb = 0.7;  // kept: gpcut
  set.gpcut = true;
  lbst_prepare();
  const double r = 1.0 / std::sqrt(2.0);
  expect_column(e.a, 1, {r, 0, -r}, "first pass");
  expect_column(e.b, 1, {0.5, 1.0, 0.0}, "first pass");
  EXPECT_EQ(e.lb, 0.7);
  EXPECT_FALSE(set.gpcut);
  EXPECT_NEAR(e.area1, 2.0, 1e-14);

  // A later pass: the master side 6-7 turned, t1 = (1, 0, -1), so the
  // normal is (1, 0, 1)/sqrt 2; b(1,1) keeps 1/L, and nothing else changes
  // although vertex 1 moved.
  npo_db::coord(3, 7) = -1.0;
  npo_db::coord(1, 1) = 0.5;
  const coef14 b0 = e.b;
  lbst_task(etask::GAUSSC);
  expect_column(e.a, 1, {-r, 0, -r}, "second pass");
  for (int j = 0; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(e.b(i, j), b0(i, j)) << i << " " << j;
  EXPECT_NEAR(e.area1, 2.0, 1e-14);
}

TEST(LbstInitialGeometry, DegenerateTrianglesStop) {
  struct degenerate_case {
    std::string what;
    std::vector<std::array<double, 3>> points;
    std::vector<tk::lbst_elem> elems;
    std::string lines;  // the coordinates written to the run log
  };
  const std::string zero = "    0.00000E+00";
  const degenerate_case cases[] = {
      {"collinear element",
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
       {{1, {1, 2, 3}}},
       zero + zero + zero + "\n    0.10000E+01" + zero + zero + "\n    0.20000E+01" + zero + zero + "\n"},
      // The neighbour across side 2 of the first element (nodes 1, 3, 4)
      // is flat: node 4, then vertices 1 and 3 of the element.
      {"collinear neighbour",
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 0}},
       {{1, {1, 2, 3}}, {2, {1, 3, 4}}},
       "    0.20000E+01    0.20000E+01" + zero + "\n" + zero + zero + zero + "\n    0.10000E+01    0.10000E+01" +
           zero + "\n"},
  };
  for (const degenerate_case& c : cases) {
    tk::card_deck deck("");
    tk::lbst_nodes(c.points);
    tk::lbst_section(tk::add_elastic1(1, 210000, 0.3));
    tk::lbst_set("S", c.elems);
    const tk::stop_info st = tk::catch_stop([] { lbst_prepare(); });
    EXPECT_TRUE(st.stopped) << c.what;
    EXPECT_EQ(st.message, "AXEP14: WRONG ELEMENT DEFINITION: ELEMENT 1 OF SET S") << c.what;
    EXPECT_NE(deck.run_log().find(" ERROR: AREA2 == 0 \n" + c.lines), std::string::npos) << c.what << "\n"
                                                                                          << deck.run_log();
  }
}

namespace {

// Hencky strain (e11, e22, 2 e12) of the metric (m11, m22, m12), from the
// eigenvalues and eigenvectors of the 2 x 2 tensor.
std::array<double, 3> hencky(double m11, double m22, double m12) {
  const double mean = (m11 + m22) / 2, rad = std::hypot((m11 - m22) / 2, m12);
  const double e1 = 0.5 * std::log(mean + rad), e2 = 0.5 * std::log(mean - rad);
  const double th = 0.5 * std::atan2(2 * m12, m11 - m22), c = std::cos(th), s = std::sin(th);
  return {e1 * c * c + e2 * s * s, e1 * s * s + e2 * c * c, 2 * (e1 - e2) * c * s};
}

}  // namespace

TEST(LbstInitialGeometry, LayerStressesBecomePlasticStrains) {
  // One element (0,0) (1,0) (0,1), stretched to (1.1, 0.95) in the current
  // configuration; three layers of a sheet 0.3 thick, and a fourth variable
  // per layer that the conversion leaves alone. On the second pass the
  // reference curvatures are set so that the layers differ: the layer
  // metric is (l1^2, l2^2, 0) + z (0.2, -0.1, -0.05).
  const double l1 = 1.1, l2 = 0.95, e = 210000, nu = 0.3, g = e / (2 * (1 + nu));
  const double thick = 0.3, lbw = 1.0 / (l1 * l2), hc = thick * lbw;
  struct layer_case {
    std::string what;
    int secty, mtype;
    bool stressed, stops;
  };
  const layer_case cases[] = {{"zero stresses", 12, 1, false, false},
                              {"SHELL2 on type 1", 12, 1, true, false},
                              {"SHELL2 on type 5", 12, 5, true, false},
                              {"SHELL3, zero stresses", 13, 1, false, false},
                              {"SHELL3, stresses", 13, 1, true, true}};
  for (const layer_case& c : cases) {
    tk::card_deck deck("");
    tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    for (int n = 1; n <= 3; ++n) {
      npo_db::coora(1, n) *= l1;
      npo_db::coora(2, n) *= l2;
    }
    // Type 5: the plane-stress matrix (by columns) of a sheet with different
    // stiffnesses along the two axes.
    const double q11 = 150000, q12 = 40000, q22 = 90000, q33 = 30000;
    mat_dba::mater& m = c.mtype == 1 ? tk::add_elastic1(1, e, nu)
                                     : tk::add_material(1, 5, {}, {e, nu, g, 1.0, 1.0, 0.0}, {0.0},
                                                        {q11, q12, 0, q12, q22, 0, 0, 0, q33});
    tk::lbst_section(m, c.secty, 3, thick);
    ele14_set& set = tk::lbst_set("SHEET", {{1, {1, 2, 3}}});
    ele14& el = *set.head;
    el.gausv = rmat(4, 3);
    const double sig[3][3] = {{100, -50, 20}, {30, 60, -10}, {-80, 10, 5}};
    for (int k = 1; k <= 3; ++k) {
      for (int i = 1; i <= 3; ++i) el.gausv(i, k) = c.stressed ? sig[k - 1][i - 1] : 0.0;
      el.gausv(4, k) = 9.0;
    }
    lbst_task(etask::NSTRA1);
    set.plstr = 1;
    el.stra0 = {{0.0, 0.0, 0.0}};
    const tk::stop_info first = tk::catch_stop([] { lbst_task(etask::GAUSSC); });
    if (c.stops) {
      EXPECT_TRUE(first.stopped) << c.what;
      EXPECT_EQ(first.message, "STST14: INITIAL STRESSES CANNOT BE CONVERTED IN SET SHEET, MATERIAL TYPE 1");
      continue;
    }
    ASSERT_FALSE(first.stopped) << c.what << ": " << first.message;
    EXPECT_EQ(set.plstr, 0);
    EXPECT_NEAR(el.lb, lbw, 1e-14) << c.what;
    // First pass: flat, every layer has the strain (ln l1, ln l2, 0).
    for (int k = 1; k <= 3; ++k) {
      std::array<double, 3> want = {std::log(l1), std::log(l2), 0.0};
      const double* s = sig[k - 1];
      if (c.stressed && c.mtype == 1) {
        want[0] -= (s[0] - nu * s[1]) / e;
        want[1] -= (s[1] - nu * s[0]) / e;
        want[2] -= s[2] / g;
      } else if (c.stressed) {
        const double det = q11 * q22 - q12 * q12;
        want[0] -= (q22 * s[0] - q12 * s[1]) / det;
        want[1] -= (q11 * s[1] - q12 * s[0]) / det;
        want[2] -= s[2] / q33;
      }
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(el.gausv(i, k), want[std::size_t(i - 1)], 1e-14) << c.what << " " << k;
      EXPECT_EQ(el.gausv(4, k), 9.0);
    }

    // Second pass with zero stresses and reference curvatures: each layer
    // takes the strain of its own metric (layers at z = -h/3, 0, h/3).
    if (c.stressed) continue;
    el.stra0 = {{-0.2, 0.1, 0.05}};
    set.plstr = 1;
    for (int k = 1; k <= 3; ++k)
      for (int i = 1; i <= 3; ++i) el.gausv(i, k) = 0.0;
    lbst_task(etask::GAUSSC);
    for (int k = 1; k <= 3; ++k) {
      const double z = hc * (k - 2) / 3.0;
      const std::array<double, 3> want = hencky(l1 * l1 + 0.2 * z, l2 * l2 - 0.1 * z, -0.05 * z);
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(el.gausv(i, k), want[std::size_t(i - 1)], 1e-14) << c.what << " " << k;
    }
  }
}
