// The SHELT dispatcher: the walk over the sets, the tasks that name one
// set, the deletion of sets, the section list, and the words it does not
// answer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "shelt/ele07_db.h"
#include "shelt/elemt7.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele07_db;
namespace tk = vosk::testkit;

namespace {

ele07_set& add_set(const std::string& name, std::initializer_list<int> sections) {
  auto s = std::make_unique<ele07_set>();
  s->sname = name;
  for (int m : sections) {
    auto e = std::make_unique<ele07>();
    e->numel = ++s->nelem;
    e->matno = m;
    add_ele07e(std::move(e), s->head, s->tail);
  }
  ele07_set& r = *s;
  add_ele07(std::move(s), head, tail);
  ++esets_db::nelms(7);
  return r;
}

struct call {
  double dtime = 1.0;
  int istop = 0;
  ivec secs = ivec(4);
  bool flag1 = false, flag2 = false;
  tk::stop_info run(etask task, const std::string& name = "") {
    return tk::catch_stop(
        [&] { elemt7(task, esets_db::nelms, name, &dtime, nullptr, &istop, &secs, &flag1, &flag2); });
  }
};

class SheltDispatcher : public ::testing::Test {
 protected:
  tk::card_deck deck{""};  // listing and run log for the stops
};

}  // namespace

TEST_F(SheltDispatcher, WithoutSetsEveryTaskReturns) {
  call c;
  c.secs = -1;
  for (etask t : {etask::GAUSSC, etask::RESVPL, etask::SEARCH, etask::SECDAT, etask::DELETE}) {
    EXPECT_FALSE(c.run(t, "A").stopped);
    EXPECT_FALSE(c.flag2);
  }
  EXPECT_EQ(c.dtime, 1.0);
  EXPECT_EQ(c.secs(1), -1);
}

TEST_F(SheltDispatcher, NamedTasksAnswerForTheirSetOnly) {
  add_set("A", {1});
  add_set("B", {3, 5, 3, 7});
  call c;
  c.secs = -1;
  EXPECT_FALSE(c.run(etask::SECDAT, "B").stopped);
  EXPECT_TRUE(c.flag2);
  EXPECT_EQ(c.secs(1), 3);
  EXPECT_EQ(c.secs(2), 5);
  EXPECT_EQ(c.secs(3), 7);
  EXPECT_EQ(c.secs(4), -1);
  // flag2 already true: nothing is looked at
  c.secs = -1;
  EXPECT_FALSE(c.run(etask::SECDAT, "B").stopped);
  EXPECT_EQ(c.secs(1), -1);
  c.flag2 = false;
  EXPECT_FALSE(c.run(etask::SEARCH, "C").stopped);
  EXPECT_FALSE(c.flag2);
  EXPECT_FALSE(c.run(etask::SEARCH, "A").stopped);
  EXPECT_TRUE(c.flag2);
}

TEST_F(SheltDispatcher, DeleteUnlinksTheSetAndKeepsTheTail) {
  add_set("A", {1});
  add_set("B", {1, 2});
  const int before = esets_db::nelms(7);
  call c;
  EXPECT_FALSE(c.run(etask::DELETE, "B").stopped);
  EXPECT_TRUE(c.flag2);
  EXPECT_EQ(esets_db::nelms(7), before - 1);
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail->sname, "A");
  add_set("C", {1});  // appended behind A
  EXPECT_EQ(head->next->sname, "C");
  c.flag2 = false;
  EXPECT_FALSE(c.run(etask::DELETE, "A").stopped);
  c.flag2 = false;
  EXPECT_FALSE(c.run(etask::DELETE, "C").stopped);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(tail, nullptr);
}

TEST(SheltDispatcherStops, OtherWordsDoNothing) {
  call c;
  // other words and CLOSEF of a set without a history file
  tk::card_deck deck("");
  add_set("A", {1});
  EXPECT_FALSE(c.run(etask::CLOSEF).stopped);
  EXPECT_FALSE(c.run(etask::SMOOTH).stopped);
}
