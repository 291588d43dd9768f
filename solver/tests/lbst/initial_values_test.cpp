// The INIG14 block of LBST sets: the INTERN form (layer 1 on the element
// card, by keyword and by position), the STRESS form (a card per layer),
// ZEROAL, a first card of another form given back, the circular label search
// and the listing echo, and the stops for an unknown label, a wrong layer
// and a section without room for the values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "lbst/ele14_db.h"
#include "lbst_patch_fixture.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele14_db;
namespace tk = vosk::testkit;

namespace {

// Four elements labelled 1 to 4 on a two-layer SHELL2 section with five
// internal variables per layer (position 1) and, at position 2, a section
// with three.
ele14_set& lbst_inig_set() {
  tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  const mat_dba::mater& m = tk::add_plastic1(1, 210000, 0.3);
  tk::lbst_shell2(m, 2, 1.0, 5, 0.0);
  tk::lbst_shell2(m, 2, 1.0, 3, 0.0);
  return tk::lbst_set("PLATE", {{1, {1, 2, 3}}, {2, {1, 3, 4}}, {3, {1, 2, 4}}, {4, {2, 3, 4}}});
}

std::vector<double> layer(const ele14_set& s, int k, int l) {
  const ele14& e = *s.pelems(k).p;
  if (!e.gausv.allocated()) return {};
  std::vector<double> v;
  for (int i = 1; i <= int(e.gausv.size(1)); ++i) v.push_back(e.gausv(i, l));
  return v;
}

// The lines of the listing from the first that equals first on.
std::vector<std::string> from(const std::vector<std::string>& lst, const std::string& first) {
  std::size_t at = 0;
  while (at < lst.size() && lst[at] != first) ++at;
  return std::vector<std::string>(lst.begin() + std::ptrdiff_t(at), lst.end());
}

}  // namespace

TEST(LbstInitialValues, InternalVariablesByKeywordAndByPositionInReverseListOrder) {
  tk::card_deck deck(
      "INTERN\n"
      "NUMEL = 4, LAYER = 1, EPXX = 0.01, EPYY = -0.02, EPXY = 0.003, EFPST = 0.04\n"
      "2 0.1 0.2 0.3 0.4\n"
      "3 1 1.1 1.2 1.3 1.4\n"  // by position
      "LAYER = 2, EPXY = 2.3, EPXX = 2.1, EPYY = 2.2, EFPST = 2.4\n"
      "ENDINT\n");
  ele14_set& s = lbst_inig_set();
  // Element 3 holds variables already: its fifth ones stay.
  s.pelems(3).p->gausv.allocate(5, 2);
  s.pelems(3).p->gausv.fill(7.0);
  s.plstr = 1;
  inig14(s.head.get(), s.nelem, 1, s.plstr, s.nonrg);
  EXPECT_EQ(s.plstr, 0);
  EXPECT_EQ(layer(s, 4, 1), (std::vector<double>{0.01, -0.02, 0.003, 0.04, 0}));
  EXPECT_EQ(layer(s, 4, 2), (std::vector<double>{0.1, 0.2, 0.3, 0.4, 0}));
  EXPECT_EQ(layer(s, 3, 1), (std::vector<double>{1.1, 1.2, 1.3, 1.4, 7}));
  EXPECT_EQ(layer(s, 3, 2), (std::vector<double>{2.1, 2.2, 2.3, 2.4, 7}));
  EXPECT_TRUE(layer(s, 1, 1).empty());  // not named: still without variables
  const std::vector<std::string> want = {
      " ELEMENT LAY     EPXX           EPYY           EPXY           EFPST",
      "       4",
      "         1    0.10000E-01   -0.20000E-01    0.30000E-02    0.40000E-01",
      "         2    0.10000E+00    0.20000E+00    0.30000E+00    0.40000E+00",
      "       3",
      "         1    0.11000E+01    0.12000E+01    0.13000E+01    0.14000E+01",
      "         2    0.21000E+01    0.22000E+01    0.23000E+01    0.24000E+01",
  };
  EXPECT_EQ(from(deck.listing(), want[0]), want);
}

TEST(LbstInitialValues, StressesTakeACardPerLayerAndEveryLabelIsFound) {
  tk::card_deck deck(
      "STRESS\n"
      "NUMEL = 2\n"
      "1 100 50 0 0.01\n"
      "LAYER = 2, SXX = -1, SYY = -2, SXY = -3, EFPST = 0.5\n"
      "1\n"  // before the last one found: the search wraps round
      "1 7 8 9 0.1\n"
      "2 1 2 3 0.2\n"
      "4\n"
      "1 4 4 4 4\n"
      "2 4 4 4 4\n"
      "ENDSTR\n"
      "NEXT_CARD\n");
  ele14_set& s = lbst_inig_set();
  inig14(s.head.get(), s.nelem, 0, s.plstr, s.nonrg);
  EXPECT_EQ(s.plstr, 1);
  EXPECT_EQ(layer(s, 2, 1), (std::vector<double>{100, 50, 0, 0.01, 0}));
  EXPECT_EQ(layer(s, 2, 2), (std::vector<double>{-1, -2, -3, 0.5, 0}));
  EXPECT_EQ(layer(s, 1, 2), (std::vector<double>{1, 2, 3, 0.2, 0}));
  EXPECT_EQ(layer(s, 4, 1), (std::vector<double>{4, 4, 4, 4, 0}));
  EXPECT_TRUE(deck.listing().empty());  // iwrit 0: no echo
  c_input::listen("TEST");
  EXPECT_TRUE(c_input::exists("NEXTCA"));
}

TEST(LbstInitialValues, StressHeaderLine) {
  tk::card_deck deck("STRESS\nENDSTR\n");
  ele14_set& s = lbst_inig_set();
  inig14(s.head.get(), s.nelem, 1, s.plstr, s.nonrg);
  const std::string head = " ELEMENT LAY     SXX            SYY            SXY            EFPST";
  EXPECT_EQ(from(deck.listing(), head), std::vector<std::string>{head});
}

TEST(LbstInitialValues, ZeroAllAndOtherFirstCards) {
  {
    // No element holds variables: only plstr changes.
    tk::card_deck deck("ZEROAL\nNEXT_CARD\n");
    ele14_set& s = lbst_inig_set();
    inig14(s.head.get(), s.nelem, 0, s.plstr, s.nonrg);
    EXPECT_EQ(s.plstr, 1);
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(s.pelems(k).p->gausv.allocated());
    c_input::listen("TEST");
    EXPECT_TRUE(c_input::exists("NEXTCA"));
  }
  {
    tk::card_deck deck("ZEROAL\n");
    ele14_set& s = lbst_inig_set();
    s.pelems(2).p->gausv.allocate(5, 2);
    s.pelems(2).p->gausv.fill(3.0);
    inig14(s.head.get(), s.nelem, 0, s.plstr, s.nonrg);
    for (double v : s.pelems(2).p->gausv) EXPECT_EQ(v, 0.0);
  }
  {
    // Another card is given back unread and nothing changes.
    tk::card_deck deck("END_INITIAL\n");
    ele14_set& s = lbst_inig_set();
    s.plstr = 0;
    inig14(s.head.get(), s.nelem, 0, s.plstr, s.nonrg);
    EXPECT_EQ(s.plstr, 0);
    c_input::listen("TEST");
    EXPECT_TRUE(c_input::exists("ENDINI"));
  }
}

TEST(LbstInitialValues, BadBlocksStopTheInput) {
  struct row {
    std::string cards, message, listing;
  };
  const row rows[] = {
      {"STRESS\n99\n", "INIG14: Element label not found !!.", " element label not found     99"},
      {"INTERN\n4 1 0 0 0 0\n2 0 0 0 0\n4 1 0 0 0 0\n2 0 0 0 0\n7 1 0 0 0 0\n",
       "INIG14: Element label not found !!.", " element label not found      7"},
      {"INTERN\n1 2 0 0 0 0\n", "INIG14: Invalid layer number.", ""},
      {"STRESS\n1\n1 0 0 0 0\n3 0 0 0 0\n", "INIG14: Invalid layer number.", ""},
      {"STRESS\n3\n1 0 0 0 0\n", "INIG14: SECTION 2 OF ELEMENT 3 HAS FEWER THAN FOUR INTERNAL VARIABLES PER LAYER",
       ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    tk::card_deck deck(r.cards);
    ele14_set& s = lbst_inig_set();
    s.pelems(3).p->matno = 2;
    const tk::stop_info st = tk::catch_stop([&] { inig14(s.head.get(), s.nelem, 0, s.plstr, s.nonrg); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
    if (!r.listing.empty()) {
      const std::vector<std::string> lst = deck.listing();
      EXPECT_NE(std::find(lst.begin(), lst.end(), r.listing), lst.end());
    }
  }
}
