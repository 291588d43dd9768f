// Dependent nodes: the NDEPDN block in its card forms with ADD and its
// errors, the slave equations of the numbering with and without nodal
// systems, and the per-step placement that follows the master's turn.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "input/c_input.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/eqnums.h"
#include "mainp/fixdpd.h"
#include "mainp/kinc_db.h"
#include "mainp/ndp_db.h"
#include "mainp/nes_db.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using pair = std::pair<int, int>;

std::vector<pair> pairs() {
  std::vector<pair> v;
  for (int i = 1; i <= ndp_db::nndp; ++i) v.emplace_back(ndp_db::ndpdat(1, i), ndp_db::ndpdat(2, i));
  return v;
}

void node_set(const std::string& name, std::vector<int> labels) {
  std::unique_ptr<nsets_db::nset> ns;
  nsets_db::ns_ini(ns);
  nsets_db::put_nsname(*ns, name);
  for (int l : labels) nsets_db::add_at_end(*ns, l);
  nsets_db::add_ns_at_end(std::move(ns));
}

void read_block(std::string& actio, int iwrit = 0) {
  c_input::listen("INPDAT");
  readp0(iwrit, actio);
}

// Nodes with the given labels and positions; element sets use every
// degree of freedom that nothing else has coded.
void mesh(const std::vector<int>& labels, const std::vector<std::array<double, 3>>& xyz, int ndime, int ndofn) {
  const int n = int(labels.size());
  ctrl_db::ndime = ndime;
  ctrl_db::ndofn = ndofn;
  ctrl_db::npoin = n;
  npo_db::label.allocate(n);
  npo_db::coord.allocate(ndime, n);
  for (int i = 1; i <= n; ++i) {
    npo_db::label(i) = labels[std::size_t(i) - 1];
    for (int a = 1; a <= ndime; ++a) npo_db::coord(a, i) = xyz[std::size_t(i) - 1][std::size_t(a) - 1];
  }
  npo_db::coora = npo_db::coord;
  element_activity_hook = [](std::string_view) {
    for (int& c : npo_db::ifpre)
      if (c == 1) c = 0;
  };
}

void dependent(std::vector<pair> p) {
  ndp_db::nndp = int(p.size());
  ndp_db::ndpdat.allocate(2, ndp_db::nndp);
  for (int i = 1; i <= ndp_db::nndp; ++i) {
    ndp_db::ndpdat(1, i) = p[std::size_t(i) - 1].first;
    ndp_db::ndpdat(2, i) = p[std::size_t(i) - 1].second;
  }
}

void numbered() {
  const auto st = tk::catch_stop([] { eqnums("NEW"); });
  ASSERT_FALSE(st.stopped) << st.message;
}

std::vector<int> node_codes(int n) {
  std::vector<int> v;
  for (int i = 1; i <= ctrl_db::ndofn; ++i) v.push_back(npo_db::ifpre(i, n));
  return v;
}

// The master codes and factors of slave k.
std::vector<int> masters(int k) {
  std::vector<int> v;
  for (int p = kinc_db::npsdf(k); p < kinc_db::npsdf(k + 1); ++p) v.push_back(kinc_db::nesdf(p));
  return v;
}
std::vector<double> factors(int k) {
  std::vector<double> v;
  for (int p = kinc_db::npsdf(k); p < kinc_db::npsdf(k + 1); ++p) v.push_back(kinc_db::ftsdf(p));
  return v;
}

void expect_near(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-15) << what << " " << i;
}

}  // namespace

TEST(DependentNodes, BlockInEveryCardFormWithAdd) {
  tk::card_deck deck(
      "NDEPDN\n"
      "7 12\n"
      "SLAVE=3, MASTER=12\n"
      "SLAVE SET 'TOP' MASTER=5\n"
      "END_NDEPDN\n"
      "NDEPDN ADD\n"
      "SLAVE=20, MASTER=21\n"
      "END_NDEPDN\n"
      "NDEPDN\n"
      "1 2\n"
      "END_NDEPDN\n"
      "NDEPDN ADD\n"
      "8 9\n"
      "END_NDEPDN\n");
  node_set("TOP", {4, 5, 6});  // holds its master, which is left out
  std::string actio = "NSTRA0";
  read_block(actio, 1);
  EXPECT_EQ(actio, "NSTRA1");
  const std::vector<pair> first{{7, 12}, {3, 12}, {4, 5}, {6, 5}};
  EXPECT_EQ(pairs(), first);
  const auto l = deck.listing();
  for (const char* line : {"   Slave/Master nodes Data", "      master node:      12  slave node:       7",
                           "      master node:      12  slave node:       3", "      master node:       5",
                           "SLAVE SET TOP"})
    EXPECT_TRUE(tk::has_line(l, line)) << line;

  read_block(actio);
  std::vector<pair> added = first;
  added.emplace_back(20, 21);
  EXPECT_EQ(pairs(), added);
  EXPECT_TRUE(tk::has_line(deck.listing(), "   Kept Slave/Master nodes Data from the previous strategy"));

  read_block(actio);
  EXPECT_EQ(pairs(), (std::vector<pair>{{1, 2}}));

  // ADD keeps nothing in a NEW action.
  actio = "NEW";
  read_block(actio);
  EXPECT_EQ(actio, "NEW");
  EXPECT_EQ(pairs(), (std::vector<pair>{{8, 9}}));
}

TEST(DependentNodes, BlockErrorsStop) {
  struct row {
    const char* card;
    const char* listed;
    const char* message;
  };
  const row rows[] = {
      {"SLAVE SET 'NONE' MASTER=3\n", " Set NONE not found", "Kinematic constraints: Set not found "},
      {"SLAVE=0 MASTER=3\n", " Invalid data for SLAVE node/s", "Kinematic constraints: invalid data "},
      {"3 X5\n", nullptr, "READP0: NODE 3 HOLDS NUMBERS ONLY, NOT X5"},
  };
  for (const row& r : rows) {
    tk::card_deck deck(std::string("NDEPDN\n") + r.card + "END_NDEPDN\n");
    std::string actio = "NEW";
    const auto st = tk::catch_stop([&] { read_block(actio); });
    EXPECT_TRUE(st.stopped) << r.card;
    EXPECT_EQ(st.message, trim(r.message)) << r.card;
    if (r.listed) {
      EXPECT_TRUE(tk::has_line(deck.listing(), r.listed)) << r.card;
    }
  }
}

// A slave at (1, 0, 0) on a master at the origin with the global axes, the
// slave with a system of its own equal to the master's.
TEST(DependentNodes, ThreeDimensionsFollowTheMastersTurn) {
  tk::card_deck deck("");
  mesh({10, 20}, {{0, 0, 0}, {1, 0, 0}}, 3, 6);
  ctrl_db::neulr = 9;
  npo_db::euler.allocate(9, 2);  // angles 0: the global axes
  element_activity_hook = [](std::string_view) {
    for (int& c : npo_db::ifpre)
      if (c == 1) c = 0;
    npo_db::naeul(2) = true;
  };
  dependent({{20, 10}});
  numbered();

  EXPECT_TRUE(npo_db::naeul(1));
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(npo_db::euler(i, 1), (i == 1 || i == 5 || i == 9) ? 1.0 : 0.0) << i;
  EXPECT_EQ(kinc_db::nndpd(1, 1), 2);
  EXPECT_EQ(kinc_db::nndpd(2, 1), 1);
  EXPECT_EQ(node_codes(2), (std::vector<int>{-1, -2, -3, -4, -5, -6}));
  EXPECT_EQ(node_codes(1), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(kinc_db::nsdof, 6);
  // Slave x, y, z on the master's translation and its three rotations: a
  // turn about z moves the slave along y (factor 1), one about y moves it
  // along -z (factor -1).
  EXPECT_EQ(masters(1), (std::vector<int>{1, 4, 5, 6}));
  EXPECT_EQ(masters(2), (std::vector<int>{2, 4, 5, 6}));
  EXPECT_EQ(masters(3), (std::vector<int>{3, 4, 5, 6}));
  expect_near(factors(1), {1, 0, 0, 0}, "x");
  expect_near(factors(2), {1, 0, 0, 1}, "y");
  expect_near(factors(3), {1, 0, -1, 0}, "z");
  // The slave's rotations on the master's: the identity.
  for (int a = 1; a <= 3; ++a) {
    EXPECT_EQ(masters(3 + a), (std::vector<int>{4, 5, 6}));
    std::vector<double> unit(3, 0.0);
    unit[std::size_t(a) - 1] = 1.0;
    expect_near(factors(3 + a), unit, "rotation");
  }

  // The master moves to (2, 0, 0) and turns by 90 degrees about z.
  npo_db::coora(1, 1) = 2.0;
  const double turn[3] = {0.0, 0.0, std::numbers::pi / 2};
  actrot(npo_db::euler.ptr(1, 1), turn);
  fixdpd(npo_db::coora, npo_db::euler);
  EXPECT_NEAR(npo_db::coora(1, 2), 2.0, 1e-15);
  EXPECT_NEAR(npo_db::coora(2, 2), 1.0, 1e-15);
  EXPECT_NEAR(npo_db::coora(3, 2), 0.0, 1e-15);
  // At (0, 1, 0) from the master a turn about z moves the slave along -x,
  // one about the master's axis 2 (now -x) along -z.
  expect_near(factors(1), {1, 0, 0, -1}, "x turned");
  expect_near(factors(2), {1, 0, 0, 0}, "y turned");
  expect_near(factors(3), {1, 0, -1, 0}, "z turned");
  for (int i = 1; i <= 9; ++i) EXPECT_NEAR(npo_db::euler(i, 2), npo_db::euler(i, 1), 1e-15) << i;
}

TEST(DependentNodes, TwoDimensionsFollowTheMastersTurn) {
  tk::card_deck deck("");
  mesh({1, 2}, {{0, 0, 0}, {1, 0, 0}}, 2, 3);
  ctrl_db::neulr = 1;
  npo_db::euler.allocate(1, 2);
  dependent({{2, 1}});
  numbered();
  EXPECT_EQ(node_codes(2), (std::vector<int>{-1, -2, 0}));  // no system of its own: no rotation
  EXPECT_EQ(masters(1), (std::vector<int>{1, 3}));
  EXPECT_EQ(masters(2), (std::vector<int>{2, 3}));
  expect_near(factors(1), {1, 0}, "x");
  expect_near(factors(2), {1, 1}, "y");

  npo_db::euler(1, 1) = std::numbers::pi / 2;
  fixdpd(npo_db::coora, npo_db::euler);
  EXPECT_NEAR(npo_db::coora(1, 2), 0.0, 1e-15);
  EXPECT_NEAR(npo_db::coora(2, 2), 1.0, 1e-15);
  expect_near(factors(1), {1, -1}, "x turned");
  expect_near(factors(2), {1, 0}, "y turned");
}

// Without nodal systems the slave keeps its global offset; a 3-D model
// without rotations is told that true dependent nodes need them.
TEST(DependentNodes, WithoutNodalSystemsTheOffsetIsKept) {
  tk::card_deck deck("");
  mesh({1, 2, 3}, {{0, 0, 0}, {1, 2, 3}, {5, 5, 5}}, 3, 3);
  dependent({{2, 1}});
  numbered();
  EXPECT_EQ(node_codes(2), (std::vector<int>{-1, -2, -3}));
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(masters(k), (std::vector<int>{k}));
    EXPECT_EQ(factors(k), (std::vector<double>{1.0}));
  }
  EXPECT_TRUE(tk::has_line(deck.listing(), " its not posible to have true dependent nodes in 3-D with only 3 DOF"));
  npo_db::coora(1, 1) = -1.0;
  npo_db::coora(3, 1) = 0.5;
  fixdpd(npo_db::coora, npo_db::euler);
  EXPECT_EQ(npo_db::coora(1, 2), 0.0);
  EXPECT_EQ(npo_db::coora(2, 2), 2.0);
  EXPECT_EQ(npo_db::coora(3, 2), 3.5);
}

TEST(DependentNodes, DegreeOfFreedomAlreadySlaveIsRedefinedWithAWarning) {
  tk::card_deck deck("");
  mesh({1, 2, 3}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 2, 2);
  // Node 2's x tied to node 3's x first.
  nes_db::nnes = 2;
  nes_db::nesdat.allocate(2);
  nes_db::nesdat(1) = {2, 1, 0.0};
  nes_db::nesdat(2) = {3, 1, 1.0};
  dependent({{2, 1}});
  const auto st = tk::catch_stop([] { eqnums("NEW"); });
  ASSERT_FALSE(st.stopped) << st.message;
  const std::string warning = " WARNING: Found DOFs already declared as Slave -->      1 DOFs redefined";
  EXPECT_NE(st.screen.find(warning), std::string::npos) << st.screen;
  const auto l = deck.listing();
  EXPECT_TRUE(tk::has_line(l, " DOF already declared Slave:  Node     2 DOF 1"));
  EXPECT_TRUE(tk::has_line(l, warning));
  EXPECT_EQ(node_codes(2), (std::vector<int>{-2, -3}));
}

TEST(DependentNodes, LabelThatIsNotANodeStops) {
  for (const auto& [p, message] : {std::pair{pair{99, 1}, "READPD: slave node 99 not found"},
                                   std::pair{pair{2, 98}, "READPD: master node 98 not found"}}) {
    tk::card_deck deck("");
    mesh({1, 2}, {{0, 0, 0}, {1, 0, 0}}, 2, 2);
    dependent({p});
    const auto st = tk::catch_stop([] { eqnums("NEW"); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, message);
  }
}
