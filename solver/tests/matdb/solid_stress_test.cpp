// The small-strain solid materials of type 3 through one QUAD4 or SOLID
// point: the dispatch and its stops, the elastic submodel, the radial
// returns of submodels 2 to 4 and their failures, the plane-stress secant
// return, the viscoplastic submodel 5 and the rate-dependent multiplier.
// Reference values: solid_stress_values.py (textbook radial returns, the
// plane-stress consistency condition solved by bisection, closed-form
// multipliers).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "matdb/solid_stress.h"
#include "point_driver.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// A material of type mtype as the readers leave it: matdef(1) the space
// dimension, matdef(8) the submodel, prope(1:2) = (E, nu), propp(1:30) zero
// but the (slot, value) pairs given.
std::unique_ptr<mat_dba::mater> solid_mat(int mtype, int ndime, int submodel, double e, double nu,
                                          std::initializer_list<std::pair<int, double>> pp = {}) {
  auto m = std::make_unique<mat_dba::mater>();
  m->mtype = mtype;
  m->matdef(1) = ndime;
  m->matdef(8) = submodel;
  m->prope = rvec(10);
  m->prope(1) = e;
  m->prope(2) = nu;
  m->propp = rvec(30);
  for (auto [k, v] : pp) m->propp(k) = v;
  return m;
}

// The strain measure whose elastic (plane-strain or 3-D) trial stress is s: bi = -s/G.
template <int N>
void measure_of(const double (&s)[N], double g, double* bi) {
  for (int k = 0; k < N; ++k) bi[k] = -s[k] / g;
}

const double k6 = 2.0 / std::sqrt(6.0);  // the deviator k6*(2, -1, -1) has the norm 2

void expect_rel(double got, double want, double tol) { EXPECT_NEAR(got, want, tol * std::abs(want) + 1e-300); }

// One step of the point from the trial stress s (plane strain or 3-D); the
// stored stress is compared with want.
template <int N>
void step_from_trial(tk::solid_point& p, const double (&s)[N], double g, const double (&want)[N], double tol) {
  double bi[N];
  measure_of(s, g, bi);
  p.step(bi);
  for (int k = 1; k <= N; ++k) expect_rel(p.slot(k), want[k - 1], tol);
}

}  // namespace

TEST(SolidStressDispatch, Type92IsLeftUntouchedAndUnknownCodesStop) {
  auto m92 = solid_mat(92, 3, 1, 1.0, 0.0);
  tk::solid_point p(*m92, 0);
  for (double& v : p.gv) v = 7.0;
  double bi[6] = {0.5, 0.6, 0.7, 0.1, 0.2, 0.3};
  testing::internal::CaptureStdout();
  p.step(bi);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  for (double v : p.gv) EXPECT_EQ(v, 7.0);
  EXPECT_EQ(bi[0], 0.5);
  EXPECT_EQ(p.ierr, 0);

  // A point must not carry its old stress on silently: the run stops.
  struct row {
    int mtype, submodel;
    std::string message;
  };
  const row rows[] = {
      {5, 1, " matyp 5"}, {3, 0, " Wrong submodel 0"}, {3, 6, " Wrong submodel 6"}, {12, 3, " Wrong submodel 3"}};
  for (const row& r : rows) {
    tk::card_deck deck("");
    auto m = solid_mat(r.mtype, 3, r.submodel, 1.0, 0.0);
    tk::solid_point q(*m, 0);
    double b[6] = {1, 1, 1, 0, 0, 0};
    const auto s = tk::catch_stop([&] { q.step(b); });
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, r.message);
  }
}

TEST(SolidElasticSubmodel, StressNormAndZeroedPlasticSlots) {
  // Pure shear s12 = 1 in 3-D (E 1, nu 0, G 0.5): the plain norm sqrt(2) is stored.
  auto m3 = solid_mat(3, 3, 1, 1.0, 0.0);
  tk::solid_point p(*m3, 0);
  for (double& v : p.gv) v = 9.0;
  double bi[6] = {0, 0, 0, -2, 0, 0};
  p.step(bi);
  const double s3[6] = {0, 0, 0, 1, 0, 0};
  for (int k = 1; k <= 6; ++k) EXPECT_DOUBLE_EQ(p.slot(k), s3[k - 1]);
  for (int k = 7; k <= 12; ++k) EXPECT_EQ(p.slot(k), bi[k - 7]);
  EXPECT_EQ(p.slot(13), 0.0);
  EXPECT_DOUBLE_EQ(p.slot(14), std::sqrt(2.0));
  EXPECT_EQ(p.slot(15), 0.0);

  // 2-D, E 210000, nu 0.3 (G = 80769.2307692): bi = (1, 1, 0, 1) carries no
  // strain in plane stress; in plane strain it is taken as the deviatoric part.
  auto m2 = solid_mat(3, 2, 1, 210000.0, 0.3);
  const double g = 210000.0 / 2.6;
  for (int dmtyp : {1, 2}) {
    tk::solid_point q(*m2, dmtyp);
    double b[4] = {1, 1, 0, 1};
    q.step(b);
    const double want = dmtyp == 1 ? 0.0 : -g;
    EXPECT_NEAR(q.slot(1), want, 1e-9);
    EXPECT_NEAR(q.slot(2), want, 1e-9);
    EXPECT_EQ(q.slot(3), 0.0);
    EXPECT_NEAR(q.slot(4), want, 1e-9);
  }
  // Plane stress: e11 = 0.001, e22 = 0, g12 = 0.001 and any bi33: component 4 is 0.
  tk::solid_point q(*m2, 1);
  q.gv[3] = 5.0;
  double b[4] = {0.998, 1.0, -0.001, 0.3};
  q.step(b);
  EXPECT_NEAR(q.slot(1), 230.76923076923, 1e-8);  // E/(1 - nu^2) * 0.001
  EXPECT_NEAR(q.slot(2), 69.230769230769, 1e-8);
  EXPECT_NEAR(q.slot(3), 80.769230769231, 1e-8);
  EXPECT_EQ(q.slot(4), 0.0);
  EXPECT_NEAR(q.slot(10), std::sqrt(230.76923076923 * 230.76923076923 + 69.230769230769 * 69.230769230769 +
                                    2 * 80.769230769231 * 80.769230769231),
              1e-8);
  for (int k = 5; k <= 8; ++k) EXPECT_EQ(q.slot(k), b[k - 5]);
}

TEST(SolidPlasticSubmodels, LinearHardeningReturnsInThreeAndTwoDimensions) {
  {  // E 1, nu 0, UNIAX 1, HARDS 0, trial norm 2: f = 1.1835, sigeq 1, epstl + 0.966
    auto m = solid_mat(3, 3, 2, 1.0, 0.0, {{1, 1.0}});
    tk::solid_point p(*m, 0);
    const double s[6] = {2 * k6, -k6, -k6, 0, 0, 0};
    double bi[6];
    measure_of(s, 0.5, bi);
    p.step(bi);
    EXPECT_NEAR(p.slot(13), 0.9663264951887854, 1e-12);
    EXPECT_NEAR(p.slot(14), 1.0, 1e-12);
    EXPECT_EQ(p.slot(15), 1.0);
    for (int k = 1; k <= 6; ++k) {
      EXPECT_NEAR(p.slot(k), 0.408248290463863 * s[k - 1], 1e-12);
      EXPECT_NEAR(bi[k - 1], -2.0 * p.slot(k), 1e-12);  // the measure of the corrected stress
      EXPECT_EQ(p.slot(6 + k), bi[k - 1]);
    }
  }
  // E 210000, nu 0.3, UNIAX 250, HARDS 1000: the same trial deviator in 3-D
  // and in plane strain (the 2-D constants 1.224744871 in the reference).
  const double g = 210000.0 / 2.6;
  {
    auto m = solid_mat(3, 3, 2, 210000.0, 0.3, {{1, 250.0}, {2, 1000.0}});
    tk::solid_point p(*m, 0);
    const double s[6] = {300, -100, -200, 80, -40, 20};
    const double want[6] = {155.2447959622974, -51.748265320765796, -103.49653064153159,
                            41.39861225661264, -20.69930612830632,  10.34965306415316};
    step_from_trial(p, s, g, want, 1e-12);
    expect_rel(p.slot(13), 0.0009657492695386386, 1e-10);
    expect_rel(p.slot(14), 250.96574926953858, 1e-12);
    expect_rel(p.slot(15), 250.96574926953863, 1e-12);
  }
  {
    auto m = solid_mat(3, 2, 2, 210000.0, 0.3, {{1, 250.0}, {2, 1000.0}});
    tk::solid_point p(*m, 2);
    const double s[4] = {300, -100, 80, -200};
    const double want[4] = {157.2476342268576, -52.415878075619204, 41.93270246049536, -104.83175615123841};
    step_from_trial(p, s, g, want, 1e-12);
    expect_rel(p.slot(9), 0.0009401608554461888, 1e-10);
    expect_rel(p.slot(10), 250.940160854845, 1e-12);
  }
  {  // on the yield surface exactly: elastic in 2-D (f <= 0)
    auto m = solid_mat(3, 2, 2, 1.0, 0.0, {{1, 1.224744871 * 2}});
    tk::solid_point p(*m, 2);
    double bi[4] = {-4 * k6, 2 * k6, 0, 2 * k6};
    p.step(bi);
    EXPECT_EQ(p.slot(9), 0.0);
    EXPECT_NEAR(p.slot(1), 2 * k6, 1e-15);
  }
}

TEST(SolidPlasticSubmodels, CurveSegmentsAdvanceOneAtATime) {
  // Curve (0, 100), (0.1, 200), (0.2, 250): slopes 1000, 500, 500.
  auto m = solid_mat(3, 3, 4, 210000.0, 0.3);
  m->chead = std::make_unique<mat_dba::curve>();
  m->chead->np = 3;
  m->chead->val = rmat(3, 3);
  const double pts[3][3] = {{0, 100, 1000}, {0.1, 200, 500}, {0.2, 250, 500}};
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) m->chead->val(i, j) = pts[j - 1][i - 1];
  struct row {
    double epstl, stored;
    double yield;  // of the segment used
    int segment;
  };
  const row rows[] = {
      {0.25, 1, 275.0, 2},   // two points behind: one advance, segment 2 extrapolated
      {0.0, 3, 100.0, 1},    // no plastic strain: segment 1 whatever is stored
      {0.1, 1, 200.0, 1},    // on the next point, not beyond it: no advance
      {0.15, 2, 225.0, 2},
  };
  const double g = 210000.0 / 2.6;
  for (const row& r : rows) {
    SCOPED_TRACE(r.epstl);
    tk::solid_point p(*m, 0);
    p.gv[12] = r.epstl;
    p.gv[15] = r.stored;
    double bi[6] = {-1e-5, 1e-5, 0, 0, 0, 0};  // a small trial, elastic
    p.step(bi);
    EXPECT_DOUBLE_EQ(p.slot(15), r.yield);
    EXPECT_EQ(p.slot(16), r.segment);
    EXPECT_EQ(p.slot(13), r.epstl);
  }
  // A plastic step on segment 2 from 0.25 (trial deviator norm 400).
  tk::solid_point p(*m, 0);
  p.gv[12] = 0.25;
  p.gv[15] = 1;
  const double k = 400 / std::sqrt(6.0);
  const double s[6] = {2 * k, -k, -k, 0, 0, 0};
  double bi[6];
  measure_of(s, g, bi);
  p.step(bi);
  expect_rel(p.slot(1), 183.62835137348713, 1e-11);
  expect_rel(p.slot(13), 0.25088505412046136, 1e-12);
  expect_rel(p.slot(15), 275.44252706023065, 1e-12);
  EXPECT_EQ(p.slot(16), 2.0);

  // Plane stress returns on the segment's line (yield 225, slope 500 at 0.15).
  m->matdef(1) = 2;
  tk::solid_point q(*m, 1);
  q.gv[8] = 0.15;
  q.gv[11] = 2;
  const double e = 210000.0, nu = 0.3;
  double b2[4] = {1 - 2 * (400 - nu * 100) / e, 1 - 2 * (100 - nu * 400) / e, -50 / g, 1};
  q.step(b2);
  const double want[3] = {249.79854862077931, 83.71848466297797, 27.680010659633552};
  for (int k = 1; k <= 3; ++k) expect_rel(q.slot(k), want[k - 1], 2e-4);
  expect_rel(q.slot(9), 0.15075000865722682, 1e-6);
  expect_rel(q.slot(11), 225.37500432861341, 1e-6);
  EXPECT_EQ(q.slot(12), 2.0);
}

TEST(SolidPlasticSubmodels, NewtonLawWithZeroExponentIsLinearAndConstantInPlaneStress) {
  // CONS0 250, EFREF 1000 (the slope when CONSN is 0), from epstl 0.02.
  const double g = 210000.0 / 2.6;
  {
    auto m = solid_mat(3, 3, 3, 210000.0, 0.3, {{1, 250.0}, {2, 1000.0}});
    tk::solid_point p(*m, 0);
    p.gv[12] = 0.02;
    const double s[6] = {300, -100, -200, 80, -40, 20};
    const double want[6] = {167.56573910813987, -55.855246369379955, -111.71049273875991,
                            44.68419709550396,  -22.34209854775198,  11.17104927387599};
    step_from_trial(p, s, g, want, 1e-9);
    // the strain update takes the multiplier times 0.8164965, not sqrt(2/3)
    expect_rel(p.slot(13), 0.02088354882692087, 1e-8);
    expect_rel(p.slot(15), 270.88354882692084, 1e-8);
    EXPECT_EQ(p.ierr, 0);
  }
  {
    auto m = solid_mat(3, 2, 3, 210000.0, 0.3, {{1, 250.0}, {2, 1000.0}});
    tk::solid_point p(*m, 2);
    p.gv[8] = 0.02;
    const double s[4] = {300, -100, 80, -200};
    const double want[4] = {169.72880437999157, -56.576268126663855, 45.26101450133108, -113.15253625332771};
    step_from_trial(p, s, g, want, 1e-7);
    expect_rel(p.slot(9), 0.020857960412856348, 1e-8);
  }
  {  // plane stress: CONS0*(EFREF + e)^0 = 250 with no slope, at any stored strain
    auto m = solid_mat(3, 2, 3, 210000.0, 0.3, {{1, 250.0}, {2, 1000.0}});
    tk::solid_point p(*m, 1);
    p.gv[8] = 0.3;
    const double e = 210000.0, nu = 0.3;
    double bi[4] = {1 - 2 * (400 - nu * 100) / e, 1 - 2 * (100 - nu * 400) / e, -50 / g, 1};
    p.step(bi);
    EXPECT_DOUBLE_EQ(p.slot(11), 250.0);
    expect_rel(p.slot(1), 275.9842966421864, 2e-4);
    expect_rel(p.slot(2), 88.53201710524735, 2e-4);
    expect_rel(p.slot(3), 31.24204658948984, 2e-4);
    expect_rel(p.slot(9), 0.30061946786807114, 1e-6);
    EXPECT_EQ(p.slot(4), 0.0);
  }
}

TEST(SolidPlasticSubmodels, NewtonFailuresKeepOrStoreTheTrialState) {
  // Ludwik's law with EFREF 0 at zero plastic strain: yield 0 and an
  // infinite slope, so the multiplier never moves and 10 passes fail.
  const double g = 210000.0 / 2.6;
  {
    tk::card_deck deck("");
    auto m = solid_mat(3, 2, 3, 210000.0, 0.3, {{1, 500.0}, {2, 0.0}, {3, 0.2}});
    tk::solid_point p(*m, 2);
    for (double& v : p.gv) v = 3.0;
    p.gv[8] = 0.0;
    const double s[4] = {300, -100, 80, -200};
    double bi[4];
    measure_of(s, g, bi);
    const double bi0 = bi[0];
    testing::internal::CaptureStdout();
    p.step(bi);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(p.ierr, 1);
    EXPECT_TRUE(tk::has_line(deck.listing(), " no convergence in plastic integration **"));
    EXPECT_EQ(bi[0], bi0);
    for (int k = 1; k <= 25; ++k)
      if (k != 9) {
        EXPECT_EQ(p.slot(k), 3.0) << k;  // nothing stored
      }
  }
  {
    auto m = solid_mat(3, 3, 3, 210000.0, 0.3, {{1, 500.0}, {2, 0.0}, {3, 0.2}});
    tk::solid_point p(*m, 0);
    p.gv[13] = 4.0;  // the stored equivalent stress stays
    const double s[6] = {300, -100, -200, 80, -40, 20};
    double bi[6];
    measure_of(s, g, bi);
    testing::internal::CaptureStdout();
    p.step(bi);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " no converge la ecuacion constitutiva ***\n");
    EXPECT_EQ(p.ierr, 1);
    for (int k = 1; k <= 6; ++k) {
      EXPECT_NEAR(p.slot(k), s[k - 1], 1e-9);  // the trial stress
      EXPECT_EQ(p.slot(6 + k), bi[k - 1]);
    }
    EXPECT_EQ(p.slot(13), 0.0);
    EXPECT_EQ(p.slot(14), 4.0);
    EXPECT_EQ(p.slot(15), 0.0);  // the last iterate
  }
}

TEST(SolidPlasticSubmodels, PlaneStressSecantReturnAndItsPassLimit) {
  // Trial (400, 100, 50) of E 210000, nu 0.3 over UNIAX 250, HARDS 1000; the
  // secant's relative change meets 1e-4 at its sixth update.
  const double e = 210000.0, nu = 0.3, g = e / 2.6;
  auto m = solid_mat(3, 2, 2, e, nu, {{1, 250.0}, {2, 1000.0}});
  tk::solid_point p(*m, 1);
  double bi[4] = {1 - 2 * (400 - nu * 100) / e, 1 - 2 * (100 - nu * 400) / e, -50 / g, 1};
  p.step(bi);
  const double want[3] = {276.6359028292427, 88.64138452837946, 31.332419716810538};
  for (int k = 1; k <= 3; ++k) expect_rel(p.slot(k), want[k - 1], 2e-4);
  expect_rel(p.slot(9), 0.0006162203931482302, 1e-3);
  EXPECT_NEAR(p.slot(10), p.slot(11), 1e-3 * 250);  // on the hardened yield surface
  EXPECT_NEAR(bi[0], 1 - 2 * (p.slot(1) - nu * p.slot(2)) / e, 1e-15);
  EXPECT_NEAR(bi[2], -p.slot(3) / g, 1e-15);

  // The update that meets the tolerance must leave room for one more pass.
  for (int npass : {7, 6}) {
    tk::card_deck deck("");
    double s[3] = {400, 100, 50};
    double epstl = 0, effsl = 0, preyg = 0, b11 = 0, b22 = 0, b12 = 0;
    const auto st = tk::catch_stop([&] { plas13(s, epstl, effsl, e, nu, 250, 1000, preyg, b11, b22, b12, npass); });
    EXPECT_EQ(st.stopped, npass == 6);
    if (npass == 6) {
      EXPECT_NE(st.screen.find(" toler="), std::string::npos);
      EXPECT_NE(st.screen.find(" resid="), std::string::npos);
      EXPECT_NE(st.screen.find("\n no converge la ecuacion constitutiva ** STOP **\n"), std::string::npos);
      EXPECT_EQ(st.message, " no converge la ecuacion constitutiva ** STOP **");
    } else {
      expect_rel(s[0], want[0], 2e-4);
    }
  }
}

TEST(SolidViscoplasticSubmodel, RelaxationAndOverstressForms) {
  ctrl_db::vefac = 0.0;
  // E 1, nu 0, UNIAX 1, HARDS 0, trial deviator norm 2: the inviscid return
  // scales the stress by 0.4082483 and adds 0.9663265 to the plastic strain.
  const double t_inv = 0.408248290463863, de_inv = 0.9663264951887854;
  struct row {
    int ndime, dmtyp;
    double visco, hdexp, rsexp, dtime;
    double scale, depstl, sigeq;  // expected stress factor, plastic strain, equivalent stress
  };
  const double a_small = 1e-6;
  const row rows[] = {
      // dtime = VISCO: the mean of the trial and the inviscid states; the
      // stored equivalent stress 0 enters the mean
      {3, 0, 1.0, 0.0, 0.0, 1.0, (1 + t_inv) / 2, de_inv / 2, 0.5},
      {3, 0, 1.0, 7.0, 7.0, 1.0, (1 + t_inv) / 2, de_inv / 2, 0.5},  // 3-D ignores the exponents
      {2, 2, 1.0, 0.0, 0.0, 1.0, (1 + 0.4082482905943927) / 2, 0.966326495284596 / 2, 0.5},
      // a step much shorter than VISCO stays near the trial state
      {3, 0, 1.0, 0.0, 0.0, a_small, (1 + a_small * t_inv) / (1 + a_small), a_small * de_inv / (1 + a_small),
       a_small / (1 + a_small)},
      // overstress forms (ETA = VISCO 0.5, dtime 0.1, no stored plastic strain)
      {2, 3, 0.5, 0.0, 1.0, 0.1, 0.883570349248777, 0.19012882357475575, 2.1642965068202367},
      {2, 2, 0.5, 1.0, 0.0, 0.1, 0.5797958971132713, 0.6861904268170292, 1.4202041024326453},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.ndime << " " << r.hdexp << " " << r.rsexp << " " << r.dtime);
    auto m = solid_mat(3, r.ndime, 5, 1.0, 0.0, {{1, 1.0}, {28, r.visco}, {29, r.hdexp}, {30, r.rsexp}});
    tk::solid_point p(*m, r.dmtyp);
    double bi3[6] = {-4 * k6, 2 * k6, 2 * k6, 0, 0, 0};
    double bi2[4] = {-4 * k6, 2 * k6, 0, 2 * k6};
    double* bi = r.ndime == 3 ? bi3 : bi2;
    const auto& lay = r.ndime == 3 ? solid_gv::t3_3d : solid_gv::t3_2d;
    p.step(bi, r.dtime);
    const double s0 = 2 * k6;  // trial s11
    const double tol = r.hdexp != 0.0 ? 1e-5 : 1e-12;  // the strain form converges to 1e-6 of gmax
    EXPECT_NEAR(p.slot(lay.stress), r.scale * s0, tol);
    EXPECT_NEAR(bi[0], -p.slot(lay.stress) / 0.5, 1e-12);
    EXPECT_NEAR(p.slot(lay.epstl), r.depstl, tol);
    EXPECT_NEAR(p.slot(lay.sigeq), r.sigeq, tol);
    EXPECT_EQ(p.slot(lay.preys), 1.0);
    EXPECT_EQ(p.ierr, 0);
  }
  // Plane stress is refused at the first stress update.
  tk::card_deck deck("");
  auto m = solid_mat(3, 2, 5, 1.0, 0.0, {{1, 1.0}, {28, 1.0}});
  tk::solid_point p(*m, 1);
  double bi[4] = {1, 1, 0, 1};
  EXPECT_EQ(tk::catch_stop([&] { p.step(bi); }).message, "Plane stress not implemented with this material");
}

TEST(SolidViscoplasticSubmodel, RateDependentMultiplier) {
  // ms 10, m2 2, ap 1, yi 1: ftrl = 9.1835, gmax = 3.4438, m2a = 8/3.
  ctrl_db::vefac = 0.0;
  const double stra[2] = {5.0, 0.1};
  struct row {
    double eta, n, m, dtime, g;
  };
  const row rows[] = {
      {1.0, 0.0, 0.0, 1.0, 3.0688137821521027},    // (ftrl - eta)/m2a below gmax
      {20.0, 0.0, 0.0, 1.0, -4.056186217847897},   // eta > ftrl: not bounded from below
      {1.0, 0.0, 1.0, 0.5, 2.135867437268597},     // VEFAC 0: rate sqrt(2/3)*g/dtime at every pass
  };
  for (const row& r : rows) {
    const double vpar[3] = {r.eta, r.n, r.m};
    double g = -1;
    int ier = 7;
    visco20(10.0, 2.0, 1.0, 1.0, vpar, stra, r.dtime, g, ier);
    EXPECT_NEAR(g, r.g, 1e-10) << r.eta << " " << r.m;
    EXPECT_EQ(ier, 7);  // the caller's status stays
  }
  // A heavy smoothing keeps the stored rate 5 over the 30 passes: the
  // multiplier of R = ftrl - m2a*g - eta*5, (ftrl - 5)/m2a.
  ctrl_db::vefac = 1e6;
  const double vpar[3] = {1.0, 0.0, 1.0};
  double g = 0;
  int ier = 0;
  visco20(10.0, 2.0, 1.0, 1.0, vpar, stra, 0.5, g, ier);
  EXPECT_NEAR(g, 1.568813782152103, 1e-4);
  ctrl_db::vefac = 0.0;
  // A hardening modulus so negative that gmax is not positive: no flow.
  visco20(10.0, 2.0, -10.0, 1.0, vpar, stra, 0.5, g, ier);
  EXPECT_EQ(g, 0.0);
}
