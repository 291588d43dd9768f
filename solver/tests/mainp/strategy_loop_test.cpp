// The strategy loop run in-process with test procedures in place of the
// solution procedures: the action word each procedure receives, the stage
// numbers, the end of a run with problems, a mesh modification that goes on
// with the same strategy, the pseudo-static branch, restarts at and before a
// strategy's end, the springback strategy that ends the run, the data check,
// the control degree of freedom; and newstr, endstr and closef on their own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/c_input.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/brontal.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/timing.h"
#include "matdb/mat_dba.h"
#include "remesh/meshmo_db.h"
#include "testkit/cards.h"
#include "testkit/test_element.h"
#include "testkit/testkit.h"
#include "hand_model.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

std::string blanks(int n) { return std::string(std::size_t(n), ' '); }
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t k = text.find(part); k != std::string::npos; k = text.find(part, k + 1)) ++n;
  return n;
}

// The model of the first strategy: one node, one material and one element
// set, which the test element reads; later strategies keep it.
const std::string strategy_loop_test_model =
    "GEOMETRY_DEFINITION\nGENERAL\nSET 'S'\n1 0.0 0.0 0.0\nEND_SET\nEND_GEOMETRY_DEFINITION\n"
    "MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 20\nYOUNG = 1000\nEND_MATERIAL\nSECTION\nEND_SECTION\n"
    "SET_DEFINITION\nELM_TYPE: BST, ELSNAM = 'SHEET'\nEND_ELEMENTS\nEND_SET\n";
const std::string control =
    "CONTROL: NDIME = 3, NDOFN = 3\nTIME: ENDTM = 1.0\nOUTPUT: TOUTD = 0.1\nEND_CONTROL\n" + strategy_loop_test_model;
const std::string later = "TIME: ENDTM = 2.0\nEND_CONTROL\n";

// What the test procedures were called with, in order.
std::vector<std::string> strategy_loop_test_calls;
std::string said(std::string_view what, std::string_view actio) {
  return std::string(what) + " " + std::string(trim(actio)) + " " + std::to_string(ctrl_db::nstra);
}

void prep(std::string& actio, int&) { strategy_loop_test_calls.push_back(said("prep", actio)); }
void dyn(std::string& actio, int&, int, int, int&, int, bool& actmsh, bool& endmsh) {
  strategy_loop_test_calls.push_back(said("dyn", actio));
  actmsh = endmsh = false;
  actio = "NSTRA0";
}
void pst(int&, int, int&, std::string& actio, int) {
  strategy_loop_test_calls.push_back(said("pst", actio));
  gvar_db::static_ = false;
  actio = "NSTRA0";
}

class StrategyLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    strategy_loop_test_calls.clear();
    brontal::procs.initial_comp = &prep;
    brontal::procs.dynamic = &dyn;
    brontal::procs.pstatic = &pst;
  }
  void TearDown() override { tk::reset_all(); }

  // Runs the program on the data file job.dat of the test folder, the test
  // element reading the BST sets.
  int run(const std::string& data, const std::vector<std::string>& words = {}) {
    tk::test_element::route(12);
    tk::spit(dir.file("job.dat"), data);
    std::vector<std::string> args = {"vosk", dir.file("job.dat")};
    args.insert(args.end(), words.begin(), words.end());
    int status = -1;
    stop = tk::catch_stop([&] { status = BRONTAL(args); });
    fio::close_all();
    return status;
  }
  std::string log() { return tk::slurp(dir.file("job.rep")); }
  std::string report() { return tk::slurp(dir.file("job.rpt")); }

  tk::tmpdir dir;
  tk::stop_info stop;
};

}  // namespace

TEST_F(StrategyLoop, EachStrategyIsPreparedAndIntegratedWithItsActionWord) {
  const std::string data = "TITLE: One\n" + control + "END_STRATEGY\nNEW_STRATEGY\nTITLE: Two\n" + later +
                           "END_STRATEGY\nEND_DATA\n";
  EXPECT_EQ(run(data), 0) << stop.screen;
  EXPECT_FALSE(stop.stopped) << stop.message;
  EXPECT_EQ(strategy_loop_test_calls, (std::vector<std::string>{"prep NEW 1", "dyn NEW 1", "prep NSTRA0 2", "dyn NSTRA0 2"}));
  EXPECT_EQ(ctrl_db::nstra, 2);
  EXPECT_EQ(ctrl_db::ptold, "EXPLCT");
  EXPECT_EQ(name_db::output, "job.@2");
  EXPECT_EQ(name_db::rsfprj, "job");
  EXPECT_EQ(name_db::rsfstg, ".@2");
}

TEST_F(StrategyLoop, AProblemEndsTheRunWithItsClosingMessages) {
  brontal::procs.dynamic = [](std::string& actio, int&, int, int, int& istop, int, bool&, bool&) {
    strategy_loop_test_calls.push_back(said("dyn", actio));
    istop = 1;
  };
  const std::string data = "TITLE: One\n" + control + "END_STRATEGY\nNEW_STRATEGY\nTITLE: Two\n" + later +
                           "END_STRATEGY\nEND_DATA\n";
  EXPECT_EQ(run(data), 1);
  EXPECT_FALSE(stop.stopped);
  // The second strategy is never read.
  EXPECT_EQ(strategy_loop_test_calls, (std::vector<std::string>{"prep NEW 1", "dyn NEW 1"}));
  const std::string problems = "\n\n" + blanks(20) + "*** END PROGRAM - PROBLEMS DETECTED ***\n\n";
  EXPECT_TRUE(has(stop.screen, problems)) << stop.screen;
  EXPECT_TRUE(has(log(), problems));
  EXPECT_TRUE(has(log(), "\n\n" + blanks(22) + "*** ERRONEOUS RESULTS POSSIBLY ***\n\n"));
  EXPECT_FALSE(has(stop.screen, "ERRONEOUS RESULTS POSSIBLY"));
  EXPECT_FALSE(has(stop.screen, "NORMAL END OF EXECUTION"));
  EXPECT_FALSE(has(stop.screen, "BEGIN STAGE 2"));
  EXPECT_TRUE(has(report(), "     ABNORMAL END OF EXECUTION in STAGE: One\n\n          *** ABNORMAL END OF SIMULATION ***"));
  EXPECT_FALSE(has(report(), "NORMAL END OF PROGRAM EXECUTION"));
  // The timing table is written all the same, and the working copy is gone.
  EXPECT_TRUE(has(tk::slurp(dir.file("job.@1.tim")), "T I M I N G   I N F O R M A T I O N"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("job.VOSK.data")));
}

TEST_F(StrategyLoop, AMeshModificationGoesOnWithTheSameStrategy) {
  brontal::procs.dynamic = [](std::string& actio, int&, int, int, int&, int, bool& actmsh, bool&) {
    strategy_loop_test_calls.push_back(said("dyn", actio) + (name_db::isnewstrategy ? " new" : " continued"));
    actmsh = strategy_loop_test_calls.size() < 3;  // only the first call asks for it
    actio = "NSTRA0";
  };
  EXPECT_EQ(run("TITLE: One\n" + control + "END_STRATEGY\nEND_DATA\n"), 0) << stop.message;
  EXPECT_EQ(strategy_loop_test_calls, (std::vector<std::string>{"prep NEW 1", "dyn NEW 1 new", "prep NSTRA2 1", "dyn NSTRA2 1 continued"}));
  EXPECT_TRUE(has(stop.screen, "\n" + blanks(5) + "***  START OF AUTOREFINEMENT\n")) << stop.screen;
  EXPECT_TRUE(has(log(), "\n" + blanks(5) + "***  START OF AUTOREFINEMENT \n"));
  EXPECT_TRUE(has(stop.screen, "\n" + blanks(13) + "*** MODIFYING MESH AND INITIALIZING NEW STAGE ANALYSIS ***\n\n"));
  // One stage, ended once, its cards read once.
  EXPECT_EQ(count(stop.screen, "***  END OF STAGE 1"), 1);
  EXPECT_EQ(count(stop.screen, "***  BEGIN STAGE 1"), 1);
  EXPECT_EQ(count(report(), "  END OF STAGE: "), 1);
}

TEST_F(StrategyLoop, APseudoStaticStrategyRunsTheRelaxationLoop) {
  brontal::procs.initial_comp = [](std::string& actio, int&) {
    strategy_loop_test_calls.push_back(said("prep", actio));
    gvar_db::static_ = ctrl_db::nstra == 1;
  };
  const std::string data = "TITLE: One\n" + control + "END_STRATEGY\nNEW_STRATEGY\nTITLE: Two\n" + later +
                           "END_STRATEGY\nEND_DATA\n";
  EXPECT_EQ(run(data), 0) << stop.message;
  EXPECT_EQ(strategy_loop_test_calls, (std::vector<std::string>{"prep NEW 1", "pst NEW 1", "prep NSTRA0 2", "dyn NSTRA0 2"}));
}

TEST_F(StrategyLoop, AStrategyAfterAMultipleTrimmingIsAContinuation) {
  const std::string data = "TITLE: One\n" + control + "END_STRATEGY\n" +
                           "NEW_STRATEGY CUTMUL ONLYRE\nTITLE: Cuts\nCUT_LINES\nEND_STRATEGY\n" +
                           "NEW_STRATEGY\nTITLE: Three\n" + later + "END_STRATEGY\nEND_DATA\n";
  EXPECT_EQ(run(data), 0) << stop.message;
  EXPECT_EQ(strategy_loop_test_calls, (std::vector<std::string>{"prep NEW 1", "dyn NEW 1", "prep NSTRA2 3", "dyn NSTRA2 3"}));
  EXPECT_EQ(ctrl_db::subty, "ONLYRE");
}

TEST_F(StrategyLoop, ARestartGoesOnWhereTheDumpWasTaken) {
  // The dump is read back as a strategy-1 state: time 1.0, increment 0.1,
  // and the data file positioned after the dumped strategy.
  struct restart_case {
    double endtm;
    std::vector<std::string> expected;
  };
  const std::vector<restart_case> table = {
      // The end time within half an increment: strategy 1 was finished.
      {1.04, {"prep NSTRA0 2", "dyn NSTRA0 2"}},
      // Beyond it: strategy 1 goes on, without reading or preparing again.
      {1.06, {"dyn RESTAR 1", "prep NSTRA0 2", "dyn NSTRA0 2"}},
  };
  static double dumped_endtm;
  for (const restart_case& c : table) {
    tk::reset_all();
    strategy_loop_test_calls.clear();
    brontal::procs.initial_comp = &prep;
    brontal::procs.dynamic = &dyn;
    brontal::procs.restar = [](int& ircon, bool& actmsh, bool& endmsh) {
      c_input::check_words = false;  // the cards the real reader skips are left unread
      ircon = 3;
      actmsh = endmsh = false;
      ctrl_db::nstra = 1;
      ctrl_db::text = "One";
      ctrl_db::ttime = 1.0;
      ctrl_db::dtime = 0.1;
      ctrl_db::endtm = dumped_endtm;
      // The model of the dump: its node, its material and its set.
      ctrl_db::npoin = 1;
      npo_db::label = ivec(1);
      npo_db::label(1) = 1;
      mat_dba::numats = 1;
      esets_db::nelms(12) = 1;
      esets_db::elsets();
      for (;;) {
        c_input::listen("RESTAR");
        if (c_input::exists("ENDSTR")) break;
      }
    };
    dumped_endtm = c.endtm;
    const std::string data = "TITLE: One\n" + control + "END_STRATEGY\nNEW_STRATEGY\nTITLE: Two\n" + later +
                             "END_STRATEGY\nEND_DATA\n";
    EXPECT_EQ(run(data, {"RES", "RSF=job.@1.003"}), 0) << stop.message;
    EXPECT_EQ(strategy_loop_test_calls, c.expected) << c.endtm;
    EXPECT_TRUE(has(stop.screen, "*** VOSK Solver  RE-Started at  ")) << stop.screen;
    EXPECT_TRUE(has(report(), "  -Program re-started: "));
  }
}

TEST_F(StrategyLoop, AnImplicitStrategyEndsTheRunInBothOfItsRuns) {
  // spfile false: the solver's data were written (the solver must run
  // before the strategy can go on); true: its results were read back.
  for (const bool results : {false, true}) {
    SCOPED_TRACE(results);
    SetUp();
    static bool found;
    found = results;
    brontal::procs.control_impl = [](int&, int, int&, bool& spfile) {
      c_input::check_words = false;  // the real reader reads the strategy's cards
      strategy_loop_test_calls.push_back(said(ctrl_db::ptype, ctrl_db::eigen ? "eigen" : "springback"));
      spfile = found;
    };
    const std::string data = "TITLE: One\n" + control + "END_STRATEGY\nNEW_STRATEGY IMPLEI\nEND_STRATEGY\n" +
                             "NEW_STRATEGY\nTITLE: Three\n" + later + "END_STRATEGY\nEND_DATA\n";
    EXPECT_EQ(run(data), 0) << stop.message;
    EXPECT_EQ(strategy_loop_test_calls, (std::vector<std::string>{"prep NEW 1", "dyn NEW 1", "IMPLEI eigen 2"}));
    EXPECT_TRUE(has(report(), "  NORMAL END OF PROGRAM EXECUTION: "));
    EXPECT_TRUE(has(stop.screen, "*** NORMAL END OF EXECUTION ***"));
  }
}

TEST_F(StrategyLoop, ADataCheckPreparesEveryStrategyAndIntegratesNone) {
  const std::string data = "TITLE: One\n" + control + "END_STRATEGY\nNEW_STRATEGY\nTITLE: Two\n" + later +
                           "END_STRATEGY\nEND_DATA\n";
  EXPECT_EQ(run(data, {"CHK"}), 0) << stop.message;
  EXPECT_EQ(strategy_loop_test_calls, (std::vector<std::string>{"prep NEW 1", "prep NSTRA0 2"}));
  EXPECT_FALSE(has(stop.screen, "TIME INTEGRATION STARTED"));
  EXPECT_EQ(count(report(), "  END OF STAGE CHECK: "), 2);
  // Nothing of an integration was started: no timing table.
  EXPECT_FALSE(std::filesystem::exists(dir.file("job.@2.tim")));
}

TEST_F(StrategyLoop, EveryStrategyEndIsDumped) {
  // The program's own preparation and step loop, with a clock of the day
  // that advances one second at every reading: the stage duration that the
  // report gives at the stage end is the time added up at the dump since the
  // stage began, one second, and would be 0 without the dump.
  brontal::reset();
  static int tick;
  tick = 0;
  set_date([](date3& d, hour3& h) {
    d = {2024, 3, 7};
    const int s = tick++;
    h = {9, s / 60, s % 60};
  });
  EXPECT_EQ(run("TITLE: One\n" + control + "END_STRATEGY\nEND_DATA\n"), 0) << stop.message;
  EXPECT_TRUE(has(report(), "  STAGE DURATION: 0 hours 0 minutes 1 seconds.")) << report();
}

TEST_F(StrategyLoop, TheControlDegreeOfFreedomIsTranslatedToTheInternalNode) {
  struct dof_case {
    int ncdis;
    int ecdis;
  };
  // Labels 5, 12 and 40 are the internal nodes 1, 2 and 3.
  const std::vector<dof_case> table = {{123, 23}, {403, 33}, {10, 10}, {7, 7}, {0, 0}, {-1, -1}};
  static int given, seen;
  for (const dof_case& c : table) {
    tk::reset_all();
    strategy_loop_test_calls.clear();
    given = c.ncdis;
    seen = -99;
    brontal::procs.initial_comp = [](std::string&, int&) {
      ctrl_db::npoin = 3;
      npo_db::label = ivec(3);
      npo_db::label(1) = 5;
      npo_db::label(2) = 12;
      npo_db::label(3) = 40;
      // The geometry that the initial results measure the control dof on.
      ctrl_db::ndime = 3;
      npo_db::coord = npo_db::coora = npo_db::coorc = rmat(3, 3);
      npo_db::ifpre = imat(3, 3);
      if (given < 0) tk::constant_curves({0.0});  // output measured on curve 1
      outp_db::ncdis = given;
    };
    brontal::procs.dynamic = [](std::string& actio, int&, int, int, int&, int ecdis, bool&, bool&) {
      seen = ecdis;
      actio = "NSTRA0";
    };
    EXPECT_EQ(run("TITLE: One\n" + control + "END_STRATEGY\nEND_DATA\n"), 0) << stop.message;
    EXPECT_EQ(seen, c.ecdis) << c.ncdis;
  }
}

TEST_F(StrategyLoop, AStrategyWithoutItsEndCardStops) {
  EXPECT_EQ(run("TITLE: One\n" + control + "NEW_STRATEGY\nEND_DATA\n"), -1);
  EXPECT_TRUE(stop.stopped);
  EXPECT_EQ(stop.message, "ENDSTR: END_STRATEGY CARD EXPECTED");
  EXPECT_TRUE(has(log(), "     LAST CARD READ : \nNEW_STRATEGY\n"));
  EXPECT_TRUE(strategy_loop_test_calls.empty());
}

// ---- the routines of the loop on their own ----

TEST(NewStrategyCard, TheWordsChooseTheStrategyType) {
  struct type_case {
    std::string card;
    std::string ptype;
    std::string subty;
    bool eigen;
    std::string message;  // on the screen, framed by empty lines
  };
  const std::string init = "\n\n" + blanks(19) + "*** INITIALIZING NEW STAGE ANALYSIS ***\n\n";
  const std::string moving = "\n\n" + blanks(13) + "*** MOVING NODES AND INITIALIZING NEW STAGE ANALYSIS ***\n\n";
  const std::vector<type_case> table = {
      {"NEW_STRATEGY", "EXPLCT", "", false, init},
      {"NEW_STRATEGY, IMPLSP", "IMPLSP", "", false, ""},
      {"NEW_STRATEGY, IMPLEI", "IMPLEI", "", true, ""},
      {"NEW_STRATEGY HEAT_TRANSFER", "HEATRE", "", false, ""},
      {"NEW_STRATEGY CUTTING", "CUTTIN", "", false, ""},
      {"NEW_STRATEGY CUTMUL ONLYRE PLUSRE", "CUTMUL", "PLUSRE", false, ""},
      {"NEW_STRATEGY CUTMUL ONLYRE", "CUTMUL", "ONLYRE", false, ""},
      {"NEW_STRATEGY CUTMUL", "CUTMUL", "ONLYCU", false, ""},
      {"NEW_STRATEGY POSITIONING", "TRAROT", "", false, moving},
      // The first word of the table order wins, not the first on the card.
      {"NEW_STRATEGY POSITI HEATTR IMPLSP", "IMPLSP", "", false, ""},
  };
  for (const type_case& c : table) {
    tk::card_deck deck(c.card + "\nTITLE: Next\n");
    std::string actio = "NSTRA0";
    auto s = tk::catch_stop([&] { newstr(actio); });
    ASSERT_FALSE(s.stopped) << c.card << ": " << s.message;
    EXPECT_EQ(actio, "NSTRA0") << c.card;
    EXPECT_EQ(ctrl_db::ptype, c.ptype) << c.card;
    EXPECT_EQ(ctrl_db::subty, c.subty) << c.card;
    EXPECT_EQ(ctrl_db::eigen, c.eigen) << c.card;
    EXPECT_EQ(s.screen, c.message) << c.card;
    // A new strategy: its number, its title and its stage names.
    EXPECT_EQ(ctrl_db::nstra, 2) << c.card;
    EXPECT_EQ(ctrl_db::text, "Next") << c.card;
    EXPECT_TRUE(name_db::isnewstrategy);
    EXPECT_EQ(name_db::output, "deck.@2");
    EXPECT_EQ(name_db::rsfstg, ".@2");
  }
}

TEST(NewStrategyCard, AnyOtherCardEndsTheLoop) {
  struct end_case {
    std::string card;
    bool check;
    std::string screen;
  };
  const std::vector<end_case> table = {
      {"END_DATA", false, "\n" + blanks(23) + "*** END OF NUMERICAL SIMULATION ***\n\n"},
      {"END_OF_DATA", false, "\n" + blanks(23) + "*** END OF NUMERICAL SIMULATION ***\n\n"},
      {"END_DATA", true, "\n*** INPUT DATA FILE CHECKED: OK. --> Calculations may be launched.\n\n"},
      {"NODES", false, ""},
  };
  for (const end_case& c : table) {
    tk::card_deck deck(c.card + "\n");
    gvar_db::actchk = c.check;
    std::string actio = "NSTRA0";
    auto s = tk::catch_stop([&] { newstr(actio); });
    ASSERT_FALSE(s.stopped) << s.message;
    EXPECT_EQ(actio, "STOP") << c.card;
    EXPECT_EQ(s.screen, c.screen) << c.card;
    EXPECT_EQ(ctrl_db::nstra, 1);
    if (!c.screen.empty()) {
      EXPECT_TRUE(has(deck.run_log(), c.screen)) << c.card;
    }
  }
}

TEST(NewStrategyCard, AMeshModificationKeepsTheStrategyAndCountsTheRemesh) {
  tk::card_deck deck("NEW_STRATEGY POSITI\n");
  ctrl_db::ptype = "EXPLCT";
  meshmo_db::r_meshmo = lvec(2);
  meshmo_db::r_meshmo(2) = true;
  meshmo_db::f_meshmo = lvec(2);
  std::string actio = "MESHMO";
  auto s = tk::catch_stop([&] { newstr(actio); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(actio, "MESHMO");
  EXPECT_EQ(ctrl_db::ptype, "EXPLCT");  // no card was read
  EXPECT_EQ(ctrl_db::nstra, 1);
  EXPECT_FALSE(name_db::isnewstrategy);
  EXPECT_EQ(meshmo_db::nrmstra, 1);
  EXPECT_EQ(meshmo_db::ntrmstra, 1);
  EXPECT_EQ(meshmo_db::nrfstra, 0);
  EXPECT_EQ(name_db::output, "deck.@1_rm1");
}

TEST(EndStrategyCard, OnlyEndStrategyEndsAStrategy) {
  {
    tk::card_deck deck("END_STRATEGY\n");
    EXPECT_FALSE(tk::catch_stop([] { endstr(); }).stopped);
  }
  tk::card_deck deck("END_DATA\n");
  auto s = tk::catch_stop([] { endstr(); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "ENDSTR: END_STRATEGY CARD EXPECTED");
}

TEST(ResultFiles, CloseTheFilesOfTheRequestedResults) {
  tk::reset_all();
  tk::tmpdir dir;
  const std::vector<int> units = {11, 14, 16, 17, 19, 20, 30};
  for (int u : units)
    ASSERT_EQ(fio::open(u, dir.file("f" + std::to_string(u)), {fio::form::unformatted, fio::status::replace}), 0);
  closef(1, 0, 2, 0, 1);  // displacements and accelerations requested, one contact algorithm
  for (int u : {11, 16, 17, 20, 30}) EXPECT_FALSE(fio::is_open(u)) << u;
  for (int u : {14, 19}) EXPECT_TRUE(fio::is_open(u)) << u;
  closef(0, 1, 0, 1, 2);
  EXPECT_FALSE(fio::is_open(14));
  EXPECT_FALSE(fio::is_open(19));
  tk::reset_all();
}
