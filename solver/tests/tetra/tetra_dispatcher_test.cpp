// The TETRA dispatcher and the nodal arrays it builds: activation of the
// nodes and the node adjacency of the nodal-averaged sets, the patches in
// compressed rows, and the order in which the model-wide nodal work and the
// sets' operations run (with spies in place of the operations).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "tetra/ele04_db.h"
#include "tetra/elem04.h"
#include "tetra_fixture.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele04_db;
namespace tk = vosk::testkit;

namespace {

// The calls the spies saw, in order.
std::vector<std::string> calls;

void spy_gaus04(ele04_list& h, const rmat&, int&, bool&, const fvec<double, 3>&, bool) {
  calls.push_back("gaus04 " + std::to_string(h.front().numel));
}
void spy_luma04(ele04_list& h, rmat&, double&) { calls.push_back("luma04 " + std::to_string(h.front().numel)); }
void spy_delt04(int, ele04_list& h, double& d, const rmat&, double) {
  calls.push_back("delt04 " + std::to_string(h.front().numel));
  d = 1.0;
}
void spy_outd04(bool b1, bool b2, int, ele04_set& s, double) {
  calls.push_back("outd04 " + s.sname + (b1 ? " b1" : "") + (b2 ? " b2" : ""));
}
void spy_resv04(ele04_set& s, const rmat&, rmat&, int&, double, bool) {
  calls.push_back("resv04 " + std::to_string(s.elems.front().numel));
}
void spy_resv04e(ele04_set& s, const rmat&, rmat&, double stab) {
  calls.push_back("resv04e " + std::to_string(s.elems.front().numel) + " " + std::to_string(stab));
}
void spy_mase04(ele04_set& s) { calls.push_back("mase04 " + s.sname); }
void spy_dump04(const ele04_set& s) { calls.push_back("dump04 " + s.sname); }
void spy_gaus04n(int npoin, const rmat&) { calls.push_back("gaus04n " + std::to_string(npoin)); }
void spy_resv04n(int npoin, const rmat&, rmat&, int&, double, double stab) {
  calls.push_back("resv04n " + std::to_string(npoin) + " " + std::to_string(stab));
}

class TetraDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    deck = std::make_unique<tk::card_deck>("");  // the run log of a stop; resets the modules
    calls.clear();
    mat_dba::mater& m1 = tk::add_elastic1(1, 210000, 0.3);
    mat_dba::mater& m2 = tk::add_elastic1(2, 70000, 0.3);
    tk::tetra_section(1, &m1);
    tk::tetra_section(2, &m2);
  }
  void TearDown() override { tk::reset_all(); }
  std::unique_ptr<tk::card_deck> deck;
  // Two tetrahedra sharing the face 2 3 4: element 1 (1 2 3 4) and
  // element 2 (2 3 4 5), labels ten times the numbers.
  static void two_tetrahedra() {
    tk::tetra_nodes({10, 20, 30, 40, 50}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}});
  }
  static void spies() {
    ops.gaus04 = &spy_gaus04;
    ops.luma04 = &spy_luma04;
    ops.delt04 = &spy_delt04;
    ops.outd04 = &spy_outd04;
    ops.resv04 = &spy_resv04;
    ops.resv04e = &spy_resv04e;
    ops.mase04 = &spy_mase04;
    ops.dump04 = &spy_dump04;
    ops.gaus04n = &spy_gaus04n;
    ops.resv04n = &spy_resv04n;
  }
  static void run(etask task, double* dtime = nullptr, bool* f1 = nullptr, bool* f2 = nullptr) {
    int istop = 0;
    double ttime = 0.0;
    elem04(task, esets_db::nelms, "", dtime, &ttime, &istop, nullptr, f1, f2, nullptr);
  }
};

}  // namespace

TEST_F(TetraDispatch, TwoTetrahedraSharingAFaceGetSymmetricPatchesInTheOrderMet) {
  two_tetrahedra();
  tk::tetra_set("A", {{1, 2, 3, 4}}, true, 1);
  tk::tetra_set("B", {{2, 3, 4, 5}}, true, 2);
  run(etask::NEW);
  ASSERT_TRUE(built);
  EXPECT_EQ(tk::tetra_patch(1), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(tk::tetra_patch(2), (std::vector<int>{2, 1, 3, 4, 5}));
  EXPECT_EQ(tk::tetra_patch(3), (std::vector<int>{3, 1, 2, 4, 5}));
  EXPECT_EQ(tk::tetra_patch(4), (std::vector<int>{4, 1, 2, 3, 5}));
  EXPECT_EQ(tk::tetra_patch(5), (std::vector<int>{5, 2, 3, 4}));
  const std::vector<int> nn = {4, 5, 5, 5, 4};
  // A node shared by the two sections takes the section of the first
  // element that reached it; node 5 is only in the second.
  const std::vector<int> sec = {1, 1, 1, 1, 2};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(ncc(1, i), nn[std::size_t(i - 1)]) << i;
    EXPECT_EQ(ncc(2, i), sec[std::size_t(i - 1)]) << i;
  }
  EXPECT_EQ(maxnn, 5);
  EXPECT_TRUE(ne.empty());  // the adjacency lives only during the build
  EXPECT_EQ(ncard.size(), 3 * 23);
  for (auto& s : sets) EXPECT_TRUE(s->lside);

  // A second build of the unchanged mesh gives the same tables.
  const ivec ptr = nlptr, nod = nlnod;
  const imat c = ncc;
  run(etask::NSTRA2);
  EXPECT_EQ(std::vector<int>(nlptr.begin(), nlptr.end()), std::vector<int>(ptr.begin(), ptr.end()));
  EXPECT_EQ(std::vector<int>(nlnod.begin(), nlnod.end()), std::vector<int>(nod.begin(), nod.end()));
  EXPECT_EQ(std::vector<int>(ncc.begin(), ncc.end()), std::vector<int>(c.begin(), c.end()));
}

TEST_F(TetraDispatch, APatchHoldsEveryEdgeNeighbour) {
  // A node at the centre of a block of 4 x 4 x 4 cubes of six tetrahedra
  // has 14 edge neighbours; a corner node of the block, on the cubes'
  // diagonal, 7 (three edges, three face diagonals and the body diagonal).
  const tk::tetra_block b(4, 4, 4);
  b.make_nodes();
  tk::tetra_set("BLOCK", b.elems, true);
  run(etask::NEW);
  EXPECT_EQ(ncc(1, b.node(2, 2, 2)), 15);
  EXPECT_EQ(ncc(1, b.node(0, 0, 0)), 8);
  // Every neighbour of a node has the node among its own neighbours.
  for (int i = 1; i <= ctrl_db::npoin; ++i)
    for (int k = nlptr(i) + 1; k < nlptr(i + 1); ++k) {
      const std::vector<int> p = tk::tetra_patch(nlnod(k));
      EXPECT_NE(std::find(p.begin() + 1, p.end(), i), p.end()) << i << " " << nlnod(k);
    }
}

TEST_F(TetraDispatch, ActivationFreesOnlyUnusedCodes) {
  two_tetrahedra();
  tk::tetra_set("A", {{1, 2, 3, 4}}, false);
  npo_db::ifpre(1, 2) = -1;  // fixed
  npo_db::ifpre(2, 2) = 7;
  npo_db::ifpre(3, 2) = 1;
  run(etask::NEW);
  for (int n : {1, 3, 4})
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(npo_db::ifpre(j, n), 0) << n;
  EXPECT_EQ(npo_db::ifpre(1, 2), -1);
  EXPECT_EQ(npo_db::ifpre(2, 2), 7);
  EXPECT_EQ(npo_db::ifpre(3, 2), 1);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(npo_db::ifpre(j, 5), 1);  // no element
  // A model of standard sets only never makes the nodal arrays.
  EXPECT_FALSE(built);
  EXPECT_FALSE(ncc.allocated());
}

TEST_F(TetraDispatch, TheNodalWorkComesBeforeAndAfterTheSets) {
  two_tetrahedra();
  tk::tetra_set("A", {{1, 2, 3, 4}}, true);
  tk::tetra_set("B", {{2, 3, 4, 5}}, false);
  sets[1]->elem(1).numel = 2;
  spies();
  stab = 0.5;
  run(etask::NEW);
  EXPECT_TRUE(calls.empty());

  run(etask::GAUSSC);
  EXPECT_EQ(calls, (std::vector<std::string>{"gaus04 1", "gaus04 2", "gaus04n 5"}));
  calls.clear();
  // The nodal geometry is made once per build.
  run(etask::GAUSSC);
  EXPECT_EQ(calls, (std::vector<std::string>{"gaus04 1", "gaus04 2"}));
  calls.clear();

  run(etask::RESVPL);
  EXPECT_EQ(calls, (std::vector<std::string>{"resv04n 5 0.500000", "resv04e 1 0.500000", "resv04 2"}));
  calls.clear();

  double dt = 5.0;
  bool f1 = false, f2 = false;
  run(etask::OUTDYN, nullptr, &f1, &f2);  // nothing to write
  f2 = true;
  run(etask::OUTDYN, nullptr, &f1, &f2);
  run(etask::INCDLT, &dt);
  run(etask::LUMASS);
  run(etask::WRTPOS);
  run(etask::DUMPIN);
  EXPECT_EQ(calls, (std::vector<std::string>{"outd04 A b2", "outd04 B b2", "delt04 1", "delt04 2", "luma04 1",
                                             "luma04 2", "mase04 A", "mase04 B", "dump04 A", "dump04 B"}));
  calls.clear();

  // Tasks that TETRA sets do not answer.
  for (etask t : {etask::SEARCH, etask::CLOSEF, etask::SURFAC, etask::NODSET, etask::INIGAU, etask::unknown})
    run(t);
  EXPECT_TRUE(calls.empty());

  // A new build asks for the nodal geometry again.
  run(etask::NSTRA1);
  run(etask::GAUSSC);
  EXPECT_EQ(calls, (std::vector<std::string>{"gaus04 1", "gaus04 2", "gaus04n 5"}));
}

TEST_F(TetraDispatch, AModelOfStandardSetsHasNoNodalWork) {
  two_tetrahedra();
  tk::tetra_set("A", {{1, 2, 3, 4}}, false);
  spies();
  // through the element dispatcher
  esets_db::nelms(4) = 1;
  esets_db::elsets();
  elemnt(etask::NEW);
  double t = 0.0;
  int istop = 0;
  elemnt(etask::GAUSSC, {.istop = &istop});
  elemnt(etask::RESVPL, {.ttime = &t, .istop = &istop});
  EXPECT_EQ(calls, (std::vector<std::string>{"gaus04 1", "resv04 1"}));
  EXPECT_FALSE(built);
}

TEST_F(TetraDispatch, RenumberingTranslatesTheVertices) {
  two_tetrahedra();
  tk::tetra_set("A", {{2, 3, 4, 5}}, false);
  tk::tetra_set("B", {{1, 2, 3, 4}}, false);
  npo_db::oldlb = npo_db::label;
  // the node labelled 10 is gone: the labels 20 to 50 are the nodes 1 to 4
  tk::tetra_nodes({20, 30, 40, 50}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}});
  const tk::stop_info s = tk::catch_stop([] { run(etask::UPDLON); });
  EXPECT_EQ(sets[0]->elem(1).lnods, (fvec<int, 4>{{1, 2, 3, 4}}));
  // an element that lost a node stops the run
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "UPDL04: NODE 10 OF ELEMENT 1 OF THE TETRA SET B NO LONGER EXISTS");
}
