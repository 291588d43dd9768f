// The drawbead tasks after the input: the restart section dumped, read and
// dumped again, a damaged section, the post-processing files (".p42", ".dbl"
// and the line records of ".f18") read back with the test reader of the
// result files, the renumbering and the tasks that only warn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawb/db3_db.h"
#include "drawb/drawbead_model.h"
#include "input/fio.h"
#include "testkit/result_files.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace dm = vosk::testkit::drawbeads;
namespace rs = vosk::testkit::results;

namespace {

std::string name30(const std::string& s) { return s + std::string(30 - s.size(), ' '); }

std::vector<int> take_ints(rs::rec& r) {
  std::vector<int> v;
  while (r.left() >= 4) v.push_back(r.i4());
  return v;
}

// Pair A (IDBFOU 0, a two-point line along y = 0) read in a first block, pair
// B (IDBFOU 1, the line 40 - 50 - 60) added by a second; both on the sheet.
void two_blocks(tk::card_deck& /*deck*/) {
  dm::grid_model();
  ASSERT_FALSE(dm::read_block().stopped);
  ASSERT_FALSE(dm::read_block(ctask::NSTRA1).stopped);
  ASSERT_EQ(db3_db::ndbea, 2);
}

const std::string two_blocks_deck =
    "DRAWBEAD\nPUNCHT = 3.5\nINTERFACE\n" + dm::pair_card("A", 0) + "END_INTERFACE\nSEGMENT\n" +
    dm::segment_group("A", "10 20\n") + "END_SEGMENT\nEND_DRAWBEAD\n" + "DRAWBEAD\nPUNCHT = 2.5\nINTERFACE\n" +
    dm::pair_card("B", 1) + "END_INTERFACE\nSEGMENT\n" + dm::segment_group("B", "50 60\n40 50\n") +
    "END_SEGMENT\nEND_DRAWBEAD\n";

// A state as the stage start and the steps leave it: the node tables, the
// crossing state of some elements; pair A crossed nothing at the stage start.
void some_state() {
  int k = 0;
  for (db3pair_db* p = db3_db::headp.get(); p; p = p->next.get(), ++k) {
    const int nrtm = p->iparm(2), nmn = p->iparm(3);
    p->iparm(4) = 3 * nrtm;
    p->iparm(7) = k == 0 ? 0 : 2;
    db3_db::alloc_db3(*p, p->iparm(4), nmn, nrtm, p->iparm(1), p->iparm(7), 4);
    db3_db::alloc_db3(*p, p->iparm(4), nmn, nrtm, p->iparm(1), p->iparm(7), 5);
    for (int m = 1; m <= nmn; ++m) {
      p->msr(m) = m;
      p->nseg(m) = 3 * (m - 1) * nrtm / nmn + 1;
    }
    p->nseg(nmn + 1) = p->iparm(4) + 1;
    for (int i = 1; i <= p->iparm(4); ++i) p->lmsr(i) = (i - 1) % nrtm + 1;
    for (int e = 1; e <= nrtm; ++e) {
      p->nstnew(e) = e % 3 - 1;
      p->nstold(e) = e % 2;
      p->ldbs(1, e) = 1;
      p->ldbs(2, e) = e % 2;
      p->fdat(1, e) = 0.125 * e;
      p->fdat(2, e) = -0.25 * e;
      p->fdat(3, e) = 3.0 * e + k;
      p->daz(e) = e % 2 == 1;
    }
    if (k == 1) {
      p->nstini(1) = 3;
      p->nstini(2) = 5;
      p->fdaini(1, 2) = 0.75;
    }
    p->tdbf(1) = 1.0 + k;
    p->tdbf(4) = -4.0;
  }
  db3_db::numtdf = 1;
}

std::vector<unsigned char> dump_to(const std::string& path) {
  EXPECT_EQ(fio::open(50, path, {fio::form::unformatted, fio::status::replace}), 0);
  dm::run_task(ctask::DUMPIN);
  fio::close(50);
  const std::string text = tk::slurp(path);
  return std::vector<unsigned char>(text.begin(), text.end());
}

tk::stop_info restart_from(const std::string& path) {
  db3_db::ini_db3(db3_db::headp, db3_db::tailp);
  db3_db::ndbea = 0;
  ctrl_db::nconp(4) = 2;
  EXPECT_EQ(fio::open(51, path, {fio::form::unformatted, fio::status::old}), 0);
  const tk::stop_info st = tk::catch_stop([] { dm::run_task(ctask::RESTAR); });
  fio::close(51);
  return st;
}

}  // namespace

TEST(DrawbeadTasks, TheRestartSectionReadBackDumpsTheSameBytes) {
  tk::card_deck deck(two_blocks_deck);
  two_blocks(deck);
  some_state();
  const std::string first = deck.dir().file("first.dmp"), second = deck.dir().file("second.dmp");
  const std::vector<unsigned char> a = dump_to(first);

  // The layout, by hand: D1, then 14 records per pair.
  std::vector<rs::rec> recs = rs::records(first);
  ASSERT_EQ(recs.size(), 1u + 2u * 14u);
  EXPECT_EQ(recs[0].i4(), 1);
  EXPECT_EQ(recs[0].r8(), 2.5);
  rs::rec& p1 = recs[1];
  ASSERT_EQ(p1.size(), 108u);
  // Pair A: 2 line points, 8 elements, 9 nodes, mst 24, 3 nodes, IDBFOU 0,
  // no crossing, an element set; TMAX, ELMOD, the names.
  for (int v : {2, 8, 9, 24, 3, 0, 0, 1}) EXPECT_EQ(p1.i4(), v);
  EXPECT_EQ(p1.r8(), 50.0);
  EXPECT_EQ(p1.r8(), 1000.0);
  EXPECT_EQ(p1.s(30), name30("A"));
  EXPECT_EQ(p1.s(30), name30("SHEET"));
  const std::size_t sizes_a[14] = {108, 32, 32, 64, 128, 192, 8, 32, 32, 40, 36, 96, 4, 16};
  for (int r = 0; r < 14; ++r) EXPECT_EQ(recs[std::size_t(1 + r)].size(), sizes_a[r]) << "P" << r + 1;
  EXPECT_EQ(take_ints(recs[7]), (std::vector<int>{1, 2}));  // P7: lnd of the line 10 - 20
  EXPECT_EQ(recs[8].i4(), -1);                               // P8: daz(1) true
  EXPECT_EQ(recs[8].i4(), 0);
  EXPECT_EQ(recs[15 + 12].size(), 8u);   // B's P13: nstini(1:2)
  EXPECT_EQ(recs[15 + 13].size(), 32u);  // B's P14: fdaini(1:2, 1:2)

  ASSERT_FALSE(restart_from(first).stopped);
  EXPECT_EQ(db3_db::ndbea, 2);
  EXPECT_EQ(db3_db::numtdf, 1);
  EXPECT_EQ(db3_db::puncht, 2.5);
  EXPECT_EQ(db3_db::tailp->pname, "B");
  EXPECT_EQ(dump_to(second), a);
}

TEST(DrawbeadTasks, ADamagedSectionStopsTheRestart) {
  struct row {
    std::string what;
    void (*spoil)(db3pair_db&);
    std::string message;
  };
  const row rows[] = {
      {"a node beyond the mesh", [](db3pair_db& p) { p.irect(2, 3) = 10; },
       "DB3RES: THE RESTART FILE IS DAMAGED: IRECT 10 IN P5 IS NOT IN 1 TO 9"},
      {"an element beyond the pair", [](db3pair_db& p) { p.lmsr(4) = 9; },
       "DB3RES: THE RESTART FILE IS DAMAGED: LMSR 9 IN P12 IS NOT IN 1 TO 8"},
      {"nodes out of order", [](db3pair_db& p) { p.msr(4) = 2; },
       "DB3RES: THE RESTART FILE IS DAMAGED: THE NODES ARE NOT ASCENDING IN P11"},
      // Node tables not built, while an element holds a drawbead point: the
      // sweep would look its neighbours up in them.
      {"a holder without node tables", [](db3pair_db& p) { p.nseg.fill(0), p.msr.fill(0), p.lmsr.fill(0); },
       "DB3RES: THE RESTART FILE IS DAMAGED: NSTOLD 1 IN P3 IS NOT IN 0 TO 0"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck d(two_blocks_deck);
    two_blocks(d);
    some_state();
    r.spoil(*db3_db::tailp);
    const std::string path = d.dir().file("bad.dmp");
    dump_to(path);
    const tk::stop_info st = restart_from(path);
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
  }

  tk::card_deck deck(two_blocks_deck);
  two_blocks(deck);
  some_state();
  // B's element count lowered from 8 to 7 in its record P1: the next record
  // no longer fits the count. B's P1 follows D1 and A's fourteen records,
  // each framed by two 4-byte lengths; nrtm is its second integer.
  const std::string path = deck.dir().file("short.dmp");
  dump_to(path);
  std::size_t at = 12 + 8;
  const std::vector<rs::rec> recs = rs::records(path);
  for (std::size_t k = 1; k <= 14; ++k) at += recs[k].size() + 8;
  std::string bytes = tk::slurp(path);
  ASSERT_EQ(bytes[at + 4 + 4], 8);
  bytes[at + 4 + 4] = 7;
  tk::spit(path, bytes);
  const tk::stop_info st = restart_from(path);
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message,
            "DB3RES: THE RESTART FILE IS DAMAGED: THE RECORD LENGTH DOES NOT FIT ITS COUNTS IN P2");
}

TEST(DrawbeadTasks, ThePostProcessingFilesAndARestartThatContinuesThem) {
  tk::card_deck deck(two_blocks_deck);
  two_blocks(deck);
  some_state();
  const std::string p42 = deck.dir().file("deck.p42"), dbl = deck.dir().file("deck.dbl"),
                    f18 = deck.dir().file("deck.f18");
  dm::run_task(ctask::WRTSUR, 0);
  EXPECT_FALSE(fio::is_open(18));  // opened for the lines and closed again
  dm::run_task(ctask::OUTDY1, 0, 0.5);
  dm::run_task(ctask::OUTDY2, 0, 0.5);
  fio::close(42);
  fio::close(43);

  {
    rs::cursor c(p42);
    rs::rec& h1 = c.next();
    EXPECT_EQ(h1.i4(), 1);  // numtdf: only B
    EXPECT_EQ(h1.i4(), 3);  // ndime
    EXPECT_EQ(c.next().s(30), name30("B"));
    EXPECT_EQ(c.next().r8(), 0.5);
    rs::rec& t2 = c.next();
    for (double v : {2.0, 0.0, 0.0, -4.0}) EXPECT_EQ(t2.r8(), v);
    EXPECT_TRUE(c.done());
  }
  {
    rs::cursor c(dbl);
    EXPECT_EQ(c.next().i4(), 2);
    for (const char* name : {"A", "B"}) {
      rs::rec& s2 = c.next();
      EXPECT_EQ(s2.s(30), name30(name));
      EXPECT_EQ(s2.s(30), name30("SHEET"));
      EXPECT_EQ(s2.i4(), 3);
      EXPECT_EQ(s2.i4(), 8);
      EXPECT_EQ(s2.i4(), 1);
      std::vector<int> want;
      for (const auto& e : dm::sheet_elements) want.insert(want.end(), e.begin(), e.end());
      EXPECT_EQ(take_ints(c.next()), want);
    }
    EXPECT_EQ(c.next().r8(), 0.5);
    for (int k = 0; k < 2; ++k) {
      rs::rec& u2 = c.next();
      ASSERT_EQ(u2.size(), 32u);
      for (int e = 1; e <= 8; ++e) EXPECT_EQ(u2.l4(), e % 2 == 1);
    }
    EXPECT_TRUE(c.done());
  }
  const std::string f18_before = tk::slurp(f18);
  {
    rs::cursor c(f18);
    rs::rec& a1 = c.next();
    EXPECT_EQ(a1.i4(), 1);
    EXPECT_EQ(a1.s(30), name30("A"));
    EXPECT_EQ(c.next().i4(), 2);
    EXPECT_EQ(take_ints(c.next()), (std::vector<int>{1, 2}));
    rs::rec& b1 = c.next();
    EXPECT_EQ(b1.i4(), 2);
    EXPECT_EQ(b1.s(30), name30("B"));
    EXPECT_EQ(c.next().i4(), 2);
    EXPECT_EQ(take_ints(c.next()), (std::vector<int>{4, 5, 5, 6}));
    EXPECT_TRUE(c.done());
  }

  // A restarted run continues both files without headers and leaves the
  // line records alone.
  dm::run_task(ctask::WRTSUR, 1);
  dm::run_task(ctask::OUTDY1, 0, 1.0);
  dm::run_task(ctask::OUTDY2, 0, 1.0);
  fio::close(42);
  fio::close(43);
  EXPECT_EQ(rs::records(p42).size(), 6u);
  EXPECT_EQ(rs::records(p42)[4].r8(), 1.0);
  EXPECT_EQ(rs::records(dbl).size(), 5u + 3u + 3u);
  EXPECT_EQ(tk::slurp(f18), f18_before);

  // A complete-results writer holding unit 18 keeps it.
  ASSERT_EQ(fio::open(18, f18, {fio::form::unformatted, fio::status::unknown, fio::position::append}), 0);
  dm::run_task(ctask::WRTSUR, 0);
  EXPECT_TRUE(fio::is_open(18));
  fio::close(18);
  fio::close(42);
  fio::close(43);
  EXPECT_EQ(rs::records(f18).size(), 12u);
}

TEST(DrawbeadTasks, WithoutAForceHistoryNoFileIsOpened) {
  tk::card_deck deck(two_blocks_deck);
  two_blocks(deck);
  db3_db::tailp->iparm(6) = 0;
  dm::run_task(ctask::WRTSUR, 0);
  EXPECT_EQ(db3_db::numtdf, 0);
  dm::run_task(ctask::OUTDY1, 0, 0.5);
  dm::run_task(ctask::OUTDY2, 0, 0.5);
  for (int u : {42, 43, 18}) EXPECT_FALSE(fio::is_open(u)) << u;
  for (const char* x : {"deck.p42", "deck.dbl", "deck.f18"})
    EXPECT_FALSE(std::filesystem::exists(deck.dir().file(x))) << x;
}

TEST(DrawbeadTasks, RenumberingDropsThePairsThatLostNodes) {
  // Three pairs on sheets of element cards: A on (10 20 40), B on (50 60 80),
  // C on (30 60 90). B's node table is built as the stage start builds it,
  // C's not yet.
  auto group = [](const std::string& name, const std::string& line, const std::string& element) {
    return "'" + name + "'\nDRAWBEAD_LINE\n" + line + "END_DRAWBEAD_LINE\nSURFACE = '" + name +
           "_S'\nELEMENT_DESCRIPTION\n" + element + "\nEND_ELEMENTS\nEND_SURFACE\n";
  };
  tk::card_deck deck("DRAWBEAD\nINTERFACE\n" + dm::pair_card("A", 0) + dm::pair_card("B", 0) + dm::pair_card("C", 0) +
                     "END_INTERFACE\nSEGMENT\n" + group("A", "10 20\n", "10 20 40") +
                     group("B", "50 60\n", "50 60 80") + group("C", "60 90\n", "30 60 90") +
                     "END_SEGMENT\nEND_DRAWBEAD\n");
  dm::grid_model();
  ASSERT_FALSE(dm::read_block().stopped);
  db3pair_db& b = *db3_db::headp->next;
  b.msr(1) = 5;
  b.msr(2) = 6;
  b.msr(3) = 8;

  // Nodes 10, 20 and 40 vanish: the six others are renumbered 1 to 6.
  auto renumber = [](const std::vector<int>& labels) {
    npo_db::oldlb = npo_db::label;
    ctrl_db::npoin = int(labels.size());
    npo_db::label.allocate(ctrl_db::npoin);
    for (int n = 1; n <= ctrl_db::npoin; ++n) npo_db::label(n) = labels[std::size_t(n - 1)];
    dm::run_task(ctask::UPDLON);
  };
  renumber({30, 50, 60, 70, 80, 90});
  EXPECT_EQ(db3_db::ndbea, 2);
  EXPECT_EQ(ctrl_db::nconp(4), 2);
  ASSERT_EQ(db3_db::headp->pname, "B");
  ASSERT_EQ(db3_db::tailp->pname, "C");
  bool found = true;
  int kind = 6;
  esets_db::search_name("A", found, kind);
  EXPECT_FALSE(found);
  const db3pair_db& nb = *db3_db::headp;
  const db3pair_db& nc = *db3_db::tailp;
  EXPECT_EQ(std::vector<int>(nb.msr.begin(), nb.msr.end()), (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(std::vector<int>(nb.irect.begin(), nb.irect.end()), (std::vector<int>{2, 3, 5, 5}));
  EXPECT_EQ(std::vector<int>(nb.lnd.begin(), nb.lnd.end()), (std::vector<int>{2, 3}));
  EXPECT_EQ(std::vector<int>(nc.msr.begin(), nc.msr.end()), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(std::vector<int>(nc.irect.begin(), nc.irect.end()), (std::vector<int>{1, 3, 6, 6}));
  EXPECT_EQ(std::vector<int>(nc.lnd.begin(), nc.lnd.end()), (std::vector<int>{3, 6}));
  EXPECT_EQ(nb.iparm(2), 1);
  EXPECT_EQ(nb.iparm(3), 3);

  // Node 60 vanishes: both pairs go.
  renumber({30, 50, 70, 80, 90});
  EXPECT_EQ(db3_db::headp, nullptr);
  EXPECT_EQ(db3_db::tailp, nullptr);
  EXPECT_EQ(ctrl_db::nconp(4), 0);
}

TEST(DrawbeadTasks, UpdsegAndCutmulOnlyWarn) {
  tk::card_deck deck(two_blocks_deck);
  two_blocks(deck);
  for (const auto& [t, word] : {std::pair{ctask::UPDSEG, "UPDSEG"}, std::pair{ctask::CUTMUL, "CUTMUL"}}) {
    const tk::stop_info st = tk::catch_stop([t = t] { dm::run_task(t); });
    EXPECT_FALSE(st.stopped);
    const std::string w = std::string("WARNING: DRAWBEAD_db not yet updated by task: ") + word;
    EXPECT_NE(st.screen.find(w), std::string::npos);
    EXPECT_NE(deck.run_log().find(w), std::string::npos);
  }
  EXPECT_EQ(db3_db::ndbea, 2);
  EXPECT_EQ(db3_db::headp->iparm(2), 8);
}
