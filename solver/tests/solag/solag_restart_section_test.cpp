// The restart section of a SOLAG set: the records a dump writes and their
// lengths from the layout (8 Gauss points: S4 84 bytes, E2 52, E3
// (8 + 3 + 192 + 48 + 48) reals, E5 (64 + 32) reals, E6 36 reals, E14 one
// byte, E15 12 integers, E18 8 bytes, E19 (72 + 48 + 16 + 1) reals), the
// records that depend on the element's and the set's state, a dump read
// back through the restart driver and dumped again byte for byte, the
// checks of a damaged section and a failed write.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "input/fio.h"
#include "mainp/esets_db.h"
#include "solag/ele18_db.h"
#include "solag/exchange18.h"
#include "solag_exchange_fixture.h"
#include "testkit/cards.h"
#include "testkit/dumps.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

std::string rs18t_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

class SolagRestart : public ::testing::Test {
 protected:
  void SetUp() override {
    deck = std::make_unique<tk::card_deck>("");
    tk::solag_exchange_model();
  }
  void TearDown() override {
    fio::close(50);
    fio::close(51);
    deck.reset();
  }
  // The dump of every SOLAG set with the driver's closing word.
  std::string dump(const std::string& name) {
    const std::string path = deck->dir().file(name);
    EXPECT_EQ(fio::open(50, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    for (const ele18_set* s = ele18_db::head.get(); s; s = s->next.get()) dump18(*s);
    wrec(50, fio::record().text("ENDSET", 6));
    fio::close(50);
    return path;
  }
  // The sets read back from path by the restart driver's element section.
  tk::stop_info restart(const std::string& path) {
    ele18_db::reset();
    EXPECT_EQ(fio::open(51, path, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
              0);
    tk::stop_info st = tk::catch_stop([] { rest_el(); });
    fio::close(51);
    return st;
  }
  std::unique_ptr<tk::card_deck> deck;
};

// Record sizes of the fixture's set, by hand.
const std::vector<std::size_t> set_sizes = {6, 36, 4, 84, 12, 192, 6, 4, 4, 4, 4, 4, 4, 4, 8, 8, 8, 8};
const std::vector<std::size_t> refinement_sizes = {4, 4, 4, 1, 48, 16, 8, 8};

}  // namespace

TEST_F(SolagRestart, EveryRecordHasTheLengthOfItsLayout) {
  const ele18_set& s = tk::solag_exchange_set();
  const std::vector<std::string> r = tk::dump_records(dump("a.rst"));
  std::vector<std::size_t> sizes = set_sizes;
  // Element 11: E1 to E10, then E11 to E18.
  for (std::size_t n : {4, 52, 2392, 320, 768, 288, 576, 384, 128, 8}) sizes.push_back(n);
  sizes.insert(sizes.end(), refinement_sizes.begin(), refinement_sizes.end());
  // Element 12, inactive: E1, E2 and E11 onwards.
  sizes.insert(sizes.end(), {4, 52});
  sizes.insert(sizes.end(), refinement_sizes.begin(), refinement_sizes.end());
  // Element 13: no gausv, no reference offsets, the present state in E19.
  sizes.insert(sizes.end(), {4, 52, 2392, 768, 288});
  sizes.insert(sizes.end(), refinement_sizes.begin(), refinement_sizes.end());
  sizes.push_back(1096);
  sizes.insert(sizes.end(), {8, 6});  // G1, the driver's ENDSET
  ASSERT_EQ(r.size(), sizes.size());
  for (std::size_t k = 0; k < sizes.size(); ++k) EXPECT_EQ(r[k].size(), sizes[k]) << "record " << k + 1;

  EXPECT_EQ(r[0], "ELSET ");
  EXPECT_EQ(r[1], "SOLAG BLOCK" + std::string(25, ' '));
  EXPECT_EQ(tk::solag_item<int>(r[2], 0), 3);
  // S4: nelem nreqs narch, gauss shell stabl, fstab, alshf, locax plstr,
  // angdf, btscal, small, ngaus.
  const std::string& s4 = r[3];
  EXPECT_EQ(tk::solag_ints(s4, 0, 6), (std::vector<int>{3, 2, 21, -1, -1, -1}));
  EXPECT_EQ(tk::solag_item<double>(s4, 24), 0.0005);
  EXPECT_EQ(tk::solag_ints(s4, 32, 3), (std::vector<int>{-1, 3, 1}));
  EXPECT_EQ(tk::solag_reals(s4, 44, 4), (std::vector<double>{10, 20, 30, 0.9}));
  EXPECT_EQ(tk::solag_ints(s4, 76, 2), (std::vector<int>{-1, 8}));
  EXPECT_EQ(tk::solag_item<double>(r[4], 0), 0.25);
  EXPECT_EQ(tk::solag_reals(r[5], 0, 24), std::vector<double>(s.gpc.data(), s.gpc.data() + 24));
  EXPECT_EQ(r[6], "COARSE");
  std::vector<int> flags;
  for (int k = 7; k <= 12; ++k) flags.push_back(tk::solag_item<int>(r[std::size_t(k)], 0));
  EXPECT_EQ(flags, (std::vector<int>{0, -1, -1, 0, -1, -1}));
  EXPECT_EQ(tk::solag_item<int>(r[13], 0), 3);
  EXPECT_EQ(tk::solag_item<double>(r[17], 0), s.initialmaxlengththicknessratio);

  // Element 11: E2 with the extents of gausv and exist_gsp0; E3 in the
  // order dvol, angle, cartd, stint, st2pk; E4 point by point.
  const ele18& a = *s.pelems(1).p;
  const std::size_t e = set_sizes.size();
  EXPECT_EQ(tk::solag_item<int>(r[e], 0), -1);
  EXPECT_EQ(tk::solag_ints(r[e + 1]), (std::vector<int>{11, 1, 1, 2, 3, 4, 5, 6, 7, 8, 5, 8, -1}));
  const std::string& e3 = r[e + 2];
  EXPECT_EQ(tk::solag_reals(e3, 0, 8), std::vector<double>(a.dvol.data(), a.dvol.data() + 8));
  EXPECT_EQ(tk::solag_reals(e3, 64, 3), std::vector<double>(a.angle.data(), a.angle.data() + 3));
  EXPECT_EQ(tk::solag_item<double>(e3, 88 + 8 * (8 * 3 * 7 + 8 + 7)), a.cartd(8, 2, 8));
  EXPECT_EQ(tk::solag_item<double>(e3, 88 + 1536 + 8 * (6 * 4 + 2)), a.stint(3, 5));
  EXPECT_EQ(tk::solag_item<double>(e3, 88 + 1536 + 384 + 8 * 47), a.st2pk(6, 8));
  EXPECT_EQ(tk::solag_item<double>(r[e + 3], 8 * (5 * 6 + 3)), a.gausv(4, 7));
  EXPECT_EQ(tk::solag_reals(r[e + 4], 512, 32), std::vector<double>(a.jacin.data(), a.jacin.data() + 32));
  EXPECT_EQ(tk::solag_reals(r[e + 5], 96, 24), std::vector<double>(a.bmthg.data(), a.bmthg.data() + 24));
  EXPECT_EQ(tk::solag_item<double>(r[e + 9], 0), a.press0);
  // E14 the level in one byte; E15 column by column: face 3 holds (3, 5).
  EXPECT_EQ(r[e + 13], std::string(1, '\2'));
  EXPECT_EQ(tk::solag_ints(r[e + 14]), (std::vector<int>{0, 0, 0, 0, 3, 5, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(tk::solag_ints(r[e + 17]), (std::vector<int>{0, 0}));  // E18: no parent, no present state

  // Element 12: inactive, the lost node 0; its child; no present state.
  const std::size_t b = e + 18;
  EXPECT_EQ(tk::solag_item<int>(r[b], 0), 0);
  EXPECT_EQ(tk::solag_ints(r[b + 1]), (std::vector<int>{12, 1, 9, 10, 11, 0, 13, 14, 15, 16, 0, 0, 0}));
  EXPECT_EQ(tk::solag_item<int>(r[b + 3], 0), -1);  // split
  EXPECT_EQ(tk::solag_ints(r[b + 7]), (std::vector<int>{3, 0, 0, 0}));

  // Element 13: parent 2 with the present state; the requests.
  const std::size_t c = b + 10;
  EXPECT_EQ(tk::solag_ints(r[c + 9]), (std::vector<int>{0, 0, 0, 0, 1, 5, 0, 0, -1, 3, 0, 0}));
  EXPECT_EQ(tk::solag_ints(r[c + 12]), (std::vector<int>{2, -1}));
  const ele18& d = *s.pelems(3).p;
  const std::string& e19 = r[c + 13];
  EXPECT_EQ(tk::solag_item<double>(e19, 0), d.geff(1, 1, 1));
  EXPECT_EQ(tk::solag_item<double>(e19, 8 * 72), d.straneff(1, 1));
  EXPECT_EQ(tk::solag_item<double>(e19, 8 * 120), d.tstraneff(1, 1));
  EXPECT_EQ(tk::solag_item<double>(e19, 8 * 136), d.presseff);
  EXPECT_EQ(tk::solag_ints(r[c + 14]), (std::vector<int>{83, 86}));
}

TEST_F(SolagRestart, RecordsFollowTheSetsOptions) {
  // No SHELL, no STABIL, no requests: no E5, no E6 and no G1, so the last
  // element's E18 (or E19) is followed by the driver's word.
  tk::solag_exchange_set(false, false, 0);
  const std::vector<std::string> r = tk::dump_records(dump("a.rst"));
  std::vector<std::size_t> sizes = set_sizes;
  sizes.insert(sizes.end(), {4, 52, 2392, 320, 576, 384, 128, 8});
  sizes.insert(sizes.end(), refinement_sizes.begin(), refinement_sizes.end());
  sizes.insert(sizes.end(), {4, 52});
  sizes.insert(sizes.end(), refinement_sizes.begin(), refinement_sizes.end());
  sizes.insert(sizes.end(), {4, 52, 2392});
  sizes.insert(sizes.end(), refinement_sizes.begin(), refinement_sizes.end());
  sizes.insert(sizes.end(), {1096, 6});
  ASSERT_EQ(r.size(), sizes.size());
  for (std::size_t k = 0; k < sizes.size(); ++k) EXPECT_EQ(r[k].size(), sizes[k]) << "record " << k + 1;
  EXPECT_EQ(tk::solag_ints(r[3], 0, 6), (std::vector<int>{3, 0, 21, -1, 0, 0}));
}

TEST_F(SolagRestart, ADumpReadBackDumpsTheSameBytes) {
  const ele18_set& orig = tk::solag_exchange_set();
  // A second set after it, of 4 points without options, in list order.
  {
    ele18_set& two = tk::solag_exchange_set(false, false, 0);
    two.sname = "SECOND";
    two.ngaus = 4;
    two.gpc.allocate(3, 4);
    for (ele18* e = two.head.get(); e; e = e->next.get())
      if (e->gausv.allocated()) e->gausv.allocate(3, 4);
  }
  const std::string first = dump("a.rst");
  const std::string before = rs18t_bytes(first);
  const int nelms = esets_db::nelms(18);
  (void)orig;

  ASSERT_FALSE(restart(first).stopped);
  EXPECT_EQ(esets_db::nelms(18), nelms);  // the restart adds no set to the count
  ele18_set* s = tk::solag_set("BLOCK");
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->next);
  EXPECT_EQ(s->next->sname, "SECOND");
  EXPECT_EQ(s->next->ngaus, 4);
  EXPECT_EQ(s->nelem, 3);
  EXPECT_EQ(s->nreqs, 2);
  EXPECT_EQ(s->narch, 21);
  EXPECT_EQ(s->ngaus, 8);
  EXPECT_FALSE(s->check);
  EXPECT_TRUE(s->shell && s->stabl && s->alshf && s->small);
  // Positions and the node-to-element table of the two active elements.
  ASSERT_EQ(s->pelems.size(), 3);
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(s->pelems(p).p->numel, 10 + p);
  EXPECT_EQ(s->ic_minlabel, 0);
  EXPECT_EQ(s->ic_nrow, 16);
  EXPECT_EQ(s->ic_inverseconnectivity(2, 1), 1);
  EXPECT_EQ(s->ic_inverseconnectivity(3, 12), 3);
  EXPECT_EQ(s->ic_positionnodeinelement(1, 12), 4);
  // The inactive element keeps nothing of its Gauss points.
  const ele18& b = *s->pelems(2).p;
  EXPECT_FALSE(b.active);
  EXPECT_FALSE(b.gausv.allocated() || b.nfdas.allocated() || b.jacin.allocated() || b.g0.allocated());
  EXPECT_EQ(b.children(1), 3);
  EXPECT_EQ(s->pelems(3).p->parent, 2);
  EXPECT_EQ(s->pelems(1).p->gausv.size(1), 5);  // exactly the stored extent
  EXPECT_EQ(s->pelems(1).p->reflevel, 2);

  // The same bytes again, the second time from the restored sets.
  const std::string second = dump("b.rst");
  EXPECT_EQ(rs18t_bytes(second), before);
}

TEST_F(SolagRestart, ADamagedSectionStopsBeforeItIsUsed) {
  struct damage {
    std::size_t record;  // 0-based, in the fixture set's dump
    std::size_t offset;
    int value;
    std::string message;
  };
  const std::size_t e = set_sizes.size();
  const damage cases[] = {
      {3, 80, 6, "INPD18: THE RESTART FILE IS DAMAGED: A GAUSS-POINT COUNT OTHER THAN 4 OR 8 IN RECORD S4 OF THE SOLAG "
                 "SET BLOCK"},
      {e + 1, 4, 2, "REST18: THE RESTART FILE IS DAMAGED: SECTION POSITION 2 IN RECORD E2 OF ELEMENT 1 OF THE SOLAG "
                    "SET IS NOT IN 1 TO 1"},
      {e + 1, 12, 17, "REST18: THE RESTART FILE IS DAMAGED: NODE 17 IN RECORD E2 OF ELEMENT 1 OF THE SOLAG SET IS NOT "
                      "IN 1 TO 16"},
      // a count of variables that the record E4 does not hold
      {e + 1, 40, 6, "REST18: THE RESTART FILE IS DAMAGED: A RECORD OF ANOTHER LENGTH IN RECORD E4 OF ELEMENT 1 OF THE "
                     "SOLAG SET"},
      {e + 1, 40, 1 << 30, "REST18: THE RESTART FILE IS DAMAGED: A RECORD OF ANOTHER LENGTH IN RECORD E4 OF ELEMENT 1 "
                           "OF THE SOLAG SET"},
      {e + 14, 16, 4, "REST18: THE RESTART FILE IS DAMAGED: NEIGHBOUR POSITION 4 IN RECORD E15 OF ELEMENT 1 OF THE "
                      "SOLAG SET IS NOT IN -3 TO 3"},
      {e + 17, 0, 9, "REST18: THE RESTART FILE IS DAMAGED: PARENT POSITION 9 IN RECORD E18 OF ELEMENT 1 OF THE SOLAG "
                     "SET IS NOT IN 0 TO 3"},
  };
  tk::solag_exchange_set();
  const std::string good = rs18t_bytes(dump("a.rst"));
  // Byte offsets of the payloads (each behind its 4-byte length field).
  std::vector<std::size_t> at;
  for (std::size_t p = 0; p < good.size();) {
    const int len = tk::solag_item<int>(good, p);
    at.push_back(p + 4);
    p += std::size_t(len) + 8;
  }
  for (const damage& d : cases) {
    SCOPED_TRACE(d.message);
    // A stop closes the run log: each case starts from a fresh deck.
    deck.reset();
    deck = std::make_unique<tk::card_deck>("");
    tk::solag_exchange_model();
    std::string bad = good;
    std::memcpy(bad.data() + at[d.record] + d.offset, &d.value, 4);
    const std::string path = deck->dir().file("bad.rst");
    std::ofstream(path, std::ios::binary) << bad;
    const tk::stop_info st = restart(path);
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, d.message);
  }
}

TEST_F(SolagRestart, AFailedWriteStopsTheRunNamingTheWriter) {
  const ele18_set& s = tk::solag_exchange_set();
  const tk::stop_info st = tk::catch_stop([&] { dump18(s); });  // unit 50 is not open
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "dump18");
}
