// BSQ lumped masses and critical time increments against hand values.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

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
  tk::lbst_shell2(m, 3, t, 0, 0.0);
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
  // An isotropic square of side L: dt = L / c with c^2 = E / (rho mscal
  // (1 - nu)), the plate speed times 1 + nu (the free element's dilatation
  // mode); thicker than its side, dt = L^2 / (c t). A parallelogram skewed
  // by 45 degrees (sides L and L sqrt 2, area L^2) takes its height L /
  // sqrt 2. An orthotropic material (type 5) takes its membrane stiffness
  // rprop(5:8) = t (D11, D12, D22, D33): the smaller of L^2 0.75 rho t
  // mscal / (t D11) and the same with D22.
  const double e = 210000.0, nu = 0.3, rho = 7.8e-9, L = 2.0;
  const double c2 = e / (rho * (1.0 - nu));
  struct row {
    double t, mscal;
    int mtype;
    bool skew;
    double want;
  };
  const double d11 = 1000.0, d22 = 400.0;
  const row rows[] = {
      {0.5, 1.0, 1, false, L / std::sqrt(c2)},
      {0.5, 2.0, 1, false, L * std::sqrt(2.0) / std::sqrt(c2)},
      {3.0, 1.0, 1, false, L * L / (std::sqrt(c2) * 3.0)},
      {0.5, 1.0, 1, true, L / std::sqrt(2.0 * c2)},
      {0.5, 1.0, 5, false, std::sqrt(L * L * 0.75 * rho / d11)},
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
    if (r.skew)
      tk::lbst_nodes({{0, 0, 0}, {L, 0, 0}, {2 * L, L, 0}, {L, L, 0}});
    else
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

namespace {

// The largest eigenvalue of the symmetric matrix a (n x n, row by row),
// by Jacobi rotations.
double largest_eigenvalue(std::vector<double> a, int n) {
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0.0, diag = 0.0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) (i == j ? diag : off) += a[i * n + j] * a[i * n + j];
    if (off <= 1e-28 * diag) break;
    for (int p = 0; p < n; ++p)
      for (int q = p + 1; q < n; ++q) {
        const double apq = a[p * n + q];
        if (std::abs(apq) < 1e-300) continue;
        const double th = (a[q * n + q] - a[p * n + p]) / (2.0 * apq);
        const double t = (th >= 0 ? 1.0 : -1.0) / (std::abs(th) + std::sqrt(th * th + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int k = 0; k < n; ++k) {
          const double akp = a[k * n + p], akq = a[k * n + q];
          a[k * n + p] = c * akp - s * akq;
          a[k * n + q] = s * akp + c * akq;
        }
        for (int k = 0; k < n; ++k) {
          const double apk = a[p * n + k], aqk = a[q * n + k];
          a[p * n + k] = c * apk - s * aqk;
          a[q * n + k] = s * apk + c * aqk;
        }
      }
  }
  double l = 0.0;
  for (int i = 0; i < n; ++i) l = std::max(l, a[i * n + i]);
  return l;
}

// The stable increment 2 / sqrt(lambda_max) of the set's stiffness (central
// differences of its internal forces about the reference) over its lumped
// masses.
double stable_increment(ele25_set& s, double stm, double stb) {
  const int npoin = ctrl_db::npoin, n = 3 * npoin;
  rmat ymass(3, npoin);
  double sumat = 0.0;
  luma25(s.head.get(), ymass, sumat);
  std::vector<double> k(std::size_t(n) * std::size_t(n));
  const double h = 1e-6;
  for (int col = 0; col < n; ++col) {
    rvec f[2];
    for (int side = 0; side < 2; ++side) {
      npo_db::coora = npo_db::coord;
      npo_db::coora(col % 3 + 1, col / 3 + 1) += side == 0 ? h : -h;
      npo_db::resid = rmat(3, npoin);
      int ierr = 0;
      resv25(s, npo_db::iffix, npo_db::coora, npo_db::resid, s.logst, ierr, 0.0, false, false, npo_db::coorb,
             npo_db::coort, npo_db::ifact, s.nbs, s.bhead.get(), stm, stb);
      f[side] = rvec(n);
      for (int i = 0; i < n; ++i) f[side](i + 1) = npo_db::resid(i % 3 + 1, i / 3 + 1);
    }
    for (int i = 0; i < n; ++i) k[std::size_t(i * n + col)] = (f[0](i + 1) - f[1](i + 1)) / (2.0 * h);
  }
  std::vector<double> a(k.size());
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      a[std::size_t(i * n + j)] = 0.5 * (k[std::size_t(i * n + j)] + k[std::size_t(j * n + i)]) /
                                  std::sqrt(ymass(i % 3 + 1, i / 3 + 1) * ymass(j % 3 + 1, j / 3 + 1));
  return 2.0 / std::sqrt(largest_eigenvalue(a, n));
}

}  // namespace

TEST_F(BsqMassStep, TheIncrementIsBelowTheStabilityLimitOfTheElement) {
  // 0.9 times the increment (the largest DTSCAL accepted without a warning)
  // stays below 2 / sqrt(lambda_max) of the element's own stiffness over
  // its lumped masses, for single free elements (square, long, skewed,
  // trapezoid, irregular, kite) of sheets from thin to thicker than the
  // element, isotropic and with the orthotropic path (type 5, the same
  // membrane stiffness), and for a distorted 3 x 3 patch. A free square
  // reaches its limit L / (c sqrt(1 + nu)) (the dilatation mode, c^2 = E /
  // (rho (1 - nu^2))) exactly.
  const double e = 210000.0, nu = 0.3, rho = 7.8e-9;
  const double shapes[][4][2] = {
      {{0, 0}, {1, 0}, {1, 1}, {0, 1}},       {{0, 0}, {4, 0}, {4, 1}, {0, 1}},
      {{0, 0}, {1, 0}, {2, 1}, {1, 1}},       {{0, 0}, {2, 0}, {1.5, 1}, {0.5, 1}},
      {{0, 0}, {1, 0.2}, {1.3, 1.1}, {-0.2, 0.8}}, {{0, 0}, {1, 0}, {0.7, 0.5}, {0, 1}},
  };
  for (int mt : {1, 5})
    for (double t : {0.1, 0.9, 1.0, 3.0})
      for (int sh = 0; sh <= 6; ++sh) {
        SCOPED_TRACE(testing::Message() << "type " << mt << " t " << t << " shape " << sh);
        tk::reset_all();
        ctrl_db::mscal = 1.0;
        mat_dba::mater& m = tk::add_elastic1(1, e, nu, rho);
        mat_dba::section& sec = tk::lbst_shell2(m, 3, t, 0, 1e10);
        sec.rprop(3) = 1000.0;
        if (mt == 5) {
          const double d = e / (1 - nu * nu);
          sec.rprop(5) = t * d;
          sec.rprop(6) = t * nu * d;
          sec.rprop(7) = t * d;
          sec.rprop(8) = t * e / (2 * (1 + nu));
        }
        std::vector<std::array<double, 3>> pts;
        std::vector<tk::bsq_elem> es;
        if (sh < 6) {
          for (int k = 0; k < 4; ++k) pts.push_back({shapes[sh][k][0], shapes[sh][k][1], 0.0});
          es.push_back({1, {1, 2, 3, 4}, 1});
        } else {
          for (int j = 0; j <= 3; ++j)
            for (int i = 0; i <= 3; ++i) pts.push_back({i + (i == 1 && j == 1 ? 0.2 : 0.0), j - (i == 2 && j == 2 ? 0.15 : 0.0), 0.0});
          for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
              const int n = 1 + i + 4 * j;
              es.push_back({1 + i + 3 * j, {n, n + 1, n + 5, n + 4}, 1});
            }
        }
        tk::lbst_nodes(pts);
        ele25_set& s = tk::bsq_set("A", es);
        s.logst = false;
        tk::bsq_geometry(s);
        m.mtype = mt;
        double dt = 1.0;
        delt25(s.nelem, s.head.get(), dt, npo_db::coord);
        m.mtype = 1;  // the forces take the isotropic law
        const double limit = stable_increment(s, 0.15, 0.05);
        EXPECT_LT(0.9 * dt, limit);
        if (mt == 1 && sh == 0 && t < 1.0) {
          EXPECT_NEAR(limit, std::sqrt(rho * (1.0 - nu * nu) / e) / std::sqrt(1.0 + nu), 1e-4 * limit);
        }
      }
}
