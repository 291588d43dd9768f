// The SOLID task dispatcher: the tasks that name one set, the deletion of
// sets (by name and when a renumbering empties them), the selective mass
// scaling of the critical step and the activation of the nodes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/sms_db.h"
#include "solid/ele05_db.h"
#include "solid/elemt5.h"
#include "solid/solid_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele05_db;
namespace tk = vosk::testkit;

namespace {

// Three unit cubes side by side along x, nodes labelled 1..16 (four on each
// face x = 0, 1, 2, 3), one set a cube: "A", "B", "C".
void dp_three_sets() {
  std::vector<int> labels;
  std::vector<tk::point3> pts;
  const double yz[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i <= 3; ++i)
    for (int j = 0; j < 4; ++j) {
      labels.push_back(4 * i + j + 1);
      pts.push_back({double(i), yz[j][0], yz[j][1]});
    }
  tk::solid_nodes(labels, pts);
  tk::solid_section(1, 1000.0, 0.3, 2.0);
  for (int i = 0; i < 3; ++i) {
    const int a = 4 * i;  // face x = i: a+1 .. a+4
    tk::solid_set(std::string(1, char('A' + i)), {{a + 1, a + 5, a + 6, a + 2, a + 4, a + 8, a + 7, a + 3}});
  }
}

void dp_task(etask t, const std::string& name, bool& flag2, imat* table = nullptr, bool* flag1 = nullptr,
             double* dtime = nullptr) {
  imat* lnod = table;
  elemt5(t, esets_db::nelms, name, dtime, nullptr, nullptr, nullptr, table ? &lnod : nullptr, flag1, &flag2);
}

std::vector<std::string> dp_names() {
  std::vector<std::string> out;
  for (const ele05_set* s : tk::solid_sets()) out.push_back(s->sname);
  return out;
}

}  // namespace

// A named task answers for the first set of the name and sets flag2; one
// that finds flag2 already true touches no set; an unknown name leaves
// flag2 false.
TEST(SolidDispatcher, NamedTasksAnswerOnce) {
  tk::card_deck deck("");
  dp_three_sets();
  bool found = true;
  dp_task(etask::DELETE, "B", found);
  EXPECT_TRUE(found);
  EXPECT_EQ(dp_names(), (std::vector<std::string>{"A", "B", "C"}));
  found = false;
  dp_task(etask::SEARCH, "D", found);
  EXPECT_FALSE(found);
  dp_task(etask::SEARCH, "C  ", found);
  EXPECT_TRUE(found);
  // SLNODS hands out the connectivity of the named set only
  found = false;
  imat table;
  bool reorder = false;
  dp_task(etask::SLNODS, "B", found, &table, &reorder);
  EXPECT_TRUE(found);
  ASSERT_EQ(table.size(2), 1);
  EXPECT_EQ(table(1, 1), 5);
}

// DELETE of the second of three sets leaves the first and the third and one
// set fewer; deleting the last moves the tail to its predecessor, and
// deleting the only set leaves the list empty.
TEST(SolidDispatcher, DeletionOfSets) {
  tk::card_deck deck("");
  dp_three_sets();
  ASSERT_EQ(esets_db::nelms(5), 3);
  bool found = false;
  dp_task(etask::DELETE, "B", found);
  EXPECT_TRUE(found);
  EXPECT_EQ(dp_names(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(esets_db::nelms(5), 2);
  found = false;
  dp_task(etask::DELETE, "C", found);
  EXPECT_EQ(tail, head.get());
  found = false;
  dp_task(etask::DELETE, "A", found);
  EXPECT_FALSE(head);
  EXPECT_EQ(tail, nullptr);
  EXPECT_EQ(esets_db::nelms(5), 0);
}

// A renumbering that removes the nodes of the first set's cube deletes that
// set and still relabels the sets after it.
TEST(SolidDispatcher, RelabellingDeletesAnEmptiedSetAndGoesOn) {
  tk::card_deck deck("");
  dp_three_sets();
  // The new model has lost the labels 1..4 (face x = 0, set A's only): the
  // labels 5..16 are its nodes 1..12.
  npo_db::oldlb = ivec(16);
  for (int k = 1; k <= 16; ++k) npo_db::oldlb(k) = k;
  std::vector<int> labels;
  std::vector<tk::point3> pts;
  for (int k = 5; k <= 16; ++k) {
    labels.push_back(k);
    pts.push_back({0, 0, 0});
  }
  tk::solid_nodes(labels, pts);
  bool none = false;
  elemt5(etask::UPDLON, esets_db::nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &none);
  EXPECT_EQ(dp_names(), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(esets_db::nelms(5), 2);
  const std::vector<ele05_set*> sets = tk::solid_sets();
  const int b[8] = {5, 9, 10, 6, 8, 12, 11, 7}, c[8] = {9, 13, 14, 10, 12, 16, 15, 11};  // old labels
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(sets[0]->lnods(k, 1), b[k - 1] - 4);
    EXPECT_EQ(sets[1]->lnods(k, 1), c[k - 1] - 4);
  }
  EXPECT_EQ(sets[1]->nelem, 1);
}

// INCDLT: the set listed for selective mass scaling gets its alpha, a set
// that is not listed the plain step (flat boxes whose edges 1-5 to 4-8 are
// the shortest).
TEST(SolidDispatcher, SelectiveMassScalingOnlyForTheListedSet) {
  tk::card_deck deck("");
  // two flat boxes 1 x 1 x 0.4: the edges 1-5 .. 4-8 along z
  std::vector<int> labels;
  std::vector<tk::point3> pts;
  for (int b = 0; b < 2; ++b) {
    const std::vector<tk::point3> x = tk::solid_box({3.0 * b, 0, 0}, 1.0, 1.0, 0.4);
    for (int k = 0; k < 8; ++k) {
      labels.push_back(8 * b + k + 1);
      pts.push_back(x[std::size_t(k)]);
    }
  }
  tk::solid_nodes(labels, pts);
  tk::solid_section(1, 1000.0, 0.3, 2.0);
  tk::solid_set("LISTED", {{1, 2, 3, 4, 5, 6, 7, 8}});
  tk::solid_set("OTHER", {{9, 10, 11, 12, 13, 14, 15, 16}});
  ctrl_db::mscal = 1.0;
  sms_db::selective_mass_scaling = true;
  sms_db::sms_ns = 1;
  sms_db::sms_name = {"LISTED"};
  sms_db::sms_alp = rvec(1);
  sms_db::sms_alp(1) = 0.25;
  sms_db::sms_thl = rvec(1);
  sms_db::sms_thl(1) = 1.0;
  // OTHER, plain: within [0.9, 0.95] of the box's stable increment,
  // 0.333310 sqrt(rho / E) at nu = 0.3 (the trilinear hexahedron with its
  // lumped masses, by a small script)
  const double limit = 0.333310 * std::sqrt(2.0 / 1000.0);
  double dt = 1e30;
  bool none = false;
  dp_task(etask::INCDLT, "", none, nullptr, nullptr, &dt);
  EXPECT_LE(dt, 0.95 * limit * (1.0 + 1e-6));
  EXPECT_GE(dt, 0.9 * limit);
  const double plain = dt;
  head->next.reset();  // OTHER gone
  tail = head.get();
  dt = 1e30;
  dp_task(etask::INCDLT, "", none, nullptr, nullptr, &dt);
  EXPECT_NEAR(dt, 2.0 * plain, 1e-15);  // LISTED: the z lengths twice as long
}

// NEW activates the nodes of every set; LUMASS lumps a point-wise element
// by its section (the code carries the +1000): each cube of density 2 and
// volume 1 gives 2 / 8 to each of its corners.
TEST(SolidDispatcher, ActivationAndMasses) {
  tk::card_deck deck("");
  dp_three_sets();
  head->matno(1) = 1001;
  for (ele05_set* s : tk::solid_sets()) rule5(s->ngaus, s->posgp, s->weigp, s->shape, s->deriv);
  bool none = false;
  dp_task(etask::NEW, "", none);
  for (int n = 1; n <= 16; ++n)
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(npo_db::ifpre(i, n), 0);
  outp_db::sumat = 0.0;
  dp_task(etask::LUMASS, "", none);
  EXPECT_NEAR(outp_db::sumat, 6.0, 1e-13);
  for (int n : {1, 16}) EXPECT_NEAR(npo_db::emass(1, n), 0.25, 1e-14) << n;  // an end corner: one cube
  EXPECT_NEAR(npo_db::emass(3, 5), 0.5, 1e-14);                              // an inner face: two cubes
}
