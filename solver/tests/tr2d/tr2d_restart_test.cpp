// The restart block of TR2D and TTR2D sets: the record lengths of the
// layout (R4 44 bytes, R5 12 a element and empty without elements, R6 only
// with requests, R8 27 reals and a logical, TTR2D five reals more, R9 only
// for an element with internal variables), the set read back by the set
// input and dumped again to the same bytes, what a restart does not carry
// coming back as for a new set, and damaged records stopping the read.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <type_traits>
#include <string>
#include <vector>

#include "input/fio.h"
#include "quad4/quad4_fixture.h"
#include "testkit/cards.h"
#include "testkit/dumps.h"
#include "testkit/testkit.h"
#include "tr2d/ele20_db.h"
#include "tr2d/elem20.h"
#include "ttr2d/ele19_db.h"
#include "ttr2d/elem19.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Four nodes, one section; the set PLATE of nelem elements (at most 2),
// every field a value of its own; element 1 holds seven internal
// variables, element 2 none; nreqs requests.
template <class S>
void rr_fill(S& s, int nelem, int nreqs) {
  tk::quad4_nodes({10, 20, 30, 40}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  tk::quad4_section(7, 100.0, 0.3, 1.0);
  s.sname = "PLATE";
  const int nodes[2][6] = {{1, 2, 3, 0, 4, 0}, {1, 3, 4, 0, 0, 2}};
  double x = 0.5;
  s.elems.resize(std::size_t(nelem));
  for (int k = 0; k < nelem; ++k) {
    auto& e = s.elems[std::size_t(k)];
    e.numel = 11 + k;
    e.matno = 1;
    for (int v = 0; v < 6; ++v) e.lnods[std::size_t(v)] = nodes[k][v];
    e.area1 = x += 1.0;
    e.angle = x += 1.0;
    for (double& v : e.cd) v = x += 0.25;
    for (double& v : e.stint) v = x -= 3.0;
    for (double& v : e.beta) v = x += 0.5;
    e.repla = k == 1;
  }
  if (nelem > 0) {
    s.elems[0].gausv.allocate(7);
    for (int k = 1; k <= 7; ++k) s.elems[0].gausv(k) = x += 0.01;
  }
  s.nelem = nelem;
  s.nreqs = nreqs;
  s.ngrqs = ivec(nreqs);
  for (int i = 1; i <= nreqs; ++i) s.ngrqs(i) = 10 + i;
  s.narch = nreqs > 0 ? 22 : 0;
  s.gauss = true;
  s.lside = true;
  s.eulrf = true;
  s.swapc = false;
  s.appended = true;
  s.origl = true;
  s.plstr = 1;
  s.angdf = 12.5;
  s.eside = imat(3, nelem);
  if (nelem == 2) {
    s.eside(2, 1) = 2;
    s.eside(3, 2) = 1;
  }
}

template <class S>
void rr_dump(const std::string& path, const S& s) {
  ASSERT_EQ(fio::open(50, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
  if constexpr (std::is_same_v<S, ele20_db::ele20_set>)
    ele20_db::dump20(s);
  else
    ele19_db::dump19(s);
  fio::close(50);
}

// The set input reads the set back after the driver's three records.
void rr_read_back(const std::string& path, bool thermal) {
  ASSERT_EQ(fio::open(51, path, {.f = fio::form::unformatted, .st = fio::status::old}), 0);
  for (int k = 0; k < 3; ++k) fio::skip_record(51);
  int nelms = 0;
  if (thermal)
    inpd19("RESTAR", 0, "PLATE", nelms);
  else
    inpd20("RESTAR", 0, "PLATE", nelms);
  fio::close(51);
}

template <class S>
void rr_round_trip(std::unique_ptr<S>& head, S*& tail, bool thermal) {
  for (const int nelem : {2, 0})
    for (const int nreqs : {2, 0}) {
      SCOPED_TRACE(std::to_string(nelem) + " elements, " + std::to_string(nreqs) + " requests");
      tk::card_deck deck("");
      auto made = std::make_unique<S>();
      S& s = *made;
      rr_fill(s, nelem, nreqs);
      if constexpr (std::is_same_v<S, ele19_db::ele19_set>)
        if (nelem > 0) {
          s.elems[0].strpl.allocate(5);
          for (int k = 1; k <= 5; ++k) s.elems[0].strpl(k) = 0.5 * k;
          s.elems[0].pwork = {1.0, 2.0, 3.0};
        }
      const std::string a = deck.dir().file("a.rst"), b = deck.dir().file("b.rst");
      rr_dump(a, s);
      const std::vector<std::string> recs = tk::dump_records(a);
      const std::size_t r8 = thermal ? 260 : 220;
      std::vector<std::size_t> sizes = {6, 36, 4, 44, 12 * std::size_t(nelem)};
      if (nreqs > 0) sizes.push_back(4 * std::size_t(nreqs));
      if (nelem > 0) sizes.insert(sizes.end(), {36, r8, 56, 36, r8});
      ASSERT_EQ(recs.size(), sizes.size());
      for (std::size_t k = 0; k < sizes.size(); ++k) EXPECT_EQ(recs[k].size(), sizes[k]) << k;
      EXPECT_EQ(recs[1], std::string(thermal ? "TTR2D " : "TR2D  ") + "PLATE" + std::string(25, ' '));
      if (nelem > 0) {
        int r7[9];
        const std::size_t at = nreqs > 0 ? 6 : 5;
        std::memcpy(r7, recs[at].data(), sizeof r7);
        EXPECT_EQ(std::vector<int>(r7, r7 + 9), (std::vector<int>{11, 1, 1, 2, 3, 0, 4, 0, 7}));
        std::memcpy(r7, recs[at + 3].data(), sizeof r7);
        EXPECT_EQ(r7[8], 0);  // no internal variables, no R9
      }

      head.reset();
      tail = nullptr;
      rr_read_back(a, thermal);
      ASSERT_TRUE(head);
      S& r = *head;
      EXPECT_EQ(r.nelem, nelem);
      EXPECT_FALSE(r.origl);
      EXPECT_FALSE(r.swapc);
      EXPECT_TRUE(r.appended);
      ASSERT_EQ(int(r.elems.size()), nelem);
      if (nelem > 0) {
        EXPECT_FALSE(r.elems[1].gausv.allocated());
        EXPECT_EQ(r.elems[0].gausv.size(), 7);
        if constexpr (std::is_same_v<S, ele19_db::ele19_set>) {
          for (const auto& e : r.elems) {
            EXPECT_EQ(e.pwork, (std::array<double, 3>{}));
            EXPECT_EQ(e.strpl.size(), 5);  // the elastic element too
          }
          EXPECT_EQ(r.elems[0].strpl(5), 2.5);
        }
      }
      rr_dump(b, r);
      EXPECT_TRUE(tk::slurp(a) == tk::slurp(b));
    }
}

}  // namespace

TEST(Tr2dRestartRecords, DumpReadBackAndDumpAgainGivesTheSameBlock) {
  {
    SCOPED_TRACE("TR2D");
    rr_round_trip(ele20_db::head, ele20_db::tail, false);
  }
  {
    SCOPED_TRACE("TTR2D");
    rr_round_trip(ele19_db::head, ele19_db::tail, true);
  }
}

TEST(Tr2dRestartRecords, ADamagedRecordStopsTheRead) {
  struct row {
    std::size_t record, offset;
    int value;
    std::string message;
  };
  // Offsets within the payload: record 3 is R4, 4 R5, 5 R7 of element 11.
  const row rows[] = {
      {3, 0, 1 << 28, "REST20: THE RESTART FILE IS DAMAGED: AN ELEMENT COUNT THE FILE CANNOT HOLD IN THE SET RECORD OF "
                      "TR2D SET PLATE"},
      {4, 4, 3, "REST20: THE RESTART FILE IS DAMAGED: NEIGHBOUR 3 IN THE NEIGHBOUR TABLE OF TR2D SET PLATE IS NOT IN 0 "
                "TO 2"},
      {5, 4, 2, "REST20: THE RESTART FILE IS DAMAGED: SECTION POSITION 2 IN ELEMENT 1 OF TR2D SET PLATE IS NOT IN 1 TO "
                "1"},
      {5, 16, 5, "REST20: THE RESTART FILE IS DAMAGED: NODE 5 IN ELEMENT 1 OF TR2D SET PLATE IS NOT IN 1 TO 4"},
      {5, 32, 9, "REST20: THE RESTART FILE IS DAMAGED: A RECORD OF ANOTHER LENGTH IN ELEMENT 1 OF TR2D SET PLATE"},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.message);
    tk::card_deck deck("");
    ele20_db::ele20_set s;
    rr_fill(s, 2, 0);
    const std::string a = deck.dir().file("a.rst");
    rr_dump(a, s);
    std::string bytes = tk::slurp(a);
    std::size_t at = 0;
    for (std::size_t k = 0; k < w.record; ++k) {
      int n = 0;
      std::memcpy(&n, bytes.data() + at, 4);
      at += 8 + std::size_t(n);
    }
    std::memcpy(bytes.data() + at + 4 + w.offset, &w.value, 4);
    tk::spit(a, bytes);
    ele20_db::head.reset();
    ele20_db::tail = nullptr;
    const tk::stop_info st = tk::catch_stop([&] { rr_read_back(a, false); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, w.message);
  }
}
