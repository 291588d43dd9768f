// Geometry and initialisation of RBST sets: the local axes and shape-function
// coefficients of flat elements, the strains of the undeformed patch, the
// continuity of the fold angle, the stop on a degenerate triangle, the side
// weights and the bars' attachments and weights.
//
// The 2 x 1 grid of unit cells: nodes 1 (0,0), 2 (1,0), 3 (2,0), 4 (0,1),
// 5 (1,1), 6 (2,1); elements 1 (1 2 5), 2 (1 5 4), 3 (2 3 6), 4 (2 6 5).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "rbst/ele15_db.h"
#include "rbst/elem15.h"
#include "rbst/patch15.h"
#include "rbst_fixture.h"

using namespace vosk;
using namespace vosk::ele15_db;
namespace tk = vosk::testkit;

namespace {

class RbstGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    deck = std::make_unique<tk::card_deck>("");
    tk::rbst_grid_nodes(2, 1, 1.0, 1.0);
    mat = &tk::add_elastic1(1, 1000.0, 0.3, 2.0);
    tk::rbst_shell2(*mat, 3, 0.1);
    tk::rbst_beam(*mat, 50.0, 2.0, 3.0, 7.0, 1000.0);
  }
  // The strains of element o in the current coordinates.
  static std::array<double, 6> strains(ele15_set& s, int o, double* t) {
    ele15& e = s.elems[std::size_t(o - 1)];
    double x[18], st[6], lb = 0.0;
    int sides[3];
    bool is[3];
    patch15(e, npo_db::coora, npo_db::iffix, x, sides, is);
    fvec<double, 3> g = e.gamma;
    stra15(e.a, e.b, e.c, e.cd, e.ci, e.a0, e.area1, t, lb, x, sides, is, e.mems, false, st, &g);
    return {st[0], st[1], st[2], st[3], st[4], st[5]};
  }
  std::unique_ptr<tk::card_deck> deck;
  mat_dba::mater* mat = nullptr;
};

const std::vector<std::array<int, 3>> grid = {{1, 2, 5}, {1, 5, 4}, {2, 3, 6}, {2, 6, 5}};

}  // namespace

TEST_F(RbstGeometry, FlatSheetAxesCoefficientsAndUndeformedStrains) {
  ele15_set& s = tk::rbst_set(grid);
  s.elems[2].angle = 30.0;  // element 3: material axes turned by 30 degrees
  int istop = 0;
  gaus15(s, npo_db::coord, npo_db::iffix, istop);
  ASSERT_EQ(istop, 0);
  EXPECT_TRUE(s.gauss);
  // Element 1 (0,0) (1,0) (1,1): N1 = 1 - x, N2 = x - y, N3 = y, so
  // -b = dN/dx = (-1, 1, 0) and a = dN/dy = (0, -1, 1); area 1/2.
  const ele15& e1 = s.elems[0];
  EXPECT_DOUBLE_EQ(e1.area1, 0.5);
  const double a[3] = {0.0, -1.0, 1.0}, b[3] = {1.0, -1.0, 0.0};
  for (int j = 1; j <= 3; ++j) {
    EXPECT_NEAR(e1.a(j), a[j - 1], 1e-15) << j;
    EXPECT_NEAR(e1.b(j), b[j - 1], 1e-15) << j;
  }
  const double pi = std::numbers::pi;
  for (int o = 1; o <= 4; ++o) {
    SCOPED_TRACE(o);
    double t[45];
    const std::array<double, 6> st = strains(s, o, t);
    // T = (1, 0, 0), S = (0, 1, 0), turned by the element's angle.
    const double ang = o == 3 ? pi / 6 : 0.0;
    EXPECT_NEAR(t[0], std::cos(ang), 1e-14);
    EXPECT_NEAR(t[1], std::sin(ang), 1e-14);
    EXPECT_NEAR(t[3], -std::sin(ang), 1e-14);
    EXPECT_NEAR(t[4], std::cos(ang), 1e-14);
    EXPECT_NEAR(t[8], 1.0, 1e-15);  // normal (0, 0, 1)
    const ele15& e = s.elems[std::size_t(o - 1)];
    const std::array<double, 6> want = {1, 1, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(st[std::size_t(i)], want[std::size_t(i)], 1e-14) << i;
      EXPECT_NEAR(e.stra1(i + 1), want[std::size_t(i)], 1e-14) << i;
    }
    for (int k = 1; k <= 3; ++k) {
      EXPECT_NEAR(e.a0(k), 0.0, 1e-15);
      EXPECT_NEAR(e.gamma(k), 0.0, 1e-15);
    }
    EXPECT_NEAR(e.lb, 1.0, 1e-15);
  }
}

TEST_F(RbstGeometry, TheFoldAngleStaysContinuousAcrossPi) {
  const double pi = std::numbers::pi;
  struct row {
    double theta, prev, want;
  };
  // atan2 jumps from pi to -pi; atan4 keeps the branch of the last value.
  const std::vector<row> rows = {
      {pi - 0.1, pi - 0.2, pi - 0.1},
      {pi + 0.1, pi - 0.05, pi + 0.1},        // atan2 gives -pi + 0.1
      {-pi + 0.1, pi, pi + 0.1},              // the same from the other side
      {-(pi - 0.1), -(pi - 0.05), -(pi - 0.1)},
      {pi - 0.1, -(pi - 0.05), -(pi + 0.1)},  // crossing -pi downwards
      {0.3, 0.0, 0.3},
  };
  for (const row& r : rows)
    EXPECT_NEAR(atan4(std::sin(r.theta), std::cos(r.theta), 0.0, r.prev), r.want, 1e-12) << r.theta << " " << r.prev;
  // The reference angle c is taken off first.
  EXPECT_NEAR(atan4(std::sin(pi - 0.1), std::cos(pi - 0.1), 0.2, 3.0), pi - 0.3, 1e-12);
}

TEST_F(RbstGeometry, ADegenerateTriangleStopsTheRun) {
  for (int d = 1; d <= 3; ++d) npo_db::coord(d, 5) = npo_db::coord(d, 1);  // element 1 collapses
  ele15_set& s = tk::rbst_set(grid);
  int istop = 0;
  const auto st = tk::catch_stop([&] { gaus15(s, npo_db::coord, npo_db::iffix, istop); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "AXEP15: WRONG ELEMENT DEFINITION: ELEMENT 1");
  EXPECT_NE(deck->run_log().find("ERROR: AREA2 == 0 "), std::string::npos);
}

TEST_F(RbstGeometry, SideWeightsAndBarAttachments) {
  // Nodes 1 and 4 clamped: side 4 -> 1 of element 2.
  npo_db::iffix(1) = npo_db::iffix(4) = 1;
  // Bar 7 on the shared side 2 -> 5; bar 8 on the free side 1 -> 2 of
  // element 1.
  ele15_set& s = tk::rbst_set(grid, 1, {{7, {2, 5}, 2}, {8, {1, 2}, 2}});
  int istop = 0;
  elem15(etask::GAUSSC, ivec(28), "", nullptr, nullptr, &istop, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(istop, 0);
  EXPECT_EQ(s.stint.size(1), 10);
  EXPECT_EQ(s.stint.size(2), 4);
  // Interior sides of equal areas and sections share the stiffness halves;
  // a free side takes Poisson's ratio, a clamped one 1.
  const ele15& e1 = s.elems[0];
  const ele15& e2 = s.elems[1];
  EXPECT_DOUBLE_EQ(e1.ci(1), 0.5);
  EXPECT_DOUBLE_EQ(e1.ci(2), 0.5);
  EXPECT_NEAR(e1.ci(3), 0.3, 1e-14);
  EXPECT_DOUBLE_EQ(e2.ci(2), 1.0);
  EXPECT_EQ(e1.mems, (fvec<bool, 3>{{true, true, false}}));

  // Bar 7: 2 -> 5 along side 1 of element 1, against side 2 of element 4;
  // equal weights; its direction in element 4's axes (the last set), (0, -1).
  const reinf& b7 = *s.bars[0];
  EXPECT_EQ(b7.lnods, (fvec<int, 4>{{2, 5, 11, 42}}));
  EXPECT_DOUBLE_EQ(b7.fc(1), 0.5);
  EXPECT_DOUBLE_EQ(b7.fc(2), 0.5);
  EXPECT_NEAR(b7.dc(1), 0.0, 1e-15);
  EXPECT_NEAR(b7.dc(2), -1.0, 1e-15);
  EXPECT_DOUBLE_EQ(b7.l0, 1.0);
  // Bar 8 on the free side: of element 1's other sides, side 2 (across to
  // element 2, adjacent centroid (1/3, 2/3), squared distance 17/36 to the
  // bar's mid-point (1/2, 0)) is nearer than side 1 (element 4, centroid
  // (4/3, 2/3), 41/36); element 2 takes it in its first slot with a
  // weight 1/1.2 of its own: fc = (2, 2/1.2) / (2 + 2/1.2) = (6/11, 5/11).
  const reinf& b8 = *s.bars[1];
  EXPECT_EQ(b8.lnods, (fvec<int, 4>{{1, 2, 13, -21}}));
  EXPECT_EQ(e2.si(1), &b8);
  EXPECT_NEAR(b8.fc(1), 6.0 / 11.0, 1e-15);
  EXPECT_NEAR(b8.fc(2), 5.0 / 11.0, 1e-15);
  EXPECT_NEAR(b8.dc(1), 1.0, 1e-15);  // side 1 -> 2 along x in element 1
  EXPECT_NEAR(b8.dc(2), 0.0, 1e-15);
}

TEST_F(RbstGeometry, ElementsAppendedLaterAreInitialisedAndTheOthersKeepTheirState) {
  ele15_set& s = tk::rbst_set({{1, 2, 5}, {1, 5, 4}});
  int istop = 0;
  gaus15(s, npo_db::coord, npo_db::iffix, istop);
  s.elems[1].gamma(1) = 0.25;  // a state the first element pair has reached
  const double ci_free = s.elems[0].ci(1);
  EXPECT_NEAR(ci_free, 0.3, 1e-14);  // side 2 -> 5 is free so far
  // A later strategy appends elements 3 and 4: side 2 -> 5 becomes shared.
  for (const std::array<int, 3>& t : {std::array<int, 3>{2, 3, 6}, std::array<int, 3>{2, 6, 5}}) {
    ele15 e = new_ele15e();
    e.numel = int(s.elems.size()) + 1;
    e.matno = 1;
    for (int v = 0; v < 3; ++v) e.lnods(v + 1) = t[std::size_t(v)];
    e.mems = fvec<bool, 3>{};
    add_ele15e(std::move(e), s);
  }
  s.nelem = 4;
  s.lside = false;
  acvd15(npo_db::ifpre, s);
  gaus15(s, npo_db::coord, npo_db::iffix, istop);
  ASSERT_EQ(istop, 0);
  EXPECT_DOUBLE_EQ(s.elems[2].area1, 0.5);
  EXPECT_DOUBLE_EQ(s.elems[0].ci(1), 0.5);  // shared now, with element 4
  EXPECT_DOUBLE_EQ(s.elems[3].ci(2), 0.5);
  EXPECT_TRUE(s.elems[0].mems(1));
  EXPECT_NE(s.elems[0].cd(1, 1, 1), 0.0);
  EXPECT_EQ(s.elems[1].gamma(1), 0.25);  // kept
}
