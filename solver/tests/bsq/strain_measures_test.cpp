// BSQ strain measures and membrane operator: an undeformed patch, a rigid
// rotation, a strip bent into a cylinder, a fold through half a turn and
// the membrane operator of a flat rectangle; the angles' arctangent.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "bsq/ele25_db.h"
#include "bsq_fixture.h"
#include "lbst/lbst_patch_fixture.h"
#include "lbst/rotation_free_kernels.h"
#include "mainp/npo_db.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele25_db;
namespace tk = vosk::testkit;

namespace {

constexpr double spi = 3.141592653589793;

class BsqStrains : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    tk::lbst_shell2(tk::add_elastic1(1, 1000.0, 0.25), 3, 0.1, 0, 0.0);
  }
  void TearDown() override { tk::reset_all(); }
  // A 3 x 3 patch of elements on a 4 x 4 grid of nodes, spacing 1 x 0.8,
  // lifted to z = f(x, y); node (i, j) is 1 + i + 4 j. The local axes are
  // the projections of X (t1 = t2 x n) and Y (t2: LOCAL 2).
  static ele25_set& grid(double (*f)(double, double)) {
    std::vector<std::array<double, 3>> pts;
    for (int j = 0; j <= 3; ++j)
      for (int i = 0; i <= 3; ++i) pts.push_back({double(i), 0.8 * j, f(i, 0.8 * j)});
    tk::lbst_nodes(pts);
    std::vector<tk::bsq_elem> es;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const int n = 1 + i + 4 * j;
        es.push_back({1 + i + 3 * j, {n, n + 1, n + 5, n + 4}});
      }
    ele25_set& s = tk::bsq_set("A", es);
    s.locax = 2;
    tk::bsq_geometry(s);
    return s;
  }
};

double dome(double x, double y) { return 0.05 * x * x - 0.03 * x * y + 0.02 * y * y; }

}  // namespace

TEST_F(BsqStrains, AnUndeformedPatchGivesTheReferenceValues) {
  ele25_set& s = grid(dome);
  for (int p = 1; p <= 9; ++p) {
    SCOPED_TRACE(p);
    ele25& e = tk::bsq_at(s, p);
    const strain25 w = tk::bsq_strains(e, npo_db::coord);
    EXPECT_NEAR(w.lb, 1.0, 1e-14);
    EXPECT_NEAR(w.stran(1), 1.0, 1e-14);
    EXPECT_NEAR(w.stran(2), 1.0, 1e-14);
    EXPECT_NEAR(w.stran(3), 0.0, 1e-14);
    for (int j = 1; j <= 4; ++j) EXPECT_NEAR(e.gamma(j), 0.0, 1e-14);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_NEAR(w.stran(3 + k), e.stra0(k), 1e-13);
      EXPECT_NEAR(w.stran(6 + k), 0.0, 1e-14);
    }
  }
  // The element's own (bilinear) geometry sees the twist of the dome alone:
  // the boundary integral of 2 x,12 counted twice gives -2 z,xy = 0.06 in
  // the middle element (up to its tilt), and no x,11 or x,22.
  const ele25& mid = tk::bsq_at(s, 5);
  EXPECT_NEAR(mid.stra0(1), 0.0, 5e-3);
  EXPECT_NEAR(mid.stra0(2), 0.0, 5e-3);
  EXPECT_NEAR(mid.stra0(3), 0.06, 2e-3);
}

TEST_F(BsqStrains, ARigidRotationChangesNoMeasure) {
  ele25_set& s = grid(dome);
  // Bend the patch first (z += 0.2 x^2), so that the side angles are not 0.
  rmat bent = npo_db::coord;
  for (int n = 1; n <= ctrl_db::npoin; ++n) bent(3, n) += 0.2 * bent(1, n) * bent(1, n);
  // A finite rotation about the axis (1, 2, 2) / 3 by 1.1 radians.
  const double ax[3] = {1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0}, th = 1.1;
  const double c = std::cos(th), sn = std::sin(th);
  double r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double k = i == j ? c : 0.0;
      const double cross = (i == 0 && j == 1) ? -ax[2] : (i == 1 && j == 0) ? ax[2] : (i == 0 && j == 2) ? ax[1]
                           : (i == 2 && j == 0) ? -ax[1] : (i == 1 && j == 2) ? -ax[0] : (i == 2 && j == 1) ? ax[0] : 0.0;
      r[i][j] = k + sn * cross + (1 - c) * ax[i] * ax[j];
    }
  rmat turned = bent;
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int i = 0; i < 3; ++i) {
      double v = 0.0;
      for (int j = 0; j < 3; ++j) v += r[i][j] * bent(j + 1, n);
      turned(i + 1, n) = v;
    }
  for (int p = 1; p <= 9; ++p) {
    SCOPED_TRACE(p);
    ele25& e = tk::bsq_at(s, p);
    const strain25 a = tk::bsq_strains(e, bent);
    const fvec<double, 4> ga = e.gamma;
    const strain25 b = tk::bsq_strains(e, turned);
    for (int k = 1; k <= 9; ++k) EXPECT_NEAR(b.stran(k), a.stran(k), 1e-12) << k;
    for (int j = 1; j <= 4; ++j) EXPECT_NEAR(e.gamma(j), ga(j), 1e-12) << j;
    EXPECT_NEAR(b.lb, a.lb, 1e-13);
  }
}

TEST_F(BsqStrains, AStripBentIntoACylinder) {
  // Five a x b rectangles in a row along X; the strip is bent about Y
  // towards its normal +Z so that every element stays a flat a x b
  // rectangle: the nodes lie at the angles k D on a circle of radius R with
  // chords a = 2 R sin(D / 2). Every kink between neighbours is D.
  const double a = 0.5, b = 0.3, R = 2.0, dphi = 2.0 * std::asin(a / (2.0 * R));
  std::vector<std::array<double, 3>> flat, curved;
  for (int j = 0; j <= 1; ++j)
    for (int k = 0; k <= 5; ++k) {
      flat.push_back({a * k, b * j, 0.0});
      const double phi = dphi * (k - 2.5);
      curved.push_back({R * std::sin(phi), b * j, R * (1.0 - std::cos(phi))});
    }
  tk::lbst_nodes(flat);
  std::vector<tk::bsq_elem> es;
  for (int k = 0; k < 5; ++k) es.push_back({k + 1, {1 + k, 2 + k, 8 + k, 7 + k}});
  ele25_set& s = tk::bsq_set("A", es);
  tk::bsq_geometry(s);
  rmat x(3, 12);
  for (int n = 1; n <= 12; ++n)
    for (int d = 1; d <= 3; ++d) x(d, n) = curved[std::size_t(n - 1)][std::size_t(d - 1)];
  for (int p = 2; p <= 4; ++p) {  // the interior elements
    SCOPED_TRACE(p);
    ele25& e = tk::bsq_at(s, p);
    const strain25 w = tk::bsq_strains(e, x);
    EXPECT_NEAR(w.lb, 1.0, 1e-13);
    EXPECT_NEAR(e.gamma(2), 0.5 * dphi, 1e-13);  // half of each kink
    EXPECT_NEAR(e.gamma(4), 0.5 * dphi, 1e-13);
    // The flat element has no curvature of its own; the kinks give
    // -(2 b 2 gamma + 2 b 2 gamma) / (a b) = -2 D / a.
    for (int k = 4; k <= 6; ++k) EXPECT_NEAR(w.stran(k), 0.0, 1e-13) << k;
    EXPECT_NEAR(w.stran(7), -2.0 * dphi / a, 1e-12);
    EXPECT_NEAR(w.stran(8), 0.0, 1e-13);
    EXPECT_NEAR(w.stran(9), 0.0, 1e-13);
    // A uniform bending leaves nothing to stabilise.
    for (int j = 1; j <= 4; ++j) EXPECT_NEAR(w.strag(j), 0.0, 1e-12) << j;
  }
}

TEST_F(BsqStrains, AFoldPassingHalfATurnStaysContinuous) {
  // Two unit squares on the side x = 1; the second is turned about the side
  // towards the first's normal in steps of 0.1 pi up to 1.3 pi.
  tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
  ele25_set& s = tk::bsq_set("A", {{1, {1, 2, 3, 4}}, {2, {2, 5, 6, 3}}});
  tk::bsq_geometry(s);
  ele25& e = tk::bsq_at(s, 1);
  ASSERT_DOUBLE_EQ(e.ci(2), 0.5);
  rmat x = npo_db::coord;
  for (int step = 1; step <= 13; ++step) {
    const double phi = 0.1 * spi * step;
    for (int n : {5, 6}) {
      x(1, n) = 1.0 + std::cos(phi);
      x(3, n) = std::sin(phi);
    }
    tk::bsq_strains(e, x);
    EXPECT_NEAR(e.gamma(2) / e.ci(2), phi, 1e-12) << step;
  }
  // The branch changes once the angle is more than pi - 1e-7 away from the
  // last value: an angle of pi seen from 5e-8 is taken as -pi, from 2e-7 it
  // stays pi; -pi seen from -5e-8 is taken as pi.
  EXPECT_DOUBLE_EQ(atan4(0.0, -1.0, 0.0, 5e-8), -spi);
  EXPECT_DOUBLE_EQ(atan4(0.0, -1.0, 0.0, 2e-7), spi);
  EXPECT_DOUBLE_EQ(atan4(-0.0, -1.0, 0.0, -5e-8), spi);
}

TEST_F(BsqStrains, TheMembraneOperatorOfAFlatRectangle) {
  // Rectangle 2 x 1: the side points' operators averaged give the centre's
  // derivatives dN/dx = (-1, 1, 1, -1) / 4 and dN/dy = (-1, -1, 1, 1) / 2.
  tk::lbst_nodes({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
  ele25_set& s = tk::bsq_set("A", {{1, {1, 2, 3, 4}}});
  tk::bsq_geometry(s);
  ele25& e = tk::bsq_at(s, 1);
  const strain25 w = tk::bsq_strains(e, npo_db::coord);
  double bmem[3 * 12 * 3];
  fmat4<double, 3, 4, 3, 4> bb{};
  bmem25(e.cartd, bmem, bb, w.t, e.area, 12);
  auto at = [&](int d, int a, int k) { return bmem[(d - 1) + 3 * (a - 1) + 36 * (k - 1)]; };
  const double dx[4] = {-0.25, 0.25, 0.25, -0.25}, dy[4] = {-0.5, -0.5, 0.5, 0.5};
  for (int a = 1; a <= 4; ++a) {
    SCOPED_TRACE(a);
    const double want[3][3] = {{dx[a - 1], 0, 0}, {0, dy[a - 1], 0}, {dy[a - 1], dx[a - 1], 0}};
    for (int k = 1; k <= 3; ++k)
      for (int d = 1; d <= 3; ++d) EXPECT_NEAR(at(d, a, k), want[k - 1][d - 1], 1e-15) << k << " " << d;
  }
  for (int a = 5; a <= 12; ++a)
    for (int k = 1; k <= 3; ++k)
      for (int d = 1; d <= 3; ++d) EXPECT_EQ(at(d, a, k), 0.0);
  // Side point 1 (eta = -1): dN/dx = (-1, 1, 0, 0) / 2, so its deviation in
  // E11 is (-1, 1, -1, 1) / 4 along X.
  const double dev[4] = {-0.25, 0.25, -0.25, 0.25};
  for (int a = 1; a <= 4; ++a) {
    EXPECT_NEAR(bb(1, a, 1, 1), dev[a - 1], 1e-15);
    EXPECT_NEAR(bb(2, a, 1, 1), 0.0, 1e-15);
  }
}

// The Hencky shear of the membrane stabilisation: against the closed form
// 2 E12 = 2 ln(l1 / l2) cos(a) sin(a) of a metric with principal stretches
// l1, l2 along the angle a, and bit for bit against lgst14's; a metric
// with a negative eigenvalue gives false and leaves e12 alone.
TEST(BsqHenckyShear, TheClosedFormAndTheBitsOfTheFullLogarithmicStrain) {
  struct metric {
    double l1, l2, a;
  };
  const metric cases[] = {{1.2, 0.9, 0.3},  {0.8, 1.1, 1.2},          {1.05, 1.05, 0.7},
                          {1.3, 0.7, 0.0},  {1.0, 1.0 + 1e-9, 0.5},   {1.1, 0.95, -2.0}};
  for (const metric& c : cases) {
    const double co = std::cos(c.a), si = std::sin(c.a), q1 = c.l1 * c.l1, q2 = c.l2 * c.l2;
    const double m[3] = {q1 * co * co + q2 * si * si, q1 * si * si + q2 * co * co, (q1 - q2) * co * si};
    double e12 = -7.0;
    ASSERT_TRUE(hencky_shear25(m, true, e12)) << c.l1 << " " << c.l2;
    EXPECT_NEAR(e12, 2.0 * std::log(c.l1 / c.l2) * co * si, 1e-12) << c.l1 << " " << c.l2 << " " << c.a;
    double full[3] = {m[0], m[1], m[2]}, r1 = 1.0, r2 = 0.0, lam[2] = {1.0, 1.0};
    int err = 0;
    lgst14(full, r1, r2, lam, "TEST", err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(e12, full[2]) << c.l1 << " " << c.l2 << " " << c.a;
    double kept = -7.0;
    EXPECT_TRUE(hencky_shear25(m, false, kept));
    EXPECT_EQ(kept, -7.0);
  }
  const double bad[3] = {1.0, 1.0, 2.0};  // eigenvalues 3 and -1
  double e12 = -7.0;
  EXPECT_FALSE(hencky_shear25(bad, true, e12));
  EXPECT_FALSE(hencky_shear25(bad, false, e12));
  EXPECT_EQ(e12, -7.0);
}

// The special values (the first 19) and a fixed draw of bit patterns over
// every exponent.
static std::vector<double> special_and_drawn() {
  const double inf = std::numeric_limits<double>::infinity(), tiny = std::numeric_limits<double>::denorm_min();
  const double big = std::numeric_limits<double>::max(), least = std::numeric_limits<double>::min();
  std::vector<double> v = {0.0, -0.0, 1.0, -1.0, 0.5, -3.0, inf, -inf, tiny, -tiny, least, -least, big, -big,
                           1e-300, -1e300, 3.141592653589793, std::bit_cast<double>(0x7ff8000000000001ull),
                           std::bit_cast<double>(0xfff4000000000abcull)};
  std::uint64_t draw = 0x9e3779b97f4a7c15ull;
  for (int i = 0; i < 2000; ++i) {
    draw = draw * 6364136223846793005ull + 1442695040888963407ull;
    v.push_back(std::bit_cast<double>(draw));
  }
  return v;
}

// The angles' arctangent against the library's atan2, bit for bit: signed
// zeros, infinities, not-a-numbers with payloads, the smallest numbers, an
// underflowing quotient, the four quadrants, and a fixed draw of bit
// patterns over every exponent.
TEST(BsqAngles, TheArctangentIsTheLibrarysBitForBit) {
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  const std::vector<double> v = special_and_drawn();
  for (std::size_t i = 0; i < v.size(); ++i)
    for (std::size_t j = 0; j < v.size(); j += (i < 19 ? 1 : 97)) {
      volatile double y = v[i], x = v[j];  // (not folded by the compiler)
      const double want = std::atan2(y, x);
      ASSERT_EQ(bits(atan2_core(y, x)), bits(want)) << i << " " << j << " " << y << " " << x;
    }
}

// The logarithm of the Hencky shear, the library's bit for bit: on the same
// values (negative numbers, zeros and not-a-numbers included) and on the
// numbers next to 1, where the result is smallest.
TEST(BsqAngles, TheLogarithmIsTheLibrarysBitForBit) {
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  std::vector<double> v = special_and_drawn();
  for (double x = 1.0, y = 1.0; v.size() < 2100; x = std::nextafter(x, 2.0), y = std::nextafter(y, 0.0)) {
    v.push_back(x);
    v.push_back(y);
  }
  for (std::size_t i = 0; i < v.size(); ++i) {
    volatile double x = v[i];  // (not folded by the compiler)
    const double want = std::log(x);
    ASSERT_EQ(bits(log_core(x)), bits(want)) << i << " " << x;
  }
}
