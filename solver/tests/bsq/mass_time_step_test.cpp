// BSQ lumped masses and critical time increments against hand values.
#include <gtest/gtest.h>

#include <cmath>

#include "bsq/ele25_db.h"
#include "bsq_fixture.h"
#include "lbst/lbst_patch_fixture.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele25_db;
namespace tk = vosk::testkit;

namespace {

class BsqMassStep : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    ctrl_db::mscal = 1.0;
  }
  void TearDown() override { tk::reset_all(); }
};

}  // namespace

TEST_F(BsqMassStep, TheMassGoesToTheNodesByTheirSideWeights) {
  // A trapezoid (0,0), (2,0), (1.5,1), (0.5,1): the Jacobians at the side
  // midpoints are 0.5, 0.375, 0.25, 0.375 (area 1.5), so the weights are
  // 1/3, 1/4, 1/6, 1/4 and node k takes (w(k) + w(k-1)) / 2 of the mass:
  // 7/24, 7/24, 5/24, 5/24. SHELL2: rho t; SHELL3: its mass per area.
  const double rho = 7.8e-9, t = 0.8;
  mat_dba::mater& m = tk::add_elastic1(1, 210000.0, 0.3, rho);
  tk::lbst_section(m, 12, 3, t);
  mat_dba::section& s3 = tk::lbst_section(m, 13, 1, t);
  s3.rprop = rvec(26);
  s3.rprop(1) = t;
  s3.rprop(5) = 2.5e-9;
  tk::lbst_nodes({{0, 0, 0}, {2, 0, 0}, {1.5, 1, 0}, {0.5, 1, 0}, {5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}});
  ele25_set& s = tk::bsq_set("A", {{1, {1, 2, 3, 4}, 1}, {2, {5, 6, 7, 8}, 2}});
  tk::bsq_geometry(s);
  const ele25& e = tk::bsq_at(s, 1);
  EXPECT_DOUBLE_EQ(e.area(0), 1.5);
  const double w[4] = {1.0 / 3.0, 0.25, 1.0 / 6.0, 0.25};
  for (int j = 1; j <= 4; ++j) EXPECT_NEAR(e.area(j), w[j - 1], 1e-15) << j;
  rmat ymass(3, 8);
  double sumat = 10.0;
  luma25(s.head.get(), ymass, sumat);
  const double m1 = rho * t * 1.5, m2 = 2.5e-9 * 1.0;
  EXPECT_NEAR(sumat, 10.0 + m1 + m2, 1e-22);
  const double share[4] = {7.0 / 24.0, 7.0 / 24.0, 5.0 / 24.0, 5.0 / 24.0};
  for (int k = 1; k <= 4; ++k)
    for (int d = 1; d <= 3; ++d) {
      EXPECT_NEAR(ymass(d, k), share[k - 1] * m1, 1e-24) << k;
      EXPECT_NEAR(ymass(d, 4 + k), 0.25 * m2, 1e-24) << k;
    }
}

TEST_F(BsqMassStep, TheCriticalIncrementOfASquare) {
  // An isotropic square of side L: dt = L sqrt(rho mscal (1 - nu^2) / E);
  // thicker than its side, dt = L^2 / (c t) with c^2 = E / (rho mscal
  // (1 - nu^2)). An orthotropic material (type 5) takes its membrane
  // stiffness rprop(5:8) = t (D11, D12, D22, D33): the smaller of
  // L^2 0.75 rho t mscal / (t D11) and the same with D22.
  const double e = 210000.0, nu = 0.3, rho = 7.8e-9, L = 2.0;
  const double c2 = e / (rho * (1.0 - nu * nu));
  struct row {
    double t, mscal;
    int mtype;
    double want;
  };
  const double d11 = 1000.0, d22 = 400.0;
  const row rows[] = {
      {0.5, 1.0, 1, L / std::sqrt(c2)},
      {0.5, 2.0, 1, L * std::sqrt(2.0) / std::sqrt(c2)},
      {3.0, 1.0, 1, L * L / (std::sqrt(c2) * 3.0)},
      {0.5, 1.0, 5, std::sqrt(L * L * 0.75 * rho / d11)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.t);
    tk::reset_all();
    ctrl_db::mscal = r.mscal;
    mat_dba::mater& m = tk::add_elastic1(1, e, nu, rho);
    m.mtype = r.mtype;
    mat_dba::section& sec = tk::lbst_shell2(m, 3, r.t, 0, 0.0);
    if (r.mtype == 5) {
      sec.rprop(5) = r.t * d11;
      sec.rprop(6) = r.t * 100.0;
      sec.rprop(7) = r.t * d22;
      sec.rprop(8) = r.t * 300.0;
    }
    tk::lbst_nodes({{0, 0, 0}, {L, 0, 0}, {L, L, 0}, {0, L, 0}});
    ele25_set& s = tk::bsq_set("A", {{1, {1, 2, 3, 4}, 1}});
    tk::bsq_geometry(s);
    double dt = 1.0;
    delt25(s.nelem, s.head.get(), dt, npo_db::coora);
    EXPECT_NEAR(dt, r.want, 1e-12 * r.want);
    // A larger increment on entry is lowered, a smaller one kept.
    double small = 0.5 * r.want;
    delt25(s.nelem, s.head.get(), small, npo_db::coora);
    EXPECT_EQ(small, 0.5 * r.want);
  }
  // No elements: only an increment above 1e10 is lowered.
  double big = 1.0e12, usual = 1.0;
  delt25(0, nullptr, big, npo_db::coora);
  delt25(0, nullptr, usual, npo_db::coora);
  EXPECT_EQ(big, 1.0e10);
  EXPECT_EQ(usual, 1.0);
}
