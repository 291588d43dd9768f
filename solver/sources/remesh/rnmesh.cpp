#include "remesh/rnmesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/det2.h"
#include "remesh/meshmo_db.h"

namespace vosk {

namespace {

namespace mm = meshmo_db;

int card_int(double v, const char* what) {
  const double t = std::trunc(v);
  if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
    runend(std::string("RNMESH: ") + what + " TOO LARGE FOR AN INTEGER");
  return int(t);
}

constexpr int nxt(int j) { return j % 3 + 1; }  // 1 -> 2 -> 3 -> 1

double area2(const imat& l, int e) {
  return det2(&mm::coorn(1, l(1, e)), &mm::coorn(1, l(2, e)), &mm::coorn(1, l(3, e)), ctrl_db::ndime, false);
}

// A triangle with two sides on the boundary takes the diagonal of the
// quadrilateral it forms with its neighbour. opp(j, e) is the node, off the
// shared side, of the triangle across side j of e (the side joining nodes
// next(j) and next(next(j))), 0 on the boundary.
void swap_corner_sides(imat& l, int nelem) {
  imat opp;
  opp.allocate(3, std::max(nelem, 1));
  opp.fill(0);
  // Directed sides of every triangle, sorted by their two nodes: the side
  // b -> a of e is met by the side a -> b of the triangle across it. The
  // candidates of a side are visited in triangle order, as a search from
  // triangle e + 1 on would meet them.
  struct side {
    int a, b, k, m;
  };
  std::vector<side> sides;
  sides.reserve(std::size_t(3) * std::size_t(nelem));
  for (int k = 1; k <= nelem; ++k)
    for (int m = 1; m <= 3; ++m) sides.push_back({l(nxt(m), k), l(nxt(nxt(m)), k), k, m});
  auto key = [](const side& s) { return std::tie(s.a, s.b, s.k, s.m); };
  std::sort(sides.begin(), sides.end(), [&](const side& x, const side& y) { return key(x) < key(y); });
  for (int e = 1; e <= nelem; ++e)
    for (int j = 1; j <= 3; ++j) {
      if (opp(j, e) != 0) continue;
      const int a = l(nxt(nxt(j)), e), b = l(nxt(j), e);
      auto it = std::lower_bound(sides.begin(), sides.end(), side{a, b, e + 1, 0},
                                 [&](const side& x, const side& y) { return key(x) < key(y); });
      for (; it != sides.end() && it->a == a && it->b == b; ++it) {
        const int k = it->k;
        // The search in k stops at its first open side that starts at a.
        int m = 0;
        for (int mm3 = 1; mm3 <= 3 && m == 0; ++mm3)
          if (opp(mm3, k) == 0 && l(nxt(mm3), k) == a) m = mm3;
        if (m == 0 || l(nxt(nxt(m)), k) != b) continue;
        opp(j, e) = l(m, k);
        opp(m, k) = l(j, e);
        break;
      }
    }

  // The table is not brought up to date by a swap: a triangle that an
  // earlier swap changed is left alone, as is a swap that would give a
  // triangle of no or negative area.
  std::vector<char> changed(std::size_t(nelem) + 1, 0);
  for (int e = 1; e <= nelem; ++e) {
    int nz = 0, s = 0;
    for (int j = 1; j <= 3; ++j)
      if (opp(j, e) != 0) ++nz, s = j;
    if (nz != 1 || changed[std::size_t(e)]) continue;
    const int c = l(s, e), p = l(nxt(s), e), q = l(nxt(nxt(s)), e);
    int k = 0;
    for (int t = 1; t <= nelem && k == 0; ++t)
      if (opp(1, t) == c || opp(2, t) == c || opp(3, t) == c) k = t;
    if (k == 0 || k == e || changed[std::size_t(k)]) continue;
    if (opp(1, k) == 0 || opp(2, k) == 0 || opp(3, k) == 0) continue;
    const int f = opp(s, e);
    const std::array<int, 3> ne = {c, p, f}, nk = {q, c, f};
    const std::array<int, 3> oe = {l(1, e), l(2, e), l(3, e)}, ok = {l(1, k), l(2, k), l(3, k)};
    for (int i = 1; i <= 3; ++i) l(i, e) = ne[std::size_t(i - 1)], l(i, k) = nk[std::size_t(i - 1)];
    if (area2(l, e) <= 0.0 || area2(l, k) <= 0.0) {
      for (int i = 1; i <= 3; ++i) l(i, e) = oe[std::size_t(i - 1)], l(i, k) = ok[std::size_t(i - 1)];
      continue;
    }
    changed[std::size_t(e)] = changed[std::size_t(k)] = 1;
  }
}

}  // namespace

void rnmesh(double scale, bool axisym) {
  const int ndime = ctrl_db::ndime;
  c_input::listen("RNMESH");
  const int numnp = c_input::getint("NUMNP", 0, "!Number of new points  ........... ");
  if (numnp < 0) runend("RNMESH: NEGATIVE NUMBER OF NEW POINTS " + std::to_string(numnp));
  // The counts are not trusted: the cards are gathered as they come, so a
  // count larger than the file ends at its end instead of in a huge array.
  std::vector<double> xy;
  for (int n = 1; n <= numnp; ++n) {
    c_input::listen("RNMESH");
    c_input::numbers_only("RNMESH", "A NODE CARD", 1 + ndime, lispa0::maxpos);
    for (int i = 1; i <= ndime; ++i) {
      double v = lispa0::param(i + 1) / scale;
      if (i == 1 && axisym) v = std::max(v, 0.0);
      xy.push_back(v);
    }
  }
  mm::numpn = numnp;
  mm::coorn.allocate(ndime, numnp);
  std::copy(xy.begin(), xy.end(), mm::coorn.data());

  c_input::listen("RNMESH");
  const int nnode = c_input::getint("NNODE", 0, "!Number of nodes per element ..... ");
  const int nelem = c_input::getint("NELEM", 0, "!Number of elements in a new mesh  ");
  if (nnode != 3 && nnode != 4)
    runend("RNMESH: " + std::to_string(nnode) + " NODES PER ELEMENT, A NEW MESH TAKES 3 OR 4");
  if (nelem < 0) runend("RNMESH: NEGATIVE NUMBER OF NEW ELEMENTS " + std::to_string(nelem));
  std::vector<int> conn;
  for (int e = 1; e <= nelem; ++e) {
    c_input::listen("RNMESH");
    c_input::numbers_only("RNMESH", "AN ELEMENT CARD", 1 + nnode, lispa0::maxpos);
    std::array<int, 4> nd{};
    for (int i = 1; i <= nnode; ++i) {
      nd[std::size_t(i - 1)] = card_int(lispa0::param(i + 1), "NODE NUMBER");
      if (nd[std::size_t(i - 1)] < 1 || nd[std::size_t(i - 1)] > numnp)
        runend("RNMESH: ELEMENT " + std::to_string(e) + " OF THE NEW MESH NAMES NODE " +
               std::to_string(nd[std::size_t(i - 1)]) + ", OUTSIDE 1 TO " + std::to_string(numnp));
    }
    bool reverse = false;
    if (nnode == 3)
      reverse = det2(&mm::coorn(1, nd[0]), &mm::coorn(1, nd[1]), &mm::coorn(1, nd[2]), ndime, false) < 0.0;
    for (int i = 1; i <= nnode; ++i) conn.push_back(nd[std::size_t(reverse ? nnode - i : i - 1)]);
  }
  mm::ne_new = nelem;
  mm::l_new.allocate(nnode, nelem);
  std::copy(conn.begin(), conn.end(), mm::l_new.data());
  if (nnode == 3 && !mm::r_elm_zone) swap_corner_sides(mm::l_new, nelem);
}

}  // namespace vosk
