// Damping sets: the damping block and its rules, the per-equation
// coefficients and their effect on one step, the re-tuning to an estimated
// period, the relabelling and the restart section.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/damp_db.h"
#include "mainp/dampin.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"
#include "restart_section.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace dd = vosk::damp_db;

namespace {

// Nodes with labels 1, 5, 9, 12 in two dimensions with one rotation each.
// Node 5 has its x fixed and its y dependent; every other degree of freedom
// is an equation (10 in all).
void model() {
  using namespace npo_db;
  ctrl_db::ndime = 2;
  ctrl_db::ndofn = 3;
  ctrl_db::npoin = 4;
  ctrl_db::neq = 10;
  label.allocate(4);
  label(1) = 1;
  label(2) = 5;
  label(3) = 9;
  label(4) = 12;
  ifpre.allocate(3, 4);
  const int codes[12] = {1, 2, 3, -10000001, -1, 4, 5, 6, 7, 8, 9, 10};
  std::copy(codes, codes + 12, ifpre.begin());
  ctrl_db::echo_chnode = false;
}

// A node set named name in the node-set database.
void damping_node_set(const std::string& name, const std::vector<int>& labels) {
  std::unique_ptr<nsets_db::nset> ns;
  nsets_db::ns_ini(ns);
  nsets_db::put_nsname(*ns, name);
  for (int l : labels) nsets_db::add_at_end(*ns, l);
  nsets_db::add_ns_at_end(std::move(ns));
}

tk::stop_info read_block(int iwrit = 0) {
  return tk::catch_stop([&] { dd::rddamp(iwrit); });
}

void number() { dd::gres_damp(ctrl_db::ndime, ctrl_db::ndofn, ctrl_db::neq, npo_db::ifpre); }

std::vector<int> labels_of(const dd::damp_set& ds) {
  std::vector<int> v;
  for (const dd::damp_nod* p = ds.headn.get(); p; p = p->next.get()) v.push_back(p->node);
  return v;
}

std::vector<std::string> sets() {
  std::vector<std::string> v;
  for (const dd::damp_set* s = dd::headd.get(); s; s = s->next.get()) v.push_back(s->name);
  return v;
}

bool has(const std::vector<std::string>& lines, const std::string& l) {
  return std::find(lines.begin(), lines.end(), l) != lines.end();
}

rvec filled(int n, double v) {
  rvec a(n);
  a.fill(v);
  return a;
}

}  // namespace

// One step on the free node 1 (equations 1 to 3, the third a rotation),
// against values worked out by hand.
TEST(DampingSets, OneStepOnAFreeNodeMatchesHandValues) {
  const double dt = 0.01;
  // Type 1: c = ln(100/10) / 0.5 = 4.605170185988092; the velocity 2 becomes
  // (1 - 2 c dt) 2 = 1.8157931925604762 on every degree of freedom.
  {
    tk::card_deck deck{"DAMPING\nDAMP_SET: 'A'\nAMPLI = 10, FREQ = -0.5\n1\nEND_DAMP_SET\nEND_DAMPING\n"};
    model();
    ASSERT_FALSE(read_block().stopped);
    number();
    EXPECT_DOUBLE_EQ(dd::headd->xitat[0], 4.605170185988092);
    EXPECT_DOUBLE_EQ(dd::headd->xitat[1], -2.0);
    rvec v = filled(10, 2.0);
    dampin(10, dd::damp, v, dt);
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(v(k), 1.8157931925604762, 1e-15) << k;
    for (int k = 4; k <= 10; ++k) EXPECT_EQ(v(k), 2.0) << k;
  }
  // Type 2: ALPHA 0.2 on translations, BETA 0.3 on the rotation; the force
  // magnitude times the coefficient against the velocity, a zero velocity
  // counting as positive, nothing for a zero force.
  {
    tk::card_deck deck{"DAMPING, DTYPE = 2\nDAMP_SET: 'A'\nALPHA = 0.2, BETA = 0.3\n1\nEND_DAMP_SET\nEND_DAMPING\n"};
    model();
    ASSERT_FALSE(read_block().stopped);
    number();
    const struct {
      double veloc, force, want1, want3;
    } cases[] = {
        {1.0, 5.0, 6.0, 6.5},   {0.0, 5.0, 6.0, 6.5},     {-1.0, 5.0, 4.0, 3.5},
        {1.0, -5.0, -4.0, -3.5}, {-1.0, -5.0, -6.0, -6.5}, {-1.0, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
      rvec v = filled(10, c.veloc), f = filled(10, c.force);
      nvdamp(10, dd::damp, v, f);
      EXPECT_DOUBLE_EQ(f(1), c.want1) << c.veloc << " " << c.force;
      EXPECT_DOUBLE_EQ(f(2), c.want1);
      EXPECT_DOUBLE_EQ(f(3), c.want3);
      EXPECT_EQ(f(5), c.force);  // node 9 is not damped
    }
  }
  // Type 3: nothing before the accumulated displacement exceeds 1e-9; then
  // stifr = |2 / 1e-3| = 2000, w^2 = 2000 x 0.5 (inverse mass), dfact =
  // (0.5 + 0.01 x 1000) / 6.28318530718 = 1.671126902464791, and the velocity
  // 3 becomes (1 - dfact dt) 3 = 2.949866192926056.
  {
    tk::card_deck deck{"DAMPING, RAYLEIGH\nDAMP_SET: 'A'\nALPHA = 0.5, BETA = 0.01\n1\nEND_DAMP_SET\nEND_DAMPING\n"};
    model();
    ASSERT_FALSE(read_block().stopped);
    number();
    ASSERT_EQ(dd::dtype, 3);
    rvec massm = filled(10, 0.5), resid = filled(10, 2.0), v = filled(10, 3.0);
    dd::dispr.fill(1.0e-9);
    dampir(10, dd::dampr, massm, resid, dd::dispr, dd::stifr, v, dt);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(v(k), 3.0) << k;
    dd::dispr.fill(1.0e-3);
    dampir(10, dd::dampr, massm, resid, dd::dispr, dd::stifr, v, dt);
    EXPECT_EQ(dd::stifr(1), 2000.0);
    EXPECT_NEAR(v(1), 2.949866192926056, 1e-15);
    EXPECT_NEAR(v(3), 2.949866192926056, 1e-15);
    EXPECT_EQ(v(5), 3.0);  // no coefficient: no damping
  }
}

// Two sets sharing node 5 (x fixed, y dependent, rotation free) and a
// node set: the shares add up, only equations receive them, and a label
// that is no node adds nothing.
TEST(DampingSets, CoefficientsAddUpOnTheEquationsOfTheirNodes) {
  tk::card_deck deck{
      "DAMPING, DTYPE = 2\n"
      "DAMP_SET: 'A'\nALPHA = 0.2, BETA = 0.3\n1 5 77\nEND_DAMP_SET\n"
      "DAMP_SET: 'B'\nALPHA = 0.1\nSET 'TOP'\nEND_DAMP_SET\n"
      "END_DAMPING\n"};
  model();
  damping_node_set("TOP", {5, 9});
  ASSERT_FALSE(read_block().stopped);
  number();
  const double want[10] = {0.2, 0.2, 0.3, 0.3 + 0.1, 0.1, 0.1, 0.1, 0.0, 0.0, 0.0};
  ASSERT_EQ(dd::damp.size(), 10);
  for (int k = 1; k <= 10; ++k) EXPECT_DOUBLE_EQ(dd::damp(k), want[k - 1]) << k;
  EXPECT_FALSE(dd::dampr.allocated());

  // The same sets as Rayleigh coefficients fill both columns.
  dd::dtype = 3;
  number();
  EXPECT_FALSE(dd::damp.allocated());
  EXPECT_DOUBLE_EQ(dd::dampr(4, 1), 0.3);
  EXPECT_DOUBLE_EQ(dd::dampr(4, 2), 0.3 + 0.1);
  EXPECT_DOUBLE_EQ(dd::dampr(1, 2), 0.3);
  EXPECT_EQ(dd::dispr.size(), 10);

  // Another type: no arrays, nothing added.
  dd::dtype = 4;
  number();
  EXPECT_FALSE(dd::damp.allocated());
  EXPECT_FALSE(dd::dampr.allocated());
}

TEST(DampingSets, BlockRulesAndLabels) {
  const struct {
    const char* deck;
    int dtype;
    std::vector<int> labels;
    double x1, x2;
  } cases[] = {
      {"DAMPING\nDAMP_SET: 'A'\nAMPLI = 1, FREQ = 2\nFROM = 1, TO = 10, STEP = 4\n3 2\nEND_DAMP_SET\nEND_DAMPING\n", 1,
       {1, 5, 9, 3, 2}, std::log(100.0) / 2.0, 0.5},
      {"DAMPING, RAYLEIGH\nDAMP_SET: 'A'\nBETA = 0.5\n1\nEND_DAMP_SET\nEND_DAMPING\n", 3, {1}, 0.0, 0.5},
      {"DAMPING, RAYLEIGH, DTYPE = 2\nDAMP_SET: 'A'\nALPHA = 0.5\n1\nEND_DAMP_SET\nEND_DAMPING\n", 2, {1}, 0.5, 0.5},
      {"DAMPING, DTYPE = 2\nDAMP_SET: 'A'\nALPHA = 1\n1\nEND_DAMP_SET\nEND_DAMPING\n", 2, {1}, 1.0, 1.0},
  };
  for (const auto& c : cases) {
    tk::card_deck deck{c.deck};
    model();
    const tk::stop_info s = read_block();
    ASSERT_FALSE(s.stopped) << c.deck << s.message;
    EXPECT_EQ(dd::dtype, c.dtype) << c.deck;
    ASSERT_EQ(dd::ndamp, 1);
    EXPECT_EQ(dd::headd->name, "A");
    EXPECT_EQ(labels_of(*dd::headd), c.labels) << c.deck;
    EXPECT_EQ(dd::headd->numpn, int(c.labels.size()));
    EXPECT_DOUBLE_EQ(dd::headd->xitat[0], c.x1) << c.deck;
    EXPECT_DOUBLE_EQ(dd::headd->xitat[1], c.x2) << c.deck;
  }
}

TEST(DampingSets, BadConstantsAndUnknownSetsStop) {
  const struct {
    const char* deck;
    const char* message;
    const char* listing;
  } cases[] = {
      {"DAMPING, DTYPE = 2\nDAMP_SET: 'A'\nALPHA = 1.1\n1\nEND_DAMP_SET\nEND_DAMPING\n",
       "Rd_damps: Damping constant should be > 0 and < 1", nullptr},
      {"DAMPING, DTYPE = 2\nDAMP_SET: 'A'\nALPHA = 0.5, BETA = -0.1\n1\nEND_DAMP_SET\nEND_DAMPING\n",
       "Rd_damps: Damping constant should be > 0 and < 1", nullptr},
      {"DAMPING\nDAMP_SET: 'A'\nAMPLI = 1, FREQ = 2\nSET 'NOWHERE'\nEND_DAMP_SET\nEND_DAMPING\n",
       "Intime: Set not found", " Set NOWHERE  not found"},
      {"DAMPING\nDAMP_SET: 'A'\nAMPLI = 1, FREQ = 2\nFROM = 1, TO = 9, STEP = 0\nEND_DAMP_SET\nEND_DAMPING\n",
       "STEP", nullptr},
  };
  for (const auto& c : cases) {
    tk::card_deck deck{c.deck};
    model();
    const tk::stop_info s = read_block();
    EXPECT_TRUE(s.stopped) << c.deck;
    EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
    if (c.listing) {
      EXPECT_TRUE(has(deck.listing(), c.listing));
    }
  }
}

TEST(DampingSets, ADampingThatDampsNothingStopsAtItsSet) {
  struct row {
    std::string block, message;
  };
  const row rows[] = {
      {"DAMPING\nDAMP_SET: 'WEAK'\nAMPLI = 0, FREQ = 2\n1\nEND_DAMP_SET\nEND_DAMPING\n",
       "RDDAMP: DAMPING SET WEAK DAMPS NOTHING: TYPE 1 NEEDS A POSITIVE AMPLI AND A NON-ZERO FREQ"},
      {"DAMPING\nDAMP_SET: 'WEAK'\nAMPLI = 5, FREQ = 0\n1\nEND_DAMP_SET\nEND_DAMPING\n",
       "RDDAMP: DAMPING SET WEAK DAMPS NOTHING: TYPE 1 NEEDS A POSITIVE AMPLI AND A NON-ZERO FREQ"},
      {"DAMPING, DTYPE = 3\nDAMP_SET: 'R'\nALPHA = -1\n1\nEND_DAMP_SET\nEND_DAMPING\n",
       "RDDAMP: DAMPING SET R DAMPS NOTHING: RAYLEIGH DAMPING NEEDS A POSITIVE ALPHA OR BETA"},
      {"DAMPING\nDAMP_SET: 'EMPTY'\nAMPLI = 1, FREQ = 2\nEND_DAMP_SET\nEND_DAMPING\n",
       "RDDAMP: DAMPING SET EMPTY DAMPS NOTHING: IT NAMES NO NODES (NO NODE, RANGE OR SET LINE BEFORE ITS END CARD)"},
      {"DAMPING\nDAMP_SET: 'EMPTY'\nAMPLI = 1, FREQ = 2\nFROM = 10, TO = 1\nEND_DAMP_SET\nEND_DAMPING\n",
       "RDDAMP: DAMPING SET EMPTY DAMPS NOTHING: IT NAMES NO NODES (NO NODE, RANGE OR SET LINE BEFORE ITS END CARD)"},
      {"DAMPING, DTYPE = 7\nDAMP_SET: 'A'\nALPHA = 0.5\n1\nEND_DAMP_SET\nEND_DAMPING\n",
       "RDDAMP: DTYPE = 7 IS NO DAMPING TYPE: 1 (STANDARD), 2 (NON-VISCOUS) OR 3 (RAYLEIGH)"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.block);
    tk::card_deck deck{r.block};
    model();
    const tk::stop_info s = read_block();
    ASSERT_TRUE(s.stopped);
    EXPECT_EQ(s.message, r.message);
  }
}

TEST(DampingSets, ALaterStageWithoutABlockKeepsTheDamping) {
  tk::card_deck deck{
      "DAMPING, DTYPE = 2\nDAMP_SET: 'A'\nALPHA = 0.5\n1 5\nEND_DAMP_SET\nEND_DAMPING\n"
      "END_STRATEGY\n"
      "DAMPING\nEND_DAMPING\n"};
  model();
  ASSERT_FALSE(read_block(1).stopped);
  EXPECT_TRUE(has(deck.listing(), "         1         5"));

  // The next stage: no block, the card goes back to the next reader.
  ASSERT_FALSE(read_block().stopped);
  EXPECT_TRUE(c_input::backs);
  c_input::backs = false;
  EXPECT_TRUE(has(deck.listing(), "Damping from the previous strategy used."));
  EXPECT_EQ(dd::dtype, 2);
  EXPECT_EQ(sets(), std::vector<std::string>{"A"});

  // A block without sets: no damping although the type was read.
  ASSERT_FALSE(read_block().stopped);
  EXPECT_EQ(dd::ndamp, 0);
  EXPECT_EQ(dd::dtype, 1);
  EXPECT_FALSE(dd::headd);
}

// Re-tuning: one set of stiffness coefficient h = 0.01 (period 100) over
// nodes 1 and 9 with two rows of increments.
TEST(DampingSets, RetuningFollowsTheEstimatedPeriod) {
  tk::card_deck deck{"DAMPING, DTYPE = 3\nDAMP_SET: 'A'\nALPHA = 0.2, BETA = 0.01\n1 9\nEND_DAMP_SET\n"
                     "DAMP_SET: 'M'\nALPHA = 0.2\n1\nEND_DAMP_SET\nEND_DAMPING\n"};
  model();
  ASSERT_FALSE(read_block().stopped);
  ASSERT_EQ(fio::open(58, deck.dir().file("deck.deb"), {fio::form::formatted, fio::status::replace}), 0);
  rmat resid(2, 4), resid_o(2, 4), incdis(2, 4), smass(2, 4);
  // Node 1: dr = (3, 1), du = (1, 2); node 9: dr = (-1, 0), du = (0, 1);
  // node 5 moves but is not in the set.
  resid(1, 1) = 4.0;
  resid_o(1, 1) = 1.0;
  resid(2, 1) = 1.0;
  incdis(1, 1) = 1.0;
  incdis(2, 1) = 2.0;
  resid_o(1, 3) = 1.0;
  incdis(2, 3) = 1.0;
  incdis(1, 2) = 50.0;
  smass(1, 1) = 2.0;
  smass(1, 3) = 4.0;
  smass(1, 2) = 1.0;
  // num = 3x1 + 1x2 + 0 = 5; den = 5 x 2 + 1 x 4 = 14; we = sqrt(5/14).
  const double we = std::sqrt(5.0 / 14.0);
  const struct {
    int pmin, pmax;
    double fdamp;  // 0: not given
    double ratio;
  } cases[] = {
      {1, 1000, 0.0, we / 0.01},            // unbounded
      {1, 1000, 4.0, 4.0},                  // clamped from above
      {10, 1000, 0.0, (1.0 / 10) / 0.01},   // the period bounded below by pmin
      {1, 1000, 1000.0, we / 0.01},
  };
  for (const auto& c : cases) {
    dd::damp_set& a = *dd::headd;
    a.xitat[0] = 0.2;
    a.xitat[1] = 0.01;
    bool flag = false;
    const double fd = c.fdamp;
    dd::updt_dval(2, c.pmin, c.pmax, flag,
                  {.fdamp = fd > 0.0 ? &fd : nullptr, .resid = &resid, .resid_o = &resid_o, .incdis = &incdis,
                   .smass = &smass});
    EXPECT_TRUE(flag);
    EXPECT_NEAR(a.xitat[0], 0.2 * c.ratio, 1e-12) << c.pmin << " " << c.fdamp;
    EXPECT_NEAR(a.xitat[1], 0.01 * c.ratio, 1e-14);
    // The set without a stiffness coefficient is left alone.
    EXPECT_EQ(a.next->xitat[0], 0.2);
  }
  // The period bounded above by pmax = 1 after the estimate.
  dd::headd->xitat[1] = 0.01;
  bool flag = false;
  dd::updt_dval(2, 1, 1, flag, {.resid = &resid, .resid_o = &resid_o, .incdis = &incdis, .smass = &smass});
  EXPECT_NEAR(dd::headd->xitat[1], 1.0, 1e-14);

  // An iteration count gives the frequency: 1 / (4 x 5) = 0.05.
  dd::headd->xitat[1] = 0.01;
  const int itera = 5;
  dd::updt_dval(2, 1, 1000, flag, {.itera = &itera});
  EXPECT_NEAR(dd::headd->xitat[1], 0.05, 1e-15);

  // Nodes without motion: the set keeps its values and nothing changed.
  rmat still(2, 4);
  dd::headd->xitat[1] = 0.01;
  dd::updt_dval(2, 1, 1000, flag, {.resid = &resid, .resid_o = &resid_o, .incdis = &still, .smass = &smass});
  EXPECT_FALSE(flag);
  EXPECT_EQ(dd::headd->xitat[1], 0.01);

  // The debug lines of the two calls with fdamp, (2I10,F7.2): periods 100
  // and 1/we = 1.67 truncated to 1, then the ratios 4.00 and 59.76.
  fio::close(58);
  EXPECT_EQ(tk::lines_of(deck.dir().file("deck.deb")),
            (std::vector<std::string>{"       100         1   4.00", "       100         1  59.76"}));
}

TEST(DampingSets, RelabellingDropsVanishedNodesAndEmptySets) {
  tk::card_deck deck{
      "DAMPING\n"
      "DAMP_SET: 'A'\nAMPLI = 1, FREQ = 2\n1 7 9\nEND_DAMP_SET\n"
      "DAMP_SET: 'GONE'\nAMPLI = 1, FREQ = 2\n7 8\nSET 'OLD'\nEND_DAMP_SET\n"
      "DAMP_SET: 'C'\nAMPLI = 1, FREQ = 2\nSET 'OLD'\nSET 'KEPT'\nEND_DAMP_SET\n"
      "END_DAMPING\n"};
  model();
  damping_node_set("OLD", {1});
  damping_node_set("KEPT", {9});
  ASSERT_FALSE(read_block().stopped);
  // Labels 7 and 8 were never nodes; the node set OLD disappears.
  bool found = false;
  nsets_db::nset* ns = nullptr;
  nsets_db::nsdb_search("OLD", found, ns);
  ASSERT_TRUE(found);
  nsets_db::delete_ns();
  dd::updlon_damp();
  EXPECT_EQ(dd::ndamp, 2);
  EXPECT_EQ(sets(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(labels_of(*dd::headd), (std::vector<int>{1, 9}));
  EXPECT_EQ(dd::headd->numpn, 2);
  const dd::damp_set& c = *dd::taild;
  EXPECT_EQ(c.name, "C");
  EXPECT_EQ(c.numst, 1);
  EXPECT_EQ(c.heads->name, "KEPT");

  // A set that loses every node goes, and is not dumped.
  npo_db::label(1) = 2;  // label 1 vanishes: node 1 becomes label 2
  npo_db::label(3) = 10;
  nsets_db::nsdb_search("KEPT", found, ns);
  nsets_db::delete_ns();
  dd::updlon_damp();
  EXPECT_EQ(dd::ndamp, 0);
  EXPECT_FALSE(dd::headd);
  EXPECT_EQ(dd::taild, nullptr);
  const std::string f = deck.dir().file("damp.rst");
  tk::write_section(f, [] { dd::dump_damp(10); });
  EXPECT_EQ(tk::record_lengths(f), std::vector<int>{8});
}

TEST(DampingSets, TheRestartSectionRoundTripsByteForByte) {
  for (const int type : {1, 3}) {
    tk::card_deck deck{"DAMPING, DTYPE = " + std::to_string(type) +
                       "\nDAMP_SET: 'A'\nAMPLI = 1, FREQ = 2, ALPHA = 0.5, BETA = 0.25\n1 12\nSET 'TOP'\nEND_DAMP_SET\n"
                       "DAMP_SET: 'B'\nAMPLI = 3, FREQ = 2, ALPHA = 1\n9\nEND_DAMP_SET\nEND_DAMPING\n"};
    model();
    damping_node_set("TOP", {5});
    ASSERT_FALSE(read_block().stopped);
    number();
    if (type == 3)
      for (int k = 1; k <= 10; ++k) {
        dd::dispr(k) = 0.1 * k;
        dd::stifr(k) = 7.0 + k;
      }
    const std::string a = deck.dir().file("a.rst"), b = deck.dir().file("b.rst");
    tk::write_section(a, [] { dd::dump_damp(10); });
    // Record by record: head, the arrays, then per set its head, its labels
    // and its node-set names.
    const std::vector<int> arrays = type == 3 ? std::vector<int>{160, 80, 80} : std::vector<int>{80};
    std::vector<int> want{8};
    want.insert(want.end(), arrays.begin(), arrays.end());
    for (int n : {54, 4, 4, 30, 54, 4}) want.push_back(n);
    EXPECT_EQ(tk::record_lengths(a), want);

    const std::vector<double> before = type == 3 ? std::vector<double>(dd::dampr.begin(), dd::dampr.end())
                                                 : std::vector<double>(dd::damp.begin(), dd::damp.end());
    dd::reset();
    tk::read_section(a, [] { dd::rest_damp(10); });
    EXPECT_EQ(dd::dtype, type);
    EXPECT_EQ(sets(), (std::vector<std::string>{"A", "B"}));
    const std::vector<double> after = type == 3 ? std::vector<double>(dd::dampr.begin(), dd::dampr.end())
                                                : std::vector<double>(dd::damp.begin(), dd::damp.end());
    EXPECT_EQ(after, before);
    tk::write_section(b, [] { dd::dump_damp(10); });
    EXPECT_EQ(tk::slurp(b), tk::slurp(a)) << type;
  }
}

TEST(DampingSets, ARestartSectionWithImpossibleCountsStops) {
  tk::card_deck deck{""};
  const std::string f = deck.dir().file("bad.rst");
  // Type 1 with one set whose head claims three labels, of which the file
  // holds one.
  tk::write_section(f, [] {
    fio::record r;
    wrec(50, r.i4(1).i4(1));
    r.clear();
    wrec(50, r.r8(0.5).r8(0.5));
    r.clear();
    wrec(50, r.text("A", 30).r8(1.0).r8(2.0).i4(3).i4(0));
    r.clear();
    wrec(50, r.i4(1));
  });
  tk::stop_info s;
  tk::read_section(f, [&] { s = tk::catch_stop([] { dd::rest_damp(2); }); });
  EXPECT_TRUE(s.stopped);
  // The array record is shorter than the equations it must fill.
  tk::read_section(f, [&] { s = tk::catch_stop([] { dd::rest_damp(5); }); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(s.screen.find("REST_DAMP: SHORT DAMPING RECORD AT RESTART"), std::string::npos) << s.screen;
}
