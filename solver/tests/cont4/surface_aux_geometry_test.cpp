// The small geometric helpers of contact 4: area coordinates in a triangle,
// the offset copy along node normals (with the system's 3.14159), the side
// curvatures of the triangles and the momentum cap of a contact force.
#include <gtest/gtest.h>

#include <cmath>

#include "cont4/cont4_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "surface_fixture.h"
#include "testkit/testkit.h"

using namespace vosk;
using a3 = std::array<double, 3>;

namespace {

class AuxGeometry : public ::testing::Test {
 protected:
  void SetUp() override { testkit::reset_all(); }
  void TearDown() override { testkit::reset_all(); }
};

TEST_F(AuxGeometry, AreaCoordinatesOfVerticesTwoAndThreeFromAnyVertex) {
  testkit::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const int tri[3] = {1, 2, 3};
  const struct {
    int imn;
    a3 point;
    double xita, eta;
  } rows[] = {
      {1, {0.25, 0.5, 0}, 0.25, 0.5}, {2, {0.25, 0.5, 0}, 0.25, 0.5}, {3, {0.25, 0.5, 0}, 0.25, 0.5},
      {1, {1, 0, 0}, 1.0, 0.0},  // at vertex 2
      {2, {0, 1, 0}, 0.0, 1.0},  // at vertex 3
      {1, {-1, 2, 0}, 0.0, 2.0},  // outside: the negative coordinate is clamped
  };
  for (const auto& r : rows) {
    const double y[3] = {r.point[0] - npo_db::coora(1, r.imn), r.point[1] - npo_db::coora(2, r.imn),
                         r.point[2] - npo_db::coora(3, r.imn)};
    double xita = -9, eta = -9;
    cont4_db::projtr(r.imn, npo_db::coora, tri, xita, eta, y);
    EXPECT_NEAR(xita, r.xita, 1e-15) << r.imn;
    EXPECT_NEAR(eta, r.eta, 1e-15) << r.imn;
  }
}

TEST_F(AuxGeometry, OffsetCopyMovesAFlatSurfaceAlongItsNormalAndLeavesOtherNodes) {
  testkit::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 5, 5}});
  auto s = testkit::surface_of("F", {{1, 2, 3}, {2, 4, 3}});
  rmat out(3, 5);
  out.fill(-7.0);
  cont4_db::cofftb(0.5, npo_db::coord, s->ncnod, s->nsegm, s->lcseg, 5, out);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_DOUBLE_EQ(out(1, n), npo_db::coora(1, n));
    EXPECT_DOUBLE_EQ(out(2, n), npo_db::coora(2, n));
    EXPECT_DOUBLE_EQ(out(3, n), 0.5);
  }
  EXPECT_EQ(out(3, 5), -7.0);  // on no triangle
}

TEST_F(AuxGeometry, OffsetCopyWeighsTheThirdAngleWithTheSystemsPi) {
  // Node 1 is the third vertex of an equilateral triangle with normal +z and
  // the first of one with normal +y: its normal sums pi/3 (0, 1, 0) and
  // (3.14159 - 2 pi/3) (0, 0, 1), the latter 1.0471949 instead of 1.0471976.
  const double h = std::sqrt(3.0) / 2;
  testkit::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0.5, h, 0}, {0, 0, 1}, {h, 0, 0.5}});
  auto s = testkit::surface_of("E", {{2, 3, 1}, {1, 4, 5}});
  rmat out(3, 5);
  cont4_db::cofftb(1.0, npo_db::coord, s->ncnod, s->nsegm, s->lcseg, 5, out);
  EXPECT_NEAR(out(1, 1), 0.0, 1e-15);
  EXPECT_NEAR(out(2, 1), 0.7071076770884352, 1e-13);
  EXPECT_NEAR(out(3, 1), 0.7071058852835247, 1e-13);
}

TEST_F(AuxGeometry, SideCurvaturesFromNodeNormalsZeroOnAPlaneAndNextToAFlatNeighbour) {
  testkit::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  {
    auto s = testkit::surface_of("P", {{1, 2, 3}, {2, 4, 3}});
    s->imcod = true;  // master only: the node list stays
    s->computeinverseconnectivitymatrix();
    cont4_db::curve4(npo_db::coora, *s, 4);
    ASSERT_TRUE(s->curvaturesatsegments.allocated());
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(s->curvaturesatsegments.value(i), (a3{0, 0, 0}));
    EXPECT_TRUE(s->lcnod.allocated());
  }
  // One triangle with normals (0,0,1), (0.6,0,0.8), (0,0.6,0.8) at its
  // vertices: (nc - nb).(x3 - x2) = 1.2, (na - nc).(x1 - x3) = 0.6,
  // (nb - na).(x2 - x1) = 0.6; vertex 1 agrees with the triangle, so a
  // neighbour across side 2 or 3 zeroes them.
  for (int across : {0, 1, 2, 3}) {
    auto s = testkit::surface_of("C", {{1, 2, 3}});
    s->iscod = true;
    s->normalatnodes.compute(3, [](int i) {
      return i == 1 ? a3{0, 0, 1} : i == 2 ? a3{0.6, 0, 0.8} : a3{0, 0.6, 0.8};
    });
    if (across > 0) {
      s->nhseg.allocate(3, 1);
      s->nhseg(across, 1) = 7;
    }
    cont4_db::curve4(npo_db::coora, *s, 4);
    const a3 expected = across >= 2 ? a3{0, 0, 0} : a3{1.2, 0.6, 0.6};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(s->curvaturesatsegments.value(1)[k], expected[k], 1e-15) << across;
    EXPECT_EQ(s->nr(3), 3);
  }
}

TEST_F(AuxGeometry, ContactForceIsCappedByTheMomentumBoundOfFastNodes) {
  // Slave node 1 (free dofs, velocity (8, 0, 0)); triangle (2, 3, 4) whose
  // third node's x dof follows equation 1 with factor 0.5: velocity 4.
  ctrl_db::npoin = 4;
  ctrl_db::ndime = ctrl_db::ndofn = 3;
  npo_db::ifpre.allocate(3, 4);
  for (int k = 1; k <= 3; ++k) npo_db::ifpre(k, 1) = k;
  npo_db::ifpre(1, 4) = -1;
  kinc_db::npsdf.allocate(2);
  kinc_db::npsdf(1) = 1, kinc_db::npsdf(2) = 2;
  kinc_db::nesdf.allocate(1);
  kinc_db::nesdf(1) = 1;
  kinc_db::ftsdf.allocate(1);
  kinc_db::ftsdf(1) = 0.5;
  npo_db::veloc.allocate(3);
  npo_db::emass.allocate(3, 4);
  npo_db::emass(1, 1) = 1.0;  // ms = 1
  npo_db::emass(1, 2) = 3.0;  // mm = |(3, emass(2, 3), emass(3, 4))| = 3
  imat lcseg(3, 1);
  lcseg(1, 1) = 2, lcseg(2, 1) = 3, lcseg(3, 1) = 4;
  npo_db::fcont.allocate(3, 4);
  // B = max(4 * 4 / 0.5, 1 * 8 / 0.5, 3 * 4 / 0.5) = 32.
  const struct {
    double vx;
    a3 f, capped;
  } rows[] = {
      {8.0, {60, 80, 0}, {19.2, 25.6, 0}},
      {8.0, {0, 30, 0}, {0, 30, 0}},   // below the bound
      {6.0, {60, 80, 0}, {60, 80, 0}},  // both speeds below 7
      {8.0, {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& r : rows) {
    npo_db::veloc(1) = r.vx;
    for (int k = 1; k <= 3; ++k) npo_db::fcont(k, 1) = r.f[k - 1];
    cont4_db::ubcnfr(1, 1, 0.5, lcseg);
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(npo_db::fcont(k, 1), r.capped[k - 1], 1e-12) << r.vx;
  }
}

}  // namespace
