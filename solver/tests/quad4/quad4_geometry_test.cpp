// QUAD4 Gauss-point geometry, lumped masses, critical time step, the
// activation of the nodes and the point kernels, against values worked
// out by hand (areas, masses of rectangles and rings, the side estimate)
// or by an independent script (the stable limit of an element's lumped
// system: its 8 x 8 stiffness and HRZ masses, Jacobi eigenvalues).
#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "auxil/loop_threads.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "quad4/ele03_db.h"
#include "quad4/kinematics3.h"
#include "quad4/quad4_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele03_db;
namespace tk = vosk::testkit;

namespace {

constexpr double geo_pi = 3.141592653589793;

// One element on nodes 1-4 at pts in a model of problem type ntype, on
// section 1 (E, nu, rho, thickness).
ele03_set& geo_element(const std::vector<tk::point2>& pts, int ntype, double e = 1.0, double nu = 0.0,
                       double rho = 1.0, double thick = 1.0, int ngaus = 2) {
  tk::quad4_nodes(pts, ntype);
  tk::quad4_section(1, e, nu, rho, thick);
  return tk::quad4_set("Q", {{1, 2, 3, 4}}, {}, ngaus);
}

double geo_step(const ele03_set& s, bool sms = false, double alp = 0.0) {
  double dt = 1.0e30;
  codelt3(s.nelem, dt, s.lnods, s.matno, npo_db::coora, sms, alp, 0.0);
  return dt;
}

}  // namespace

// Row 8 of every point of a plane-stress parallelogram is a quarter of its
// area; plane strain keeps it; a node at r = 0 is accepted in axisymmetry,
// one at r = -1e-9 stops with its element and coordinates in the run log;
// an element numbered clockwise raises istop.
TEST(Quad4Geometry, GaussPointAreasAndGeometryChecks) {
  const std::vector<tk::point2> para = {{0, 0}, {2, 0}, {3, 1}, {1, 1}};  // area 2
  for (const int ntype : {1, 2}) {
    tk::card_deck deck("");
    ele03_set& s = geo_element(para, ntype);
    int istop = 0;
    gauss3(s.nelem, s.ngaus, s.lnods, npo_db::coord, s.posgp, s.weigp, s.shape, s.deriv, true, ntype, s.strsg, istop);
    EXPECT_EQ(istop, 0);
    for (int g = 1; g <= 4; ++g) EXPECT_NEAR(s.strsg(8, g), ntype == 1 ? 0.5 : 1.0, 1e-14) << ntype << " " << g;
  }

  {
    tk::card_deck deck("");
    ele03_set& cw = geo_element({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 2);
    int istop = 0;
    gauss3(cw.nelem, cw.ngaus, cw.lnods, npo_db::coord, cw.posgp, cw.weigp, cw.shape, cw.deriv, true, 2, cw.strsg,
           istop);
    EXPECT_EQ(istop, 1);
    EXPECT_TRUE(tk::has_line(deck.listing(), "            zero or negative area"));
  }

  tk::card_deck deck("");
  ele03_set& ax = geo_element({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 3);
  int istop = 0;
  gauss3(ax.nelem, ax.ngaus, ax.lnods, npo_db::coord, ax.posgp, ax.weigp, ax.shape, ax.deriv, true, 3, ax.strsg, istop);
  EXPECT_EQ(istop, 0);
  npo_db::coord(1, 4) = -1.0e-9;
  const tk::stop_info st = tk::catch_stop([&] {
    gauss3(ax.nelem, ax.ngaus, ax.lnods, npo_db::coord, ax.posgp, ax.weigp, ax.shape, ax.deriv, true, 3, ax.strsg,
           istop);
  });
  EXPECT_EQ(st.message, "GAUSS3: negative coord. r detected");
  const std::string log = deck.run_log();
  EXPECT_NE(log.find("For axilsymmetric problems all X1 (r) coordinates must be possitive \n ELEMENT      1\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("\n   0.100000E+01   0.100000E+01\n  -0.100000E-08   0.100000E+01\n"), std::string::npos) << log;
}

// HRZ lumping: a rectangle shares rho A (times the thickness in plane
// stress) equally over its nodes; a ring r in [1, 3], z in [0, 1] has
// rho 2 pi 4 with 3 pi at each inner and 5 pi at each outer node (the
// integrals of N^2 r); an element of section code 0 adds nothing.
TEST(Quad4Geometry, LumpedMasses) {
  struct row {
    int ntype;
    double thick;
    std::vector<tk::point2> pts;
    double total;
    std::vector<double> shares;
  };
  const std::vector<row> table = {
      {2, 1.0, {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 4.0, {1.0, 1.0, 1.0, 1.0}},
      {1, 0.5, {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 2.0, {0.5, 0.5, 0.5, 0.5}},
      {3, 1.0, {{1, 0}, {3, 0}, {3, 1}, {1, 1}}, 16.0 * geo_pi, {3 * geo_pi, 5 * geo_pi, 5 * geo_pi, 3 * geo_pi}},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.ntype);
    tk::card_deck deck("");
    ele03_set& s = geo_element(r.pts, r.ntype, 1.0, 0.0, 2.0, r.thick);
    double sumat = 0.5;
    lumas3(ctrl_db::npoin, 2, s.nelem, r.ntype, s.ngaus, s.lnods, s.matno, npo_db::coord, npo_db::emass, s.posgp,
           s.weigp, s.shape, s.deriv, 1, sumat);
    EXPECT_NEAR(sumat, 0.5 + r.total, 1e-13 * r.total);
    for (int n = 1; n <= 4; ++n) {
      EXPECT_NEAR(npo_db::emass(1, n), r.shares[std::size_t(n - 1)], 1e-13 * r.total) << n;
      EXPECT_EQ(npo_db::emass(2, n), npo_db::emass(1, n)) << n;
    }
    if (r.ntype == 2) {
      EXPECT_TRUE(tk::has_line(deck.listing(), "Total Mass for elememt 3:  0.4000000E+01"));
    }
  }

  tk::card_deck deck("");
  ele03_set& none = geo_element({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 2);
  none.matno(1) = 1000;
  double sumat = 0.0;
  lumas3(4, 2, 1, 2, 2, none.lnods, none.matno, npo_db::coord, npo_db::emass, none.posgp, none.weigp, none.shape,
         none.deriv, 0, sumat);
  EXPECT_EQ(sumat, 0.0);
  EXPECT_EQ(npo_db::emass(1, 1), 0.0);
  // a clockwise element stops the assembly
  none.matno(1) = 1;
  npo_db::coord(2, 3) = -1.0;
  npo_db::coord(2, 4) = -1.0;
  EXPECT_EQ(tk::catch_stop([&] {
              lumas3(4, 2, 1, 2, 2, none.lnods, none.matno, npo_db::coord, npo_db::emass, none.posgp, none.weigp,
                     none.shape, none.deriv, 0, sumat);
            }).message,
            "LUMAS3: zero or negative area: ELEMENT 1");
}

// The element step: L sqrt(rho mscal / E) with the shortest side L, or the
// element's own stable limit where that is smaller (by the script: 1 /
// sqrt(2) for a rhombus of 60 degrees, sqrt(0.52) and sqrt(0.7) for a unit
// square of nu = 0.3 in plane strain and stress, 0.99934 for a ring far
// from the axis, 0.96595 for one on the axis with its axis nodes held
// there). Selective mass scaling lengthens sides 1-2 and 3-4; a collapsed
// element and one without a section do not lower the step.
TEST(Quad4Geometry, CriticalTimeStep) {
  const std::vector<tk::point2> unit = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const double c60 = 0.5, s60 = std::sqrt(3.0) / 2.0;
  struct row {
    const char* what;
    std::vector<tk::point2> pts;
    int ntype;
    double nu, mscal;
    bool sms;
    double alp, expected;
  };
  const std::vector<row> table = {
      {"unit square", unit, 2, 0.0, 1.0, false, 0.0, 1.0},
      {"mass scaling 4", unit, 2, 0.0, 4.0, false, 0.0, 2.0},
      {"selective scaling of a square", unit, 2, 0.0, 1.0, true, 0.25, 1.0},
      {"rectangle 3 x 1", {{0, 0}, {3, 0}, {3, 1}, {0, 1}}, 2, 0.0, 1.0, false, 0.0, 1.0},
      {"tapered, short side 1-2", {{0, 0}, {0.1, 0}, {1, 2}, {0, 2}}, 2, 0.0, 1.0, false, 0.0, 0.1},
      {"tapered under selective scaling", {{0, 0}, {0.1, 0}, {1, 2}, {0, 2}}, 2, 0.0, 1.0, true, 0.25, 0.2},
      {"rhombus of 60 degrees", {{0, 0}, {1, 0}, {1 + c60, s60}, {c60, s60}}, 2, 0.0, 1.0, false, 0.0,
       0.707106781186547},
      {"plane strain, nu 0.3", unit, 2, 0.3, 1.0, false, 0.0, 0.721110255092798},
      {"plane stress, nu 0.3", unit, 1, 0.3, 1.0, false, 0.0, 0.836660026534076},
      {"ring far from the axis", {{10, 0}, {11, 0}, {11, 1}, {10, 1}}, 3, 0.0, 1.0, false, 0.0, 0.999337117096764},
      {"ring on the axis", unit, 3, 0.0, 1.0, false, 0.0, 0.965946836262824},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck("");
    ele03_set& s = geo_element(r.pts, r.ntype, 1.0, r.nu);
    ctrl_db::mscal = r.mscal;
    EXPECT_NEAR(geo_step(s, r.sms, r.alp), r.expected, 1e-12);
  }
  tk::card_deck deck("");
  ctrl_db::mscal = 1.0;
  // a collapsed element, an element without a section
  ele03_set& s = geo_element({{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 2);
  EXPECT_EQ(geo_step(s), 1.0e30);
  for (int n = 1; n <= 4; ++n)
    for (int d = 1; d <= 2; ++d) npo_db::coora(d, n) = unit[std::size_t(n - 1)][std::size_t(d - 1)];
  EXPECT_NEAR(geo_step(s), 1.0, 1e-12);
  s.matno(1) = 2000;
  EXPECT_EQ(geo_step(s), 1.0e30);
}

// Both translations of the set's nodes become active, nothing else; a
// model of one freedom a node stops.
TEST(Quad4Geometry, ActivationOfTheNodes) {
  tk::card_deck deck("");
  ele03_set& s = geo_element({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {5, 5}}, 2);
  npo_db::ifpre = imat(3, 5);
  npo_db::ifpre.fill(1);
  acvdf3(s.nelem, npo_db::ifpre, s.lnods);
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(npo_db::ifpre(1, n), n <= 4 ? 0 : 1) << n;
    EXPECT_EQ(npo_db::ifpre(2, n), n <= 4 ? 0 : 1) << n;
    EXPECT_EQ(npo_db::ifpre(3, n), 1) << n;
  }
  imat one(1, 5);
  EXPECT_EQ(tk::catch_stop([&] { acvdf3(s.nelem, one, s.lnods); }).message,
            "ACVDF3: QUAD4 ELEMENTS NEED TWO TRANSLATIONS A NODE (NDOFN >= 2)");
}

// At the centre of the unit square dN/dx = (-1, 1, 1, -1)/2 and dN/dy =
// (-1, -1, 1, 1)/2; the hoop row is N / r on the radial freedom. A simple
// shear increment u_x = 0.1 y on b^-1 = I gives f = (1, -0.1; 0, 1) and
// f^T f = (1, -0.1; -0.1, 1.01) of determinant 1; a radial increment of 0.5
// at radius 2 scales the hoop component by (1 - 0.25)^2.
TEST(Quad4Geometry, StrainMatrixAndTheUpdateOfTheInverseTensor) {
  const double cartd[8] = {-0.5, 0.5, 0.5, -0.5, -0.5, -0.5, 0.5, 0.5};
  const double shape[4] = {0.25, 0.25, 0.25, 0.25};
  double b[32];
  for (const int ntype : {2, 3}) {
    bmatx3(b, cartd, 2.0, ntype, shape);
    for (int n = 0; n < 4; ++n) {
      const double bx = cartd[n], by = cartd[4 + n];
      const double want[8] = {bx, 0, 0, by, by, bx, ntype == 3 ? 0.125 : 0.0, 0};
      for (int c = 0; c < 4; ++c)
        for (int d = 0; d < 2; ++d) EXPECT_EQ(b[8 * c + 2 * n + d], want[2 * c + d]) << ntype << n << c << d;
    }
  }
  // nodes at (0,0), (1,0), (1,1), (0,1): u_x = 0.1 y
  const double shear[8] = {0, 0, 0, 0, 0.1, 0, 0.1, 0};
  double b11 = 1, b22 = 1, b12 = 0, b33 = 1, det = 0;
  bi10_2d(cartd, shear, b11, b22, b12, b33, det, 2.0, 2, shape);
  EXPECT_NEAR(b11, 1.0, 1e-15);
  EXPECT_NEAR(b12, -0.1, 1e-15);
  EXPECT_NEAR(b22, 1.01, 1e-15);
  EXPECT_EQ(b33, 1.0);
  EXPECT_NEAR(det, 1.0, 1e-15);
  const double radial[8] = {0.5, 0, 0.5, 0, 0.5, 0, 0.5, 0};
  b11 = b22 = b33 = 1;
  b12 = 0;
  bi10_2d(cartd, radial, b11, b22, b12, b33, det, 2.0, 3, shape);
  EXPECT_EQ(b11, 1.0);
  EXPECT_EQ(b33, 0.5625);
  EXPECT_EQ(det, 0.5625);
}

// Twelve separate squares, of side 1 but the fifth (0.5), the tenth (0.25)
// and the twelfth (0.1, without a section): the set's step is the tenth's
// 0.25 (a square's step is its side, above), on one thread and on four of
// three elements each.
TEST(Quad4Geometry, CriticalTimeStepOnSeveralThreads) {
  const tk::small_grains grains;
  const tk::busy_cores_used all;
  const int threads = omp_get_max_threads();
  for (const int nth : {1, 4}) {
    SCOPED_TRACE(std::to_string(nth) + " threads");
    omp_set_num_threads(nth);
    tk::card_deck deck("");
    std::vector<tk::point2> p;
    std::vector<std::array<int, 4>> elems;
    std::vector<int> codes;
    for (int k = 0; k < 12; ++k) {
      const double h = k == 4 ? 0.5 : k == 9 ? 0.25 : k == 11 ? 0.1 : 1.0;
      for (const tk::point2 q : {tk::point2{0, 0}, {1, 0}, {1, 1}, {0, 1}}) p.push_back({2.0 * k + h * q[0], h * q[1]});
      elems.push_back({4 * k + 1, 4 * k + 2, 4 * k + 3, 4 * k + 4});
      codes.push_back(k == 11 ? 2000 : 1);
    }
    tk::quad4_nodes(p, 2);
    tk::quad4_section(1, 1.0, 0.0, 1.0);
    ele03_set& s = tk::quad4_set("ROW", elems, codes);
    ctrl_db::mscal = 1.0;
    EXPECT_NEAR(geo_step(s), 0.25, 1e-12);
  }
  omp_set_num_threads(threads);
}
