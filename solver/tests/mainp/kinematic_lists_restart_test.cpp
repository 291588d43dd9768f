// The kinematic input lists in the restart file and their purge after a
// change of the node set: the records of the list section, byte for byte,
// a read-back that rebuilds the constraints, the velocity sets, the tied
// and the sliding nodes, the hanging nodes, the dependent pairs and the
// rigid bodies; and the purge of fixities, linear constraints (dropped whole),
// hanging nodes (a sliding one kept with its mark), dependent pairs,
// velocity sets (first, middle and last set removed with their curves, a
// node taken from the middle of a set) and tied nodes (renumbered through
// the old labels, dropped whole when a node is gone).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/dump_kc.h"
#include "mainp/ifx_db.h"
#include "mainp/kinc_db.h"
#include "mainp/nar_db.h"
#include "mainp/ndp_db.h"
#include "mainp/nes_db.h"
#include "mainp/npo_db.h"
#include "mainp/nsld_db.h"
#include "mainp/rfdp_db.h"
#include "mainp/rve_db.h"
#include "mainp/updlon_kc.h"
#include "restart_section.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

void add_set(const std::string& name, const std::vector<int>& nodes, double factor = 1.0) {
  auto s = std::make_unique<rve_db::rve_set>();
  s->lc = name;
  s->factor = factor;
  s->dspflg = 2;
  for (int n : nodes) {
    auto r = std::make_unique<rve_db::rve_nod>();
    r->node = n;
    r->v[0] = n + 0.25;
    r->v[1] = -n;
    r->v[2] = 7.0;
    rve_db::add_rven(std::move(r), s->head, s->tail);
  }
  s->nrv = int(nodes.size());
  rve_db::add_rves(std::move(s), rve_db::headv, rve_db::tailv);
  auto c = std::make_unique<curv_db::curpar>();
  c->name = name;
  c->dim = 1;
  c->vec.allocate(1);
  curv_db::add_cur(std::move(c), curv_db::headcp, curv_db::tailcp);
}

void add_tie(int slave, std::vector<int> lnods, std::vector<double> rfpar = {0.25, 0.5, -0.1}) {
  auto r = std::make_unique<rfdp_db::rfdp_nod>();
  r->slave = slave;
  r->lnods.allocate(int(lnods.size()));
  for (int k = 1; k <= int(lnods.size()); ++k) r->lnods(k) = lnods[std::size_t(k - 1)];
  r->rfpar.allocate(int(rfpar.size()));
  for (int k = 1; k <= int(rfpar.size()); ++k) r->rfpar(k) = rfpar[std::size_t(k - 1)];
  rfdp_db::add_rfdp(std::move(r), rfdp_db::rfd_head, rfdp_db::rfd_tail);
}

std::vector<std::vector<int>> ties() {
  std::vector<std::vector<int>> v;
  for (const rfdp_db::rfdp_nod* p = rfdp_db::rfd_head.get(); p; p = p->next.get()) {
    std::vector<int> t{p->slave};
    for (int k = 1; k <= p->lnods.size(); ++k) t.push_back(p->lnods(k));
    v.push_back(t);
  }
  return v;
}

std::vector<std::string> set_names() {
  std::vector<std::string> v;
  for (const rve_db::rve_set* s = rve_db::headv.get(); s; s = s->next.get()) v.push_back(s->lc);
  return v;
}

std::vector<std::string> curve_names() {
  std::vector<std::string> v;
  for (const curv_db::curpar* c = curv_db::headcp.get(); c; c = c->next.get()) v.push_back(c->name);
  return v;
}

std::vector<int> nodes_of(const rve_db::rve_set* s) {
  std::vector<int> v;
  for (const rve_db::rve_nod* p = s->head.get(); p; p = p->next.get()) v.push_back(p->node);
  return v;
}

void constraints(const std::vector<nes_db::nes_data>& v) {
  nes_db::nnes = int(v.size());
  nes_db::nesdat.allocate(nes_db::nnes);
  for (int i = 1; i <= nes_db::nnes; ++i) nes_db::nesdat(i) = v[std::size_t(i - 1)];
}

// The payload of a record assembled by hand.
template <class... T>
std::string bytes(T... v) {
  std::string s;
  ((s.append(reinterpret_cast<const char*>(&v), sizeof(v))), ...);
  return s;
}

class KinematicLists : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
  std::string file() const { return deck.dir().file("kc.001"); }
};

}  // namespace

TEST_F(KinematicLists, TheListSectionRecordByRecord) {
  constraints({{8, 2, 0.0}, {4, 1, 0.5}});
  add_set("PULL", {15, 4}, 2.0);
  tk::write_section(file(), [] { dump_kc(0, 1, 0, 2); });
  std::string pull = "PULL";
  pull.resize(30, ' ');
  const std::vector<std::string> expected = {
      bytes(2),                              // L1
      bytes(8, 2, 0.0), bytes(4, 1, 0.5),    // L2
      bytes(0),                              // L4: no dependent pair
      pull + bytes(2.0, 2, 2),               // L6
      bytes(15, 15.25, -15.0), bytes(4, 4.25, -4.0),  // L7: label, ndofn values
      bytes(0, 0),                           // L8: no tied node, not planar
      bytes(0),                              // L11: no sliding node
  };
  const std::vector<int> lengths = tk::record_lengths(file());
  ASSERT_EQ(lengths.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(tk::record_payload(file(), int(k) + 1), expected[k]) << "record " << k + 1;

  nes_db::reset();
  rve_db::reset();
  tk::read_section(file(), [] { rest_kc(0, 1, 0, 2, 2); });
  ASSERT_EQ(nes_db::nnes, 2);
  EXPECT_EQ(nes_db::nesdat(1).node, 8);
  EXPECT_EQ(nes_db::nesdat(1).ndof, 2);
  EXPECT_EQ(nes_db::nesdat(2).factor, 0.5);
  ASSERT_EQ(set_names(), std::vector<std::string>{"PULL"});
  const rve_db::rve_set* s = rve_db::headv.get();
  EXPECT_EQ(s->nrv, 2);
  EXPECT_EQ(s->factor, 2.0);
  EXPECT_EQ(s->dspflg, 2);
  EXPECT_EQ(nodes_of(s), (std::vector<int>{15, 4}));
  EXPECT_EQ(s->tail->node, 4);
  EXPECT_EQ(s->head->v[1], -15.0);
  EXPECT_EQ(rve_db::tailv, s);
}

TEST_F(KinematicLists, HangingDependentAndRigidBodiesInTheListSection) {
  kinc_db::naris = 2;
  nar_db::nardat.allocate(3, 2);
  const int hang[] = {-21, 3, 4, 22, 4, 5};  // the first slides
  for (int k = 0; k < 6; ++k) nar_db::nardat.flat(k) = hang[k];
  ndp_db::nndp = 1;
  ndp_db::ndpdat.allocate(2, 1);
  ndp_db::ndpdat(1, 1) = 30, ndp_db::ndpdat(2, 1) = 31;
  for (int m : {40, 50}) {
    auto b = std::make_unique<ndp_db::rigid_body>();
    b->master = m;
    b->first = m == 40;
    b->nn_slaves = m == 40 ? 2 : 0;
    b->slaves.allocate(b->nn_slaves);
    if (m == 40) b->slaves(1) = 41, b->slaves(2) = 42;
    ndp_db::add_rgb(std::move(b), ndp_db::head_rgb, ndp_db::tail_rgb);
  }
  tk::write_section(file(), [] { dump_kc(2, 0, 2, 3); });
  const std::string t = std::string("\xff\xff\xff\xff", 4), f(4, '\0');
  const std::vector<std::string> expected = {
      bytes(0),                                       // L1
      bytes(-21, 3, 4), bytes(22, 4, 5),              // L3
      bytes(1), bytes(30, 31),                        // L4, L5
      bytes(0) + f,                                   // L8
      bytes(0),                                       // L11
      bytes(40) + t + bytes(2), bytes(41, 42),        // L13, L14
      bytes(50) + f + bytes(0), std::string(),        // L13, L14: an empty record
  };
  ASSERT_EQ(tk::record_lengths(file()).size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(tk::record_payload(file(), int(k) + 1), expected[k]) << "record " << k + 1;

  nar_db::reset();
  ndp_db::reset();
  tk::read_section(file(), [] { rest_kc(2, 0, 2, 3, 3); });
  ASSERT_TRUE(nar_db::nardat.allocated());
  ASSERT_EQ(nar_db::nardat.size(), 6);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(nar_db::nardat.flat(k), hang[k]) << k;
  EXPECT_EQ(ndp_db::nndp, 1);
  EXPECT_EQ(ndp_db::ndpdat(2, 1), 31);
  ASSERT_TRUE(ndp_db::head_rgb);
  EXPECT_EQ(ndp_db::head_rgb->master, 40);
  EXPECT_TRUE(ndp_db::head_rgb->first);
  EXPECT_EQ(ndp_db::head_rgb->slaves(2), 42);
  EXPECT_EQ(ndp_db::tail_rgb->master, 50);
  EXPECT_EQ(ndp_db::tail_rgb->nn_slaves, 0);
  EXPECT_FALSE(ndp_db::tail_rgb->first);
}

TEST_F(KinematicLists, APurgeDropsWhatNamesAVanishedNode) {
  // Nodes 2, 5 and 9 remain; 1, 3, 7 are gone.
  ctrl_db::npoin = 3;
  npo_db::label.allocate(3);
  npo_db::label(1) = 2;
  npo_db::label(2) = 5;
  npo_db::label(3) = 9;
  ctrl_db::echo_chnode = false;

  for (int label : {1, 2, 7, 9}) {
    std::unique_ptr<ifx_db::ifx_nod> r;
    ifx_db::new_ifx(r);
    r->ifix(1) = label;
    ifx_db::add_ifx(std::move(r), ifx_db::head, ifx_db::tail);
  }
  ifx_db::nifx = 4;

  // Three constraints: the middle one names node 3 among its masters.
  constraints({{2, 1, 0.0}, {5, 1, 1.0}, {9, 2, 0.0}, {5, 2, 0.5}, {3, 2, 0.5}, {5, 3, 0.0}, {9, 3, -1.0}});

  // Hanging nodes: the sliding one (-2) stays, the one with side node 7 goes.
  nar_db::nardat.allocate(3, 3);
  const int hang[] = {-2, 5, 9, 5, 7, 9, 9, 2, 5};
  for (int k = 0; k < 9; ++k) nar_db::nardat.flat(k) = hang[k];
  // Dependent pairs: (5, 9) stays, (3, 9) and (9, 1) go.
  ndp_db::nndp = 3;
  ndp_db::ndpdat.allocate(2, 3);
  const int pairs[] = {3, 9, 5, 9, 9, 1};
  for (int k = 0; k < 6; ++k) ndp_db::ndpdat.flat(k) = pairs[k];

  add_set("FIRST", {1, 3});
  add_set("KEEP1", {2, 7, 5});
  add_set("MIDDLE", {7});
  add_set("KEEP2", {9});
  add_set("LAST", {3});
  int naris = 3, nvelr = 5;
  updlon_kc(naris, nvelr, 3);

  EXPECT_EQ(naris, 2);
  ASSERT_EQ(nar_db::nardat.size(), 6);
  const int hang_kept[] = {-2, 5, 9, 9, 2, 5};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(nar_db::nardat.flat(k), hang_kept[k]) << k;
  EXPECT_EQ(ndp_db::nndp, 1);
  ASSERT_EQ(ndp_db::ndpdat.size(), 2);
  EXPECT_EQ(ndp_db::ndpdat(1, 1), 5);
  EXPECT_EQ(ndp_db::ndpdat(2, 1), 9);

  std::vector<int> fixed;
  for (const ifx_db::ifx_nod* p = ifx_db::head.get(); p; p = p->next.get()) fixed.push_back(p->ifix(1));
  EXPECT_EQ(fixed, (std::vector<int>{2, 9}));
  EXPECT_EQ(ifx_db::nifx, 2);
  EXPECT_EQ(ifx_db::tail->ifix(1), 9);

  ASSERT_EQ(nes_db::nnes, 4);
  const int expect_nodes[] = {2, 5, 5, 9};
  const double expect_factors[] = {0.0, 1.0, 0.0, -1.0};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(nes_db::nesdat(i).node, expect_nodes[i - 1]) << i;
    EXPECT_EQ(nes_db::nesdat(i).factor, expect_factors[i - 1]) << i;
  }

  EXPECT_EQ(nvelr, 2);
  EXPECT_EQ(set_names(), (std::vector<std::string>{"KEEP1", "KEEP2"}));
  EXPECT_EQ(curve_names(), (std::vector<std::string>{"KEEP1", "KEEP2"}));
  const rve_db::rve_set* k1 = rve_db::headv.get();
  EXPECT_EQ(nodes_of(k1), (std::vector<int>{2, 5}));
  EXPECT_EQ(k1->nrv, 2);
  EXPECT_EQ(k1->tail->node, 5);
  EXPECT_EQ(k1->head->next->v[0], 5.25);
  EXPECT_EQ(rve_db::tailv->lc, "KEEP2");

  // A constraint naming a vanished slave goes too; with none left the
  // table is released.
  constraints({{3, 1, 0.0}, {2, 1, 1.0}});
  updlon_kc(naris, nvelr, 3);
  EXPECT_EQ(nes_db::nnes, 0);
  EXPECT_FALSE(nes_db::nesdat.allocated());
}

TEST_F(KinematicLists, TiedAndSlidingNodesInTheListSection) {
  ctrl_db::ndime = 3;
  rfdp_db::planar = false;  // six master slots in 3-D
  add_tie(7, {1, 2, 3, 0, 5, 6}, {0.1, 0.2, 0.3});
  add_tie(9, {3, 2, 1, -1, 4, 8});
  nsld_db::nnsld = 2;
  nsld_db::nsldat.allocate(2, 2);
  nsld_db::nsldfg.allocate(3, 2);
  nsld_db::nsldat(1, 1) = 11, nsld_db::nsldat(2, 1) = 12, nsld_db::nsldat(1, 2) = 13, nsld_db::nsldat(2, 2) = 14;
  nsld_db::nsldfg(1, 1) = true, nsld_db::nsldfg(3, 2) = true;
  tk::write_section(file(), [] { dump_kc(0, 0, 0, 6); });
  const std::string t = std::string("\xff\xff\xff\xff", 4), f(4, '\0');
  const std::vector<std::string> expected = {
      bytes(0),                                    // L1
      bytes(0),                                    // L4
      bytes(2) + f,                                // L8: two ties, not planar
      bytes(7, 1, 2, 3, 0, 5, 6), bytes(0.1, 0.2, 0.3),       // L9, L10
      bytes(9, 3, 2, 1, -1, 4, 8), bytes(0.25, 0.5, -0.1),    // L9, L10
      bytes(2),                                    // L11
      bytes(11, 12) + t + f + f, bytes(13, 14) + f + f + t,  // L12
  };
  ASSERT_EQ(tk::record_lengths(file()).size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(tk::record_payload(file(), int(k) + 1), expected[k]) << "record " << k + 1;

  const auto before = ties();
  rfdp_db::reset();
  nsld_db::reset();
  tk::read_section(file(), [] { rest_kc(0, 0, 0, 6, 3); });
  EXPECT_EQ(ties(), before);
  EXPECT_EQ(rfdp_db::nrfdp, 2);
  EXPECT_FALSE(rfdp_db::planar);
  EXPECT_EQ(rfdp_db::rfd_tail->slave, 9);
  EXPECT_EQ(rfdp_db::rfd_head->rfpar(3), 0.3);
  ASSERT_EQ(nsld_db::nnsld, 2);
  EXPECT_EQ(nsld_db::nsldat(1, 2), 13);
  EXPECT_EQ(nsld_db::nsldat(2, 1), 12);
  EXPECT_TRUE(nsld_db::nsldfg(1, 1));
  EXPECT_FALSE(nsld_db::nsldfg(2, 1));
  EXPECT_TRUE(nsld_db::nsldfg(3, 2));
  EXPECT_FALSE(nsld_db::nsldfg(1, 2));
}

TEST_F(KinematicLists, TiedNodesFollowTheRenumbering) {
  // Old internal numbers 1..5 were the labels 10, 20, 30, 40, 50; the new
  // table holds 20, 40, 50 (internal 1, 2, 3).
  npo_db::oldlb = ivec(5);
  for (int k = 1; k <= 5; ++k) npo_db::oldlb(k) = 10 * k;
  ctrl_db::npoin = 3;
  npo_db::label = ivec(3);
  npo_db::label(1) = 20, npo_db::label(2) = 40, npo_db::label(3) = 50;
  ctrl_db::echo_chnode = false;
  rfdp_db::planar = false;
  add_tie(2, {4, 5, 2, 0, 0, 0});    // kept: 20 -> 1, masters 40 50 20, absent slots stay
  add_tie(4, {2, 3, 5, 0, 0, 0});    // a master (30) is gone
  add_tie(1, {2, 4, 5, 0, 0, 0});    // the slave (10) is gone
  add_tie(5, {4, 2, 5, -1, 7, 9});   // an element still to be fetched: its set and element stay
  add_tie(4, {2, 5, 4, 0, 3, 0});    // a patch node (30) is gone
  int naris = 0, nvelr = 0;
  updlon_kc(naris, nvelr, 3);
  EXPECT_EQ(ties(), (std::vector<std::vector<int>>{{1, 2, 3, 1, 0, 0, 0}, {3, 2, 1, 3, -1, 7, 9}}));
  EXPECT_EQ(rfdp_db::nrfdp, 2);
  EXPECT_EQ(rfdp_db::rfd_tail->slave, 3);
}
