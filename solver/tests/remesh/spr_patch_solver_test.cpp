// The patch arrays and their numerical services: the enlarged bounding box,
// patch-local coordinates and their bounds, the singular value decomposition
// and the least-squares solve against fits worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "remesh/spr_constants.h"
#include "remesh/spr_elem_type_db.h"
#include "remesh/spr_type_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace st = vosk::spr_type_db;

namespace {

// A matrix and its storage.
struct mat {
  std::vector<double> d;
  st::mview v;
  mat(int m, int n) : d(std::size_t(m) * n, 0.0), v{d.data(), m, n} {}
};

struct svd {
  mat u, v;
  std::vector<double> w;
  int m, n;
  svd(const mat& a, int m_, int n_) : u(a), v(n_, n_), w(n_), m(m_), n(n_) {
    u.v.p = u.d.data();
    st::svdc_factor(u.v, m, n, w.data(), v.v);
  }
  std::vector<double> solve(const std::vector<double>& b) {
    std::vector<double> x(n);
    st::svdc_back_subst(u.v, w.data(), v.v, m, n, b.data(), x.data());
    return x;
  }
};

// U diag(w) V^T equals a, and U and V have orthonormal columns.
void expect_factorisation(const mat& a, svd& s, double tol) {
  for (int i = 1; i <= s.m; ++i)
    for (int j = 1; j <= s.n; ++j) {
      double r = 0.0;
      for (int k = 1; k <= s.n; ++k) r += s.u.v(i, k) * s.w[k - 1] * s.v.v(j, k);
      EXPECT_NEAR(r, a.v(i, j), tol) << i << "," << j;
    }
  for (int p = 1; p <= s.n; ++p) {
    EXPECT_GE(s.w[p - 1], 0.0);
    for (int q = 1; q <= s.n; ++q) {
      double uu = 0.0, vv = 0.0;
      for (int i = 1; i <= s.m; ++i) uu += s.u.v(i, p) * s.u.v(i, q);
      for (int i = 1; i <= s.n; ++i) vv += s.v.v(i, p) * s.v.v(i, q);
      EXPECT_NEAR(uu, p == q ? 1.0 : 0.0, 1e-13);
      EXPECT_NEAR(vv, p == q ? 1.0 : 0.0, 1e-13);
    }
  }
}

// Rows (1, x, ...) at x = 0, 1, 2, 3 and the values 1, 3, 4, 4: the straight
// line fit is 1.5 + x (normal equations [4 6; 6 14] c = [12; 23]).
const std::vector<double> xs = {0, 1, 2, 3}, ys = {1, 3, 4, 4};

}  // namespace

TEST(SprSvd, RandomMatricesAreReproduced) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int trial = 0; trial < 5; ++trial) {
    mat a(12, 6);
    for (double& e : a.d) e = u(gen);
    svd s(a, 12, 6);
    expect_factorisation(a, s, 1e-13);
  }
  // A zero first column and a square matrix take the other branches of the
  // splitting and the reduction.
  mat z(4, 3);
  const double zd[12] = {0, 0, 0, 0, 1, 2, 3, 4, 2, -1, 0, 5};
  for (int k = 0; k < 12; ++k) z.d[k] = zd[k];
  svd sz(z, 4, 3);
  expect_factorisation(z, sz, 1e-13);
  mat q(3, 3);
  const double qd[9] = {2, 0, 0, 1, 3, 0, 0, 1, 4};
  for (int k = 0; k < 9; ++k) q.d[k] = qd[k];
  svd sq(q, 3, 3);
  expect_factorisation(q, sq, 1e-13);
}

TEST(SprSvd, LeastSquaresFitsWorkedOutByHand) {
  mat a(4, 2);
  for (int i = 1; i <= 4; ++i) {
    a.v(i, 1) = 1.0;
    a.v(i, 2) = xs[i - 1];
  }
  svd s(a, 4, 2);
  const auto c = s.solve(ys);
  EXPECT_NEAR(c[0], 1.5, 1e-14);
  EXPECT_NEAR(c[1], 1.0, 1e-14);

  // Columns (1, x, 2x): rank 2. One singular value comes out zero or tiny;
  // with it set to zero the solve gives the minimum-norm solution, c0 = 1.5
  // and (c1, c2) the shortest pair with c1 + 2 c2 = 1, (0.2, 0.4).
  mat r(4, 3);
  for (int i = 1; i <= 4; ++i) {
    r.v(i, 1) = 1.0;
    r.v(i, 2) = xs[i - 1];
    r.v(i, 3) = 2.0 * xs[i - 1];
  }
  svd sr(r, 4, 3);
  expect_factorisation(r, sr, 1e-13);
  double wmax = 0.0;
  int tiny = 0;
  for (double w : sr.w) wmax = std::max(wmax, w);
  for (double& w : sr.w)
    if (w < 1e-12 * wmax) {
      ++tiny;
      w = 0.0;
    }
  ASSERT_EQ(tiny, 1);
  const auto cr = sr.solve(ys);
  EXPECT_NEAR(cr[0], 1.5, 1e-13);
  EXPECT_NEAR(cr[1], 0.2, 1e-13);
  EXPECT_NEAR(cr[2], 0.4, 1e-13);

  // Only exact zeros are ignored: a tiny value left in place is divided by.
  svd st2(r, 4, 3);
  for (double& w : st2.w)
    if (w < 1e-12 * wmax) w = 1e-30;
  const auto cb = st2.solve({1.0, 3.0, 4.0, 4.5});
  EXPECT_GT(std::abs(cb[1]) + std::abs(cb[2]), 1e3);

  tk::card_deck deck("");
  const auto stop = tk::catch_stop([] {
    mat w(2, 3);
    std::vector<double> sv(3);
    mat v(3, 3);
    st::svdc_factor(w.v, 2, 3, sv.data(), v.v);
  });
  EXPECT_TRUE(stop.stopped);
  EXPECT_NE(stop.message.find("Fewer equations than unknowns, svdc_factor"), std::string::npos);
  EXPECT_NE(stop.screen.find("Fatal error"), std::string::npos);
}

namespace {

class SprPatchBox : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
  imat nodes{4, 2};
  rmat x{2, 6};
  void SetUp() override {
    ctrl_db::ndime = 2;
    spr_elem_type_db::set_elem_type_info(2);
    // Two quadrilaterals [0,1]x[0,1] and [1,2]x[0,1].
    const int c[8] = {1, 2, 5, 4, 2, 3, 6, 5};
    for (int k = 0; k < 8; ++k) nodes.flat(k) = c[k];
    const double xy[12] = {0, 0, 1, 0, 2, 0, 0, 1, 1, 1, 2, 1};
    for (int k = 0; k < 12; ++k) x.flat(k) = xy[k];
  }
};

}  // namespace

TEST_F(SprPatchBox, BoundsAreTheNodeBoxWidenedByATenth) {
  const int members[3] = {1, 0, 2};
  double lo[2], hi[2];
  int nqp = 0;
  st::determine_scp_bounds(3, members, nodes, x, lo, hi, nqp);
  EXPECT_EQ(nqp, 8);
  EXPECT_NEAR(lo[0], -0.2, 1e-15);
  EXPECT_NEAR(hi[0], 2.2, 1e-15);
  EXPECT_NEAR(lo[1], -0.1, 1e-15);
  EXPECT_NEAR(hi[1], 1.1, 1e-15);

  // All nodes of the patch on y = 0.
  for (int n = 4; n <= 6; ++n) x(2, n) = 0.0;
  const auto r = tk::catch_stop([&] { st::determine_scp_bounds(3, members, nodes, x, lo, hi, nqp); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.message.find("Invalid patch in determine_scp_bounds"), std::string::npos);
  EXPECT_NE(r.screen.find("Error, patch "), std::string::npos);
  EXPECT_NE(r.screen.find(" has a zero dimension"), std::string::npos);
  EXPECT_NE(r.screen.find("Max bounds are: "), std::string::npos);
  EXPECT_NE(r.screen.find("Min bounds are: "), std::string::npos);
}

TEST_F(SprPatchBox, LocalCoordinatesAndTheirBounds) {
  // The box [-0.2, 2.2] x [-0.1, 1.1] of the two elements.
  const double lo[2] = {-0.2, -0.1}, hi[2] = {2.2, 1.1};
  double p[2];
  struct probe {
    int shap;
    double x, y;
    double p1, p2;        // expected local coordinates when accepted
    std::string message;  // the stop text, empty when accepted
  };
  const std::string box_out = "Patch map out of bounds, get_scp_pt_at_xyz";
  const std::string below = "Patch map out of bounds, Get_SCP_Pt_at_xyz";
  const std::vector<probe> probes = {
      {3, -0.2, 1.1, -1.0, 1.0, ""},   // on the enlarged box's corner
      {3, 1.0, 0.5, 0.0, 0.0, ""},     // centre
      {3, -0.21, 0.5, 0, 0, box_out},  // below
      {3, 1.0, 1.2, 0, 0, box_out},    // above
      {2, -0.2, -0.1, 0.0, 0.0, ""},   // the box's lowest corner
      {2, 2.2, 1.1, 0.5, 0.5, ""},     // highest corner: sum exactly 1
      {2, 4.6, -0.1, 1.0, 0.0, ""},    // above in x alone, sum 1
      {2, 1.0, -0.11, 0, 0, below},
      {2, 4.6, 0.0, 0, 0, box_out},    // above, sum beyond 1
  };
  for (const auto& q : probes) {
    tk::card_deck fresh("");  // a stop closes the run log: a fresh one each
    ctrl_db::ndime = 2;
    st::scp_shap = q.shap;
    const double xyz[2] = {q.x, q.y};
    const auto r = tk::catch_stop([&] { st::get_scp_pt_at_xyz(xyz, lo, hi, p); });
    SCOPED_TRACE("shape " + std::to_string(q.shap) + " at " + std::to_string(q.x) + ", " + std::to_string(q.y));
    if (q.message.empty()) {
      ASSERT_FALSE(r.stopped) << r.message;
      EXPECT_NEAR(p[0], q.p1, 1e-15);
      EXPECT_NEAR(p[1], q.p2, 1e-15);
    } else {
      EXPECT_TRUE(r.stopped);
      EXPECT_NE(r.message.find(q.message), std::string::npos) << r.message;
    }
  }
  tk::card_deck fresh("");
  ctrl_db::ndime = 2;
  st::scp_shap = 0;
  const double xyz[2] = {1.0, 0.5};
  const auto r = tk::catch_stop([&] { st::get_scp_pt_at_xyz(xyz, lo, hi, p); });
  EXPECT_NE(r.message.find("Shape error in get_scp_pt_at_xyz"), std::string::npos);
  EXPECT_NE(r.screen.find("Error, no conversion for shape "), std::string::npos);
}

TEST_F(SprPatchBox, BasisSizeAndPatchArrays) {
  spr_constants::scp_n_default = 6;
  spr_constants::scp_shap_default = 3;
  int ierror = -1;
  st::set_scp_type_data(5, ierror, 2);
  EXPECT_EQ(ierror, 1);
  EXPECT_EQ(st::scp_shap, 0);
  st::set_scp_type_data(6, ierror, 2);
  EXPECT_EQ(ierror, 0);
  EXPECT_EQ(st::scp_shap, 3);

  st::allocate_patch_arrays(24, 5);
  EXPECT_EQ(st::patch_p.rows, 24);
  EXPECT_EQ(st::patch_p.cols, 6);
  EXPECT_EQ(st::patch_dat.cols, 5);
  EXPECT_EQ(st::patch_fit.rows, 6);
  EXPECT_EQ(st::patch_sq.cols, 6);
  st::patch_p(24, 6) = 7.0;
  EXPECT_NE(tk::catch_stop([] { st::allocate_patch_arrays(8, 5); }).screen.find("warning: patch arrays already allocated"),
            std::string::npos);
  EXPECT_EQ(st::patch_p.rows, 24);
  st::deallocate_patch_arrays();
  EXPECT_FALSE(st::patch_alloc_status);
  EXPECT_NE(tk::catch_stop([] { st::deallocate_patch_arrays(); }).screen.find("warning: patch arrays already deallocated"),
            std::string::npos);
  // A smaller patch next reuses the storage and starts from zeros.
  st::allocate_patch_arrays(8, 5);
  EXPECT_EQ(st::patch_p.rows, 8);
  EXPECT_EQ(st::patch_p(8, 6), 0.0);
}
