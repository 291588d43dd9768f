// The restart block of a QUADL set: dumped, read back (after R1 to R3, as
// the restart driver reads them) and dumped again it gives the same bytes;
// the set keeps its Gauss-point geometry, stabilisation data, stresses,
// plastic variables and requests, and a GAUSSC after the restart changes
// nothing; damaged values stop the reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "quadl/ele17_db.h"
#include "quadl/quadl_fixture.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele17_db;
namespace tk = vosk::testkit;

namespace {

void rs_open(int unit, const std::string& path, bool write) {
  const fio::open_options o =
      write ? fio::open_options{fio::form::unformatted, fio::status::replace}
            : fio::open_options{fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read};
  ASSERT_EQ(fio::open(unit, path, o), 0) << path;
}

void rs_dump(const ele17_set& s, const std::string& path) {
  rs_open(50, path, true);
  dump17(s);
  fio::close(50);
}

tk::stop_info rs_read_back(const std::string& path) {
  rs_open(51, path, false);
  const tk::stop_info st = tk::catch_stop([&] {
    fio::record_in r = rrec(51, "TEST");
    EXPECT_EQ(r.text(6), "ELSET");
    r = rrec(51, "TEST");
    EXPECT_EQ(r.text(6), "QUADL");
    r = rrec(51, "TEST");
    int nelms = 0;
    inpd17("RESTAR", 0, "STRIP", nelms);
    EXPECT_EQ(nelms, 0);
  });
  fio::close(51);
  return st;
}

// Two one-point elements, the first on a plastic material, the second
// elastic, with two requests; their geometry made and their stresses and
// variables filled with distinct values.
ele17_set& rs_set(tk::card_deck& deck) {
  (void)deck;
  tk::quad4_nodes({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, 2);
  tk::quadl_section_on(1, tk::add_plastic1(1, 1000.0, 0.3));
  tk::quadl_section(2, 500.0, 0.2, 1.0);
  EXPECT_FALSE(tk::quadl_read("STRIP", 0).stopped);
  ele17_set& s = tk::quadl_first();
  s.narch = 23;
  int istop = 0;
  gaus17(s, npo_db::coord, istop, s.gauss, s.angdf, 2, s.ngaus, s.stabs);
  for (std::size_t k = 0; k < s.stint.size(); ++k) s.stint[k] = 10.0 + double(k);
  for (std::size_t k = 0; k < s.gausv.size(); ++k) s.gausv[k] = 0.5 + double(k);
  return s;
}

const char* const rs_cards =
    "NGAUS = 1, STABS = 0.02, ANGLE = 15.0, NREQS = 2\n"
    "7 1 1 2 5 4 10.0\n"
    "9 2 2 3 6 5\n"
    "END_ELEMENTS\n"
    "GAUSS_POINTS\n"
    "7 9\n";

}  // namespace

TEST(QuadlRestart, RoundTripKeepsTheSet) {
  tk::card_deck deck(rs_cards);
  ele17_set& s = rs_set(deck);
  const std::string first = deck.dir().file("d.001"), second = deck.dir().file("d.002");
  rs_dump(s, first);
  ASSERT_FALSE(rs_read_back(first).stopped);
  ASSERT_NE(head.get(), tail);
  ele17_set& b = *tail;
  EXPECT_EQ(b.sname, "STRIP");
  EXPECT_EQ(b.nelem, 2);
  EXPECT_EQ(b.ngaus, 1);
  EXPECT_EQ(b.nreqs, 2);
  EXPECT_EQ(b.narch, 23);
  EXPECT_TRUE(b.gauss);
  EXPECT_EQ(b.angdf, 15.0);
  ASSERT_EQ(b.elems.size(), 2u);
  EXPECT_EQ(b.elems[0].numel, 7);
  EXPECT_EQ(b.elems[1].matno, 2);
  EXPECT_EQ(b.elems[0].angle, 10.0);
  EXPECT_TRUE(b.elems[0].plast);
  EXPECT_FALSE(b.elems[1].plast);
  EXPECT_EQ(b.dvol, s.dvol);
  EXPECT_EQ(b.cartd, s.cartd);  // the stabilisation data included
  EXPECT_EQ(b.stint, s.stint);
  EXPECT_EQ(std::vector<double>(b.gausv.begin(), b.gausv.begin() + 5),
            std::vector<double>(s.gausv.begin(), s.gausv.begin() + 5));
  EXPECT_EQ(b.ngrqs(1), 7);
  EXPECT_EQ(b.ngrqs(2), 9);
  // a GAUSSC after the restart changes nothing, the nodes moved or not
  npo_db::coord(1, 5) = 1.3;
  int istop = 0;
  gaus17(b, npo_db::coord, istop, b.gauss, b.angdf, 2, b.ngaus, 0.5);
  EXPECT_EQ(b.cartd, s.cartd);
  rs_dump(b, second);
  EXPECT_EQ(tk::slurp(first), tk::slurp(second));
}

// A node beyond the model and a section position beyond the list stop the
// reading with the message of the damaged value.
TEST(QuadlRestart, DamagedValuesStop) {
  for (const int which : {0, 1}) {
    tk::card_deck deck(rs_cards);
    ele17_set& s = rs_set(deck);
    if (which == 0)
      s.elems[1].lnods[2] = 99;
    else
      s.elems[1].matno = 5;
    const std::string path = deck.dir().file("d.001");
    rs_dump(s, path);
    const tk::stop_info st = rs_read_back(path);
    EXPECT_TRUE(st.stopped);
    EXPECT_NE(st.message.find(which == 0 ? "NODE 99" : "SECTION POSITION 5"), std::string::npos) << st.message;
  }
}
