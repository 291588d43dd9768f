// The preliminary computations of an explicit strategy: their fixed order
// with every option on, what a data check, a continuation after a mesh
// change and the options left off skip, the two stops, the heat capacities
// and the thickness arrays of the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "autoClosing/mautoclosing.h"
#include "autoNormals/mautonormals.h"
#include "autoRefinement/mautorefinement.h"
#include "input/fio.h"
#include "input/name_db.h"
#include "mainp/contac.h"
#include "mainp/dynamic.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/gvar_db.h"
#include "mainp/initial_comp.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

std::vector<std::string> trace;
int fail_task = 0;  // 1: GAUSSC reports a failed Jacobian; 2: RESVPL a divergence

// A test element set on node 1: records the tasks of the preliminary
// computations, adds a mass and a spring force.
void element(etask task, const elemnt_args& a) {
  switch (task) {
    case etask::GAUSSC:
      trace.push_back(std::string("element GAUSSC") + (a.flag1 && *a.flag1 ? " flag1" : ""));
      if (fail_task == 1) *a.istop = 1;
      break;
    case etask::LUMASS:
      trace.emplace_back("element LUMASS");
      npo_db::emass(1, 1) += 2.0;
      npo_db::emass(2, 1) += 2.0;
      break;
    case etask::RESVPL:
      trace.emplace_back("element RESVPL");
      npo_db::resid(1, 1) += 0.25;
      if (fail_task == 2) *a.istop = 1;
      break;
    case etask::INCDLT:
      trace.emplace_back("element INCDLT");
      *a.deltc = std::min(*a.deltc, 0.01);
      break;
    case etask::TINCDT:
      trace.emplace_back("element TINCDT");
      break;
    case etask::TRESID:
      trace.emplace_back("element TRESID");
      break;
    case etask::TLMASS:  // the capacities of the node's two temperatures, when numbered
      if (npo_db::tmass.size() == 2) {
        npo_db::tmass(1) += 0.5;
        npo_db::tmass(2) += 3.0;
      }
      break;
    default:
      break;
  }
}

void algorithm(ctask task, int, const contac_args& a) {
  if (task == ctask::INITIA) trace.push_back("algorithm INITIA maxve " + std::to_string(a.maxve ? *a.maxve : -1));
}

class InitialComputations : public ::testing::Test {
 protected:
  void SetUp() override {
    deck = std::make_unique<tk::card_deck>("");
    trace.clear();
    fail_task = 0;
    model();
  }
  void TearDown() override {
    initial_comp_trace = nullptr;
    deck.reset();
  }

  // A numbered model of one node with two equations and one test set; a
  // continuation of the numbering ("NSTRA0") keeps it.
  static void model() {
    using namespace ctrl_db;
    ndime = ndofn = 2;
    npoin = 1;
    neq = 2;
    ttime = 0.0;
    endtm = 1.0;
    dtscal = 0.8;
    ncdlt = 100;
    mscal = 1.0;
    tmscal = 1.0;
    memo = 5000;
    aemsc = false;
    npo_db::label = ivec(1);
    npo_db::label(1) = 1;
    npo_db::coord = rmat(2, 1);
    npo_db::coora = rmat(2, 1);
    npo_db::ifpre = imat(2, 1);
    npo_db::ifpre(1, 1) = 1;
    npo_db::ifpre(2, 1) = 2;
    npo_db::resid = rmat(2, 1);
    npo_db::ddisp = rvec(2);
    npo_db::veloc = rvec(2);
    npo_db::acelr = rvec(2);
    npo_db::ymass = rvec(2);
    npo_db::fcont = rmat(1, 1);
    esets_db::nelms(12) = 1;
    esets_db::elsets();
    elemnt_table::elem(12) = &element;
  }
  // Every option on: heat, both tool automations, contact, refinement.
  static void everything() {
    ctrl_db::therm = true;
    ctrl_db::tdtsca = 1.0;
    npo_db::tresi = rvec(2);
    mautonormals::autonormals.activate();
    mautoclosing::autoclosing.activate();
    mautorefinement::autorefinement.statusautorefinement = true;
    ctrl_db::nconp(5) = 1;
    ctrl_db::cactive(5) = true;
    contact_codes();
    contac_table::conta(5) = &algorithm;
  }
  tk::stop_info run() {
    initial_comp_trace = [](std::string_view c) { trace.emplace_back(c); };
    return tk::catch_stop([this] { initial_comp(actio, istop); });
  }

  std::unique_ptr<tk::card_deck> deck;
  std::string actio = "NSTRA0";
  int istop = 0;
};

TEST_F(InitialComputations, EveryPartRunsInItsFixedOrder) {
  everything();
  const tk::stop_info s = run();
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(trace, (std::vector<std::string>{"eqnums",
                                             "elemnt GAUSSC",
                                             "element GAUSSC flag1",
                                             "lumass",
                                             "element LUMASS",
                                             "loaini",
                                             "tlmass",
                                             "heaini",
                                             "elemnt RESVPL",
                                             "element RESVPL",
                                             "cont4_db::computecurvesofsurfaces_surf3_db",
                                             "incdlt",
                                             "element INCDLT",
                                             "element TINCDT",
                                             "launchautonormals",
                                             "incdlt",
                                             "element INCDLT",
                                             "element TINCDT",
                                             "wrtpos",
                                             "launchautoclosing",
                                             "elemnt TRESID",
                                             "element TRESID",
                                             "contac INITIA",
                                             "algorithm INITIA maxve 5000",
                                             "surface CREATE_DOMAINS_AUTOREFINEMENT"}));
  // The normals are turned between the two screen lines.
  const std::size_t start = s.screen.find("START AUTONORMALS\n"), end = s.screen.find("END AUTONORMALS\n");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  EXPECT_LT(start, end);
  // The masses of the set, inverted per equation; the time increment of the
  // automation.
  EXPECT_DOUBLE_EQ(npo_db::ymass(1), 0.5);
  EXPECT_DOUBLE_EQ(ctrl_db::dtime, 0.008);
}

TEST_F(InitialComputations, WithoutOptionsOnlyTheCorePartsRun) {
  npo_db::resid.fill(9.0);  // stale forces of an earlier step
  run();
  EXPECT_EQ(trace, (std::vector<std::string>{"eqnums", "elemnt GAUSSC", "element GAUSSC flag1", "lumass",
                                             "element LUMASS", "loaini", "elemnt RESVPL", "element RESVPL"}));
  // The internal forces of the initial state start from zero.
  EXPECT_EQ(npo_db::resid(1, 1), 0.25);
  EXPECT_EQ(npo_db::resid(2, 1), 0.0);
  EXPECT_EQ(istop, 0);
}

// A data check computes the first forces and sets up the contact, so that
// their stops stop it too, but runs neither the trial closing of the
// automatic normals nor the closing: no tool moves, no results are written.
TEST_F(InitialComputations, ADataCheckComputesTheFirstForcesAndSetsUpContactButMovesNoTools) {
  everything();
  gvar_db::actchk = true;
  npo_db::coora(1, 1) = 3.0;
  run();
  EXPECT_EQ(trace, (std::vector<std::string>{"eqnums", "elemnt GAUSSC", "element GAUSSC flag1", "lumass",
                                             "element LUMASS", "loaini", "tlmass", "heaini", "elemnt RESVPL",
                                             "element RESVPL", "elemnt TRESID", "element TRESID", "contac INITIA",
                                             "algorithm INITIA maxve 5000", "surface CREATE_DOMAINS_AUTOREFINEMENT"}));
  EXPECT_EQ(npo_db::resid(1, 1), 0.25);
  EXPECT_EQ(npo_db::coora(1, 1), 3.0);
  EXPECT_EQ(deck->run_log().find("AUTONORMALS"), std::string::npos);
}

TEST_F(InitialComputations, AContinuationAfterAMeshChangeBuildsNoContactAndNoDomains) {
  everything();
  name_db::isnewstrategy = false;
  run();
  for (const char* skipped : {"contac INITIA", "algorithm INITIA maxve 5000", "surface CREATE_DOMAINS_AUTOREFINEMENT"})
    EXPECT_EQ(std::count(trace.begin(), trace.end(), skipped), 0) << skipped;
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "launchautoclosing"), 1);
}

TEST_F(InitialComputations, AFailedJacobianStopsTheRunBeforeTheMasses) {
  fail_task = 1;
  const tk::stop_info s = run();
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "PROGRAM STOPPED DUE TO A DETECTED ERROR IN THE JACOBIAN CALCULATION. MAKE A GEOMETRY REVIEW !");
  EXPECT_EQ(trace.back(), "element GAUSSC flag1");
  const std::string lines =
      " PROGRAM STOPPED DUE TO A DETECTED ERROR\n\n IN THE JACOBIAN CALCULATION. MAKE A GEOMETRY REVIEW !\n";
  EXPECT_NE(s.screen.find(lines), std::string::npos);
  EXPECT_NE(deck->run_log().find(lines), std::string::npos);
}

TEST_F(InitialComputations, ADivergenceOfTheInitialForcesStopsTheRunAndTheDataCheck) {
  for (const bool check : {false, true}) {
    SCOPED_TRACE(check ? "CHK" : "run");
    deck.reset();
    SetUp();
    istop = 0;
    gvar_db::actchk = check;
    fail_task = 2;
    const tk::stop_info s = run();
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, "DIVERGENCE IN THE RETURN ALGORITHM : PROGRAM STOPPED");
    EXPECT_EQ(trace.back(), "element RESVPL");
    const std::string line = "\n" + std::string(12, ' ') + " DIVERGENCE IN THE RETURN ALGORITHM : PROGRAM STOPPED\n";
    EXPECT_NE(deck->run_log().find(line), std::string::npos);
    // Nothing was saved, so nothing says so.
    EXPECT_EQ(s.screen.find("SAVED FOR POSTPROCESSING"), std::string::npos);
  }
}

// The capacities the sets assemble are scaled once, by the heat step's
// capacity routine.
TEST_F(InitialComputations, TheHeatCapacitiesAreScaledOnce) {
  ctrl_db::therm = true;
  ctrl_db::tmscal = 4.0;
  ctrl_db::ndoft = 2;
  ctrl_db::neqt = 2;
  npo_db::iftmp = imat(2, 1);
  npo_db::iftmp(1, 1) = 1;
  npo_db::iftmp(2, 1) = 2;
  npo_db::tresi = rvec(2);
  npo_db::tmass = rvec(2);
  const tk::stop_info s = run();
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(npo_db::tmass(1), 2.0);
  EXPECT_EQ(npo_db::tmass(2), 12.0);
}

TEST_F(InitialComputations, TheThicknessArraysFollowTheThickSolidSets) {
  struct row {
    int solag, ssolag, sprism;
    bool thick3d;
    bool writ, many;
  };
  const row rows[] = {{0, 0, 0, true, false, false},  {1, 0, 0, true, true, false}, {0, 1, 0, true, true, false},
                      {0, 0, 1, true, true, false},   {1, 0, 1, true, true, true},  {0, 2, 0, true, true, true},
                      {1, 0, 0, false, false, false}, {2, 1, 0, false, false, true}};
  for (const row& r : rows) {
    model();
    esets_db::nelms(18) = r.solag;
    esets_db::nelms(23) = r.ssolag;
    esets_db::nelms(26) = r.sprism;
    outp_db::thick3d = r.thick3d;
    ctrl_db::npoin = 1;
    trace.clear();
    run();
    EXPECT_EQ(outp_db::thick_writ, r.writ) << r.solag << r.ssolag << r.sprism << r.thick3d;
    EXPECT_EQ(outp_db::smany, r.many) << r.solag << r.ssolag << r.sprism << r.thick3d;
    EXPECT_EQ(bool(outp_db::nthick), r.writ);
    EXPECT_EQ(bool(outp_db::sthick), r.writ);
    if (r.writ) {
      EXPECT_EQ(outp_db::nthick->size(), 1);
      EXPECT_EQ((*outp_db::nthick)(1), 0.0);
      // One array serves a single set; several sets keep two.
      EXPECT_EQ(outp_db::nthick == outp_db::sthick, !r.many);
    }
  }
}

// The whole preparation and integration of a new strategy: the test set
// uses both degrees of freedom of its node, so the numbering gives two
// equations; its constant internal force 0.25 in x on the mass 2 gives the
// acceleration -0.125, which central differences integrate exactly.
TEST_F(InitialComputations, ANewStrategyIsNumberedPreparedAndIntegratedToItsEnd) {
  npo_db::reset();
  ctrl_db::neq = 0;
  npo_db::label = ivec(1);
  npo_db::label(1) = 1;
  npo_db::coord = rmat(2, 1);
  npo_db::coora = rmat(2, 1);
  elemnt_table::elem(12) = [](etask task, const elemnt_args& a) {
    if (task == etask::NEW) npo_db::ifpre.fill(0);  // both degrees of freedom are used
    element(task, a);
  };
  actio = "NEW";
  const tk::stop_info s = run();
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(ctrl_db::neq, 2);
  EXPECT_EQ(npo_db::ifpre(1, 1), 1);
  EXPECT_EQ(npo_db::ifpre(2, 1), 2);
  EXPECT_DOUBLE_EQ(npo_db::ymass(1), 0.5);

  // 125 increments of 0.8 * 0.01 reach ENDTM 1.
  int ircon = 0;
  bool actmsh = false, endmsh = false;
  tk::stop_info d = tk::catch_stop([&] { dynamic(actio, ircon, 0, 1250, istop, 0, actmsh, endmsh); });
  ASSERT_FALSE(d.stopped) << d.message;
  EXPECT_EQ(ctrl_db::istep, 125);
  EXPECT_NEAR(ctrl_db::ttime, 1.0, 1e-12);
  EXPECT_NEAR(npo_db::coora(1, 1), -0.0625, 1e-12);  // x = a t^2 / 2
  EXPECT_EQ(npo_db::coora(2, 1), 0.0);
  EXPECT_EQ(ircon, 1);  // the dump at the end of the stage
  EXPECT_EQ(actio, "NSTRA0");
}

}  // namespace
