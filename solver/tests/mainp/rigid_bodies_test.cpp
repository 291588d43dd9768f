// Node-defined rigid bodies: the RIGIDB block with ADD and its errors, the
// coding of a body's nodes at the numbering and their slave equations, and
// the mass lumping that puts the master at the centre of mass, after which
// the body turns with its master.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "input/c_input.h"
#include "input/runend.h"
#include "mainp/arisfi.h"
#include "mainp/ctrl_db.h"
#include "mainp/fixdpd.h"
#include "mainp/kinc_db.h"
#include "mainp/nar_db.h"
#include "mainp/ndp_db.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"
#include "mainp/rigbdc.h"
#include "slave_tables.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::slave_tables;
namespace tk = vosk::testkit;

namespace {

using body = std::pair<int, std::vector<int>>;  // master, slaves

std::vector<body> bodies() {
  std::vector<body> v;
  for (const ndp_db::rigid_body* b = ndp_db::head_rgb.get(); b; b = b->next.get()) {
    EXPECT_TRUE(b->first);
    std::vector<int> s;
    for (int i = 1; i <= b->nn_slaves; ++i) s.push_back(b->slaves(i));
    v.emplace_back(b->master, s);
  }
  return v;
}

void rigid_bodies_test_node_set(const std::string& name, std::vector<int> labels) {
  std::unique_ptr<nsets_db::nset> ns;
  nsets_db::ns_ini(ns);
  nsets_db::put_nsname(*ns, name);
  for (int l : labels) nsets_db::add_at_end(*ns, l);
  nsets_db::add_ns_at_end(std::move(ns));
}

void rigid_bodies_test_read_block(std::string& actio, int iwrit = 0) {
  c_input::listen("INPDAT");
  rearb0(iwrit, actio);
}

void place_all(const std::vector<std::array<double, 2>>& xy) {
  for (int n = 1; n <= int(xy.size()); ++n)
    for (int a = 1; a <= 2; ++a) npo_db::coora(a, n) = xy[std::size_t(n) - 1][std::size_t(a) - 1];
}

int count_lines(const std::vector<std::string>& lines, const std::string& line) {
  int n = 0;
  for (const auto& l : lines) n += l == line;
  return n;
}

}  // namespace

TEST(RigidBodies, BlockOfOneBodyACardWithAdd) {
  tk::card_deck deck(
      "RIGIDB\n"
      "SLAVE SET 'BODY' MASTER=10\n"
      "SLAVE=40, MASTER=10\n"
      "END_RIGIDB\n"
      "RIGIDB ADD\n"
      "5 6\n"
      "END_RIGIDB\n"
      "RIGIDB\n"
      "8 9\n"
      "END_RIGIDB\n");
  rigid_bodies_test_node_set("BODY", {10, 20, 30});  // holds its master, which is not its own slave
  std::string actio = "NSTRA0";
  rigid_bodies_test_read_block(actio, 1);
  EXPECT_EQ(actio, "NSTRA0");
  const std::vector<body> first{{10, {20, 30}}, {10, {40}}};  // same master: two bodies
  EXPECT_EQ(bodies(), first);
  EXPECT_EQ(kinc_db::nrigb, 2);
  EXPECT_EQ(kinc_db::nrign, 3);
  const auto l = deck.listing();
  for (const char* line : {"   Rigid Bodies Data", "      master node:      10", "SLAVE SET BODY",
                           "      master node:      10  slave node:      40"})
    EXPECT_TRUE(tk::has_line(l, line)) << line;

  rigid_bodies_test_read_block(actio);
  std::vector<body> added = first;
  added.push_back({6, {5}});
  EXPECT_EQ(bodies(), added);
  EXPECT_EQ(kinc_db::nrigb, 3);
  EXPECT_EQ(kinc_db::nrign, 4);
  EXPECT_TRUE(tk::has_line(deck.listing(), "   Kept Rigid Bodies Data from the previous strategy"));

  rigid_bodies_test_read_block(actio);
  EXPECT_EQ(bodies(), (std::vector<body>{{9, {8}}}));
  EXPECT_EQ(kinc_db::nrigb, 1);
  EXPECT_EQ(kinc_db::nrign, 1);
}

TEST(RigidBodies, BlockErrorsStop) {
  const std::pair<const char*, const char*> rows[] = {
      {"SLAVE SET 'NONE' MASTER=3\n", "Kinematic constraints: Set not found"},
      {"0 3\n", "Kinematic constraints: invalid data"},
  };
  for (const auto& [card, message] : rows) {
    tk::card_deck deck(std::string("RIGIDB\n") + card + "END_RIGIDB\n");
    std::string actio = "NEW";
    const auto st = tk::catch_stop([&] { rigid_bodies_test_read_block(actio); });
    EXPECT_TRUE(st.stopped) << card;
    EXPECT_EQ(st.message, message) << card;
  }
}

// Without rotational degrees of freedom: the body's nodes are coded on the
// master and become dependent nodes that only translate with it. A node
// already coded by an earlier body stays with that body.
TEST(RigidBodies, BodyOverANodeSetBecomesDependentNodes) {
  tk::card_deck deck(
      "RIGIDB\n"
      "SLAVE SET 'BODY' MASTER=10\n"
      "SLAVE=30 MASTER=50\n"
      "END_RIGIDB\n");
  rigid_bodies_test_node_set("BODY", {40, 10, 20, 30});
  std::string actio = "NEW";
  rigid_bodies_test_read_block(actio);
  mesh({10, 20, 30, 40, 50}, {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {5, 5, 5}}, 3, 3);
  numbered();

  EXPECT_EQ(count_lines(deck.listing(), " WARNING, set NEULR=1 if Rigid Bodies may ROTATE "), 2);
  EXPECT_EQ(kinc_db::nrign, 3);
  EXPECT_EQ(kinc_db::ndepd, 3);
  // In ascending internal number, whatever the order of the set.
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(kinc_db::nndpd(1, k), k + 1);
    EXPECT_EQ(kinc_db::nndpd(2, k), 1);
  }
  EXPECT_EQ(node_codes(1), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(node_codes(5), (std::vector<int>{4, 5, 6}));
  for (int n = 2; n <= 4; ++n) {
    const int k0 = 3 * (n - 2);
    EXPECT_EQ(node_codes(n), (std::vector<int>{-(k0 + 1), -(k0 + 2), -(k0 + 3)})) << n;
    for (int a = 1; a <= 3; ++a) {
      EXPECT_EQ(masters(k0 + a), (std::vector<int>{a})) << n;
      EXPECT_EQ(factors(k0 + a), (std::vector<double>{1.0})) << n;
    }
  }

  // The lever arms are set when the masses are lumped; then the nodes
  // follow the master's translation.
  rigbdc(ndp_db::nndp);
  npo_db::coora(1, 1) = 1.0;
  npo_db::coora(2, 1) = -1.0;
  fixdpd(npo_db::coora, npo_db::euler);
  const double moved[3][3] = {{2, -1, 0}, {1, 1, 0}, {1, -1, 3}};
  for (int n = 2; n <= 4; ++n)
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(npo_db::coora(a, n), moved[n - 2][a - 1]) << n << " " << a;
}

// With nodal systems: the master goes to the centre of mass with the
// principal axes (here the global ones: the moments about x, y, z are 2, 4
// and 6), the lever arms and rotation factors are set from there, and a
// 90-degree turn of the master about z turns the body with it.
TEST(RigidBodies, MasterTakesTheCentreOfMassAndTheBodyTurnsWithIt) {
  tk::card_deck deck("RIGIDB\nSLAVE SET 'BODY' MASTER=10\nEND_RIGIDB\n");
  rigid_bodies_test_node_set("BODY", {20, 30, 40, 50});
  std::string actio = "NEW";
  rigid_bodies_test_read_block(actio);
  mesh({10, 20, 30, 40, 50}, {{5, 5, 5}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}}, 3, 6);
  ctrl_db::neulr = 9;
  npo_db::euler.allocate(9, 5);
  numbered();
  EXPECT_TRUE(npo_db::naeul(1));
  EXPECT_EQ(node_codes(1), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(node_codes(2), (std::vector<int>{-1, -2, -3, 0, 0, 0}));  // no system of its own
  EXPECT_EQ(masters(2), (std::vector<int>{2, 4, 5, 6}));

  const double m[5] = {0, 2, 2, 1, 1};
  for (int n = 1; n <= 5; ++n)
    for (int i = 1; i <= 6; ++i) npo_db::emass(i, n) = i <= 3 ? m[n - 1] : 0.0;
  rigidb("RIGBDY");
  for (int a = 1; a <= 3; ++a) {
    EXPECT_NEAR(npo_db::coora(a, 1), 0.0, 1e-15) << a;
    EXPECT_NEAR(npo_db::coord(a, 1), 0.0, 1e-15) << a;  // placed before the first step
  }
  // The principal axes may come with either sign; the factors below are
  // worked out for the global axes themselves.
  for (int i = 1; i <= 9; ++i) {
    const double unit = (i == 1 || i == 5 || i == 9) ? 1.0 : 0.0;
    EXPECT_NEAR(std::abs(npo_db::euler(i, 1)), unit, 1e-12) << i;
    npo_db::euler(i, 1) = unit;
  }
  rigbdc(ndp_db::nndp);
  // Node 20 at (1, 0, 0) and node 40 at (0, 1, 0) from the master.
  expect_near(factors(1), {1, 0, 0, 0}, "20 x");
  expect_near(factors(2), {1, 0, 0, 1}, "20 y");
  expect_near(factors(3), {1, 0, -1, 0}, "20 z");
  expect_near(factors(7), {1, 0, 0, -1}, "40 x");
  expect_near(factors(9), {1, 1, 0, 0}, "40 z");

  const double turn[3] = {0.0, 0.0, std::numbers::pi / 2};
  actrot(npo_db::euler.ptr(1, 1), turn);
  fixdpd(npo_db::coora, npo_db::euler);
  const double turned[4][3] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};
  for (int n = 2; n <= 5; ++n)
    for (int a = 1; a <= 3; ++a) EXPECT_NEAR(npo_db::coora(a, n), turned[n - 2][a - 1], 1e-15) << n << " " << a;
}

TEST(RigidBodies, LabelThatIsNotANodeStops) {
  for (const auto& [card, message] : {std::pair{"SLAVE=99 MASTER=1\n", "RIGIDB: slave node 99 not found"},
                                      std::pair{"SLAVE=2 MASTER=98\n", "RIGIDB: master node 98 not found"}}) {
    tk::card_deck deck(std::string("RIGIDB\n") + card + "END_RIGIDB\n");
    std::string actio = "NEW";
    rigid_bodies_test_read_block(actio);
    mesh({1, 2}, {{0, 0, 0}, {1, 0, 0}}, 2, 2);
    const auto st = tk::catch_stop([] { eqnums("NEW"); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, message);
  }
}

// A dependent pair whose slave is a body node takes the node over (the last
// declaration wins): the body keeps its other node, the counts shrink to
// the nodes placed, and the hanging node's column moves up behind them.
TEST(RigidBodies, DependentPairTakesOverABodyNode) {
  tk::card_deck deck("RIGIDB\nSLAVE SET 'BODY' MASTER=10\nEND_RIGIDB\n");
  rigid_bodies_test_node_set("BODY", {20, 30});
  std::string actio = "NEW";
  rigid_bodies_test_read_block(actio);
  mesh({10, 20, 30, 50, 60}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 4, 0}, {0, 1, 0}}, 2, 2);
  ndp_db::nndp = 1;
  ndp_db::ndpdat.allocate(2, 1);
  ndp_db::ndpdat(1, 1) = 30;
  ndp_db::ndpdat(2, 1) = 50;
  kinc_db::naris = 1;
  nar_db::nardat.allocate(3, 1);
  nar_db::nardat(1, 1) = 60;
  nar_db::nardat(2, 1) = 10;
  nar_db::nardat(3, 1) = 50;
  const auto st = tk::catch_stop([] { eqnums("NEW"); });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_NE(st.screen.find(" WARNING: Found DOFs already declared as Slave -->      2 DOFs redefined"),
            std::string::npos);
  EXPECT_EQ(kinc_db::ndepd, 2);
  EXPECT_EQ(kinc_db::nrign, 1);
  const int cols[3][3] = {{3, 4, 0}, {2, 1, 0}, {5, 1, 4}};
  for (int k = 1; k <= 3; ++k)
    for (int r = 1; r <= (k == 3 ? 3 : 2); ++r) EXPECT_EQ(kinc_db::nndpd(r, k), cols[k - 1][r - 1]) << k << " " << r;

  rigbdc(ndp_db::nndp);
  place_all({{1, 1}, {9, 9}, {9, 9}, {1, 5}, {9, 9}});
  fixdpd(npo_db::coora, npo_db::euler);
  arisfi(kinc_db::naris, npo_db::coora, kinc_db::nndpd.ptr(1, kinc_db::ndepd + 1), npo_db::euler);
  const double want[5][2] = {{1, 1}, {2, 1}, {3, 1}, {1, 5}, {1, 2}};
  for (int n = 1; n <= 5; ++n)
    for (int a = 1; a <= 2; ++a) EXPECT_EQ(npo_db::coora(a, n), want[n - 1][a - 1]) << n << " " << a;
}
