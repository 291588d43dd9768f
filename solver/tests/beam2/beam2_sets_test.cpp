// The BEAM2 set list and its dispatcher: the list operations (the tail
// after a deletion, the element that follows a removed one), the copy of a
// set's scalar data, the angle function with its 3.14 bound, SEARCH, and
// the tasks that are not part of the program yet.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "beam2/ele11_db.h"
#include "beam2/elem11.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele11_db;
namespace tk = vosk::testkit;

namespace {

class Beam2Sets : public ::testing::Test {
 protected:
  // A set of n elements labelled 1..n appended to the module's list.
  ele11_set& add_set(const std::string& name, int n = 0) {
    auto s = std::make_unique<ele11_set>();
    s->sname = name;
    for (int k = 1; k <= n; ++k) {
      std::unique_ptr<ele11> e = new_ele11e();
      e->numel = k;
      add_ele11e(std::move(e), *s);
    }
    ele11_set& r = *s;
    add_ele11(std::move(s), ele11_db::head, ele11_db::tail);
    return r;
  }
  // A fresh deck (a stop closes the run log); its end resets the modules.
  void fresh() {
    deck.reset();
    deck = std::make_unique<tk::card_deck>("");
  }
  std::unique_ptr<tk::card_deck> deck = std::make_unique<tk::card_deck>("");
};

}  // namespace

TEST_F(Beam2Sets, TheListsKeepTheirTailsAndOrder) {
  ele11_set& a = add_set("A", 3);
  add_set("B");
  ele11_set *anter = nullptr, *posic = nullptr;
  EXPECT_FALSE(srch_ele11(ele11_db::head, anter, posic, "C"));
  EXPECT_EQ(posic, nullptr);
  ASSERT_TRUE(srch_ele11(ele11_db::head, anter, posic, "B  "));
  EXPECT_EQ(anter, &a);
  // Deleting the last set moves the tail back: a set added later follows A.
  del_ele11(ele11_db::head, anter, posic);
  EXPECT_EQ(posic, nullptr);
  EXPECT_EQ(ele11_db::tail, &a);
  ele11_set& c = add_set("C");
  EXPECT_EQ(a.next.get(), &c);

  // A new element: no numbers, unit ratios.
  EXPECT_EQ(a.head->lambd, (std::array<double, 3>{1.0, 1.0, 1.0}));
  EXPECT_EQ(a.head->l0, (std::array<double, 3>{}));
  EXPECT_FALSE(a.head->gausv.allocated());

  // Removing the middle element leaves posic at the one that followed; the
  // last one, at nothing, with the tail moved back.
  ele11 *ea = nullptr, *ep = nullptr;
  ASSERT_TRUE(srch_ele11e(a.head, ea, ep, 2));
  del_ele11e(a.head, a.tail, ea, ep);
  ASSERT_NE(ep, nullptr);
  EXPECT_EQ(ep->numel, 3);
  ASSERT_TRUE(srch_ele11e(a.head, ea, ep, 3));
  del_ele11e(a.head, a.tail, ea, ep);
  EXPECT_EQ(ep, nullptr);
  EXPECT_EQ(a.tail, a.head.get());
  EXPECT_EQ(a.head->next, nullptr);
}

TEST_F(Beam2Sets, TheScalarDataGoInAndOut) {
  ele11_set& s = add_set("X");
  int nelem = 5, nstre = 4, nbn = 2, ngaus = 1, nreqs = 3, narch = 21;
  std::string name = "A_NAME_LONGER_THAN_THIRTY_CHARACTERS";
  comm11(0, nelem, nstre, nbn, ngaus, nreqs, narch, name, s);
  int o[6] = {};
  std::string back;
  comm11(1, o[0], o[1], o[2], o[3], o[4], o[5], back, s);
  EXPECT_EQ(back, "A_NAME_LONGER_THAN_THIRTY_CHAR");
  EXPECT_EQ(o[0], 5);
  EXPECT_EQ(o[1], 4);
  EXPECT_EQ(o[2], 2);
  EXPECT_EQ(o[3], 1);
  EXPECT_EQ(o[4], 3);
  EXPECT_EQ(o[5], 21);
}

TEST_F(Beam2Sets, AnglesBeyondTheBoundTurnBackByTwoPi) {
  const double twopi = 2.0 * std::acos(-1.0);
  struct row {
    double angle, p, want;
  };
  // atan2(sin t, cos t) = t within (-pi, pi]; p shifts the difference.
  for (const row& r : {row{3.13, 0.0, 3.13}, row{3.145, 0.0, 3.145 - twopi}, row{-3.13, 0.0, -3.13},
                       row{-3.145, 0.0, -3.145 + twopi}, row{2.0, -1.2, 3.2 - twopi}, row{-2.0, 1.2, -3.2 + twopi},
                       row{1.0, 0.5, 0.5}}) {
    SCOPED_TRACE(r.angle);
    EXPECT_NEAR(atan3(std::sin(r.angle), std::cos(r.angle), r.p), r.want, 1e-12);
  }
  EXPECT_EQ(nxn[2], 1);
  EXPECT_EQ(nxn[3], 4);
  EXPECT_EQ(nyn[2], 3);
  EXPECT_EQ(nyn[3], 2);
}

TEST_F(Beam2Sets, SearchAnswersForTheNamedSetOnly) {
  // No set: nothing is touched.
  bool f1 = true, f2 = false;
  int istop = 0;
  elem11(etask::SEARCH, esets_db::nelms, "A", nullptr, nullptr, &istop, nullptr, &f1, &f2, nullptr);
  elem11(etask::RESVPL, esets_db::nelms, "", nullptr, nullptr, &istop, nullptr, &f1, &f2, nullptr);
  EXPECT_TRUE(f1);
  EXPECT_FALSE(f2);
  EXPECT_EQ(istop, 0);

  add_set("A");
  add_set("B");
  elem11(etask::SEARCH, esets_db::nelms, "C", nullptr, nullptr, nullptr, nullptr, nullptr, &f2, nullptr);
  EXPECT_FALSE(f2);
  elem11(etask::SEARCH, esets_db::nelms, "B", nullptr, nullptr, nullptr, nullptr, nullptr, &f2, nullptr);
  EXPECT_TRUE(f2);
  elem11(etask::SEARCH, esets_db::nelms, "C", nullptr, nullptr, nullptr, nullptr, nullptr, &f2, nullptr);
  EXPECT_TRUE(f2);  // another type answered: left as it is
}

TEST_F(Beam2Sets, TasksNotBuiltYetStopWhenTheyReachASet) {
  // Renumbering stops; the mesh records stop only for a set that asks for
  // point histories; the result records and a search of another set's
  // surface do nothing; its own surface stops.
  add_set("A").nreqs = 1;
  for (etask t : {etask::UPDLON, etask::WRTPOS}) {
    const tk::stop_info st = tk::catch_stop(
        [&] { elem11(t, esets_db::nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, "ELEM11: TASK " + std::string(elemnt_word(t)) + " OF BEAM2 SETS IS NOT AVAILABLE");
    fresh();
    add_set("A").nreqs = 1;
  }
  ele11_db::head->nreqs = 0;
  bool f1 = true, f2 = true;
  for (etask t : {etask::WRTPOS, etask::OUTDYN})
    EXPECT_FALSE(tk::catch_stop([&] {
                   elem11(t, esets_db::nelms, "", nullptr, nullptr, nullptr, nullptr, &f1, &f2, nullptr);
                 }).stopped);
  f2 = false;
  EXPECT_FALSE(tk::catch_stop([&] {
                 elem11(etask::SURFAC, esets_db::nelms, "B", nullptr, nullptr, nullptr, nullptr, &f1, &f2, nullptr);
               }).stopped);
  EXPECT_FALSE(f2);
  EXPECT_TRUE(tk::catch_stop([&] {
                elem11(etask::SURFAC, esets_db::nelms, "A", nullptr, nullptr, nullptr, nullptr, &f1, &f2, nullptr);
              }).stopped);
}
