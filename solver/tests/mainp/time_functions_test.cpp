// Time functions: every curve type at the ends of its interval and just
// outside, the table search in both directions and across threads, curves
// whose parameters come from other curves, and the accelerogram.
#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/curv_db.h"
#include "mainp/functs.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Packs curves, each given as its parameters (type, use, T0, TEND, P1, ...),
// the way the curve database packs them: the start positions first, then
// the parameters back to back; a table curve's fifth parameter becomes the
// position of its first time.
void pack(const std::vector<std::vector<double>>& curves) {
  const int n = static_cast<int>(curves.size());
  int total = n;
  for (const auto& c : curves) total += static_cast<int>(c.size());
  curv_db::nlcur = n;
  curv_db::numpac = total;
  curv_db::curpa = rvec(total);
  int b = n + 1;
  for (int i = 1; i <= n; ++i) {
    const auto& c = curves[i - 1];
    curv_db::curpa(i) = b;
    for (std::size_t k = 0; k < c.size(); ++k) curv_db::curpa(b + static_cast<int>(k)) = c[k];
    if (c[0] == 3.0) curv_db::curpa(b + 4) = b + 5;
    b += static_cast<int>(c.size());
  }
}

constexpr double pi = 3.14159265358979;

class TimeFunctions : public ::testing::Test {
 protected:
  tk::card_deck deck{""};  // a run log for the stops
};

TEST_F(TimeFunctions, EveryTypeAtTheEndsOfItsIntervalAndJustOutside) {
  // Every curve runs from T0 = 1 to TEND = 3; tau = t - 1.
  struct row {
    std::vector<double> curve;
    double at_t0, at_mid, at_tend;  // t = 1, 2, 3
  };
  const row rows[] = {
      {{1, 1, 1, 3, 2.5}, 2.5, 2.5, 2.5},
      {{2, 1, 1, 3, 1, 2, 0.5, 0.3}, 1.5910404133226792, 1 + 2 * std::sin(0.8), 2.927116370834386},
      {{4, 1, 1, 3, 2, pi / 2}, 0.0, 1.0, 2.0},           // (1 - cos(pi/2 tau)) / 2 scaled by 2
      {{5, 1, 1, 3, 2, pi / 2}, 0.0, 1.0, 2.0},           // P2 tau = pi at TEND: P1
      {{7, 1, 1, 3, 4, 2}, 0.0, 2.0, 4.0},                // ramp over 2 time units
      {{8, 1, 1, 3, 1, 0.5, 2, 0}, 1.0, 1 + 0.5 * (1 - std::cos(2.0)), 1.826821810431806},
      {{9, 1, 1, 3, 2, 0.1, 1, 1.5}, 2.0, 2.4, 2.0},      // increment of 10% from t = 1.5 for 1
      {{10, 1, 1, 3, 5, 2}, 5.0, 2.5, 0.0},               // decay to 0 over 2
      {{11, 1, 1, 3, 1, 2, 4}, 1.0, 2.0, 3.0},            // triangle of period 4 between 1 and 3
      {{12, 1, 1, 3, 3}, 0.0, 3.0, 6.0},
      {{6, 1, 1, 3, 1, 1}, 0.0, 0.0, 0.0},
      {{13, 1, 1, 3, 1, 1}, 0.0, 0.0, 0.0},
      {{19, 1, 1, 3, 1, 1}, 0.0, 0.0, 0.0},
      {{20, 1, 1, 3, 1, 2, 0.5, 0.3}, 1.5910404133226792, 1 + 2 * std::sin(0.8), 2.927116370834386},
      {{0, 1, 1, 3, 1}, 0.0, 0.0, 0.0},
      {{21, 1, 1, 3, 1}, 0.0, 0.0, 0.0},
  };
  for (const row& r : rows) {
    pack({r.curve});
    const std::string what = "type " + std::to_string(r.curve[0]);
    EXPECT_NEAR(functs(1, 1.0), r.at_t0, 1e-13) << what;
    EXPECT_NEAR(functs(1, 2.0), r.at_mid, 1e-13) << what;
    EXPECT_NEAR(functs(1, 3.0), r.at_tend, 1e-13) << what;
    EXPECT_EQ(functs(1, 1.0 - 1e-9), 0.0) << what;
    EXPECT_EQ(functs(1, 3.0 + 1e-9), 0.0) << what;
  }
}

TEST_F(TimeFunctions, ShapesInsideTheInterval) {
  struct row {
    std::vector<double> curve;
    double t, value;
  };
  const row rows[] = {
      {{5, 1, 0, 10, 3, 1}, pi / 2, 1.5},                           // half way up
      {{5, 1, 0, 10, 3, 1}, 3.0, 3 * (1 - std::cos(3.0)) / 2},      // still rising
      {{5, 1, 0, 10, 3, 1}, 3.1415926535898, 3.0},                  // reaches P1 at pi
      {{5, 1, 0, 10, 3, 1}, 5.0, 3.0},                              // and stays there
      {{7, 1, 0, 10, 4, 2}, 5.0, 4.0},
      {{9, 1, 0, 10, 2, 0.1, 1, 1.5}, 1.5, 2.0},                    // the increment starts at 1.5
      {{9, 1, 0, 10, 2, 0.1, 1, 1.5}, 1.75, 2 * (1 + 0.1 * (1 - std::cos(pi / 2)))},
      {{9, 1, 0, 10, 2, 0.1, 1, 1.5}, 2.5, 2.0},                    // and lasts 1
      {{9, 1, 2, 10, 2, 0.1, 1, 1.5}, 2.0, 2.4},                    // measured from time 0, not T0
      {{10, 1, 0, 10, 5, 2}, 2.5, 0.0},
      {{11, 1, 0, 10, 1, 2, 4}, 1.0, 2.0},
      {{11, 1, 0, 10, 1, 2, 4}, 3.0, 2.0},
      {{11, 1, 0, 10, 1, 2, 4}, 4.0, 1.0},
      {{11, 1, 0, 10, 1, 2, 4}, 6.0, 3.0},
      {{12, 1, 0, 1e20, 3}, 1e6, 3e6},
  };
  for (const row& r : rows) {
    pack({r.curve});
    EXPECT_NEAR(functs(1, r.t), r.value, 1e-13) << "type " << r.curve[0] << " at " << r.t;
  }
}

TEST_F(TimeFunctions, CurvesReadAfterPackingAreNotInTheTable) {
  pack({{1, 1, 0, 10, 4.0}, {12, 1, 0, 10, 2.0}});
  curv_db::nlcur = 5;  // three more curves read since the table was packed
  EXPECT_EQ(functs(2, 1.5), 3.0);
  const tk::stop_info s = tk::catch_stop([] { functs(3, 1.0); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "FUNCTS: CURVE NUMBER 3 DOES NOT EXIST");
}

TEST_F(TimeFunctions, NoValueForNegativeTimesOrCurveZero) {
  pack({{1, 1, -5, 5, 2.0}});
  EXPECT_EQ(functs(1, -1.0), 0.0);
  EXPECT_EQ(functs(1, 0.0), 2.0);
  EXPECT_EQ(functs(0, 1.0), 0.0);
  EXPECT_EQ(functs(1, std::nan("")), 0.0);
}

// Table (0, 0), (1, 2), (3, 2), (4, -2) between its first and last times.
const std::vector<double> table = {3, 1, 0, 4, 1, 0, 0, 1, 2, 3, 2, 4, -2};

TEST_F(TimeFunctions, TableSearchedUpThenDownGivesTheSameValues) {
  pack({{1, 1, 0, 9, 5.0}, table});
  const std::vector<double> times = {0, 0.5, 1, 2, 3, 3.5, 4, 3.5, 3, 2, 1, 0.25, 0, 3.75, 0.75};
  const std::vector<double> values = {0, 1, 2, 2, 2, 0, -2, 0, 2, 2, 2, 0.5, 0, -1, 1.5};
  const rvec before = curv_db::curpa;
  for (std::size_t k = 0; k < times.size(); ++k)
    EXPECT_DOUBLE_EQ(functs(2, times[k]), values[k]) << "t = " << times[k];
  EXPECT_EQ(functs(2, 4.0 + 1e-9), 0.0);
  // The shared table is only read: the search position is kept per thread.
  for (int i = 1; i <= curv_db::numpac; ++i) EXPECT_EQ(curv_db::curpa(i), before(i));
}

TEST_F(TimeFunctions, TableSampleTimesGiveTheirValuesExactly) {
  pack({{3, 1, 0, 1, 1, 0, 0.1, 0.3, 0.7, 1, 0.9}});
  // From above and below the value at a sample time is the sample's value.
  for (double t : {1.0, 0.3, 0.0, 0.3, 1.0}) EXPECT_EQ(functs(1, t), t == 0.0 ? 0.1 : t == 0.3 ? 0.7 : 0.9);
}

TEST_F(TimeFunctions, TableOutsideItsTimesKeepsTheEndValues) {
  // A curve interval wider than its table holds the end values.
  pack({{3, 1, 0, 10, 1, 2, 5, 4, 7}});
  EXPECT_EQ(functs(1, 1.0), 5.0);
  EXPECT_EQ(functs(1, 3.0), 6.0);
  EXPECT_EQ(functs(1, 9.0), 7.0);
  pack({{3, 1, 0, 10, 1, 2, 5}});  // one sample
  EXPECT_EQ(functs(1, 2.0), 5.0);
}

TEST_F(TimeFunctions, TableSearchedFromManyThreads) {
  pack({table});
  const int n = 20000;
  std::vector<double> got(n);
#pragma omp parallel for schedule(static) num_threads(4)
  for (int i = 0; i < n; ++i) {
    // Each thread walks its own times up and down.
    const double t = 4.0 * std::fabs(std::sin(0.001 * i));
    got[i] = functs(1, t);
  }
  for (int i = 0; i < n; ++i) {
    const double t = 4.0 * std::fabs(std::sin(0.001 * i));
    const double want = t <= 1 ? 2 * t : t <= 3 ? 2.0 : 2 - 4 * (t - 3);
    ASSERT_NEAR(got[i], want, 1e-12) << "t = " << t;
  }
}

TEST_F(TimeFunctions, ParametersFromOtherCurves) {
  pack({{20, 1, 1, 3, -2e6, 1, 0, 0.5},     // P1 = curve 2
        {1, 1, 0, 10, 7.0},                  // a constant 7
        {12, 1, 0, 10, 2.0},                 // 2 t
        {20, 1, 1, 3, -2e6, 1, -3e6, 0.5}}); // P1 = curve 2, P3 = curve 3
  EXPECT_DOUBLE_EQ(functs(1, 2.5), 7.479425538604203);   // 7 + sin(0.5)
  EXPECT_DOUBLE_EQ(functs(4, 2.5), 7.9893582466233815);  // 7 + sin(0.5 + 5 * 1.5)
  // A referenced curve outside its own interval gives 0.
  pack({{20, 1, 0, 30, -2e6, 1, 0, 0.5}, {1, 1, 0, 10, 7.0}});
  EXPECT_DOUBLE_EQ(functs(1, 20.0), std::sin(0.5));
}

TEST_F(TimeFunctions, CurvesThatReferToThemselvesStop) {
  struct row {
    std::vector<std::vector<double>> curves;
    int curve;
    std::string message;
  };
  const row rows[] = {
      {{{20, 1, 0, 10, 1, -1e6, 1, 0}}, 1, "FUNCTS: CURVE 1 REFERS TO ITSELF THROUGH ITS PARAMETERS"},
      {{{20, 1, 0, 10, -2e6, 1, 1, 0}, {20, 1, 0, 10, 0, 1, -1e6, 0}}, 1,
       "FUNCTS: CURVE 1 REFERS TO ITSELF THROUGH ITS PARAMETERS"},
      {{{1, 1, 0, 10, 1}, {20, 1, 0, 10, -3e6, 1, 1, 0}, {20, 1, 0, 10, -2e6, 1, 1, 0}}, 2,
       "FUNCTS: CURVE 2 REFERS TO ITSELF THROUGH ITS PARAMETERS"},
      {{{20, 1, 0, 10, -9e6, 1, 1, 0}}, 1, "FUNCTS: CURVE 1 REFERS TO CURVE NUMBER 9, WHICH DOES NOT EXIST"},
      {{{1, 1, 0, 10, 1}}, 2, "FUNCTS: CURVE NUMBER 2 DOES NOT EXIST"},
      {{{1, 1, 0, 10, 1}}, -1, "FUNCTS: CURVE NUMBER -1 DOES NOT EXIST"},
      {{{2, 1, 0, 10, 1, 2}}, 1, "FUNCTS: CURVE 1 HOLDS TOO FEW PARAMETERS FOR ITS TYPE"},
  };
  for (const row& r : rows) {
    tk::card_deck fresh("");  // a stop closes the run log
    pack(r.curves);
    const tk::stop_info s = tk::catch_stop([&] { functs(r.curve, 1.0); });
    EXPECT_TRUE(s.stopped) << r.message;
    EXPECT_EQ(s.message, r.message);
  }
  // After a stop the next evaluation starts afresh.
  pack({{1, 1, 0, 10, 4.0}});
  EXPECT_EQ(functs(1, 1.0), 4.0);
}

TEST_F(TimeFunctions, AStopFoundInAParallelLoopIsMadeAfterIt) {
  pack({{20, 1, 0, 10, 1, -1e6, 1, 0}, {1, 1, 0, 10, 4.0}});
  std::vector<double> got(64);
  bool threw = false;
#pragma omp parallel for num_threads(4)
  for (int i = 0; i < 64; ++i) {
    try {
      got[i] = functs(1 + i % 2, 1.0);
    } catch (...) {
#pragma omp critical
      threw = true;
    }
  }
  EXPECT_FALSE(threw);
  for (int i = 1; i < 64; i += 2) EXPECT_EQ(got[i], 4.0);
  const tk::stop_info s = tk::catch_stop([] { functs_pending_stop(); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "FUNCTS: CURVE 1 REFERS TO ITSELF THROUGH ITS PARAMETERS");
  // Made once.
  EXPECT_FALSE(tk::catch_stop([] { functs_pending_stop(); }).stopped);
}

TEST_F(TimeFunctions, OfTheStopsOfAParallelLoopTheEarliestInLoopOrderIsMade) {
  // Two threads: position 10 asks for the missing curve 7 and position 20 for
  // the missing curve 9; position 10 waits until position 20 has recorded its
  // stop, so the stop of position 10 comes second in time but first in order.
  pack({{1, 1, 0, 10, 4.0}});
  std::atomic<bool> later_done{false};
#pragma omp parallel for num_threads(2) schedule(static, 1)
  for (int k = 0; k < 2; ++k) {
    const int position = k == 0 ? 10 : 20;
    if (k == 0 && omp_get_num_threads() == 2)
      while (!later_done.load()) {
      }
    functs_loop_position(position);
    functs(k == 0 ? 7 : 9, 1.0);
    if (k == 1) later_done.store(true);
  }
  const tk::stop_info s = tk::catch_stop([] { functs_pending_stop(); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "FUNCTS: CURVE NUMBER 7 DOES NOT EXIST");
}

// Curves as the curve reader stores them, evaluated.
double read_and_evaluate(const std::string& cards, double t) {
  tk::card_deck d(cards);
  rdcurv("FORCE", "C");
  curv_db::gen_curpa();
  return functs(1, t);
}

TEST(CurvesAsRead, IncrementAndTableCurves) {
  // The increment starts at STINC and lasts FREQ.
  const std::string inc = "CURVE_DATA, LTYPE=9, CONST=2, AMPLI=0.1, STINC=1.5, FREQ=1\n";
  EXPECT_DOUBLE_EQ(read_and_evaluate(inc, 1.4), 2.0);
  EXPECT_DOUBLE_EQ(read_and_evaluate(inc, 2.0), 2.4);
  EXPECT_DOUBLE_EQ(read_and_evaluate(inc, 2.6), 2.0);
  // A table shifted by its phase.
  const std::string tab = "CURVE_DATA, LTYPE=3, NUMPTS=3, PHASE=0.5\n 0 0\n 1 2\n 3 2\n";
  EXPECT_DOUBLE_EQ(read_and_evaluate(tab, 1.0), 1.0);
  EXPECT_DOUBLE_EQ(read_and_evaluate(tab, 2.5), 2.0);
  EXPECT_EQ(read_and_evaluate(tab, 0.4), 0.0);
}

TEST(CurvesAsRead, TableTimesMustNotDecrease) {
  for (const char* cards : {"CURVE_DATA, LTYPE=3, NUMPTS=3\n 0 0\n 2 1\n 1 3\n",
                            "CURVE_DATA, LTYPE=3, NUMPTS=2, PHASE=1\n 0 0\n -0.5 1\n"}) {
    tk::card_deck d(cards);
    const tk::stop_info s = tk::catch_stop([] { rdcurv("FORCE", "C"); });
    EXPECT_TRUE(s.stopped) << cards;
    EXPECT_EQ(s.message, "RDCURV: THE TIMES OF A CURVE DEFINED BY POINTS MUST NOT DECREASE") << cards;
  }
  // Two equal times make a jump: from the jump on the later value holds.
  const std::string step = "CURVE_DATA, LTYPE=3, NUMPTS=4\n 0 0\n 1 2\n 1 5\n 2 5\n";
  EXPECT_DOUBLE_EQ(read_and_evaluate(step, 0.5), 1.0);
  EXPECT_DOUBLE_EQ(read_and_evaluate(step, 1.0), 5.0);
  EXPECT_DOUBLE_EQ(read_and_evaluate(step, 1.5), 5.0);
}

TEST_F(TimeFunctions, Accelerogram) {
  const std::vector<double> a = {1, 3, 2};  // samples at 0, 0.5, 1.0
  struct row {
    double t, value;
  };
  for (const row r : {row{-1, 0}, row{0, 0}, row{0.25, 2}, row{0.5, 3}, row{0.75, 2.5}, row{0.9, 2.2},
                      row{1.0, 0}, row{2.0, 0}})
    EXPECT_DOUBLE_EQ(functa(a, 0.5, 3, r.t), r.value) << "t = " << r.t;
  // A single sample, or no usable sampling interval, gives no excitation.
  EXPECT_EQ(functa(a, 0.5, 1, 0.1), 0.0);
  EXPECT_EQ(functa(a, 0.0, 3, 0.1), 0.0);
  EXPECT_EQ(functa(a, -0.5, 3, 0.1), 0.0);
  EXPECT_EQ(functa(a, 0.5, 7, 2.0), 0.0);  // never beyond the samples it holds
}

}  // namespace
