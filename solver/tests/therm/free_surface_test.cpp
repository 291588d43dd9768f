// The free-surface convection list: cursor walks, deletion, the reader and
// its restart records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/c_input.h"
#include "mainp/restart_section.h"
#include "testkit/cards.h"
#include "therm/fsurf_tbc_db.h"

using namespace vosk;
using namespace vosk::fsurf_tbc_db;
namespace tk = vosk::testkit;

namespace {

// Leaves the cursor past the last node, with posic null and anter on the tail; the end-of-list
// checks after a walk start from that state.
std::vector<int> walk(fsurf_tbc& r) {
  std::vector<int> v;
  for (l_head(r); !eol(r); l_next(r)) v.push_back(get_node(r));
  return v;
}

}  // namespace

TEST(FreeSurface, CursorWalkAndDeletion) {
  std::unique_ptr<fsurf_tbc> r;
  fstbc_ini(r);
  EXPECT_TRUE(empty(*r));
  put_fsurf_tbc(r);  // nothing to walk
  EXPECT_EQ(r->posic, nullptr);
  for (int l : {10, 20, 30}) add_nd_at_end(*r, l);
  EXPECT_EQ(get_node(*r), 30);  // the cursor follows the new node
  EXPECT_EQ(r->anter->label, 20);
  EXPECT_EQ(walk(*r), (std::vector<int>{10, 20, 30}));
  int st = 0;
  // The walk has left the cursor at the end, where a read gives 0 and reports -1 through st.
  EXPECT_EQ(get_node(*r, &st), 0);
  EXPECT_EQ(st, -1);
  l_next(*r, &st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(r->posic, nullptr);
  EXPECT_EQ(r->anter, r->tail);

  // Removing the middle node, then the last: the cursor moves on.
  l_head(*r);
  l_next(*r);
  // The cursor stands on 20, so the delete joins 10 to 30 and moves on to 30.
  delete_nd(*r, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(get_node(*r), 30);
  delete_nd(*r);
  EXPECT_TRUE(eol(*r));
  EXPECT_EQ(r->tail, r->head.get());
  // st still holds 0 from the delete of 20, so the -1 is newly set: past the end there is nothing
  // to remove, and 10 survives.
  delete_nd(*r, &st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(walk(*r), (std::vector<int>{10}));
  EXPECT_EQ(get_nnods(*r), 1);

  // The only node.
  l_head(*r);
  delete_nd(*r);
  EXPECT_TRUE(empty(*r));
  // head owns the node while tail and posic are plain pointers, so both must be cleared or they
  // would point at freed memory.
  EXPECT_FALSE(r->head);
  EXPECT_EQ(r->tail, nullptr);
  EXPECT_EQ(r->posic, nullptr);
}

TEST(FreeSurface, ReaderStopsAndRestart) {
  // A stop ends the run, so each stop gets its own deck.
  struct stop_row {
    const char* deck;
    const char* message;
  };
  for (const stop_row& s : {stop_row{"FREE_SURFACE, HC=1\nEND_FREE\n", "GETINT: COMPULSORY PARAM. NOT FOUND: TAMB (Ambient temperature) ON THE CARD \"FREE_SURFACE, HC=1\""},
                            stop_row{"FREE_SURFACE, HC=1, TAMB=2\nNODES\n", "RD_FSU: Unexpected data read"}}) {
    tk::card_deck deck(s.deck);
    std::unique_ptr<fsurf_tbc> q;
    // The reader starts from a card already read, so the opening card is fetched first.
    c_input::listen("TEST");
    const tk::stop_info st = tk::catch_stop([&] { rd_fsurf_tbc(q); });
    ASSERT_TRUE(st.stopped);
    EXPECT_EQ(st.message, s.message);
  }
  tk::card_deck deck("FREE_SURFACE, HC=12.5, TAMB=293.0\nEND_FREE\n");
  std::unique_ptr<fsurf_tbc> r;
  fstbc_ini(r);
  add_nd_at_end(*r, 99);  // freed by the reader
  c_input::listen("TEST");
  ASSERT_FALSE(tk::catch_stop([&] { rd_fsurf_tbc(r); }).stopped);
  EXPECT_EQ(r->hc, 12.5);
  EXPECT_EQ(r->tamb, 293.0);
  EXPECT_TRUE(empty(*r));

  for (int l : {7, 3}) add_nd_at_end(*r, l);
  const std::string first = deck.dir().file("first.bin"), second = deck.dir().file("second.bin");
  tk::write_section(first, [&] { dump_fsurf_tbc(*r); });
  // The 16 bytes match hc and tamb as two doubles, and the two closing records of 4 match one
  // integer label for each node.
  EXPECT_EQ(tk::record_lengths(first), (std::vector<int>{4, 16, 4, 4}));
  std::unique_ptr<fsurf_tbc> back;
  tk::read_section(first, [&] { rest_fsurf_tbc(back); });
  EXPECT_EQ(back->hc, 12.5);
  EXPECT_EQ(back->tamb, 293.0);
  EXPECT_EQ(get_nnods(*back), 2);
  EXPECT_EQ(walk(*back), (std::vector<int>{7, 3}));
  // Dumping the restored list again and comparing bytes also covers stored data that the checks
  // above do not name.
  tk::write_section(second, [&] { dump_fsurf_tbc(*back); });
  EXPECT_EQ(tk::slurp(second), tk::slurp(first));
}
