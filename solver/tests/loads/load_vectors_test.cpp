// The reference load vectors of a strategy (loaini) on a small model set up
// by hand: factors and curves, point loads and gravity, the listing, and the
// equation vectors through the degree-of-freedom codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "loads/loa_db.h"
#include "loads/loaini.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/hand_model.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using vosk::testkit::has_line;

// dim repeats the length of vec, so the two must be changed together. The curves have to be added
// before run() is called, as that is where gen_curpa works on them.
void add_curve(const std::string& name) {
  auto c = std::make_unique<curv_db::curpar>();
  c->name = name;
  c->dim = 5;
  c->vec = rvec(5);
  c->vec(1) = 1.0;
  c->vec(2) = 1.0;
  c->vec(4) = 1e9;
  c->vec(5) = 1.0;
  curv_db::add_cur(std::move(c), curv_db::headcp, curv_db::tailcp);
}

// Adds a curve of the same name along with the set, because loaini connects a set with its curve.
// Sets and curves thus grow in the same order, with the curves one ahead because of "C0".
loa_db::loa_set& add_set(const std::string& lbl, double factor) {
  auto s = loa_db::new_loas();
  s->lbl = lbl;
  s->factor = factor;
  loa_db::loa_set* raw = s.get();
  loa_db::add_loas(std::move(s), loa_db::headls, loa_db::taills);
  ++ctrl_db::nload;
  add_curve(lbl);
  return *raw;
}

// A shorter list of values leaves the remaining components at 0.
void point(loa_db::loa_set& s, int node, std::array<double, 6> f) {
  auto p = std::make_unique<loa_db::loa_nod>();
  p->node = node;
  p->forc = f;
  loa_db::add_rec(std::move(p), s.headn, s.tailn);
  ++s.iplod;
}

// Three nodes (labels 10, 20, 30), three translations each; node 20 has its
// y fixed. Curves "C0", then one per set.
struct LoadVectors : ::testing::Test {
  // As a member, the deck exists before SetUp fills the model and until the test body has ended.
  tk::card_deck deck{""};
  void SetUp() override {
    // The codes give the equation of each degree of freedom, 1 to 8, node by node; the negative
    // one marks the fixed y of node 20. The last argument is the number of equations.
    tk::hand_model(3, 3, {{1, 2, 3}, {4, -10000001, 5}, {6, 7, 8}}, 8);
    // Shifts the curve numbers by one against the set numbers, so a mix-up of the two shows in
    // loass.
    add_curve("C0");
  }
  // The curves are prepared before loaini, which needs them to find the curve of each set. The
  // assertion leaves only this function; the test that called it goes on after a failure.
  void run() {
    curv_db::gen_curpa();
    const auto st = tk::catch_stop([] { loaini(); });
    ASSERT_FALSE(st.stopped) << st.message;
  }
};

}  // namespace

TEST_F(LoadVectors, NoLoadSetWritesAndTouchesNothing) {
  run();
  EXPECT_FALSE(npo_db::force.allocated());
  EXPECT_TRUE(deck.listing().empty());
}

TEST_F(LoadVectors, FactorCurvePointLoadsAndFixedDegreesOfFreedom) {
  outp_db::iwrit = 1;
  add_set("EMPTY", 4.0);
  loa_db::loa_set& l1 = add_set("L1", 2.5);
  point(l1, 20, {1.0, 2.0, 3.0});
  point(l1, 20, {0.5, 0.0, 0.0});  // two loads on one node add up
  point(l1, 30, {0.0, 0.0, -1.0});
  run();
  // The empty set: its factor, its curve, nothing else.
  EXPECT_EQ(npo_db::force(9, 1), 4.0);
  // "C0" is curve 1, so the first set has curve 2 and the second has curve 3.
  EXPECT_EQ(npo_db::loass(1), 2);
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(npo_db::force(k, 1), 0.0);
  // L1: y of node 20 is fixed, so 2.0 is only in the nodal vector.
  EXPECT_EQ(npo_db::force(9, 2), 2.5);
  EXPECT_EQ(npo_db::loass(2), 3);
  // The indices are direction, node and set. The two loads on node 20 give 1.0 + 0.5 = 1.5.
  EXPECT_EQ(npo_db::loadv(1, 2, 2), 1.5);
  EXPECT_EQ(npo_db::loadv(2, 2, 2), 2.0);
  // Node 20 has the equations 4 and 5 for x and z, node 30 has 6, 7 and 8. The values are not
  // multiplied by the factor 2.5, which is kept apart in row 9, after the 8 equations.
  const std::vector<double> eq = {0, 0, 0, 1.5, 3.0, 0, 0, -1.0};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(npo_db::force(k, 2), eq[k - 1]) << k;
  const std::vector<std::string> l = deck.listing();
  EXPECT_TRUE(has_line(l, "  L O A D   A P P L I E D   I N   T H E   P R E S E N T   S T R A T E G Y"));
  EXPECT_TRUE(has_line(l, " REFERENCE Load SET L1"));
  EXPECT_TRUE(has_line(l, "  Nodal Load Vector "));
  EXPECT_TRUE(has_line(l, "   20      1.5000      2.0000      3.0000"));
  EXPECT_TRUE(has_line(l, "   30      0.0000      0.0000     -1.0000"));
  // Node 10 carries no load, so the listing must have no line for it.
  EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("   10", 0) == 0; }), 0);
}

TEST_F(LoadVectors, WithoutEchoOnlyTheSetsAreListed) {
  outp_db::iwrit = 0;
  point(add_set("L1", 1.0), 10, {{1.0}});
  run();
  const std::vector<std::string> l = deck.listing();
  EXPECT_TRUE(has_line(l, "  L O A D   A P P L I E D   I N   T H E   P R E S E N T   S T R A T E G Y"));
  EXPECT_TRUE(has_line(l, " REFERENCE Load SET L1"));
  EXPECT_FALSE(has_line(l, "  Nodal Load Vector "));
  EXPECT_EQ(npo_db::force(1, 1), 1.0);
}

TEST_F(LoadVectors, GravityWeighsTheUnscaledMass) {
  // Mass scaling 100: node 10 has the scaled mass 100 of an unscaled mass 1;
  // node 20 has no mass and gets no weight.
  ctrl_db::mscal = 100.0;
  // The second index is the node; its three translations get the same mass.
  for (int i = 1; i <= 3; ++i) {
    npo_db::emass(i, 1) = 100.0;
    npo_db::emass(i, 3) = 300.0;
  }
  loa_db::loa_set& g = add_set("G", 1.0);
  g.igrav = 1;
  g.gravy = 9.81;
  g.gvect = {0.0, 0.0, -1.0};
  run();
  // The weight is the scaled mass divided by the scaling, times gravity: 100 / 100 * 9.81,
  // downwards. Node 30 has 300 / 100 = 3 times that. The comparison allows for rounding in these
  // steps.
  EXPECT_DOUBLE_EQ(npo_db::loadv(3, 1, 1), -9.81);
  EXPECT_EQ(npo_db::loadv(1, 1, 1), 0.0);
  EXPECT_EQ(npo_db::loadv(3, 2, 1), 0.0);
  EXPECT_DOUBLE_EQ(npo_db::loadv(3, 3, 1), -3.0 * 9.81);
  EXPECT_DOUBLE_EQ(npo_db::force(3, 1), -9.81);
}

TEST_F(LoadVectors, TemperaturesFollowTheSetThatCarriesThem) {
  loa_db::loa_set& a = add_set("A", 3.0);
  auto t = std::make_unique<loa_db::loa_tmp>();
  t->label = 30;
  t->tempe = {100.0, 80.0};
  loa_db::add_rec(std::move(t), a.headt, a.tailt);
  a.tmlod = 1;
  a.entty = 2;
  auto v = std::make_unique<loa_db::loa_tms>();
  v->setna = "SHEET";
  loa_db::add_rec(std::move(v), a.headv, a.tailv);
  a.tmsld = 1;  // node temperatures win over element-set temperatures
  // A later set without temperatures and with another factor: tlfac must stay 3.0 and not become
  // 7.0.
  add_set("B", 7.0);
  run();
  EXPECT_EQ(loa_db::itloa, 1);
  EXPECT_EQ(loa_db::tlfac, 3.0);
  EXPECT_EQ(loa_db::tltyp, 2);
  // One column per node of the model, not per record. Label 30 is node 3, and nodes without a
  // record have 0.
  ASSERT_EQ(loa_db::ettmp.size(2), 3);
  EXPECT_EQ(loa_db::ettmp(1, 3), 100.0);
  EXPECT_EQ(loa_db::ettmp(2, 3), 80.0);
  EXPECT_EQ(loa_db::ettmp(1, 1), 0.0);
  // The element-set table is not even allocated, although the set has such a record.
  EXPECT_FALSE(loa_db::sntmp.allocated());
}

TEST(LoadVectorsStop, ALoadOnANodeThatDoesNotExistStops) {
  struct row {
    // kind picks the load to build, what is the line expected in the listing, and message is the
    // text of the stop.
    const char* kind;
    const char* what;
    const char* message;
  };
  for (const row& r : {row{"point", "ERROR IN LOAD INPUT DATA, non-existent", "LOADPL:POINT LOAD NOT IN THE RANGE"},
                       row{"edge", "ERROR IN EDGE LOAD INPUT DATA, non-existent", "LOADPL: EDGE LOAD NOT IN THE RANGE"},
                       row{"surface", "ERROR IN SURFACE LOAD INPUT DATA, non-existent",
                           "LOADPL: SURFACE LOAD NOT IN THE RANGE"}}) {
    SCOPED_TRACE(r.kind);
    tk::card_deck d("");
    // The model is set up anew for each row, this time with all nine degrees of freedom free.
    tk::hand_model(3, 3, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 9);
    add_curve("C0");
    loa_db::loa_set& s = add_set("BAD", 1.0);
    if (std::string(r.kind) == "point") {
      point(s, 99, {{1.0}});
    } else if (std::string(r.kind) == "edge") {
      auto e = std::make_unique<loa_db::edg_nod>();
      e->nn2 = 2;
      // The first label exists and the last one does not, so the check must go through all nodes
      // of the edge.
      e->lnod2 = {10, 99, 0};
      loa_db::add_rec(std::move(e), s.heade, s.taile);
      // The record is added directly, so its count has to be set as well.
      s.nedge = 1;
    } else {
      auto f = std::make_unique<loa_db::srf_nod>();
      f->nn3 = 3;
      f->lnod3 = {10, 20, 99};
      loa_db::add_rec(std::move(f), s.heads, s.tails);
      s.nsurf = 1;
    }
    curv_db::gen_curpa();
    const auto st = tk::catch_stop([] { loaini(); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
    // The stop reports on three ways: the message, this text on the screen, and the lines in the
    // listing that name the label 99.
    EXPECT_NE(st.screen.find("     ABNORMAL END OF EXECUTION   "), std::string::npos);
    const std::vector<std::string> l = d.listing();
    EXPECT_TRUE(has_line(l, r.what));
    EXPECT_TRUE(has_line(l, " node =      99"));
    EXPECT_TRUE(has_line(l, "EXECUTION STOPPED"));
  }
}
