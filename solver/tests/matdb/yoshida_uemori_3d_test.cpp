// 3-D Yoshida-Uemori return mapping: the first plastic step from a virgin
// history in closed form (both members), the non-hardening region, the
// switch to the second kinematic rate, the elastic band, repeatability and
// the failure protocol.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "matdb/mat_dba.h"
#include "matdb/solid_returns.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

constexpr double yu3_gm = 210000.0 / 2.6;
const double yu3_mises[9] = {1, -0.5, -0.5, 1, -0.5, 1, 3, 3, 3};
const double yu3_trial[6] = {300, -100, -200, 80, -40, 30};
// Y, b, C1, C2, m, B, Rsat, h, r0
constexpr double yu3_Y = 200, yu3_b = 40, yu3_c1 = 600, yu3_c2 = 250, yu3_m = 12, yu3_B = 320, yu3_rsat = 120,
                 yu3_h = 0.4;
const double yu3_props[9] = {yu3_Y, yu3_b, yu3_c1, yu3_c2, yu3_m, yu3_B, yu3_rsat, yu3_h, 2};

double yu3_mises_of(const double* s) {
  return std::sqrt(1.5 * (s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) +
                   3.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]));
}

struct yu3_call {
  double s[6];
  double efpst = -1, ep[6] = {0, 0, 0, 0, 0, 0};
  double a[6] = {0, 0, 0, 0, 0, 0}, b[6] = {0, 0, 0, 0, 0, 0}, q[6] = {0, 0, 0, 0, 0, 0};
  double rb = 0, rs = 2, mab = 0;
  bool flag = false;
  int ierr = 0;
  bool operator==(const yu3_call&) const = default;
};

using yu3_mapping = std::function<void(yu3_call&, const double* props)>;

yu3_mapping yu3_quadratic(std::optional<int> ielem = std::nullopt) {
  return [ielem](yu3_call& c, const double* props) {
    corr18yu(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.efpst, yu3_gm, props, yu3_mises, c.ierr, c.ep, c.a,
             c.b, c.q, c.rb, c.rs, c.mab, c.flag, ielem);
  };
}

yu3_mapping yu3_yoshida(const mater& m) {
  return [&m](yu3_call& c, const double* props) {
    corr18yu_yyf(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.efpst, yu3_gm, props, nullptr, c.ierr, c.ep, c.a,
                 c.b, c.q, c.rb, c.rs, c.mab, c.flag, m);
  };
}

std::unique_ptr<mater> yu3_material(double coef) {
  auto m = std::make_unique<mater>();
  m->propp = rvec(53);
  for (int k = 37; k <= 52; ++k) m->propp(k) = coef;
  return m;
}

yu3_call yu3_state(double scale = 1.0) {
  yu3_call c;
  for (int i = 0; i < 6; ++i) c.s[i] = scale * yu3_trial[i];
  return c;
}

}  // namespace

TEST(YoshidaUemori3D, FirstStepFromAVirginHistory) {
  // alpha = beta = 0: the denominator is P(n, n) K = 1.5 K for the Mises
  // function and one pass returns radially; alpha and beta grow along
  // s/f by 1.5 (C a + m b) dlam and 1.5 m b dlam, beta's Mises norm is
  // g = 1.5 m b dlam.
  const auto ones = yu3_material(1.0);  // the Yoshida function of the Mises stress
  struct row {
    const char* what;
    double R, r;
    bool inside;
  };
  const row rows[] = {
      {"inside the region", 0.0, 2.0, true},
      {"outside, R saturated", yu3_rsat, 0.1, false},
      {"outside, R growing", 60.0, 0.1, false},
  };
  for (const yu3_mapping& f : {yu3_quadratic(), yu3_yoshida(*ones)}) {
    for (const row& r : rows) {
      yu3_call c = yu3_state();
      c.rb = r.R;
      c.rs = r.r;
      f(c, yu3_props);
      const double fi = yu3_mises_of(yu3_trial);
      const double a = yu3_B + r.R - yu3_Y;
      const double K = 2 * yu3_gm + yu3_c1 * a + yu3_m * yu3_b;
      const double dl = (fi - yu3_Y) / (1.5 * K);
      ASSERT_TRUE(c.flag) << r.what;
      EXPECT_NEAR(c.efpst, dl, 1e-15) << r.what;
      EXPECT_EQ(c.mab, 0.0);
      const double g = 1.5 * yu3_m * yu3_b * dl;
      for (int i = 0; i < 6; ++i) {
        const double u = yu3_trial[i] / fi;
        const double alpha = 1.5 * (yu3_c1 * a + yu3_m * yu3_b) * dl * u, beta = 1.5 * yu3_m * yu3_b * dl * u;
        EXPECT_NEAR(c.a[i], alpha, 1e-10) << r.what;
        EXPECT_NEAR(c.b[i], beta, 1e-10) << r.what;
        EXPECT_NEAR(c.s[i], yu3_Y * u + alpha, 1e-9) << r.what;
        EXPECT_NEAR(c.ep[i], 3.0 * dl * u, 1e-14) << r.what;
        EXPECT_NEAR(c.q[i], r.inside ? 0.0 : (1.0 - (r.r + c.rs) / g) * beta, 1e-12) << r.what;
      }
      EXPECT_NEAR(c.rb, r.inside ? 0.0 : yu3_m * std::max(yu3_rsat - r.R, 0.0) * dl, 1e-12) << r.what;
      EXPECT_NEAR(c.rs, r.inside ? 0.0 : yu3_h * g, 1e-12) << r.what;
    }
  }
}

TEST(YoshidaUemori3D, SecondRateOnceTheDistanceExceededBMinusY) {
  // alpha - beta of Mises norm 150 > B - Y = 120: mab becomes 150 ...
  yu3_call c = yu3_state(1.5);
  const double th[6] = {100, -40, -60, 20, 0, 0};
  const double thb = yu3_mises_of(th);
  ASSERT_GT(thb, yu3_B - yu3_Y);
  for (int i = 0; i < 6; ++i) c.a[i] = th[i];
  yu3_quadratic()(c, yu3_props);
  ASSERT_TRUE(c.flag);
  EXPECT_NEAR(c.mab, thb, 1e-12);
  // ... and a later step from alpha = beta = 0 keeps it and uses C2.
  yu3_call n = yu3_state();
  n.mab = c.mab;
  yu3_quadratic()(n, yu3_props);
  const double a = yu3_B - yu3_Y;
  EXPECT_NEAR(n.efpst, (yu3_mises_of(yu3_trial) - yu3_Y) / (1.5 * (2 * yu3_gm + yu3_c2 * a + yu3_m * yu3_b)),
              1e-15);
  EXPECT_EQ(n.mab, c.mab);
}

TEST(YoshidaUemori3D, ElasticBandAndRepeatability) {
  // A back stress of norm 150 whose shifted trial lies just inside the band:
  // nothing is written, mab stays 0.
  const double th[6] = {100, -40, -60, 20, 0, 0};
  yu3_call e;
  const double scale = yu3_Y * (1.0 + 0.99e-4) / yu3_mises_of(yu3_trial);
  for (int i = 0; i < 6; ++i) {
    e.a[i] = th[i];
    e.s[i] = th[i] + scale * yu3_trial[i];
  }
  const yu3_call in = e;
  yu3_quadratic()(e, yu3_props);
  EXPECT_TRUE(e == in);

  // Every output but mab is an increment: the same entry twice, the same result.
  const auto set = std::make_unique<mater>();
  set->propp = rvec(53);
  const double cy[16] = {1.2, 0.9, 1.1, 0.8, 1.3, 1.05, 0.95, 1.1, 0.9, 1.2, 0.85, 1.0, 1.15, 0.9, 1.05, 1.2};
  for (int k = 0; k < 16; ++k) set->propp(37 + k) = cy[k];
  for (const yu3_mapping& f : {yu3_quadratic(), yu3_yoshida(*set)}) {
    yu3_call c = yu3_state();
    const double b[6] = {4, -2, -2, 1, 0, 0.5};
    for (int i = 0; i < 6; ++i) {
      c.a[i] = th[i] / 4;
      c.b[i] = b[i];
      c.q[i] = b[i] / 2;
    }
    c.rb = 20;
    c.rs = 1;
    yu3_call d = c;
    f(c, yu3_props);
    f(d, yu3_props);
    EXPECT_TRUE(c.flag);
    EXPECT_TRUE(c == d);
  }
}

TEST(YoshidaUemori3D, FailureLeavesTheHistory) {
  // B + R below Y with alpha != beta: the step cannot be integrated (sqrt of
  // a negative ratio); after 5 passes the failure lines, ierr = 1, nothing
  // written but mab.
  double props[9];
  for (int k = 0; k < 9; ++k) props[k] = yu3_props[k];
  props[5] = 100;  // B
  const auto ones = yu3_material(1.0);
  struct row {
    const char* who;
    yu3_mapping f;
    bool label;
  };
  const row rows[] = {{"[corr18yu]", yu3_quadratic(42), true}, {"[corr18yu_YYF]", yu3_yoshida(*ones), false}};
  for (const row& r : rows) {
    yu3_call c = yu3_state();
    c.a[0] = 30;
    c.a[1] = -30;
    const yu3_call in = c;
    const auto st = tk::catch_stop([&] { r.f(c, props); });
    std::string want = " " + std::string(r.who) + " NO convergence in constitutive equation * STOP *\n";
    if (r.label) want += "     ielem =           42\n";
    EXPECT_EQ(st.screen, want);
    EXPECT_EQ(c.ierr, 1);
    EXPECT_FALSE(c.flag);
    EXPECT_NEAR(c.mab, std::sqrt(1.5 * (900 + 900)), 1e-12);
    c.mab = in.mab;
    c.ierr = in.ierr;
    EXPECT_TRUE(c == in) << r.who;
  }
}

TEST(YoshidaUemori3D, FirstYieldAndTheReversalRangeOfTheFullDeviator) {
  // Uniaxial (deviator (2/3, -1/3, -1/3) s) and equibiaxial ((1/3, 1/3,
  // -2/3) s) stress paths, the element's strain measure 2 e growing along the
  // deviator and then reversed: the last elastic stress is below Y and the
  // first plastic one at Y, and after a reversal the flow starts again 2Y
  // below the turning stress.
  const double paths[2][6] = {{2.0 / 3.0, -1.0 / 3.0, -1.0 / 3.0, 0, 0, 0}, {1.0 / 3.0, 1.0 / 3.0, -2.0 / 3.0, 0, 0, 0}};
  for (const double* unit : paths) {
    double ep[6] = {0, 0, 0, 0, 0, 0}, a[6] = {0, 0, 0, 0, 0, 0}, b[6] = {0, 0, 0, 0, 0, 0},
           q[6] = {0, 0, 0, 0, 0, 0};
    double rb = 0, rs = 2, mab = 0;
    double first = 0, top = 0, back = 0, last = 0;
    bool reversed = false;
    const int up = 300, down = 900;
    for (int n = 1; n <= up + down && back == 0; ++n) {
      const double t = n <= up ? 0.012 * n / up : 0.012 - 0.012 * (n - up) / up;
      double s[6];
      for (int i = 0; i < 6; ++i) s[i] = yu3_gm * (2 * t * unit[i] - ep[i]);
      double e[6] = {0, 0, 0, 0, 0, 0}, efp = 0, da[6], db[6], dq[6];
      for (int i = 0; i < 6; ++i) {
        da[i] = a[i];
        db[i] = b[i];
        dq[i] = q[i];
      }
      double drb = rb, drs = rs;
      bool flag = false;
      int ierr = 0;
      corr18yu(s[0], s[1], s[2], s[3], s[4], s[5], efp, yu3_gm, yu3_props, yu3_mises, ierr, e, da, db, dq, drb, drs,
               mab, flag);
      ASSERT_EQ(ierr, 0);
      // the stress of the path: s11 / (2/3) in uniaxial, s11 / (1/3) in equibiaxial
      const double sig = s[0] / unit[0];
      if (flag) {
        for (int i = 0; i < 6; ++i) {
          ep[i] += e[i];
          a[i] += da[i];
          b[i] += db[i];
          q[i] += dq[i];
        }
        rb += drb;
        rs += drs;
        if (first == 0) {
          first = sig;
          EXPECT_LT(last, yu3_Y);
        }
        if (n <= up) top = sig;
        if (reversed) back = sig;
      }
      if (n > up) reversed = true;
      last = sig;
    }
    EXPECT_NEAR(first, yu3_Y, 0.01 * yu3_Y) << unit[2];
    ASSERT_GT(top, yu3_Y) << unit[2];
    EXPECT_NEAR(top - back, 2 * yu3_Y, 0.01 * 2 * yu3_Y) << unit[2];
  }
}
