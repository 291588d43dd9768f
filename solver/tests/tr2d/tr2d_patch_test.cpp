// The TR2D and TTR2D patch kernels against values worked out independently:
// the gradient of a linear field reproduced by the averaged derivatives of
// any patch, the constant-strain derivatives of an isolated triangle, the
// hoop factors, the turn of the local axes, the metric, and the stops and
// reports of degenerate elements; the Gauss-point geometry's measures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"
#include "tr2d/ele20_db.h"
#include "ttr2d/ele19_db.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// A distorted patch: vertices (counter-clockwise) and the three outer
// nodes across sides 1 (2-3), 2 (3-1) and 3 (1-2).
constexpr double pt_xa[12] = {0.1, 0.2, 1.3, -0.1, 0.4, 1.1, 1.6, 1.0, -0.6, 0.9, 0.9, -0.8};

// sum over n of cd(n, j) phi(x_n) for phi = 2 x - 3 y + 0.5, the patch's
// own outer nodes or (lnods 0) the mirror nodes, which cdac places.
double pt_apply(const std::array<double, 18>& cd, int j, const double* x) {
  double s = 0.0;
  for (int n = 0; n < 6; ++n) s += cd[std::size_t(6 * j + n)] * (2.0 * x[2 * n] - 3.0 * x[2 * n + 1] + 0.5);
  return s;
}

}  // namespace

// Every combination of neighbours, at 0 and 30 degrees, in the plane and in
// axisymmetry: t1 . grad phi and t2 . grad phi, grad phi = (2, -3).
TEST(Tr2dPatch, LinearFieldsAreReproducedByEveryPatch) {
  for (int ntype : {2, 3})
    for (double deg : {0.0, 30.0})
      for (int mask = 0; mask < 8; ++mask) {
        SCOPED_TRACE("ntype " + std::to_string(ntype) + ", angle " + std::to_string(deg) + ", sides " +
                     std::to_string(mask));
        double xa[12];
        std::copy(pt_xa, pt_xa + 12, xa);
        if (ntype == 3)
          for (int n = 0; n < 6; ++n) xa[2 * n] += 2.0;  // positive radii
        int lnods[6] = {1, 2, 3, 0, 0, 0};
        for (int i = 0; i < 3; ++i)
          if (mask & (1 << i)) lnods[3 + i] = 4 + i;
        std::array<double, 18> cd{};
        double area = 0.0;
        int istop = 0;
        ele20_db::cdac20(1, lnods, xa, cd.data(), area, istop, 1.0, deg, 0.0, ntype);
        EXPECT_EQ(istop, 0);
        // the positions the patch used: the outer nodes or their mirrors
        double x[12];
        std::copy(xa, xa + 6, x);
        const int k1[3] = {2, 0, 1}, k2[3] = {1, 2, 0};
        for (int i = 0; i < 3; ++i)
          for (int d = 0; d < 2; ++d)
            x[2 * (3 + i) + d] = lnods[3 + i] ? xa[2 * (3 + i) + d] : x[2 * k1[i] + d] + x[2 * k2[i] + d] - x[2 * i + d];
        const double a = deg * 3.141592653589793 / 180.0;
        EXPECT_NEAR(pt_apply(cd, 0, x), 2.0 * std::cos(a) - 3.0 * std::sin(a), 1e-9);
        EXPECT_NEAR(pt_apply(cd, 1, x), -2.0 * std::sin(a) - 3.0 * std::cos(a), 1e-9);
        for (int i = 0; i < 3; ++i)
          if (!lnods[3 + i]) {
            EXPECT_EQ(cd[std::size_t(3 + i)], 0.0);
            EXPECT_EQ(cd[std::size_t(9 + i)], 0.0);
          }
      }
}

// An isolated triangle: the constant-strain derivatives (y_j - y_k) / 2A and
// (x_k - x_j) / 2A, nothing for nodes 4-6; in axisymmetry the hoop factor
// 0.5 / (r1 + r2 + r3) of the vertices alone; at 90 degrees t1 is y and t2
// is -x.
TEST(Tr2dPatch, IsolatedTriangleHoopFactorsAndTurnedAxes) {
  const double x[6] = {1.0, 0.0, 3.0, 0.5, 1.5, 2.0};
  const double a2 = (x[2] - x[0]) * (x[5] - x[1]) - (x[4] - x[0]) * (x[3] - x[1]);  // twice the area
  const double dx[3] = {(x[3] - x[5]) / a2, (x[5] - x[1]) / a2, (x[1] - x[3]) / a2};
  const double dy[3] = {(x[4] - x[2]) / a2, (x[0] - x[4]) / a2, (x[2] - x[0]) / a2};
  const int lnods[6] = {1, 2, 3, 0, 0, 0};
  double xa[12] = {};
  std::copy(x, x + 6, xa);
  for (int ntype : {2, 3}) {
    std::array<double, 18> cd{}, turned{};
    double area = 0.0;
    int istop = 0;
    ele20_db::cdac20(7, lnods, xa, cd.data(), area, istop, 1.0, 0.0, 0.0, ntype);
    ele20_db::cdac20(7, lnods, xa, turned.data(), area, istop, 1.0, 60.0, 30.0, ntype);
    for (int n = 0; n < 3; ++n) {
      EXPECT_NEAR(cd[std::size_t(n)], dx[n], 1e-14);
      EXPECT_NEAR(cd[std::size_t(6 + n)], dy[n], 1e-14);
      // the family's degree factor is pi / 180 to 1e-11
      EXPECT_NEAR(turned[std::size_t(n)], dy[n], 1e-10);
      EXPECT_NEAR(turned[std::size_t(6 + n)], -dx[n], 1e-10);
      EXPECT_EQ(cd[std::size_t(12 + n)], ntype == 3 ? 0.5 / (x[0] + x[2] + x[4]) : 0.0);
    }
    for (int n = 3; n < 6; ++n)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(cd[std::size_t(6 * j + n)], 0.0);
    // the measure: the area, in axisymmetry times 2 pi r_mean (the family's
    // constant)
    const double want = ntype == 3 ? a2 / 2 * (x[0] + x[2] + x[4]) / 3 * 6.283185307209586 : a2 / 2;
    EXPECT_NEAR(area, want, 1e-13 * want);
  }
}

// The metric of a deformation gradient and the out-of-plane stretch.
TEST(Tr2dPatch, MetricAndStrainMatrix) {
  const double id[4] = {1.0, 0.0, 0.0, 1.0};
  double stran[4], lb3 = 0.0;
  ele20_db::stra20(id, 1, lb3, stran);
  EXPECT_EQ(std::vector<double>(stran, stran + 4), (std::vector<double>{1, 1, 0, 1}));
  EXPECT_EQ(lb3, 1.0);
  // a stretch 2 along x and a shear: C = t^T t by hand
  const double t[4] = {2.0, 0.0, 0.5, 1.0};  // t(1,1), t(2,1), t(1,2), t(2,2)
  ele20_db::stra20(t, 1, lb3, stran);
  EXPECT_DOUBLE_EQ(stran[0], 4.0);
  EXPECT_DOUBLE_EQ(stran[1], 1.25);
  EXPECT_DOUBLE_EQ(stran[2], 1.0);
  EXPECT_DOUBLE_EQ(stran[3], 1.0 / (4.0 * 1.25 - 1.0));
  EXPECT_DOUBLE_EQ(lb3, 0.5);
  lb3 = 1.1;
  ele20_db::stra20(t, 3, lb3, stran);
  EXPECT_DOUBLE_EQ(stran[3], 1.21);

  // bmem of node 2 with t: E11 varies as cd(2,1) t(:,1), 2 E12 as
  // cd(2,2) t(:,1) + cd(2,1) t(:,2); a boundary side's outer node none
  std::array<double, 18> cd{};
  for (int k = 0; k < 18; ++k) cd[std::size_t(k)] = 0.1 * (k + 1);
  double bmem[48];
  std::fill(bmem, bmem + 48, 7.0);
  const bool sides[3] = {true, false, true};
  ele20_db::bmat20(cd.data(), bmem, t, sides, 3, 1.1);
  EXPECT_DOUBLE_EQ(bmem[2], 0.2 * 2.0);               // bmem(1,2,1)
  EXPECT_DOUBLE_EQ(bmem[12 + 3], 0.8 * 1.0);          // bmem(2,2,2) = cd(2,2) t(2,2)
  EXPECT_DOUBLE_EQ(bmem[24 + 2], 0.8 * 2.0 + 0.2 * 0.5);  // bmem(1,2,3)
  EXPECT_DOUBLE_EQ(bmem[36 + 2], 1.4 * 1.1);          // bmem(1,2,4) = cd(2,3) lb3
  for (int k = 0; k < 4; ++k) EXPECT_EQ(bmem[12 * k + 2 * 4], 0.0) << k;  // node 5, side 2 free
}

// A clockwise TR2D triangle stops at its derivatives with its vertices in
// the run log; the TTR2D kernel passes it (a negative area) and its
// wrapper reports it, and stops only for a zero area.
TEST(Tr2dPatch, DegenerateElements) {
  const int lnods[6] = {1, 2, 3, 0, 0, 0};
  const double cw[12] = {0.0, 0.0, 0.0, 1.0, 1.0, 0.0};
  std::array<double, 18> cd{};
  double area = 0.0;
  {
    tk::card_deck deck("");
    int istop = 0;
    const tk::stop_info s = tk::catch_stop([&] { ele20_db::cdac20(4, lnods, cw, cd.data(), area, istop, 1.0, 0, 0, 2); });
    EXPECT_EQ(s.message, "AXEP20: WRONG ELEMENT DEFINITION");
    const std::string log = deck.run_log();
    EXPECT_NE(log.find(" ERROR: AREA2 <= 0d0"), std::string::npos) << log;
    EXPECT_NE(log.find("    0.00000E+00    0.00000E+00    0.00000E+00    0.10000E+01    0.10000E+01    0.00000E+00"),
              std::string::npos)
        << log;
  }
  {
    tk::card_deck deck("");
    int istop = 0;
    EXPECT_FALSE(tk::catch_stop([&] { ele19_db::cdac19(4, lnods, cw, cd.data(), area, istop, 1.0, 0, 0, 2); }).stopped);
    EXPECT_EQ(istop, 1);
    EXPECT_NEAR(area, -0.5, 1e-15);
    const double flat[12] = {0.0, 0.0, 1.0, 0.0, 2.0, 0.0};
    EXPECT_EQ(tk::catch_stop([&] { ele19_db::cdac19(4, lnods, flat, cd.data(), area, istop, 1.0, 0, 0, 2); }).message,
              "AXEP19: WRONG ELEMENT DEFINITION");
  }
}

namespace {

// Nodes (x, y) as the reference coordinates of a model.
rmat pt_coord(const std::vector<std::array<double, 2>>& p) {
  rmat c(2, int(p.size()));
  for (std::size_t n = 0; n < p.size(); ++n)
    for (int i = 0; i < 2; ++i) c(i + 1, int(n) + 1) = p[n][std::size_t(i)];
  return c;
}

template <class E>
std::vector<E> pt_elements(const std::vector<std::array<int, 3>>& tris) {
  std::vector<E> v(tris.size());
  for (std::size_t e = 0; e < tris.size(); ++e) {
    v[e].numel = int(e) + 1;
    v[e].matno = 1;
    for (int k = 0; k < 3; ++k) v[e].lnods[std::size_t(k)] = tris[e][std::size_t(k)];
  }
  return v;
}

}  // namespace

// The measures of the Gauss-point geometry: a right triangle of legs 1 in
// plane stress on a section 2 thick gets 1; corners at radii 1, 2, 3 of
// area 0.5 in axisymmetry 0.5 x 2 x 6.283185307209586; a second pass does
// nothing; a corner at a negative radius stops, one at radius 0 does not.
TEST(Tr2dGaussPoints, MeasuresAndRadiusCheck) {
  tk::card_deck deck("");
  mat_dba::mater& m = tk::add_material(1, 1, {{3, 1}}, {100.0, 0.3, 38.5, 83.3, 1.0, 0.0});
  auto s = mat_dba::ini_sect();
  s->secno = 1;
  s->mabas = 1;
  s->mtbas = &m;
  s->rprop = rvec(1);
  s->rprop(1) = 2.0;
  tk::add_section(std::move(s));
  {
    std::vector<ele20_db::ele20> v = pt_elements<ele20_db::ele20>({{1, 2, 3}});
    int istop = 0;
    bool gauss = false;
    ele20_db::gaus20(v, pt_coord({{0, 0}, {1, 0}, {0, 1}}), istop, gauss, 0.0, 1);
    EXPECT_TRUE(gauss);
    EXPECT_DOUBLE_EQ(v[0].area1, 1.0);
    v[0].area1 = -3.0;
    ele20_db::gaus20(v, pt_coord({{0, 0}, {1, 0}, {0, 1}}), istop, gauss, 0.0, 1);
    EXPECT_EQ(v[0].area1, -3.0);  // done once
  }
  {
    std::vector<ele20_db::ele20> v = pt_elements<ele20_db::ele20>({{1, 2, 3}});
    int istop = 0;
    bool gauss = false;
    ele20_db::gaus20(v, pt_coord({{1, 0}, {2, 0}, {3, 1}}), istop, gauss, 0.0, 3);
    EXPECT_NEAR(v[0].area1, 0.5 * 2.0 * 6.283185307209586, 1e-14);
    gauss = false;
    EXPECT_FALSE(tk::catch_stop([&] { ele20_db::gaus20(v, pt_coord({{0, 0}, {2, 0}, {3, 1}}), istop, gauss, 0.0, 3); })
                     .stopped);
    gauss = false;
    EXPECT_EQ(
        tk::catch_stop([&] { ele20_db::gaus20(v, pt_coord({{-1e-9, 0}, {2, 0}, {3, 1}}), istop, gauss, 0.0, 3); }).message,
        "GAUS20: negative coord. r detected: ELEMENT 1");
    EXPECT_NE(deck.run_log().find(" ELEMENT      1"), std::string::npos);
  }
}

// Clockwise TTR2D triangles are each reported and raise istop; the
// counter-clockwise one between them gets its area.
TEST(Tr2dGaussPoints, ClockwiseTtr2dElementsAreReported) {
  tk::card_deck deck("");
  std::vector<ele19_db::ele19> v = pt_elements<ele19_db::ele19>({{1, 3, 2}, {1, 2, 3}, {2, 1, 3}});
  int istop = 0;
  bool gauss = false;
  const tk::stop_info st =
      tk::catch_stop([&] { ele19_db::gaus19(v, pt_coord({{0, 0}, {1, 0}, {0, 1}}), istop, gauss, 0.0, 2); });
  EXPECT_FALSE(st.stopped);
  EXPECT_EQ(istop, 1);
  const std::string report = " NEGATIVE OR NUL JACOBIAN AT 2-D TRIANGLE  (19) ";
  EXPECT_EQ(st.screen, report + "    1\n JACOBIAN =  -0.5000E+00\n" + report + "    3\n JACOBIAN =  -0.5000E+00\n");
  EXPECT_DOUBLE_EQ(v[1].area1, 0.5);
  EXPECT_DOUBLE_EQ(v[0].area1, -0.5);
  EXPECT_DOUBLE_EQ(v[2].area1, -0.5);
}
