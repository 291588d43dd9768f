// Solid-shell return mappings: the radial return of the associated Mises
// function with its thickness modulus, the elastic band, the back stress of
// corr23k (linear, and the recall term from a zero back stress), and the
// five-pass limit with its message.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "matdb/solid_returns.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

constexpr double ss_gm = 210000.0 / 2.6;
const double ss_mises[9] = {1, -0.5, -0.5, 1, -0.5, 1, 3, 3, 3};
const double ss_trial[6] = {300, -100, -200, 80, -40, 30};

double ss_mises_of(const double* s) {
  return std::sqrt(1.5 * (s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) +
                   3.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]));
}

struct ss_call {
  double s[6];
  double efpst = 0.0;
  double ep[6] = {-7, -7, -7, -7, -7, -7};
  double bs[6] = {0, 0, 0, 0, 0, 0};
  double h = -1.0;
  bool flag = false;
  int ierr = 0;
};

ss_call ss_state(const double* s, double scale = 1.0, double efpst = 0.0) {
  ss_call c;
  for (int i = 0; i < 6; ++i) c.s[i] = scale * s[i];
  c.efpst = efpst;
  return c;
}

void ss_corr23(ss_call& c, const double* props, const double* a = ss_mises) {
  corr23(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.efpst, ss_gm, props, a, a, c.ierr, c.ep, c.flag, 2, 0,
         nullptr, &c.h);
}

void ss_corr23k(ss_call& c, const double* props, int kh, const double* a = ss_mises) {
  corr23k(c.s, c.ep, c.efpst, c.bs, ss_gm, props, a, a, c.ierr, c.flag, 2, kh, 0, nullptr, &c.h);
}

}  // namespace

TEST(SolidShellReturn, AssociatedMisesIsTheRadialReturn) {
  // Linear hardening from 250 with slope 1000, effective plastic strain 0.05
  // on entry: yield 300, Y = 1, dl = (f - yield)/(3 gm + aprim).
  const double props[7] = {250, 1000, 0, 0, 0, 0, 0};
  ss_call c = ss_state(ss_trial, 1.0, 0.05);
  ss_corr23(c, props);
  const double f = ss_mises_of(ss_trial);
  const double dl = (f - 300.0) / (3.0 * ss_gm + 1000.0);
  ASSERT_TRUE(c.flag);
  EXPECT_NEAR(c.efpst, dl, 1e-15);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(c.s[i], ss_trial[i] * (300.0 + 1000.0 * dl) / f, 1e-10);
    EXPECT_NEAR(ss_trial[i] - c.s[i], ss_gm * c.ep[i], 1e-9);
  }
  // the thickness entry of the normal, 1.5 s33/f, is that of the trial
  const double g = 1.5 * ss_trial[2] / f;
  EXPECT_NEAR(c.h, 1.3333 * ss_gm * (1.0 - 3.0 * ss_gm * g * g / (2.0 / 3.0 * 1000.0 + ss_gm)), 1e-8);

  // pure in-plane shear: no thickness entry, h = 1.3333 gm
  const double shear[6] = {0, 0, 0, 200, 0, 0};
  ss_call p = ss_state(shear);
  ss_corr23(p, props);
  ASSERT_TRUE(p.flag);
  EXPECT_DOUBLE_EQ(p.h, 1.3333 * ss_gm);
  EXPECT_NEAR(p.s[3], 250.0 / std::sqrt(3.0) + 1000.0 * p.efpst / std::sqrt(3.0), 1e-10);

  // just inside the elastic band: nothing written
  ss_call e = ss_state(ss_trial, 300.0 * (1.0 + 0.99e-4) / f, 0.05);
  const ss_call in = e;
  ss_corr23(e, props);
  EXPECT_FALSE(e.flag);
  EXPECT_EQ(e.efpst, 0.05);
  EXPECT_EQ(e.h, -1.0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(e.s[i], in.s[i]);
}

TEST(SolidShellReturn, BackStress) {
  // Without a kinematic modulus the back stress only shifts the function:
  // corr23k is corr23 on st - bs, and bs stays.
  const double none[7] = {250, 1000, 0, 0, 0, 0, 0};
  const double bs[6] = {20, -5, -15, 4, 2, -3};
  for (int kh : {1, 2}) {
    ss_call k = ss_state(ss_trial, 1.0, 0.05);
    for (int i = 0; i < 6; ++i) k.bs[i] = bs[i];
    ss_corr23k(k, none, kh);
    double rel[6];
    for (int i = 0; i < 6; ++i) rel[i] = ss_trial[i] - bs[i];
    ss_call c = ss_state(rel, 1.0, 0.05);
    ss_corr23(c, none);
    ASSERT_TRUE(k.flag);
    EXPECT_DOUBLE_EQ(k.efpst, c.efpst);
    EXPECT_DOUBLE_EQ(k.h, c.h);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(k.bs[i], bs[i]);
      EXPECT_NEAR(k.s[i], c.s[i] + bs[i], 1e-10);
      EXPECT_NEAR(k.ep[i], c.ep[i], 1e-15);
    }
  }
  // Kinematic modulus 5000 from a zero back stress: the recall term (kh = 3)
  // vanishes and the return is radial with dl = (f - yield)/(3 (gm + Hk) +
  // aprim); the back stress grows to 3 Hk dl s/f in every component.
  const double kin[7] = {250, 1000, 0, 0, 0, 5000, 40};
  for (int kh : {2, 3}) {
    ss_call k = ss_state(ss_trial);
    ss_corr23k(k, kin, kh);
    const double f = ss_mises_of(ss_trial);
    const double dl = (f - 250.0) / (3.0 * (ss_gm + 5000.0) + 1000.0);
    ASSERT_TRUE(k.flag) << kh;
    EXPECT_NEAR(k.efpst, dl, 1e-15) << kh;
    for (int i = 0; i < 6; ++i) {
      const double back = 3.0 * 5000.0 * dl * ss_trial[i] / f;
      EXPECT_NEAR(k.bs[i], back, 1e-10) << kh;
      EXPECT_NEAR(k.s[i], ss_trial[i] * (250.0 + 1000.0 * dl) / f + back, 1e-10) << kh;
    }
  }
}

TEST(SolidShellReturn, FivePassesAtMost) {
  // Hill-type functions with a stiff 13 shear (a = b, no hardening): from 10
  // times the trial the softer one converges in the 5th pass (2.8e-6 after
  // the 4th), from 5 times it the stiffer one would need the 6th (6.7e-5
  // after the 5th); worked out by a replay of the iteration.
  const double soft[9] = {1, -0.5, -0.5, 1, -0.5, 1, 3, 30, 3};
  const double stiff[9] = {1, -0.5, -0.5, 1, -0.5, 1, 3, 90, 3};
  const double props[7] = {250, 0, 0, 0, 0, 0, 0};
  const double base[6] = {100, -50, -50, 40, 0.5, 20};
  for (bool back : {false, true}) {
    ss_call c = ss_state(base, 10.0);
    back ? ss_corr23k(c, props, 2, soft) : ss_corr23(c, props, soft);
    EXPECT_TRUE(c.flag) << back;

    ss_call f = ss_state(base, 5.0, 0.01);
    const double bs[6] = {1, 2, -3, 0.5, 0, 0};
    for (int i = 0; i < 6; ++i) {
      f.bs[i] = bs[i];
      f.s[i] += back ? bs[i] : 0.0;  // the same relative stress
    }
    const ss_call in = f;
    const auto st = tk::catch_stop([&] { back ? ss_corr23k(f, props, 2, stiff) : ss_corr23(f, props, stiff); });
    EXPECT_EQ(st.screen, " NO convergence in constitutive equation * STOP *\n");
    EXPECT_EQ(f.ierr, 1);
    EXPECT_FALSE(f.flag);
    EXPECT_EQ(f.efpst, 0.01);
    EXPECT_EQ(f.h, -1.0);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(f.s[i], in.s[i]);
      EXPECT_EQ(f.bs[i], in.bs[i]);
      EXPECT_EQ(f.ep[i], -7.0);
    }
  }
}
