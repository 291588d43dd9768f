// The BEAM2 set list and its dispatcher: the list operations (the tail
// after a deletion, the element that follows a removed one), the copy of a
// set's scalar data, the angle function with its 3.14 bound, SEARCH, and
// the surface segments of a set.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "beam2/ele11_db.h"
#include "beam2/elem11.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/surf_db.h"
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

TEST_F(Beam2Sets, TheSurfaceOfASetIsOneLineAnElement) {
  // SURFAC answers for its own set only: the segments of the lines (2, 5)
  // and (5, 7), replacing what the scratch surface held; an empty set gives
  // no segment and the count 0.
  ele11_set& a = add_set("A", 2);
  a.head->lnods = {0, 2, 5, 0, 0, 0};
  a.head->next->lnods = {0, 5, 7, 0, 0, 0};
  add_set("E");
  surf_db::surfa = surf_db::new_srf();
  surf_db::add_seg(surf_db::new_seg(), surf_db::surfa->head, surf_db::surfa->tail);
  bool f1 = false, f2 = false;
  elem11(etask::SURFAC, esets_db::nelms, "B", nullptr, nullptr, nullptr, nullptr, &f1, &f2, nullptr);
  EXPECT_FALSE(f2);
  elem11(etask::SURFAC, esets_db::nelms, "A", nullptr, nullptr, nullptr, nullptr, &f1, &f2, nullptr);
  EXPECT_TRUE(f2);
  std::vector<std::array<int, 4>> segs;
  for (const srf_seg* g = surf_db::surfa->head.get(); g; g = g->next.get())
    segs.push_back({g->nodes(1), g->nodes(2), g->nodes(3), g->nodes(4)});
  EXPECT_EQ(segs, (std::vector<std::array<int, 4>>{{2, 5, 0, 0}, {5, 7, 0, 0}}));
  EXPECT_EQ(surf_db::surfa->nelem, 2);
  f2 = false;
  elem11(etask::SURFAC, esets_db::nelms, "E", nullptr, nullptr, nullptr, nullptr, &f1, &f2, nullptr);
  EXPECT_EQ(surf_db::surfa->head, nullptr);
  EXPECT_EQ(surf_db::surfa->nelem, 0);
  surf_db::surfa.reset();
}
