// Linear constraints between degrees of freedom: the NESCVN block (defaults,
// set constraints, ADD, input errors) and the slave declarations of the
// first constraint pass with their consistency stops.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "input/c_input.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/eqnums.h"
#include "mainp/nes_db.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using entry = std::tuple<int, int, double>;

std::vector<entry> entries() {
  std::vector<entry> v;
  for (int i = 1; i <= nes_db::nnes; ++i) {
    const nes_db::nes_data& e = nes_db::nesdat(i);
    v.emplace_back(e.node, e.ndof, e.factor);
  }
  return v;
}

void node_set(const std::string& name, std::vector<int> labels) {
  std::unique_ptr<nsets_db::nset> ns;
  nsets_db::ns_ini(ns);
  nsets_db::put_nsname(*ns, name);
  for (int l : labels) nsets_db::add_at_end(*ns, l);
  nsets_db::add_ns_at_end(std::move(ns));
}

// Reads the opening card, as the strategy input does, then the block.
void read_block(std::string& actio, int iwrit = 0) {
  c_input::listen("INPDAT");
  nes_db::reasd0(iwrit, actio);
}

// Nodes with the given labels, every degree of freedom active.
void mesh(std::vector<int> labels, int ndofn) {
  ctrl_db::npoin = int(labels.size());
  ctrl_db::ndofn = ndofn;
  npo_db::label.allocate(ctrl_db::npoin);
  for (int i = 1; i <= ctrl_db::npoin; ++i) npo_db::label(i) = labels[std::size_t(i) - 1];
  npo_db::ifpre.allocate(ndofn, ctrl_db::npoin);
}

}  // namespace

TEST(LinearConstraints, BlockWithDefaultsSetsAndAdd) {
  tk::card_deck deck(
      "NESCVN\n"
      "CONNOD=5 CONDOF=3 INDNOD=6\n"
      "INDNOD=7 INDDOF=1 FACTOR=-2\n"
      "CONNOD SET 'EDGE' CONDOF=2\n"
      "INDNOD=11 FACTOR=0.25\n"
      "INDNOD=20 INDDOF=1\n"
      "END_NESCVN\n"
      "NESCVN ADD\n"
      "CONNOD=30 CONDOF=1 INDNOD=31\n"
      "END_NESCVN\n"
      "NESCVN\n"
      "CONNOD=40 CONDOF=1\n"
      "INDNOD=41 FACTOR=3\n"
      "END_NESCVN\n");
  // Node 11 is a master with the slave's dof: it stays a master. Node 20 is
  // a master of another dof: it is also a slave.
  node_set("EDGE", {10, 11, 20, 12});
  std::string actio = "NSTRA0";
  read_block(actio, 1);
  EXPECT_EQ(actio, "NSTRA1");
  const std::vector<entry> first{{5, 3, 0.0},   {6, 3, 1.0},   {7, 1, -2.0},  {10, 2, 0.0}, {11, 2, 0.25},
                                 {20, 1, 1.0},  {20, 2, 0.0},  {11, 2, 0.25}, {20, 1, 1.0}, {12, 2, 0.0},
                                 {11, 2, 0.25}, {20, 1, 1.0}};
  EXPECT_EQ(entries(), first);
  EXPECT_EQ(nes_db::nnes, 12);
  const auto l = deck.listing();
  for (const char* line : {"     ***** SLAVE D.O.F. DATA *****", "   Slave  DOF  Master  DOF  Factor",
                           "       5    3", "                    6    3  0.1000E+01",
                           "                    7    1 -0.2000E+01",
                           "SET EDGE                              2"})
    EXPECT_TRUE(tk::has_line(l, line)) << line;

  // ADD keeps the earlier constraints, in order.
  read_block(actio);
  std::vector<entry> added = first;
  added.insert(added.end(), {{30, 1, 0.0}, {31, 1, 1.0}});
  EXPECT_EQ(entries(), added);
  EXPECT_TRUE(tk::has_line(deck.listing(), " Previous NESCV definitions are kept"));

  // Without ADD the table starts again.
  read_block(actio);
  EXPECT_EQ(entries(), (std::vector<entry>{{40, 1, 0.0}, {41, 1, 3.0}}));
}

TEST(LinearConstraints, AddInTheFirstStrategyAndASetWithoutSlaves) {
  tk::card_deck deck(
      "NESCVN ADD\n"
      "CONNOD SET 'PAIR' CONDOF=1 INDNOD=2\n"
      "INDNOD=3\n"
      "CONNOD=8 CONDOF=1 INDNOD=9\n"
      "END_NESCVN\n");
  node_set("PAIR", {2, 3});
  nes_db::nesdat.allocate(2);
  nes_db::nesdat(1) = {1, 1, 0.0};
  nes_db::nesdat(2) = {2, 1, 1.0};
  nes_db::nnes = 2;
  std::string actio = "NEW";
  read_block(actio);
  EXPECT_EQ(actio, "NEW");
  // The set gives no slave: that constraint is left out with a warning.
  EXPECT_EQ(entries(), (std::vector<entry>{{8, 1, 0.0}, {9, 1, 1.0}}));
  EXPECT_TRUE(tk::has_line(deck.listing(), " WARNING: Set PAIR gives no slave node, constraint ignored"));
}

TEST(LinearConstraints, InputErrorsStop) {
  struct row {
    const char* cards;
    const char* message;
  };
  const row rows[] = {
      {"CONDOF=1 INDNOD=2\n", "REASD0: CONNOD expected .......... "},
      {"CONNOD=1 INDNOD=2\n", "REASD0: CONDOF is compulsory  .... "},
      {"CONNOD=1 CONDOF=1\n", "REASD0: INDNOD expected .......... "},
      // The next constraint where the first master should be.
      {"CONNOD=1 CONDOF=1\nCONNOD=2 CONDOF=1 INDNOD=3\n", "REASD0: INDNOD expected .......... "},
      {"CONNOD=1 CONDOF=1 INDNOD=2 FACTOR=0\n", "REASD0: FACTOR must not be 0 ..... "},
      {"CONNOD SET 'NONE' CONDOF=1 INDNOD=2\n", "Intime: Set not found "},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    tk::card_deck deck(std::string("NESCVN\n") + r.cards + "END_NESCVN\n");
    std::string actio = "NEW";
    const auto st = tk::catch_stop([&] { read_block(actio); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, trim(r.message));
  }
}

TEST(LinearConstraints, SlaveDeclarations) {
  tk::card_deck deck(
      "NESCVN\n"
      "CONNOD=30 CONDOF=2 INDNOD=20 FACTOR=0.5\n"
      "INDNOD=40 INDDOF=1 FACTOR=0.5\n"
      "CONNOD=10 CONDOF=1\n"
      "INDNOD=20\n"
      "END_NESCVN\n");
  std::string actio = "NEW";
  read_block(actio);
  mesh({10, 20, 30, 40}, 2);
  outp_db::iwrit = 1;
  pass_ivec npsdf, nesdf;
  pass_rvec ftsdf;
  npsdf(1) = 1;
  int nescv = -1;
  const auto st = tk::catch_stop([&] { reasdf(nescv, npsdf, nesdf, ftsdf); });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(nescv, 2);
  EXPECT_EQ(npo_db::ifpre(2, 3), -1);
  EXPECT_EQ(npo_db::ifpre(1, 1), -2);
  EXPECT_EQ(npo_db::ifpre(2, 2), 0);  // masters keep their codes
  EXPECT_EQ(npsdf.get(2), 3);
  EXPECT_EQ(npsdf.get(3), 4);
  EXPECT_EQ(nesdf.get(1), 22);  // node 2 (label 20), dof 2
  EXPECT_EQ(nesdf.get(2), 41);
  EXPECT_EQ(nesdf.get(3), 21);  // the slave's dof
  EXPECT_EQ(ftsdf.get(1), 0.5);
  EXPECT_EQ(ftsdf.get(3), 1.0);
  const auto l = deck.listing();
  EXPECT_TRUE(tk::has_line(l, "     Slave D.O.F. Data"));
  EXPECT_TRUE(tk::has_line(l, "      30    2"));
  EXPECT_TRUE(tk::has_line(l, "                   40    1  0.5000E+00"));
}

TEST(LinearConstraints, InconsistentDeclarationsStop) {
  struct row {
    const char* cards;
    const char* line;
    const char* message;
  };
  const row rows[] = {
      // The same slave twice.
      {"CONNOD=3 CONDOF=2 INDNOD=2\nCONNOD=3 CONDOF=2 INDNOD=4\n", " DOF already declared slave: NODE     3 DOF 2",
       "REASDF: Non consistent declaration "},
      // A master that an earlier constraint made a slave.
      {"CONNOD=3 CONDOF=2 INDNOD=2\nCONNOD=4 CONDOF=1 INDNOD=3 INDDOF=2\n", " MASTER DOF not valid Node     3 dof 2",
       "REASDF: Non consistent declaration "},
      // Labels that are not nodes, and a degree of freedom the nodes lack.
      {"CONNOD=77 CONDOF=1 INDNOD=2\nCONNOD=3 CONDOF=1 INDNOD=4\n", nullptr, "REASDF: slave node 77 not found"},
      {"CONNOD=3 CONDOF=1 INDNOD=2\nINDNOD=88\n", nullptr, "REASDF: master node 88 not found"},
      {"CONNOD=3 CONDOF=3 INDNOD=2\n", nullptr, "REASDF: slave DOF 3 of node 3 out of range"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    tk::card_deck deck(std::string("NESCVN\n") + r.cards + "END_NESCVN\n");
    std::string actio = "NEW";
    read_block(actio);
    mesh({1, 2, 3, 4}, 2);
    pass_ivec npsdf, nesdf;
    pass_rvec ftsdf;
    npsdf(1) = 1;
    int nescv = 0;
    const auto st = tk::catch_stop([&] { reasdf(nescv, npsdf, nesdf, ftsdf); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, trim(r.message));
    if (r.line) {
      EXPECT_TRUE(tk::has_line(deck.listing(), r.line));
    }
  }
}
