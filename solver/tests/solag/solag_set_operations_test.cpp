// The small operations on SOLAG sets: degree-of-freedom activation and skip
// weights, the sections in use, relabelling after a node renumbering, the
// node lists, the search of the set that holds a node, and the copy of a
// set's values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/lispa0.h"
#include "mainp/npo_db.h"
#include "remesh/meshmo_db.h"
#include "solag/ele18_db.h"
#include "solag_fixture.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

// A set named name appended to the module's list, with elements of the
// given nodes (internal numbers), sections and activity.
struct elem_def {
  std::array<int, 8> nodes;
  int matno = 1;
  bool active = true;
};

ele18_set& make_set(const std::string& name, const std::vector<elem_def>& defs) {
  auto s = std::make_unique<ele18_set>();
  s->sname = name;
  for (std::size_t k = 0; k < defs.size(); ++k) {
    std::unique_ptr<ele18> e;
    new_ele18e(e);
    e->numel = int(k) + 1;
    for (int i = 1; i <= 8; ++i) e->lnods(i) = defs[k].nodes[std::size_t(i - 1)];
    e->matno = defs[k].matno;
    e->active = defs[k].active;
    add_ele18e(std::move(e), s->head, s->tail);
  }
  s->nelem = int(defs.size());
  ele18_set& r = *s;
  add_ele18(std::move(s), head, tail);
  return r;
}

// Nodes 1 to n labelled 10, 20, ..., at the origin.
void grid_nodes(int n) {
  std::vector<int> labels;
  for (int k = 1; k <= n; ++k) labels.push_back(10 * k);
  tk::solag_nodes(labels, std::vector<tk::point3>(std::size_t(n)));
}

fvec<int, 8> lnods_of(std::initializer_list<int> v) {
  fvec<int, 8> l{};
  int i = 0;
  for (int x : v) l.v[i++] = x;
  return l;
}

class SolagSetOperations : public ::testing::Test {
 protected:
  tk::card_deck deck{""};  // the listing on its unit, the modules reset
};

}  // namespace

TEST_F(SolagSetOperations, ActivationFreesOnlyCodesStillOneAndAddsSkipWeights) {
  grid_nodes(13);
  // Node 1 fixed in x (-1), node 2 freed already (0); node 13 only in the
  // inactive element.
  npo_db::ifpre(1, 1) = -1;
  npo_db::ifpre(1, 2) = 0;
  ele18_set& s = make_set("A", {{{1, 2, 3, 4, 5, 6, 7, 8}},
                                {{5, 6, 7, 8, 9, 10, 11, 12}},
                                {{13, 13, 13, 13, 13, 13, 13, 13}, 1, false}});
  acvd18(npo_db::ifpre, s.head.get(), -8, npo_db::skipnodes);
  EXPECT_EQ(npo_db::ifpre(1, 1), -1);
  EXPECT_EQ(npo_db::ifpre(2, 1), 1);
  EXPECT_EQ(npo_db::ifpre(3, 1), 1);
  EXPECT_EQ(npo_db::ifpre(2, 2), 1);  // first code 0: left alone
  for (int n = 3; n <= 12; ++n)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(npo_db::ifpre(j, n), 0) << n << " " << j;
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(npo_db::ifpre(j, 13), 1);
  // One weight per element that holds the node.
  const std::vector<int> skip = {-8, -8, -8, -8, -16, -16, -16, -16, -8, -8, -8, -8, 0};
  for (int n = 1; n <= 13; ++n) EXPECT_EQ(npo_db::skipnodes(n), skip[std::size_t(n - 1)]) << n;

  acvd18(npo_db::ifpre, s.head.get(), 0, npo_db::skipnodes);  // no skip list: weights stay
  EXPECT_EQ(npo_db::skipnodes(5), -16);
}

TEST_F(SolagSetOperations, SectionsInUseAreListedOnceInOrderOfFirstUse) {
  grid_nodes(8);
  const std::array<int, 8> n{1, 2, 3, 4, 5, 6, 7, 8};
  ele18_set& a = make_set("A", {{n, 2}, {n, 3}, {n, 2}, {n, 3}});
  ivec secs(5);
  secs.fill(-1);
  secd18(a.head.get(), a.nelem, secs);
  EXPECT_EQ(std::vector<int>(secs.begin(), secs.end()), (std::vector<int>{2, 3, -1, -1, -1}));

  // The first element counts even when inactive, later inactive ones do not;
  // elements past nelem are not looked at; a short list grows.
  ele18_set& b = make_set("B", {{n, 4, false}, {n, 5, false}, {n, 6}, {n, 4}, {n, 7}, {n, 8}});
  ivec one(1);
  one.fill(-1);
  secd18(b.head.get(), 5, one);
  EXPECT_EQ(std::vector<int>(one.begin(), one.end()), (std::vector<int>{4, 6, 7}));
}

TEST_F(SolagSetOperations, RelabellingDeactivatesElementsThatLostANode) {
  // Old numbering: labels 10 ... 120 at 1 ... 12. The node of label 10 goes;
  // the others move down by one.
  grid_nodes(12);
  npo_db::oldlb = npo_db::label;
  ele18_set& s = make_set("A", {{{1, 2, 3, 4, 5, 6, 7, 8}}, {{5, 6, 7, 8, 9, 10, 11, 12}}});
  // Nothing lost: numbers kept, no line.
  updl18(s);
  EXPECT_EQ(s.head->lnods, lnods_of({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(s.head->active);
  EXPECT_TRUE(deck.listing().empty());

  std::vector<int> labels;
  for (int k = 2; k <= 12; ++k) labels.push_back(10 * k);
  tk::solag_nodes(labels, std::vector<tk::point3>(11));

  updl18(s);
  const std::vector<ele18*> e = tk::solag_elements(s);
  EXPECT_FALSE(e[0]->active);
  EXPECT_EQ(e[0]->lnods, lnods_of({0, 1, 2, 3, 4, 5, 6, 7}));  // kept nodes renumbered, the lost one 0
  EXPECT_TRUE(e[1]->active);
  EXPECT_EQ(e[1]->lnods, lnods_of({4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(s.nelem, 2);
  EXPECT_TRUE(tk::has_line(deck.listing(),
                           "         2 total elements;         1 active elements         1 deactivated elements"));
  std::string name;
  bool found = true;
  srch_nod_in_ele18(0, name, found);  // the lost node's 0 names no set
  EXPECT_FALSE(found);

  // Every node gone: the set is left empty.
  tk::solag_nodes({5}, {{0, 0, 0}});
  updl18(s);
  EXPECT_EQ(s.nelem, 0);
  EXPECT_FALSE(e[1]->active);
  EXPECT_TRUE(tk::has_line(deck.listing(),
                           "         2 total elements;         0 active elements         2 deactivated elements"));
  updl18(s);  // an empty set stays empty
  EXPECT_EQ(s.nelem, 0);
}

TEST_F(SolagSetOperations, NodeListsAndTheSetOfANode) {
  grid_nodes(14);
  ele18_set& a = make_set("FIRST", {{{9, 3, 5, 1, 10, 4, 6, 2}}, {{14, 14, 14, 14, 14, 14, 14, 14}, 1, false},
                                    {{5, 1, 7, 8, 11, 12, 6, 2}}});
  ivec nodes;
  getnod18(a, nodes);  // order of first appearance, active elements only
  EXPECT_EQ(std::vector<int>(nodes.begin(), nodes.end()), (std::vector<int>{9, 3, 5, 1, 10, 4, 6, 2, 7, 8, 11, 12}));
  nods18(a);  // labels, ascending internal number
  EXPECT_EQ(meshmo_db::numpo, 12);
  EXPECT_EQ(std::vector<int>(meshmo_db::nodset.begin(), meshmo_db::nodset.end()),
            (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}));

  make_set("SECOND", {{{13, 13, 13, 13, 1, 1, 1, 1}, 1, false}});
  std::string name = "stale";
  bool found = false;
  srch_nod_in_ele18(13, name, found);  // held only by an inactive element
  EXPECT_TRUE(found);
  EXPECT_EQ(name, "SECOND");
  srch_nod_in_ele18(1, name, found);  // the first set that holds it
  EXPECT_EQ(name, "FIRST");
  srch_nod_in_ele18(14, name, found);
  EXPECT_EQ(name, "FIRST");
  srch_nod_in_ele18(99, name, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(name, "");
}

TEST_F(SolagSetOperations, CommCopiesTheWorkingValues) {
  ele18_set s;
  int nelem = 3, nreqs = 2, narch = 21, ngaus = 4;
  std::string name = std::string(28, 'N') + "XYZ";  // 31 characters: cut to 30
  comm18(0, nelem, nreqs, narch, name, s, ngaus);
  EXPECT_EQ(s.sname, std::string(28, 'N') + "XY");
  int n1 = 0, n2 = 0, n3 = 0, n4 = 0;
  std::string back;
  comm18(1, n1, n2, n3, back, s, n4);
  EXPECT_EQ(back, s.sname);
  EXPECT_EQ((std::vector<int>{n1, n2, n3, n4}), (std::vector<int>{3, 2, 21, 4}));
}
