// The load-set database: the loads section of the restart file, read back
// and written again byte for byte in 2-D and 3-D with its record layout, the
// installed temperatures it carries, and the update of the sets after a
// node renumbering.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "loads/loa_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/restart_section.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using vosk::testkit::has_line;

// The plain pointer is taken before the set is moved into the list. The list owns the set from
// then on, and later additions do not move it, so the reference stays good until the set is
// deleted. nload is counted here by hand. No curve and no name are entered; a test that deletes
// sets has to add them itself.
loa_db::loa_set& add_set(const std::string& lbl) {
  auto s = loa_db::new_loas();
  s->lbl = lbl;
  s->factor = 1.25;
  loa_db::loa_set* raw = s.get();
  loa_db::add_loas(std::move(s), loa_db::headls, loa_db::taills);
  ++ctrl_db::nload;
  return *raw;
}

// The six values run up from v, so a component read from the wrong place shows. node is a label,
// not an internal number. The count iplod must keep in step with the list.
void point(loa_db::loa_set& s, int node, double v) {
  auto p = std::make_unique<loa_db::loa_nod>();
  p->node = node;
  p->forc = {v, v + 1, v + 2, v + 3, v + 4, v + 5};
  loa_db::add_rec(std::move(p), s.headn, s.tailn);
  ++s.iplod;
}

// A temperature record of kind entty (1 element, 2 node labels).
void temperature(loa_db::loa_set& s, int entty, int label) {
  auto t = std::make_unique<loa_db::loa_tmp>();
  t->label = label;
  // The top temperature repeats the label, which makes a record recognisable after others were
  // removed.
  t->tempe = {double(label), 0.0};
  loa_db::add_rec(std::move(t), s.headt, s.tailt);
  // The kind belongs to the set, not to the record, so all temperatures of one set must be of the
  // same kind.
  s.entty = entty;
  ++s.tmlod;
}

// Takes up to three node labels, the room in lnod2. Places that are not filled keep their initial
// value.
void edge(loa_db::loa_set& s, std::vector<int> nodes) {
  auto e = std::make_unique<loa_db::edg_nod>();
  e->systm2 = 'L';
  e->nn2 = int(nodes.size());
  for (int k = 0; k < e->nn2; ++k) e->lnod2[k] = nodes[k];
  e->xa = {0.5, 1.5, 2.5};
  // Every component gets its own value, for example 21.25 for the third node and second direction,
  // and all of them are exact in binary, so they can be compared for equality. All three nodes are
  // filled even for a 2-node edge.
  for (int n = 0; n < 3; ++n)
    for (int i = 0; i < 3; ++i) e->press2[n][i] = 10 * n + i + 0.25;
  loa_db::add_rec(std::move(e), s.heade, s.taile);
  ++s.nedge;
}

// Takes up to six node labels. The direction (0, 0.6, 0.8) has length 1.
void surface(loa_db::loa_set& s, std::vector<int> nodes) {
  auto f = std::make_unique<loa_db::srf_nod>();
  f->systm3 = 'G';
  f->nn3 = int(nodes.size());
  for (int k = 0; k < f->nn3; ++k) {
    f->lnod3[k] = nodes[k];
    f->press3[k] = k + 0.5;
  }
  f->direc3 = {0.0, 0.6, 0.8};
  loa_db::add_rec(std::move(f), s.heads, s.tails);
  ++s.nsurf;
}

// Takes up to four nodes, and unlike the other loads these are internal node numbers, not labels.
// They must lie between 1 and npoin for the restart read to accept them.
void segment(loa_db::loa_set& s, std::vector<int> nodes) {
  auto g = std::make_unique<loa_db::foll_seg>();
  g->nnode = int(nodes.size());
  for (int k = 0; k < g->nnode; ++k) g->lnofl[k] = nodes[k];
  g->fload = 3.5;
  loa_db::add_rec(std::move(g), s.headf, s.tailf);
  ++s.numfl;
}

// Two sets holding every kind of record, in a model of 8 nodes.
void two_sets() {
  // rest_lo checks the nodes of the follower segments against npoin; the highest one used below is
  // 7.
  ctrl_db::npoin = 8;
  loa_db::ifloa = 1;
  loa_db::icloa = 1;
  loa_db::loa_set& a = add_set("FIRST");
  point(a, 10, 1.0);
  point(a, 20, 7.0);
  edge(a, {10, 20});
  edge(a, {10, 20, 30});
  surface(a, {10, 20, 30});
  surface(a, {10, 20, 30, 40, 50, 60});
  a.igrav = 1;
  a.gravy = 9.81;
  a.gvect = {0, 0, -1};
  // The temperature of this set is a node temperature, but its record is added directly, so entty
  // and tmlod are set by hand.
  a.entty = 2;
  auto t = std::make_unique<loa_db::loa_tmp>();
  t->label = 20;
  t->tempe = {100, 90};
  loa_db::add_rec(std::move(t), a.headt, a.tailt);
  a.tmlod = 1;
  loa_db::loa_set& b = add_set("SECOND");
  b.fltype = "SIMPLE";
  b.flpar.ltcur = "SECOND";
  b.flpar.lc = 3;
  b.flpar.nodcen = 4;
  b.flpar.volin = 2.75;
  segment(b, {1, 2, 3});
  segment(b, {4, 5, 6, 7});
  b.icent = 1000;
  b.angvel = 6.2832;
  b.apoin = {1, 2, 3};
  b.bpoin = {4, 5, 6};
  auto v = std::make_unique<loa_db::loa_tms>();
  v->setna = "SHEET";
  v->tempe = {20, 30};
  loa_db::add_rec(std::move(v), b.headv, b.tailv);
  b.tmsld = 1;
  // What loaini installed: the temperatures of the first set.
  loa_db::itloa = 1;
  loa_db::tltyp = 2;
  loa_db::tlfac = 1.25;
  // Row 1 holds the top and row 2 the bottom temperature, with a column for each node. The sizes
  // of these tables decide the lengths of the last records of the section, so changing them means
  // changing the expected lengths as well.
  loa_db::ettmp = rmat(2, 3);
  loa_db::ettmp(1, 2) = 100;
  loa_db::ettmp(2, 2) = 90;
  loa_db::sntmp = farray<std::string, 1>(1);
  loa_db::sntmp(1) = "SHEET";
  loa_db::stemp = rmat(2, 1);
  loa_db::stemp(1, 1) = 20;
  loa_db::lbtmp = ivec(2);
  loa_db::lbtmp(2) = 33;
}

}  // namespace

// Writing, emptying, reading and writing again must give two equal files. That alone would miss a
// field left out of both writes, so the record lengths and the values read back are checked too.
TEST(LoadSetRestart, TheSectionReadBackIsWrittenAgainByteForByte) {
  for (int ndime : {2, 3}) {
    SCOPED_TRACE(ndime);
    tk::card_deck deck("");
    // ndofn differs from ndime in both passes, so a record written with the wrong one of the two
    // gets a wrong length.
    const int ndofn = ndime == 2 ? 3 : 6;
    two_sets();
    const std::string a = deck.dir().file("a"), b = deck.dir().file("b");
    tk::write_section(a, [&] { loa_db::dump_lo(ndime, ndofn, 2); });
    // Empties the database, so that whatever the second file holds can only have come from the
    // first.
    loa_db::reset();
    tk::read_section(a, [&] { loa_db::rest_lo(ndime, ndofn, 2); });
    tk::write_section(b, [&] { loa_db::dump_lo(ndime, ndofn, 2); });
    EXPECT_EQ(tk::slurp(a), tk::slurp(b));

    // Record by record: counts; set 1 with 2 point loads, 2 edges, 2 faces,
    // its follower header, gravity, centrifugal, 1 temperature, 0 set
    // temperatures; set 2 with its 2 segments; the installed temperatures.
    const int e = 1 + 4 + 8 * ndime + 12 + 3 * 8 * ndime, f = 1 + 4 + 8 * ndime + 24 + 48;
    // The follower header: 4 bytes, the type in 6 characters, 96 bytes of parameters and 4 more
    // bytes, 110 in all. A set without follower loads writes it at the same length.
    const int fl = 4 + 6 + 96 + 4;
    // A point load takes 4 + 8 * ndofn bytes, so 28 in 2-D and 52 in 3-D. The number of point
    // loads is in the header of the set, while edges and faces each have a count record of 4 bytes
    // before them.
    const std::vector<int> set1 = {8 + 30 + 4, 4 + 8 * ndofn, 4 + 8 * ndofn, 4, e, e, 4, f, f, fl, 4 + 8 + 24,
                                   4 + 8 + 48, 8, 4 + 16, 4};
    // Kinds of load that are missing here leave just their count: after the header come the two
    // 4-byte counts of edges and faces, then the follower header and its segments.
    const std::vector<int> set2 = {8 + 30 + 4, 4, 4, fl, 4 + 16 + 8, 4 + 16 + 8, 4 + 8 + 24, 4 + 8 + 48, 8, 4,
                                   30 + 16};
    std::vector<int> want = {8};
    want.insert(want.end(), set1.begin(), set1.end());
    want.insert(want.end(), set2.begin(), set2.end());
    // One element-set name of 30 characters with its two temperatures, two integer labels (8
    // bytes), and the 2 by 3 table of doubles (48 bytes) follow the 28-byte record.
    for (int n : {28, 30 + 16, 8, 6 * 8}) want.push_back(n);
    EXPECT_EQ(tk::record_lengths(a), want);
    // The follower parameters: the curve name, 2 zero bytes, lc, nodcen.
    const std::string hdr = tk::record_payload(a, 1 + int(set1.size()) + 4);
    ASSERT_EQ(hdr.size(), std::size_t(fl));
    EXPECT_EQ(hdr.substr(4, 6), "SIMPLE");
    EXPECT_EQ(hdr.substr(10, 30), "SECOND" + std::string(24, ' '));
    // The 30 characters of the name and these 2 bytes bring lc to offset 32 of the parameters.
    EXPECT_EQ(hdr.substr(40, 2), std::string(2, '\0'));

    // What was read back.
    ASSERT_EQ(ctrl_db::nload, 2);
    const loa_db::loa_set& s1 = *loa_db::headls;
    EXPECT_EQ(s1.lbl, "FIRST");
    EXPECT_EQ(s1.factor, 1.25);
    // The second point load starts at 7, so the last component kept is 9 with three degrees of
    // freedom and 12 with six.
    EXPECT_EQ(s1.tailn->forc[ndofn - 1], 7.0 + ndofn - 1);
    EXPECT_EQ(s1.taile->nn2, 3);
    EXPECT_EQ(s1.taile->press2[2][ndime - 1], 20 + ndime - 1 + 0.25);
    EXPECT_EQ(s1.tails->lnod3[5], 60);
    EXPECT_EQ(s1.headt->tempe[1], 90.0);
    const loa_db::loa_set& s2 = *loa_db::taills;
    EXPECT_EQ(s2.lbl, "SECOND");
    EXPECT_EQ(s2.flpar.volin, 2.75);
    EXPECT_EQ(s2.tailf->lnofl, (std::array<int, 4>{4, 5, 6, 7}));
    EXPECT_EQ(s2.bpoin[2], 6.0);
    EXPECT_EQ(s2.headv->setna, "SHEET");
    EXPECT_EQ(loa_db::ifloa, 1);
    EXPECT_EQ(loa_db::icloa, 1);
    EXPECT_EQ(loa_db::itloa, 1);
    EXPECT_EQ(loa_db::tltyp, 2);
    EXPECT_EQ(loa_db::tlfac, 1.25);
    EXPECT_EQ(loa_db::ettmp(2, 2), 90.0);
    EXPECT_EQ(loa_db::sntmp(1), "SHEET");
    EXPECT_EQ(loa_db::lbtmp(2), 33);
    // add_set counts on from the present value, so the next pass has to start from 0 to end at two
    // sets.
    ctrl_db::nload = 0;
  }
}

// The three tables are written even when empty, as records of length 0, so the reader finds the
// same number of table records in either case.
TEST(LoadSetRestart, WithoutLoadSetsOnlyTheCountsAndTheEmptyTables) {
  tk::card_deck deck("");
  const std::string a = deck.dir().file("a");
  tk::write_section(a, [] { loa_db::dump_lo(3, 3, 0); });
  EXPECT_EQ(tk::record_lengths(a), (std::vector<int>{8, 28, 0, 0, 0}));
  tk::read_section(a, [] { loa_db::rest_lo(3, 3, 0); });
  EXPECT_FALSE(loa_db::headls);
  EXPECT_FALSE(loa_db::ettmp.allocated());
}

TEST(LoadSetRestart, ARecordOutOfRangeStopsTheRead) {
  // The model has 8 nodes.
  struct row {
    // Changes the set before it is written. dump_lo writes it as it stands, and the check happens
    // on reading.
    void (*spoil)(loa_db::loa_set&);
    const char* what;
  };
  const row rows[] = {
      {[](loa_db::loa_set& s) {
         // The edge is built with two nodes and its count overwritten afterwards, since edge()
         // itself has room for three nodes only.
         edge(s, {1, 2});
         s.heade->nn2 = 7;
       },
       "an edge load of 7 nodes"},
      {[](loa_db::loa_set& s) { segment(s, {1, 9, 2}); }, "a follower segment on node 9"},
      {[](loa_db::loa_set& s) {
         // The segment is valid here. The centre node was never set, and for this type the reader
         // requires one within the model.
         s.fltype = "INFLAT";
         segment(s, {1, 3, 2});
       },
       "a centre node 0"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck("");
    r.spoil(add_set("A"));
    const std::string a = deck.dir().file("a");
    tk::write_section(a, [] { loa_db::dump_lo(3, 3, 1); });
    loa_db::reset();
    // The upper limit for the node checks has to be in place before rest_lo runs.
    ctrl_db::npoin = 8;
    // rest_lo is called directly within catch_stop, so the file is opened here on unit 51 first. A
    // failed open ends the test before anything is read.
    ASSERT_EQ(fio::open(51, a, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
              0);
    const auto st = tk::catch_stop([] { loa_db::rest_lo(3, 3, 1); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, std::string("REST_LO: ERROR WHILE READING THE RESTART FILE: ") + r.what);
  }
}

TEST(LoadSetRenumbering, LoadsOnVanishedNodesGoAndEmptySetsWithThem) {
  tk::card_deck deck("");
  // Old numbering: labels 10, 20, 30, 40; node 20 vanishes, 50 is new.
  ctrl_db::npoin = 4;
  // npo_db::label holds the new numbering and oldlb the old one. Old node 3 has label 30 and
  // becomes node 2; old node 2, label 20, has no successor.
  npo_db::label = ivec(4);
  const int labels[] = {10, 30, 40, 50};
  for (int n = 1; n <= 4; ++n) npo_db::label(n) = labels[n - 1];
  ivec oldlb(4);
  for (int n = 1; n <= 4; ++n) oldlb(n) = 10 * n;

  loa_db::loa_set& a = add_set("A");
  point(a, 10, 1.0);
  point(a, 20, 2.0);
  // One vanished node is enough to drop a whole edge, face or segment, even if its other nodes
  // remain.
  edge(a, {10, 20});
  edge(a, {30, 40});
  surface(a, {20, 30, 40});
  surface(a, {10, 30, 40});
  a.fltype = "INFLAT";
  a.flpar.nodcen = 3;        // label 30, now node 2
  segment(a, {1, 3});        // labels 10, 30: now nodes 1, 2
  segment(a, {2, 3});        // label 20 vanished
  // Holds no load records at all, but gravity counts as a load, so the set must survive; the same
  // goes for the centrifugal load of the next set.
  loa_db::loa_set& g = add_set("G");
  g.igrav = 1;
  loa_db::loa_set& c = add_set("C");
  c.icent = 1000;
  // Its single load sits on the vanished node, so the set ends up empty and is deleted.
  loa_db::loa_set& b = add_set("B");
  point(b, 20, 1.0);
  // Node temperatures on 20 and 40; element temperatures keep their labels.
  loa_db::loa_set& t = add_set("T");
  temperature(t, 2, 20);
  temperature(t, 2, 40);
  temperature(add_set("U"), 2, 20);
  // Label 20 is an element here, so the loss of node 20 must not touch it.
  loa_db::loa_set& e = add_set("E");
  temperature(e, 1, 20);
  // Deleting a set also removes its curve and its registered name, so both have to exist for each
  // set beforehand.
  for (const char* n : {"A", "G", "C", "B", "T", "U", "E"}) {
    esets_db::add_name(n, 7);
    auto cur = std::make_unique<curv_db::curpar>();
    cur->name = n;
    curv_db::add_cur(std::move(cur), curv_db::headcp, curv_db::tailcp);
  }

  loa_db::updlon_lo(ctrl_db::nload, oldlb);
  // Of the seven sets, B and U lose their last record and go.
  EXPECT_EQ(ctrl_db::nload, 5);
  std::vector<std::string> left;
  for (const loa_db::loa_set* s = loa_db::headls.get(); s; s = s->next.get()) left.push_back(s->lbl);
  EXPECT_EQ(left, (std::vector<std::string>{"A", "G", "C", "T", "E"}));
  EXPECT_EQ(loa_db::taills, &e);
  EXPECT_EQ(t.tmlod, 1);
  EXPECT_EQ(t.headt->label, 40);
  // The first record was removed, so head and tail must now meet on the one that is left.
  EXPECT_EQ(t.tailt, t.headt.get());
  EXPECT_EQ(e.tmlod, 1);
  EXPECT_TRUE(has_line(deck.listing(), "UPDLON_LO: Info: Load set U was deleted"));
  EXPECT_EQ(a.iplod, 1);
  EXPECT_EQ(a.headn->node, 10);
  EXPECT_EQ(a.tailn, a.headn.get());
  EXPECT_EQ(a.nedge, 1);
  EXPECT_EQ(a.heade->lnod2[0], 30);
  EXPECT_EQ(a.nsurf, 1);
  EXPECT_EQ(a.heads->lnod3[0], 10);
  EXPECT_EQ(a.numfl, 1);
  // Old nodes 1 and 3 are found again through their labels 10 and 30 as nodes 1 and 2. The unused
  // places stay 0.
  EXPECT_EQ(a.headf->lnofl, (std::array<int, 4>{1, 2, 0, 0}));
  EXPECT_EQ(a.flpar.nodcen, 2);
  EXPECT_TRUE(has_line(deck.listing(), "UPDLON_LO: Info: Load set B was deleted"));
  std::vector<std::string> curves;
  for (const curv_db::curpar* p = curv_db::headcp.get(); p; p = p->next.get()) curves.push_back(p->name);
  EXPECT_EQ(curves, (std::vector<std::string>{"A", "G", "C", "T", "E"}));
  // Starts as true, so the expectation holds only if the search clears it.
  bool found = true;
  int kind = 7;
  esets_db::search_name("B", found, kind);
  EXPECT_FALSE(found);
  // A set added afterwards follows the last one kept.
  add_set("D");
  // Shows that the tail pointer is still usable after deletions from the middle of the list.
  EXPECT_EQ(e.next.get(), loa_db::taills);
}
