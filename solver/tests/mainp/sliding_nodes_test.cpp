// Sliding nodes: the SLIDING block, the joint's slave equations at
// numbering (the slave put on the master's axis and its axis turned onto
// the master's), the per-step placement with its refreshed factors, and the
// switch of the independent translation of AUTOM pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "input/c_input.h"
#include "mainp/ctrl_db.h"
#include "mainp/eqnums.h"
#include "mainp/fixsld.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/nsld_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// The master's nodal system: t1 = (c, s, 0), t2 = (-s, c, 0), t3 = (0, 0, 1).
void axis(double c, double s) {
  const double m[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
  for (int i = 1; i <= 9; ++i) npo_db::euler(i, 1) = m[i - 1];
}

// Master node 1 (label 10) at the origin with the system of axis(c, s);
// slave node 2 (label 20) at x2 with three Euler angles 0 (its axes the
// global ones). Six degrees of freedom each, all active.
void joint(double c, double s, std::vector<double> x2) {
  ctrl_db::ndime = 3;
  ctrl_db::ndofn = 6;
  ctrl_db::neulr = 9;
  ctrl_db::npoin = 2;
  npo_db::label.allocate(2);
  npo_db::label(1) = 10;
  npo_db::label(2) = 20;
  npo_db::coord.allocate(3, 2);
  for (int i = 1; i <= 3; ++i) npo_db::coord(i, 2) = x2[std::size_t(i) - 1];
  npo_db::coora = npo_db::coord;
  npo_db::euler.allocate(9, 2);
  axis(c, s);
  element_activity_hook = [](std::string_view) { npo_db::ifpre.fill(0); };
}

void read_block(std::string& actio, int iwrit = 0) {
  c_input::listen("INPDAT");
  rdsldn(iwrit, actio);
}

tk::stop_info numbered() {
  return tk::catch_stop([] { eqnums("NEW"); });
}

using entry = std::pair<int, double>;

// The entries of slave degree of freedom q of node n: (master code, factor).
std::vector<entry> entries(int q, int n) {
  const int k = -npo_db::ifpre(q, n);
  std::vector<entry> v;
  if (k < 1) return v;
  for (int e = kinc_db::npsdf(k); e < kinc_db::npsdf(k + 1); ++e) v.emplace_back(kinc_db::nesdf(e), kinc_db::ftsdf(e));
  return v;
}

void expect_entries(int q, int n, const std::vector<entry>& want) {
  const std::vector<entry> got = entries(q, n);
  ASSERT_EQ(got.size(), want.size()) << "dof " << q;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].first, want[i].first) << "dof " << q << " entry " << i + 1;
    EXPECT_NEAR(got[i].second, want[i].second, 1e-12) << "dof " << q << " entry " << i + 1;
  }
}

void expect_slave_at(double x, double y, double z) {
  EXPECT_NEAR(npo_db::coora(1, 2), x, 1e-12);
  EXPECT_NEAR(npo_db::coora(2, 2), y, 1e-12);
  EXPECT_NEAR(npo_db::coora(3, 2), z, 1e-12);
}

}  // namespace

TEST(SlidingNodes, SlaveOffTheAxisIsPutOnItAndKeptThere) {
  tk::card_deck deck(
      "SLIDING\n"
      "SLAVE=20 MASTER=10\n"
      "END_SLIDING\n");
  joint(0.6, 0.8, {3, 4, 1});
  std::string actio = "NEW";
  read_block(actio);
  const tk::stop_info st = numbered();
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_NE(st.screen.find(" NOT aligned, MODIFIED"), std::string::npos) << st.screen;
  EXPECT_NE(st.screen.find(" NOT parallel, MODIFIED"), std::string::npos) << st.screen;
  // p = (3, 4, 1) . t1 = 5: the slave goes to 5 t1; its axis t1, turned by
  // asin 0.8 about z, becomes the master's, and so does its t2.
  expect_slave_at(3, 4, 0);
  EXPECT_EQ(kinc_db::sldnd(1, 1), 2);
  EXPECT_EQ(kinc_db::sldnd(2, 1), 1);
  EXPECT_EQ(kinc_db::sldnd(3, 1), 1);
  EXPECT_NEAR(kinc_db::sldvl(1, 1), 5.0, 1e-12);
  EXPECT_NEAR(kinc_db::sldvl(2, 1), 0.0, 1e-12);
  const double t2s[3] = {npo_db::euler(4, 2), npo_db::euler(5, 2), npo_db::euler(6, 2)};
  EXPECT_NEAR(t2s[0], -0.8, 1e-12);
  EXPECT_NEAR(t2s[1], 0.6, 1e-12);

  // Master equations 1 to 6; the slave's translation 1 and rotation 4 stay
  // free (equations 7, 8). Translation q = 2, 3 follows with r = t1(q)/t1(1):
  // (s.1 r, m.1 -r, m.q 1, m.5 p (r t3(1) - t3(q)), m.6 p (t2(q) - r t2(1))).
  EXPECT_EQ(ctrl_db::neq, 8);
  EXPECT_EQ(kinc_db::nsdof, 4);
  EXPECT_EQ(npo_db::ifpre(1, 2), 7);
  EXPECT_EQ(npo_db::ifpre(4, 2), 8);
  const double r = 0.8 / 0.6;
  expect_entries(2, 2, {{7, r}, {1, -r}, {2, 1.0}, {5, 0.0}, {6, 5 * (0.6 + r * 0.8)}});
  expect_entries(3, 2, {{7, 0.0}, {1, 0.0}, {3, 1.0}, {5, -5.0}, {6, 0.0}});
  expect_entries(5, 2, {{5, 1.0}, {6, 0.0}});
  expect_entries(6, 2, {{5, 0.0}, {6, 1.0}});

  // A step: the master turns to t1 = (0.8, 0.6, 0) and moves to (1, 1, 1),
  // the slave drifts to (5, 2, 3). It is put back on the axis at p = (4, 1,
  // 2) . t1 = 3.8, its axis follows, and the factors are those of the new
  // axis: r = 0.6/0.8.
  axis(0.8, 0.6);
  for (int i = 1; i <= 3; ++i) npo_db::coora(i, 1) = 1.0;
  npo_db::coora(1, 2) = 5;
  npo_db::coora(2, 2) = 2;
  npo_db::coora(3, 2) = 3;
  fixsld(npo_db::coora, npo_db::euler);
  expect_slave_at(1 + 3.8 * 0.8, 1 + 3.8 * 0.6, 1);
  EXPECT_NEAR(kinc_db::sldvl(1, 1), 3.8, 1e-12);
  EXPECT_NEAR(npo_db::euler(1, 2), 0.8, 1e-12);
  EXPECT_NEAR(npo_db::euler(2, 2), 0.6, 1e-12);
  expect_entries(2, 2, {{7, 0.75}, {1, -0.75}, {2, 1.0}, {5, 0.0}, {6, 3.8 * (0.8 + 0.75 * 0.6)}});
  expect_entries(5, 2, {{5, 1.0}, {6, 0.0}});
}

TEST(SlidingNodes, ASlaveAxisBeyondARightAngleIsTurnedOntoTheMaster) {
  // Slave systems turned about z by 120 and 180 degrees from the master's:
  // both end with the master's t1 (a turn by the arcsine of the sine alone
  // would leave them crossed or opposite), and the screen says so.
  for (const double turn : {2.0943951023931957, 3.141592653589793}) {
    tk::card_deck deck(
        "SLIDING\n"
        "SLAVE=20 MASTER=10\n"
        "END_SLIDING\n");
    joint(0.6, 0.8, {3, 4, 0});
    const double c = std::cos(turn), s = std::sin(turn);
    const double t1[3] = {0.6 * c - 0.8 * s, 0.8 * c + 0.6 * s, 0};
    const double m[9] = {t1[0], t1[1], 0, -t1[1], t1[0], 0, 0, 0, 1};
    for (int i = 1; i <= 9; ++i) npo_db::euler(i, 2) = m[i - 1];
    std::string actio = "NEW";
    read_block(actio);
    const tk::stop_info st = numbered();
    ASSERT_FALSE(st.stopped) << st.message;
    EXPECT_NE(st.screen.find(" NOT parallel, MODIFIED"), std::string::npos) << turn;
    EXPECT_NEAR(npo_db::euler(1, 2), 0.6, 1e-12) << turn;
    EXPECT_NEAR(npo_db::euler(2, 2), 0.8, 1e-12) << turn;
    EXPECT_NEAR(npo_db::euler(3, 2), 0.0, 1e-12) << turn;
  }
}

TEST(SlidingNodes, AutomSwitchesTheIndependentTranslationBelowAHalf) {
  tk::card_deck deck(
      "SLIDING\n"
      "SLAVE=20 MASTER=10 AUTOM\n"
      "END_SLIDING\n");
  joint(0.6, 0.8, {3, 4, 0});
  std::string actio = "NEW";
  read_block(actio);
  const tk::stop_info st = numbered();
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(st.screen.find("NOT aligned"), std::string::npos);
  EXPECT_EQ(kinc_db::sldnd(3, 1), -1);
  // The largest component of t1 is y: translation 2 is independent, 1 and 3
  // follow it (slaves 1 and 2).
  EXPECT_EQ(npo_db::ifpre(2, 2), 7);
  EXPECT_EQ(npo_db::ifpre(1, 2), -1);
  EXPECT_EQ(npo_db::ifpre(3, 2), -2);
  expect_entries(1, 2, {{7, 0.75}, {2, -0.75}, {1, 1.0}, {5, 0.0}, {6, 5 * (-0.8 - 0.75 * 0.6)}});

  // The axis turns towards x: at a y component of 0.51 nothing switches.
  const double c51 = std::sqrt(1 - 0.51 * 0.51), c49 = std::sqrt(1 - 0.49 * 0.49);
  axis(c51, 0.51);
  fixsld(npo_db::coora, npo_db::euler);
  EXPECT_EQ(npo_db::ifpre(2, 2), 7);
  EXPECT_NEAR(entries(1, 2)[0].second, c51 / 0.51, 1e-12);

  // At 0.49 translation 1 (the larger of the other two) takes the equation;
  // 2 and 3 take the slave numbers of the old 1 and 3, and their first
  // masters become (s.1, m.1, m.q). The equation carries the velocity that
  // translation 1 had through its slave equation: r = c51/0.51 times that of
  // translation 2, the master being at rest.
  npo_db::veloc.fill(0.0);
  npo_db::veloc(7) = 1.0;
  axis(c49, 0.49);
  fixsld(npo_db::coora, npo_db::euler);
  EXPECT_EQ(npo_db::ifpre(1, 2), 7);
  EXPECT_EQ(npo_db::ifpre(2, 2), -1);
  EXPECT_EQ(npo_db::ifpre(3, 2), -2);
  const double p = kinc_db::sldvl(1, 1), r = 0.49 / c49;
  expect_entries(2, 2, {{7, r}, {1, -r}, {2, 1.0}, {5, 0.0}, {6, p * (c49 + r * 0.49)}});
  expect_entries(3, 2, {{7, 0.0}, {1, 0.0}, {3, 1.0}, {5, -p}, {6, 0.0}});
  EXPECT_NEAR(npo_db::veloc(7), c51 / 0.51, 1e-12);
  // The next step keeps translation 1.
  fixsld(npo_db::coora, npo_db::euler);
  EXPECT_EQ(npo_db::ifpre(1, 2), 7);
}

TEST(SlidingNodes, NoSlidingAndNoRotation) {
  struct variant {
    const char* card;
    int nsdof;
  };
  // NOSLD: three translations on a rigid lever and rotations 5, 6. NOROT on
  // a slave without a nodal system of its own: the two dependent
  // translations only.
  for (const variant& v : {variant{"SLAVE=20 MASTER=10 NOSLD", 5}, variant{"SLAVE=20 MASTER=10 NOROT", 2}}) {
    tk::card_deck deck(std::string("SLIDING\n") + v.card + "\nEND_SLIDING\n");
    joint(0.6, 0.8, {3, 4, 0});
    std::string actio = "NEW";
    read_block(actio);
    const tk::stop_info st = numbered();
    ASSERT_FALSE(st.stopped) << st.message;
    EXPECT_EQ(kinc_db::nsdof, v.nsdof) << v.card;
    if (v.nsdof == 2) {
      EXPECT_EQ(kinc_db::sldnd(3, 1), 3);
      for (int q = 4; q <= 6; ++q) EXPECT_GT(npo_db::ifpre(q, 2), 0) << q;
      continue;
    }
    EXPECT_EQ(kinc_db::sldnd(3, 1), 2);
    // (m.q 1, m.5 -p t3(q), m.6 p t2(q)) with p = 5.
    expect_entries(1, 2, {{1, 1.0}, {5, 0.0}, {6, -4.0}});
    expect_entries(3, 2, {{3, 1.0}, {5, -5.0}, {6, 0.0}});
    // Moved along the axis, the slave goes back to its fixed p = 5 on the
    // turned axis, and the lever follows it.
    axis(0.0, 1.0);
    npo_db::coora(2, 2) = 9;
    fixsld(npo_db::coora, npo_db::euler);
    expect_slave_at(0, 5, 0);
    expect_entries(1, 2, {{1, 1.0}, {5, 0.0}, {6, -5.0}});
    expect_entries(2, 2, {{2, 1.0}, {5, 0.0}, {6, 0.0}});
  }
}

TEST(SlidingNodes, BlockFormsAndAdd) {
  tk::card_deck deck(
      "SLIDING\n"
      "SLAVE=20 MASTER=10 AUTOM NOROT\n"
      "21 11 1 2 0\n"
      "END_SLIDING\n"
      "SLIDING ADD\n"
      "22 12 0 1 0\n"
      "END_SLIDING\n"
      "SLIDING ADD\n"
      "23 13\n"
      "END_SLIDING\n");
  std::string actio = "NSTRA0";
  read_block(actio, 1);
  EXPECT_EQ(actio, "NSTRA1");
  ASSERT_EQ(nsld_db::nnsld, 2);
  EXPECT_EQ(nsld_db::nsldat(1, 1), 20);
  EXPECT_EQ(nsld_db::nsldat(2, 1), 10);
  EXPECT_EQ(nsld_db::nsldat(1, 2), 21);
  // Number-form flags are set by a 1 only.
  const bool flags[2][3] = {{true, false, true}, {true, false, false}};
  for (int i = 1; i <= 2; ++i)
    for (int f = 1; f <= 3; ++f) EXPECT_EQ(nsld_db::nsldfg(f, i), flags[i - 1][f - 1]) << i << " " << f;
  const auto l = deck.listing();
  for (const char* line : {"   Slave/Master sliding Data", "   Slave Node     Master Node  AUTOM  NO-SLD  NO-ROT",
                           "        20        10       T       F       T",
                           "        21        11       T       F       F"})
    EXPECT_TRUE(tk::has_line(l, line)) << line;

  // ADD keeps the pairs in order; a new problem starts empty all the same.
  read_block(actio);
  ASSERT_EQ(nsld_db::nnsld, 3);
  EXPECT_EQ(nsld_db::nsldat(1, 3), 22);
  EXPECT_TRUE(nsld_db::nsldfg(2, 3));
  EXPECT_TRUE(tk::has_line(deck.listing(), "   Kept Slave/Master sliding nodes Data from the previous strategy"));
  actio = "NEW";
  read_block(actio);
  ASSERT_EQ(nsld_db::nnsld, 1);
  EXPECT_EQ(nsld_db::nsldat(1, 1), 23);
}

TEST(SlidingNodes, InvalidPairsStop) {
  struct error_case {
    const char* card;
    bool slave_dof;  // rotation 5 of the slave already a slave
    const char* line;
    const char* stop;  // as the stop writes it, without trailing blanks
  };
  const std::vector<error_case> cases{
      {"20 10 0 1 1", false, "", "Both NO-SLD & NO-ROT are not possible, use Dependant nodes instead"},
      {"SLAVE=20 MASTER=10 NOSLD NOROT", false, "", "Both NO-SLD & NO-ROT are not possible, use Dependant nodes instead"},
      {"0 10", false, " Invalid data for SLIDING node/s", "Kinematic constraints: invalid data"},
      {"20 10", true, " DOF already declared Slave:  Node    20 DOF 5", "READPD: Inconsistent Input Data"},
      {"20 1O", false, "", "RDSLDN: NODE 20 HOLDS NUMBERS ONLY, NOT 1O"},
  };
  for (const error_case& c : cases) {
    tk::card_deck deck(std::string("SLIDING\n") + c.card + "\nEND_SLIDING\n");
    joint(1.0, 0.0, {2, 0, 0});
    if (c.slave_dof)
      element_activity_hook = [](std::string_view) {
        npo_db::ifpre.fill(0);
        npo_db::ifpre(5, 2) = -1;
      };
    std::string actio = "NEW";
    const tk::stop_info st = tk::catch_stop([&] {
      read_block(actio);
      eqnums("NEW");
    });
    EXPECT_TRUE(st.stopped) << c.card;
    EXPECT_EQ(st.message, c.stop) << c.card;
    if (*c.line) {
      EXPECT_TRUE(tk::has_line(deck.listing(), c.line)) << c.card;
    }
  }
}
