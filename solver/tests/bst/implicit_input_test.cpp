// The input blocks of the implicit springback and eigenvalue strategies,
// read from card decks with a BST plate as the set handed to the solver:
// the parameter and solver cards, the fixings by coordinates, the BOUNDA
// block with its restraint table, the skip when the solver's results exist,
// and every stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bst/ele12_db.h"
#include "bst_fixture.h"
#include "input/c_input.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "mainp/eigp_db.h"
#include "mainp/esets_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "mainp/nrem_db.h"
#include "mainp/spb_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace bt = vosk::bst_test;

namespace {

using table = std::vector<std::vector<int>>;

// The plate: nodes 1..4 (labels 10..40) at the corners of the unit square,
// two triangles; node 5 (label 50) at (5, 5) belongs to no element of it.
void plate(int ndofn = 3) {
  // Called after the card_deck is made. Node numbers run from 1 in the order of these labels, so
  // label 30 is node 3. Elements and dependencies use the numbers; cards and restraint tables use
  // the labels.
  bt::nodes({10, 20, 30, 40, 50});
  const double xy[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {5, 5}};
  npo_db::coora = rmat(3, 5);
  for (int n = 1; n <= 5; ++n) {
    npo_db::coora(1, n) = xy[n - 1][0];
    npo_db::coora(2, n) = xy[n - 1][1];
  }
  // The triangles share the diagonal from node 1 to node 3. Leaving node 5 out lets the tests tell
  // a node that exists from a node of the set.
  bt::add_set("PLATE", {bt::element(1, 1, {1, 2, 3}), bt::element(2, 1, {1, 3, 4})});
  esets_db::nelms(12) = 1;
  esets_db::elsets();
  ctrl_db::ndime = 3;
  // A restraint row has ndofn + 1 codes in these tests: four for the default 3, three for
  // plate(2).
  ctrl_db::ndofn = ndofn;
  // Comes back as nproc = 4 where the test cards give no NPROC, or one that is not read.
  gvar_db::ncpu = 4;
}

// n is the row count kept beside the table. With n = 0 the table is not touched, so it may be
// empty. The label comes first in a row, then the codes.
table rows(const imat& t, int n) {
  table out;
  for (int i = 1; i <= n; ++i) {
    std::vector<int> r;
    for (int k = 1; k <= t.size(2); ++k) r.push_back(t(i, k));
    out.push_back(r);
  }
  return out;
}

// rest has to bring its own line end, since the closing card is put straight behind it; params
// gets one here.
std::string springback(const std::string& params, const std::string& rest = "") {
  return "SPRING_BACK_DEFINITION\nCONTROL\n" + params + "\n" + rest + "END_SPRING_BACK_DEFINITION\nEND_STRATEGY\n";
}

}  // namespace

// The expected defaults of NITER agree with 999 over the square root of NSTEP, cut to an integer:
// 999 for one step, 999/2 = 499 for four, 999/3 = 333 for nine. A given NITER of 5000 comes back
// as 999.
TEST(SpringbackBlock, StepsIterationsAndSolverChoice) {
  struct row {
    const char* params;
    const char* solver;  // cards after the parameter card
    int nstep, niter;
    const char* solty;
    int fredu, nproc, idire, epcgs;
  };
  // CGSEP counts only together with ITERAT: ITERAT alone gives epcgs 6, while CGSEP = 4 without it
  // leaves 0.
  const row cases[] = {
      {"ELSNAM = 'PLATE', NFIX = 0, NSTEP = 4", "", 4, 499, "PARALE", 3, 4, 0, 0},
      {"ELSNAM = 'PLATE', NFIX = 0", "", 1, 999, "PARALE", 3, 4, 0, 0},
      {"ELSNAM = 'PLATE', NFIX = 0, NSTEP = 9, NITER = 5000", "", 9, 999, "PARALE", 3, 4, 0, 0},
      {"ELSNAM = 'PLATE', NFIX = 0, NSTEP = 9", "", 9, 333, "PARALE", 3, 4, 0, 0},
      // SPRING raises one step to ten; the iteration default follows the step count read.
      {"ELSNAM = 'PLATE', NFIX = 0, SPRING", "", 10, 999, "PARALE", 3, 4, 0, 0},
      // A solver card without TYPE: the skyline solver, its other keywords ignored.
      {"ELSNAM = 'PLATE', NFIX = 0", "SOLVER\nREDUC = 2, NPROC = 7, ITERAT, CGSEP = 4\n", 1, 999, "SKYLIN", 3, 4, 0, 0},
      {"ELSNAM = 'PLATE', NFIX = 0", "SOLVER\nTYPE = PARALE, ITERAT\n", 1, 999, "PARALE", 3, 4, 1, 6},
      {"ELSNAM = 'PLATE', NFIX = 0", "SOLVER\nTYPE = PARALE, NPROC = 7, CGSEP = 4\n", 1, 999, "PARALE", 3, 7, 0, 0},
      // NPROC is read only with the ordering method 3.
      {"ELSNAM = 'PLATE', NFIX = 0", "SOLVER\nTYPE = PARALE, REDUC = 2, NPROC = 7\n", 1, 999, "PARALE", 2, 4, 0, 0},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(std::string(c.params) + " / " + c.solver);
    tk::card_deck deck(springback(c.params, c.solver));
    plate();
    // Starts as true, so the false checked below must come from the call.
    bool spfile = true;
    spb_db::inspbk(ctrl_db::ndofn, spfile);
    EXPECT_FALSE(spfile);
    EXPECT_EQ(spb_db::spbnam, "PLATE");
    EXPECT_EQ(spb_db::etype, 12);
    EXPECT_EQ(spb_db::nstep, c.nstep);
    EXPECT_EQ(spb_db::niter, c.niter);
    EXPECT_EQ(spb_db::solty, c.solty);
    EXPECT_EQ(spb_db::fredu, c.fredu);
    EXPECT_EQ(spb_db::nproc, c.nproc);
    EXPECT_EQ(spb_db::idire, c.idire);
    EXPECT_EQ(spb_db::epcgs, c.epcgs);
    EXPECT_EQ(spb_db::nfix, 0);
  }
}

// The slash at the end of the first line carries the card on, so the flags and values of the
// second line belong to it too.
TEST(SpringbackBlock, FlagsSpringValuesAndEcho) {
  tk::card_deck deck(springback(
      "ELSNAM = 'PLATE', NFIX = 3, NFIXP = 2, ADD, NSTEP = 4, PSTEP = 2, SPRING, NATTM = 8, /\n"
      "GRAVIT, STFDGN, RGFRZ = 0.5, RGMTZ = 2.5"));
  plate();
  bool spfile = true;
  spb_db::inspbk(3, spfile);
  EXPECT_TRUE(spb_db::add_bc);
  EXPECT_EQ(spb_db::npos, 2);
  EXPECT_EQ(spb_db::nstep, 4);  // SPRING raises only a single step
  EXPECT_EQ(spb_db::pstep, 2);
  EXPECT_TRUE(spb_db::sprngs);
  EXPECT_EQ(spb_db::fwrit, 1);
  EXPECT_EQ(spb_db::nattm, 8);
  EXPECT_TRUE(spb_db::spbgrav);
  EXPECT_TRUE(spb_db::spbrbst);
  EXPECT_FALSE(spb_db::spbrvs);
  EXPECT_EQ(spb_db::rgfrz, 0.5);
  EXPECT_EQ(spb_db::rgmtz, 2.5);
  // The echo shows the values in force, such as the derived 499 for NITER. NFIX is echoed as the 3
  // of the card although the deck has no restraint rows.
  const auto lines = deck.listing();
  EXPECT_TRUE(tk::has_line(lines, tk::echo_line(" STEPS FOR QUASISTATIC ANALYSIS ...", "NSTEP", fmt::I(4, 12))));
  EXPECT_TRUE(tk::has_line(lines, tk::echo_line(" MAXIMUM NUMBER OF ITERATIONS .....", "NITER", fmt::I(499, 12))));
  EXPECT_TRUE(tk::has_line(lines, tk::echo_line(" MAX NUMBER OF ATTEMPS IN STEP ....", "NATTM", fmt::I(8, 12))));
  EXPECT_TRUE(tk::has_line(lines, tk::echo_line("!NUMBER OF RESTRAINED NODES .......", "NFIX", fmt::I(3, 12))));
}

// A full card is the label, six codes, the point x y z and the radius; with ndofn 3 a row of the
// table keeps the first four codes.
TEST(SpringbackFixings, ByLabelByPositionAndRadius) {
  struct row {
    const char* what;
    const char* cards;  // the FIXING block
    table want;         // label and the four codes (ndofn 3) of each row
  };
  // From (0.9, 0.1) the distances are 0.14 to label 20, 0.91 to 10 and 30, and 1.27 to 40, so
  // radius 1.05 takes three nodes. From (0.9, 0.9) the nearest, 30, is 0.14 away and is fixed
  // although the radius is 0.1. GSCALE = 2 turns x = 0.5 into 1 and the radius 0.3 into 0.6, which
  // picks 20; unscaled, 10 and 20 would tie and 10 would win. The two cards on 30, 1 0 0 0 and 2 0
  // 0 1, combine to 2 0 0 1.
  const row cases[] = {
      {"a set node with radius 0: that node only, whatever point",
       "FIXING\n20 1 1 1 0 0 0 9 9 9 0\nEND_FIXING\n", {{20, 1, 1, 1, 0}}},
      {"no node of that label: the nearest to the point, then all closer than the radius",
       "FIXING\n99 1 0 1 0 0 0 0.9 0.1 0 1.05\nEND_FIXING\n", {{10, 1, 0, 1, 0}, {20, 1, 0, 1, 0}, {30, 1, 0, 1, 0}}},
      {"nodes at exactly the radius are left out",
       "FIXING\n99 1 1 1 1 0 0 0 0 0 1\nEND_FIXING\n", {{10, 1, 1, 1, 1}}},
      {"a node outside the set counts as no node; the radius search needs the nearest inside it",
       "FIXING\n50 0 1 0 0 0 0 0.9 0.9 0 0.1\nEND_FIXING\n", {{30, 0, 1, 0, 0}}},
      {"equal distances: the first node of the set wins",
       "FIXING\n99 1 0 0 0 0 0 0.5 0 0 0\nEND_FIXING\n", {{10, 1, 0, 0, 0}}},
      {"GSCALE scales point and radius",
       "FIXING, GSCALE = 2\n99 1 0 0 0 0 0 0.5 0 0 0.3\nEND_FIXING\n", {{20, 1, 0, 0, 0}}},
      {"two cards on one node combine, the later nonzero code winning; rows in the set's order",
       "FIXING\n30 1 0 0 0 0 0\n20 0 1 0 0 0 0\n30 2 0 0 1 0 0\nEND_FIXING\n", {{20, 0, 1, 0, 0}, {30, 2, 0, 0, 1}}},
      {"END_SPRING_BACK also ends the block",
       "FIXING\n40 0 0 1 0 0 0\nEND_SPRING_BACK_DEFINITION\n", {{40, 0, 0, 1, 0}}},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.what);
    tk::card_deck deck(c.cards);
    plate();
    spb_db::spbnam = "PLATE";
    spb_db::readfixingsbycoordinates();
    EXPECT_EQ(spb_db::nfix_pos, int(c.want.size()));
    EXPECT_EQ(rows(spb_db::fix_by_pos, spb_db::nfix_pos), c.want);
  }

  // No FIXING card: the card is given back and the list stays empty.
  tk::card_deck deck("BOUNDA\n");
  plate();
  spb_db::spbnam = "PLATE";
  spb_db::readfixingsbycoordinates();
  EXPECT_EQ(spb_db::nfix_pos, 0);
  // listen() delivers the card that was given back, so BOUNDA is still there for the next reader.
  c_input::listen("TEST");
  EXPECT_TRUE(c_input::exists("BOUNDA"));
}

TEST(RestraintTable, BoundaCardsFixingsAndKeptNodes) {
  {
    SCOPED_TRACE("a later card replaces the row and moves it to the end; rejected cards warn");
    // Label 99 names no node, and 50 is a node outside the set. Both cards are dropped, each with
    // its own message, and reading goes on, so five cards leave two rows.
    tk::card_deck deck("BOUNDA\n20 1 1 0 0\n99 1 1 1 1\n10 1 0 0 0\n50 1 1 1 1\n20 0 0 1 0\nEND_BOUNDA\n");
    plate();
    spb_db::spbnam = "PLATE";
    const auto s = tk::catch_stop([&] { spb_db::rdspbk(3); });
    ASSERT_FALSE(s.stopped) << s.message;
    EXPECT_EQ(spb_db::nfix, 2);
    EXPECT_EQ(rows(spb_db::fixsp, spb_db::nfix), (table{{10, 1, 0, 0, 0}, {20, 0, 0, 1, 0}}));
    const std::string missing = "     ***  WARNING: Node       99 does not exist !";
    const std::string outside = "     ***  WARNING: Node      50 does not belong to element set!";
    EXPECT_NE(s.screen.find(missing), std::string::npos);
    EXPECT_NE(s.screen.find(outside), std::string::npos);
    EXPECT_NE(deck.run_log().find(missing), std::string::npos);
    EXPECT_NE(deck.run_log().find(outside), std::string::npos);
    EXPECT_TRUE(tk::has_line(deck.listing(), "     20    0 0 1 0"));
  }
  {
    SCOPED_TRACE("a fixing by coordinates replaces the BOUNDA row of its node");
    tk::card_deck deck("BOUNDA\n20 0 0 1 0\n40 1 0 0 0\nEND_BOUNDA\n");
    plate();
    spb_db::spbnam = "PLATE";
    // Set by hand in the form readfixingsbycoordinates() leaves: the count, and a label with four
    // codes per row.
    spb_db::nfix_pos = 2;
    spb_db::fix_by_pos = imat(2, 5);
    const int fx[2][5] = {{20, 1, 1, 0, 1}, {30, 0, 1, 0, 0}};
    for (int i = 1; i <= 2; ++i)
      for (int k = 1; k <= 5; ++k) spb_db::fix_by_pos(i, k) = fx[i - 1][k - 1];
    spb_db::rdspbk(3);
    // The BOUNDA row of 20 is taken out and the fixings are added behind what remains: 40 stays
    // first, then come 20 with its new codes and 30.
    EXPECT_EQ(rows(spb_db::fixsp, spb_db::nfix), (table{{40, 1, 0, 0, 0}, {20, 1, 1, 0, 1}, {30, 0, 1, 0, 0}}));
    // Cleared once merged, so a later call does not add the same fixings again.
    EXPECT_EQ(spb_db::nfix_pos, 0);
  }
  {
    SCOPED_TRACE("fixings by coordinates without a BOUNDA block still restrain their nodes");
    tk::card_deck deck("END_SPRING_BACK_DEFINITION\n");
    plate();
    spb_db::spbnam = "PLATE";
    // A leftover count, which the call has to replace by the one row it builds.
    spb_db::nfix = 7;
    spb_db::nfix_pos = 1;
    spb_db::fix_by_pos = imat(1, 5);
    const int fx[5] = {30, 1, 1, 1, 0};
    for (int k = 1; k <= 5; ++k) spb_db::fix_by_pos(1, k) = fx[k - 1];
    spb_db::rdspbk(3);
    EXPECT_EQ(rows(spb_db::fixsp, spb_db::nfix), (table{{30, 1, 1, 1, 0}}));
    c_input::listen("TEST");
    EXPECT_TRUE(c_input::exists("ENDSPR"));  // given back to the caller
  }
  {
    SCOPED_TRACE("kept nodes take the codes common to their dependency nodes' rows");
    // ndofn 2: three codes per row. Node 3 hangs on nodes 1 and 2, node 4
    // on node 5 (no row), node 1 on node 2.
    tk::card_deck deck("BOUNDA\n10 1 1 0\n20 1 0 0\nEND_EIGENPROBLEM_DEFINITION\n");
    plate(2);
    eigp_db::eignam = "PLATE";
    // Each entry is a kept node and its two dependency nodes, 0 for none. For node 3, the codes 1
    // 1 0 and 1 0 0 of nodes 1 and 2 have 1 0 0 in common. Node 1 has a row of its own, 1 1 0, yet
    // ends with the 1 0 0 of node 2.
    const int kept[3][3] = {{3, 1, 2}, {4, 5, 0}, {1, 2, 0}};
    for (const auto& k : kept) {
      auto* r = new nrem_db::nrem_nod;
      r->ipoin = k[0];
      r->color_dep(1) = k[1];
      r->color_dep(2) = k[2];
      nrem_db::add_nrem(r, nrem_db::head_nrem, nrem_db::tail_nrem);
    }
    eigp_db::rdeigp(2);
    // Two rows come from the cards and one is derived for label 30. Label 40 gets none, because
    // its dependency node has no row.
    EXPECT_EQ(eigp_db::nfix, 3);
    EXPECT_EQ(rows(eigp_db::fixsp, eigp_db::nfix), (table{{10, 1, 0, 0}, {20, 1, 0, 0}, {30, 1, 0, 0}}));
    EXPECT_FALSE(tk::has_line(deck.listing(), "     30    1 0 0"));  // derived rows are not echoed
    c_input::listen("TEST");
    EXPECT_TRUE(c_input::exists("ENDEIG"));
  }
  {
    SCOPED_TRACE("no BOUNDA block: an empty table");
    tk::card_deck deck("END_EIGENPROBLEM_DEFINITION\n");
    plate();
    eigp_db::eignam = "PLATE";
    // Not zero beforehand, so the 0 below shows that the call resets the count.
    eigp_db::nfix = 5;
    eigp_db::rdeigp(3);
    EXPECT_EQ(eigp_db::nfix, 0);
  }
}

// Without a SOLVER card the parallel solver with ncpu processors is chosen. A SOLVER card without
// TYPE gives the skyline solver, and its NPROC = 2 is ignored, as in the springback block.
TEST(EigenproblemBlock, DefaultsValuesAndSolver) {
  {
    tk::card_deck deck(
        "EIGENPROBLEM_DEFINITION\nCONTROL\nELSNAM = 'PLATE', NFIX = 1\nBOUNDA\n30 1 1 1 0\nEND_BOUNDA\n"
        "END_EIGENPROBLEM_DEFINITION\nEND_STRATEGY\n");
    plate();
    bool spfile = true;
    eigp_db::ineigp(3, spfile);
    EXPECT_FALSE(spfile);
    EXPECT_EQ(eigp_db::eignam, "PLATE");
    EXPECT_EQ(eigp_db::neign, 1);
    EXPECT_EQ(eigp_db::normv, 1);
    EXPECT_EQ(eigp_db::fqmin, 0.0);
    EXPECT_EQ(eigp_db::fqmax, 1000.0);
    EXPECT_FALSE(eigp_db::lumpd);
    EXPECT_FALSE(eigp_db::eigwt);
    EXPECT_FALSE(eigp_db::add_bc);
    EXPECT_EQ(eigp_db::solty, "PARALE");
    EXPECT_EQ(eigp_db::nproc, 4);
    EXPECT_EQ(rows(eigp_db::fixsp, eigp_db::nfix), (table{{30, 1, 1, 1, 0}}));
    EXPECT_TRUE(tk::has_line(deck.listing(), tk::echo_line(" NUMBER OF EIGENVALUES REQUIRED ...", "NEIGEN", fmt::I(1, 12))));
  }
  {
    tk::card_deck deck(
        "EIGENPROBLEM_DEFINITION\nCONTROL\nELSNAM = 'PLATE', NFIX = 0, ADD, LUMPED, NEIGEN = 6, NORMAL = 2, /\n"
        "FRQMIN = 5, FRQMAX = 250, EIGWRI\nSOLVER\nNPROC = 2\nEND_EIGENPROBLEM_DEFINITION\nEND_STRATEGY\n");
    plate();
    bool spfile = true;
    eigp_db::ineigp(3, spfile);
    EXPECT_TRUE(eigp_db::add_bc);
    EXPECT_TRUE(eigp_db::lumpd);
    EXPECT_EQ(eigp_db::neign, 6);
    EXPECT_EQ(eigp_db::normv, 2);
    EXPECT_EQ(eigp_db::fqmin, 5.0);
    EXPECT_EQ(eigp_db::fqmax, 250.0);
    EXPECT_TRUE(eigp_db::eigwt);
    EXPECT_EQ(eigp_db::solty, "SKYLIN");
    EXPECT_EQ(eigp_db::nproc, 4);
  }
}

// spfile comes back true and the set name stays unset, which shows that the cards in between were
// passed over, unknown words included, and not read as parameters.
TEST(ImplicitBlocks, SkippedWhenTheSolverResultsExist) {
  {
    tk::card_deck deck("SPRING_BACK_DEFINITION\nWHATEVER = 3\nBOUNDA\nEND_SPRING_BACK_DEFINITION\nEND_STRATEGY\n");
    plate();
    // An empty file is enough, since its existence is what counts, but it has to be there before
    // the call.
    tk::spit(deck.dir().file("deck.sbf_s"), "");
    bool spfile = false;
    spb_db::inspbk(3, spfile);
    EXPECT_TRUE(spfile);
    EXPECT_EQ(spb_db::spbnam, "");
  }
  {
    tk::card_deck deck("EIGENPROBLEM_DEFINITION\nNONSENSE\nEND_EIGENPROBLEM_DEFINITION\nEND_STRATEGY\n");
    plate();
    tk::spit(deck.dir().file("deck.sbf_s"), "");
    bool spfile = false;
    eigp_db::ineigp(3, spfile);
    EXPECT_TRUE(spfile);
    EXPECT_EQ(eigp_db::eignam, "");
  }
}

TEST(ImplicitBlocks, StopsWithTheirMessages) {
  const std::string params = "ELSNAM = 'PLATE', NFIX = 0\n";
  struct row {
    bool eigen;
    std::string deck;
    const char* message;
    // Only the degrees-of-freedom case sets this: 7 is just above the limit of 6.
    int ndofn = 3;
  };
  // Cutting 13 characters removes END_STRATEGY and its line end from the finished deck, so
  // END_DATA stands where that card is expected. The NITER and PSTEP messages repeat the refused
  // value; the NSTEP message does not.
  const row cases[] = {
      {false, "CONTROL\n", "INSPBK:SPRING_BACK_DEFINITION CARD"},
      {false, "SPRING_BACK_DEFINITION\n" + params, "INSPBK:CONTROL CARD EXPECTED"},
      {false, "SPRING_BACK_DEFINITION\nCONTROL\nELSNAM = 'NONE', NFIX = 0\n", "INSPBK: Element Set not found!"},
      {false, "SPRING_BACK_DEFINITION\nCONTROL\n" + params + "END_STRATEGY\n", "INSPBK:END_SPRING_BACK_DEFINITION"},
      {false, springback(params).substr(0, springback(params).size() - 13) + "END_DATA\n",
       "INSPBK:END_STRATEGY expected"},
      {false, springback("ELSNAM = 'PLATE', NFIX = 0, NSTEP = 0"), "INSPBK: NSTEP MUST BE AT LEAST 1"},
      {false, springback("ELSNAM = 'PLATE', NFIX = 0, NITER = -5"), "INSPBK: NITER = -5 MUST BE AT LEAST 1"},
      {false, springback("ELSNAM = 'PLATE', NFIX = 0, PSTEP = 0"), "INSPBK: PSTEP = 0 MUST BE AT LEAST 1"},
      {false, springback(params), "INSPBK: A RESTRAINT ROW HOLDS AT MOST 6 DEGREES OF FREEDOM PER NODE", 7},
      {true, "CONTROL\n", "INEIGP:EIGENPROBLEM_DEFINITION CARD"},
      {true, "EIGENPROBLEM_DEFINITION\n" + params, "INEIGP: CONTROL CARD EXPECTED"},
      {true, "EIGENPROBLEM_DEFINITION\nCONTROL\nELSNAM = 'NONE', NFIX = 0\n", "INEIGP: Element Set not found!"},
      // A FIXING block is no part of the eigenproblem definition.
      {true, "EIGENPROBLEM_DEFINITION\nCONTROL\n" + params + "FIXING\nEND_FIXING\nEND_EIGENPROBLEM_DEFINITION\n",
       "INEIGP: END_EIGENPROBLEM_DEFINITION"},
      {true, "EIGENPROBLEM_DEFINITION\nCONTROL\n" + params + "END_EIGENPROBLEM_DEFINITION\nEND_DATA\n",
       "INEIGP: END_STRATEGY expected"},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.message);
    tk::card_deck deck(c.deck);
    plate();
    bool spfile = false;
    const auto s = tk::catch_stop([&] { c.eigen ? eigp_db::ineigp(c.ndofn, spfile) : spb_db::inspbk(c.ndofn, spfile); });
    EXPECT_TRUE(s.stopped);
    // Compared as a whole, so a deck that stops at another check than the intended one fails here.
    EXPECT_EQ(s.message, c.message);
  }

  // The restraint readers on a set that does not exist.
  {
    tk::card_deck deck("BOUNDA\n");
    plate();
    // Setting the name directly goes round the parameter card, whose own check would stop first on
    // an unknown set.
    spb_db::spbnam = "NONE";
    const auto s = tk::catch_stop([] { spb_db::rdspbk(3); });
    EXPECT_EQ(s.message, "RDSPBK: Element set not found. Please, check \"SET_NAME\" parameter!");
  }
  {
    tk::card_deck deck("BOUNDA\n");
    plate();
    eigp_db::eignam = "NONE";
    const auto s = tk::catch_stop([] { eigp_db::rdeigp(3); });
    EXPECT_EQ(s.message, "RDEIGP: Element set not found. Please, check \"ELS_NAME\" parameter!");
  }
}
