// The pieces of the pseudo-static relaxation on hand-made models: the
// displacement predictor, the fictitious lumped mass, the relaxation update
// and the restart section of the stage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "hand_model.h"
#include "input/fio.h"
#include "mainp/cms_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/damp_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/predic.h"
#include "mainp/slmass.h"
#include "mainp/static_db.h"
#include "mainp/sxplit.h"
#include "restart_section.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// ---- predictor ----

// A history of two equations whose converged states lie at the load-factor
// positions l1, l2, l3 (units of the new increment dlamb) with the values
// v_k of equation 1 and w_k of equation 2.
rmat pst_history(const double l[3], const double v[3], const double w[3], double dlamb) {
  rmat h(3, 3);
  for (int k = 1; k <= 3; ++k) {
    h(1, k) = v[k - 1];
    h(2, k) = w[k - 1];
    h(3, k) = l[k - 1] * dlamb;
  }
  return h;
}

class PseudoStaticPredictor : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
  rvec ddisp = rvec(2);
};

// With equal steps and the increments D1 (last), D2, D3 the history holds
// -D1, -(D1 + D2), -(D1 + D2 + D3).
TEST_F(PseudoStaticPredictor, EqualStepsGiveTheLinearQuadraticAndCubicExtrapolations) {
  const double d1[2] = {1.0, 2.0}, d2[2] = {0.5, -1.0}, d3[2] = {0.25, 3.0};
  const double dl = 0.25, l[3] = {-1.0, -2.0, -3.0};
  double v[3], w[3];
  v[0] = -d1[0], v[1] = -(d1[0] + d2[0]), v[2] = -(d1[0] + d2[0] + d3[0]);
  w[0] = -d1[1], w[1] = -(d1[1] + d2[1]), w[2] = -(d1[1] + d2[1] + d3[1]);
  const rmat h = pst_history(l, v, w, dl);
  auto lin = [&](int i) { return d1[i]; };
  auto quad = [&](int i) { return 2.0 * d1[i] - d2[i]; };
  auto cub = [&](int i) { return 3.0 * d1[i] - 3.0 * d2[i] + d3[i]; };
  const struct {
    int istep, ipred;
    int order;  // 0 zero, 1 linear, 2 quadratic, 3 cubic
  } rows[] = {{1, 3, 0}, {2, 3, 1}, {3, 1, 1}, {3, 3, 2}, {4, 2, 2}, {4, 3, 3}, {9, 3, 3}};
  for (const auto& row : rows) {
    const tk::stop_info s = tk::catch_stop([&] { predic(row.istep, 2, h, ddisp, dl, row.ipred); });
    ASSERT_FALSE(s.stopped);
    EXPECT_EQ(s.screen, "") << row.istep << " " << row.ipred;
    for (int i = 0; i < 2; ++i) {
      const double want = row.order == 0 ? 0.0 : row.order == 1 ? lin(i) : row.order == 2 ? quad(i) : cub(i);
      EXPECT_NEAR(ddisp(i + 1), want, 1e-12) << row.istep << " " << row.ipred << " " << i;
    }
  }
  EXPECT_EQ(deck.run_log(), "");
}

// Positions -0.5, -2, -3. Equation 1 lies on p(l) = l + 2 l^2 - l^3
// (0.125, 14, 42; p(1) = 2), equation 2 on q(l) = 3 l - l^2 (-1.75, -10,
// -18; q(1) = 2). The linear form through (-0.5, q) gives 4 q(-0.5) / -2.
// The quadratic weights are s1 = -4, s2 = 0.5 (written to the screen, as
// they are not -3 and 1); the cubic ones, the Lagrange weights at 1 of the
// nodes 0, -0.5, -2, -3, are -6.4, 2 and -0.6 (written to the run log,
// after the positions and D = l1 l2 l3 (...) = -3 times 3.75).
TEST_F(PseudoStaticPredictor, UnequalStepsFollowThePolynomialThroughTheHistory) {
  const double l[3] = {-0.5, -2.0, -3.0}, v[3] = {0.125, 14.0, 42.0}, w[3] = {-1.75, -10.0, -18.0};
  const rmat h = pst_history(l, v, w, 2.0);

  predic(2, 2, h, ddisp, 2.0, 3);
  EXPECT_NEAR(ddisp(2), 3.5, 1e-12);  // the line through (-0.5, -1.75): 3.5 at 1

  tk::stop_info s = tk::catch_stop([&] { predic(3, 2, h, ddisp, 2.0, 2); });
  EXPECT_NEAR(ddisp(2), 2.0, 1e-12);
  EXPECT_NE(s.screen.find("s1"), std::string::npos) << s.screen;
  EXPECT_NE(s.screen.find("-4.0000000000000000"), std::string::npos) << s.screen;
  EXPECT_NE(s.screen.find("0.50000000000000000"), std::string::npos) << s.screen;

  s = tk::catch_stop([&] { predic(4, 2, h, ddisp, 2.0, 3); });
  EXPECT_NEAR(ddisp(1), 2.0, 1e-11);
  EXPECT_NEAR(ddisp(2), 2.0, 1e-11);
  const std::string log = deck.run_log();
  EXPECT_NE(log.find(" -0.3000E+01 -0.2000E+01 -0.5000E+00  0.2000E+01\n -0.1125E+02\n"), std::string::npos) << log;
  EXPECT_NE(log.find("   -6.4000    2.0000   -0.6000\n"), std::string::npos) << log;
}

// Undefined weights fall back to the next lower order.
TEST_F(PseudoStaticPredictor, DegeneratePositionsFallBackToALowerOrder) {
  const double v[3] = {-1.0, -2.0, -3.0}, w[3] = {0.0, 0.0, 0.0};
  const double equal[3] = {-1.0, -2.0, -3.0}, none[3] = {0.0, -2.0, -3.0}, same12[3] = {-1.0, -1.0, -3.0},
               same13[3] = {-1.0, -2.0, -1.0};
  const struct {
    const char* what;
    const double* l;
    double dlamb;
    int istep;
    double want;
  } rows[] = {
      {"zero increment", equal, 0.0, 4, 0.0},   // dlamb 0
      {"zero position", none, 1.0, 4, 0.0},     // l1 = 0
      {"l1 = l2", same12, 1.0, 3, 1.0},         // linear: -1 / -1
      {"D = 0 (l3 = l1)", same13, 1.0, 4, 1.0}, // quadratic through -1, -2 of the line -l
  };
  for (const auto& row : rows) {
    const rmat h = pst_history(row.l, v, w, row.dlamb == 0.0 ? 1.0 : row.dlamb);
    ddisp(1) = 99.0;
    predic(row.istep, 2, h, ddisp, row.dlamb, 3);
    EXPECT_NEAR(ddisp(1), row.want, 1e-12) << row.what;
    EXPECT_TRUE(std::isfinite(ddisp(2))) << row.what;
  }
}

// ---- fictitious mass ----

// Three nodes, two directions: node 1 (equations 1, 2) gets a fictitious
// mass of 6 from its element set and has the physical mass 2 (ratio 3);
// node 2 (equations 3, 4) only a physical mass of 1.5; node 3 (equation 5,
// y fixed) only the concentrated mass 0.5 (which the physical mass holds
// too); node 4 a fictitious mass 5 without physical mass (left out of the
// ratio) and no equations.
double pst_fictitious[5] = {0.0, 6.0, 0.0, 0.0, 5.0};

void pst_slumas_element(etask task, const elemnt_args&) {
  if (task != etask::SLUMAS) return;
  for (int n = 1; n <= 4; ++n)
    for (int d = 1; d <= 2; ++d) static_db::smass(d, n) += pst_fictitious[n];
}

class PseudoStaticMass : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::hand_model(2, 2, {{1, 2}, {3, 4}, {5, -10000001}, {0, 0}}, 5, 1);
    const double phys[5] = {0.0, 2.0, 1.5, 0.5, 0.0};
    for (int n = 1; n <= 4; ++n)
      for (int d = 1; d <= 2; ++d) npo_db::emass(d, n) = phys[n];
    cms_db::nconm = 1;
    cms_db::nodcms.allocate(1);
    cms_db::nodcms(1) = 30;
    cms_db::cmass.allocate(2, 1);
    cms_db::cmass(1, 1) = cms_db::cmass(2, 1) = 0.5;
    elemnt_table::elem(12) = &pst_slumas_element;
    esets_db::nelms(12) = 1;
    esets_db::elsets();
  }
  tk::card_deck deck{""};
};

TEST_F(PseudoStaticMass, GapsTakeTheMeanRatioOfFictitiousToPhysicalMass) {
  slmass();
  const double want[5] = {1.0 / 6.0, 1.0 / 6.0, 1.0 / 4.5, 1.0 / 4.5, 1.0 / 1.5};
  for (int k = 1; k <= 5; ++k) EXPECT_DOUBLE_EQ(npo_db::ymass(k), want[k - 1]) << k;
  EXPECT_DOUBLE_EQ(static_db::smass(2, 2), 4.5);
  EXPECT_DOUBLE_EQ(static_db::smass(2, 3), 1.5);  // the fixed direction too
  EXPECT_DOUBLE_EQ(static_db::smass(1, 4), 5.0);

  slmass();  // a second call rebuilds from zero: the same masses
  for (int k = 1; k <= 5; ++k) EXPECT_DOUBLE_EQ(npo_db::ymass(k), want[k - 1]) << k;
}

TEST_F(PseudoStaticMass, WithoutFictitiousMassesThePhysicalOnesAreUsed) {
  for (double& m : pst_fictitious) m = 0.0;
  slmass();
  pst_fictitious[1] = 6.0;
  pst_fictitious[4] = 5.0;
  const double want[5] = {0.5, 0.5, 1.0 / 1.5, 1.0 / 1.5, 2.0};
  for (int k = 1; k <= 5; ++k) EXPECT_DOUBLE_EQ(npo_db::ymass(k), want[k - 1]) << k;
}

// ---- relaxation update ----

// Two free points in one direction (equations 1, 2) on springs of
// stiffness 1, inverse masses 1, a load column (nload 1) of (1, 2).
class PseudoStaticUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::hand_model(1, 1, {{1}, {2}}, 2);
    npo_db::ymass.fill(1.0);
    ctrl_db::nload = 1;
    npo_db::force.allocate(3, 2);
    npo_db::force(1, 2) = 1.0;
    npo_db::force(2, 2) = 2.0;
    static_db::eqres.allocate(2);
  }
  // Spring forces at the present positions, then one update from the start
  // positions (as the loop does).
  bool iterate(int str_type, bool chkin = false) {
    for (int n = 1; n <= 2; ++n) npo_db::resid(1, n) = npo_db::coora(1, n) - npo_db::coord(1, n);
    npo_db::coora = npo_db::coorc;
    return sxplit(st, flag, 0.0, static_db::eqres, str_type, lambd, chkin, dl2);
  }
  tk::card_deck deck{""};
  sxplit_state st;
  bool flag = true;
  double lambd = 0.0, dl2 = 0.0;
};

// Predicted increment (0.3, 0.4), length 0.5; the load factor 2 at the
// set-up. Each iteration's increment keeps the length 0.5, and the velocity
// correction makes the velocity orthogonal to the previous increment. In
// the first iteration the internal forces (0.3, 0.4) give the load factor
// 2 (0.3 + 0.4) / 3.
TEST_F(PseudoStaticUpdate, TheLoadStrategyKeepsTheIncrementOnTheSphere) {
  npo_db::ddisp(1) = 0.3;
  npo_db::ddisp(2) = 0.4;
  npo_db::coora(1, 1) = 0.3;
  npo_db::coora(1, 2) = 0.4;
  lambd = 2.0;
  for (int it = 1; it <= 6; ++it) {
    const double p1 = npo_db::ddisp(1), p2 = npo_db::ddisp(2);
    ASSERT_TRUE(iterate(1)) << it;
    if (it == 1) {
      EXPECT_DOUBLE_EQ(dl2, 0.25);
      EXPECT_FALSE(flag);
      EXPECT_NEAR(lambd, 2.0 * 0.7 / 3.0, 1e-15);
      EXPECT_EQ(st.lind.size(), 2);
    }
    const double d1 = npo_db::ddisp(1), d2 = npo_db::ddisp(2);
    EXPECT_NEAR(std::sqrt(d1 * d1 + d2 * d2), 0.5, 1e-14) << it;
    EXPECT_NEAR(npo_db::veloc(1) * p1 + npo_db::veloc(2) * p2, 0.0, 1e-14) << it;
    EXPECT_DOUBLE_EQ(npo_db::coora(1, 1), d1) << it;
  }
}

TEST_F(PseudoStaticUpdate, ALoadStrategyWithoutLoadFactorOrIncrementCannotRun) {
  for (const bool zero_load : {true, false}) {
    npo_db::ddisp(1) = zero_load ? 0.3 : 0.0;
    npo_db::ddisp(2) = 0.0;
    npo_db::coora.fill(0.0);
    lambd = zero_load ? 0.0 : 2.0;
    st = sxplit_state{};
    flag = true;
    EXPECT_FALSE(iterate(1)) << zero_load;
    EXPECT_EQ(npo_db::ddisp(1), zero_load ? 0.3 : 0.0) << zero_load;  // nothing moved
  }
}

// A zero combined load gives no loaded equation, and the load factor 0.
TEST_F(PseudoStaticUpdate, AZeroLoadColumnGivesALoadFactorOfZero) {
  npo_db::force(1, 2) = npo_db::force(2, 2) = 0.0;
  npo_db::ddisp(1) = 0.3;
  lambd = 2.0;
  ASSERT_TRUE(iterate(1));
  EXPECT_EQ(st.lind.size(), 0);
  EXPECT_EQ(lambd, 0.0);
}

// Without load sets the residual is the internal plus the contact forces;
// the velocity factors of damp_db::damp apply unless the kinetic peak is
// watched, and none below the least factor the loop gives.
TEST_F(PseudoStaticUpdate, WithoutLoadsTheResidualIsInternalPlusContactForce) {
  ctrl_db::nload = 0;
  ctrl_db::numct = 1;
  ctrl_db::ndimc = 1;
  npo_db::fcont.allocate(1, 2);
  npo_db::fcont(1, 1) = 0.25;
  npo_db::fcont(1, 2) = -1.0;
  damp_db::damp.allocate(2);
  damp_db::damp.fill(0.5);
  const struct {
    bool chkin;
    double least;
    double v0;  // the damped velocity of 1
  } rows[] = {{false, 0.0, 0.5}, {true, 0.0, 1.0}, {false, 0.75, 0.75}, {false, 0.25, 0.5}};
  for (const auto& row : rows) {
    const bool chkin = row.chkin;
    st.least_factor = row.least;
    npo_db::coora(1, 1) = 1.0;  // internal forces (1, 0)
    npo_db::coora(1, 2) = 0.0;
    npo_db::veloc.fill(1.0);
    npo_db::ddisp.fill(0.0);
    flag = true;
    ASSERT_TRUE(iterate(0, chkin));
    EXPECT_DOUBLE_EQ(static_db::eqres(1), 1.25);
    EXPECT_DOUBLE_EQ(static_db::eqres(2), -1.0);
    const double v0 = row.v0;
    EXPECT_DOUBLE_EQ(npo_db::veloc(1), v0 - 1.25) << chkin << row.least;
    EXPECT_DOUBLE_EQ(npo_db::veloc(2), v0 + 1.0) << chkin << row.least;
    EXPECT_DOUBLE_EQ(npo_db::ddisp(2), v0 + 1.0) << chkin << row.least;
  }
}

// ---- restart section ----

class PseudoStaticSection : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
};

TEST_F(PseudoStaticSection, AWrittenSectionReadsBackWithTheNinthRealAsLtime) {
  using namespace static_db;
  ctrl_db::ndofn = 3;
  sstop = true;
  autod = false;
  sstep = 7, sitep = 3, nides = 11, miter = 900, nperi = 90, ipred = 2, ittol = 3, pmin = 4, pmax = 800;
  lovec = -2, str_type = 1, jstep = 5, nss = 3, nds = 6, pcont = 123, nldof = 0;
  tol = 0.5, tolm = 2.5, rfnor = 3.25, fdamp = 1.4, ltime = 0.75, olamb = 0.125, lambd = 0.375, llamb = 0.625,
  kem = 9.5, dn0 = 0.0;
  spback = true;
  disax.allocate(3, 3);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) disax(i, j) = 10 * i + j;
  resid_o.allocate(2, 2);
  resid_o(1, 2) = -4.5;
  smass.allocate(3, 2);
  smass(3, 2) = 8.0;
  saved.chkin = true;
  saved.ready = true;
  saved.dl2 = 0.0625;
  saved.lambda = 1.5;
  saved.lind = ivec(1);
  saved.lind(1) = 2;
  saved.fn = rvec(1);
  saved.fn(1) = -0.75;
  const std::string path = deck.dir().file("static.dmp");
  tk::write_section(path, [] { dump_static(2, 2, 2); });

  const std::vector<int> lengths = tk::record_lengths(path);
  ASSERT_GE(lengths.size(), 4u);
  EXPECT_EQ(lengths[0], 72);      // two logicals and sixteen integers
  EXPECT_EQ(lengths[1], 88);      // eleven reals
  EXPECT_EQ(lengths[2], 3 * 3 * 8);
  EXPECT_EQ(lengths[3], 2 * 2 * 8);

  static_db::reset();
  ctrl_db::ndofn = 3;
  tk::read_section(path, [] { rest_static(2, 2, 2); });
  EXPECT_TRUE(sstop);
  EXPECT_FALSE(autod);
  EXPECT_EQ(std::vector<int>({sstep, sitep, nides, miter, nperi, ipred, ittol, pmin, pmax, lovec, str_type, jstep,
                              nss, nds, pcont}),
            std::vector<int>({7, 3, 11, 900, 90, 2, 3, 4, 800, -2, 1, 5, 3, 6, 123}));
  EXPECT_EQ(std::vector<double>({tol, tolm, rfnor, fdamp, ltime, olamb, lambd, llamb, kem}),
            std::vector<double>({0.5, 2.5, 3.25, 1.4, 0.75, 0.125, 0.375, 0.625, 9.5}));
  EXPECT_EQ(disax(3, 2), 32.0);
  EXPECT_EQ(resid_o(1, 2), -4.5);
  EXPECT_TRUE(spback);
  EXPECT_TRUE(saved.chkin && saved.ready);
  EXPECT_EQ(saved.dl2, 0.0625);
  EXPECT_EQ(saved.lambda, 1.5);
  ASSERT_EQ(saved.lind.size(), 1);
  EXPECT_EQ(saved.lind(1), 2);
  EXPECT_EQ(saved.fn(1), -0.75);
  EXPECT_TRUE(smass_restored);
  EXPECT_EQ(smass(3, 2), 8.0);
}

// The fifth real of record 2 is overwritten by the ninth: a file whose two
// copies differ ends with the ninth.
TEST_F(PseudoStaticSection, TheSecondCopyOfLtimeWins) {
  using namespace static_db;
  ctrl_db::ndofn = 1;
  const std::string path = deck.dir().file("static.dmp");
  tk::write_section(path, [] { dump_static(0, 1, 1); });
  // Patch the fifth and ninth reals of record 2, whose payload starts after
  // the 80 bytes of record 1 and its own 4-byte length.
  std::string b = tk::slurp(path);
  const double fifth = 7.0, ninth = 8.0;
  std::memcpy(b.data() + 84 + 4 * 8, &fifth, 8);
  std::memcpy(b.data() + 84 + 8 * 8, &ninth, 8);
  tk::spit(path, b);
  EXPECT_EQ(tk::record_lengths(path)[2], 24);  // neq = 0: one row of three reals
  tk::read_section(path, [] { rest_static(0, 1, 1); });
  EXPECT_EQ(ltime, 8.0);
}

TEST_F(PseudoStaticSection, ASectionOfAnotherModelStops) {
  ctrl_db::ndofn = 1;
  const std::string path = deck.dir().file("static.dmp");
  tk::write_section(path, [] { static_db::dump_static(4, 1, 2); });
  for (const auto& counts : {std::vector<int>{3, 1, 2}, std::vector<int>{4, 2, 2}, std::vector<int>{4, 1, 3}}) {
    const tk::stop_info s = tk::catch_stop(
        [&] { tk::read_section(path, [&] { static_db::rest_static(counts[0], counts[1], counts[2]); }); });
    EXPECT_TRUE(s.stopped) << counts[0] << counts[1] << counts[2];
    EXPECT_NE(s.screen.find("REST_STATIC: THE PSEUDO-STATIC SECTION OF THE RESTART FILE DOES NOT FIT"), std::string::npos)
        << s.screen;
    fio::close(51);
  }
}

}  // namespace
