// Meshes of axis-aligned boxes for the tests of the split of SOLAG sets, and
// the checks that a split mesh hangs together, worked out from the
// geometry alone: every active element a box in the local numbering, the
// children the quarters of their parent, no two nodes on one point, the
// hanging nodes exactly the points in the middle of an edge of an element
// that does not hold them, and every face-neighbour entry naming what lies
// across the face.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/ifx_db.h"
#include "mainp/kinc_db.h"
#include "mainp/nar_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solag/ele18_db.h"
#include "solag/faces18.h"
#include "solag/split18.h"
#include "solag_fixture.h"
#include "testkit/cards.h"

namespace vosk::testkit {

// No SOLAG set, no nodes, no hanging node and no fixity: a fresh model for
// the next case of a table.
inline void split_fresh() {
  ele18_db::reset();
  npo_db::reset();
  mat_dba::reset();
  nar_db::reset();
  kinc_db::naris = 0;
  ifx_db::reset();
}

// Boxes given by their lowest and highest corners; the nodes are shared by
// position, numbered in order of first use, labelled label0 + number.
struct split_mesh {
  std::map<point3, int> at_point;
  std::vector<point3> x;  // x[n - 1]: node n
  std::vector<solag_elem> defs;
  std::set<int> hanging;  // internal numbers of the hanging nodes
  ele18_db::ele18_set* set = nullptr;
  int label0 = 0;

  int node(const point3& p) {
    auto [it, added] = at_point.try_emplace(p, int(x.size()) + 1);
    if (added) x.push_back(p);
    return it->second;
  }
  // A box; its reference length is its extent along x.
  int box(const point3& lo, const point3& hi, int level = 0) {
    std::array<int, 8> l{};
    for (int i = 0; i < 8; ++i) {
      const bool px = i % 4 == 1 || i % 4 == 2, py = i % 4 >= 2;
      l[std::size_t(i)] = node({px ? hi[0] : lo[0], py ? hi[1] : lo[1], i >= 4 ? hi[2] : lo[2]});
    }
    solag_elem e{int(defs.size()) + 1, l};
    e.level = level;
    e.reflength = hi[0] - lo[0];
    defs.push_back(e);
    return int(defs.size());
  }
  // The nodes, the set with its node-to-element table and face neighbours.
  ele18_db::ele18_set& build(const std::string& name = "SHEET") {
    sync_nodes();
    set = &solag_positioned_set(name, defs);
    ele18_db::computeinverseconnectivity18(*set);
    ele18_db::neigele18(*set);
    return *set;
  }
  // The model's nodes from the mesh's list.
  void sync_nodes() {
    std::vector<int> labels;
    for (int n = 1; n <= int(x.size()); ++n) labels.push_back(label0 + n);
    solag_current_nodes(labels, x);
  }
  // Hanging nodes, each given by its point and the points of the two ends
  // of its edge: the table nar_db::nardat by label and the mesh's record.
  struct hung {
    point3 node, end1, end2;
  };
  void hang(const std::vector<hung>& triples) {
    nar_db::nardat = imat(3, int(triples.size()));
    for (int k = 1; k <= int(triples.size()); ++k) {
      const hung& h = triples[std::size_t(k - 1)];
      nar_db::nardat(1, k) = label0 + node(h.node);
      nar_db::nardat(2, k) = label0 + node(h.end1);
      nar_db::nardat(3, k) = label0 + node(h.end2);
      hanging.insert(node(h.node));
    }
    kinc_db::naris = int(triples.size());
  }
  ele18_db::ele18& at(int p) const { return *set->pelems(p).p; }
  const point3& xn(int n) const { return x[std::size_t(n - 1)]; }

  // After a pass: the new nodes at the mean of the nodes they lie between,
  // which must follow the last node; the hanging set updated from the
  // pass's flags; the model's nodes filled when the pass left them out.
  void take(const ele18_db::split18_pass& w) {
    for (int n = 1; n <= w.nnewnode; ++n) {
      EXPECT_EQ(w.newnodes(1, n), int(x.size()) + 1) << "new node " << n;
      const int k = w.newnodes(5, n) != 0 ? 4 : 2;
      point3 p{};
      for (int r = 3; r < 3 + k; ++r)
        for (int d = 0; d < 3; ++d) p[std::size_t(d)] += xn(w.newnodes(r, n))[std::size_t(d)] / k;
      x.push_back(p);
      at_point.try_emplace(p, int(x.size()));
      // The model's node where the pass placed it, its label after it.
      const int i = w.newnodes(1, n);
      if (i <= npo_db::coora.size(2)) {
        for (int d = 1; d <= 3; ++d) EXPECT_DOUBLE_EQ(npo_db::coora(d, i), p[std::size_t(d - 1)]) << n;
        EXPECT_EQ(npo_db::label(i), w.newnodes(2, n));
      }
      if (w.newnodes(7, n) == 1) hanging.insert(w.newnodes(1, n));
    }
    for (int n = 1; n <= int(w.unhang.size()); ++n)
      if (w.unhang(n)) hanging.erase(n);
    if (npo_db::coora.size(2) < int(x.size())) {
      const int npoin = ctrl_db::npoin;
      sync_nodes();
      ctrl_db::npoin = npoin;
    }
  }
};

// The element renumbered: its new local node k is its old node from[k - 1].
inline void solag_elem_turn(solag_elem& e, const std::array<int, 8>& from) {
  const std::array<int, 8> old = e.lnods;
  for (int k = 0; k < 8; ++k) e.lnods[std::size_t(k)] = old[std::size_t(from[std::size_t(k)] - 1)];
}

// The box of element e from its nodes, as (lowest, highest) corner.
inline std::array<point3, 2> split_box_of(const split_mesh& m, const ele18_db::ele18& e) {
  std::array<point3, 2> b{m.xn(e.lnods(1)), m.xn(e.lnods(1))};
  for (int i = 1; i <= 8; ++i)
    for (int d = 0; d < 3; ++d) {
      b[0][std::size_t(d)] = std::min(b[0][std::size_t(d)], m.xn(e.lnods(i))[std::size_t(d)]);
      b[1][std::size_t(d)] = std::max(b[1][std::size_t(d)], m.xn(e.lnods(i))[std::size_t(d)]);
    }
  return b;
}

// Face f of an element of a box mesh: the axis it is normal to (0 .. 2), its
// coordinate there, its outward side (+1 or -1), and the ranges of the two
// other axes.
struct split_face {
  int axis = -1;
  double at = 0.0;
  int out = 0;
  double lo[2] = {}, hi[2] = {};

  bool on_plane_against(const split_face& o) const { return axis == o.axis && at == o.at && out == -o.out; }
  bool overlaps(const split_face& o) const {
    return on_plane_against(o) && lo[0] < o.hi[0] && o.lo[0] < hi[0] && lo[1] < o.hi[1] && o.lo[1] < hi[1];
  }
  bool contains(const split_face& o) const {
    return on_plane_against(o) && lo[0] <= o.lo[0] && o.hi[0] <= hi[0] && lo[1] <= o.lo[1] && o.hi[1] <= hi[1];
  }
  bool same(const split_face& o) const { return contains(o) && o.contains(*this); }
};

inline split_face split_face_of(const split_mesh& m, const ele18_db::ele18& e, int f) {
  split_face r;
  const auto b = split_box_of(m, e);
  for (int d = 0; d < 3 && r.axis < 0; ++d) {
    const double v = m.xn(ele18_db::face_node(e, 1, f))[std::size_t(d)];
    bool flat = true;
    for (int c = 2; c <= 4; ++c) flat = flat && m.xn(ele18_db::face_node(e, c, f))[std::size_t(d)] == v;
    if (!flat) continue;
    r.axis = d;
    r.at = v;
    r.out = v == b[1][std::size_t(d)] ? 1 : -1;
  }
  for (int j = 0, d = 0; d < 3; ++d) {
    if (d == r.axis) continue;
    r.lo[j] = b[0][std::size_t(d)];
    r.hi[j] = b[1][std::size_t(d)];
    ++j;
  }
  return r;
}

// The active elements are boxes in the local numbering (node 1 the lowest
// corner, 2 along x, 4 along y, 5 above 1), no two nodes share a point,
// and the children of every split element are its quarters in x and y,
// child c at corner c.
inline void split_check_boxes(const split_mesh& m) {
  const ele18_db::ele18_set& s = *m.set;
  std::map<point3, int> used;
  for (int p = 1; p <= s.nelem; ++p) {
    const ele18_db::ele18& e = m.at(p);
    if (e.active) {
      const auto b = split_box_of(m, e);
      for (int i = 0; i < 8; ++i) {
        const bool px = i % 4 == 1 || i % 4 == 2, py = i % 4 >= 2;
        const point3 want{b[px][0], b[py][1], b[i >= 4][2]};
        EXPECT_EQ(m.xn(e.lnods(i + 1)), want) << "element " << p << " node " << i + 1;
        const auto [it, added] = used.try_emplace(m.xn(e.lnods(i + 1)), e.lnods(i + 1));
        EXPECT_EQ(it->second, e.lnods(i + 1)) << "two nodes on one point, element " << p;
      }
      EXPECT_TRUE(b[0][0] < b[1][0] && b[0][1] < b[1][1] && b[0][2] < b[1][2]) << "element " << p;
    } else if (e.children(1) > 0) {
      const auto b = split_box_of(m, e);
      const double mx = 0.5 * (b[0][0] + b[1][0]), my = 0.5 * (b[0][1] + b[1][1]);
      const double xs[4][2] = {{b[0][0], mx}, {mx, b[1][0]}, {mx, b[1][0]}, {b[0][0], mx}};
      const double ys[4][2] = {{b[0][1], my}, {b[0][1], my}, {my, b[1][1]}, {my, b[1][1]}};
      for (int c = 1; c <= 4; ++c) {
        const auto cb = split_box_of(m, m.at(e.children(c)));
        EXPECT_EQ(cb[0], (point3{xs[c - 1][0], ys[c - 1][0], b[0][2]})) << "child " << c << " of " << p;
        EXPECT_EQ(cb[1], (point3{xs[c - 1][1], ys[c - 1][1], b[1][2]})) << "child " << c << " of " << p;
        EXPECT_EQ(m.at(e.children(c)).parent, p);
        EXPECT_EQ(int(m.at(e.children(c)).reflevel), int(e.reflevel) + 1);
      }
    }
  }
}

// The hanging nodes the mesh's record holds are exactly the nodes of active
// elements that lie in the middle of an edge of an active element that
// does not hold them.
inline void split_check_hanging(const split_mesh& m) {
  const ele18_db::ele18_set& s = *m.set;
  std::set<int> nodes, truth;
  for (int p = 1; p <= s.nelem; ++p)
    if (m.at(p).active)
      for (int i = 1; i <= 8; ++i) nodes.insert(m.at(p).lnods(i));
  for (int p = 1; p <= s.nelem; ++p) {
    const ele18_db::ele18& e = m.at(p);
    if (!e.active) continue;
    for (int k = 1; k <= 12; ++k) {
      // The bottom, top and vertical edges.
      const int a = k <= 8 ? e.lnods(ele18_db::vaux4(1, k)) : e.lnods(k - 8);
      const int b = k <= 8 ? e.lnods(ele18_db::vaux4(2, k)) : e.lnods(k - 4);
      point3 mid{};
      for (int d = 0; d < 3; ++d)
        mid[std::size_t(d)] = 0.5 * (m.xn(a)[std::size_t(d)] + m.xn(b)[std::size_t(d)]);
      const auto it = m.at_point.find(mid);
      if (it != m.at_point.end() && nodes.count(it->second)) truth.insert(it->second);
    }
  }
  EXPECT_EQ(m.hanging, truth);
  // The model's table: the same nodes, each between the two ends of an edge
  // it lies in the middle of.
  std::set<int> table;
  for (int k = 1; k <= kinc_db::naris; ++k) {
    const int h = chnode_quiet(nar_db::nardat(1, k)), a = chnode_quiet(nar_db::nardat(2, k));
    const int b = chnode_quiet(nar_db::nardat(3, k));
    ASSERT_TRUE(h > 0 && a > 0 && b > 0) << k;
    table.insert(h);
    for (int d = 0; d < 3; ++d)
      EXPECT_EQ(m.xn(h)[std::size_t(d)], 0.5 * (m.xn(a)[std::size_t(d)] + m.xn(b)[std::size_t(d)])) << k;
  }
  EXPECT_EQ(int(table.size()), kinc_db::naris);
  EXPECT_EQ(table, truth);
}

// Every entry of an active element names what lies across its face: 0 when
// nothing does; a positive position an element whose face there is the
// same face or contains it (an inactive element named that way has been
// split since); a negative position a finer active element against it. An
// entry between two active elements on the same face is answered by the
// entry back.
inline void split_check_neighbours(const split_mesh& m) {
  const ele18_db::ele18_set& s = *m.set;
  std::vector<std::array<split_face, 6>> faces(std::size_t(s.nelem) + 1);
  std::vector<int> active;
  for (int p = 1; p <= s.nelem; ++p) {
    for (int f = 1; f <= 6; ++f) faces[std::size_t(p)][std::size_t(f - 1)] = split_face_of(m, m.at(p), f);
    if (m.at(p).active) active.push_back(p);
  }
  for (int p : active) {
    const ele18_db::ele18& e = m.at(p);
    for (int f = 1; f <= 6; ++f) {
      const split_face& mine = faces[std::size_t(p)][std::size_t(f - 1)];
      bool touched = false;
      for (int r : active)
        for (int g = 1; g <= 6 && r != p; ++g) touched = touched || faces[std::size_t(r)][std::size_t(g - 1)].overlaps(mine);
      const int q = e.neighbors(1, f), h = e.neighbors(2, f);
      SCOPED_TRACE("element " + std::to_string(p) + " face " + std::to_string(f));
      if (!touched) {
        EXPECT_EQ(q, 0);
        continue;
      }
      ASSERT_NE(q, 0);
      ASSERT_TRUE(h >= 1 && h <= 6);
      const ele18_db::ele18& o = m.at(std::abs(q));
      const split_face& theirs = faces[std::size_t(std::abs(q))][std::size_t(h - 1)];
      if (q < 0) {
        EXPECT_TRUE(o.active);
        EXPECT_TRUE(mine.contains(theirs) && !theirs.contains(mine));
        continue;
      }
      EXPECT_TRUE(theirs.contains(mine));
      if (o.active && theirs.same(mine)) {
        EXPECT_EQ(o.neighbors(1, h), p);
        EXPECT_EQ(o.neighbors(2, h), f);
      }
      if (!o.active) {
        EXPECT_GT(o.children(1), 0);
      }
    }
  }
}

inline void split_check_all(const split_mesh& m) {
  split_check_boxes(m);
  split_check_hanging(m);
  split_check_neighbours(m);
}

// The tests of a pass: a fresh deck (the modules reset, the listing and
// the run log open) and the work data of the last pass.
class split_test : public ::testing::Test {
 protected:
  card_deck deck{""};
  ele18_db::split18_pass pass;

  // One pass on the mesh's set, its new nodes taken into the mesh.
  void split(split_mesh& m, int irefine = 1) {
    ele18_db::splitpass18(*m.set, 7, irefine, pass);
    m.take(pass);
  }
};

}  // namespace vosk::testkit
