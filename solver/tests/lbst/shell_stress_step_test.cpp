// The through-thickness stress step of the rotation-free shells at one
// material point: closed-form resultants against the layer integration,
// logarithmic strains and their second Piola-Kirchhoff stress, the storing
// rules of the internal variables, the pre-integrated sections and the
// failure records of the run log. Expected values come from the plane-stress
// formulas of an isotropic material, worked out in the tests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/runend.h"
#include "lbst/resv_p0.h"
#include "mainp/gvar_db.h"
#include "matdb/mat_dba.h"
#include "lbst_patch_fixture.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

constexpr double E0 = 210000.0, NU = 0.3;
const double C11 = E0 / (1 - NU * NU), C12 = NU * C11, C33 = E0 / (2 * (1 + NU));

// A type-1 Mises material (F = G = H = 1/2, L = M = N = 3/2) with linear
// hardening: yield stress, hardening modulus.
const mat_dba::mater& mises1(int matno, double yield, double hards = 0.0) {
  mat_dba::mater& m = tk::add_plastic1(matno, E0, NU, {{1, yield}, {2, hards}, {5, 1.0e30}});
  for (int k = 0; k < 6; ++k) m.propp(16 + k) = m.propp(22 + k) = k < 3 ? 0.5 : 1.5;
  return m;
}

// A layered SHELL3 section of plastic layers (material positions mats,
// thicknesses tl, positions z, angles in degrees), four internal variables
// a layer, with the coefficients dm(1:21) given.
mat_dba::section& shell3(const std::vector<int>& mats, const std::vector<double>& tl, const std::vector<double>& z,
                         const std::vector<double>& ang, double minstr, const std::vector<double>& dm = {}) {
  const int n = int(mats.size());
  auto s = mat_dba::ini_sect();
  s->secno = mat_dba::nusect + 1;
  s->secty = 13;
  s->mabas = -1;
  s->iprop = ivec(2 * n + 4);
  s->iprop = 0;
  s->iprop(1) = n;
  s->iprop(2) = 4 * n;
  s->iprop(3) = 1;
  s->rprop = rvec(10 * n + 26);
  s->rprop = 0.0;
  double total = 0;
  for (double v : tl) total += v;
  s->rprop(1) = total;
  s->rprop(4) = minstr;
  for (std::size_t k = 0; k < dm.size(); ++k) s->rprop(6 + int(k)) = dm[k];
  for (int l = 1; l <= n; ++l) {
    const std::size_t j = std::size_t(l - 1);
    s->iprop(4 + l) = mats[j];
    s->iprop(4 + n + l) = 4 * (l - 1) + 1;
    s->rprop(26 + l) = tl[j];
    s->rprop(26 + n + l) = ang[j];
    s->rprop(26 + 2 * n + l) = z[j];
    const double th = ang[j] * std::acos(-1.0) / 180.0, c = std::cos(th), sn = std::sin(th);
    const double rr[5] = {c * c, sn * sn, sn * c, 2 * sn * c, c * c - sn * sn};
    for (int k = 0; k < 5; ++k) s->rprop(27 + 3 * n + 5 * (l - 1) + k) = rr[k];
  }
  mat_dba::section& r = *s;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
  return r;
}

// A pre-integrated section given by its 21 coefficients only (elastic).
mat_dba::section& shell3_given(const std::vector<double>& dm) {
  auto s = mat_dba::ini_sect();
  s->secno = mat_dba::nusect + 1;
  s->secty = 13;
  s->mabas = -1;
  s->iprop = ivec(4);
  s->iprop = 0;
  s->rprop = rvec(26);
  s->rprop = 0.0;
  s->rprop(1) = 1.0;
  s->rprop(4) = 1000.0;
  for (std::size_t k = 0; k < dm.size(); ++k) s->rprop(6 + int(k)) = dm[k];
  mat_dba::section& r = *s;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
  return r;
}

// One element at a material point.
struct stress_point {
  const int nodes[3] = {1, 2, 3};
  rmat gausv;
  resv_elem e;
  double stine[10] = {};
  int ierr = 0;
  stress_point() {
    e.numel = 12;
    e.lnods = nodes;
    e.area1 = 0.5;
    e.lb = 1.0;
    e.gausv = &gausv;
  }
  void run(resv_sec& s, const std::vector<double>& st, double theta = 1.0, double tau = 0.0) {
    s.step(st.data(), s.thick * e.lb, theta, tau, e, 0.0, stine, ierr);
  }
};

// Green-strain resultants of an isotropic SHELL2 section of thickness t.
std::vector<double> closed_form(const std::vector<double>& st, double t) {
  const double e1 = (st[0] - 1) / 2, e2 = (st[1] - 1) / 2, k1 = st[3] / 2, k2 = st[4] / 2;
  const double b = t * t * t / 12;
  return {t * (C11 * e1 + C12 * e2), t * (C12 * e1 + C11 * e2), t * C33 * st[2],
          b * (C11 * k1 + C12 * k2), b * (C12 * k1 + C11 * k2), b * C33 * st[5]};
}

class ShellStress : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
};

}  // namespace

TEST_F(ShellStress, ClosedFormAndLayersAgreeForGreenStrains) {
  const mat_dba::mater& m = tk::add_elastic1(1, E0, NU);
  const double t = 0.8;
  tk::lbst_shell2(m, 5, t, 0, 5.0e-4);   // closed form
  tk::lbst_shell2(m, 5, t, 0, -1.0);     // layers from the first step
  const std::vector<std::vector<double>> strains = {{1.002, 0.999, 0.001, 0, 0, 0},
                                                    {1.0, 1.0, 0.0, 0.01, -0.004, 0.006}};
  for (const auto& st : strains) {
    const std::vector<double> want = closed_form(st, t);
    double scale = 0;
    for (double v : want) scale = std::max(scale, std::abs(v));
    gvar_db::elastic = true;  // the layers keep Green strains
    for (int isec : {1, 2}) {
      resv_sec s;
      s.setup(isec, false, false, 0.0, nullptr);
      stress_point p;
      p.run(s, st);
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(p.stine[k], want[std::size_t(k)], 1e-12 * scale) << isec << " " << k;
      EXPECT_EQ(p.gausv.allocated(), isec == 2);
      EXPECT_EQ(p.ierr, 0);
    }
    // Not elastic only: the negative minstr asks for internal variables,
    // and the layers take logarithmic strains (agreement to first order).
    gvar_db::elastic = false;
    resv_sec s;
    s.setup(2, false, false, 0.0, nullptr);
    EXPECT_TRUE(s.plast);
    stress_point p;
    p.run(s, st);
    // First order: the difference is of the order of the strain squared
    // against the membrane scale t c e (e the largest fibre strain).
    const double emax = std::abs(st[0] - 1) / 2 + std::abs(st[1] - 1) / 2 + std::abs(st[2]) +
                        t / 2 * (std::abs(st[3]) + std::abs(st[4]) + std::abs(st[5]));
    const double nscale = t * C11 * emax;
    double diff = 0;
    for (int k = 0; k < 6; ++k) {
      const double d = std::abs(p.stine[k] - want[std::size_t(k)]);
      EXPECT_LT(d, 5 * emax * nscale * (k < 3 ? 1.0 : t)) << k;
      diff = std::max(diff, d);
    }
    EXPECT_GT(diff, 1e-6 * scale);
  }
}

TEST_F(ShellStress, LayerPositionsAndTheOneLayerMembrane) {
  const mat_dba::mater& m = tk::add_elastic1(1, E0, NU);
  tk::lbst_shell2(m, 2, 1.0, 0, 5.0e-4);
  tk::lbst_shell2(m, 1, 1.0, 0, -1.0);
  resv_sec s;
  s.setup(1, false, false, 0.0, nullptr);
  EXPECT_TRUE(s.shell);
  EXPECT_NEAR(s.thf[0], -0.5 / std::sqrt(3.0), 1e-15);
  EXPECT_NEAR(s.thf[1], 0.5 / std::sqrt(3.0), 1e-15);
  EXPECT_NEAR(s.wei[0], 0.5, 1e-15);
  EXPECT_NEAR(s.wei[1], 0.5, 1e-15);

  // One layer: no bending resultants, and the forces of the opposite patch
  // nodes are cleared.
  double rl[18];
  for (double& v : rl) v = 7.0;
  gvar_db::elastic = true;
  s.setup(2, false, false, 0.0, rl);
  EXPECT_FALSE(s.shell);
  for (int k = 0; k < 18; ++k) EXPECT_EQ(rl[k], k < 9 ? 7.0 : 0.0) << k;
  stress_point p;
  const std::vector<double> st = {1.002, 1.0, 0.0, 0.05, 0.02, 0.01};
  p.run(s, st);
  EXPECT_NEAR(p.stine[0], C11 * 0.001, 1e-9);
  EXPECT_NEAR(p.stine[1], C12 * 0.001, 1e-9);
  for (int k = 3; k < 6; ++k) EXPECT_EQ(p.stine[k], 0.0);
}

TEST_F(ShellStress, LogarithmicStrainsGiveTheSecondPiolaKirchhoffStress) {
  const mat_dba::mater& m = tk::add_elastic1(1, E0, NU);
  const double t = 1.0;
  tk::lbst_shell2(m, 1, t, 0, 5.0e-4);
  resv_sec s;
  s.setup(1, true, false, 0.0, nullptr);
  EXPECT_TRUE(s.large);
  // Uniaxial stretch lambda along the direction at 30 degrees.
  const double lam = 1.1, th = std::acos(-1.0) / 6, c = std::cos(th), sn = std::sin(th);
  const std::vector<double> st = {1 + (lam * lam - 1) * c * c, 1 + (lam * lam - 1) * sn * sn,
                                  (lam * lam - 1) * c * sn, 0, 0, 0};
  stress_point p;
  p.run(s, st);
  const double g = std::log(lam);
  const double s1 = C11 * g / (lam * lam), s2 = C12 * g;  // principal S: sigma / lambda^2
  EXPECT_NEAR(p.stine[0], t * (c * c * s1 + sn * sn * s2), 1e-8);
  EXPECT_NEAR(p.stine[1], t * (sn * sn * s1 + c * c * s2), 1e-8);
  EXPECT_NEAR(p.stine[2], t * c * sn * (s1 - s2), 1e-8);
  EXPECT_NEAR(p.stine[8], std::sqrt(C11 * C11 * g * g + C12 * C12 * g * g - C11 * C12 * g * g), 1e-8);

  // Equal stretches with a plastic shear strain kept from before: every
  // component of S is sigma / lambda^2 (the limit of the shear factor).
  const mat_dba::mater& mp = mises1(2, 1.0e9);
  tk::lbst_shell2(mp, 1, t, 4, 5.0e-4);
  s.setup(2, true, false, 0.0, nullptr);
  stress_point q;
  q.gausv = rmat(4, 1);
  q.gausv = 0.0;
  q.gausv(3, 1) = 0.002;
  const double l = 1.05;
  q.run(s, {l * l, l * l, 0, 0, 0, 0});
  const double h = std::log(l);
  EXPECT_NEAR(q.stine[0], t * (C11 + C12) * h / (l * l), 1e-8);
  EXPECT_NEAR(q.stine[1], t * (C11 + C12) * h / (l * l), 1e-8);
  EXPECT_NEAR(q.stine[2], -t * C33 * 0.002 / (l * l), 1e-8);
}

TEST_F(ShellStress, StoringRules) {
  // Mises, yield 200, linear hardening 1000; 4 variables a layer.
  const mat_dba::mater& m = mises1(1, 200.0, 1000.0);
  tk::lbst_shell2(m, 3, 1.0, 4, 5.0e-4);
  tk::lbst_shell2(m, 3, 1.0, 4, -1.0);
  const std::vector<double> small = {1.0002, 1.0, 0.0, 0, 0, 0};  // below minstr
  const std::vector<double> elastic = {1.0016, 1.0, 0.0, 0, 0, 0};  // above minstr, below yield
  const std::vector<double> yielding = {1.01, 1.0, 0.0, 0, 0, 0};
  resv_sec s;
  s.setup(1, false, false, 0.0, nullptr);
  for (const auto* st : {&small, &elastic}) {
    stress_point p;
    p.run(s, *st);
    EXPECT_FALSE(p.gausv.allocated());
    const std::vector<double> want = closed_form(*st, 1.0);
    EXPECT_NEAR(p.stine[0], want[0], 1e-9);
    EXPECT_NEAR(p.stine[1], want[1], 1e-9);
  }
  // A yielding step stores the layers (equivalent plastic strain in row 4).
  stress_point p;
  p.run(s, yielding);
  ASSERT_TRUE(p.gausv.allocated());
  ASSERT_EQ(p.gausv.size(1), 4);
  ASSERT_EQ(p.gausv.size(2), 3);
  for (int l = 1; l <= 3; ++l) {
    EXPECT_GT(p.gausv(4, l), 0.0);
    EXPECT_GT(p.gausv(1, l), 0.0);
    EXPECT_EQ(p.gausv(4, l), p.gausv(4, 1));  // pure membrane: all layers alike
  }
  EXPECT_FALSE(gvar_db::newiv.load());
  // Without updiv the yielding step stores nothing and sets newiv.
  gvar_db::updiv = false;
  stress_point q;
  q.run(s, yielding);
  EXPECT_FALSE(q.gausv.allocated());
  EXPECT_TRUE(gvar_db::newiv.load());
  const rmat before = p.gausv;
  p.run(s, {1.02, 1.0, 0.0, 0, 0, 0});
  for (int l = 1; l <= 3; ++l)
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(p.gausv(i, l), before(i, l));
  gvar_db::updiv = true;

  // A negative minstr gives a zeroed gausv at the first step.
  s.setup(2, false, false, 0.0, nullptr);
  stress_point r;
  r.run(s, small);
  ASSERT_TRUE(r.gausv.allocated());
  EXPECT_EQ(r.gausv.size(1), 4);
  EXPECT_EQ(r.gausv.size(2), 3);
  for (int l = 1; l <= 3; ++l)
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(r.gausv(i, l), 0.0);
}

TEST_F(ShellStress, TemperatureLoadsForceTheLayers) {
  // Zero strain, below minstr: with temperature loads the layers take the
  // metric divided by theta^(2/3), so N = t (c11 + c12) (theta^(-2/3) - 1) / 2.
  const mat_dba::mater& m = mises1(1, 1.0e9);
  tk::lbst_shell2(m, 3, 1.0, 4, 5.0e-4);
  const std::vector<double> none = {1, 1, 0, 0, 0, 0};
  const double theta = 1.003;
  for (bool tmloa : {false, true}) {
    resv_sec s;
    s.setup(1, false, tmloa, 0.0, nullptr);
    stress_point p;
    p.run(s, none, theta, 0.0);
    const double want = tmloa ? (C11 + C12) * (std::pow(theta, -2.0 / 3.0) - 1) / 2 : 0.0;
    EXPECT_NEAR(p.stine[0], want, 1e-9) << tmloa;
    EXPECT_NEAR(p.stine[1], want, 1e-9) << tmloa;
  }
}

TEST_F(ShellStress, PreIntegratedResultants) {
  const std::vector<double> A = {100, 20, 5, 80, 4, 30}, D = {10, 2, 0.5, 8, 0.4, 3};
  std::vector<double> dm = A;
  dm.insert(dm.end(), D.begin(), D.end());
  // B terms of 5e-8 are 5e-9 once scaled by D11/A11 = 0.1: uncoupled.
  std::vector<double> tiny = dm, coupled = dm;
  for (int k = 1; k <= 9; ++k) {
    tiny.push_back(5.0e-8);
    coupled.push_back(0.1 * k);
  }
  shell3_given(dm);
  shell3_given(tiny);
  shell3_given(coupled);
  const std::vector<double> st = {1.002, 0.996, 0.003, 0.02, -0.01, 0.005};
  // N = A E, M = D k (a small script), then with B: N += B k, M += B^T E.
  const double plain[6] = {0.075, -0.128, 0.087, 0.0925, -0.018, 0.018};
  const double withb[6] = {0.0765, -0.1235, 0.0945, 0.0939, -0.0164, 0.0198};
  for (int isec : {1, 2, 3}) {
    resv_sec s;
    s.setup(isec, true, false, 0.0, nullptr);  // logarithmic strains do not change an elastic section
    EXPECT_EQ(s.coupled, isec == 3);
    stress_point p;
    p.run(s, st);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(p.stine[k], (isec == 3 ? withb : plain)[k], 1e-14) << isec << k;
    EXPECT_FALSE(p.gausv.allocated());
  }
}

TEST_F(ShellStress, LayeredSectionOfRotatedIsotropicLayers) {
  // Two isotropic layers (one turned by 30 degrees, which must not matter)
  // of thicknesses 0.3 and 0.5 at z = -0.25 and 0.15, Green strains: the
  // lamination sums A = sum t c, B = sum t z c, D = sum t z^2 c.
  mises1(1, 1.0e9);
  const std::vector<double> tl = {0.3, 0.5}, z = {-0.25, 0.15};
  shell3({1, 1}, tl, z, {30.0, 0.0}, 5.0e-4);
  shell3({1, 1}, tl, z, {0.0, 0.0}, -1.0);
  double a = 0, b = 0, d = 0;
  for (int l = 0; l < 2; ++l) {
    a += tl[std::size_t(l)];
    b += tl[std::size_t(l)] * z[std::size_t(l)];
    d += tl[std::size_t(l)] * z[std::size_t(l)] * z[std::size_t(l)];
  }
  const std::vector<double> st = {1.002, 0.999, 0.001, 0.01, -0.004, 0.006};
  const double E[3] = {0.001, -0.0005, 0.001}, k[3] = {0.005, -0.002, 0.006};
  auto cmul = [](const double* v, double* r) {
    r[0] = C11 * v[0] + C12 * v[1];
    r[1] = C12 * v[0] + C11 * v[1];
    r[2] = C33 * v[2];
  };
  double ce[3], ck[3];
  cmul(E, ce);
  cmul(k, ck);
  for (int isec : {1, 2}) {
    resv_sec s;
    s.setup(isec, false, false, 0.0, nullptr);
    stress_point p;
    p.run(s, st);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(p.stine[i], a * ce[i] + b * ck[i], 1e-9) << isec << i;
      EXPECT_NEAR(p.stine[3 + i], b * ce[i] + d * ck[i], 1e-9) << isec << i;
    }
    // Stored at every step with a negative minstr, though nothing yielded.
    EXPECT_EQ(p.gausv.allocated(), isec == 2);
    if (isec == 2) {
      EXPECT_EQ(p.gausv.size(1), 8);
      EXPECT_EQ(p.gausv.size(2), 1);
    }
  }
}

TEST_F(ShellStress, FailureRecordsInTheRunLog) {
  tk::tmpdir dir;
  ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
  const mat_dba::mater& m = mises1(1, 200.0, 1000.0);
  tk::lbst_shell2(m, 1, 1.0, 4, 5.0e-4);
  tk::lbst_shell2(m, 1, 1.0, 4, -1.0);
  double x[18];
  for (int k = 0; k < 18; ++k) x[k] = k + 1;

  // A metric of a negative eigenvalue (3 and -1).
  resv_sec s;
  s.setup(1, true, false, 0.0, nullptr);
  stress_point p;
  p.e.x = x;
  p.run(s, {1, 1, 2, 0, 0, 0});
  EXPECT_EQ(p.ierr, 1);
  // The same with the patch given by rows: node n's coordinates at
  // rows[n - 1], here stored backwards with a gap after each.
  double y[6][4];
  const double* rows[6];
  for (int n = 0; n < 6; ++n) {
    for (int k = 0; k < 3; ++k) y[5 - n][k] = x[3 * n + k];
    y[5 - n][3] = -99.0;
    rows[n] = y[5 - n];
  }
  stress_point r;
  r.e.xrows = rows;
  r.run(s, {1, 1, 2, 0, 0, 0});
  EXPECT_EQ(r.ierr, 1);

  // A return mapping that cannot converge (a strain that is not a number).
  s.setup(2, false, false, 0.0, nullptr);
  stress_point q;
  q.run(s, {std::numeric_limits<double>::quiet_NaN(), 1, 0, 0, 0, 0});
  EXPECT_EQ(q.ierr, 1);

  ASSERT_EQ(fio::close(55), 0);
  const std::vector<std::string> lines = tk::lines_of(dir.file("job.rep"));
  std::vector<std::string> want = {
      "     12     1     2     3  0.1000E+01  0.1000E+01  0.2000E+01  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00"};
  for (int n = 0; n < 6; ++n) {
    std::string l;
    for (int k = 1; k <= 3; ++k) l += "     0." + std::to_string(3 * n + k) + (3 * n + k < 10 ? "000" : "00") +
                                      "E+0" + (3 * n + k < 10 ? "1" : "2");
    want.push_back(l);
  }
  want.push_back("     12     1     2     3 ierr=1 in resv_p3/stre14");
  ASSERT_GE(lines.size(), want.size());
  // The records follow the distortion message of the logarithmic strain.
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != want[0]) ++at;
  ASSERT_LT(at + 7, lines.size());
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(lines[at + k], want[k]);
  std::size_t again = at + 7;  // the records of the patch given by rows
  while (again < lines.size() && lines[again] != want[0]) ++again;
  ASSERT_LT(again + 7, lines.size());
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(lines[again + k], want[k]) << "rows";
  EXPECT_EQ(lines.back(), want.back());
}

// The layers of a metric with a negative eigenvalue go on with the metric,
// their stresses not turned: the same resultants from a section whose
// previous element had distinct, large stretches as from a fresh one.
TEST_F(ShellStress, AFailedLayerIsNotTurnedWithTheFrameOfTheElementBefore) {
  tk::tmpdir dir;
  ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
  const mat_dba::mater& m = mises1(1, 200.0, 1000.0);
  tk::lbst_shell2(m, 1, 1.0, 4, 5.0e-4);
  const std::vector<double> bad = {1, 1, 2, 0, 0, 0}, stretched = {1.21, 0.81, 0.05, 0, 0, 0};

  resv_sec fresh;
  fresh.setup(1, true, false, 0.0, nullptr);
  stress_point a;
  a.run(fresh, bad);

  resv_sec used;
  used.setup(1, true, false, 0.0, nullptr);
  stress_point before, b;
  before.run(used, stretched);
  ASSERT_EQ(before.ierr, 0);
  b.run(used, bad);

  EXPECT_EQ(a.ierr, 1);
  EXPECT_EQ(b.ierr, 1);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(b.stine[k], a.stine[k]) << k;
  ASSERT_EQ(fio::close(55), 0);
}

// Elements staged together (their layers points of one batch) get, bit for
// bit, the resultants, internal variables and failures they get alone: in
// batches of the strains below mixing small strains (the closed form),
// elastic and yielding layers, stored plastic strains, equal stretches and
// a metric with a negative eigenvalue, with logarithmic and with Green
// strains.
TEST_F(ShellStress, ElementsStagedTogetherGetWhatTheyGetAlone) {
  tk::tmpdir dir;
  ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
  const mat_dba::mater& m = mises1(1, 200.0, 1000.0);
  tk::lbst_shell2(m, 5, 1.0, 4, 5.0e-4);
  const std::vector<std::vector<double>> strains = {
      {1.01, 0.995, 0.004, 0.02, -0.01, 0.005},      // yielding, bent
      {1.0002, 1.0, 0.0, 0, 0, 0},                   // below minstr: the closed form
      {1.0016, 1.0, 0.0, 0.001, 0, 0},               // elastic layers
      {1.03, 1.03, 0.0, 0, 0, 0},                    // equal stretches
      {1, 1, 2, 0, 0, 0},                            // a negative eigenvalue
      {0.98, 1.02, -0.01, -0.03, 0.02, 0.0},         // yielding in shear and bending
      {1.002, 0.999, 0.0005, 0.0004, 0.0003, 0.0},   // elastic on stored plastic strains
      {1.2, 0.9, 0.05, 0.1, 0.05, 0.02},             // far beyond yield
  };
  ASSERT_EQ(int(strains.size()), resv_sec::batch_most);
  for (const bool logst : {true, false}) {
    std::vector<stress_point> alone(strains.size()), together(strains.size());
    // Elements 6 and 7 come with plastic strains of an earlier step.
    for (auto* set : {&alone, &together})
      for (std::size_t i : {std::size_t(5), std::size_t(6)}) {
        rmat& g = (*set)[i].gausv;
        g = rmat(4, 5);
        for (int l = 1; l <= 5; ++l) {
          g(1, l) = 0.001 * l;
          g(2, l) = -0.0005 * l;
          g(3, l) = 0.0002;
          g(4, l) = 0.002 * l;
        }
      }
    resv_sec one;
    one.setup(1, logst, false, 0.0, nullptr);
    for (std::size_t i = 0; i < strains.size(); ++i) alone[i].run(one, strains[i]);
    resv_sec batch;
    batch.setup(1, logst, false, 0.0, nullptr);
    for (std::size_t i = 0; i < strains.size(); ++i) {
      stress_point& p = together[i];
      EXPECT_EQ(batch.stage(strains[i].data(), batch.thick * p.e.lb, 1.0, 0.0, p.e, p.stine), int(i));
    }
    batch.run_batch();
    for (std::size_t i = 0; i < strains.size(); ++i) batch.finish(int(i), 0.0, together[i].ierr);
    for (std::size_t i = 0; i < strains.size(); ++i) {
      const stress_point &a = alone[i], &b = together[i];
      EXPECT_EQ(a.ierr, b.ierr) << i;
      for (int k : {0, 1, 2, 3, 4, 5, 8, 9}) EXPECT_EQ(a.stine[k], b.stine[k]) << i << " " << k;
      ASSERT_EQ(a.gausv.allocated(), b.gausv.allocated()) << i;
      if (!a.gausv.allocated()) continue;
      for (int l = 1; l <= 5; ++l)
        for (int v = 1; v <= 4; ++v) EXPECT_EQ(a.gausv(v, l), b.gausv(v, l)) << i << " " << v << " " << l;
    }
    EXPECT_EQ(together[4].ierr, logst ? 1 : 0);
    EXPECT_TRUE(together[0].gausv.allocated());
    EXPECT_FALSE(together[1].gausv.allocated());
  }
  ASSERT_EQ(fio::close(55), 0);
}

TEST_F(ShellStress, DamageLayersAreElasticBelowTheirThresholdAndDamageAbove) {
  tk::tmpdir dir;
  ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
  // A damage material (type 7): E and G, the plane-stress slots 16..19, and
  // the damage card SIGAS, ENE, NINDI, DSLOP, GDTEN, MATLEN, FRICT.
  std::vector<double> pe(19, 0.0);
  pe[0] = E0;
  pe[2] = C33;
  pe[15] = C11;
  pe[16] = C12;
  pe[17] = C11;
  pe[18] = C33;
  const mat_dba::mater& m = tk::add_material(1, 7, {{2, 2}, {3, 7}}, pe, {1e9, 1, 1, 0, 1e9, 0, 0});
  const double t = 0.8;
  tk::lbst_shell2(m, 5, t, 4, -1.0);
  const std::vector<double> st = {1.002, 0.999, 0.001, 0, 0, 0};
  const std::vector<double> want = closed_form(st, t);
  gvar_db::elastic = true;  // the layers keep Green strains
  {
    resv_sec s;
    s.setup(1, false, false, 0.0, nullptr);
    stress_point p;
    p.run(s, st);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.stine[k], want[std::size_t(k)], 1e-12 * std::abs(want[0])) << k;
    EXPECT_EQ(p.ierr, 0);
  }
  // a threshold of 100 that every layer passes: the membrane forces drop
  mat_dba::mater& md = const_cast<mat_dba::mater&>(m);
  md.propp(1) = 100.0;
  resv_sec s;
  s.setup(1, false, false, 0.0, nullptr);
  stress_point p;
  p.run(s, st);
  EXPECT_EQ(p.ierr, 0);
  EXPECT_GT(p.stine[0], 0.0);
  EXPECT_LT(p.stine[0], 0.9 * want[0]);
  gvar_db::elastic = false;
}

TEST_F(ShellStress, SetInputRefusesLayersWithoutARoutine) {
  tk::tmpdir dir;
  ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
  mises1(1, 200.0);
  tk::add_material(2, 6, {{2, 4}, {3, 2}}, std::vector<double>(22, 1.0));
  const mat_dba::section& ok = shell3({1, 1}, {0.5, 0.5}, {-0.25, 0.25}, {0, 0}, 5e-4);
  EXPECT_NO_THROW(resv_check(ok, "ELLBST"));
  mat_dba::section& bad = shell3({1, 2}, {0.5, 0.5}, {-0.25, 0.25}, {0, 0}, 5e-4);
  try {
    resv_check(bad, "ELLBST");
    ADD_FAILURE() << "no stop";
  } catch (const run_stopped& e) {
    EXPECT_NE(std::string(e.what()).find("SECTION 2, LAYER 2: MATERIAL TYPE 6"), std::string::npos) << e.what();
  }
  bad.iprop(3) = 0;  // an elastic section never reads its layers
  EXPECT_NO_THROW(resv_check(bad, "ELLBST"));
}

// The threads of a force loop take their elements in no fixed order: the
// stops they kept are made in the loop order of the elements that raised
// them, whichever thread holds them.
TEST(ShellForceLoopStops, TheStopOfTheFirstElementInLoopOrderIsMadeFirst) {
  struct work {
    resv_sec sec;
  };
  std::vector<std::unique_ptr<work>> pool(4);
  const int at[3] = {700, 300, 512};  // loop positions of the elements, thread by thread
  for (int t = 0; t < 3; ++t) {
    pool[std::size_t(t)] = std::make_unique<work>();
    stress_stop& s = pool[std::size_t(t)]->sec.stop;
    s.k = stress_stop::kind::bad_history;
    s.ielem = 9000 + at[t];
    s.code = stress_stop::no_curve;
    pool[std::size_t(t)]->sec.note_stop(at[t]);
  }
  tk::card_deck deck("");
  const auto s = tk::catch_stop([&] { resv_make_stops(pool); });
  ASSERT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("9300"), std::string::npos) << s.message;
  tk::card_deck deck2("");
  const auto s2 = tk::catch_stop([&] { resv_make_stops(pool); });
  EXPECT_NE(s2.message.find("9512"), std::string::npos) << s2.message;
}
