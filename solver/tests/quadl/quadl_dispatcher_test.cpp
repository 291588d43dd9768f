// The QUADL dispatcher: nothing without sets, the name-directed tasks and
// their found flag, the tasks served for every set (geometry, masses, the
// step with the selective mass scaling of the set, the activation).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/sms_db.h"
#include "quadl/ele17_db.h"
#include "quadl/elem17.h"
#include "quadl/quadl_fixture.h"

using namespace vosk;
using namespace vosk::ele17_db;
namespace tk = vosk::testkit;

namespace {

const ivec no_nelms;

// The unit squares A (nodes 1 2 3 4) and B (nodes 2 5 6 3, a 1 x 1 square
// beside A), one set each, plane strain, E = rho = 1, nu = 0.
void ds_model() {
  tk::quad4_nodes({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}}, 2);
  tk::quadl_section(1, 1.0, 0.0, 1.0);
  ASSERT_FALSE(tk::quadl_read("A", 0).stopped);
  ASSERT_FALSE(tk::quadl_read("B", 0).stopped);
}

const char* const ds_cards =
    "NGAUS = 1\n1 1 1 2 3 4\nEND_ELEMENTS\n"
    "NREQS = 0\n2 1 2 5 6 3\nEND_ELEMENTS\n";

tk::stop_info ds_task(etask task, const std::string& name = "", bool* flag1 = nullptr, bool* flag2 = nullptr,
                      double* dtime = nullptr, int* istop = nullptr) {
  return tk::catch_stop([&] {
    double ttime = 0.0;
    elem17(task, no_nelms, name, dtime, &ttime, istop, nullptr, nullptr, flag1, flag2, nullptr);
  });
}

}  // namespace

// With no QUADL set no task does anything.
TEST(QuadlDispatcher, NoSetsNoAction) {
  tk::card_deck deck("");
  for (const etask t : {etask::RESVPL, etask::DUMPIN, etask::WRTPOS, etask::SURFAC, etask::GAUSSC}) {
    bool f1 = true, f2 = false;
    const tk::stop_info s = ds_task(t, "A", &f1, &f2);
    EXPECT_FALSE(s.stopped) << s.message;
    EXPECT_FALSE(f2);
  }
}

// SEARCH: a name of no set leaves flag2 false, the second set's name makes
// it true; with flag2 true on entry nothing happens, not even SLNODS.
TEST(QuadlDispatcher, NameDirectedTasks) {
  tk::card_deck deck(ds_cards);
  ds_model();
  bool f2 = false;
  EXPECT_FALSE(ds_task(etask::SEARCH, "C", nullptr, &f2).stopped);
  EXPECT_FALSE(f2);
  EXPECT_FALSE(ds_task(etask::SEARCH, "B ", nullptr, &f2).stopped);
  EXPECT_TRUE(f2);
  imat conn;
  imat* table = &conn;
  const tk::stop_info s = tk::catch_stop([&] {
    elem17(etask::SLNODS, no_nelms, "A", nullptr, nullptr, nullptr, nullptr, &table, nullptr, &f2, nullptr);
  });
  EXPECT_FALSE(s.stopped);
  EXPECT_FALSE(conn.allocated());
}

// The tasks of every set: GAUSSC (a clockwise element raises istop),
// LUMASS (rho V to the nodes and sumat), INCDLT (the smaller step, sides
// 1-2 and 3-4 of set A halved by its selective mass scaling of alp 4), NEW.
TEST(QuadlDispatcher, TasksOfEverySet) {
  tk::card_deck deck(ds_cards);
  ds_model();
  int istop = 0;
  EXPECT_FALSE(ds_task(etask::GAUSSC, "", nullptr, nullptr, nullptr, &istop).stopped);
  EXPECT_EQ(istop, 0);
  EXPECT_TRUE(head->gauss);
  EXPECT_TRUE(head->next->gauss);
  outp_db::sumat = 0.0;
  EXPECT_FALSE(ds_task(etask::LUMASS).stopped);
  EXPECT_NEAR(outp_db::sumat, 2.0, 1e-14);
  EXPECT_NEAR(npo_db::emass(1, 2), 0.5, 1e-14);
  EXPECT_NEAR(npo_db::emass(2, 5), 0.25, 1e-14);

  ctrl_db::mscal = 1.0;
  double dt = 10.0;
  EXPECT_FALSE(ds_task(etask::INCDLT, "", nullptr, nullptr, &dt).stopped);
  EXPECT_NEAR(dt, 0.95, 1e-8);  // the margin times the unit squares' stable increment (a repeated
                                // eigenvalue's closed form is good to about 1e-9)
  sms_db::selective_mass_scaling = true;
  sms_db::sms_ns = 1;
  sms_db::sms_name = {"A"};
  sms_db::sms_alp = rvec(1);
  sms_db::sms_alp(1) = 4.0;
  sms_db::sms_thl = rvec(1);
  dt = 10.0;
  EXPECT_FALSE(ds_task(etask::INCDLT, "", nullptr, nullptr, &dt).stopped);
  EXPECT_NEAR(dt, 0.475, 1e-8);
  sms_db::selective_mass_scaling = false;

  EXPECT_FALSE(ds_task(etask::NSTRA1).stopped);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(npo_db::ifpre(1, n) + npo_db::ifpre(2, n), 0) << n;

  // a second strategy start with the nodes moved keeps the geometry
  const std::vector<double> before(head->cartd.begin(), head->cartd.end());
  npo_db::coord(1, 3) = 5.0;
  EXPECT_FALSE(ds_task(etask::GAUSSC, "", nullptr, nullptr, nullptr, &istop).stopped);
  EXPECT_EQ(std::vector<double>(head->cartd.begin(), head->cartd.end()), before);

  tk::card_deck cw("NREQS = 0\n1 1 1 4 3 2\nEND_ELEMENTS\n");
  tk::quad4_nodes({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2);
  tk::quadl_section(1, 1.0, 0.0, 1.0);
  ASSERT_FALSE(tk::quadl_read("C", 0).stopped);
  istop = 0;
  EXPECT_FALSE(ds_task(etask::GAUSSC, "", nullptr, nullptr, nullptr, &istop).stopped);
  EXPECT_EQ(istop, 1);
}

// OUTDYN without an output due and unknown words do nothing.
TEST(QuadlDispatcher, NothingDueNothingDone) {
  tk::card_deck deck(ds_cards);
  ds_model();
  bool f1 = false, f2 = false;
  EXPECT_FALSE(ds_task(etask::OUTDYN, "", &f1, &f2).stopped);
  EXPECT_FALSE(ds_task(etask::unknown).stopped);
  EXPECT_FALSE(ds_task(etask::TLMASS).stopped);
}
