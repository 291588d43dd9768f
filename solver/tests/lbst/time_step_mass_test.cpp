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

TEST_F(LbstTimeStep, EquilateralTrianglesAndTheirMassScaling) {
  const double l = 2.0;
  const double dt = l * std::sqrt(RHO * (1 - POISS) / YOUNG);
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
  // One element: its scaled mass as a density, then its critical increment.
  const double dtscal = 0.01;
  for (double thick : {0.1, 3.0}) {  // thin; thicker than its height
    ele14_set& set = equilateral_row(1, 2.0, thick);
    rmat sm(3, ctrl_db::npoin);
    sm = 0.0;
    slum14(set.nelem, set.head.get(), sm, npo_db::coora, dtscal);
    const double mass = 3 * sm(1, 1);
    const ele14& e = *set.head;
    EXPECT_NEAR(sm(2, 2), sm(1, 1), 1e-15 * sm(1, 1));
    const double rho = mass / (e.area1 * thick);
    mat_dba::pmats(1).p->prope(5) = rho;
    ctrl_db::aemsc = false;
    ctrl_db::rleng = 1.0;
    const double h = 2.0 * std::sqrt(3.0) / 2;
    const double fthic = std::max(1.0, thick * e.lb / std::min(2.0, h));
    EXPECT_NEAR(increment(set), fthic / dtscal, 1e-9 / dtscal) << thick;
  }
}
