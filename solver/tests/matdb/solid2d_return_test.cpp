// Return mappings of the 2-D solids: the additive mapping (radial return of
// the Mises matrix, the elastic band, hardening by points beyond the curve,
// the pass limit and its two lines), the TTR2D finite-strain mapping with
// its heat terms, and the TR2D Eulerian and total forms with the principal
// decomposition and its failure block. Reference values: solid2d_values.py.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/fio.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "matdb/solid2d_returns.h"
#include "matdb/solid_returns.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

constexpr double s2_gm = 80000.0, s2_km = 480000.0;
constexpr double s2_sq23 = 0.816496580927726;
const double s2_mises[7] = {1, -0.5, 1, 3, -0.5, -0.5, 1};
const double s2_trial[4] = {300, -100, 80, -200};  // (11, 22, 12, 33), f = 478.748...
constexpr double s2_f = 478.74836814343297;

void s2_near(const double* got, const double* want, int n, double rel, const char* what) {
  for (int i = 0; i < n; ++i)
    EXPECT_NEAR(got[i], want[i], rel * (std::abs(want[i]) + 1e-300)) << what << " component " << i + 1;
}

struct s2_call {
  double s[4];
  double efpst;
  double ep[4] = {-7, -7, -7, -7};
  bool flag = true;
  int ierr = 0;
};

s2_call s2_state(const double* trial, double scale, double efpst) {
  s2_call c;
  for (int i = 0; i < 4; ++i) c.s[i] = scale * trial[i];
  c.efpst = efpst;
  return c;
}

// the t, lb3 of a step with stretch and shear, and the unit metric
const double s2_t[4] = {1.01, 0.0, 0.02, 1.0};
constexpr double s2_lb3 = 0.995;

}  // namespace

TEST(Solid2dReturn, MisesRadialReturnInOnePass) {
  struct row {
    const char* what;
    int is, np;
    double efpst, yield, slope, increment;
  };
  // linear hardening c0 = 250, H = 1000; by points (0, 200), (0.1, 300),
  // (0.2, 320): beyond the last point its stress 320 with the last slope 200
  const row rows[] = {{"linear", 2, 0, 0.0, 250.0, 1000.0, 0.000949163353292253},
                      {"points beyond the curve", 5, 3, 0.5, 320.0, 200.0, 0.0006609007832782389}};
  rmat curve(3, 3);
  const double pts[3][3] = {{0, 200, 1000}, {0.1, 300, 200}, {0.2, 320, 200}};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) curve(i + 1, j + 1) = pts[j][i];
  const double props[4] = {250, 1000, 0, 0};
  for (const row& r : rows) {
    s2_call c = s2_state(s2_trial, 1.0, r.efpst);
    corr17(c.s[0], c.s[1], c.s[2], c.s[3], c.efpst, s2_gm, props, s2_mises, c.ierr, c.ep, c.flag, r.is, 5, r.np,
           &curve);
    EXPECT_TRUE(c.flag) << r.what;
    EXPECT_EQ(c.ierr, 0) << r.what;
    EXPECT_NEAR(c.efpst, r.increment, 1e-12 * r.increment) << r.what;
    EXPECT_NEAR(c.efpst, (s2_f - r.yield) / (3 * s2_gm + r.slope), 1e-12) << r.what;
    // radial: the trial scaled down to the new yield stress
    const double k = (r.yield + r.slope * c.efpst) / s2_f;
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(c.s[i], k * s2_trial[i], 1e-9 * std::abs(s2_trial[i])) << r.what << i;
      EXPECT_NEAR(c.ep[i], (s2_trial[i] - c.s[i]) / s2_gm, 1e-15) << r.what << i;
    }
  }
}

TEST(Solid2dReturn, InsideTheBandStaysElasticAndWritesOnlyTheFlag) {
  // f - yield = 0.5e-4 f: within the band 1e-4 f
  const double props[4] = {s2_f * (1 - 0.5e-4), 0, 0, 0};
  s2_call c = s2_state(s2_trial, 1.0, 0.03);
  corr17(c.s[0], c.s[1], c.s[2], c.s[3], c.efpst, s2_gm, props, s2_mises, c.ierr, c.ep, c.flag, 1, 5, 0, nullptr);
  EXPECT_FALSE(c.flag);
  EXPECT_EQ(c.efpst, 0.03);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(c.s[i], s2_trial[i]);
    EXPECT_EQ(c.ep[i], -7.0);
  }
  // beyond the band (2e-4 f) it flows
  const double beyond[4] = {s2_f * (1 - 2e-4), 0, 0, 0};
  corr17(c.s[0], c.s[1], c.s[2], c.s[3], c.efpst, s2_gm, beyond, s2_mises, c.ierr, c.ep, c.flag, 1, 5, 0, nullptr);
  EXPECT_TRUE(c.flag);
}

TEST(Solid2dReturn, FivePassesAtMostThenTheTwoLines) {
  // A function with a stiff shear term needs more passes than five from a
  // trial far outside; the point keeps its trial values.
  const double stiff[7] = {1, -0.5, 1, 3000, -0.5, -0.5, 1};
  const double props[4] = {250, 0, 0, 0};
  tk::card_deck deck("");
  ASSERT_EQ(fio::open(58, deck.dir().file("deck.deb"), {fio::form::formatted, fio::status::replace}), 0);
  s2_call c = s2_state(s2_trial, 3.0, 0.01);
  c.flag = false;
  const auto st = tk::catch_stop([&] {
    corr17(c.s[0], c.s[1], c.s[2], c.s[3], c.efpst, s2_gm, props, stiff, c.ierr, c.ep, c.flag, 1, 4711, 0,
           nullptr);
  });
  EXPECT_FALSE(st.stopped);
  EXPECT_EQ(st.screen, " NO convergence in constitutive equation * STOP *\n");
  fio::close(58);
  EXPECT_EQ(tk::slurp(deck.dir().file("deck.deb")), "error in element   4711\n");
  EXPECT_EQ(c.ierr, 1);
  EXPECT_FALSE(c.flag);
  EXPECT_EQ(c.efpst, 0.01);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(c.s[i], 3.0 * s2_trial[i]);
    EXPECT_EQ(c.ep[i], -7.0);
  }
}

TEST(Solid2dReturn, ThermalTriangleMetricStressAndHeat) {
  mat_dba::mater none;
  // the unit metric without deformation: no stress, the metric stays
  {
    const double t[4] = {1, 0, 0, 1};
    double g[6] = {1, 1, 0, 1, 5, 0}, s[4], sg[4], tc[3] = {9, 9, 9}, sp[5] = {0, 0, 0, 0, 0};
    const double props[4] = {250, 0, 0, 0};
    int ierr = 0;
    corr19(t, 1.0, g, 1, none, 0, props, nullptr, s2_gm, s2_km, s, sg, ierr, tc, sp, 0, 0, 0, 0, 20, 0);
    const double unit[6] = {1, 1, 0, 1, 5, 0}, zero[4] = {0, 0, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(g[i], unit[i]);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(s[i], 0.0);
      EXPECT_EQ(sg[i], 0.0);
    }
    s2_near(tc, zero, 3, 0, "heat");
  }
  struct row {
    const char* what;
    double c0, h;
    double be[4], stres[4], tcont[3], strpl[4];
  };
  const row rows[] = {
      {"elastic",
       1e6,
       0,
       {1.0201, 1.0004, 0.0202, 0.990025},
       {-2217.333333333352, -641.3333333333479, -1616.0, 188.66666666664503},
       {0, -0.00656250000000017, 0},
       {3, 3, 3, 3}},
      {"plastic",
       210,
       1000,
       {1.0045659229974833, 1.0033102012666695, 0.0012875928407329804, 1.0026488757358474},
       {-974.6071731320188, -874.1494346669108, -103.00742725863847, -821.2433922011503},
       {2.2503343564921576, -0.00656250000000017, -0.0003827896475041753},
       {0.007767038501258333, -0.001455100633334768, 0.00945620357963351, -0.006311937867923721}},
  };
  for (const row& r : rows) {
    // yield = c0 + h * 0.01 at the plastic strain 0.01 of the step start
    const double props[4] = {r.c0 - r.h * 0.01, r.h, 0, 0};
    double g[6] = {1, 1, 0, 1, 5, 0.01}, s[4], sg[4], tc[3] = {9, 9, 9}, sp[5] = {3, 3, 3, 3, 0.001};
    int ierr = 0;
    corr19(s2_t, s2_lb3, g, 2, none, 0, props, nullptr, s2_gm, s2_km, s, sg, ierr, tc, sp, 2.0, 1.0, 1e-5, 0.9,
           20.0, 10.0);
    EXPECT_EQ(ierr, 0);
    s2_near(g, r.be, 4, 1e-12, r.what);
    s2_near(s, r.stres, 4, 1e-9, r.what);
    s2_near(tc, r.tcont, 3, 1e-9, r.what);
    s2_near(sp, r.strpl, 4, 1e-9, r.what);
    EXPECT_NEAR(sp[4], -0.00556250000000017, 1e-15) << r.what;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s[i], sg[i]) << r.what;
    if (r.h > 0) {
      // on the yield surface of the new plastic strain; the shear carries no pressure
      const double dev[4] = {s[0] - (s[0] + s[1] + s[3]) / 3, s[1] - (s[0] + s[1] + s[3]) / 3, s[2],
                             s[3] - (s[0] + s[1] + s[3]) / 3};
      const double se = std::sqrt(dev[0] * dev[0] + dev[1] * dev[1] + dev[3] * dev[3] + 2 * dev[2] * dev[2]);
      EXPECT_NEAR(se, s2_sq23 * (r.c0 + r.h * (g[5] - 0.01)), 1e-9 * se);
      EXPECT_NEAR(g[5], 0.01 + s2_sq23 * 0.01676676286170462, 1e-14);
    } else {
      EXPECT_EQ(g[5], 0.01);
    }
  }
}

TEST(Solid2dReturn, ThermalTriangleTakesTheStressStrainCurves) {
  // two stress-strain curves at 0 and 100 degrees: the yield stress of the
  // plastic strain 0.01 at 50 degrees is the mean of 205 and 105
  mat_dba::mater m;
  auto add = [&](double temp, double y0) {
    auto c = std::make_unique<mat_dba::curve>();
    c->name = "STRESS-STRAIN";
    c->temp = temp;
    c->np = 2;
    c->val = rmat(3, 2);
    const double v[6] = {0, y0, 500, 1, y0 + 500, 500};
    for (int k = 0; k < 6; ++k) c->val(k % 3 + 1, k / 3 + 1) = v[k];
    mat_dba::curve* raw = c.get();
    if (!m.chead)
      m.chead = std::move(c);
    else
      m.ctail->next = std::move(c);
    m.ctail = raw;
  };
  add(0, 200);
  add(100, 100);
  m.ncurv = m.sscur = 2;
  m.sstmp = rvec(2);
  m.sstmp(1) = 0;
  m.sstmp(2) = 100;
  const int pos = mat_dba::sscurve_position(m);
  EXPECT_EQ(pos, 1);
  // the same step through the law with c0 = 155 (= (205 + 105)/2 at 0.01 with H = 500)
  double g1[6] = {1, 1, 0, 1, 0, 0.01}, g2[6] = {1, 1, 0, 1, 0, 0.01};
  double s1[4], s2[4], sg[4], tc[3], sp1[5] = {}, sp2[5] = {};
  int ierr = 0;
  const double law[4] = {150, 500, 0, 0};
  corr19(s2_t, s2_lb3, g1, 5, m, pos, nullptr, nullptr, s2_gm, s2_km, s1, sg, ierr, tc, sp1, 0, 0, 0, 0, 50, 0);
  corr19(s2_t, s2_lb3, g2, 2, m, pos, law, nullptr, s2_gm, s2_km, s2, sg, ierr, tc, sp2, 0, 0, 0, 0, 50, 0);
  s2_near(s1, s2, 4, 1e-14, "curves");
  EXPECT_GT(g1[5], 0.01);
}

TEST(Solid2dReturn, EulerianFormElasticPlasticAndRate) {
  const double bo[6] = {1, 1, 0, 1, 7, 0.02};
  const double propv0[3] = {0, 0, 0};
  // elastic: the transported metric replaces the history, gausv(5..6) stay
  {
    double g[6], s[4], p[5] = {9, 9, 9, 9, 9};
    std::copy(bo, bo + 6, g);
    int ierr = 0;
    corr20_a(false, s2_t, s2_lb3, 0.0, g, 0.0, 1e6, propv0, s2_gm, s2_km, s, p, 1e-6, ierr);
    const double be[4] = {1.0201, 1.0004, 0.0202, 0.990025};
    const double st[4] = {-2169.333333333352, -593.3333333333479, -1616.0, 236.66666666664503};
    s2_near(g, be, 4, 1e-12, "metric");
    s2_near(s, st, 4, 1e-9, "stress");
    EXPECT_EQ(g[4], 7.0);
    EXPECT_EQ(g[5], 0.02);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i], 0.0);
    EXPECT_NEAR(p[4], -0.00526250000000017, 1e-15);
  }
  // plastic through corr20 (yield 210 and slope 1000 at 0.02), the rate
  // parameters zero: gausv(6) rises by sqrt(2/3) de, gausv(5) untouched
  {
    double g[6], s[4], sg[4];
    std::copy(bo, bo + 6, g);
    const double props[4] = {190, 1000, 0, 0};
    int ierr = 0;
    corr20(true, s2_t, s2_lb3, g, 2, props, propv0, s2_gm, s2_km, s, sg, 0, nullptr, ierr);
    const double be[4] = {1.0045659229974833, 1.0033102012666695, 0.0012875928407329804, 1.0026488757358474};
    const double st[4] = {-926.6071731320188, -826.1494346669108, -103.00742725863847, -773.2433922011503};
    s2_near(g, be, 4, 1e-12, "metric");
    s2_near(s, st, 4, 1e-9, "stress");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sg[i], s[i]);
    EXPECT_NEAR(g[5], 0.02 + s2_sq23 * 0.01676676286170462, 1e-14);
    EXPECT_EQ(g[4], 7.0);
  }
  // with a rate law the multiplier is smaller, and gausv(5) is the rate of
  // the step's plastic strain
  {
    double g[6], s[4], sg[4];
    std::copy(bo, bo + 6, g);
    const double props[4] = {190, 1000, 0, 0};
    const double propv[3] = {50, 0.2, 0.1};
    ctrl_db::dtime = 1e-6;
    int ierr = 0;
    corr20(true, s2_t, s2_lb3, g, 2, props, propv, s2_gm, s2_km, s, sg, 0, nullptr, ierr);
    const double dep = g[5] - 0.02;
    EXPECT_GT(dep, 0.0);
    EXPECT_LT(dep, s2_sq23 * 0.01676676286170462);
    EXPECT_NEAR(g[4], dep / 1e-6, 1e-9 * g[4]);
    ctrl_db::dtime = 0.0;
  }
}

TEST(Solid2dReturn, TotalFormPrincipalStretches) {
  const double zero[6] = {0, 0, 0, 0, 0, 0};
  // identity: nothing moves
  {
    const double t[4] = {1, 0, 0, 1};
    double g[6] = {1, 0, 0, 1, 1, 0}, s[4] = {9, 9, 9, 9}, sg[4] = {9, 9, 9, 9};
    int ierr = 0;
    corr20_i(t, 1.0, g, 0.0, 250.0, s2_gm, s2_km, s, sg, ierr);
    const double keep[6] = {1, 0, 0, 1, 1, 0};
    s2_near(g, keep, 6, 0, "history");
    s2_near(s, zero, 4, 0, "stres");
    s2_near(sg, zero, 4, 0, "sigma");
    double st[4] = {1, 1, 0, 0}, lb[3] = {0, 0, 1}, r1 = 0, r2 = 1, j = 0;
    eige20(st, r1, r2, lb, j, ierr);
    EXPECT_EQ(r1, 1.0);
    EXPECT_EQ(r2, 0.0);
    EXPECT_EQ(j, 1.0);
  }
  // a pure stretch along 1: r = (1, 0), no shear
  {
    const double t[4] = {1.1, 0, 0, 1};
    double g[6] = {1, 0, 0, 1, 1, 0}, s[4], sg[4];
    int ierr = 0;
    corr20_i(t, 1.0, g, 0.0, 1e9, s2_gm, s2_km, s, sg, ierr);
    const double want[4] = {25416.04794781999, 10166.419179128006, 0.0, 10166.419179128006};
    EXPECT_EQ(s[2], 0.0);
    s2_near(s, want, 4, 1e-9, "stretch");
    double st[4] = {1.21, 1, 0, 0}, lb[3] = {0, 0, 1}, r1 = 0, r2 = 1, j = 0;
    eige20(st, r1, r2, lb, j, ierr);
    EXPECT_EQ(r1, 1.0);
    EXPECT_EQ(r2, 0.0);
  }
  // with shear: the stress referred to the reference (G = I) has the
  // principal values S1 and S2, along a unit direction
  {
    const double t[4] = {1.05, 0.03, 0.08, 0.97};
    double g[6] = {1, 0, 0, 1, 1, 0}, s[4], sg[4];
    int ierr = 0;
    corr20_i(t, 1.0, g, 0.0, 1e9, s2_gm, s2_km, s, sg, ierr);
    const double mean = (sg[0] + sg[1]) / 2, rad = std::hypot((sg[0] - sg[1]) / 2, sg[2]);
    EXPECT_NEAR(mean + rad, 11840.594167228679, 1e-8);
    EXPECT_NEAR(mean - rad, -8790.141544801461, 1e-8);
    EXPECT_NEAR(sg[3], 1703.6554143678482, 1e-8);
    const double a11 = 1.05, a21 = 0.03, a12 = 0.08, a22 = 0.97;
    double st[4] = {a11 * a11 + a21 * a21, a12 * a12 + a22 * a22, a11 * a12 + a21 * a22, 0}, lb[3] = {0, 0, 1};
    double r1 = 0, r2 = 0, j = 0;
    eige20(st, r1, r2, lb, j, ierr);
    EXPECT_NEAR(r1 * r1 + r2 * r2, 1.0, 1e-15);
    EXPECT_EQ(ierr, 0);
  }
}

TEST(Solid2dReturn, TotalFormPlasticStepFoldsIntoTheHistory) {
  const double t[4] = {1.05, 0.03, 0.08, 0.97};
  double g[6] = {1.01, 0.0, 0.01, 0.99, 1.0, 0.003}, s[4], sg[4];
  int ierr = 0;
  corr20_i(t, 1.02, g, 1000.0, 300.0, s2_gm, s2_km, s, sg, ierr);
  EXPECT_EQ(ierr, 0);
  const double gw[6] = {0.9686824435672104, -0.05948688475926701, -0.0501496839737558,
                        1.043356647284138,  0.9922615525765491,   0.09107885908535983};
  const double sw[4] = {5844.265185568628, 5548.721186994107, 167.2562095487397, 5730.7216940987455};
  const double sgw[4] = {5335.244929411128, 5920.028362308321, -450.77696801139837, 5508.190786330973};
  s2_near(g, gw, 6, 1e-9, "history");
  s2_near(s, sw, 4, 1e-9, "stres");
  s2_near(sg, sgw, 4, 1e-9, "sigma");
}

TEST(Solid2dReturn, TooDistortedElementWritesItsBlockAndKeepsEverything) {
  tk::card_deck deck("");
  const double t[4] = {1, 0, 0, 1};
  double g[6] = {1, 0, 0, 1, -1, 0.2}, s[4] = {5, 6, 7, 8}, sg[4] = {1, 2, 3, 4};
  const double props[4] = {250, 0, 0, 0}, propv[3] = {0, 0, 0};
  int ierr = 0;
  corr20(false, t, 1.0, g, 1, props, propv, s2_gm, s2_km, s, sg, 0, nullptr, ierr);
  EXPECT_EQ(ierr, 1);
  const double gk[6] = {1, 0, 0, 1, -1, 0.2}, sk[4] = {5, 6, 7, 8}, sgk[4] = {1, 2, 3, 4};
  s2_near(g, gk, 6, 0, "history");
  s2_near(s, sk, 4, 0, "stres");
  s2_near(sg, sgk, 4, 0, "sigma");
  const std::string log = deck.run_log();
  const size_t a = log.find(" Too distorted mesh, negative eigen-value detected\n U^2 = ");
  ASSERT_NE(a, std::string::npos) << log;
  const size_t b = log.find("\n l1 = ", a), c = log.find(" l2 = ", b), d = log.find("\n CALLED FROM CORR20\n", c);
  EXPECT_NE(b, std::string::npos);
  EXPECT_NE(c, std::string::npos);
  EXPECT_NE(d, std::string::npos);
  // a negative principal value fails as well; an earlier failure of the
  // element skips the point
  double st[4] = {1, -0.5, 0, 0}, lb[3] = {0, 0, 1}, r1, r2, j;
  int e2 = 0;
  eige20(st, r1, r2, lb, j, e2);
  EXPECT_EQ(e2, 1);
  EXPECT_EQ(st[0], 1.0);
  EXPECT_EQ(lb[0], 0.0);
  const double tt[4] = {1.1, 0, 0, 1};
  double h[6] = {1, 0, 0, 1, 1, 0}, s3[4] = {5, 6, 7, 8}, sg3[4] = {1, 2, 3, 4};
  corr20_i(tt, 1.0, h, 0.0, 1e9, s2_gm, s2_km, s3, sg3, e2);
  s2_near(s3, sk, 4, 0, "skipped");
}
