// The explicit-step tasks of TSSOLA sets against values worked out by hand
// on boxes: lumped masses and heat capacities, the critical mechanical
// increment (near-incompressible modulus, mass scaling, a Poisson's ratio
// curve up to 0.5), the critical thermal increment, the heat residual's
// terms, and its bits and failure report on one and four threads.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "matdb/mat_dba.h"
#include "ssolag/ssolag_forces_fixture.h"
#include "testkit/critical_steps.h"
#include "testkit/echo.h"
#include "tssolag/ele28_db.h"

using namespace vosk;
using namespace vosk::ele28_db;
namespace tk = vosk::testkit;

namespace {

// Sections k on materials k, all of type 4 with rho 8e-9, E 200000, c 5e8,
// k 40: 1 nu 0.3; 2 nu 0.48; 3 nu 0.45; 4 a nu curve through (0, 0.3) and
// (100, 0.49); 5 curves of c through (0, 4e8) and (100, 6e8) and of k
// through (0, 40) and (100, 80); 6 nu 0.3 with the expansion coefficient
// 1e-5.
const std::string xs_deck =
    "MATERIAL\n"
    "DEFINITION: MATNO = 1, MATYPE = 4, THERMA\n"
    "DENS = 8E-9, YOUNG = 200000, POISS = 0.3\nHCAPC = 5E8, HCOND = 40\n"
    "DEFINITION: MATNO = 2, MATYPE = 4, THERMA\n"
    "DENS = 8E-9, YOUNG = 200000, POISS = 0.48\nHCAPC = 5E8, HCOND = 40\n"
    "DEFINITION: MATNO = 3, MATYPE = 4, THERMA\n"
    "DENS = 8E-9, YOUNG = 200000, POISS = 0.45\nHCAPC = 5E8, HCOND = 40\n"
    "DEFINITION: MATNO = 4, MATYPE = 4, THERMA\n"
    "DENS = 8E-9, YOUNG = 200000, POISS = 0 NUCURV\nHCAPC = 5E8, HCOND = 40\n"
    "CURVED\n"
    "DEFINITION NUCURV, NUMPTS = 2\nTEMP = 0, VALUE = 0.3\nTEMP = 100, VALUE = 0.49\n"
    "END_CURVES\n"
    "DEFINITION: MATNO = 5, MATYPE = 4, THERMA\n"
    "DENS = 8E-9, YOUNG = 200000, POISS = 0.3\nHCAPC = 0 CCURV, HCOND = 0 KCURV\n"
    "CURVED\n"
    "DEFINITION CCURV, NUMPTS = 2\nTEMP = 0, VALUE = 4E8\nTEMP = 100, VALUE = 6E8\n"
    "DEFINITION KCURV, NUMPTS = 2\nTEMP = 0, VALUE = 40\nTEMP = 100, VALUE = 80\n"
    "END_CURVES\n"
    "DEFINITION: MATNO = 6, MATYPE = 4, THERMA\n"
    "DENS = 8E-9, YOUNG = 200000, POISS = 0.3, ALPHA = 1E-5\nHCAPC = 5E8, HCOND = 40\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "DEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\n"
    "DEFINITION: SECNO = 2, SECTYP = SOLID\nNUMAT = 2\n"
    "DEFINITION: SECNO = 3, SECTYP = SOLID\nNUMAT = 3\n"
    "DEFINITION: SECNO = 4, SECTYP = SOLID\nNUMAT = 4\n"
    "DEFINITION: SECNO = 5, SECTYP = SOLID\nNUMAT = 5\n"
    "DEFINITION: SECNO = 6, SECTYP = SOLID\nNUMAT = 6\n"
    "END_SECTION\n"
    "END_STRATEGY\n";

constexpr double rho = 8e-9, young = 200000.0, cap = 5e8, cond = 40.0;

struct tssolag_steps : tk::forces_fixture {
  tssolag_steps() : tk::forces_fixture(xs_deck) { scales(); }
  // A fresh start: the materials read again, no scaling, before the first
  // thermal step.
  void fresh() {
    tk::forces_fixture::fresh();
    scales();
  }
  static void scales() {
    ctrl_db::mscal = 1.0;
    ctrl_db::tmscal = 1.0;
    ctrl_db::tdtime = 0.0;
    ctrl_db::tref = 0.0;
  }
};

// A TSSOLA sheet of nx x ny x nz boxes (tk::ss_sheet's nodes and
// numbering) of section sec with its reference geometry; temperatures 0,
// every temperature free (equation = node), tresi and tmass zero.
ele28_set& xs_sheet(int nx, int ny, int nz, double hx, double hy, double hz, int sec, double shake = 0.0) {
  const ele23_db::ele23_set& s = tk::ss_sheet(nx, ny, nz, hx, hy, hz, 1, true, 2, shake);
  auto set = std::make_unique<ele28_set>();
  set->sname = "HOT";
  set->ngaus = 2;
  set->locax = 3;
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
  const int n = ctrl_db::npoin;
  npo_db::tempe = rmat(1, n);
  npo_db::dtemp = rmat(1, n);
  npo_db::iftmp = imat(1, n);
  for (int p = 1; p <= n; ++p) npo_db::iftmp(1, p) = p;
  npo_db::tresi = rvec(n);
  npo_db::tmass = rvec(n);
  return r;
}

double xs_step(const ele28_set& s, double start = 1e30) {
  double d = start;
  delt28(s.nelem, s.head.get(), d, npo_db::coora);
  return d;
}

double xs_heat_step(const ele28_set& s, double start = 1e30) {
  double d = start;
  tdel28(s.nelem, s.head.get(), d, npo_db::coora);
  return d;
}

std::vector<double> xs_residual(ele28_set& s, int& ierr) {
  npo_db::tresi.fill(0.0);
  tres28(s, npo_db::coora, npo_db::tresi, ierr);
  return std::vector<double>(npo_db::tresi.begin(), npo_db::tresi.end());
}

}  // namespace

TEST_F(tssolag_steps, MassesAndCapacitiesShareTheVolumeEquallyOverABox) {
  const double a = 2.0, b = 3.0, h = 0.5, vol = a * b * h;
  ele28_set& s = xs_sheet(1, 1, 1, a, b, h, 1);
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(s.head->dvol(k), vol / 8.0, 1e-15);  // equal volume terms d
  outp_db::sumat = 1.0;
  luma28(s.head.get(), npo_db::emass, outp_db::sumat);
  EXPECT_NEAR(outp_db::sumat, 1.0 + rho * vol, 1e-15 * rho * vol);  // 8 d rho
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(npo_db::emass(i, n), rho * vol / 8.0, 1e-12 * rho * vol) << n;
  EXPECT_GE(tk::line_at(deck->listing(), "  total mass for TSSOLAG element:  0.2400000E-07"), 0);

  // Node 1 at a fixed temperature gets no capacity, the others rho c V / 8.
  npo_db::iftmp(1, 1) = 0;
  tlma28(s.head.get(), npo_db::tmass, npo_db::iftmp);
  EXPECT_EQ(npo_db::tmass(1), 0.0);
  for (int n = 2; n <= 8; ++n) EXPECT_NEAR(npo_db::tmass(n), rho * cap * vol / 8.0, 1e-12 * cap * rho) << n;

  // A curve of c at the element's mean temperature, the end value beyond
  // its last point.
  npo_db::tmass.fill(0.0);
  s.head->matno = 5;
  npo_db::tempe.fill(250.0);
  tlma28(s.head.get(), npo_db::tmass, npo_db::iftmp);
  EXPECT_NEAR(npo_db::tmass(2), rho * 6e8 * vol / 8.0, 1e-12 * cap * rho);

  // An empty set lists its total 0 and adds nothing.
  deck->listing();
  luma28(nullptr, npo_db::emass, outp_db::sumat);
  EXPECT_NEAR(outp_db::sumat, 1.0 + rho * vol, 1e-15 * rho * vol);
  EXPECT_GE(tk::line_at(deck->listing(), "  total mass for TSSOLAG element:  0.0000000E+00"), 0);
}

// A cube's increment is the margin times the stable one of its uniform
// expansion (testkit/critical_steps.h), with Poisson's ratio at the mean
// temperature; a thin box's comes within the margin of its own.
TEST_F(tssolag_steps, TheCriticalIncrementIsTheWaveTimeOfTheShortestEdge) {
  const double a = 2.0;
  struct row {
    int sec;
    double temp, mscal, nu;  // the Poisson's ratio the element takes
  } rows[] = {
      {1, 0.0, 1.0, 0.3},    //
      {2, 0.0, 1.0, 0.48},   //
      {3, 0.0, 1.0, 0.45},   //
      {1, 0.0, 100.0, 0.3},  // mscal 100: 10 times the limit
      {4, 50.0, 1.0, 0.395},  // nu(50)
      {4, 90.0, 1.0, 0.471},  // nu(90), with the constant E
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.sec << " " << r.temp << " " << r.mscal);
    fresh();
    ele28_set& s = xs_sheet(1, 1, 1, a, a, a, r.sec);
    ctrl_db::mscal = r.mscal;
    npo_db::tempe.fill(r.temp);
    const double limit = tk::multilinear_margin * tk::cube_critical_step(a, young, r.nu, rho * r.mscal);
    EXPECT_NEAR(xs_step(s), limit, 1e-12 * limit);
    EXPECT_EQ(xs_step(s, 0.5 * limit), 0.5 * limit);  // a smaller running value stays
  }
  // A thin box: across its thickness.
  fresh();
  ele28_set& thin = xs_sheet(1, 1, 1, 4.0, 5.0, 0.25, 1);
  const double limit = tk::hex_box_4x5x025 * std::sqrt(rho / young);
  EXPECT_LE(xs_step(thin), tk::multilinear_margin * limit * (1.0 + 1e-5));
  EXPECT_GE(xs_step(thin), 0.9 * limit);
  // An empty set leaves the running value.
  EXPECT_EQ([] {
    double d = 7.0;
    delt28(0, nullptr, d, npo_db::coora);
    return d;
  }(), 7.0);

  // nu reaching 0.5 leaves no modulus: the run stops naming the element
  // (the material input refuses such a curve; its point is set here).
  fresh();
  ele28_set& s = xs_sheet(1, 1, 1, a, a, a, 4);
  mat_dba::psecs(4).p->mtbas->chead->val(2, 2) = 0.5;
  npo_db::tempe.fill(100.0);
  const tk::stop_info st = tk::catch_stop([&] { xs_step(s); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message,
            "DELT28: ELEMENT 1 HAS POISSON'S RATIO 5.0000E-01: 1 - 2 NU IS NOT POSITIVE, THE CRITICAL TIME STEP IS "
            "UNDEFINED");
}

TEST_F(tssolag_steps, TheCriticalThermalIncrementIsTheStableStepOfTheCentreConduction) {
  // A cube of edge a: rho c a^2 / (2 k), half the edge time rho c a^2 / k.
  for (const double a : {2.0, 1.0}) {
    fresh();
    ele28_set& s = xs_sheet(1, 1, 1, a, a, a, 1);
    const double limit = rho * cap * a * a / (2.0 * cond);
    EXPECT_NEAR(xs_heat_step(s), limit, 1e-12 * limit) << a;
    ctrl_db::tmscal = 10.0;
    EXPECT_NEAR(xs_heat_step(s), 10.0 * limit, 1e-12 * limit) << a;
    EXPECT_EQ(xs_heat_step(s, 0.5 * limit), 0.5 * limit);
  }
  // A flat box: the edge bound of its thickness (rho c h^2 / k) is above the
  // eigenvalue bound rho c / (4 k max(1/(2a^2), 1/(2b^2), 1/(2h^2))).
  fresh();
  ele28_set& flat = xs_sheet(1, 1, 1, 4.0, 4.0, 0.5, 1);
  EXPECT_NEAR(xs_heat_step(flat), rho * cap * 0.25 / (2.0 * cond), 1e-15);
  // A conductivity curve at 100 doubles k: half the limit, with c(100).
  fresh();
  ele28_set& s = xs_sheet(1, 1, 1, 2.0, 2.0, 2.0, 5);
  npo_db::tempe.fill(100.0);
  EXPECT_NEAR(xs_heat_step(s), rho * 6e8 * 4.0 / (2.0 * 80.0), 1e-12);
}

TEST_F(tssolag_steps, TheHeatResidualTermsOnACube) {
  const double a = 2.0, vol = a * a * a;
  ele28_set& s = xs_sheet(1, 1, 1, a, a, a, 6);
  ele28& e = *s.head;
  int ierr = 0;
  // A uniform temperature without heat terms or changes: nothing.
  npo_db::tempe.fill(37.0);
  for (double r : xs_residual(s, ierr)) EXPECT_NEAR(r, 0.0, 1e-12);

  // T = g x: the heat flux k g a^2 leaves the face x = a and enters x = 0.
  const double g = 3.0;
  for (int n = 1; n <= 8; ++n) npo_db::tempe(1, n) = g * npo_db::coord(1, n);
  std::vector<double> r = xs_residual(s, ierr);
  for (int n = 1; n <= 8; ++n) {
    const double want = (npo_db::coord(1, n) > 0.0 ? 1.0 : -1.0) * cond * g * a * a / 4.0;
    EXPECT_NEAR(r[std::size_t(n - 1)], want, 1e-12 * cond * g * a * a) << n;
  }

  // The plastic heat p: -p V / (8 dt) at each free node (dt 1 before the
  // first thermal step, then tdtime); a fixed node receives nothing.
  npo_db::tempe.fill(0.0);
  e.therf(1) = 5.0;
  npo_db::iftmp(1, 3) = -1;
  for (const double dt : {0.0, 0.25}) {
    ctrl_db::tdtime = dt;
    r = xs_residual(s, ierr);
    const double want = -5.0 * vol / (8.0 * (dt == 0.0 ? 1.0 : dt));
    for (int n = 1; n <= 8; ++n) {
      if (n == 3) continue;
      EXPECT_NEAR(r[std::size_t(n - 1)], want, 1e-12 * std::abs(want)) << n;
    }
    EXPECT_EQ(r[2], 0.0);
  }
  e.therf(1) = 0.0;

  // A uniform change dT over the step at the temperature T: the
  // thermo-elastic term K alpha^2 V / (1 + alpha T) dT / dt (T + tref) / 8
  // and the change term -therf(3) V / dt dT / 8.
  const double t = 20.0, dtt = 2.0, tref = 273.0, alpha = 1e-5, kb = young / (3.0 * (1.0 - 0.6)), h3 = 0.7;
  ctrl_db::tref = tref;
  npo_db::tempe.fill(t);
  npo_db::dtemp.fill(dtt);
  e.therf(3) = h3;
  r = xs_residual(s, ierr);
  const double beta = kb * alpha * alpha * vol / (1.0 + alpha * t) * dtt / 0.25;
  const double want = beta * (t + tref) / 8.0 - h3 * vol / 0.25 * dtt / 8.0;
  EXPECT_NEAR(r[0], want, 1e-12 * std::abs(want));
  EXPECT_EQ(ierr, 0);
  // An entry status of 1 adds nothing.
  ierr = 1;
  for (double v : xs_residual(s, ierr)) EXPECT_EQ(v, 0.0);
}

TEST_F(tssolag_steps, OneAndFourThreadsGiveTheSameResidualAndTheSameFailure) {
  ele28_set& s = xs_sheet(9, 1, 1, 1.0, 1.0, 0.5, 6, 0.2);
  for (ele28* e = s.head.get(); e; e = e->next.get()) {
    e->therf(1) = 0.1 * e->numel;
    e->therf(3) = 0.01 * e->numel;
  }
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(0.0, 100.0);
  for (int p = 1; p <= ctrl_db::npoin; ++p) {
    npo_db::tempe(1, p) = u(gen);
    npo_db::dtemp(1, p) = 0.01 * u(gen);
  }
  ctrl_db::tdtime = 1e-3;
  std::vector<double> one, four;
  int e1 = 0, e4 = 0;
  tk::ss_on_threads(1, [&] { one = xs_residual(s, e1); });
  tk::ss_on_threads(4, [&] { four = xs_residual(s, e4); });
  EXPECT_EQ(e1, 0);
  EXPECT_EQ(e4, 0);
  EXPECT_EQ(one, four);
  // Every element once: the conduction of each sums to 0, its heat terms to
  // the element's -V (therf(1) + therf(3) dT) / dt less the thermo-elastic
  // heat; with therf 0 and no changes the sum vanishes.
  for (ele28* e = s.head.get(); e; e = e->next.get()) e->therf = {};
  npo_db::dtemp.fill(0.0);
  tk::ss_on_threads(4, [&] { four = xs_residual(s, e4); });
  double sum = 0.0, big = 0.0;
  for (double v : four) {
    sum += v;
    big = std::max(big, std::abs(v));
  }
  EXPECT_GT(big, 0.0);
  EXPECT_NEAR(sum, 0.0, 1e-12 * big);

  // Elements 3 and 4 turned inside out by the top nodes at x = 3 pushed
  // below the bottom: element 3 is reported once, and only elements 1 and
  // 2 add theirs, on any number of threads.
  auto node = [](int i, int j, int k) { return 1 + i + 10 * (j + 2 * k); };
  for (int j = 0; j <= 1; ++j) npo_db::coora(3, node(3, j, 1)) = -3.0;
  // The listing so far: the reports of each call, one each, of element 3.
  const auto reports = [&] {
    std::vector<std::string> r;
    const std::vector<std::string> l = deck->listing();
    for (std::size_t k = 0; k + 1 < l.size(); ++k)
      if (l[k] == "            zero or negative volume") r.push_back(l[k + 1]);
    return r;
  };
  tk::ss_on_threads(1, [&] { one = xs_residual(s, e1); });
  EXPECT_EQ(reports(), std::vector<std::string>{"           element number     3"});
  tk::ss_on_threads(4, [&] { four = xs_residual(s, e4); });
  EXPECT_EQ(reports(), std::vector<std::string>(2, "           element number     3"));
  EXPECT_EQ(e1, 1);
  EXPECT_EQ(e4, 1);
  EXPECT_EQ(one, four);
  for (int i = 4; i <= 9; ++i)
    for (int j = 0; j <= 1; ++j)
      for (int k = 0; k <= 1; ++k) EXPECT_EQ(one[std::size_t(node(i, j, k) - 1)], 0.0) << i;
  EXPECT_NE(one[std::size_t(node(1, 0, 0) - 1)], 0.0);
}

TEST_F(tssolag_steps, TheDispatcherAnswersTheExplicitStepTasks) {
  ele28_set& s = xs_sheet(1, 1, 1, 2.0, 2.0, 2.0, 1);
  esets_db::nelms(28) = 1;
  esets_db::elsets();
  npo_db::coora = npo_db::coord;
  double dt = 1e30;
  elemnt(etask::INCDLT, {.deltc = &dt});
  EXPECT_NEAR(dt, tk::multilinear_margin * tk::cube_critical_step(2.0, young, 0.3, rho), 1e-18);
  dt = 1e30;
  elemnt(etask::TINCDT, {.deltc = &dt});
  EXPECT_NEAR(dt, rho * cap * 4.0 / (2.0 * cond), 1e-12);
  elemnt(etask::TLMASS);
  EXPECT_NEAR(npo_db::tmass(1), rho * cap, 1e-12);
  outp_db::sumat = 0.0;
  elemnt(etask::LUMASS);
  EXPECT_NEAR(outp_db::sumat, 8.0 * rho, 1e-20);
  s.head->therf(1) = 2.0;
  int istop = 0;
  elemnt(etask::TRESID, {.istop = &istop});
  EXPECT_NEAR(npo_db::tresi(1), -2.0, 1e-12);
  EXPECT_EQ(istop, 0);
}
