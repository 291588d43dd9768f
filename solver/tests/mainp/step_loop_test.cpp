// The explicit step loop run on a test element: a point mass on a linear
// spring whose set reports a fixed stable increment. Whole strategies (the
// increments shortened to end at ENDTM, the listing lines of the increment,
// the progress lines, the periodic and final dumps), the order of the calls
// in one step, the divergence stop, and the critical increment on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "input/fio.h"
#include "input/name_db.h"
#include "loads/loa_db.h"
#include "mainp/contac.h"
#include "mainp/ctrl_db.h"
#include "mainp/dynamic.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/finite_state.h"
#include "mainp/incdlt.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/step_setter.h"
#include "mainp/timing.h"
#include "tester/tester_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
using lines = std::vector<std::string>;

namespace {

// ---- the test element (type 12): one set holding node 1 ----
double dtcrit = 0.0123;   // its stable increment
double tdtcrit = 1.0e30;  // its thermal stable increment
double stiff = 1.0;       // spring stiffness in x and y
int diverge_at = 0;       // the step whose internal forces set istop (0 never)
int stop_code = 1;
std::vector<std::string> trace;
std::vector<int> checks;  // steps of the refinement checks
int refine_at = 0;        // the step whose check asks for a refinement (0 never)
std::vector<int> dumps;   // steps of the dumps, where a test traces them

void element(etask task, const elemnt_args& a) {
  switch (task) {
    case etask::INCDLT:
      trace.push_back("element INCDLT");
      *a.deltc = std::min(*a.deltc, dtcrit);
      break;
    case etask::TINCDT:
      trace.push_back("element TINCDT");
      *a.deltc = std::min(*a.deltc, tdtcrit);
      break;
    case etask::RESVPL:
      trace.push_back("element RESVPL");
      // Linear internal force of the spring, added into the residual.
      for (int i = 1; i <= 2; ++i) npo_db::resid(i, 1) += stiff * (npo_db::coora(i, 1) - npo_db::coord(i, 1));
      if (diverge_at > 0 && ctrl_db::istep == diverge_at) *a.istop = stop_code;
      break;
    case etask::TRESID:
      trace.push_back("element TRESID");
      break;
    case etask::AUTOREFINEMENT_CHECK:
      // The steps of the refinement checks; the set asks for a refinement
      // at the step refine_at.
      checks.push_back(ctrl_db::istep);
      if (ctrl_db::istep == refine_at && a.flag1) *a.flag1 = true;
      break;
    default:
      break;
  }
}

void algorithm(ctask task, int, const contac_args&) {
  if (task == ctask::FORCES) trace.push_back("algorithm FORCES");
}

class StepLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    trace.clear();
    checks.clear();
    dumps.clear();
    refine_at = 0;
    dtcrit = 0.0123;
    tdtcrit = 1.0e30;
    stiff = 1.0;
    diverge_at = 0;
    stop_code = 1;
    clock = 0.0;
    set_clock([] { return clock; });
    name_db::input_path = dir.path().string();
    name_db::output = "job";
    ASSERT_EQ(fio::open(3, dir.file("job.rsn"), {fio::form::formatted, fio::status::replace}), 0);
    ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
    model();
  }
  void TearDown() override {
    dynamic_trace = nullptr;
    set_clock(nullptr);
    tk::reset_all();
  }

  // One node with two equations, mass 1 in each, at rest at the origin with
  // velocity (1, 0); the element is its spring. The strategy: ENDTM 1,
  // DTSCAL 0.8, NCDLT 100.
  static void model() {
    using namespace ctrl_db;
    ndime = ndofn = 2;
    npoin = 1;
    neq = 2;
    ttime = 0.0;
    endtm = 1.0;
    dtscal = 0.8;
    dtuser = 0.0;
    ncdlt = 100;
    aemsc = false;
    ifunc = 1;  // no base excitation
    npo_db::label = ivec(1);
    npo_db::label(1) = 1;
    npo_db::coord = rmat(2, 1);
    npo_db::coora = rmat(2, 1);
    npo_db::coorc = rmat(2, 1);  // the result output fixes its reference geometry
    npo_db::ifpre = imat(2, 1);
    npo_db::ifpre(1, 1) = 1;
    npo_db::ifpre(2, 1) = 2;
    npo_db::resid = rmat(2, 1);
    npo_db::ddisp = rvec(2);
    npo_db::veloc = rvec(2);
    npo_db::veloc(1) = 1.0;
    npo_db::acelr = rvec(2);
    npo_db::ymass = rvec(2);
    npo_db::ymass.fill(1.0);
    npo_db::fcont = rmat(1, 1);
    esets_db::nelms(12) = 1;
    esets_db::elsets();
    elemnt_table::elem(12) = &element;
  }

  void run(int nrest, int kstep, std::string actio = "NEW") {
    dynamic(actio, ircon, nrest, kstep, istop, 0, actmsh, endmsh);
    EXPECT_EQ(actio, istop == 1 ? actio : std::string("NSTRA0"));
  }
  lines listing() {
    fio::flush(3);
    return tk::lines_of(dir.file("job.rsn"));
  }
  lines log() {
    fio::flush(55);
    return tk::lines_of(dir.file("job.rep"));
  }
  // The steps of the progress lines in the run log.
  std::vector<int> progress_steps() {
    std::vector<int> s;
    for (const std::string& l : log())
      if (l.rfind("*STEP= ", 0) == 0) s.push_back(std::stoi(l.substr(7)));
    return s;
  }
  static int count(const std::vector<std::string>& v, const std::string& w) {
    return int(std::count(v.begin(), v.end(), w));
  }

  static inline double clock = 0.0;
  tk::tmpdir dir;
  int ircon = 0, istop = 0;
  bool actmsh = false, endmsh = false;
};

TEST_F(StepLoop, AStrategyEndsExactlyAtItsEndTimeWithTheLastIncrementsShortened) {
  dynamic_trace = [](std::string_view c) { trace.emplace_back(c); };
  run(-10, 40);
  // 100 steps of 0.8 * 0.0123; at step 100 the remaining 0.016 is 1.63
  // increments, rounded to 2 equal increments of 0.008.
  EXPECT_EQ(ctrl_db::istep, 102);
  EXPECT_EQ(ctrl_db::istepstrategy, 102);
  EXPECT_NEAR(ctrl_db::ttime, 1.0, 1e-13);
  EXPECT_NEAR(ctrl_db::dtime, 0.008, 1e-15);
  EXPECT_EQ(count(trace, "incdlt"), 2);

  // The listing shows both computations: the element's increment, then the
  // increment used.
  std::vector<double> critical, used;
  for (const std::string& l : listing()) {
    if (l.find(" Critical Time Increment") != std::string::npos)
      critical.push_back(std::stod(l.substr(l.find("Increment") + 9)));
    else if (l.find(" Time Increment") != std::string::npos)
      used.push_back(std::stod(l.substr(l.find("Increment") + 9)));
  }
  ASSERT_EQ(critical.size(), 2u);
  ASSERT_EQ(used.size(), 2u);
  EXPECT_DOUBLE_EQ(critical[0], 0.0123);
  EXPECT_DOUBLE_EQ(critical[1], 0.0123);
  EXPECT_DOUBLE_EQ(used[0], 0.8 * 0.0123);
  EXPECT_NEAR(used[1], 0.008, 1e-15);

  // Progress at strategy step 50 and at the multiples of FRS = 40.
  EXPECT_EQ(progress_steps(), (std::vector<int>{40, 50, 80}));

  // FRQ = -10: a dump every 10 steps and one at the end of the stage.
  EXPECT_EQ(count(trace, "wrtrpt DUMPIN"), 11);
  EXPECT_EQ(ircon, 11);
  EXPECT_EQ(istop, 0);

  // The spring moved the mass as x = sin t, y = 0 (the central-difference
  // error is of the order of dt^2).
  EXPECT_NEAR(npo_db::coora(1, 1), std::sin(1.0), 2e-5);
  EXPECT_EQ(npo_db::coora(2, 1), 0.0);
  EXPECT_NEAR(npo_db::veloc(1), std::cos(1.0 - 0.004), 2e-5);  // the mid-step velocity
}

TEST_F(StepLoop, AnEndOnAMultipleOfTheDumpIntervalDumpsOnce) {
  // DTUSER 0.05 caps the increment; NCDLT 5 shortens nothing: 10 steps.
  dtcrit = 1.0;
  ctrl_db::dtuser = 0.05;
  ctrl_db::ncdlt = 5;
  ctrl_db::endtm = 0.5;
  dynamic_trace = [](std::string_view c) { trace.emplace_back(c); };
  run(-10, 1250);
  EXPECT_EQ(ctrl_db::istep, 10);
  EXPECT_EQ(ctrl_db::dtime, 0.05);
  EXPECT_EQ(count(trace, "wrtrpt DUMPIN"), 1);
  EXPECT_EQ(ircon, 1);
  // With NCDLT 5 the increment is recomputed at the first step and at
  // steps 6 (istep 5 before it).
  EXPECT_EQ(count(trace, "incdlt"), 2);
  EXPECT_TRUE(progress_steps().empty());
}

TEST_F(StepLoop, ARemainderJustOverAThirdOfAnIncrementRunsOneMoreStep) {
  // Fixed increment 0.1 (NCDLT 0: never recomputed): the end test fires when
  // ENDTM is within a third of an increment.
  ctrl_db::ncdlt = 0;
  ctrl_db::dtime = 0.1;
  struct row {
    double endtm;
    int steps;
  };
  for (const row r : {row{0.533, 5}, row{0.534, 6}, row{0.5, 5}}) {
    model();
    ctrl_db::ncdlt = 0;
    ctrl_db::dtime = 0.1;
    ctrl_db::istep = ctrl_db::istepstrategy = 0;
    ctrl_db::endtm = r.endtm;
    trace.clear();
    run(0, 1250);
    EXPECT_EQ(ctrl_db::istep, r.steps) << r.endtm;
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "element INCDLT"), 0) << r.endtm;
  }
  // No periodic dumps, one at each stage end.
  EXPECT_EQ(ircon, 3);
}

TEST_F(StepLoop, EveryCallRecomputesTheIncrementAtItsFirstStep) {
  // A continuation (any action word but NSTRA0) at a step that is no
  // multiple of NCDLT recomputes; a call with NSTRA0 waits for the multiple.
  ctrl_db::istep = ctrl_db::istepstrategy = 7;
  ctrl_db::ttime = 0.5;
  ctrl_db::dtime = 0.05;
  ctrl_db::endtm = 0.5 + 1.0e-3;
  run(0, 1250, "NSTRA2");
  EXPECT_EQ(count(trace, "element INCDLT"), 1);

  trace.clear();
  ctrl_db::istep = 7;
  ctrl_db::ttime = 0.5;
  ctrl_db::dtime = 1.0e-3;
  run(0, 1250, "NSTRA0");
  EXPECT_EQ(count(trace, "element INCDLT"), 0);
  EXPECT_EQ(ctrl_db::istep, 8);

  // The first step of a strategy recomputes with NSTRA0 too: the increment
  // that ended the previous strategy at its end time is not taken over.
  trace.clear();
  ctrl_db::istep = 7;
  ctrl_db::istepstrategy = 0;
  ctrl_db::ttime = 0.5;
  ctrl_db::dtime = 1.0e-3;
  run(0, 1250, "NSTRA0");
  EXPECT_EQ(count(trace, "element INCDLT"), 1);
}

TEST_F(StepLoop, OneStepCallsEveryPartInItsFixedOrder) {
  // Everything switched on: contact, follower and centrifugal loads, heat,
  // the test file; the stage ends after one step.
  ctrl_db::endtm = 0.8 * 0.0123;
  ctrl_db::therm = ctrl_db::itemp = true;
  ctrl_db::tdtsca = 1.0;
  npo_db::tresi = rvec(2);
  ctrl_db::nconp(2) = 1;
  contact_codes();
  ctrl_db::ndimc = 2;
  npo_db::fcont = rmat(2, 1);
  contac_table::conta(2) = &algorithm;
  loa_db::ifloa = loa_db::icloa = 1;
  tester_db::settesterstatus(true);
  dynamic_trace = [](std::string_view c) { trace.emplace_back(c); };
  run(0, 1);
  EXPECT_EQ(trace,
            (std::vector<std::string>{"screen",         "incdlt",           "element INCDLT",
                                      "element TINCDT", "screen",           "surface UPDATE_DOMAINS_AUTOREFINEMENT",
                                      "contac FORCES",  "algorithm FORCES", "loadfl",
                                      "loadce",         "explit",           "texplit",
                                      "elemnt RESVPL",  "element RESVPL",   "elemnt TRESID",
                                      "element TRESID", "mshcri",           "tester_db::gentesterfile",
                                      "outdyn",         "wrtrpt DUMPIN",    "dumpin"}));
  EXPECT_EQ(ctrl_db::istep, 1);
  EXPECT_TRUE(std::filesystem::exists(dir.file("job.tst")));
}

TEST_F(StepLoop, ContactForcesAreClearedBeforeTheAlgorithmsAddThem) {
  ctrl_db::nconp(5) = 1;
  contact_codes();
  ctrl_db::ndimc = 2;
  npo_db::fcont = rmat(2, 1);
  npo_db::fcont.fill(3.0);
  contac_table::conta(5) = [](ctask task, int, const contac_args& a) {
    if (task != ctask::FORCES) return;
    EXPECT_EQ(npo_db::fcont(1, 1), 0.0);
    EXPECT_EQ(*a.dtcal, ctrl_db::dtime);
    EXPECT_EQ(a.velnp != nullptr, npo_db::velnp.allocated());
    npo_db::fcont(2, 1) += 0.5;
  };
  ctrl_db::endtm = 3 * 0.8 * 0.0123;
  run(0, 1250);
  EXPECT_EQ(ctrl_db::istep, 3);
  EXPECT_EQ(npo_db::fcont(2, 1), 0.5);
}

TEST_F(StepLoop, DivergenceEndsTheLoopAfterAFinalOutputWithoutADump) {
  diverge_at = 3;
  dynamic_trace = [](std::string_view c) { trace.emplace_back(c); };
  tk::stop_info s = tk::catch_stop([&] { run(-1, 1250); });
  EXPECT_FALSE(s.stopped);
  EXPECT_EQ(istop, 1);
  EXPECT_EQ(ctrl_db::istep, 3);
  // Dumps at steps 1 and 2 only; the third step ends with the final output.
  EXPECT_EQ(ircon, 2);
  std::vector<std::string> tail(trace.end() - 3, trace.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"elemnt RESVPL", "element RESVPL", "outdyn"}));
  const std::string a = std::string(12, ' ') + " DIVERGENCE IN THE RETURN ALGORITHM : PROGRAM STOPPED";
  const std::string b = std::string(17, ' ') + " FINAL GEOMETRY SAVED FOR POSTPROCESSING!";
  EXPECT_NE(s.screen.find(a + "\n" + b + "\n"), std::string::npos);
  const lines l = log();
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[l.size() - 3], "");
  EXPECT_EQ(l[l.size() - 2], a);
  EXPECT_EQ(l[l.size() - 1], b);
}

TEST_F(StepLoop, AnotherStopCodeFinishesItsStepWithOutputAndDump) {
  diverge_at = 2;
  stop_code = -1;
  run(0, 1250);
  EXPECT_EQ(istop, -1);
  EXPECT_EQ(ctrl_db::istep, 2);
  EXPECT_EQ(ircon, 1);
}

TEST_F(StepLoop, AnIncrementThatIsNotPositiveStopsTheRun) {
  tk::card_deck deck("");  // the run log of the stop
  model();
  ctrl_db::ncdlt = 0;
  ctrl_db::dtime = 0.0;
  std::string actio = "NEW";
  const tk::stop_info s = tk::catch_stop([&] { dynamic(actio, ircon, 0, 1250, istop, 0, actmsh, endmsh); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "DYNAMIC: THE TIME INCREMENT IS NOT POSITIVE (CHECK DTUSER AND NCDLT)");
}

// ---- the critical increment on its own ----

TEST_F(StepLoop, TheIncrementIsTheScaledCriticalOneCappedByTheUsersOne) {
  struct row {
    double dtuser;
    double expected;
  };
  ctrl_db::ncdlt = 5;  // no shortening
  for (const row r : {row{0.0, 0.8 * 0.0123}, row{0.005, 0.005}, row{0.02, 0.8 * 0.0123}}) {
    ctrl_db::dtuser = r.dtuser;
    incdlt();
    EXPECT_DOUBLE_EQ(ctrl_db::dtime, r.expected) << r.dtuser;
  }
  // No set lowers the increment: without DTUSER there is no time scale and
  // the run stops; with it, DTUSER is the increment.
  esets_db::reset();
  ctrl_db::dtuser = 0.0;
  try {
    incdlt();
    ADD_FAILURE() << "no stop";
  } catch (const run_stopped& s) {
    EXPECT_EQ(s.message, "INCDLT: NO ELEMENT SET GIVES A CRITICAL TIME STEP: DTUSER IS NEEDED ON THE TIME CARD");
  }
  ctrl_db::dtuser = 0.004;
  incdlt();
  EXPECT_DOUBLE_EQ(ctrl_db::dtime, 0.004);
}

// DTUSER above the scaled critical increment: the run log warns once, with
// the ratio (0.02 over 0.8 x 0.0123 = 2.033), and warns again only after an
// estimate found DTUSER below it; the user's own increment is never shortened
// to reach the end time, and a blow-up on it names DTUSER, on the critical
// one DTSCAL.
TEST_F(StepLoop, ADtuserAboveTheCriticalStepIsCappedWithAWarningGivingTheRatio) {
  ctrl_db::ncdlt = 100;
  ctrl_db::endtm = 0.0123 * 0.8 * 10.5;  // ten and a half scaled increments
  auto run_log = [&] {
    fio::flush(55);
    return tk::slurp(dir.file("job.rep"));
  };
  auto warnings = [&] {
    const std::string log = run_log();
    int n = 0;
    for (std::size_t at = log.find("WARNING: DTUSER"); at != std::string::npos; at = log.find("WARNING: DTUSER", at + 1))
      ++n;
    return n;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ctrl_db::dtuser = 0.02;
  incdlt();
  EXPECT_NEAR(ctrl_db::dtime, ctrl_db::endtm / 11.0, 1e-15);  // capped, then shortened to the end
  EXPECT_NE(run_log().find(" WARNING: DTUSER = 2.0000E-02 IS 2.033 TIMES THE SCALED CRITICAL TIME STEP 9.8400E-03"),
            std::string::npos)
      << run_log();
  EXPECT_EQ(step_factor_name(), "DTSCAL");
  incdlt();
  EXPECT_EQ(warnings(), 1);
  ctrl_db::dtuser = 0.005;
  incdlt();
  EXPECT_DOUBLE_EQ(ctrl_db::dtime, 0.005);  // the user's step as given
  EXPECT_EQ(step_factor_name(), "DTUSER");
  ctrl_db::dtuser = 0.03;
  incdlt();
  EXPECT_EQ(warnings(), 2);
  ctrl_db::dtuser = 0.005;
  incdlt();
  npo_db::coora(1, 1) = nan;
  const tk::stop_info s = tk::catch_stop([] { incdlt(); });
  EXPECT_NE(s.message.find("TRY A SMALLER DTUSER)"), std::string::npos) << s.message;
}

// The strategy's first estimate is the reference of the step: a later step
// below DTMINF times it stops the run naming the element type that sets it
// (and the element, where the family notes it);
// a step that stays above, or DTMINF 0, runs on.
TEST_F(StepLoop, AStepThatCollapsesBelowAFractionOfTheFirstStopsTheRun) {
  ctrl_db::dtminf = 1.0e-3;
  ctrl_db::istepstrategy = 0;
  incdlt();
  EXPECT_DOUBLE_EQ(ctrl_db::dtfirst, 0.8 * 0.0123);
  ctrl_db::istepstrategy = 7;
  dtcrit = 0.0123 * 1.01e-3;  // just above the fraction
  incdlt();
  EXPECT_DOUBLE_EQ(ctrl_db::dtfirst, 0.8 * 0.0123);
  ctrl_db::dtminf = 0.0;
  dtcrit = 0.0123 * 1.0e-6;
  incdlt();
  ctrl_db::dtminf = 1.0e-3;
  dtcrit = 0.0123 * 0.99e-3;
  ctrl_db::ttime = 0.5;
  const tk::stop_info s = tk::catch_stop([] { incdlt(); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message,
            "INCDLT: THE TIME STEP HAS COLLAPSED TO 9.7416E-06, BELOW DTMINF = 1.0000E-03 TIMES THE FIRST STEP "
            "9.8400E-03 OF THE STRATEGY, AT TIME 5.0000E-01: THE STEP IS SET BY THE BST ELEMENT SETS (A MESH THAT "
            "BLOWS UP OR CRUSHES)");
}

// A family whose step routine notes the element of its smallest step has
// the collapse stop name it.
TEST_F(StepLoop, AStepThatCollapsesNamesTheElementItsFamilyNotes) {
  elemnt_table::elem(12) = [](etask task, const elemnt_args& a) {
    if (task == etask::INCDLT) step_setter::lower(*a.deltc, dtcrit, 42);
  };
  ctrl_db::dtminf = 1.0e-3;
  ctrl_db::istepstrategy = 0;
  incdlt();
  ctrl_db::istepstrategy = 7;
  dtcrit = 0.0123 * 0.99e-3;
  const tk::stop_info s = tk::catch_stop([] { incdlt(); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("THE STEP IS SET BY ELEMENT 42 OF THE BST ELEMENT SETS (A MESH"), std::string::npos)
      << s.message;
}

// A step that is not finite stops the run: a state that is not finite names
// its first node (the sets' own steps, which drop a NaN, would otherwise end
// it as a model with no step); with every node finite, the element type
// whose step is not finite.
TEST_F(StepLoop, AStepThatIsNotFiniteStopsNamingTheNodeOrTheElementType) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  elemnt_table::elem(12) = [](etask task, const elemnt_args& a) {
    if (task == etask::INCDLT) *a.deltc = std::numeric_limits<double>::quiet_NaN();
  };
  ctrl_db::ttime = 0.25;
  tk::stop_info s = tk::catch_stop([] { incdlt(); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "INCDLT: THE CRITICAL TIME STEP OF THE BST ELEMENT SETS IS NOT FINITE, WHILE EVERY NODE IS");

  npo_db::label(1) = 7;
  npo_db::coora(2, 1) = nan;
  s = tk::catch_stop([] { incdlt(); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("NODE 7 HAS A DISPLACEMENT OR VELOCITY THAT IS NOT FINITE AT TIME 2.5000E-01"),
            std::string::npos)
      << s.message;
}

// The rest over the scaled increment rounded up: no increment longer than
// the scaled one, and a rest of just over ncdlt increments (which the next
// estimate would find within a third of an increment of the end, so that
// the stage ended that much short) is shortened already.
TEST_F(StepLoop, TheLastIncrementsReachTheEndTimeInEqualParts) {
  struct row {
    int ncdlt;
    double remaining;  // in scaled critical increments
    double expected;   // in scaled critical increments
  };
  const double d = 0.8 * 0.0123;
  for (const row r :
       {row{100, 10.4, 10.4 / 11}, row{100, 0.3, 0.3}, row{100, 10.6, 10.6 / 11}, row{100, 99.4, 99.4 / 100},
        row{100, 99.6, 99.6 / 100}, row{100, 100.2, 100.2 / 101}, row{100, 100.9, 100.9 / 101},
        row{100, 101.2, 1.0}, row{100, 150.0, 1.0}, row{10, 9.2, 9.2 / 10}, row{5, 2.5, 1.0}, row{9, 0.3, 1.0}}) {
    ctrl_db::ncdlt = r.ncdlt;
    ctrl_db::ttime = 2.0;
    ctrl_db::endtm = 2.0 + r.remaining * d;
    incdlt();
    EXPECT_NEAR(ctrl_db::dtime, r.expected * d, 1e-15) << r.ncdlt << " " << r.remaining;
  }
  // A stage at or past its end keeps the scaled increment: time never runs
  // backwards.
  ctrl_db::ncdlt = 100;
  for (double over : {0.0, 0.5}) {
    ctrl_db::ttime = 2.0;
    ctrl_db::endtm = 2.0 - over * d;
    incdlt();
    EXPECT_DOUBLE_EQ(ctrl_db::dtime, d) << over;
  }
}

TEST_F(StepLoop, ACoupledThermalAnalysisTakesTheSmallerIncrement) {
  ctrl_db::therm = true;
  ctrl_db::ncdlt = 5;
  ctrl_db::tdtsca = 0.5;
  struct row {
    double tdtcrit, tdtuse, dtime, tdtime;
  };
  const double d = 0.8 * 0.0123;
  for (const row r : {row{0.004, 0.0, 0.002, 0.002}, row{1.0, 0.0, d, d}, row{1.0, 0.003, 0.003, 0.003},
                      row{0.004, 0.001, 0.001, 0.001}}) {
    tdtcrit = r.tdtcrit;
    ctrl_db::tdtuse = r.tdtuse;
    incdlt();
    EXPECT_DOUBLE_EQ(ctrl_db::dtime, r.dtime) << r.tdtcrit << " " << r.tdtuse;
    EXPECT_DOUBLE_EQ(ctrl_db::tdtime, r.tdtime) << r.tdtcrit << " " << r.tdtuse;
  }
}

TEST_F(StepLoop, ChangedMassScalingFactorsRefreshTheMasses) {
  ASSERT_EQ(fio::open(58, dir.file("job.deb"), {fio::form::formatted, fio::status::replace}), 0);
  ctrl_db::aemsc = true;
  ctrl_db::upd_aemsc = false;
  ctrl_db::mscal = 1.0;
  ctrl_db::istep = 17;
  npo_db::emsca = rvec(3);
  npo_db::emsca(1) = 1.0;
  npo_db::emsca(2) = 2.5;
  npo_db::emsca(3) = 1.5;
  npo_db::emass = rmat(2, 1);
  npo_db::ymass.fill(7.0);
  elemnt_table::elem(12) = [](etask task, const elemnt_args& a) {
    if (task == etask::LUMASS) npo_db::emass.fill(4.0);  // the set's mass, per degree of freedom
    if (task == etask::INCDLT) ctrl_db::upd_aemsc = true;  // the set raised a nodal factor
    element(task, a);
  };
  incdlt();
  fio::flush(58);
  const lines deb = tk::lines_of(dir.file("job.deb"));
  ASSERT_EQ(deb.size(), 1u);
  EXPECT_NE(deb[0].find("INFO: aemsc at: istep="), std::string::npos);
  EXPECT_NE(deb[0].find("17"), std::string::npos);
  EXPECT_NE(deb[0].find("   max fac= "), std::string::npos);
  EXPECT_DOUBLE_EQ(std::stod(deb[0].substr(deb[0].find("fac=") + 4)), 2.5);
  // The masses were formed again: the set's mass 4 times the factor 1 of
  // node 1, inverted.
  EXPECT_DOUBLE_EQ(npo_db::ymass(1), 0.25);
  EXPECT_DOUBLE_EQ(npo_db::ymass(2), 0.25);
  EXPECT_TRUE(ctrl_db::upd_aemsc);  // cleared by the next increment before the sets answer

  // A set that raises nothing: the flag left from the last step is cleared
  // and the masses are not formed again.
  elemnt_table::elem(12) = &element;
  npo_db::ymass.fill(7.0);
  incdlt();
  EXPECT_FALSE(ctrl_db::upd_aemsc);
  EXPECT_DOUBLE_EQ(npo_db::ymass(1), 7.0);
}

}  // namespace

namespace {

TEST_F(StepLoop, RefinementChecksFallOnTheirStepsAndADueOneEndsThePartWithoutADump) {
  auto& ar = mautorefinement::autorefinement;
  ar.activate();
  ar.numberofsteptocheckforrefinement = 25;
  dynamic_trace = [](std::string_view c) {
    if (c == "dumpin") dumps.push_back(ctrl_db::istep);
  };
  // The check at step 50 asks for a refinement: the part ends there, with
  // no dump although step 50 is a multiple of FRQ.
  refine_at = 50;
  run(-10, 0);
  EXPECT_EQ(checks, (std::vector<int>{1, 25, 50}));
  EXPECT_TRUE(actmsh);
  EXPECT_TRUE(ar.isrequired());
  EXPECT_TRUE(ctrl_db::isrequiredrefinement);
  EXPECT_EQ(ctrl_db::istep, 50);
  EXPECT_EQ(dumps, (std::vector<int>{10, 20, 30, 40}));

  // The stage resumes after its refinement: no check at the resumption,
  // the interval is read again, and no check falls on the last step (102,
  // a multiple of 51).
  ar.isrequiredrefinement = ctrl_db::isrequiredrefinement = false;
  actmsh = false;
  checks.clear();
  dumps.clear();
  ar.numberofsteptocheckforrefinement = 51;  // read again at each call: 102 would be due
  run(-10, 0, "NSTRA2");
  EXPECT_EQ(checks, (std::vector<int>{51}));
  EXPECT_FALSE(actmsh);
  EXPECT_EQ(ctrl_db::istep, 102);
  EXPECT_FALSE(ar.isrequired());
  EXPECT_EQ(dumps.back(), 102);  // the end-of-stage dump
}

TEST_F(StepLoop, ChecksSwitchedOffOrRefinementOffAskNothing) {
  auto& ar = mautorefinement::autorefinement;
  ar.numberofsteptocheckforrefinement = 10;
  refine_at = 1;
  run(0, 0);  // refinement off
  EXPECT_TRUE(checks.empty());
  ar.activate();
  ar.isrequiredcheckforrefinement = false;
  ar.isrequiredrefinement = true;
  ctrl_db::ttime = 0.0;
  ctrl_db::istep = ctrl_db::istepstrategy = 0;
  run(0, 0);
  EXPECT_TRUE(checks.empty());
  EXPECT_FALSE(actmsh);
  // A check asked for all the same clears the request and sends nothing.
  EXPECT_FALSE(ar.check());
  EXPECT_FALSE(ar.isrequired());
  EXPECT_FALSE(ctrl_db::isrequiredrefinement);
  EXPECT_TRUE(checks.empty());
}

TEST_F(StepLoop, ADueRefinementAtTheFirstStepEndsItAndTheNextCallStartsTheProgressAfresh) {
  auto& ar = mautorefinement::autorefinement;
  ar.activate();
  refine_at = 1;
  run(-10, 0);
  EXPECT_EQ(checks, (std::vector<int>{1}));
  EXPECT_TRUE(actmsh);
  EXPECT_EQ(ctrl_db::istep, 1);
  // The resumed part takes a new reference for its progress estimate: its
  // progress line at step 50 of the stage is the first of a fresh display.
  ar.isrequiredrefinement = false;
  actmsh = false;
  clock = 0.0;
  run(-10, 0, "NSTRA2");
  EXPECT_EQ(checks, (std::vector<int>{1}));  // the next multiple of 400 lies beyond the stage
  // Without the fresh start the call would open with a progress line of
  // step 1.
  EXPECT_EQ(progress_steps(), (std::vector<int>{50}));
}

}  // namespace
