// Fixities: the BOUNDARY_CONDITIONS block (node and set cards, replaced
// records, ADD, cancelled prescribed velocities), the list operations, the
// codes set at a numbering, the restart section and the time a large clamp
// set takes to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "mainp/ctrl_db.h"
#include "mainp/ifx_db.h"
#include "mainp/npo_db.h"
#include "mainp/nrem_db.h"
#include "mainp/nsets_db.h"
#include "mainp/rve_db.h"
#include "restart_section.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

bool has_line(const std::vector<std::string>& l, const std::string& s) {
  return std::find(l.begin(), l.end(), s) != l.end();
}

void node_set(const std::string& name, std::vector<int> labels) {
  std::unique_ptr<nsets_db::nset> ns;
  nsets_db::ns_ini(ns);
  nsets_db::put_nsname(*ns, name);
  for (int l : labels) nsets_db::add_at_end(*ns, l);
  nsets_db::add_ns_at_end(std::move(ns));
}

// The records of the list: label and the first n codes.
std::vector<std::vector<int>> records(int n) {
  std::vector<std::vector<int>> v;
  for (const ifx_db::ifx_nod* p = ifx_db::head.get(); p; p = p->next.get()) {
    std::vector<int> r;
    for (int i = 1; i <= n + 1; ++i) r.push_back(p->ifix(i));
    v.push_back(r);
  }
  return v;
}

// Reads the opening card, as the strategy input does, then the block.
void read_block(int iwrit, int ndofn, std::string& actio, bool rot_free = false, int nvelr = 0) {
  c_input::listen("INPDAT");
  fixva0(iwrit, 3, ndofn, actio, rot_free, nvelr);
}

void add_fixity(std::vector<int> f) {
  std::unique_ptr<ifx_db::ifx_nod> r;
  ifx_db::new_ifx(r);
  for (int i = 1; i <= int(f.size()); ++i) r->ifix(i) = f[i - 1];
  ifx_db::add_ifx(std::move(r), ifx_db::head, ifx_db::tail);
  ++ifx_db::nifx;
}

}  // namespace

TEST(Fixities, BlockOfNodeAndSetCards) {
  tk::card_deck deck(
      "BOUNDARY_CONDITIONS\n"
      "7 1 0 1\n"
      "SET 'EDGE' 1 1 0\n"
      "SET 'CORNER' 0 0 1\n"
      "7 1 1 1\n"
      "END_BOUNDARY_CONDITIONS\n"
      "BOUNDARY_CONDITIONS ADD\n"
      "2 0 0 0\n"
      "9 1 1 1\n"
      "END_BOUNDARY_CONDITIONS\n"
      "BOUNDARY_CONDITIONS\n"
      "5 1 1 1\n"
      "END_BOUNDARY_CONDITIONS\n");
  node_set("EDGE", {3, 2, 1});
  node_set("CORNER", {1});
  std::string actio = "NSTRA0";
  read_block(1, 3, actio);
  EXPECT_EQ(actio, "NSTRA1");
  EXPECT_EQ(ifx_db::nd1, 3);
  // A node named again keeps the later codes and moves to the end.
  EXPECT_EQ(records(3), (std::vector<std::vector<int>>{{3, 1, 1, 0}, {2, 1, 1, 0}, {1, 0, 0, 1}, {7, 1, 1, 1}}));
  EXPECT_EQ(ifx_db::nifx, 4);
  EXPECT_EQ(ifx_db::tail->ifix(1), 7);
  auto l = deck.listing();
  EXPECT_TRUE(has_line(l, " B O U N D A R Y  C O N D I T I O N S"));
  EXPECT_TRUE(has_line(l, "     Node   XYZABG"));
  EXPECT_TRUE(has_line(l, "         3   110"));
  EXPECT_TRUE(has_line(l, " Warning. At node         1 previously prescribed "));
  EXPECT_TRUE(has_line(l, "boundary conditions overwritten."));
  EXPECT_FALSE(has_line(l, " Kept Boundary Conditions from the previous strategy."));

  // ADD keeps the records; a replaced one moves to the end.
  read_block(0, 3, actio);
  EXPECT_EQ(records(3),
            (std::vector<std::vector<int>>{{3, 1, 1, 0}, {1, 0, 0, 1}, {7, 1, 1, 1}, {2, 0, 0, 0}, {9, 1, 1, 1}}));
  EXPECT_EQ(ifx_db::nifx, 5);
  EXPECT_TRUE(has_line(deck.listing(), " Kept Boundary Conditions from the previous strategy."));

  // Without ADD the list starts again.
  std::string other = "NSTRA2";
  read_block(0, 3, other);
  EXPECT_EQ(other, "NSTRA2");
  EXPECT_EQ(records(3), (std::vector<std::vector<int>>{{5, 1, 1, 1}}));
  EXPECT_EQ(ifx_db::nifx, 1);
}

TEST(Fixities, RotationFreeCodeAndTwoDimensions) {
  tk::card_deck deck(
      "BOUNDARY_CONDITIONS\n"
      "4 1 0 1 3\n"
      "END_BOUNDARY_CONDITIONS\n");
  std::string actio = "NEW";
  c_input::listen("INPDAT");
  fixva0(1, 2, 3, actio, true, 0);
  EXPECT_EQ(actio, "NEW");
  EXPECT_EQ(ifx_db::nd1, 4);
  EXPECT_EQ(records(4), (std::vector<std::vector<int>>{{4, 1, 0, 1, 3}}));
  const auto l = deck.listing();
  EXPECT_TRUE(has_line(l, "     Node   XYA"));
  EXPECT_TRUE(has_line(l, "         4   1013"));
}

TEST(Fixities, NewFixitiesCancelPrescribedVelocities) {
  tk::card_deck deck(
      "BOUNDARY_CONDITIONS\n"
      "SET 'TOP' 0 1 1\n"
      "END_BOUNDARY_CONDITIONS\n");
  node_set("TOP", {5, 6});
  // Two sets; node 5 twice in the first (only its first entry is touched).
  std::vector<std::vector<std::pair<int, std::array<double, 6>>>> sets = {
      {{5, {1, 0, 2}}, {5, {3, 3, 3}}, {8, {1, 1, 1}}}, {{6, {0, 4, 0}}}};
  for (auto& nodes : sets) {
    auto s = std::make_unique<rve_db::rve_set>();
    for (auto& [label, v] : nodes) {
      auto n = std::make_unique<rve_db::rve_nod>();
      n->node = label;
      n->v = v;
      rve_db::add_rven(std::move(n), s->head, s->tail);
      ++s->nrv;
    }
    rve_db::add_rves(std::move(s), rve_db::headv, rve_db::tailv);
  }
  std::string actio = "NEW";
  read_block(0, 3, actio, false, 2);
  const rve_db::rve_nod* n5 = rve_db::headv->head.get();
  EXPECT_EQ(n5->v, (std::array<double, 6>{0, 0, 0}));
  EXPECT_EQ(n5->next->v, (std::array<double, 6>{3, 3, 3}));
  EXPECT_EQ(n5->next->next->v, (std::array<double, 6>{1, 1, 1}));
  EXPECT_EQ(rve_db::tailv->head->v, (std::array<double, 6>{0, 0, 0}));
  const auto l = deck.listing();
  EXPECT_TRUE(has_line(l, " Warning. Node:         5, DOF: 1 released."));
  EXPECT_TRUE(has_line(l, " Warning. Node:         5, DOF: 3 fixed."));
  EXPECT_TRUE(has_line(l, " Warning. Node:         6, DOF: 2 fixed."));
  EXPECT_EQ(std::count(l.begin(), l.end(), " Previously prescribed velocity cancelled."), 3);
}

// Nodes of the last remeshing get the codes their dependency nodes share.
TEST(Fixities, RemeshedNodesInherit) {
  tk::card_deck deck(
      "BOUNDARY_CONDITIONS\n"
      "1 1 1 0\n"
      "2 1 0 0\n"
      "3 0 0 1\n"
      "7 1 1 1\n"
      "END_BOUNDARY_CONDITIONS\n");
  ctrl_db::npoin = 7;
  npo_db::label.allocate(7);
  for (int i = 1; i <= 7; ++i) npo_db::label(i) = i;
  // (node, dependency nodes), internal numbers.
  const std::vector<std::pair<int, std::array<int, 4>>> kept = {
      {5, {1, 2, 0, 0}},  // new: (1 1 0) and (1 0 0) give (1 0 0)
      {6, {4, 0, 0, 0}},  // new, no dependency node with a record: all free
      {3, {0, 1, 0, 2}},  // (1 0 0) replaces (0 0 1) in place
      {2, {1, 2, 0, 0}},  // (1 0 0) as it has: left alone
      {7, {1, 0, 0, 0}},  // (1 1 0) replaces (1 1 1)
  };
  for (const auto& [n, deps] : kept) {
    auto* r = new nrem_db::nrem_nod;
    r->ipoin = n;
    for (int j = 1; j <= 4; ++j) r->color_dep(j) = deps[j - 1];
    nrem_db::add_nrem(r, nrem_db::head_nrem, nrem_db::tail_nrem);
  }
  auto s = std::make_unique<rve_db::rve_set>();
  for (auto [label, v] : std::vector<std::pair<int, std::array<double, 6>>>{{5, {2, 3, 0}}, {6, {0, 0, 4}}}) {
    auto n = std::make_unique<rve_db::rve_nod>();
    n->node = label;
    n->v = v;
    rve_db::add_rven(std::move(n), s->head, s->tail);
  }
  rve_db::add_rves(std::move(s), rve_db::headv, rve_db::tailv);

  std::string actio = "NEW";
  read_block(1, 3, actio, false, 1);
  EXPECT_EQ(records(3), (std::vector<std::vector<int>>{
                            {1, 1, 1, 0}, {2, 1, 0, 0}, {3, 1, 0, 0}, {7, 1, 1, 0}, {5, 1, 0, 0}, {6, 0, 0, 0}}));
  EXPECT_EQ(ifx_db::nifx, 6);
  EXPECT_EQ(rve_db::headv->head->v, (std::array<double, 6>{0, 0, 0}));
  EXPECT_EQ(rve_db::headv->tail->v, (std::array<double, 6>{0, 0, 0}));
  const auto l = deck.listing();
  EXPECT_TRUE(has_line(l, " Warning. Remeshed Node:         5, DOF: 1 fixed."));
  EXPECT_TRUE(has_line(l, " Warning. Remeshed Node:         5, DOF: 2 released."));
  EXPECT_TRUE(has_line(l, " Warning. Remeshed Node:         6, DOF: 3 released."));
  EXPECT_EQ(std::count(l.begin(), l.end(), " Previously prescribed velocity cancelled."), 3);
  EXPECT_TRUE(has_line(l, " Warning. At remeshed node         3 previously prescribed "));
  EXPECT_TRUE(has_line(l, " Warning. At remeshed node         7 previously prescribed "));
  EXPECT_FALSE(has_line(l, " Warning. At remeshed node         2 previously prescribed "));
  EXPECT_TRUE(has_line(l, "         6   000"));
}

TEST(Fixities, UnknownSetStops) {
  tk::card_deck deck("BOUNDARY_CONDITIONS\nSET 'NONE' 1 1 1\nEND_BOUNDARY_CONDITIONS\n");
  std::string actio = "NEW";
  const auto st = tk::catch_stop([&] { read_block(0, 3, actio); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "Intime: Set not found");
  EXPECT_TRUE(has_line(tk::lines_of(deck.dir().file("deck.rsn")), " Set NONE  not found"));
}

TEST(Fixities, ListOperations) {
  tk::card_deck deck("");
  ifx_db::ifx_nod *anter = nullptr, *posic = nullptr;
  bool found = true;
  ifx_db::srch_ifx(ifx_db::head, anter, posic, 3, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(ifx_db::ipos_ifx, 0);
  for (int l : {4, 8, 6}) add_fixity({l, 1});
  ifx_db::srch_ifx(ifx_db::head, anter, posic, 6, found);
  ASSERT_TRUE(found);
  EXPECT_EQ(ifx_db::ipos_ifx, 3);
  EXPECT_EQ(anter->ifix(1), 8);
  ifx_db::del_ifx(ifx_db::head, ifx_db::tail, anter, posic);  // the last: the tail moves back
  EXPECT_EQ(posic, nullptr);
  EXPECT_EQ(ifx_db::tail->ifix(1), 8);
  ifx_db::srch_ifx(ifx_db::head, anter, posic, 9, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(ifx_db::ipos_ifx, 2);
  ifx_db::srch_ifx(ifx_db::head, anter, posic, 4, found);
  EXPECT_EQ(anter, nullptr);
  ifx_db::del_ifx(ifx_db::head, ifx_db::tail, anter, posic);  // the head
  EXPECT_EQ(ifx_db::head->ifix(1), 8);
  EXPECT_EQ(ifx_db::head.get(), ifx_db::tail);
}

TEST(Fixities, CodesAtANumbering) {
  tk::card_deck deck("");
  ctrl_db::npoin = 4;
  npo_db::label.allocate(4);
  for (int i = 1; i <= 4; ++i) npo_db::label(i) = 10 * i;
  imat ifpre(3, 4);
  ifpre(1, 2) = 1;          // no element uses it
  ifpre(2, 2) = 1;
  ifpre(3, 3) = -5;         // a slave
  ifpre(1, 4) = -10000009;  // fixed by an earlier condition
  ifx_db::nd1 = 4;
  add_fixity({30, 1, 1, 1, 7});
  add_fixity({99, 1, 1, 1, 1});  // not a node of the mesh
  add_fixity({20, 0, 1, 1, 0});
  add_fixity({40, 1, 0, 0, 2});
  add_fixity({10, 0, 1, 0, 1});
  int nvfix = 99;
  ivec iffix(4);
  fixval(1, 3, 3, ifpre, nvfix, true, iffix, npo_db::label);
  EXPECT_EQ(nvfix, 4);
  const int want[4][3] = {{0, -10000004, 0}, {0, 1, -10000003}, {-10000001, -10000002, -5}, {-10000009, 0, 0}};
  for (int n = 1; n <= 4; ++n)
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(ifpre(i, n), want[n - 1][i - 1]) << "dof " << i << " node " << n;
  EXPECT_EQ(iffix(3), 7);
  EXPECT_EQ(iffix(2), 0);
  EXPECT_EQ(iffix(4), 2);
  EXPECT_EQ(iffix(1), 1);
  const auto l = deck.listing();
  EXPECT_TRUE(has_line(l, " Boundary Conditions"));
  EXPECT_TRUE(has_line(l, "   Node   XYZABG"));
  EXPECT_TRUE(has_line(l, "     30   1127"));  // the slave dof listed as 2
  EXPECT_TRUE(has_line(l, " WARNING, Node    20 DOF  1 Has been released"));
  EXPECT_TRUE(has_line(l, " WARNING, Node    40 DOF  1 was previously constrained"));
  EXPECT_EQ(deck.run_log().find("99"), std::string::npos);  // skipped silently
  EXPECT_TRUE(ctrl_db::echo_chnode);

  // A free code on a degree of freedom that is already fixed stops.
  add_fixity({40, 0, 0, 0, 0});
  ifpre(1, 4) = -10000009;
  const auto st = tk::catch_stop([&] { fixval(0, 3, 3, ifpre, nvfix, true, iffix, npo_db::label); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "FIXVAL: Inconsistent input data");
  EXPECT_TRUE(has_line(tk::lines_of(deck.dir().file("deck.rsn")), " ERROR, Node    40 DOF  1 was previously constrained"));
  EXPECT_TRUE(ctrl_db::echo_chnode);
}

TEST(Fixities, CountBeyondTheListIsReported) {
  tk::card_deck deck("");
  ctrl_db::npoin = 1;
  npo_db::label.allocate(1);
  npo_db::label(1) = 1;
  imat ifpre(2, 1);
  ifx_db::nd1 = 2;
  add_fixity({1, 1, 1});
  ifx_db::nifx = 3;
  int nvfix = 0;
  ivec iffix(1);
  fixval(0, 2, 2, ifpre, nvfix, false, iffix, npo_db::label);
  EXPECT_EQ(nvfix, 2);
  const auto l = deck.listing();
  EXPECT_TRUE(has_line(l, " FIXVAL: ERROR, Null pointer found!!!  n=        1 nifx=        3"));
  EXPECT_TRUE(has_line(l, " WARNING: Not all fixities were applied."));
}

TEST(Fixities, RestartRoundTrip) {
  tk::card_deck deck("");
  ifx_db::nd1 = 4;
  add_fixity({12, 1, 0, 1, 5});
  add_fixity({3, 0, 0, 1, -2});
  const std::string a = deck.dir().file("a.rst"), b = deck.dir().file("b.rst");
  tk::write_section(a, [] { ifx_db::dump_ifx(); });
  EXPECT_EQ(tk::record_lengths(a), (std::vector<int>{8, 20, 20}));
  ifx_db::reset();
  add_fixity({77, 1});  // replaced by the restart
  tk::read_section(a, [] { ifx_db::rest_ifx(); });
  EXPECT_EQ(ifx_db::nd1, 4);
  EXPECT_EQ(ifx_db::nifx, 2);
  EXPECT_EQ(records(4), (std::vector<std::vector<int>>{{12, 1, 0, 1, 5}, {3, 0, 0, 1, -2}}));
  EXPECT_EQ(ifx_db::tail->ifix(1), 3);
  tk::write_section(b, [] { ifx_db::dump_ifx(); });
  EXPECT_EQ(tk::slurp(a), tk::slurp(b));
}

// A clamp set of 100000 nodes read in one block; then the same set again
// with ADD (every record replaced, with its warning) while a velocity set
// covers the same nodes (every velocity cancelled, with its warning).
TEST(Fixities, LargeClampSet) {
  tk::card_deck deck(
      "BOUNDARY_CONDITIONS\n"
      "SET 'CLAMP' 1 1 1\n"
      "END_BOUNDARY_CONDITIONS\n"
      "BOUNDARY_CONDITIONS ADD\n"
      "SET 'CLAMP' 1 0 1\n"
      "END_BOUNDARY_CONDITIONS\n");
  const int n = 100000;
  std::vector<int> labels(n);
  for (int i = 0; i < n; ++i) labels[i] = 2 * i + 1;
  node_set("CLAMP", labels);

  std::string actio = "NSTRA0";
  // Processor time of this process, so that a loaded machine does not count.
  const std::clock_t t0 = std::clock();
  read_block(0, 3, actio);
  const double secs = double(std::clock() - t0) / CLOCKS_PER_SEC;
  // A search of the list per label would take many seconds here; an
  // unoptimised build with sanitizers is given ten times the margin.
#if defined(__OPTIMIZE__) && !defined(VOSK_BOUNDS_CHECK)
  EXPECT_LT(secs, 0.5);
#else
  EXPECT_LT(secs, 5.0);
#endif
  EXPECT_EQ(ifx_db::nifx, n);

  auto s = std::make_unique<rve_db::rve_set>();
  for (int l : labels) {
    auto p = std::make_unique<rve_db::rve_nod>();
    p->node = l;
    p->v = {0, 0, 1};
    rve_db::add_rven(std::move(p), s->head, s->tail);
  }
  rve_db::add_rves(std::move(s), rve_db::headv, rve_db::tailv);
  read_block(0, 3, actio, false, 1);
  EXPECT_EQ(ifx_db::nifx, n);
  int k = 0;
  for (const ifx_db::ifx_nod* p = ifx_db::head.get(); p; p = p->next.get(), ++k) {
    ASSERT_EQ(p->ifix(1), labels[k]);
    ASSERT_EQ(p->ifix(3), 0);
  }
  EXPECT_EQ(k, n);
  EXPECT_EQ(rve_db::headv->tail->v[2], 0.0);
}
