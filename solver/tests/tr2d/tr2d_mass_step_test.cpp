// Lumped masses and critical time steps of the plane triangles, against
// values worked out by hand: the right triangle (0,0), (3,0), (0,4) has the
// smallest altitude 12/5 and the sides 3, 5 and 4.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "quad4/quad4_fixture.h"
#include "testkit/cards.h"
#include "tr2d/tri2d_mass.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Section 1 at position 1: E, nu, rho; K = E / (3 (1 - 2 nu)).
void ms_material(double e, double nu, double rho) { tk::quad4_section(1, e, nu, rho); }

template <class E>
std::vector<E> ms_elems(const std::vector<std::array<int, 3>>& nodes, double area1 = 0.0) {
  std::vector<E> v;
  int label = 0;
  for (const auto& n : nodes) {
    E e;
    e.numel = ++label;
    e.matno = 1;
    e.area1 = area1;
    for (int k = 0; k < 3; ++k) e.lnods[std::size_t(k)] = n[std::size_t(k)];
    v.push_back(e);
  }
  return v;
}

constexpr double big = std::numeric_limits<double>::max();

}  // namespace

// A stress-free element has m = rho area1, a third at each vertex on both
// rows; a hydrostatic stress of 3 K ln 2 halves it; in axisymmetry with
// vertex 1 on the axis and r2 = r3 = 1 the shares are 2/8, 3/8, 3/8; the set's
// mass goes to the run log, also 0 for an empty set.
TEST(Tr2dLumpedMass, SharesAndMeanStress) {
  tk::card_deck deck("");
  tk::quad4_nodes({{0, 0}, {1, 0}, {1, 1}, {0, 0}, {2, 0}, {2, 1}});
  ms_material(100.0, 0.3, 2.0);
  const double k = 100.0 / (3.0 * 0.4);
  auto elems = ms_elems<tri2d::tri_elem>({{1, 2, 3}, {4, 5, 6}}, 1.5);
  elems[1].stint = {k * std::log(2.0), k * std::log(2.0), 7.0, k * std::log(2.0)};
  double sumat = 10.0;
  tri2d::luma(elems, npo_db::emass, sumat, 2, npo_db::coord);
  EXPECT_NEAR(sumat, 10.0 + 3.0 + 1.5, 1e-13);
  for (int n = 1; n <= 6; ++n)
    for (int r = 1; r <= 2; ++r) EXPECT_NEAR(npo_db::emass(r, n), n <= 3 ? 1.0 : 0.5, 1e-14) << n << " " << r;

  npo_db::emass.fill(0.0);
  std::vector<tri2d::ttri_elem> axi = ms_elems<tri2d::ttri_elem>({{1, 2, 3}}, 4.0);
  sumat = 0.0;
  tri2d::luma(axi, npo_db::emass, sumat, 3, npo_db::coord);
  const double want[3] = {2.0, 3.0, 3.0};  // of 8 (m = 8)
  for (int n = 1; n <= 3; ++n) {
    EXPECT_NEAR(npo_db::emass(1, n), want[n - 1], 1e-14) << n;
    EXPECT_NEAR(npo_db::emass(2, n), want[n - 1], 1e-14) << n;
  }
  tri2d::luma(std::vector<tri2d::tri_elem>{}, npo_db::emass, sumat, 2, npo_db::coord);
  EXPECT_EQ(sumat, 8.0);
  const std::string log = deck.run_log();
  for (const char* line : {" total mass at this moment:    0.450000E+01", " total mass at this moment:    0.800000E+01",
                           " total mass at this moment:    0.000000E+00"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

// The right triangle's step bounds its highest frequency with its lumped
// masses: with the gradients b_n of its linear functions, G = sum b_n b_n^T
// (trace 25/72, largest eigenvalue (25 + sqrt 193)/144) and a third of the
// mass at each vertex, dt^2 = 4 rho / (3 (lambda tr G + 2 mu max G)),
// lambda of plane stress 2 lambda mu / (lambda + 2 mu). The figures (a
// small script) against the highest stable step of the lone triangle, the
// largest eigenvalue of its stiffness over its lumped masses: equal at nu
// = 0, 0.975 of it at 0.3, 0.998 at 0.49, 0.976 in plane stress. Selective
// scaling grows the step as it grows its length: TR2D's by the shortest
// side with side 1 over alp (4 in place of 3), TTR2D's by 1 / alp when the
// altitude lies below thl.
TEST(Tr2dCriticalStep, RightTriangleBoundsItsHighestFrequency) {
  struct c {
    const char* what;
    bool thermal;
    int ntype;
    double nu, mscal;
    bool sms;
    double alp, thl, want;
  };
  const c cases[] = {
      {"plain", false, 2, 0.3, 1.0, false, 0, 0, 1.8075781722460216},
      {"mscal 4", false, 2, 0.3, 4.0, false, 0, 0, 2.0 * 1.8075781722460216},
      {"nu 0", false, 2, 0.0, 1.0, false, 0, 0, 2.2218666837244148},
      {"nu 0.45", false, 2, 0.45, 1.0, false, 0, 0, 1.0271198864298512},
      {"nu 0.49", false, 2, 0.49, 1.0, false, 0, 0, 0.47576083730193036},
      {"plane stress nu 0.49", false, 1, 0.49, 1.0, false, 0, 0, 1.814073014603536},
      {"sms side 1 over alp", false, 2, 0.3, 1.0, true, 0.25, 0, 4.0 / 3.0 * 1.8075781722460216},
      {"ttr2d plain", true, 2, 0.3, 1.0, false, 0, 0, 1.8075781722460216},
      {"ttr2d sms thl below", true, 2, 0.3, 1.0, true, 0.25, 2.4, 1.8075781722460216},
      {"ttr2d sms thl above", true, 2, 0.3, 1.0, true, 0.25, 2.5, 4.0 * 1.8075781722460216},
  };
  for (const c& k : cases) {
    mat_dba::reset();
    tk::quad4_nodes({{0, 0}, {3, 0}, {0, 4}}, k.ntype);
    ms_material(1.0, k.nu, 1.0);
    ctrl_db::mscal = k.mscal;
    double deltc = big;
    if (k.thermal)
      tri2d::delt(tri2d::ttr2d, 1, ms_elems<tri2d::ttri_elem>({{1, 2, 3}}), deltc, npo_db::coora, k.sms, k.alp, k.thl);
    else
      tri2d::delt(tri2d::tr2d, 1, ms_elems<tri2d::tri_elem>({{1, 2, 3}}), deltc, npo_db::coora, k.sms, k.alp, k.thl);
    EXPECT_NEAR(deltc, k.want, 1e-12 * k.want) << k.what;
    // a larger running step is lowered, a smaller one kept; an empty set keeps it
    double small = 0.1;
    tri2d::delt(tri2d::tr2d, 1, ms_elems<tri2d::tri_elem>({{1, 2, 3}}), small, npo_db::coora, false, 0, 0);
    EXPECT_EQ(small, 0.1);
    tri2d::delt(tri2d::tr2d, 0, ms_elems<tri2d::tri_elem>({{1, 2, 3}}), small, npo_db::coora, false, 0, 0);
    EXPECT_EQ(small, 0.1);
  }
  ctrl_db::ntype = 2;
}

// In axisymmetry the hoop strain at the centroid, u_r / r of the vertices'
// mean values, enters the bound and the masses are shared by the radii
// ((2 r_i + r_j + r_k) / (4 (r_1 + r_2 + r_3))). The figures (the same
// script) against the lone ring's highest stable step: a triangle on the
// axis at nu = 0, 0.743 of it (the light vertex on the axis), one off the
// axis at 0.3, 0.955 of it, and a flat one near the axis at 0.49, 0.9999.
TEST(Tr2dCriticalStep, AxisymmetricRingsBoundTheirHighestFrequency) {
  struct c {
    std::array<tk::point2, 3> x;
    double nu, want;
  };
  const c cases[] = {
      {{{{0, 0}, {1, 0}, {0, 1}}}, 0.0, 0.4351621464935993},
      {{{{1, 0}, {2, 0}, {1, 1}}}, 0.3, 0.5185818601552681},
      {{{{0.2, 0}, {1.2, 0}, {0.2, 0.05}}}, 0.49, 0.009052271419368542},
  };
  for (const c& k : cases) {
    mat_dba::reset();
    tk::quad4_nodes({k.x[0], k.x[1], k.x[2]}, 3);
    ms_material(1.0, k.nu, 1.0);
    ctrl_db::mscal = 1.0;
    double deltc = big;
    tri2d::delt(tri2d::tr2d, 1, ms_elems<tri2d::tri_elem>({{1, 2, 3}}), deltc, npo_db::coora, false, 0, 0);
    EXPECT_NEAR(deltc, k.want, 1e-12 * k.want) << k.nu;
  }
  ctrl_db::ntype = 2;
}

// A triangle with neighbours takes the bound of its own strain, the mean of
// its sides' strains: the unit square cut along its diagonal, each triangle
// with the other across it. For (0,0), (1,0), (1,1) the two boundary sides
// give its constant gradients (-1, 0), (1, -1), (0, 1), the diagonal the
// square's centre gradients (-1, -1)/2, (1, -1)/2, (1, 1)/2 and, for the
// outer node (0, 1), (-1, 1)/2; their means give sum b b^T = (13, -4; -4,
// 13)/9 (trace 26/9, largest eigenvalue 17/9), so with a third of the mass
// at each of the four nodes dt^2 = 4 rho / (26/3 lambda + 34/3 mu), 1.22
// times the lone triangle's 4 rho / (12 lambda + 18 mu).
TEST(Tr2dCriticalStep, ATriangleWithNeighboursTakesTheBoundOfItsPatchStrain) {
  mat_dba::reset();
  tk::quad4_nodes({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  ms_material(1.0, 0.3, 1.0);
  ctrl_db::mscal = 1.0;
  auto elems = ms_elems<tri2d::tri_elem>({{1, 2, 3}, {1, 3, 4}});
  elems[0].lnods[4] = 4;  // across side 2 (vertices 3 and 1)
  elems[1].lnods[5] = 2;  // across side 3 (vertices 1 and 2), the mirror image of the first
  const double lambda = 0.3 / (1.3 * 0.4), mu = 1.0 / 2.6;
  for (int k = 1; k <= 2; ++k) {
    double deltc = big;
    std::vector<tri2d::tri_elem> one{elems[std::size_t(k - 1)]};
    tri2d::delt(tri2d::tr2d, 1, one, deltc, npo_db::coora, false, 0, 0);
    EXPECT_NEAR(deltc, std::sqrt(4.0 / (26.0 / 3.0 * lambda + 34.0 / 3.0 * mu)), 1e-12) << k;
  }
  // node 4 pushed over the diagonal to (0.8, 0.2) turns the second triangle
  // over: the first takes no more than its lone bound
  npo_db::coora(1, 4) = 0.8;
  npo_db::coora(2, 4) = 0.2;
  double deltc = big;
  tri2d::delt(tri2d::tr2d, 1, elems, deltc, npo_db::coora, false, 0, 0);
  EXPECT_GT(deltc, 0.0);
  EXPECT_LE(deltc, std::sqrt(4.0 / (12.0 * lambda + 18.0 * mu)) * (1.0 + 1e-12));
}

// The patches that meet at a node share its mass in proportion to their
// demands: 2 x 2 unit squares cut along their diagonals (1-5, 2-6, 4-8,
// 5-9), the middle node moved to (1.3, 0.8). Each vertex's own third gives
// 0.495469736803807, the shares of the node masses 0.557820436611395; the
// mesh's own highest frequency, with its lumped masses, allows
// 0.695770771603261 (E = 1, nu = 0.3, rho = 1, plane strain: the patch
// strains and the assembled eigenvalue by jittered_step_values.py).
TEST(Tr2dCriticalStep, PatchesShareTheirNodesMassesByTheirDemands) {
  mat_dba::reset();
  ctrl_db::ntype = 2;
  tk::quad4_nodes({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1.3, 0.8}, {2, 1}, {0, 2}, {1, 2}, {2, 2}});
  ms_material(1.0, 0.3, 1.0);
  ctrl_db::mscal = 1.0;
  auto elems = ms_elems<tri2d::tri_elem>({{1, 2, 5}, {1, 5, 4}, {2, 3, 6}, {2, 6, 5}, {4, 5, 8}, {4, 8, 7}, {5, 6, 9},
                                          {5, 9, 8}});
  // the outer node across each side (opposite each vertex; 0 on the boundary)
  const int outer[8][3] = {{6, 4, 0}, {8, 0, 2}, {0, 5, 0}, {9, 1, 3}, {9, 7, 1}, {0, 0, 5}, {0, 8, 2}, {0, 4, 6}};
  for (std::size_t e = 0; e < 8; ++e)
    for (std::size_t k = 0; k < 3; ++k) elems[e].lnods[3 + k] = outer[e][k];
  double deltc = big;
  tri2d::delt(tri2d::tr2d, 8, elems, deltc, npo_db::coora, false, 0, 0);
  EXPECT_NEAR(deltc, 0.557820436611395, 1e-12);
  EXPECT_LT(deltc, 0.695770771603261);
}

// TTR2D with a curve of E over temperature (E = 1 at T = 0 to 4 at T = 1):
// two elements of one material at 0 and 1 get the steps of E = 1 and, half
// of it, of E = 4, nu staying 0.3.
TEST(Tr2dCriticalStep, TtrdYoungAtTheElementTemperature) {
  mat_dba::reset();
  tk::quad4_nodes({{0, 0}, {3, 0}, {0, 4}, {10, 0}, {13, 0}, {10, 4}});
  ms_material(1.0, 0.3, 1.0);
  mat_dba::mater& m = *mat_dba::psecs(1).p->mtbas;
  auto cv = std::make_unique<mat_dba::curve>();
  cv->np = 2;
  cv->val = rmat(3, 2);
  cv->val(1, 1) = 0.0;
  cv->val(2, 1) = 1.0;
  cv->val(1, 2) = 1.0;
  cv->val(2, 2) = 4.0;
  m.chead = std::move(cv);
  m.props = rvec(2);
  m.props(1) = 1.0;
  m.props(2) = 0.0;
  ctrl_db::mscal = 1.0;
  ctrl_db::itemp = true;
  npo_db::tempe = rmat(1, 6);
  for (int n = 4; n <= 6; ++n) npo_db::tempe(1, n) = 1.0;
  double first = big, second = big;
  const auto elems = ms_elems<tri2d::ttri_elem>({{1, 2, 3}, {4, 5, 6}});
  tri2d::delt(tri2d::ttr2d, 1, elems, first, npo_db::coora, false, 0, 0);
  tri2d::delt(tri2d::ttr2d, 2, elems, second, npo_db::coora, false, 0, 0);
  EXPECT_NEAR(first, 1.8075781722460216, 1e-12);
  EXPECT_NEAR(second, 0.5 * 1.8075781722460216, 1e-12);
  ctrl_db::itemp = false;
}

// A collinear element or nu = 0.5 has no stable step: the run stops naming
// the element.
TEST(Tr2dCriticalStep, ZeroStepStops) {
  for (const bool flat : {true, false}) {
    tk::card_deck deck("");  // a stop closes the run log
    tk::quad4_nodes({{0, 0}, {3, 0}, flat ? tk::point2{6, 0} : tk::point2{0, 4}});
    ms_material(1.0, flat ? 0.3 : 0.5, 1.0);
    ctrl_db::mscal = 1.0;
    double deltc = big;
    EXPECT_EQ(tk::catch_stop([&] {
                tri2d::delt(tri2d::tr2d, 1, ms_elems<tri2d::tri_elem>({{1, 2, 3}}), deltc, npo_db::coora, false, 0, 0);
              }).message,
              "DELT20: CRITICAL TIME STEP OF ELEMENT 1 IS ZERO");
  }
}
