// The thermo-mechanical internal forces of TSSOLA sets: the twin of an
// SSOLAG patch at a temperature without curves, the thermal strain of a
// free and of a held element (also with curves of E and of the expansion
// coefficient), the plastic heat of a point pulled into yield and no heat
// without a return mapping, a power law whose offset has no curve, the
// same bits on one and four threads, and the shear stabilisation against
// the checkerboard deflection of a plate.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "ssolag/ssolag_forces_fixture.h"
#include "tssolag/ele28_db.h"

using namespace vosk;
using namespace vosk::ele28_db;
namespace tk = vosk::testkit;

namespace {

// Sections 1 to 4 as the SSOLAG force tests' (1 elastic and 4 Mises with
// linear hardening, both type 1); the sections of type 4: 6 elastic and 7
// Mises with linear hardening, the values of 1 and 4 without expansion,
// heat fraction 1; 8 elastic with the expansion coefficient 1e-5; 9
// elastic with curves of E, through (-100, 210000) and (300, 170000), and
// of the expansion coefficient, through (0, 1e-5) and (200, 2e-5); 10 the
// power law K (eps0 + ep)^0.2 from its elastic limit 200, with a curve of
// its factor K, 500 at 0 and 1000 at 100; 11 the Mises material of 7 with the E curve of 9;
// 12 that of 7 with a curve of its heat fraction, 0.5 at 0 and 1 at 100.
const std::string tf_deck =
    "MATERIAL\n" + tk::fx_materials +
    "DEFINITION: MATNO = 5, MATYPE = 1\nYOUNG = 70000, POISS = 0.3, DENS = 2.7E-9\n"
    "DEFINITION: MATNO = 6, MATYPE = 4, THERMA\n"
    "DENS = 7.8E-9, YOUNG = 210000, POISS = 0.3\nHCAPC = 4.5E6, HCOND = 45\n"
    "DEFINITION: MATNO = 7, MATYPE = 4, MISES, IHLINE, THERMA\n"
    "DENS = 7.8E-9, YOUNG = 210000, POISS = 0.3\nUNIAX = 200, HARDS = 1000, DEATHT = 5\n"
    "HCAPC = 4.5E6, HCOND = 45\n"
    "DEFINITION: MATNO = 8, MATYPE = 4, THERMA\n"
    "DENS = 7.8E-9, YOUNG = 210000, POISS = 0.3, ALPHA = 1E-5\nHCAPC = 4.5E6, HCOND = 45\n"
    "DEFINITION: MATNO = 9, MATYPE = 4, THERMA\n"
    "DENS = 7.8E-9, YOUNG = 0 EMOD, POISS = 0.3, ALPHA = 0 ACURV\nHCAPC = 4.5E6, HCOND = 45\n"
    "CURVED\n"
    "DEFINITION EMOD, NUMPTS = 2\nTEMP = -100, VALUE = 210000\nTEMP = 300, VALUE = 170000\n"
    "DEFINITION ACURV, NUMPTS = 2\nTEMP = 0, VALUE = 1E-5\nTEMP = 200, VALUE = 2E-5\n"
    "END_CURVES\n"
    "DEFINITION: MATNO = 10, MATYPE = 4, MISES, IHLUDW, THERMA\n"
    "DENS = 7.8E-9, YOUNG = 210000, POISS = 0.3\nCONS0 = 0 KCURV, UNIAX = 200, CONSN = 0.2, DEATHT = 5\n"
    "HCAPC = 4.5E6, HCOND = 45\n"
    "CURVED\n"
    "DEFINITION KCURV, NUMPTS = 2\nTEMP = 0, VALUE = 500\nTEMP = 100, VALUE = 1000\n"
    "END_CURVES\n"
    "DEFINITION: MATNO = 11, MATYPE = 4, MISES, IHLINE, THERMA\n"
    "DENS = 7.8E-9, YOUNG = 0 EMOD, POISS = 0.3\nUNIAX = 200, HARDS = 1000, DEATHT = 5\n"
    "HCAPC = 4.5E6, HCOND = 45\n"
    "CURVED\n"
    "DEFINITION EMOD, NUMPTS = 2\nTEMP = -100, VALUE = 210000\nTEMP = 300, VALUE = 170000\n"
    "END_CURVES\n"
    "DEFINITION: MATNO = 12, MATYPE = 4, MISES, IHLINE, THERMA\n"
    "DENS = 7.8E-9, YOUNG = 210000, POISS = 0.3\nUNIAX = 200, HARDS = 1000, DEATHT = 5\n"
    "HCAPC = 4.5E6, HCOND = 45, INHFR = 0 HFCURV\n"
    "CURVED\n"
    "DEFINITION HFCURV, NUMPTS = 2\nTEMP = 0, VALUE = 0.5\nTEMP = 100, VALUE = 1\n"
    "END_CURVES\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "DEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\n"
    "DEFINITION: SECNO = 2, SECTYP = SOLID\nNUMAT = 2\n"
    "DEFINITION: SECNO = 3, SECTYP = SOLID\nNUMAT = 3\n"
    "DEFINITION: SECNO = 4, SECTYP = SOLID\nNUMAT = 4\n"
    "DEFINITION: SECNO = 5, SECTYP = SOLID\nNUMAT = 5\n"
    "DEFINITION: SECNO = 6, SECTYP = SOLID\nNUMAT = 6\n"
    "DEFINITION: SECNO = 7, SECTYP = SOLID\nNUMAT = 7\n"
    "DEFINITION: SECNO = 8, SECTYP = SOLID\nNUMAT = 8\n"
    "DEFINITION: SECNO = 9, SECTYP = SOLID\nNUMAT = 9\n"
    "DEFINITION: SECNO = 10, SECTYP = SOLID\nNUMAT = 10\n"
    "DEFINITION: SECNO = 11, SECTYP = SOLID\nNUMAT = 11\n"
    "DEFINITION: SECNO = 12, SECTYP = SOLID\nNUMAT = 12\n"
    "END_SECTION\n"
    "END_STRATEGY\n";

struct tssolag_forces : tk::forces_fixture {
  tssolag_forces() : tk::forces_fixture(tf_deck) {}
};

// The TSSOLA twin of an SSOLAG set: the same elements, nodes and options,
// section sec, with its reference geometry; the nodal temperatures all t,
// their changes over the last thermal step 0.
ele28_set& tf_twin(const ele23_db::ele23_set& s, int sec, double t = 0.0) {
  auto set = std::make_unique<ele28_set>();
  set->sname = "HOT";
  set->ngaus = s.ngaus;
  set->small = s.small;
  set->beta = s.beta;
  set->locax = s.locax;
  set->btscal = 1.0;
  for (const ele23_db::ele23* a = s.head.get(); a; a = a->next.get()) {
    std::unique_ptr<ele28> e;
    new_ele28e(e);
    e->numel = a->numel;
    e->matno = sec;
    e->lnods = a->lnods;
    add_ele28e(std::move(e), set->head, set->tail);
  }
  set->nelem = s.nelem;
  ele28_set& r = *set;
  add_ele28(std::move(set), head, tail);
  int istop = 0;
  gaus28(r.head.get(), npo_db::coord, istop, r.angdf, r.locax, r.isg, r.psg, r.ngaus);
  EXPECT_EQ(istop, 0);
  r.gauss = true;
  npo_db::tempe = rmat(1, ctrl_db::npoin);
  npo_db::dtemp = rmat(1, ctrl_db::npoin);
  npo_db::tempe.fill(t);
  npo_db::dtemp.fill(0.0);
  return r;
}

std::vector<double> tf_forces(ele28_set& set, const std::vector<double>& x, double ttime = 0.0, int* err = nullptr) {
  int ierr = 0;
  std::vector<double> r = tk::fx_residual_at(x, [&] { resv28(set, ierr, ttime); });
  if (err) *err = ierr;
  return r;
}

std::vector<ele28*> tf_elements(const ele28_set& s) {
  std::vector<ele28*> out;
  for (ele28* e = s.head.get(); e; e = e->next.get()) out.push_back(e);
  return out;
}

// x = diag(d) X plus amp times a random field.
std::vector<double> tf_stretched(const double* d, double amp, unsigned seed) {
  std::vector<double> x = tk::fx_reference();
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (std::size_t n = 0; n < x.size() / 3; ++n)
    for (int i = 0; i < 3; ++i) x[3 * n + std::size_t(i)] = d[i] * x[3 * n + std::size_t(i)] + amp * u(gen);
  return x;
}

// The 3K of E 210000 (or e), nu 0.3.
double tf_k3(double e = tk::fx_e) { return e / (1 - 2 * tk::fx_nu); }

}  // namespace

// A patch of type 4 without curves and without expansion, at 50 degrees,
// gives the forces, stresses, enhanced parameters and internal variables of
// the same SSOLAG patch of the equal type-1 material, to rounding: with
// Green and with logarithmic strains, elastic and over two steps pulled
// into yield (every point yields).
TEST_F(tssolag_forces, TheTwinOfAnSsolagPatchGivesItsForces) {
  const struct {
    const char* name;
    int sec23, sec28;
    bool small, plastic;
  } cases[] = {{"elastic, Green", 1, 6, true, false},
               {"elastic, logarithmic", 1, 6, false, false},
               {"plastic, Green", 4, 7, true, true},
               {"plastic, logarithmic", 4, 7, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    ele23_db::ele23_set& s23 = tk::ss_sheet(3, 2, 2, 1.0, 1.0, 0.25, c.sec23, c.small, 3, 0.2);
    ele28_set& s28 = tf_twin(s23, c.sec28, 50.0);
    const std::vector<ele23_db::ele23*> a = tk::ss_elements(s23);
    const std::vector<ele28*> b = tf_elements(s28);
    for (const double pull : {1.0, 2.0}) {
      const double d[3] = {1.0 + 0.006 * pull, 1.0 - 0.002 * pull, 1.0 - 0.001 * pull};
      const std::vector<double> x = c.plastic ? tf_stretched(d, 2e-4, 3) : tk::ss_shaken(0.01, 5);
      const std::vector<double> r23 = tk::ss_forces(s23, x), r28 = tf_forces(s28, x);
      const double big = tk::fx_largest(r23);
      ASSERT_GT(big, 0.0);
      for (std::size_t k = 0; k < r23.size(); ++k) ASSERT_NEAR(r28[k], r23[k], 1e-9 * big) << k;
      for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_NEAR(b[k]->alpha, a[k]->alpha, 1e-9 * std::abs(a[k]->alpha) + 1e-15) << k;
        for (int g = 1; g <= 3; ++g)
          for (int i = 1; i <= 6; ++i) EXPECT_NEAR(b[k]->stint(i, g), a[k]->stint(i, g), 1e-7) << k << g << i;
        ASSERT_EQ(b[k]->gausv.allocated(), a[k]->gausv.allocated()) << k;
        ASSERT_EQ(a[k]->gausv.allocated(), c.plastic) << k;
        if (c.plastic) {
          for (int g = 1; g <= 3; ++g)
            for (int i = 1; i <= 7; ++i) EXPECT_NEAR(b[k]->gausv(i, g), a[k]->gausv(i, g), 1e-12) << k << g << i;
        }
      }
    }
  }
}

// An element at (1 + alpha T) X at the uniform temperature T (alpha T =
// 1e-3) has no stress beyond the second order of the thermal strain; held
// at X it has the pressure -3K alpha T. With curves of E and alpha the
// values are those at T: E(100) = 190000, alpha(100) = 1.5e-5.
TEST_F(tssolag_forces, TheThermalStrainIsTakenOffTheVolume) {
  const struct {
    int sec;
    double alpha, k3;
  } mats[] = {{8, 1e-5, tf_k3()}, {9, 1.5e-5, tf_k3(190000.0)}};
  for (const auto& m : mats)
    for (const bool small : {true, false}) {
      SCOPED_TRACE(std::to_string(m.sec) + (small ? " Green" : " logarithmic"));
      fresh();
      tk::ss_hex h = tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 1.5, 0}, {0, 0, 0.3});
      for (int n = 0; n < 8; ++n)
        for (int i = 0; i < 2; ++i) h[std::size_t(n)][std::size_t(i)] += 0.1 * std::sin(1.3 * n + 0.7 * i);
      ele23_db::ele23_set& s23 = tk::ss_set({h}, 1, small, 3);
      const double t = 100.0, eth = m.alpha * t;
      ele28_set& s = tf_twin(s23, m.sec, t);
      ele28& e = *s.head;
      const double free[3] = {1 + eth, 1 + eth, 1 + eth};
      const std::vector<double> rf = tf_forces(s, tf_stretched(free, 0.0, 1));
      const double bound = 1e-3 * m.k3 * eth;
      for (int g = 1; g <= 3; ++g)
        for (int i = 1; i <= 6; ++i) EXPECT_LT(std::abs(e.stint(i, g)), bound) << g << i;
      EXPECT_LT(tk::fx_largest(rf), bound);  // the element's volume is below 1

      e.alpha = 0.0;
      tf_forces(s, tk::fx_reference());
      for (int g = 1; g <= 3; ++g)
        for (int i = 1; i <= 6; ++i)
          EXPECT_NEAR(e.stint(i, g), i <= 3 ? -m.k3 * eth : 0.0, 1e-9 * m.k3 * eth) << g << i;
    }
}

// With heat fraction 1 the heat of a point pulled into yield is its plastic
// work of the step, sigma_y ep for Mises (sigma_y = 200 + 1000 ep after the
// step), the same for every point of the uniform stretch; no thermo-elastic
// heat without a curve of E. A step without a return mapping (an elastic
// stage) and an elastic material leave no heat.
TEST_F(tssolag_forces, APointPulledIntoYieldTurnsItsPlasticWorkIntoHeat) {
  ele23_db::ele23_set& s23 = tk::ss_set({tk::solag_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0.1})}, 1, false, 3);
  ele28_set& s = tf_twin(s23, 7, 20.0);
  ele28& e = *s.head;
  const double d[3] = {1.01, 0.996, 0.996};
  tf_forces(s, tf_stretched(d, 0.0, 1));
  ASSERT_TRUE(e.gausv.allocated());
  const double ep = e.gausv(7, 1);
  ASSERT_GT(ep, 1e-3);
  const double w = (200 + 1000 * ep) * ep;
  for (int g = 1; g <= 3; ++g) {
    EXPECT_NEAR(e.gausv(7, g), ep, 1e-12 * ep);
    EXPECT_NEAR(e.pwork(1, g), w, 2e-6 * w) << g;
    EXPECT_EQ(e.pwork(3, g), 0.0) << g;
  }
  EXPECT_NEAR(e.therf(1), w, 2e-6 * w);
  EXPECT_EQ(e.therf(2), 0.0);
  EXPECT_EQ(e.therf(3), 0.0);

  // The same step from the start with the heat-fraction curve: 0.6 at 20.
  e.matno = 12;
  e.gausv.deallocate();
  tf_forces(s, tf_stretched(d, 0.0, 1));
  EXPECT_NEAR(e.therf(1), 0.6 * w, 2e-6 * w);

  // No return mapping, no heat: an elastic stage, and the time DEATHT
  // itself (plasticity ends before it); the internal variables stay and
  // are not marked.
  for (const bool stage : {true, false}) {
    SCOPED_TRACE(stage);
    gvar_db::elastic = stage;
    gvar_db::newiv = false;
    tf_forces(s, tf_stretched(d, 0.0, 1), stage ? 0.0 : 5.0);
    EXPECT_EQ(e.therf(1), 0.0);
    for (int g = 1; g <= 3; ++g) EXPECT_EQ(e.pwork(1, g), 0.0);
    EXPECT_EQ(e.gausv(7, 1), ep);
    EXPECT_FALSE(gvar_db::newiv.load());
  }
  gvar_db::elastic = false;

  // With the E curve (slope -100, so dG/dT = -100/2.6) the coupling heat
  // is dT dG/dT times the work over 2G: the elastic strain s/2G times the
  // plastic strain increment. The temperatures and their changes of the
  // nodes average to T = 20 and dT = 2.
  e.matno = 11;
  e.gausv.deallocate();
  for (int n = 1; n <= 8; ++n) {
    npo_db::tempe(1, n) = 20.0 + (n % 2 ? 5.0 : -5.0);
    npo_db::dtemp(1, n) = n <= 4 ? 1.0 : 3.0;
  }
  tf_forces(s, tf_stretched(d, 0.0, 1));
  const double g20 = (210000.0 - 100.0 * 120.0) / 2.6, dgdt = -100.0 / 2.6;
  ASSERT_GT(e.therf(1), 0.0);
  EXPECT_NEAR(e.therf(3), 2.0 * dgdt * e.therf(1) / (2 * g20), 1e-9 * std::abs(e.therf(3)));

  e.matno = 6;  // elastic only: heat of an earlier step is not counted again
  e.pwork(1, 1) = 5.0;
  e.pwork(3, 2) = 5.0;
  tf_forces(s, tf_stretched(d, 0.0, 1));
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(e.therf(k), 0.0) << k;
}

// The power law with a curve of its factor K and none of its elastic
// limit: the strain offset follows K at the temperature (K = 750 at T = 50,
// offset (200/750)^5), so that the first yield stays at the elastic limit
// 200; the uniaxial stress of a strip stays below it just before and the
// strip yields just beyond.
TEST_F(tssolag_forces, APowerLawStartsAtItsElasticLimit) {
  ele23_db::ele23_set& s23 = tk::ss_set({tk::solag_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0.1})}, 1, true, 2);
  ele28_set& s = tf_twin(s23, 10, 50.0);
  ele28& e = *s.head;
  const double sy = 200.0;
  gvar_db::updiv = false;
  for (const double f : {0.98, 1.02}) {
    SCOPED_TRACE(f);
    // uniaxial stress: the lateral contraction nu eps
    const double eps = f * sy / tk::fx_e;
    const double d[3] = {std::sqrt(1 + 2 * eps), std::sqrt(1 - 2 * 0.3 * eps), std::sqrt(1 - 2 * 0.3 * eps)};
    gvar_db::newiv = false;
    e.alpha = 0.0;
    tf_forces(s, tf_stretched(d, 0.0, 1));
    const bool yielded = e.pwork(1, 1) > 0.0;
    EXPECT_EQ(yielded, f > 1.0);
    if (!yielded) {
      EXPECT_NEAR(e.stint(1, 1), f * sy, 2e-3 * sy);
    }
  }
}

// Nine elements on four threads (three each, the last thread none) and a
// sheet of 2000 mixed elements at varied temperatures, some of them
// yielding: one and four threads give the same residual and heat terms,
// bit for bit, and every element adds its forces once.
TEST_F(tssolag_forces, OneAndFourThreadsGiveTheSameBits) {
  for (const int n : {3, 40}) {
    SCOPED_TRACE(n);
    fresh();
    ele23_db::ele23_set& s23 = tk::ss_sheet(n, n == 3 ? 3 : 25, 2, 1.0, 1.0, 0.25, 1, false, 3, 0.2);
    ele28_set& s = tf_twin(s23, 7);
    const std::vector<ele28*> el = tf_elements(s);
    constexpr int secs[4] = {7, 9, 8, 7};
    for (std::size_t k = 0; k < el.size(); ++k) el[k]->matno = secs[k % 4];
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> u(0.0, 150.0);
    for (int p = 1; p <= ctrl_db::npoin; ++p) npo_db::tempe(1, p) = u(gen), npo_db::dtemp(1, p) = 0.01 * u(gen);
    const double d[3] = {1.004, 0.999, 0.998};
    const std::vector<double> x = tf_stretched(d, 0.003, 9);
    gvar_db::updiv = false;  // the same state for both
    std::vector<double> one, four, h1;
    tk::ss_on_threads(1, [&] { one = tf_forces(s, x); });
    for (const ele28* e : el)
      for (int k = 1; k <= 3; ++k) h1.push_back(e->therf(k));
    EXPECT_GT(*std::max_element(h1.begin(), h1.end()), 0.0);
    for (ele28* e : el) e->alpha = 0.0;
    tk::ss_on_threads(4, [&] { four = tf_forces(s, x); });
    ASSERT_EQ(four.size(), one.size());
    for (std::size_t a = 0; a < one.size(); ++a) ASSERT_EQ(four[a], one[a]) << a;
    std::size_t at = 0;
    for (const ele28* e : el)
      for (int k = 1; k <= 3; ++k) ASSERT_EQ(e->therf(k), h1[at++]);
    // every element once: the free patch is in equilibrium, the sums of the
    // forces vanish
    for (int i = 0; i < 3; ++i) {
      double sum = 0.0;
      for (std::size_t p = 0; p < one.size() / 3; ++p) sum += one[3 * p + std::size_t(i)];
      EXPECT_NEAR(sum, 0.0, 1e-9 * tk::fx_largest(one)) << i;
    }
  }
}

// The checkerboard deflection of a plate of 2 x 2 elements (as the SSOLAG
// test of the shear stabilisation): the TSSOLA twin resists it, the work of
// its forces above G V (c / 1)^2 / 100.
TEST_F(tssolag_forces, TheShearStabilisationResistsTheCheckerboardDeflectionOfAPlate) {
  const double c = 1e-4, volume = 2 * 2 * 0.2;
  ele23_db::ele23_set& s23 = tk::ss_sheet(2, 2, 1, 1.0, 1.0, 0.2, 1, true, 2);
  ele28_set& s28 = tf_twin(s23, 6, 20.0);
  const std::vector<double> x = tk::ss_checkerboard(2, 2, c);
  EXPECT_GT(tk::ss_work(tf_forces(s28, x), x), tk::fx_g * volume * c * c / 100);
}
