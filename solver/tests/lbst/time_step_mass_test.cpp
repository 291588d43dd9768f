// The critical time increment, the reference side length, the automatic
// element mass scaling and the lumped and scaled masses of LBST sets,
// against values worked out by hand for equilateral triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/fio.h"
#include "lbst/ele14_db.h"
#include "lbst_patch_fixture.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele14_db;
namespace tk = vosk::testkit;

namespace {

constexpr double YOUNG = 210000.0, POISS = 0.3, RHO = 7.8e-9, THICK = 0.8;

// n equilateral triangles of side l in a row (alternately pointing up and
// down), on one SHELL2 section.
ele14_set& equilateral_row(int n, double l, double thick = THICK, double rho = RHO) {
  tk::reset_all();
  std::vector<std::array<double, 3>> pts;
  const double h = l * std::sqrt(3.0) / 2;
  for (int i = 0; i <= (n + 1) / 2; ++i) pts.push_back({i * l, 0.0, 0.0});
  for (int i = 0; i <= (n + 1) / 2; ++i) pts.push_back({i * l + l / 2, h, 0.0});
  const int top = (n + 1) / 2 + 1;  // first node of the upper row, minus one
  std::vector<tk::lbst_elem> el;
  for (int k = 0; k < n; ++k) {
    const int i = k / 2;
    if (k % 2 == 0)
      el.push_back({k + 1, {i + 1, i + 2, top + i + 1}});
    else
      el.push_back({k + 1, {i + 2, top + i + 2, top + i + 1}});
  }
  tk::lbst_nodes(pts);
  const mat_dba::mater& m = tk::add_elastic1(1, YOUNG, POISS, rho);
  tk::lbst_shell2(m, 3, thick, 0, 1.0);
  ele14_set& set = tk::lbst_set("ROW", el);
  acvd14(npo_db::ifpre, set.head.get(), set.nelem, set.lside);
  int istop = 0;
  gaus14(set, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
  npo_db::emsca = rvec(ctrl_db::npoin);
  npo_db::emsca = 1.0;
  ctrl_db::mscal = 1.0;
  return set;
}

double increment(ele14_set& set) {
  double deltc = 1.0e30, factor = 0.0;
  delt14(set.nelem, set.head.get(), deltc, npo_db::coora);
  factor14(set.nelem, set.head.get(), factor, npo_db::coora);
  EXPECT_EQ(factor, 1.0);
  return deltc * factor;
}

class LbstTimeStep : public ::testing::Test {
 protected:
  tk::tmpdir dir;
  void SetUp() override {
    tk::reset_all();
    ASSERT_EQ(fio::open(58, dir.file("job.deb"), {fio::form::formatted, fio::status::replace}), 0);
  }
  void TearDown() override { tk::reset_all(); }
  std::string debug_file() {
    fio::flush(58);
    return tk::slurp(dir.file("job.deb"));
  }
};

}  // namespace

namespace {

// The increment of an equilateral triangle of side l: its largest
// eigenvalue with its masses at the vertices is 6E/(rho (1 - nu) l^2)
// (three times the closed form), of which the increment sqrt(2/lambda)
// takes half for the central-difference bound 2/sqrt(lambda); the bending
// of the patch adds 0.9 c t^2/h^4 with c = E/(rho (1 - nu^2)) and the
// height h = l sqrt(3)/2.
double equilateral_increment(double l, double t) {
  const double h = l * std::sqrt(3.0) / 2;
  const double lambda = 3.0 * YOUNG / (RHO * (1 - POISS) * l * l) +
                        0.9 * YOUNG / (RHO * (1 - POISS * POISS)) * t * t / (h * h * h * h);
  return std::sqrt(2.0 / lambda);
}

}  // namespace

TEST_F(LbstTimeStep, EquilateralTrianglesAndTheirMassScaling) {
  const double l = 2.0;
  const double dt = equilateral_increment(l, THICK);
  struct row {
    double rleng;      // reference side length
    double factor;     // the element's mass-scaling factor (rleng / l)^2
  };
  for (const row& r : {row{l, 1.0}, row{2 * l, 4.0}}) {
    ele14_set& set = equilateral_row(3, l);
    ASSERT_EQ(fio::open(58, dir.file("job.deb"), {fio::form::formatted, fio::status::replace}), 0);
    ctrl_db::aemsc = true;
    ctrl_db::rleng = r.rleng;  // as the RLENG keyword gives it: no line
    ctrl_db::upd_aemsc = false;
    EXPECT_NEAR(increment(set), dt * std::sqrt(r.factor), 1e-12 * dt) << r.rleng;
    EXPECT_EQ(ctrl_db::upd_aemsc, r.factor > 1.5);
    for (int n = 1; n <= 5; ++n) EXPECT_NEAR(npo_db::emsca(n), r.factor, 1e-12) << n;  // node 6 is no vertex
    EXPECT_EQ(debug_file(), "");
  }
  // Without the mass scaling no factor is raised.
  ele14_set& set = equilateral_row(3, l);
  ctrl_db::aemsc = false;
  ctrl_db::rleng = 4 * l;
  EXPECT_NEAR(increment(set), dt, 1e-12 * dt);
  EXPECT_EQ(npo_db::emsca(1), 1.0);
}

TEST_F(LbstTimeStep, ANodeIsRaisedOnlyAboveOneAndAHalfTimesItsFactor) {
  // Factor 4 (l = rleng / 2) against nodal factors 2 and 3.
  ele14_set& set = equilateral_row(1, 1.0);
  ASSERT_EQ(fio::open(58, dir.file("job.deb"), {fio::form::formatted, fio::status::replace}), 0);
  ctrl_db::rleng = 2.0;
  npo_db::emsca(1) = 2.0;
  npo_db::emsca(2) = 3.0;
  npo_db::emsca(3) = 3.0;  // vertex 3 of the element is node 3
  increment(set);
  EXPECT_NEAR(npo_db::emsca(1), 4.0, 1e-12);
  EXPECT_EQ(npo_db::emsca(2), 3.0);
  EXPECT_TRUE(ctrl_db::upd_aemsc);
}

TEST_F(LbstTimeStep, TheReferenceLengthOfIdenticalElementsIsTheirShortestSide) {
  ele14_set& set = equilateral_row(4, 0.5);
  ASSERT_EQ(fio::open(58, dir.file("job.deb"), {fio::form::formatted, fio::status::replace}), 0);
  ctrl_db::rleng = 0.0;
  testing::internal::CaptureStdout();
  increment(set);
  const std::string screen = testing::internal::GetCapturedStdout();
  EXPECT_NEAR(ctrl_db::rleng, 0.5, 1e-12);
  EXPECT_NEAR(ctrl_db::rlengmininplane, 0.5, 1e-12);
  EXPECT_NEAR(ctrl_db::rlengmaxinplane, 0.5, 1e-12);
  const std::string line = "     Reference side length:  rleng =  500.0000E+00 mm\n";
  EXPECT_EQ(debug_file(), line);
  EXPECT_NE(screen.find(line), std::string::npos) << screen;
  // Once known it is kept: no second line.
  increment(set);
  EXPECT_EQ(debug_file(), line);
}

TEST_F(LbstTimeStep, APerSideSectionTakesTheTrianglesOwnBound) {
  // A right isosceles triangle of legs L on a SHELL3 section of membrane
  // stiffness A = (a, 0, 0, a, 0, g), a = E t, g = 2 E t, no bending
  // stiffness. With its masses rho t A/3 at the vertices its stiffest
  // membrane mode is 3 (5 + sqrt(13)) E/(rho L^2) (the gradients of the
  // triangle give G = [2 0 1; 0 2 1; 1 1 4]/L^2 and A G the eigenvalues 2a
  // and (a + 2g) +- sqrt((a + 2g)^2 - 6 a g) over L^2), where the estimate
  // by sides gives 4E/(3 rho L^2): the increment is the triangle's own
  // 2/sqrt(lambda).
  const double l = 2.0, t = 0.5;
  tk::reset_all();
  tk::lbst_nodes({{0, 0, 0}, {l, 0, 0}, {0, l, 0}});
  const mat_dba::mater& m = tk::add_elastic1(1, YOUNG, 0.0, RHO);
  mat_dba::section& sec = tk::lbst_section(const_cast<mat_dba::mater&>(m), 13, 1, t);
  sec.rprop = rvec(26);
  sec.rprop(1) = t;
  sec.rprop(5) = RHO * t;
  sec.rprop(6) = sec.rprop(9) = YOUNG * t;
  sec.rprop(11) = 2 * YOUNG * t;
  ele14_set& set = tk::lbst_set("ONE", {{1, {1, 2, 3}}});
  acvd14(npo_db::ifpre, set.head.get(), set.nelem, set.lside);
  int istop = 0;
  gaus14(set, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
  npo_db::emsca = rvec(ctrl_db::npoin);
  npo_db::emsca = 1.0;
  ctrl_db::mscal = 1.0;
  ctrl_db::aemsc = false;
  ctrl_db::rleng = 1.0;
  const double lambda = 3 * (5 + std::sqrt(13.0)) * YOUNG / (RHO * l * l);
  const double dt = 2 / std::sqrt(lambda);
  EXPECT_NEAR(increment(set), dt, 1e-12 * dt);
}

TEST_F(LbstTimeStep, LumpedMassesAThirdAtEachVertex) {
  ele14_set& set = equilateral_row(3, 2.0);
  const double area = std::sqrt(3.0), m3 = area * RHO * THICK / 3;
  npo_db::emass = rmat(4, ctrl_db::npoin);  // a fourth row stays untouched
  npo_db::emass = 0.0;
  double sumat = 1.0;
  luma14(set.head.get(), npo_db::emass, sumat);
  EXPECT_NEAR(sumat - 1.0, 3 * area * RHO * THICK, 1e-15);
  // Node 1 is a vertex of element 1 only, node 2 of elements 1, 2 and 3.
  for (int d = 1; d <= 3; ++d) {
    EXPECT_NEAR(npo_db::emass(d, 1), m3, 1e-22);
    EXPECT_NEAR(npo_db::emass(d, 2), 3 * m3, 1e-22);
  }
  for (int n = 1; n <= ctrl_db::npoin; ++n) EXPECT_EQ(npo_db::emass(4, n), 0.0);
}

TEST_F(LbstTimeStep, ScaledMassesGiveEveryElementTheIncrementOneOverDtscal) {
  // One equilateral element of side 2 in the plane z = 0: the closed form
  // of unit density 2E/((1 - nu) l^2) makes the membrane's scaled mass
  // area thick eigen/(2 dtscal^2). The patch bends as well: its bound is
  // 1.5 times the membrane's plus 0.9 c t^2 / h^4 (c = E/(rho (1 - nu^2)),
  // h the height), that is 1.5 + 0.45 t^2 l^2 / ((1 + nu) h^4) in units of
  // the membrane's mass. The membrane acts in the plane (x, y) and the
  // bending along the normal (z): x and y take the 1.5, z the bending part,
  // raised to a hundredth of the 1.5 at least. A sheet thicker than the
  // element's side and height takes fthic^2 in every direction when that is
  // more than the patch bound.
  const double dtscal = 0.01, l = 2.0;
  for (double thick : {0.1, 0.8, 3.0}) {  // thin (the floor); thick; thicker than its height
    ele14_set& set = equilateral_row(1, l, thick);
    rmat sm(3, ctrl_db::npoin);
    sm = 0.0;
    slum14(set.nelem, set.head.get(), sm, npo_db::coora, dtscal);
    const ele14& e = *set.head;
    EXPECT_NEAR(sm(2, 2), sm(1, 1), 1e-15 * sm(1, 1));
    const double h = l * std::sqrt(3.0) / 2;
    const double fthic = std::max(1.0, thick * e.lb / std::min(l, h));
    const double bend = 0.45 * thick * thick * l * l / ((1 + POISS) * h * h * h * h);
    const double eigen = 2.0 * YOUNG / ((1 - POISS) * l * l);
    const double unit = e.area1 * thick * eigen / (2 * dtscal * dtscal);
    const bool split = 1.5 + bend > fthic * fthic;
    const double inplane = unit * (split ? 1.5 : fthic * fthic);
    const double normal = unit * (split ? std::max(bend, 0.015) : fthic * fthic);
    EXPECT_NEAR(3 * sm(1, 1), inplane, 1e-12 * inplane) << thick;
    EXPECT_NEAR(3 * sm(3, 1), normal, 1e-12 * normal) << thick;
  }
}
