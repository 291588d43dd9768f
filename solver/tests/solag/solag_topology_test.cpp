// The topology of SOLAG sets: element positions, the node-to-element table,
// face neighbours across shared faces and across hanging nodes, the
// alignment of the numbering along thickness stacks and the lists of
// neighbouring nodes. Expected tables are built by hand or from the grid
// geometry of the fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "mainp/kinc_db.h"
#include "mainp/nar_db.h"
#include "solag/ele18_db.h"
#include "solag_fixture.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

using topo_nodes = std::array<int, 8>;

// A set of the given elements (internal node numbers).
ele18_set& topo_set(const std::vector<topo_nodes>& elems) { return tk::solag_hex_set("TOPO", elems); }

// A block of nx x ny x nz unit hexahedra: node (i, j, k) is number
// first + i + (nx + 1) (j + (ny + 1) k), element (i, j, k) at position
// 1 + i + nx (j + ny k), nodes 1 to 4 at k, 5 to 8 at k + 1, counter-
// clockwise from (i, j).
struct topo_block {
  int nx, ny, nz, first = 1;
  int node(int i, int j, int k) const { return first + i + (nx + 1) * (j + (ny + 1) * k); }
  int position(int i, int j, int k) const { return 1 + i + nx * (j + ny * k); }
  topo_nodes element(int i, int j, int k) const {
    return {node(i, j, k),     node(i + 1, j, k),     node(i + 1, j + 1, k),     node(i, j + 1, k),
            node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
  }
  std::vector<topo_nodes> elements() const {
    std::vector<topo_nodes> out;
    for (int k = 0; k < nz; ++k)
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) out.push_back(element(i, j, k));
    return out;
  }
  // The neighbour entry (position, face) that face f of element (i, j, k)
  // must have: across face 1 the element below meets it with face 6,
  // across 2 (y-) with 4, 3 (x+) with 5, 4 (y+) with 2, 5 (x-) with 3, 6
  // with 1; (0, 0) outside the block.
  std::array<int, 2> expected(int i, int j, int k, int f) const {
    static const int di[7] = {0, 0, 0, 1, 0, -1, 0}, dj[7] = {0, 0, -1, 0, 1, 0, 0}, dk[7] = {0, -1, 0, 0, 0, 0, 1};
    static const int back[7] = {0, 6, 4, 5, 2, 3, 1};
    const int a = i + di[f], b = j + dj[f], c = k + dk[f];
    if (a < 0 || a >= nx || b < 0 || b >= ny || c < 0 || c >= nz) return {0, 0};
    return {position(a, b, c), back[f]};
  }
};

ele18& topo_at(ele18_set& s, int p) { return *s.pelems(p).p; }

// Every neighbour entry of the block's elements against the geometry.
void expect_block_neighbours(ele18_set& s, const topo_block& b) {
  for (int k = 0; k < b.nz; ++k)
    for (int j = 0; j < b.ny; ++j)
      for (int i = 0; i < b.nx; ++i)
        for (int f = 1; f <= 6; ++f) {
          const ele18& e = topo_at(s, b.position(i, j, k));
          const auto want = b.expected(i, j, k, f);
          EXPECT_EQ(e.neighbors(1, f), want[0]) << "element " << b.position(i, j, k) << " face " << f;
          EXPECT_EQ(e.neighbors(2, f), want[1]) << "element " << b.position(i, j, k) << " face " << f;
        }
}

// Entry of node q: (flag, count, positions...) and the local numbers.
void expect_entry(const ele18_set& s, int q, int flag, const std::vector<int>& positions,
                  const std::vector<int>& locals) {
  const int k = q - s.ic_minlabel;
  ASSERT_GE(k, 1);
  ASSERT_LE(k, s.ic_nrow);
  EXPECT_EQ(s.ic_inverseconnectivity(1, k), flag) << "node " << q;
  EXPECT_EQ(s.ic_inverseconnectivity(2, k), int(positions.size())) << "node " << q;
  const int m = int(s.ic_positionnodeinelement.size(1));
  for (int i = 1; i <= m; ++i) {
    const bool listed = i <= int(positions.size());
    EXPECT_EQ(s.ic_inverseconnectivity(i + 2, k), listed ? positions[std::size_t(i - 1)] : 0) << "node " << q;
    EXPECT_EQ(s.ic_positionnodeinelement(i, k), listed ? locals[std::size_t(i - 1)] : 0) << "node " << q;
  }
}

// The table matches the connectivity: every listed element holds the node
// at the listed local number, and every node of every active element is
// listed.
void expect_table_matches(const ele18_set& s) {
  int listed = 0, held = 0;
  for (int k = 1; k <= s.ic_nrow; ++k)
    for (int i = 1; i <= s.ic_inverseconnectivity(2, k); ++i) {
      const ele18& e = *s.pelems(s.ic_inverseconnectivity(i + 2, k)).p;
      EXPECT_EQ(e.lnods(s.ic_positionnodeinelement(i, k)), k + s.ic_minlabel);
      ++listed;
    }
  for (int p = 1; p <= s.nelem; ++p)
    if (s.pelems(p).p->active) held += 8;
  EXPECT_EQ(listed, held);
}

class SolagTopology : public ::testing::Test {
 protected:
  tk::card_deck deck{""};  // the modules reset
};

}  // namespace

// ---- positions ----

TEST_F(SolagTopology, PositionsFollowTheListAndResizingLeavesEmptyPlaces) {
  std::vector<topo_nodes> ten(10, topo_nodes{1, 2, 3, 4, 5, 6, 7, 8});
  ele18_set& s = topo_set(ten);
  const std::vector<ele18*> list = tk::solag_elements(s);
  ASSERT_EQ(s.pelems.size(), 10);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(s.pelems(i).p, list[std::size_t(i - 1)]);

  resizepelems18(s, 18);
  ASSERT_EQ(s.pelems.size(), 18);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(s.pelems(i).p, list[std::size_t(i - 1)]);
  for (int i = 11; i <= 18; ++i) EXPECT_EQ(s.pelems(i).p, nullptr);

  // Fewer places than elements: the first ones only.
  resizepelems18(s, 4);
  ASSERT_EQ(s.pelems.size(), 4);
  EXPECT_EQ(s.pelems(4).p, list[3]);

  ele18_set& none = topo_set({});
  EXPECT_EQ(none.pelems.size(), 0);
  resizepelems18(none, 0);
  EXPECT_EQ(none.pelems.size(), 0);
  resizepelems18(none, -3);
  EXPECT_EQ(none.pelems.size(), 0);
}

TEST(SolagTopologyInput, SetInputGivesPositionsAndTable) {
  tk::solag_boxes b;
  b.add({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  b.add({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  tk::card_deck cards("NGAUS = 8\n" + b.cards() + "END_ELEMENTS\n");
  b.nodes();
  mat_dba::mater& m = tk::add_elastic1(1, 210000, 0.3);
  tk::solag_section(1, 0, &m);
  int nelms = 0;
  ASSERT_FALSE(tk::catch_stop([&] { inpd18("INPUT", 0, "READ", nelms); }).stopped);
  ele18_set* s = tk::solag_set("READ");
  ASSERT_NE(s, nullptr);
  const std::vector<ele18*> list = tk::solag_elements(*s);
  ASSERT_EQ(s->pelems.size(), 2);
  EXPECT_EQ(s->pelems(1).p, list[0]);
  EXPECT_EQ(s->pelems(2).p, list[1]);
  // Two boxes of their own nodes: internal numbers 1 to 16, one element each.
  EXPECT_EQ(s->ic_minlabel, 0);
  EXPECT_EQ(s->ic_nrow, 16);
  expect_entry(*s, 9, 1, {2}, {1});
}

// ---- node-to-element table ----

TEST_F(SolagTopology, TablesOfSmallSets) {
  {  // one hexahedron: counts 1, local number k at node k
    ele18_set& s = topo_set({{1, 2, 3, 4, 5, 6, 7, 8}});
    EXPECT_EQ(s.ic_minlabel, 0);
    EXPECT_EQ(s.ic_nrow, 8);
    EXPECT_EQ(s.ic_inverseconnectivity.size(1), 3);
    for (int q = 1; q <= 8; ++q) expect_entry(s, q, 1, {1}, {q});
  }
  ele18_db::reset();
  {  // two sharing face 3 of the first, face 5 of the second
    ele18_set& s = topo_set({{1, 2, 3, 4, 5, 6, 7, 8}, {2, 9, 10, 3, 6, 11, 12, 7}});
    EXPECT_EQ(s.ic_nrow, 12);
    EXPECT_EQ(s.ic_inverseconnectivity.size(1), 4);
    expect_entry(s, 1, 1, {1}, {1});
    expect_entry(s, 2, 1, {1, 2}, {2, 1});
    expect_entry(s, 3, 1, {1, 2}, {3, 4});
    expect_entry(s, 6, 1, {1, 2}, {6, 5});
    expect_entry(s, 7, 1, {1, 2}, {7, 8});
    expect_entry(s, 10, 1, {2}, {3});
  }
  ele18_db::reset();
  {  // nodes from 5 on, 13 and 14 unused inside the span
    ele18_set& s = topo_set({{5, 6, 7, 8, 9, 10, 11, 12}, {15, 16, 17, 18, 19, 20, 21, 22}});
    EXPECT_EQ(s.ic_minlabel, 4);
    EXPECT_EQ(s.ic_nrow, 18);
    expect_entry(s, 5, 1, {1}, {1});
    expect_entry(s, 13, 0, {}, {});
    expect_entry(s, 14, 0, {}, {});
    expect_entry(s, 22, 1, {2}, {8});
  }
  ele18_db::reset();
  {  // the centre node of a 2 x 2 x 2 block: eight elements, each its own corner
    const topo_block b{2, 2, 2};
    ele18_set& s = topo_set(b.elements());
    EXPECT_EQ(s.ic_nrow, 27);
    expect_entry(s, b.node(1, 1, 1), 1, {1, 2, 3, 4, 5, 6, 7, 8}, {7, 8, 6, 5, 3, 4, 2, 1});
    expect_table_matches(s);
  }
}

TEST_F(SolagTopology, ANodeOf200ElementsAndInactiveElements) {
  // Node 1 at local number (p - 1) mod 8 + 1 of element p, the other nodes
  // its own.
  std::vector<topo_nodes> fan;
  for (int p = 1; p <= 200; ++p) {
    topo_nodes n{};
    int next = 1 + 7 * (p - 1);
    for (int i = 0; i < 8; ++i) n[std::size_t(i)] = i == (p - 1) % 8 ? 1 : ++next;
    fan.push_back(n);
  }
  ele18_set& s = topo_set(fan);
  std::vector<int> positions, locals;
  for (int p = 1; p <= 200; ++p) {
    positions.push_back(p);
    locals.push_back((p - 1) % 8 + 1);
  }
  EXPECT_EQ(s.ic_inverseconnectivity.size(1), 202);
  expect_entry(s, 1, 1, positions, locals);
  expect_table_matches(s);

  // Inactive elements are left out; without an active one the tables are
  // empty.
  topo_at(s, 1).active = false;
  topo_at(s, 3).active = false;
  computeinverseconnectivity18(s);
  positions.erase(positions.begin() + 2);
  positions.erase(positions.begin());
  locals.erase(locals.begin() + 2);
  locals.erase(locals.begin());
  expect_entry(s, 1, 1, positions, locals);
  EXPECT_EQ(s.ic_minlabel, 0);  // node 1 is still in use
  for (int p = 1; p <= 200; ++p) topo_at(s, p).active = false;
  computeinverseconnectivity18(s);
  EXPECT_EQ(s.ic_minlabel, 999999999);
  EXPECT_EQ(s.ic_nrow, 0);
  EXPECT_EQ(s.ic_inverseconnectivity.size(), 0);
}

// ---- face neighbours ----

TEST_F(SolagTopology, SharedFacesAreLinkedBothWays) {
  {
    ele18_set& s = topo_set({{1, 2, 3, 4, 5, 6, 7, 8}});
    neigele18(s);
    EXPECT_TRUE(s.iscomputedneighbor);
    EXPECT_TRUE(s.meshconform);
    for (int f = 1; f <= 6; ++f) EXPECT_EQ(topo_at(s, 1).neighbors(1, f), 0);
  }
  ele18_db::reset();
  {
    const topo_block b{2, 1, 1};
    ele18_set& s = topo_set(b.elements());
    neigele18(s);
    expect_block_neighbours(s, b);  // element 1 face 3 to element 2 face 5, and back
    EXPECT_EQ(topo_at(s, 1).neighbors(1, 3), 2);
    EXPECT_EQ(topo_at(s, 2).neighbors(2, 5), 3);
  }
  ele18_db::reset();
  {
    const topo_block b{2, 2, 2};
    ele18_set& s = topo_set(b.elements());
    neigele18(s);
    expect_block_neighbours(s, b);
    int links = 0;
    for (int p = 1; p <= 8; ++p)
      for (int f = 1; f <= 6; ++f) links += topo_at(s, p).neighbors(1, f) > 0;
    EXPECT_EQ(links, 24);  // 12 inner faces, from both sides
  }
  ele18_db::reset();
  {  // a block with nodes numbered from 40 on and three layers
    const topo_block b{3, 2, 3, 40};
    ele18_set& s = topo_set(b.elements());
    EXPECT_EQ(s.ic_minlabel, 39);
    neigele18(s);
    expect_block_neighbours(s, b);
  }
}

TEST_F(SolagTopology, SearchRunsOnceAndInactiveElementsKeepTheirEntries) {
  const topo_block b{2, 1, 1};
  std::vector<topo_nodes> elems = b.elements();
  elems.push_back(b.element(0, 0, 0));  // a third element on the first one's nodes
  ele18_set& s = topo_set(elems);
  ele18& gone = topo_at(s, 3);
  gone.active = false;
  computeinverseconnectivity18(s);
  gone.neighbors(1, 2) = 7;
  gone.neighbors(2, 2) = 4;
  topo_at(s, 1).neighbors(1, 1) = 9;  // stale entries of active elements go
  topo_at(s, 2).neighbors(2, 6) = 9;
  neigele18(s);
  expect_block_neighbours(s, b);
  EXPECT_EQ(gone.neighbors(1, 2), 7);
  EXPECT_EQ(gone.neighbors(2, 2), 4);

  // A second search does nothing.
  topo_at(s, 1).neighbors(1, 1) = 5;
  neigele18(s);
  EXPECT_EQ(topo_at(s, 1).neighbors(1, 1), 5);
  EXPECT_EQ(topo_at(s, 1).neighbors(1, 3), 2);
}

namespace {

// A coarse element c (x 0..2, y 0..2, z 0..1) beside two finer ones f1 (x
// 2..3, y 0..1) and f2 (y 1..2) one layer thick; the finer side's nodes at
// (2, 1, 0) and (2, 1, 1) hang on the coarse element's edges. Nodes are
// labelled 10 times their internal number.
struct topo_hanging {
  // Internal numbers: c's corners 1 to 8; the hanging nodes 9 (z 0) and 10
  // (z 1); the finer elements' outer nodes at x 3: 11 to 13 (y 0, 1, 2) at
  // z 0 and 14 to 16 at z 1.
  std::vector<topo_nodes> elems{{1, 2, 3, 4, 5, 6, 7, 8},
                                {2, 11, 12, 9, 6, 14, 15, 10},
                                {9, 12, 13, 3, 10, 15, 16, 7}};
  void nodes() const {
    std::vector<int> labels;
    for (int n = 1; n <= 16; ++n) labels.push_back(10 * n);
    tk::solag_nodes(labels, std::vector<tk::point3>(16));
  }
  // The triples (labels): 9 on the edge 2-3, 10 on 6-7; slide negates 10.
  void table(bool slide = false) const {
    kinc_db::naris = 2;
    nar_db::nardat = imat(3, 2);
    const int t[6] = {90, 20, 30, slide ? -100 : 100, 60, 70};
    for (int i = 0; i < 6; ++i) nar_db::nardat(i % 3 + 1, i / 3 + 1) = t[i];
  }
};

}  // namespace

TEST_F(SolagTopology, FacesAcrossHangingNodesLinkTheFinerSideToTheCoarse) {
  for (bool slide : {false, true}) {
    ele18_db::reset();
    const topo_hanging h;
    h.nodes();
    h.table(slide);
    ele18_set& s = topo_set(h.elems);
    neigele18(s);
    EXPECT_FALSE(s.meshconform);
    // Expected entries (element, face) -> (position, face); all others 0.
    struct link {
      int p, f, q, g;
    };
    const link links[] = {
        {2, 5, 1, 3},   // finer faces on the coarse face 3
        {3, 5, 1, 3},
        {1, 3, -3, 5},  // the coarse face names the last finer element
        {2, 4, 3, 2},   // the finer elements' shared face
        {3, 2, 2, 4},
    };
    for (int p = 1; p <= 3; ++p)
      for (int f = 1; f <= 6; ++f) {
        int q = 0, g = 0;
        for (const link& l : links)
          if (l.p == p && l.f == f) q = l.q, g = l.g;
        EXPECT_EQ(topo_at(s, p).neighbors(1, f), q) << "slide " << slide << " element " << p << " face " << f;
        EXPECT_EQ(topo_at(s, p).neighbors(2, f), g) << "slide " << slide << " element " << p << " face " << f;
      }
  }
}

TEST_F(SolagTopology, HangingNodeEdgeCases) {
  // Without the triples the same mesh is conforming and the coarse face free.
  {
    const topo_hanging h;
    h.nodes();
    ele18_set& s = topo_set(h.elems);
    neigele18(s);
    EXPECT_TRUE(s.meshconform);
    EXPECT_EQ(topo_at(s, 1).neighbors(1, 3), 0);
    EXPECT_EQ(topo_at(s, 2).neighbors(1, 5), 0);
  }
  ele18_db::reset();
  // A finer face whose corners all hang or are masters stays free: node 1
  // and node 8 hang on the edge 4-5 of a lone element.
  {
    const topo_hanging h;
    h.nodes();
    kinc_db::naris = 2;
    nar_db::nardat = imat(3, 2);
    const int t[6] = {10, 40, 50, 80, 40, 50};
    for (int i = 0; i < 6; ++i) nar_db::nardat(i % 3 + 1, i / 3 + 1) = t[i];
    ele18_set& s = topo_set({h.elems[0]});
    neigele18(s);
    EXPECT_FALSE(s.meshconform);
    for (int f = 1; f <= 6; ++f) EXPECT_EQ(topo_at(s, 1).neighbors(1, f), 0);
  }
  ele18_db::reset();
  // A hanging label that names no node stops the run naming it.
  {
    const topo_hanging h;
    h.nodes();
    h.table();
    nar_db::nardat(1, 2) = 777;
    ele18_set& s = topo_set(h.elems);
    const tk::stop_info stop = tk::catch_stop([&] { neigele18(s); });
    EXPECT_TRUE(stop.stopped);
    EXPECT_NE(deck.run_log().find("NEIGELE18: HANGING NODE 777 IS NOT A NODE OF THE MODEL"), std::string::npos);
  }
}

// ---- stack alignment ----

namespace {

// The turns of the numbering: new local node k takes the old node
// rows[r][k - 1]; rows 0 to 2 for an element entered through face 1 with
// the anchor at corner 2, 3, 4 of that face, rows 3 to 5 through face 6.
const int topo_turns[6][8] = {{4, 1, 2, 3, 8, 5, 6, 7}, {3, 4, 1, 2, 7, 8, 5, 6}, {2, 3, 4, 1, 6, 7, 8, 5},
                              {2, 3, 4, 1, 6, 7, 8, 5}, {3, 4, 1, 2, 7, 8, 5, 6}, {4, 1, 2, 3, 8, 5, 6, 7}};

// The numbering that the turn of row r takes to `aligned`.
topo_nodes topo_turned(const topo_nodes& aligned, int r) {
  topo_nodes old{};
  for (int k = 0; k < 8; ++k) old[std::size_t(topo_turns[r][k] - 1)] = aligned[std::size_t(k)];
  return old;
}

topo_nodes topo_lnods(const ele18& e) {
  topo_nodes n{};
  for (int i = 0; i < 8; ++i) n[std::size_t(i)] = e.lnods(i + 1);
  return n;
}

}  // namespace

TEST_F(SolagTopology, AnAlignedStackStaysAsItIs) {
  const topo_block b{1, 1, 4};
  ele18_set& s = topo_set(b.elements());
  align18(s);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(topo_lnods(topo_at(s, k + 1)), b.element(0, 0, k));
  // The elements got their neighbours; the set's flags stay as they were.
  EXPECT_EQ(topo_at(s, 2).neighbors(1, 6), 3);
  EXPECT_FALSE(s.iscomputedneighbor);
  EXPECT_TRUE(s.meshconform);
}

TEST_F(SolagTopology, EachTurnOfTheSecondElementGivesTheAlignedNumbering) {
  // A stack of three: nodes 1 to 4 at z 0, 5 to 8 at z 1, 9 to 12 at z 2,
  // 13 to 16 at z 3. The second element lies on the first with face 1
  // (rows 0 to 2) or upside down with face 6 (rows 3 to 5); aligned, its
  // entry face starts at node 5, the first element's top corner 1, and the
  // third element follows its exit face.
  const topo_nodes bottom{1, 2, 3, 4, 5, 6, 7, 8};
  const topo_nodes upright{5, 6, 7, 8, 9, 10, 11, 12}, upside{9, 12, 11, 10, 5, 8, 7, 6};
  const topo_nodes top{9, 10, 11, 12, 13, 14, 15, 16};
  for (int r = 0; r < 6; ++r) {
    ele18_db::reset();
    const topo_nodes& aligned = r < 3 ? upright : upside;
    ele18_set& s = topo_set({bottom, topo_turned(aligned, r), top});
    ASSERT_NE(topo_lnods(topo_at(s, 2)), aligned);
    align18(s);
    EXPECT_EQ(topo_lnods(topo_at(s, 1)), bottom) << "row " << r;
    EXPECT_EQ(topo_lnods(topo_at(s, 2)), aligned) << "row " << r;
    EXPECT_EQ(topo_lnods(topo_at(s, 3)), top) << "row " << r;
    expect_table_matches(s);
  }

  // Entered through a lateral face (face 2 of the second lies on the first's
  // top): the walk ends there and nothing changes.
  ele18_db::reset();
  const topo_nodes sideways{5, 6, 9, 10, 8, 7, 11, 12};
  ele18_set& s = topo_set({bottom, sideways});
  align18(s);
  EXPECT_EQ(topo_lnods(topo_at(s, 1)), bottom);
  EXPECT_EQ(topo_lnods(topo_at(s, 2)), sideways);
}

TEST_F(SolagTopology, AStackOf20ListedOutOfOrderIsAlignedWhole) {
  // Layer k of the stack at list position order[k]; layers 1 to 18 turned
  // by the rows in turn (none for the ends). Position 1 is layer 10: the
  // search for an end lists 19 elements before it takes the top one.
  const topo_block b{1, 1, 20};
  const int order[20] = {11, 3, 17, 9, 19, 20, 14, 6, 12, 2, 1, 7, 15, 4, 10, 18, 5, 13, 8, 16};
  std::vector<topo_nodes> elems(20);
  for (int k = 0; k < 20; ++k) {
    const topo_nodes aligned = b.element(0, 0, k);
    elems[std::size_t(order[k] - 1)] = k == 0 || k == 19 ? aligned : topo_turned(aligned, (k % 3));
  }
  ele18_set& s = topo_set(elems);
  align18(s);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(topo_lnods(topo_at(s, order[k])), b.element(0, 0, k)) << "layer " << k;
  expect_table_matches(s);
}

TEST_F(SolagTopology, AlignmentFollowsTheWholeStackAndKeepsTheNeighbourEntries) {
  // Two stacks of two side by side (x 0..2), the top of the second turned
  // by row 1 and the top of the first by row 2 (so the two tops disagree
  // with their bottoms in different ways), positions as in the block.
  const topo_block b{2, 1, 2};
  std::vector<topo_nodes> elems = b.elements();
  elems[2] = topo_turned(elems[2], 2);
  elems[3] = topo_turned(elems[3], 1);
  ele18_set& s = topo_set(elems);
  align18(s);
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(topo_lnods(topo_at(s, p)), b.elements()[std::size_t(p - 1)]);
  // The entries found on the turned numbering follow the faces' new numbers.
  expect_block_neighbours(s, b);
  expect_table_matches(s);

  // A stack whose middle and top are both turned against the bottom, the
  // middle listed first: the walk from the bottom turns both.
  ele18_db::reset();
  const topo_block c{1, 1, 3};
  ele18_set& t = topo_set({topo_turned(c.element(0, 0, 1), 0), topo_turned(c.element(0, 0, 2), 2), c.element(0, 0, 0)});
  align18(t);
  EXPECT_EQ(topo_lnods(topo_at(t, 3)), c.element(0, 0, 0));
  EXPECT_EQ(topo_lnods(topo_at(t, 1)), c.element(0, 0, 1));
  EXPECT_EQ(topo_lnods(topo_at(t, 2)), c.element(0, 0, 2));
}

// ---- neighbouring nodes ----

TEST_F(SolagTopology, NeighbouringNodesOfABlockAndOfAThinSheet) {
  {
    const topo_block b{3, 3, 3};
    ele18_set& s = topo_set(b.elements());
    imat list(2, 2);
    int c = 0;
    neignod18(s, list, c);
    EXPECT_EQ(c, 26);  // 3 x 8 + 2: the interior nodes fill it
    ASSERT_EQ(list.size(1), 27);
    ASSERT_EQ(list.size(2), 64);
    const int k = b.node(1, 1, 1) - s.ic_minlabel;
    EXPECT_EQ(list(27, k), 26);
    std::vector<int> got, want;
    for (int i = 1; i <= 26; ++i) got.push_back(list(i, k));
    for (int kk = 0; kk <= 2; ++kk)
      for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 2; ++i)
          if (i != 1 || j != 1 || kk != 1) want.push_back(b.node(i, j, kk) - s.ic_minlabel);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(list(27, b.node(0, 0, 0) - s.ic_minlabel), 7);  // a corner
  }
  ele18_db::reset();
  {  // one element thick: 4 elements at a face node, 17 neighbours
    const topo_block b{3, 3, 1, 5};
    ele18_set& s = topo_set(b.elements());
    imat list;
    int c = 0;
    neignod18(s, list, c);
    EXPECT_EQ(c, 17);
    const int k = b.node(1, 1, 0) - s.ic_minlabel;
    EXPECT_EQ(list(c + 1, k), 17);
    // Its first element (position 1) gives its nodes first, in local order.
    EXPECT_EQ(list(1, k), b.node(0, 0, 0) - s.ic_minlabel);
    EXPECT_EQ(list(2, k), b.node(1, 0, 0) - s.ic_minlabel);
  }
}
