// The cutting of a QUAD4 set along the line of a two-dimensional trimming
// strategy (task CUTTIN through the dispatcher), the line set by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "cuttin/cut2_db.h"
#include "mainp/esets_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "quad4/ele03_db.h"
#include "quad4/elemt3.h"
#include "quad4/quad4_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele03_db;
namespace tk = vosk::testkit;

namespace {

void ct_line(double x1, double y1, double x2, double y2, int ir) {
  cut2_db::xl(1) = x1;
  cut2_db::yl(1) = y1;
  cut2_db::xl(2) = x2;
  cut2_db::yl(2) = y2;
  cut2_db::ir = ir;
}

void ct_cut(const std::string& name) {
  bool found = false;
  elemt3(etask::CUTTIN, esets_db::nelms, name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &found);
  EXPECT_TRUE(found);
}

// A strip of three 2 x 0.5 elements, nodes 1-4 at x = 0, 2, 4, 6 on y = 0
// and 5-8 above them on y = 0.5 (current positions); the reference
// positions are those with x halved. Each column of strsg is tagged.
ele03_set& ct_strip() {
  std::vector<tk::point2> pts;
  for (const double y : {0.0, 0.5})
    for (int i = 0; i < 4; ++i) pts.push_back({2.0 * i, y});
  tk::quad4_nodes(pts, 2);
  for (int n = 1; n <= 8; ++n) npo_db::coord(1, n) *= 0.5;
  tk::quad4_section(1, 1.0, 0.0, 1.0);
  ele03_set& s = tk::quad4_set("S", {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}}, {1, 1001, 1});
  for (int c = 1; c <= 12; ++c)
    for (int v = 1; v <= nstrsg; ++v) s.strsg(v, c) = 1.0 / (c * 31 + v);
  return s;
}

}  // namespace

// Vertical lines x = c, the part to the right removed. The crossed middle
// element goes when the line passes nearer its kept nodes than its kept
// side of 0.5 (c = 2.3), and stays otherwise (c = 3; c = 2.5, the tie). The
// moved nodes lie on the line, and in the reference positions their
// distance from the neighbour along the bottom and top sides changed by the
// same ratio: 2.3 / 2 from x = 0 (reference 1.15), 1 / 2 and 0.5 / 2 from
// x = 2 (reference 1 + 0.5, 1 + 0.25). The kept columns are those before.
TEST(Quad4Cut, VerticalLinesAcrossAStrip) {
  struct cut_case {
    double c;
    int kept;
    std::vector<int> moved;  // nodes put onto the line
    double xref;             // their reference x afterwards
  };
  const std::vector<cut_case> cases = {
      {7.0, 3, {}, 0.0}, {-1.0, 0, {}, 0.0}, {2.3, 1, {2, 6}, 1.15}, {3.0, 2, {3, 7}, 1.5}, {2.5, 2, {3, 7}, 1.25},
  };
  for (const cut_case& k : cases) {
    tk::card_deck deck("");
    ele03_set& s = ct_strip();
    const rmat before = s.strsg;
    const rmat ref0 = npo_db::coord, cur0 = npo_db::coora;
    ct_line(k.c, -1.0, k.c, 2.0, -1);
    ct_cut("S");
    ASSERT_EQ(s.nelem, k.kept) << k.c;
    ASSERT_EQ(s.strsg.size(2), 4 * k.kept);
    for (int e = 1; e <= k.kept; ++e) {
      for (int a = 1; a <= 4; ++a) EXPECT_EQ(s.lnods(a, e), (std::array<int, 4>{e, e + 1, e + 5, e + 4})[a - 1]);
      EXPECT_EQ(s.matno(e), e == 2 ? 1001 : 1);
    }
    for (int c = 1; c <= 4 * k.kept; ++c)
      for (int v = 1; v <= nstrsg; ++v) EXPECT_EQ(s.strsg(v, c), before(v, c)) << k.c;
    for (int n = 1; n <= 8; ++n) {
      const bool moved = std::find(k.moved.begin(), k.moved.end(), n) != k.moved.end();
      EXPECT_EQ(npo_db::coora(1, n), moved ? k.c : cur0(1, n)) << k.c << " " << n;
      EXPECT_EQ(npo_db::coora(2, n), cur0(2, n));
      EXPECT_DOUBLE_EQ(npo_db::coord(1, n), moved ? k.xref : ref0(1, n)) << k.c << " " << n;
      EXPECT_EQ(npo_db::coord(2, n), ref0(2, n));
    }
  }
}

// With the left part removed (x < 3.7) only the last element stays, as
// element 1: its requested point 10 becomes point 2, and the request of
// the removed element's point 5 becomes 0.
TEST(Quad4Cut, RequestsFollowTheirPoints) {
  tk::card_deck deck("");
  ele03_set& s = ct_strip();
  s.nreqs = 2;
  s.ngrqs = ivec(2);
  s.ngrqs(1) = 10;
  s.ngrqs(2) = 5;
  ct_line(3.7, -1.0, 3.7, 2.0, 1);
  ct_cut("S");
  ASSERT_EQ(s.nelem, 1);
  EXPECT_EQ(s.lnods(1, 1), 3);
  EXPECT_EQ(s.ngrqs(1), 2);
  EXPECT_EQ(s.ngrqs(2), 0);
}

// A data-check run cuts nothing.
TEST(Quad4Cut, DataCheckRunLeavesTheSet) {
  tk::card_deck deck("");
  ele03_set& s = ct_strip();
  gvar_db::actchk = true;
  ct_line(2.3, -1.0, 2.3, 2.0, -1);
  ct_cut("S");
  gvar_db::actchk = false;
  EXPECT_EQ(s.nelem, 3);
  EXPECT_EQ(npo_db::coora(1, 2), 2.0);
}

// The stops: an element with three nodes on one side; a crossed side that
// the cutting segment, ending inside the strip, does not reach; a border
// node whose neighbours in a kept element are both border nodes; and a
// border node whose side to its neighbour runs parallel to the line.
TEST(Quad4Cut, Stops) {
  {
    tk::card_deck deck("");
    ct_strip();
    ct_line(0.0, -1.75, 4.0, 2.25, 1);
    EXPECT_EQ(tk::catch_stop([] { ct_cut("S"); }).message, "Cutt03: move cutting line");
  }
  {
    tk::card_deck deck("");
    ct_strip();
    ct_line(3.0, -1.0, 3.0, 0.25, -1);
    EXPECT_EQ(tk::catch_stop([] { ct_cut("S"); }).message, "Cutt03: error in intersection calculation");
  }
  {
    // a kept element whose nodes 2, 3, 4 lie just below the line y = 1,
    // each of its sides 2-3 and 3-4 shared with an element the line crosses
    tk::card_deck deck("");
    tk::quad4_nodes({{0, -3}, {1, 0.8}, {0, 0.9}, {-1, 0.8}, {1, 1.5}, {0, 1.5}, {-1, 1.5}});
    tk::quad4_section(1, 1.0, 0.0, 1.0);
    tk::quad4_set("F", {{1, 2, 3, 4}, {3, 2, 5, 6}, {4, 3, 6, 7}});
    ct_line(-10.0, 1.0, 10.0, 1.0, 1);
    EXPECT_EQ(tk::catch_stop([] { ct_cut("F"); }).message, "Cutt03: Error in detection of edge nodes");
  }
  {
    // the line x = 2.25 + y / 4 removes the crossed element; node 2 would
    // move along its side from node 1, which has the line's direction
    tk::card_deck deck("");
    ct_strip();
    npo_db::coora(1, 1) = 1.5;
    npo_db::coora(2, 1) = -2.0;
    ct_line(2.25, 0.0, 2.5, 1.0, -1);
    EXPECT_EQ(tk::catch_stop([] { ct_cut("S"); }).message, "Cutt03: Error in detection of edge nodes");
  }
}
