// The delivered user-material hooks: the shell hooks when they do not
// correct (elastic material, kinematic switch, end time), the elastic band
// and a non-associated return against a replay of the iteration
// (solid2d_values.py), the failure lines, the 2-D solid hook, the output
// hooks, and the BST dispatcher running the shell hook.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/lispa0.h"
#include "matdb/bst_cache.h"
#include "matdb/mat_dba.h"
#include "matdb/stre11.h"
#include "matdb/ud_sh1_out.h"
#include "matdb/ud_sh2_out.h"
#include "matdb/user_hooks.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// E = 210000, nu = 0.3 in plane stress
const double uh_c[4] = {230769.23076923078, 69230.769230769234, 230769.23076923078, 80769.230769230766};
const double uh_mises[4] = {1, -0.5, 1, 3};
const double uh_pot[4] = {1, -0.3, 0.8, 2.6};

// props of a plastic shell material: the elastic matrix, c0 = 250 with the
// modulus 1000 (law 2), no end of plasticity, Mises yield, the potential.
rvec uh_props(const std::vector<std::pair<int, double>>& over = {}) {
  rvec p(21);
  p = 0.0;
  for (int k = 0; k < 4; ++k) {
    p(1 + k) = uh_c[k];
    p(12 + k) = uh_mises[k];
    p(18 + k) = uh_pot[k];
  }
  p(5) = 250;
  p(6) = 1000;
  p(9) = 1e30;
  for (auto [k, v] : over) p(k) = v;
  return p;
}

// The strain whose elastic stress is s (plane stress, engineering shear).
void uh_strain_of(const double* s, double* e) {
  const double det = uh_c[0] * uh_c[2] - uh_c[1] * uh_c[1];
  e[0] = (uh_c[2] * s[0] - uh_c[1] * s[1]) / det;
  e[1] = (uh_c[0] * s[1] - uh_c[1] * s[0]) / det;
  e[2] = s[2] / uh_c[3];
}

const double uh_trial[3] = {400, 150, 60};
// the replay of the return from uh_trial with law 2 (two passes)
const double uh_ret[3] = {276.3058381630331, 113.06291479184567, 40.966810770503564};
constexpr double uh_ret_ep = 0.0006257237430914354;
const double uh_ret_dstpl[3] = {0.0005362525536881933, -8.150635377892338e-07, 0.00023564900950805113};

}  // namespace

TEST(UserHooks, ShellHooksReturnTheTrialWhenNotCorrecting) {
  struct row {
    const char* what;
    std::vector<std::pair<int, double>> over;
    double ttime;
    bool plastic;  // the elastic strain is the total less the plastic one
  };
  const row rows[] = {{"elastic material", {{5, 0.0}}, 0.0, false},
                      {"kinematic switch", {{10, 1.0}}, 0.0, true},
                      {"kinematic switch, second form", {{10, 1.0}, {11, 1.0}}, 0.0, true},
                      {"after the end time", {{9, 0.5}}, 0.6, true}};
  double e[3];
  uh_strain_of(uh_trial, e);
  for (const row& r : rows) {
    const rvec p = uh_props(r.over);
    const double g0[4] = {1e-4, -2e-5, 3e-5, 0.01};
    double g[4] = {g0[0], g0[1], g0[2], g0[3]}, s[3];
    int ierr = 0;
    ud_shell_2(e, s, g, r.ttime, 7, ierr, true, 30, p, nullptr);
    double ee[3];
    for (int k = 0; k < 3; ++k) ee[k] = e[k] - (r.plastic ? g0[k] : 0.0);
    EXPECT_NEAR(s[0], uh_c[0] * ee[0] + uh_c[1] * ee[1], 1e-10) << r.what;
    EXPECT_NEAR(s[1], uh_c[1] * ee[0] + uh_c[2] * ee[1], 1e-10) << r.what;
    EXPECT_NEAR(s[2], uh_c[3] * ee[2], 1e-10) << r.what;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(g[k], g0[k]) << r.what;
    EXPECT_EQ(ierr, 0) << r.what;

    // the incremental hook adds the elastic increment
    stre11_cache cache;
    double sig[3] = {10, 20, 5}, g1 = 0.01;
    bool newmt = true;
    ud_shell_1(e, sig, &g1, 1, r.ttime, 7, ierr, 0.0, newmt, false, 30, p, nullptr, cache);
    EXPECT_NEAR(sig[0], 10 + uh_trial[0], 1e-10) << r.what;
    EXPECT_NEAR(sig[1], 20 + uh_trial[1], 1e-10) << r.what;
    EXPECT_NEAR(sig[2], 5 + uh_trial[2], 1e-10) << r.what;
    EXPECT_EQ(g1, 0.01) << r.what;
    EXPECT_FALSE(newmt) << r.what;
    EXPECT_EQ(ierr, 0) << r.what;
  }
}

TEST(UserHooks, ElasticBandAndNonAssociatedReturn) {
  const double f = std::sqrt(400.0 * 400 + 150.0 * 150 - 400.0 * 150 + 3 * 60.0 * 60);
  const double prop1[4][4] = {{f * (1 - 0.0104), 0, 0, 0}, {f * (1 - 0.0106), 0, 0, 0}};
  for (int k = 0; k < 2; ++k) {
    double s[3] = {uh_trial[0], uh_trial[1], uh_trial[2]}, ep = 0.3, dst[3] = {7, 7, 7};
    int ierr = 0;
    ud_corr_30(s[0], s[1], s[2], ep, uh_c, prop1[k], uh_mises, uh_mises, ierr, 1, dst);
    EXPECT_EQ(ierr, 0);
    if (k == 0) {  // f - yield just below 0.0105 f: elastic
      EXPECT_EQ(ep, 0.0);
      EXPECT_EQ(s[0], uh_trial[0]);
      EXPECT_EQ(dst[0], 7.0);
    } else {
      EXPECT_GT(ep, 0.0);
      EXPECT_LT(s[0], uh_trial[0]);
    }
  }
  // non-associated with linear hardening, through the total-strain hook
  double e[3], sig[3], g[4] = {0, 0, 0, 0};
  uh_strain_of(uh_trial, e);
  int ierr = 0;
  ud_shell_2(e, sig, g, 0.0, 7, ierr, false, 30, uh_props(), nullptr);
  EXPECT_EQ(ierr, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(sig[k], uh_ret[k], 1e-9 * uh_ret[k]) << k;
    EXPECT_NEAR(g[k], uh_ret_dstpl[k], 1e-12 * std::abs(uh_ret_dstpl[0])) << k;
  }
  EXPECT_NEAR(g[3], uh_ret_ep, 1e-15);
  // the plastic increment is the flow of the potential: C^-1 ds along C n
  // means ds = C dstpl
  const double ds[3] = {uh_trial[0] - sig[0], uh_trial[1] - sig[1], uh_trial[2] - sig[2]};
  EXPECT_NEAR(uh_c[0] * g[0] + uh_c[1] * g[1], ds[0], 1e-9);
  EXPECT_NEAR(uh_c[3] * g[2], ds[2], 1e-9);
}

TEST(UserHooks, FailedReturnWritesTheElementLineThreeTimes) {
  // Ludwik's law with no offset: no yield stress at zero plastic strain,
  // the iteration cannot meet the tolerance
  const rvec p = uh_props({{6, 0.0}, {7, 0.2}});
  const std::string line = " Error in the constitutive equation at element   4711";
  double e[3];
  uh_strain_of(uh_trial, e);
  {
    tk::card_deck deck("");
    double g[4] = {1e-4, 0, 0, 0.0}, s[3];
    int ierr = 0;
    const auto st = tk::catch_stop([&] { ud_shell_2(e, s, g, 0.0, 4711, ierr, false, 30, p, nullptr); });
    EXPECT_FALSE(st.stopped);
    EXPECT_EQ(st.screen, " NO convergence in constitutive equation * STOP *\n" + line + "\n");
    EXPECT_NE(deck.run_log().find(line + "\n"), std::string::npos);
    EXPECT_EQ(deck.listing().back(), line);
    EXPECT_EQ(ierr, 1);
    EXPECT_NEAR(s[0], uh_c[0] * (e[0] - 1e-4) + uh_c[1] * e[1], 1e-9);  // the trial stays
    EXPECT_EQ(g[0], 1e-4);
    EXPECT_EQ(g[3], 0.0);
  }
  {
    tk::card_deck deck("");
    stre11_cache cache;
    double sig[3] = {1, 2, 3}, g1 = 0.0;
    bool newmt = true;
    int ierr = 0;
    const auto st = tk::catch_stop(
        [&] { ud_shell_1(e, sig, &g1, 1, 0.0, 4711, ierr, 0.0, newmt, false, 30, p, nullptr, cache); });
    EXPECT_EQ(st.screen, " NO convergence in constitutive equation * STOP *\n" + line + "\n");
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(sig[0], 1.0);
    EXPECT_EQ(sig[2], 3.0);
    EXPECT_EQ(g1, 0.0);
  }
}

TEST(UserHooks, SolidHookDeviatoricAndPressure) {
  const double gm = 80000, k = 160000;
  const double trial[4] = {300, -100, 80, -200};
  const double g0[5] = {1e-4, -2e-4, 5e-5, 1e-4, 0.01};
  double stran[4];
  for (int i = 0; i < 4; ++i) stran[i] = trial[i] / gm + g0[i];
  const double delta = 2e-4, p = 3 * k * delta;
  rvec props(16);
  props = 0.0;
  props(1) = gm;
  props(2) = k;
  const double mises[7] = {1, -0.5, 1, 3, -0.5, -0.5, 1};
  for (int i = 0; i < 7; ++i) props(10 + i) = mises[i];
  // elastic (slot 3 = 0): gm (stran - gausv) plus the pressure
  {
    double g[5] = {g0[0], g0[1], g0[2], g0[3], g0[4]}, s[4];
    int ierr = 0;
    ud_solid_3(stran, delta, s, g, 0.0, 3, ierr, true, 30, props, nullptr);
    const double want[4] = {300 + p, -100 + p, 80, -200 + p};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(s[i], want[i], 1e-9) << i;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g[i], g0[i]);
  }
  // Mises with c0 = 250 and H = 1000 at the plastic strain 0.01: the radial
  // return from f = 478.748...
  {
    props(3) = 250 - 1000 * 0.01;
    props(4) = 1000;
    double g[5] = {g0[0], g0[1], g0[2], g0[3], g0[4]}, s[4];
    int ierr = 0;
    ud_solid_3(stran, delta, s, g, 0.0, 3, ierr, true, 30, props, nullptr);
    EXPECT_EQ(ierr, 0);
    const double inc = 0.000949163353292253, f = 478.74836814343297;
    EXPECT_NEAR(g[4], 0.01 + inc, 1e-14);
    const double kr = (250 + 1000 * inc) / f;
    const double pres[4] = {p, p, 0, p};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(s[i], kr * trial[i] + pres[i], 1e-8) << i;
      EXPECT_NEAR(g[i], g0[i] + (1 - kr) * trial[i] / gm, 1e-15) << i;
    }
    // the kinematic switch turns the return off
    props(8) = 1;
    double h[5] = {g0[0], g0[1], g0[2], g0[3], g0[4]};
    ud_solid_3(stran, delta, s, h, 0.0, 3, ierr, true, 30, props, nullptr);
    EXPECT_NEAR(s[0], 300 + p, 1e-9);
    EXPECT_EQ(h[4], g0[4]);
  }
}

TEST(UserHooks, OutputHooks) {
  // rotation-free shells: N = (10, 5, 2), M = (1, 0.5, 0.2), thickness 2:
  // bottom (3.5, 1.75, 0.7), top (6.5, 3.25, 1.3)
  rmat g(4, 3);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 4; ++i) g(i, j) = 10 * j + i;
  const double stint[8] = {10, 5, 2, 1, 0.5, 0.2, 0, 0};
  const rvec props(1);
  double p1, p2, s1, s2, add[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  ud_sh2_out(p1, p2, s1, s2, add, 7, 3, props, stint, g, 2.0);
  auto mises = [](double a, double b, double c) { return std::sqrt(a * a + b * b - a * b + 3 * c * c); };
  EXPECT_NEAR(s1, mises(3.5, 1.75, 0.7), 1e-14);
  EXPECT_NEAR(s2, mises(6.5, 3.25, 1.3), 1e-14);
  EXPECT_EQ(p1, 14.0);
  EXPECT_EQ(p2, 34.0);
  const double want[8] = {24, 11, 12, 6.5, 31, 32, 16.5, 9};
  for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(add[k], want[k]) << k;
  const double membrane[8] = {10, 5, 2, 0, 0, 0, 0, 0};
  ud_sh2_out(p1, p2, s1, s2, add, 7, 3, props, membrane, g, 2.0);
  EXPECT_EQ(s1, s2);

  // BST: rows 1..3 the layer stresses, row 4 the effective plastic strain
  rmat b(5, 2);
  const double v[10] = {100, 50, 20, 0.01, 7, -80, 40, 0, 0.03, 8};
  for (int k = 0; k < 10; ++k) b(k % 5 + 1, k / 5 + 1) = v[k];
  double u[2] = {9, 9};
  ud_sh1_out(p1, p2, s1, s2, u, 2, 2, props, b);
  EXPECT_EQ(p1, 0.01);
  EXPECT_EQ(p2, 0.03);
  EXPECT_NEAR(s1, mises(100, 50, 20), 1e-12);
  EXPECT_NEAR(s2, mises(-80, 40, 0), 1e-12);
  EXPECT_EQ(u[0], 0.0);
  EXPECT_EQ(u[1], 0.0);
}

TEST(UserHooks, TheBstDispatcherRunsTheShellHook) {
  mat_dba::mater m;
  m.mtype = 30;
  m.matdef(8) = 30;
  m.prope = rvec(10);
  m.prope = 0.0;
  // orthotropic elastic in material axes turned by 0.5 rad
  m.props = uh_props({{1, 200}, {2, 60}, {3, 100}, {4, 40}, {5, 0}});
  const double de[3] = {1e-3, -2e-4, 5e-4};
  stre11_cache cache;
  double g[5] = {1, 2, 3, 0.25, 0}, fdlm = 0.5;
  bool newmt = true;
  int ierr = 0;
  stre11(m, de, g, 0.0, 42, ierr, 0.5, newmt, fdlm, true, 5, cache);
  // the increment R^T C (R e R^T) R, worked with the 2x2 tensors
  const double inc[3] = {0.1724216838773964, 0.04903322909488944, 0.04132749552231891};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(g[k], k + 1 + inc[k], 1e-14) << k;
  EXPECT_EQ(g[3], 0.25);
  EXPECT_EQ(fdlm, 1.0);
  EXPECT_FALSE(newmt);

  // plastic (isotropic, Mises): the layer flows and ends near the yield stress
  m.props = uh_props({{18, 1}, {19, -0.5}, {20, 1}, {21, 3}});
  double h[5] = {0, 0, 0, 0, 0};
  double e[3];
  uh_strain_of(uh_trial, e);
  stre11(m, e, h, 0.0, 42, ierr, 0.0, newmt, fdlm, false, 4, cache);
  EXPECT_EQ(ierr, 0);
  EXPECT_GT(h[3], 0.0);
  const double f = std::sqrt(h[0] * h[0] + h[1] * h[1] - h[0] * h[1] + 3 * h[2] * h[2]);
  EXPECT_NEAR(f / (250 + 1000 * h[3]), 1.0, 0.01);
  // a plastic user layer without a history value for its plastic strain
  tk::card_deck deck("");
  double k3[3] = {0, 0, 0};
  const auto st = tk::catch_stop([&] { stre11(m, e, k3, 0.0, 42, ierr, 0.0, newmt, fdlm, false, 3, cache); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "STRE11: the layer holds fewer history values than its submodel keeps (element 42)");
}
