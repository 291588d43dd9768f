// QUADL results: the mesh block (section numbers, node labels, the total
// angles), the history file (header, the requested points' stresses and
// three zeros), the result records with the equivalent plastic strain and
// the von Mises stress worked by hand, the listing table, and the stop of a
// request that names no element of the set.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/fio.h"
#include "quadl/ele17_db.h"
#include "quadl/quadl_fixture.h"
#include "testkit/echo.h"
#include "testkit/result_files.h"

using namespace vosk;
using namespace vosk::ele17_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

void rq_open(int unit, const std::string& path) {
  ASSERT_EQ(fio::open(unit, path, {fio::form::unformatted, fio::status::replace}), 0) << path;
}

// Elements 7 (plastic, section 4 at position 1) and 9 (elastic, section 8
// at position 2) over nodes labelled 10 ... 60, two points a direction, the
// requests (9, point 2) and (7, point 4); stint(c, k) = 10 e + k + c / 10.
const char* const rq_cards =
    "NGAUS = 4, ANGLE = 5.0, NREQS = 2\n"
    "7 4 10 20 50 40 30.0\n"
    "9 8 20 30 60 50\n"
    "END_ELEMENTS\n"
    "GAUSS_POINTS\n"
    "34 28\n";

ele17_set& rq_set(int ntype) {
  tk::quad4_nodes({10, 20, 30, 40, 50, 60}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, ntype);
  tk::quadl_section_on(4, tk::add_plastic1(1, 1000.0, 0.3));
  tk::quadl_section(8, 500.0, 0.2, 1.0);
  EXPECT_FALSE(tk::quadl_read("PLATE", 0).stopped);
  ele17_set& s = tk::quadl_first();
  for (std::size_t p = 0; p < 2; ++p)
    for (int k = 0; k < 4; ++k)
      for (int c = 0; c < 4; ++c) s.stint_of(p)[4 * k + c] = 10.0 * double(p + 1) + k + 1 + 0.1 * (c + 1);
  for (int k = 0; k < 4; ++k) s.gausv_of(0)[5 * k + 4] = 0.01 * (k + 1);
  return s;
}

}  // namespace

TEST(QuadlResults, MeshHistoryAndResultRecords) {
  for (const int ntype : {2, 3}) {
    tk::card_deck deck(rq_cards);
    ele17_set& s = rq_set(ntype);
    rq_open(17, deck.dir().file("deck.f17"));
    rq_open(16, deck.dir().file("deck.f16"));
    int narch = 0;
    mase17(s, ntype, narch);
    ASSERT_GE(narch, 21);
    s.narch = narch;
    outd17(true, false, 0, s, 0.5);
    outd17(false, true, ntype == 2 ? 1 : 0, s, 0.75);
    fio::close(17);
    fio::close(16);
    fio::close(narch);

    rs::cursor m(deck.dir().file("deck.f17"));
    rs::rec& m1 = m.next();
    EXPECT_EQ(m1.i4(), 17);
    EXPECT_EQ(m1.i4(), 2);
    EXPECT_EQ(m1.s(30), "PLATE" + std::string(25, ' '));
    m.end_of(m1);
    rs::rec& m2 = m.next();
    for (const int v : {ntype, 2, 4, 6}) EXPECT_EQ(m2.i4(), v);
    const int want[2][5] = {{4, 10, 20, 50, 40}, {8, 20, 30, 60, 50}};
    for (const auto& w : want) {
      rs::rec& r = m.next();
      for (const int v : w) EXPECT_EQ(r.i4(), v);
      m.end_of(r);
    }
    for (const double a : {35.0, 5.0}) {
      rs::rec& r = m.next();
      EXPECT_EQ(r.r8(), a);
      m.end_of(r);
    }
    EXPECT_TRUE(m.done());

    rs::cursor h(deck.dir().file("deck.p" + std::to_string(narch)));
    rs::rec& h1 = h.next();
    for (const int v : {2, 7, 34, 28}) EXPECT_EQ(h1.i4(), v);
    rs::rec& h2 = h.next();
    EXPECT_EQ(h2.i4(), 17);
    EXPECT_EQ(h2.s(30), "PLATE" + std::string(25, ' '));
    EXPECT_EQ(h2.s(5), ntype == 3 ? "S_rr " : "S_xx ");
    rs::rec& t = h.next();
    EXPECT_EQ(t.r8(), 0.5);
    // code 34: label 9 (position 2), point 2; code 28: label 7, point 4
    for (const auto& [e, k] : {std::pair{2, 2}, std::pair{1, 4}}) {
      rs::rec& r = h.next();
      for (int c = 1; c <= 4; ++c) EXPECT_DOUBLE_EQ(r.r8(), 10.0 * e + k + 0.1 * c);
      for (int z = 0; z < 3; ++z) EXPECT_EQ(r.r8(), 0.0);
      h.end_of(r);
    }
    EXPECT_TRUE(h.done());

    rs::cursor f(deck.dir().file("deck.f16"));
    for (int e = 1; e <= 2; ++e)
      for (int k = 1; k <= 4; ++k) {
        rs::rec& r = f.next();
        const double b = 10.0 * e + k;
        for (int c = 1; c <= 4; ++c) EXPECT_DOUBLE_EQ(r.r8(), b + 0.1 * c);
        EXPECT_DOUBLE_EQ(r.r8(), e == 1 ? 0.01 * k : 0.0);
        // s = b + (0.1, 0.2, 0.3, 0.4): p = b + 0.7 / 3 from s11, s22, s33;
        // the deviators -0.1333, -0.0333, 0.1667 and the shear b + 0.3
        const double d1 = 0.1 - 0.7 / 3.0, d2 = 0.2 - 0.7 / 3.0, d4 = 0.4 - 0.7 / 3.0, sh = b + 0.3;
        EXPECT_NEAR(r.r8(), std::sqrt(1.5 * (d1 * d1 + d2 * d2 + d4 * d4 + 2.0 * sh * sh)), 1e-12);
        f.end_of(r);
      }
    EXPECT_TRUE(f.done());
    if (ntype == 2) {
      const std::vector<std::string> l = deck.listing();
      const int at = tk::line_at(l, "     STRESSES FOR 2-D SOLID ELEMENTS in MATERIAL AXES");
      ASSERT_GE(at, 0);
      EXPECT_EQ(l[std::size_t(at + 3)],
                " ELEM G   S-XX         S-YY         S-XY         S-ZZ         EPST         VMST");
      EXPECT_EQ(l[std::size_t(at + 4)].substr(0, 20), "    7 1  0.11100E+02");
    }
  }
}

// A request of label 5, which the set does not hold, stops at WRTPOS.
TEST(QuadlResults, ARequestOfNoElementStops) {
  std::string cards = rq_cards;
  cards.replace(cards.find("34 28"), 5, "34 17");
  tk::card_deck deck(cards);
  ele17_set& s = rq_set(2);
  rq_open(17, deck.dir().file("deck.f17"));
  int narch = 0;
  const tk::stop_info st = tk::catch_stop([&] { mase17(s, 2, narch); });
  fio::close(17);
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "MASE17: REQUESTED GAUSS POINT 17 IS NOT A POINT OF AN ELEMENT OF SET PLATE");
}
