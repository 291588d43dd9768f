// 3-D and thermal-solid return mappings with isotropic hardening: the
// radial return of the Mises function, the elastic band, hardening by
// points beyond the curve, the pass limit and its messages, the Yoshida
// function and its gradient, a uniaxial path against the closed-form
// stress-strain line, and the heat terms and temperature curves of the
// thermal solids.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "matdb/mat_dba.h"
#include "matdb/solid_returns.h"
#include "point_driver3d.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

constexpr double sr_gm = 210000.0 / 2.6;  // E = 210000, nu = 0.3
const double sr_mises[9] = {1, -0.5, -0.5, 1, -0.5, 1, 3, 3, 3};
// Hill-type functions with a stiff 13 shear: the iteration needs many passes.
const double sr_stiff[9] = {1, -0.5, -0.5, 1, -0.5, 1, 3, 300, 3};
const double sr_stiffer[9] = {1, -0.5, -0.5, 1, -0.5, 1, 3, 600, 3};
const double sr_trial[6] = {300, -100, -200, 80, -40, 30};

double sr_mises_of(const double* s) {
  return std::sqrt(1.5 * (s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) +
                   3.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]));
}

// A material whose Yoshida coefficients propp(37:52) are c.
std::unique_ptr<mater> sr_yoshida_material(const std::vector<double>& c) {
  auto m = std::make_unique<mater>();
  m->propp = rvec(53);
  for (int k = 0; k < 16; ++k) m->propp(37 + k) = c[k];
  return m;
}
const std::vector<double> sr_yos_ones(16, 1.0);  // (Mises^2)^3
const std::vector<double> sr_yos_set = {1.2, 0.9, 1.1, 0.8,  1.3, 1.05, 0.95, 1.1,
                                        0.9, 1.2, 0.85, 1.0, 1.15, 0.9, 1.05, 1.2};

// One call of a mapping on a six-component state.
struct sr_call {
  double s[6];
  double efpst = 0;
  double ep[6] = {-7, -7, -7, -7, -7, -7};
  bool flag = true;
  int ierr = 0;
  double tcont[3] = {9, 9, 9};
};

using sr_mapping = std::function<void(sr_call&, int is, const double* props)>;

sr_mapping sr_corr18(const double* b, std::optional<int> ielem = std::nullopt) {
  return [b, ielem](sr_call& c, int is, const double* props) {
    static const mater none;
    corr18(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.efpst, sr_gm, props, b, c.ierr, c.ep, c.flag, is, 0,
           nullptr, none, ielem);
  };
}

sr_mapping sr_corr18_yyf(const mater& m) {
  return [&m](sr_call& c, int is, const double* props) {
    corr18_yyf(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.efpst, sr_gm, props, nullptr, c.ierr, c.ep, c.flag,
               is, 0, nullptr, m, std::nullopt);
  };
}

sr_mapping sr_corr27(const double* b, bool tssola = false) {
  return [b, tssola](sr_call& c, int is, const double* props) {
    static const mater none;
    auto f = tssola ? corr28 : corr27;
    f(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.efpst, c.tcont, 2.0, 0.9, 20.0, 0.5, sr_gm, props, b, c.ierr,
      c.ep, c.flag, is, none, 0, std::nullopt);
  };
}

sr_call sr_state(const double* s, double scale = 1.0, double efpst = 0.0) {
  sr_call c;
  for (int i = 0; i < 6; ++i) c.s[i] = scale * s[i];
  c.efpst = efpst;
  return c;
}

// The closed-form return of the Mises function with linear hardening from
// the yield stress y and slope h: the multiplier and the returned stress.
void sr_expect_radial(const sr_call& c, const double* trial, double y, double h, const char* what) {
  const double fi = sr_mises_of(trial);
  const double dl = (fi - y) / (3.0 * sr_gm + h);
  EXPECT_TRUE(c.flag) << what;
  EXPECT_EQ(c.ierr, 0) << what;
  EXPECT_NEAR(c.efpst, dl, 1e-15) << what;
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(c.s[i], trial[i] * (y + h * dl) / fi, 1e-10) << what << " component " << i;
    EXPECT_NEAR(trial[i] - c.s[i], sr_gm * c.ep[i], 1e-9) << what << " component " << i;
  }
}

}  // namespace

TEST(SolidReturn, MisesIsTheRadialReturn) {
  const auto yos = sr_yoshida_material(sr_yos_ones);
  struct row {
    const char* what;
    sr_mapping f;
    int is;
    double efpst, y, h;
  };
  const double props[4] = {250, 1000, 0, 0};
  const row rows[] = {
      {"corr18, no hardening", sr_corr18(sr_mises), 1, 0.0, 250.0, 0.0},
      {"corr18, linear from 0.05", sr_corr18(sr_mises), 2, 0.05, 300.0, 1000.0},
      {"corr18_yyf with Mises coefficients", sr_corr18_yyf(*yos), 2, 0.05, 300.0, 1000.0},
      {"corr27, linear from 0.05", sr_corr27(sr_mises), 2, 0.05, 300.0, 1000.0},
  };
  for (const row& r : rows) {
    sr_call c = sr_state(sr_trial, 1.0, r.efpst);
    r.f(c, r.is, props);
    sr_expect_radial(c, sr_trial, r.y, r.h, r.what);  // efpst: the increment, not the total
  }
}

TEST(SolidReturn, ElasticBandLeavesEverything) {
  const double props[4] = {250, 0, 0, 0};
  const double fi = sr_mises_of(sr_trial);
  for (bool thermal : {false, true}) {
    const sr_mapping f = thermal ? sr_corr27(sr_mises) : sr_corr18(sr_mises);
    sr_call c = sr_state(sr_trial, 250.0 * (1.0 + 0.99e-4) / fi, 0.02);
    const sr_call in = c;
    f(c, 1, props);
    EXPECT_FALSE(c.flag);
    EXPECT_EQ(c.efpst, 0.02);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(c.s[i], in.s[i]);
      EXPECT_EQ(c.ep[i], -7.0);
    }
    // the heat terms are 0 after an elastic step, the second one untouched
    EXPECT_EQ(c.tcont[0], thermal ? 0.0 : 9.0);
    EXPECT_EQ(c.tcont[1], 9.0);
    EXPECT_EQ(c.tcont[2], thermal ? 0.0 : 9.0);

    sr_call p = sr_state(sr_trial, 250.0 * (1.0 + 1.01e-4) / fi);
    f(p, 1, props);
    EXPECT_TRUE(p.flag);
  }
}

TEST(SolidReturn, HardeningByPointsBeyondTheEnds) {
  // Points (0.02, 250), (0.1, 300), (0.3, 340): slopes 625, 200 and 200 repeated.
  rmat curve(3, 3);
  const double x[3] = {0.02, 0.1, 0.3}, y[3] = {250, 300, 340}, a[3] = {625, 200, 200};
  for (int j = 1; j <= 3; ++j) {
    curve(1, j) = x[j - 1];
    curve(2, j) = y[j - 1];
    curve(3, j) = a[j - 1];
  }
  struct row {
    double efpst, yield, slope;
  };
  const row rows[] = {{0.0, 250, 625}, {0.06, 275, 625}, {0.2, 320, 200}, {0.5, 340, 200}};
  const mater none;
  for (const row& r : rows) {
    sr_call c = sr_state(sr_trial, 2.0, r.efpst);
    double t2[6];
    for (int i = 0; i < 6; ++i) t2[i] = 2.0 * sr_trial[i];
    corr18(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.efpst, sr_gm, nullptr, sr_mises, c.ierr, c.ep, c.flag,
           5, 3, &curve, none);
    sr_expect_radial(c, t2, r.yield, r.slope, "by points");
  }
}

TEST(SolidReturn, FifteenPassesAtMost) {
  // From 10 times the trial the stiff function converges in the 15th pass
  // (residual 7.9e-7), from twice it the stiffer one would need the 16th
  // (6.2e-6 after 15); worked out by a replay of the iteration.
  const double props[4] = {250, 0, 0, 0};
  const double base[6] = {100, -50, -50, 40, 0.5, 20};
  {
    sr_call c = sr_state(base, 10.0);
    const auto st = tk::catch_stop([&] { sr_corr18(sr_stiff, 17)(c, 1, props); });
    EXPECT_TRUE(c.flag);
    EXPECT_TRUE(st.screen.empty());
    double t[9];
    const double* s = c.s;
    t[0] = s[0] - 0.5 * s[1] - 0.5 * s[2];
    t[1] = -0.5 * s[0] + s[1] - 0.5 * s[2];
    t[2] = -0.5 * s[0] - 0.5 * s[1] + s[2];
    const double f = std::sqrt(s[0] * t[0] + s[1] * t[1] + s[2] * t[2] + 3 * s[3] * s[3] + 300 * s[4] * s[4] +
                               3 * s[5] * s[5]);
    EXPECT_NEAR(f / 250.0, 1.0, 1e-6);
  }
  struct row {
    const char* who;
    sr_mapping f;
    bool label;
  };
  const auto bad = sr_yoshida_material(std::vector<double>(16, -1.0));  // phi < 0: no finite value
  const row rows[] = {
      {"[corr18]", sr_corr18(sr_stiffer, 17), true},
      {"[corr18]", sr_corr18(sr_stiffer), false},
      {"[corr18_YYF]", sr_corr18_yyf(*bad), false},
      {"[corr27]", sr_corr27(sr_stiffer), false},
      {"[corr28]", sr_corr27(sr_stiffer, true), false},
  };
  for (const row& r : rows) {
    sr_call c = sr_state(base, 2.0, 0.01);
    c.ierr = 0;
    const sr_call in = c;
    const auto st = tk::catch_stop([&] { r.f(c, 1, props); });
    EXPECT_FALSE(st.stopped);
    std::string want = " " + std::string(r.who) + " NO convergence in constitutive equation * STOP *\n";
    if (r.label) want += "     ielem =           17\n";
    EXPECT_EQ(st.screen, want) << r.who;
    EXPECT_EQ(c.ierr, 1) << r.who;
    EXPECT_FALSE(c.flag) << r.who;
    EXPECT_EQ(c.efpst, 0.01) << r.who;
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(c.s[i], in.s[i]) << r.who;
      EXPECT_EQ(c.ep[i], -7.0) << r.who;
    }
    if (r.who[3] == '2') {  // the thermal solids: no heat from a failed step
      EXPECT_EQ(c.tcont[0], 0.0);
      EXPECT_EQ(c.tcont[2], 0.0);
      EXPECT_EQ(c.tcont[1], 9.0);
    }
  }
}

TEST(SolidReturn, YoshidaGradientIsTheDerivative) {
  const double* c = sr_yos_set.data();
  const double states[][6] = {
      {300, -100, -200, 80, -40, 30}, {120, 90, -10, 0, 0, 0}, {-50, 200, 40, 0, 150, -60}, {10, 0, -5, 1e-10, 0, 0}};
  for (const auto& s : states) {
    double fi = 0, a[6];
    yield_yos3d(c, s[0], s[1], s[2], s[3], s[4], s[5], fi);
    flow_yos3d(c, s[0], s[1], s[2], s[3], s[4], s[5], fi, a[0], a[1], a[2], a[3], a[4], a[5]);
    EXPECT_NEAR(a[0] + a[1] + a[2], 0.0, 1e-14);
    for (int i = 0; i < 6; ++i) {
      double sp[6], sm[6];
      for (int k = 0; k < 6; ++k) sp[k] = sm[k] = s[k];
      const double h = 1e-5 * fi;
      sp[i] += h;
      sm[i] -= h;
      double fp = 0, fm = 0;
      yield_yos3d(c, sp[0], sp[1], sp[2], sp[3], sp[4], sp[5], fp);
      yield_yos3d(c, sm[0], sm[1], sm[2], sm[3], sm[4], sm[5], fm);
      EXPECT_NEAR(a[i], (fp - fm) / (2 * h), 1e-7) << "component " << i;
    }
  }
  // a shear below 1e-9 gives no shear gradient at all
  double fi = 0, a[6];
  yield_yos3d(c, 10, 0, -5, 1e-10, 0, 0, fi);
  flow_yos3d(c, 10, 0, -5, 1e-10, 0, 0, fi, a[0], a[1], a[2], a[3], a[4], a[5]);
  EXPECT_EQ(a[3], 0.0);
  EXPECT_EQ(a[4], 0.0);
  EXPECT_EQ(a[5], 0.0);
  // uniaxial stress: fi = c1^(1/6) |s1|; Mises coefficients: the Mises stress
  for (double s1 : {250.0, -180.0}) {
    yield_yos3d(c, s1, 0, 0, 0, 0, 0, fi);
    EXPECT_NEAR(fi, std::pow(1.2, 1.0 / 6.0) * std::abs(s1), 1e-12);
  }
  yield_yos3d(sr_yos_ones.data(), 300, -100, -200, 80, -40, 30, fi);
  EXPECT_NEAR(fi, sr_mises_of(sr_trial), 1e-10);
}

TEST(SolidReturn, UniaxialPathFollowsTheStressStrainLine) {
  // Mises, yield 250, slope 1000: sigma = (Y + H eps)/(1 + H/E) once plastic,
  // the plastic strain eps - sigma/E with lateral parts -1/2 of it.
  const double props[4] = {250, 1000, 0, 0};
  const mater none;
  auto ret = [&](double* s, double& efpst, double* ep, bool& flag, int& ierr) {
    corr18(s[0], s[1], s[2], s[3], s[4], s[5], efpst, sr_gm, props, sr_mises, ierr, ep, flag, 2, 0, nullptr, none);
  };
  tk::point_driver3d drv(210000.0, 0.3, ret);
  const auto path = drv.uniaxial(0.02, 40);
  EXPECT_EQ(drv.failures(), 0);
  for (const auto& p : path) {
    const double e = p.strain[0];
    const bool plastic = 210000.0 * e > 250.0;
    const double sig = plastic ? (250.0 + 1000.0 * e) / (1.0 + 1000.0 / 210000.0) : 210000.0 * e;
    EXPECT_NEAR(p.stress[0], sig, 1e-6 * sig) << e;
    EXPECT_NEAR(p.stress[1], 0.0, 1e-6);
    EXPECT_NEAR(p.stress[2], 0.0, 1e-6);
    const double epl = plastic ? e - sig / 210000.0 : 0.0;
    EXPECT_NEAR(p.efp, epl, 1e-9) << e;
    EXPECT_NEAR(p.ep[0], 2.0 * epl, 1e-9);  // twice the tensor component
    EXPECT_NEAR(p.ep[1], -epl, 1e-9);
    EXPECT_NEAR(p.ep[2], -epl, 1e-9);
  }
}

TEST(ThermalSolidReturn, HeatTermsOfAPlasticStep) {
  // Mises with linear hardening: the plastic work of the radial return is
  // the returned equivalent stress times the multiplier, and elastic :
  // plastic strain that work over 2 gm.
  const double props[4] = {250, 1000, 0, 0};
  sr_call c = sr_state(sr_trial);
  sr_corr27(sr_mises)(c, 2, props);  // dg 2, hf 0.9, dther 0.5
  const double fi = sr_mises_of(sr_trial);
  const double dl = (fi - 250.0) / (3.0 * sr_gm + 1000.0);
  const double work = (250.0 + 1000.0 * dl) * dl;
  ASSERT_TRUE(c.flag);
  EXPECT_NEAR(c.tcont[0], 0.9 * work, 1e-12);
  EXPECT_NEAR(c.tcont[2], 0.5 * 2.0 * work / (2.0 * sr_gm), 1e-15);
  EXPECT_EQ(c.tcont[1], 9.0);
}

TEST(ThermalSolidReturn, HardeningByCurvesBetweenTwoTemperatures) {
  // A modulus curve, then stress-strain curves at 20 and 300 degrees:
  // (0, 250), (0.2, 350) and (0, 150), (0.2, 190). At 160 degrees and
  // efpst 0.1: yield (300 + 170)/2 = 235, slope (500 + 200)/2 = 350.
  mater m;
  auto add = [&](const char* name, double temp, double y0, double y1) {
    auto c = std::make_unique<curve>();
    c->name = name;
    c->temp = temp;
    c->np = 2;
    c->val = rmat(3, 2);
    c->val(1, 1) = 0.0;
    c->val(1, 2) = 0.2;
    c->val(2, 1) = y0;
    c->val(2, 2) = y1;
    c->val(3, 1) = c->val(3, 2) = (y1 - y0) / 0.2;
    add_cur(std::move(c), m.chead, m.ctail);
  };
  add("YOUNG", 0, 210000, 210000);
  add("STRESS-STRAIN", 20, 250, 350);
  add("STRESS-STRAIN", 300, 150, 190);
  m.ncurv = 3;
  m.sscur = 2;
  m.sstmp = rvec(2);
  m.sstmp(1) = 20;
  m.sstmp(2) = 300;
  const int pos = sscurve_position(m);
  EXPECT_EQ(pos, 2);

  sr_call c = sr_state(sr_trial, 1.0, 0.1);
  corr27(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.efpst, c.tcont, 0.0, 1.0, 160.0, 1.0, sr_gm, nullptr,
         sr_mises, c.ierr, c.ep, c.flag, 5, m, pos);
  sr_expect_radial(c, sr_trial, 235.0, 350.0, "between 20 and 300 degrees");
  EXPECT_EQ(c.tcont[2], 0.0);  // dg = 0

  // without such a curve the set cannot be prepared
  tk::card_deck deck("END\n");
  mater plain;
  const auto st = tk::catch_stop([&] { sscurve_position(plain); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "FINDCR: curve name not found");
}
