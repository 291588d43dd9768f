// Equation numbering: the codes and slave tables of a small model with a
// fixity, a prescribed velocity and a linear constraint, the listing
// tables, lumped-mass assembly through those codes, the master check, the
// action words that keep or renew the numbering, unused and released
// degrees of freedom, nodal systems, temperature equations and the reaction
// slave list.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/ensmal.h"
#include "mainp/eqnums.h"
#include "mainp/ifx_db.h"
#include "mainp/kinc_db.h"
#include "mainp/nar_db.h"
#include "mainp/nes_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/rve_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// A mesh of n nodes labelled 1..n on the x axis at x = 0, 1, 2, ...
void mesh(int n, int ndime, int ndofn) {
  ctrl_db::ndime = ndime;
  ctrl_db::ndofn = ndofn;
  ctrl_db::npoin = n;
  npo_db::label.allocate(n);
  npo_db::coord.allocate(ndime, n);
  for (int i = 1; i <= n; ++i) {
    npo_db::label(i) = i;
    npo_db::coord(1, i) = i - 1;
  }
}

// Element sets that use every degree of freedom of every node.
void all_active() {
  element_activity_hook = [](std::string_view) { npo_db::ifpre.fill(0); };
}

// Reads the kinematic blocks of a deck, each opening card first, as the
// strategy input does.
void read_blocks(std::string& actio) {
  const int iwrit = outp_db::iwrit;
  for (;;) {
    c_input::listen("INPDAT");
    const std::string w(trim(lispa0::words(1)));
    if (w.starts_with("BOUNDA"))
      fixva0(iwrit, ctrl_db::ndime, ctrl_db::ndofn, actio, false, kinc_db::nvelr);
    else if (w.starts_with("PRESCR"))
      rdvel0(iwrit, ctrl_db::ndime, ctrl_db::ndofn, actio, kinc_db::nvelr);
    else if (w.starts_with("NESCVN"))
      nes_db::reasd0(iwrit, actio);
    else
      break;
  }
}

// The model of the tests: four nodes in two dimensions, every degree of
// freedom active, node 1 fixed in x and y, node 4 given an x-velocity and
// node 3's y tied to the y of nodes 2 and 4 with factors 0.5 each.
const char* const four_nodes =
    "BOUNDARY_CONDITIONS\n"
    "1 1 1\n"
    "END_BOUNDARY_CONDITIONS\n"
    "PRESCRIBED_VELOCITIES\n"
    "VEL_SET 'PUSH'\n"
    "CURVE_DATA LTYPE=1\n"
    "4 2.5 0\n"
    "END_VEL_SET\n"
    "END_PRESCRIBED_VELOCITIES\n"
    "NESCVN\n"
    "CONNOD=3, CONDOF=2, /\n"
    "  INDNOD=2, FACTOR=0.5\n"
    "INDNOD=4, /\n"
    "  FACTOR=0.5\n"
    "END_NESCVN\n"
    "END\n";

std::vector<int> codes() { return std::vector<int>(npo_db::ifpre.begin(), npo_db::ifpre.end()); }

void numbered(std::string_view actio) {
  const auto st = tk::catch_stop([&] { eqnums(actio); });
  ASSERT_FALSE(st.stopped) << st.message;
}

}  // namespace

TEST(EquationNumbering, FourNodeModelWithAConstraint) {
  tk::card_deck deck(four_nodes);
  mesh(4, 2, 2);
  outp_db::iwrit = 1;
  std::string actio = "NEW";
  read_blocks(actio);
  ASSERT_EQ(nes_db::nnes, 3);
  all_active();
  numbered("NEW");

  EXPECT_EQ(codes(), (std::vector<int>{-10000001, -10000002, 1, 2, 3, -1, -10000003, 4}));
  EXPECT_EQ(ctrl_db::neq, 4);
  EXPECT_EQ(kinc_db::nsdof, 1);
  EXPECT_EQ(kinc_db::nescv, 1);
  EXPECT_EQ(kinc_db::nvfix, 3);
  EXPECT_EQ(std::vector<int>(kinc_db::npsdf.begin(), kinc_db::npsdf.end()), (std::vector<int>{1, 3}));
  EXPECT_EQ(std::vector<int>(kinc_db::nesdf.begin(), kinc_db::nesdf.end()), (std::vector<int>{2, 4, 0}));
  EXPECT_EQ(std::vector<double>(kinc_db::ftsdf.begin(), kinc_db::ftsdf.end()), (std::vector<double>{0.5, 0.5, 0}));
  // The prescribed row 3 carries the set's value; row 4 the set's factor.
  ASSERT_EQ(kinc_db::velor.size(1), 4);
  EXPECT_EQ(kinc_db::velor(3, 1), 2.5);
  EXPECT_EQ(kinc_db::velor(4, 1), 1.0);
  // Arrays sized by the numbering.
  EXPECT_EQ(npo_db::ddisp.size(), 4);
  EXPECT_EQ(npo_db::ddisp2.size(), 4);
  EXPECT_EQ(npo_db::resid.size(2), 4);
  EXPECT_EQ(kinc_db::distd.size(2), 1);
  EXPECT_EQ(kinc_db::nndpd.size(2), 1);
  EXPECT_EQ(npo_db::iffix.size(), 1);

  const auto l = deck.listing();
  for (const char* line : {" KINEMATIC CONDITIONS applied in this strategy", "     Slave D.O.F. Data",
                           "       3    2", "                    2    2  0.5000E+00",
                           "                    4    2  0.5000E+00",
                           "  Information Relative to the Equations Numbers ",
                           "      Node         X         Y      Alfa",
                           "         1 -10000001 -10000002         1", "         2         1         2         2",
                           "         3         3        -1         3", "         4 -10000003         4         4",
                           "  Coordinates After Generation", " Node     X         Y", "    1   0.00000   0.00000",
                           "    4   3.00000   0.00000"})
    EXPECT_TRUE(tk::has_line(l, line)) << line;

  // Lumped masses through the codes: the slave's mass 4 goes to equations 2
  // and 4 with the squared factor 0.25, the masses of the fixed and the
  // prescribed degree of freedom are dropped, and equation 3 gets none.
  rmat emass(2, 4);
  emass(1, 1) = 7.0;
  emass(1, 2) = 2.0;
  emass(2, 3) = 4.0;
  emass(1, 4) = 7.0;
  rvec ymass(4);
  ensmal(8, 4, npo_db::ifpre.data(), emass.data(), ymass, kinc_db::npsdf, kinc_db::nesdf, kinc_db::ftsdf);
  EXPECT_EQ(std::vector<double>(ymass.begin(), ymass.end()), (std::vector<double>{2.0, 1.0, 1e20, 1.0}));
  const auto m = deck.listing();
  EXPECT_TRUE(tk::has_line(m, " Warning. Zero mass at the global DOF:       3"));
  EXPECT_TRUE(tk::has_line(m, " Large value assigned."));

  // A force-like vector: half of the slave's value to each master equation.
  rmat f(2, 4);
  f.fill(2.0);
  rvec g(4);
  ensvec(8, npo_db::ifpre.data(), f.data(), g, kinc_db::npsdf, kinc_db::nesdf, kinc_db::ftsdf);
  EXPECT_EQ(std::vector<double>(g.begin(), g.end()), (std::vector<double>{2.0, 3.0, 2.0, 3.0}));
}

TEST(EquationNumbering, MasterThatIsASlaveStops) {
  // Node 2's y is the master of two constraints and the slave of a third.
  tk::card_deck deck(
      "NESCVN\n"
      "CONNOD=3 CONDOF=2 INDNOD=2\n"
      "CONNOD=4 CONDOF=1 INDNOD=2 INDDOF=2\n"
      "CONNOD=2 CONDOF=2 INDNOD=4\n"
      "END_NESCVN\n"
      "END\n");
  mesh(4, 2, 2);
  std::string actio = "NEW";
  read_blocks(actio);
  all_active();
  const auto st = tk::catch_stop([] { eqnums("NEW"); });
  ASSERT_TRUE(st.stopped);
  EXPECT_EQ(st.message, " INVALID SLAVE-SLAVE association");
  const auto l = deck.listing();
  const std::string head = " ERROR, slave DOF depending on slave DOF";
  const std::string node = "  NODE         2 DOF         2 Must NOT be slave";
  const int first = tk::line_at(l, head);
  ASSERT_GE(first, 0);
  EXPECT_EQ(l[first + 1], node);
  const int second = tk::line_at(l, head, first + 1);
  ASSERT_GE(second, 0);  // once for each offending entry
  EXPECT_EQ(l[second + 1], node);
  EXPECT_EQ(tk::line_at(l, head, second + 1), -1);
  EXPECT_NE(st.screen.find(head + "\n" + node), std::string::npos);
}

TEST(EquationNumbering, NSTRA0KeepsTheNumberingOtherWordsRenumber) {
  for (const char* word : {"NEW", "NSTRA1", "NSTRA2"}) {
    SCOPED_TRACE(word);
    tk::card_deck deck(four_nodes);
    mesh(4, 2, 2);
    std::string actio = "NEW";
    read_blocks(actio);
    std::vector<std::string> seen;
    element_activity_hook = [&](std::string_view w) {
      seen.emplace_back(w);
      npo_db::ifpre.fill(0);
    };
    numbered("NEW");
    const std::vector<int> before = codes();
    npo_db::ddisp.fill(9.0);

    // Node 2 fixed as well, after the numbering.
    std::unique_ptr<ifx_db::ifx_nod> r;
    ifx_db::new_ifx(r);
    r->ifix(1) = 2;
    r->ifix(2) = r->ifix(3) = 1;
    ifx_db::add_ifx(std::move(r), ifx_db::head, ifx_db::tail);
    ++ifx_db::nifx;

    numbered("NSTRA0");
    EXPECT_EQ(codes(), before);
    EXPECT_EQ(ctrl_db::neq, 4);
    EXPECT_EQ(std::vector<double>(npo_db::ddisp.begin(), npo_db::ddisp.end()), std::vector<double>(4, 0.0));
    EXPECT_EQ(seen, std::vector<std::string>{"NEW"});

    numbered(word);
    EXPECT_EQ(codes(), (std::vector<int>{-10000001, -10000002, -10000003, -10000004, 1, -1, -10000005, 2}));
    EXPECT_EQ(ctrl_db::neq, 2);
    EXPECT_EQ(std::vector<int>(kinc_db::nesdf.begin(), kinc_db::nesdf.end()),
              (std::vector<int>{-10000004, 2, 0}));
    EXPECT_EQ(seen.back(), word);  // the word reaches the element sets unchanged
  }
}

TEST(EquationNumbering, UnusedReleasedAndCarriedDegreesOfFreedom) {
  // Only the x's are used by elements; node 2's y is released by a fixity
  // record of code 0, node 3's y stays unused.
  tk::card_deck deck(
      "BOUNDARY_CONDITIONS\n"
      "2 0 0\n"
      "END_BOUNDARY_CONDITIONS\n"
      "END\n");
  mesh(3, 2, 2);
  std::string actio = "NEW";
  read_blocks(actio);
  element_activity_hook = [](std::string_view) {
    for (int n = 1; n <= 3; ++n) npo_db::ifpre(1, n) = 0;
  };
  npo_db::velnp.allocate(2, 3);
  npo_db::velnp(1, 1) = 1.5;
  npo_db::velnp(2, 2) = -2.0;
  npo_db::velnp(2, 3) = 8.0;  // unused: no equation to carry it
  numbered("NEW");
  EXPECT_EQ(codes(), (std::vector<int>{1, 0, 2, 3, 4, 0}));
  EXPECT_EQ(ctrl_db::neq, 4);
  EXPECT_EQ(std::vector<double>(npo_db::veloc.begin(), npo_db::veloc.end()),
            (std::vector<double>{1.5, 0.0, -2.0, 0.0}));
  // Without constraints: one slave pointer and one (unused) master entry.
  EXPECT_EQ(kinc_db::nsdof, 0);
  EXPECT_EQ(std::vector<int>(kinc_db::npsdf.begin(), kinc_db::npsdf.end()), std::vector<int>{1});
  EXPECT_EQ(std::vector<int>(kinc_db::nesdf.begin(), kinc_db::nesdf.end()), std::vector<int>{0});
  EXPECT_EQ(std::vector<double>(kinc_db::ftsdf.begin(), kinc_db::ftsdf.end()), std::vector<double>{0.0});

  // No element at all: no equation, the equation vectors still have one entry.
  element_activity_hook = nullptr;
  ifx_db::reset();
  numbered("NSTRA1");
  EXPECT_EQ(codes(), std::vector<int>(6, 0));
  EXPECT_EQ(ctrl_db::neq, 0);
  EXPECT_EQ(npo_db::ddisp.size(), 1);
  EXPECT_EQ(npo_db::veloc.size(), 1);
}

TEST(EquationNumbering, NodalSystemsInThreeDimensions) {
  tk::card_deck deck("");
  mesh(4, 3, 6);
  ctrl_db::neulr = 9;
  outp_db::iwrit = 1;
  npo_db::euler.allocate(9, 4);
  npo_db::euler(1, 1) = std::numbers::pi / 2;  // three angles: a quarter turn about z
  const double held[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  for (int i = 1; i <= 9; ++i) npo_db::euler(i, 2) = held[i - 1];
  npo_db::euler(1, 4) = 0.3;  // angles of a node flagged only by its rotations
  element_activity_hook = [](std::string_view) {
    npo_db::naeul(1) = npo_db::naeul(2) = true;
    for (int n = 1; n <= 4; ++n)
      for (int i = 1; i <= 3; ++i) npo_db::ifpre(i, n) = 0;
    for (int i = 4; i <= 6; ++i) npo_db::ifpre(i, 4) = 0;
  };
  numbered("NEW");
  // Node 1 gets the matrix of its angles, its axes (0,1,0), (-1,0,0), (0,0,1).
  const double quarter[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int i = 1; i <= 9; ++i) EXPECT_NEAR(npo_db::euler(i, 1), quarter[i - 1], 1e-15) << i;
  // Node 2 already held a matrix and keeps it.
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(npo_db::euler(i, 2), held[i - 1]) << i;
  // Node 4 is flagged for its active rotations, after the systems were built.
  EXPECT_TRUE(npo_db::naeul(4));
  EXPECT_FALSE(npo_db::naeul(3));
  EXPECT_EQ(npo_db::euler(1, 4), 0.3);
  EXPECT_EQ(ctrl_db::neq, 15);

  const auto l = deck.listing();
  for (const char* line : {"      NODE         X         Y         Z      Alfa      Beta     Gamma",
                           "         4        10        11        12        13        14        15         4",
                           "  Coordinates After Generation", "  Node     X         Y         Z",
                           "     2   1.00000   0.00000   0.00000", "  Nodal Systems After Generation",
                           "   Node  X1     X2     X3       Y1     Y2     Y3       Z1     Z2     Z3",
                           "      2   0.0000 0.0000 1.0000   1.0000 0.0000 0.0000   0.0000 1.0000 0.0000"})
    EXPECT_TRUE(tk::has_line(l, line)) << line;
  EXPECT_EQ(tk::line_at(l, "      3   0.0000 0.0000 0.0000   0.0000 0.0000 0.0000   0.0000 0.0000 0.0000"), -1);

  // "NSTRA1" builds no system; the other words build those still given by
  // angles and keep every matrix, however often the equations are numbered.
  for (int i = 2; i <= 9; ++i) npo_db::euler(i, 1) = 0.0;
  npo_db::euler(1, 1) = std::numbers::pi / 2;
  numbered("NSTRA1");
  EXPECT_EQ(npo_db::euler(1, 1), std::numbers::pi / 2);
  for (int i = 2; i <= 9; ++i) EXPECT_EQ(npo_db::euler(i, 1), 0.0) << i;
  numbered("NSTRA2");
  for (int i = 1; i <= 9; ++i) EXPECT_NEAR(npo_db::euler(i, 1), quarter[i - 1], 1e-15) << i;
  const std::vector<double> built(npo_db::euler.begin(), npo_db::euler.end());
  numbered("NSTRA2");
  numbered("NEW");
  EXPECT_EQ(std::vector<double>(npo_db::euler.begin(), npo_db::euler.end()), built);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(npo_db::euler(i, 2), held[i - 1]) << i;
}

TEST(EquationNumbering, TemperatureEquationsAndScratchSize) {
  tk::card_deck deck("");
  mesh(4, 2, 2);
  ctrl_db::itemp = ctrl_db::therm = true;
  ctrl_db::ndoft = 1;
  outp_db::iwrit = 1;
  ctrl_db::memo = 10;
  // Two hanging nodes on the edge from node 1 to node 4.
  kinc_db::naris = 2;
  nar_db::nardat.allocate(3, 2);
  for (int i = 1; i <= 2; ++i) {
    nar_db::nardat(1, i) = i + 1;
    nar_db::nardat(2, i) = 1;
    nar_db::nardat(3, i) = 4;
  }
  npo_db::coora = npo_db::coord;
  element_activity_hook = [](std::string_view) {
    npo_db::ifpre.fill(0);
    for (int n = 1; n <= 3; ++n) npo_db::iftmp(1, n) = 0;
  };
  numbered("NEW");
  EXPECT_EQ(std::vector<int>(npo_db::iftmp.begin(), npo_db::iftmp.end()), (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(ctrl_db::neqt, 3);
  EXPECT_EQ(npo_db::trate.size(), 3);
  EXPECT_EQ(npo_db::tresi.size(), 3);
  EXPECT_EQ(ctrl_db::memo, 80);
  EXPECT_EQ(kinc_db::nndpd.size(2), 2);
  const auto l = deck.listing();
  EXPECT_TRUE(tk::has_line(l, " TEMPERATURE CONDITIONS applied in this strategy"));
  const int h = tk::line_at(l, "      Node        TN");
  ASSERT_GE(h, 0);
  EXPECT_EQ(l[h + 1], "         1         1");
  EXPECT_EQ(l[h + 4], "         4         0");
}

TEST(EquationNumbering, ReactionSlaveList) {
  // Node 3's y on the y's of nodes 2 and 4; node 4's x on the fixed x of
  // node 1 and the y of node 2. Reactions of nodes 2, 1 and 3.
  tk::card_deck deck(
      "BOUNDARY_CONDITIONS\n"
      "1 1 1\n"
      "END_BOUNDARY_CONDITIONS\n"
      "NESCVN\n"
      "CONNOD=3 CONDOF=2 INDNOD=2 FACTOR=0.5\n"
      "INDNOD=4 FACTOR=0.5\n"
      "CONNOD=4 CONDOF=1 INDNOD=1 FACTOR=2\n"
      "INDNOD=2 INDDOF=2 FACTOR=3\n"
      "END_NESCVN\n"
      "END\n");
  mesh(4, 2, 2);
  std::string actio = "NEW";
  read_blocks(actio);
  all_active();
  outp_db::nreql = 3;
  outp_db::nprql = ivec(3);
  outp_db::nprql(1) = 2;
  outp_db::nprql(2) = 1;
  outp_db::nprql(3) = 3;
  numbered("NEW");
  EXPECT_EQ(codes(), (std::vector<int>{-10000001, -10000002, 1, 2, 3, -1, -2, 4}));
  EXPECT_EQ(std::vector<int>(kinc_db::nesdf.begin(), kinc_db::nesdf.end()),
            (std::vector<int>{2, 4, -10000001, 2, 0}));

  ASSERT_EQ(outp_db::sl_chain.size(), 6u);
  EXPECT_EQ(outp_db::res.size(1), 2);
  EXPECT_EQ(outp_db::res.size(2), 3);
  const auto cols = [](const outp_db::slave_list& r) {
    std::vector<std::vector<int>> v;
    for (int i = 1; i <= r.nvalues; ++i) v.push_back({r.deps(1, i), r.deps(2, i), r.deps(3, i)});
    return v;
  };
  using cv = std::vector<std::vector<int>>;
  EXPECT_EQ(cols(outp_db::sl_chain[0]), cv{});                           // node 2 x: no slave
  EXPECT_EQ(cols(outp_db::sl_chain[1]), (cv{{2, 3, 1}, {1, 4, 4}}));     // node 2 y: both slaves
  EXPECT_EQ(cols(outp_db::sl_chain[2]), (cv{{1, 4, 3}}));                // node 1 x: fixed master
  EXPECT_EQ(cols(outp_db::sl_chain[3]), cv{});                           // node 1 y
  EXPECT_EQ(cols(outp_db::sl_chain[4]), cv{});                           // node 3 x
  EXPECT_EQ(cols(outp_db::sl_chain[5]), cv{});                           // node 3 y: a slave itself

  // Without slaves the table is renewed and the chain left as it is.
  nes_db::reset();
  numbered("NSTRA1");
  EXPECT_EQ(kinc_db::nsdof, 0);
  EXPECT_EQ(outp_db::sl_chain.size(), 6u);
  EXPECT_EQ(outp_db::res.size(2), 3);
}
