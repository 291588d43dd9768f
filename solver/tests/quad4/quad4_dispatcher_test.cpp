// The QUAD4 task dispatcher: the tasks that name one set (the found flag,
// deletion of the only, first and last set, the Gauss-point values handed
// to the remeshing, the boundary), the selective mass scaling of the
// critical step and a word that is no task.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/sms_db.h"
#include "mainp/surf_db.h"
#include "quad4/ele03_db.h"
#include "quad4/elemt3.h"
#include "quad4/quad4_fixture.h"
#include "remesh/meshmo_db.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele03_db;
namespace tk = vosk::testkit;

namespace {

// A strip of three unit squares, nodes 1-4 along y = 0 and 5-8 along
// y = 1, one set a square: "A", "B", "C".
void dp_three_sets() {
  std::vector<tk::point2> pts;
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 4; ++i) pts.push_back({double(i), double(row)});
  tk::quad4_nodes(pts, 2);
  tk::quad4_section(1, 1.0, 0.0, 1.0);
  for (int i = 0; i < 3; ++i) tk::quad4_set(std::string(1, char('A' + i)), {{i + 1, i + 2, i + 6, i + 5}});
}

// As the element dispatcher sends a task: flag2 cleared first.
void dp_task(etask t, const std::string& name, bool& flag2, double* dtime = nullptr) {
  flag2 = false;
  elemt3(t, esets_db::nelms, name, dtime, nullptr, nullptr, nullptr, nullptr, nullptr, &flag2);
}

}  // namespace

// DELETE takes the named set out with its arrays: the only one, the first
// (the head moves) or the last (the tail moves back), one set fewer each
// time; a named task that finds flag2 already true touches no set.
TEST(Quad4Dispatcher, NamedTasksAndDeletion) {
  tk::card_deck deck("");
  dp_three_sets();
  esets_db::nelms(3) = 3;
  bool found = true;
  meshmo_db::sg_old.deallocate();
  for (const etask t : {etask::DELETE, etask::INTVAR, etask::NODSET, etask::SEARCH}) {
    elemt3(t, esets_db::nelms, "B", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &found);
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(tk::quad4_names(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_FALSE(meshmo_db::sg_old.allocated());
  dp_task(etask::SEARCH, "D", found);
  EXPECT_FALSE(found);
  dp_task(etask::SEARCH, "C  ", found);
  EXPECT_TRUE(found);

  dp_task(etask::DELETE, "A", found);
  EXPECT_TRUE(found);
  EXPECT_EQ(tk::quad4_names(), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(head->sname, "B");
  EXPECT_EQ(esets_db::nelms(3), 2);
  dp_task(etask::DELETE, "C", found);
  EXPECT_EQ(tail, head.get());
  EXPECT_EQ(tail->sname, "B");
  EXPECT_EQ(esets_db::nelms(3), 1);
  dp_task(etask::DELETE, "B", found);
  EXPECT_TRUE(found);
  EXPECT_FALSE(head);
  EXPECT_EQ(tail, nullptr);
  EXPECT_EQ(esets_db::nelms(3), 0);
  // no set: flag2 as it was
  found = true;
  elemt3(etask::SEARCH, esets_db::nelms, "B", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &found);
  EXPECT_TRUE(found);
}

// INTVAR hands every Gauss-point column of the named set to the remeshing
// in storage order, (20, 4, 30) for a 2 x 2 set of 30 elements, replacing
// what was there; a set without elements gives (20, 4, 0). BOUNDA puts the
// six boundary sides of a strip of two squares into the scratch surface.
TEST(Quad4Dispatcher, GaussPointValuesAndBoundaryOfANamedSet) {
  tk::card_deck deck("");
  std::vector<tk::point2> pts;
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i <= 30; ++i) pts.push_back({double(i), double(row)});
  tk::quad4_nodes(pts, 2);
  tk::quad4_section(1, 1.0, 0.0, 1.0);
  std::vector<std::array<int, 4>> elems;
  for (int i = 1; i <= 30; ++i) elems.push_back({i, i + 1, i + 32, i + 31});
  tk::quad4_set("EMPTY", {});
  ele03_set& s = tk::quad4_set("STRIP", elems);
  for (int c = 1; c <= 120; ++c)
    for (int r = 1; r <= 20; ++r) s.strsg(r, c) = 100.0 * c + r;
  meshmo_db::sg_old = rarr3(3, 3, 3);
  bool found = false;
  dp_task(etask::INTVAR, "STRIP", found);
  EXPECT_TRUE(found);
  const rarr3& old = meshmo_db::sg_old;
  ASSERT_EQ(old.size(1), 20);
  ASSERT_EQ(old.size(2), 4);
  ASSERT_EQ(old.size(3), 30);
  for (int e = 1; e <= 30; ++e)
    for (int g = 1; g <= 4; ++g)
      for (int r = 1; r <= 20; ++r) EXPECT_EQ(old(r, g, e), 100.0 * ((e - 1) * 4 + g) + r);
  dp_task(etask::INTVAR, "EMPTY", found);
  EXPECT_EQ(meshmo_db::sg_old.size(2), 4);
  EXPECT_EQ(meshmo_db::sg_old.size(3), 0);

  tk::quad4_set("PAIR", {{1, 2, 33, 32}, {2, 3, 34, 33}});
  surf_db::surfa.reset();
  dp_task(etask::BOUNDA, "PAIR", found);
  ASSERT_TRUE(surf_db::surfa);
  EXPECT_EQ(surf_db::surfa->nelem, 6);
}

// INCDLT: a set named in the selective-mass-scaling block counts sides 1-2
// and 3-4 as 1 / sqrt(alp) times longer (a tapered element whose short side
// 1-2 of 0.1 sets its step: 0.2 under alp = 0.25), any other set as they
// are.
TEST(Quad4Dispatcher, SelectiveMassScalingOfTheCriticalStep) {
  tk::card_deck deck("");
  tk::quad4_nodes({{0, 0}, {0.1, 0}, {1, 2}, {0, 2}}, 2);
  tk::quad4_section(1, 1.0, 0.0, 1.0);
  tk::quad4_set("PLAIN", {{1, 2, 3, 4}});
  tk::quad4_set("SCALED", {{1, 2, 3, 4}});
  ctrl_db::mscal = 1.0;
  sms_db::selective_mass_scaling = true;
  sms_db::sms_ns = 1;
  sms_db::sms_name = {"SCALED"};
  sms_db::sms_alp = rvec(1);
  sms_db::sms_alp(1) = 0.25;
  sms_db::sms_thl = rvec(1);
  double dt = 1.0e30;
  bool found = false;
  dp_task(etask::INCDLT, "", found, &dt);
  EXPECT_NEAR(dt, 0.1, 1e-15);
  reset();
  tk::quad4_set("SCALED", {{1, 2, 3, 4}});
  dt = 1.0e30;
  dp_task(etask::INCDLT, "", found, &dt);
  EXPECT_NEAR(dt, 0.2, 1e-15);
}

// A word that is no task does nothing.
TEST(Quad4Dispatcher, AWordThatIsNoTaskDoesNothing) {
  tk::card_deck deck("");
  dp_three_sets();
  bool out = true;
  EXPECT_FALSE(tk::catch_stop([&] {
                 elemt3(etask::unknown, esets_db::nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, &out, &out);
               }).stopped);
  EXPECT_EQ(tk::quad4_names(), (std::vector<std::string>{"A", "B", "C"}));
}
