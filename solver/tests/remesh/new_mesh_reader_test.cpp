// The new mesh returned by the outside mesher: nodes unscaled and numbered by
// their cards, triangles turned counter-clockwise, the corner-side exchange
// on small hand-made meshes, and the new fixities that replace those of the
// old nodes, with their listing.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/ifx_db.h"
#include "mainp/outp_db.h"
#include "remesh/meshmo_db.h"
#include "remesh/rnmesh.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace mm = vosk::meshmo_db;

namespace {

using tri = std::array<int, 3>;

// A mesh file of the nodes (x, y in mesher units) and elements given.
std::string mesh_text(const std::vector<std::array<double, 2>>& xy, int nnode,
                      const std::vector<std::vector<int>>& elems, const std::string& tail = "NEWFIX\nENDBOU\n") {
  std::string s = "NUMNP= " + std::to_string(xy.size()) + "\n";
  for (std::size_t n = 0; n < xy.size(); ++n)
    s += std::to_string(n + 1) + " " + std::to_string(xy[n][0]) + " " + std::to_string(xy[n][1]) + "\n";
  s += "NNODE= " + std::to_string(nnode) + ", NELEM= " + std::to_string(elems.size()) + "\n";
  for (std::size_t e = 0; e < elems.size(); ++e) {
    s += std::to_string(e + 1);
    for (int v : elems[e]) s += " " + std::to_string(v);
    s += "\n";
  }
  return s + tail;
}

void setup() {
  ctrl_db::ndime = 2;
  ifx_db::nd1 = 2;
}

std::vector<tri> triangles() {
  std::vector<tri> r;
  for (int e = 1; e <= mm::ne_new; ++e) r.push_back({mm::l_new(1, e), mm::l_new(2, e), mm::l_new(3, e)});
  return r;
}

TEST(NewMeshReader, NodesAreUnscaledAndNumberedByTheirCards) {
  for (bool axisym : {false, true}) {
    tk::card_deck deck("NUMNP= 2\n7 15000.0 2500.0\n3 -1.0 -1.0\nNNODE= 4, NELEM= 0\n");
    setup();
    rnmesh(10000.0, axisym);
    ASSERT_EQ(mm::numpn, 2);
    EXPECT_EQ(mm::coorn(1, 1), 1.5);
    EXPECT_EQ(mm::coorn(2, 1), 0.25);
    // In axisymmetry x = -0.0001 becomes 0; y is kept.
    EXPECT_EQ(mm::coorn(1, 2), axisym ? 0.0 : -1.0 / 10000.0);
    EXPECT_EQ(mm::coorn(2, 2), -1.0 / 10000.0);
  }
}

TEST(NewMeshReader, OrientationOfTrianglesOnlyInZone) {
  // Zone remeshing: no corner exchange, only the turn of clockwise triangles;
  // collinear nodes are kept as read, as is a clockwise quadrilateral.
  tk::card_deck deck(mesh_text({{0, 0}, {1, 0}, {0, 1}, {2, 0}}, 3, {{1, 3, 2}, {1, 2, 3}, {1, 2, 4}}) +
                     mesh_text({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 4, {{1, 4, 3, 2}}));
  setup();
  mm::r_elm_zone = true;
  rnmesh(1.0, false);
  EXPECT_EQ(triangles(), (std::vector<tri>{{2, 3, 1}, {1, 2, 3}, {1, 2, 4}}));
  newfix();
  rnmesh(1.0, false);
  ASSERT_EQ(mm::l_new.size(1), 4);
  EXPECT_EQ((std::array<int, 4>{mm::l_new(1, 1), mm::l_new(2, 1), mm::l_new(3, 1), mm::l_new(4, 1)}),
            (std::array<int, 4>{1, 4, 3, 2}));
}

// Twice the area of triangle t of the nodes xy.
double area2(const std::vector<std::array<double, 2>>& xy, const tri& t) {
  const auto &a = xy[t[0] - 1], &b = xy[t[1] - 1], &c = xy[t[2] - 1];
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

TEST(NewMeshReader, CornerTrianglesTakeTheOtherDiagonal) {
  struct fixture {
    const char* what;
    std::vector<std::array<double, 2>> xy;
    std::vector<std::vector<int>> in;
    std::vector<tri> out;
  };
  // 2 x 2 square, nodes row by row from (0,0): the corner triangles at 3
  // and 7 exchange their inner sides 2-6 and 4-8 for 3-5 and 7-5.
  const std::vector<std::array<double, 2>> sq = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1},
                                                 {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  // 2 x 1 strip: the neighbour of the corner triangle at 3 has a side on the
  // boundary, so nothing changes.
  const std::vector<std::array<double, 2>> strip = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
  // A triangle A B C cut at its side midpoints D E F: the middle triangle
  // neighbours all three corner triangles. The first exchange (at A) changes
  // it; the table, not brought up to date, would have the corner triangle at
  // B exchange the old side D-E against it once more, over the first.
  const std::vector<std::array<double, 2>> big = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {2, 2}, {0, 2}};
  const std::vector<fixture> cases = {
      {"square", sq, {{2, 3, 6}, {2, 6, 5}, {1, 2, 5}, {1, 5, 4}, {4, 5, 8}, {4, 8, 7}, {5, 6, 9}, {5, 9, 8}},
       {{3, 6, 5}, {2, 3, 5}, {1, 2, 5}, {1, 5, 4}, {8, 7, 5}, {7, 4, 5}, {5, 6, 9}, {5, 9, 8}}},
      {"strip", strip, {{2, 3, 6}, {2, 6, 5}, {1, 2, 5}, {1, 5, 4}}, {{2, 3, 6}, {2, 6, 5}, {1, 2, 5}, {1, 5, 4}}},
      {"midpoints", big, {{1, 4, 6}, {4, 2, 5}, {6, 5, 3}, {4, 5, 6}},
       {{1, 4, 5}, {4, 2, 5}, {6, 5, 3}, {6, 1, 5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tk::card_deck deck(mesh_text(c.xy, 3, c.in));
    setup();
    rnmesh(1.0, false);
    const auto got = triangles();
    EXPECT_EQ(got, c.out);
    double total = 0.0, before = 0.0;
    for (const auto& t : got) {
      EXPECT_GT(area2(c.xy, t), 0.0);
      total += area2(c.xy, t);
    }
    for (const auto& t : c.out) before += area2(c.xy, t);
    EXPECT_EQ(total, before);
  }
}

TEST(NewMeshReader, BadMeshFilesStop) {
  struct bad {
    std::string text, message;
  };
  const std::vector<bad> cases = {
      {mesh_text({{0, 0}, {1, 0}, {0, 1}}, 3, {{1, 2, 4}}), "NAMES NODE 4, OUTSIDE 1 TO 3"},
      {mesh_text({{0, 0}, {1, 0}, {0, 1}}, 5, {}), "5 NODES PER ELEMENT"},
      {"NUMNP= -1\n", "NEGATIVE NUMBER OF NEW POINTS"},
      {"NUMNP= 2\n1 0 0\n", "END OF FILE DETECTED"},
      // Counts larger than the file: its end, not an array of their size.
      {"NUMNP= 2000000000\n1 0 0\n", "END OF FILE DETECTED"},
      {"NUMNP= 1\n1 0 0\nNNODE= 4, NELEM= 2000000000\n1 1 1 1 1\n", "END OF FILE DETECTED"},
      {"NNODE= 3\n", "COMPULSORY PARAM. NOT FOUND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    tk::card_deck deck(c.text);
    setup();
    auto s = tk::catch_stop([] { rnmesh(1.0, false); });
    EXPECT_TRUE(s.stopped);
    EXPECT_NE((s.message + deck.run_log()).find(c.message), std::string::npos) << s.message;
  }
}

// Labels and codes of the fixity list, in list order.
std::vector<std::array<int, 3>> fixities() {
  std::vector<std::array<int, 3>> r;
  for (auto* p = ifx_db::head.get(); p; p = p->next.get()) r.push_back({p->ifix(1), p->ifix(2), p->ifix(3)});
  return r;
}

void old_fixities() {
  for (auto [label, cx, cy] : {std::array<int, 3>{7, 1, 0}, {9, 0, 1}, {44, 1, 1}}) {
    std::unique_ptr<ifx_db::ifx_nod> r;
    ifx_db::new_ifx(r);
    r->ifix(1) = label, r->ifix(2) = cx, r->ifix(3) = cy;
    ifx_db::add_ifx(std::move(r), ifx_db::head, ifx_db::tail);
    ++ifx_db::nifx;
  }
  // Old nodes of the set: 7 and 9 have records, 8 has none; 44 is elsewhere.
  mm::numpo = 3;
  mm::nodset.allocate(3);
  mm::nodset(1) = 7, mm::nodset(2) = 8, mm::nodset(3) = 9;
}

const std::string section = "NEWFIX\n12 1 0\n3 0 0\n1 1 1\nENDBOU\n";

TEST(NewFixities, ReplaceThoseOfTheOldNodes) {
  for (int iwrit : {0, 1}) {
    tk::card_deck deck(section);
    setup();
    outp_db::iwrit = iwrit;
    mm::numpn = 12;
    mm::maxnn = 5000;
    old_fixities();
    const auto before = deck.listing().size();
    newfix();
    EXPECT_EQ(fixities(), (std::vector<std::array<int, 3>>{{44, 1, 1}, {5012, 1, 0}, {5001, 1, 1}}));
    EXPECT_EQ(ifx_db::nifx, 3);
    auto all = deck.listing();
    std::vector<std::string> got(all.begin() + std::ptrdiff_t(before), all.end());
    const std::vector<std::string> quiet = {"", " Added boundary Conditions", ""};
    const std::vector<std::string> full = {"", " Deleted boundary Conditions for the following nodes", "",
                                           "     7", "     9", "", " Added boundary Conditions", "", "",
                                           "     Node   XYA", "     5012   10", "     5001   11"};
    EXPECT_EQ(got, iwrit == 1 ? full : quiet);
  }
}

TEST(NewFixities, ZoneLabelsComeFromTheExchangeTable) {
  tk::card_deck deck("NEWFIX\n2 1 0\n3 0 1\n4 1 1\nENDBOU\n");
  setup();
  mm::r_elm_zone = true;
  mm::numpn = 4;
  mm::maxnn = 100;
  // New node 2 (label 102) was paired with the kept labels 31 and 35; node 3
  // (103) with 0 only; node 4 (104) has no column.
  mm::nodlb.allocate(2, 3);
  mm::nodlb(1, 1) = 102, mm::nodlb(2, 1) = 31;
  mm::nodlb(1, 2) = 103, mm::nodlb(2, 2) = 0;
  mm::nodlb(1, 3) = 102, mm::nodlb(2, 3) = 35;
  newfix();
  EXPECT_EQ(fixities(), (std::vector<std::array<int, 3>>{{35, 1, 0}, {103, 0, 1}, {104, 1, 1}}));
}

TEST(NewFixities, BadSectionsStop) {
  for (auto [text, message] : {std::pair<const char*, const char*>{"NEWFIX\n1 1 0\n", "END OF FILE DETECTED"},
                               {"NEWFIX\n5 1 0\nENDBOU\n", "FIXITY OF NODE 5, OUTSIDE 1 TO 4"}}) {
    SCOPED_TRACE(message);
    tk::card_deck deck(text);
    setup();
    mm::numpn = 4;
    auto s = tk::catch_stop([] { newfix(); });
    EXPECT_TRUE(s.stopped);
    EXPECT_NE((s.message + deck.run_log()).find(message), std::string::npos) << s.message;
  }
}

}  // namespace
