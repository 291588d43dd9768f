// The assumed-strain matrices of SSOLAG are the exact derivatives of the
// strain values they stand for, and the stabilisation forces those of the
// stabilisation energies: checked against central differences (exact up to
// rounding, the values being quadratic in the coordinates) on a distorted
// element in a deformed position. Rigid translations give no shear, and
// zero stabilisation stresses no force.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "solag/solag_fixture.h"
#include "ssolag/ele23_db.h"
#include "ssolag/matrices23.h"

using namespace vosk;
using namespace vosk::ele23_db;
namespace tk = vosk::testkit;

namespace {

using coords = fmat<double, 3, 8>;

// A box 2 x 1.5 x 0.3 with its corners moved: the reference element.
coords distorted(double scale, int seed) {
  const auto b = tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 1.5, 0}, {0, 0, 0.3});
  coords x;
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 3; ++i)
      x(i, n) = b[std::size_t(n - 1)][std::size_t(i - 1)] + scale * std::sin(1.7 * n + 2.3 * i + seed);
  return x;
}

int face_node(int m, int f) { return f == 1 ? m : m + 4; }

struct values {
  const ele23& e;
  // q_a at mid-side point k of face f.
  void q(const coords& x, int a, int k, int f, double* v) const {
    for (int c = 1; c <= 3; ++c) {
      v[c - 1] = 0.0;
      for (int m = 1; m <= 4; ++m) v[c - 1] += x(c, face_node(m, f)) * e.cdq(m, a, k, f);
    }
  }
  static double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
  double c12(const coords& x, int k, int f) const {
    double q1[3], q2[3];
    q(x, 1, k, f, q1);
    q(x, 2, k, f, q2);
    return dot(q1, q2);
  }
  // C11/2, C22/2, C12 of face f.
  double metric(const coords& x, int comp, int f) const {
    double s = 0.0;
    for (int k = 1; k <= 4; ++k) {
      double q1[3], q2[3];
      q(x, 1, k, f, q1);
      q(x, 2, k, f, q2);
      const double v = comp == 1 ? dot(q1, q1) / 2 : comp == 2 ? dot(q2, q2) / 2 : dot(q1, q2);
      s += e.area(k, f) * v;
    }
    return s;
  }
  // The covariant shear at mid-side point k of face f: side vector times
  // thickness vector.
  double gamma(const coords& x, int k, int f) const {
    static constexpr int ends[4][2] = {{1, 4}, {1, 2}, {2, 3}, {4, 3}};
    const int from = face_node(ends[k - 1][0], f), to = face_node(ends[k - 1][1], f);
    double s = 0.0;
    for (int c = 1; c <= 3; ++c) {
      double t = 0.0;
      for (int n = 1; n <= 8; ++n) t += x(c, n) * e.nfdas(n, k, f);
      s += (x(c, to) - x(c, from)) / 2 * t;
    }
    return s;
  }
  // The local shears 13 (j = 1) and 23 (j = 2) of face f.
  double shear(const coords& x, int j, int f) const {
    const double gxi = (gamma(x, 2, f) + gamma(x, 4, f)) / 2, geta = (gamma(x, 1, f) + gamma(x, 3, f)) / 2;
    return e.jacin(1, j, f) * gxi + e.jacin(2, j, f) * geta;
  }
  double hourglass(const coords& x, int j, int f) const {
    return j == 1 ? gamma(x, 4, f) - gamma(x, 2, f) : gamma(x, 3, f) - gamma(x, 1, f);
  }
};

// d value / d x(c, n) by central differences.
double slope(const std::function<double(const coords&)>& value, coords x, int c, int n) {
  const double h = 1e-4, x0 = x(c, n);
  x(c, n) = x0 + h;
  const double up = value(x);
  x(c, n) = x0 - h;
  const double down = value(x);
  return (up - down) / (2 * h);
}

class SsolagStrainMatrices : public ::testing::Test {
 protected:
  void SetUp() override {
    const coords ref = distorted(0.15, 0);
    fmat<double, 3, 3> lb;
    lcsy23(lb, ref, 3, 0.3);
    int istop = 0;
    jacob23(e.cartd, e.dvol, ref, 1, istop, e.cdq, e.nfdas, lb, e.jacin, e.area);
    ASSERT_EQ(istop, 0);
    x = distorted(0.25, 5);  // the current position
    for (int f = 1; f <= 2; ++f) {
      for (int k = 1; k <= 4; ++k)
        for (int a = 1; a <= 2; ++a) {
          double v[3];
          values{e}.q(x, a, k, f, v);
          for (int c = 1; c <= 3; ++c) tq(c, a, k, f) = v[c - 1];
        }
      // The side and thickness vectors of the face's mid-side points.
      fmat<double, 3, 4> gas, tas;
      const int o = f == 1 ? 0 : 4;
      for (int c = 1; c <= 3; ++c) {
        gas(c, 1) = (x(c, 4 + o) - x(c, 1 + o)) / 2;
        gas(c, 2) = (x(c, 2 + o) - x(c, 1 + o)) / 2;
        gas(c, 3) = (x(c, 3 + o) - x(c, 2 + o)) / 2;
        gas(c, 4) = (x(c, 3 + o) - x(c, 4 + o)) / 2;
        for (int k = 1; k <= 4; ++k) {
          tas(c, k) = 0.0;
          for (int n = 1; n <= 8; ++n) tas(c, k) += x(c, n) * e.nfdas(n, k, f);
        }
      }
      bsma23(gas, tas, &e.nfdas(1, 1, f), bs[f - 1], &e.jacin(1, 1, f), f, bh[f - 1]);
    }
    bmat23q(e.cdq, bq, tq, bm, e.area);
  }
  ele23 e;
  coords x;
  fmat4<double, 3, 2, 4, 2> tq;
  fmat4<double, 3, 4, 3, 2> bq;
  fmat3<double, 12, 4, 2> bm;
  fmat3<double, 3, 8, 2> bs[2];
  fmat<double, 24, 2> bh[2];
};

}  // namespace

TEST_F(SsolagStrainMatrices, TheRowsAreTheDerivativesOfTheStrains) {
  const values v{e};
  const double tol = 1e-8;
  for (int f = 1; f <= 2; ++f)
    for (int n = 1; n <= 8; ++n)
      for (int c = 1; c <= 3; ++c) {
        SCOPED_TRACE(testing::Message() << "face " << f << " node " << n << " component " << c);
        const int m = f == 1 ? n : n - 4;  // face node, when n is on face f
        const bool on_face = m >= 1 && m <= 4;
        for (int comp = 1; comp <= 3; ++comp) {
          const double d = slope([&](const coords& y) { return v.metric(y, comp, f); }, x, c, n);
          EXPECT_NEAR(on_face ? bq(c, m, comp, f) : 0.0, d, tol) << "bq " << comp;
        }
        for (int k = 1; k <= 4; ++k) {
          const double d = slope([&](const coords& y) { return v.c12(y, k, f); }, x, c, n);
          EXPECT_NEAR(on_face ? bm(3 * (m - 1) + c, k, f) : 0.0, d, tol) << "bm " << k;
        }
        for (int j = 1; j <= 2; ++j) {
          const double ds = slope([&](const coords& y) { return v.shear(y, j, f); }, x, c, n);
          EXPECT_NEAR(bs[f - 1](c, n, j), ds, tol) << "bs " << j;
          const double dh = slope([&](const coords& y) { return v.hourglass(y, j, f); }, x, c, n);
          EXPECT_NEAR(bh[f - 1](3 * (n - 1) + c, j), dh, tol) << "bh " << j;
        }
      }
}

// The twin's form of the in-plane rows: each point's C12 row less the
// face's, the derivative of c12(k, f) - C12(f).
TEST_F(SsolagStrainMatrices, TheDeviationRowsOfTheTwin) {
  fmat4<double, 3, 4, 3, 2> bq2;
  fmat3<double, 12, 4, 2> dev;
  solid_shell::membrane_matrices(e.cdq, bq2, tq, dev, e.area, true);
  const values v{e};
  for (int f = 1; f <= 2; ++f)
    for (int k = 1; k <= 4; ++k)
      for (int m = 1; m <= 4; ++m)
        for (int c = 1; c <= 3; ++c) {
          const double d = slope([&](const coords& y) { return v.c12(y, k, f) - v.metric(y, 3, f); }, x, c,
                                 face_node(m, f));
          EXPECT_NEAR(dev(3 * (m - 1) + c, k, f), d, 1e-8) << f << k << m << c;
        }
}

TEST_F(SsolagStrainMatrices, ARigidTranslationGivesNoShear) {
  for (int f = 0; f < 2; ++f)
    for (int j = 1; j <= 2; ++j)
      for (int c = 1; c <= 3; ++c) {
        double sbs = 0.0, sbh = 0.0, scale = 0.0;
        for (int n = 1; n <= 8; ++n) {
          sbs += bs[f](c, n, j);
          sbh += bh[f](3 * (n - 1) + c, j);
          scale += std::abs(bh[f](3 * (n - 1) + c, j));
        }
        EXPECT_NEAR(sbs, 0.0, 1e-14 * scale) << f << j << c;
        EXPECT_NEAR(sbh, 0.0, 1e-14 * scale) << f << j << c;
      }
}

TEST_F(SsolagStrainMatrices, StabilisationForcesAreTheGradientsOfTheirEnergies) {
  // With the stresses eh held, the in-plane forces are the gradient of
  // sum eh(k, f) c12(k, f); the shear forces that of
  // sum_f (ji(1,1)^2 + ji(2,1)^2) eh(1, f) h1 + (ji(1,2)^2 + ji(2,2)^2) eh(2, f) h2.
  fmat<double, 4, 2> ehm{{0.3, -1.2, 0.7, 2.1, -0.4, 0.9, 1.6, -2.2}};
  fmat<double, 2, 2> ehs{{1.4, -0.6, 0.8, 2.5}};
  fmat3<double, 24, 2, 2> both;
  for (int f = 1; f <= 2; ++f)
    for (int j = 1; j <= 2; ++j)
      for (int r = 1; r <= 24; ++r) both(r, j, f) = bh[f - 1](r, j);
  const values v{e};
  auto membrane = [&](const coords& y) {
    double s = 0.0;
    for (int f = 1; f <= 2; ++f)
      for (int k = 1; k <= 4; ++k) s += ehm(k, f) * v.c12(y, k, f);
    return s;
  };
  auto shear = [&](const coords& y) {
    double s = 0.0;
    for (int f = 1; f <= 2; ++f) {
      const double w1 = e.jacin(1, 1, f) * e.jacin(1, 1, f) + e.jacin(2, 1, f) * e.jacin(2, 1, f);
      const double w2 = e.jacin(1, 2, f) * e.jacin(1, 2, f) + e.jacin(2, 2, f) * e.jacin(2, 2, f);
      s += w1 * ehs(1, f) * v.hourglass(y, 1, f) + w2 * ehs(2, f) * v.hourglass(y, 2, f);
    }
    return s;
  };
  fmat<double, 3, 8> sm{}, ss{};
  for (int n = 1; n <= 8; ++n)
    for (int c = 1; c <= 3; ++c) sm(c, n) = ss(c, n) = 0.5 * c - n;  // forces already there
  const fmat<double, 3, 8> before = sm;
  stbm23r(sm, bm, ehm);
  stbs23r(ss, both, ehs, e.jacin);
  for (int n = 1; n <= 8; ++n)
    for (int c = 1; c <= 3; ++c) {
      EXPECT_NEAR(sm(c, n) - before(c, n), slope(membrane, x, c, n), 1e-8) << n << c;
      EXPECT_NEAR(ss(c, n) - before(c, n), slope(shear, x, c, n), 1e-8) << n << c;
    }

  // No stabilisation stress, no force: the array stays as it was, to the bit.
  fmat<double, 3, 8> s0 = before;
  stbm23r(s0, bm, fmat<double, 4, 2>{});
  stbs23r(s0, both, fmat<double, 2, 2>{}, e.jacin);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(s0.v[i], before.v[i]) << i;
}
