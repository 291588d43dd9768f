// A QUAD4 set cut along the straight line of a two-dimensional trimming
// strategy (task CUTTIN): the elements on the removed side go, the elements
// the line crosses go or stay all together, and the nodes of the new border
// are put onto the line.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "cuttin/cut2_db.h"
#include "drawb/plane_segments.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"
#include "quad4/ele03_db.h"

namespace vosk::ele03_db {

namespace {

double dist03(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

}  // namespace

void cutt03(rmat& coord, rmat& coora, ele03_set& set, int npoin) {
  if (gvar_db::actchk) return;
  const double x1 = cut2_db::xl(1), y1 = cut2_db::yl(1), x2 = cut2_db::xl(2), y2 = cut2_db::yl(2);
  const int ir = cut2_db::ir, nelem = set.nelem, ng = set.ngaus * set.ngaus;
  imat& lnods = set.lnods;
  // +1 on the removed side, -1 on the kept side (a node on the line is kept)
  const auto side = [&](int n) {
    const double c = ((coora(2, n) - y1) * (x2 - x1) - (coora(1, n) - x1) * (y2 - y1)) * ir;
    return c > 0.0 ? 1 : -1;
  };
  imat insiden(4, nelem);
  ivec inside(nelem);
  for (int e = 1; e <= nelem; ++e) {
    int sum = 0;
    for (int k = 1; k <= 4; ++k) sum += insiden(k, e) = side(lnods(k, e));
    if (sum == 2 || sum == -2) runend("Cutt03: move cutting line");
    inside(e) = sum == 4 ? -1 : sum == -4 ? 1 : 0;
  }

  // the shortest kept side h and the shortest distance dl from a crossing to
  // its kept node, over the crossed elements
  double h = 1e30, dl = 1e30;
  for (int e = 1; e <= nelem; ++e) {
    if (inside(e) != 0) continue;
    for (int k = 1; k <= 4; ++k) {
      const int k2 = k % 4 + 1, a = lnods(k, e), b = lnods(k2, e);
      const int sa = insiden(k, e), sb = insiden(k2, e);
      if (sa == -1 && sb == -1) {
        h = std::min(h, dist03(coora(1, a), coora(2, a), coora(1, b), coora(2, b)));
      } else if (sa != sb) {
        double xc = 0.0, yc = 0.0;
        bool meet = false, same = false;
        linint(x1, y1, x2, y2, coora(1, a), coora(2, a), coora(1, b), coora(2, b), xc, yc, meet, same);
        if (!meet) runend("Cutt03: error in intersection calculation");
        const int kept = sa == -1 ? a : b;
        dl = std::min(dl, dist03(xc, yc, coora(1, kept), coora(2, kept)));
      }
    }
  }

  // all crossed elements go (their kept nodes move forward onto the line)
  // or all stay (their removed-side nodes are pulled back onto it)
  const bool remove = h > dl;
  std::vector<char> edgen(std::size_t(std::max(npoin, 0)) + 1, 0);
  for (int e = 1; e <= nelem; ++e) {
    if (inside(e) != 0) continue;
    inside(e) = remove ? -1 : 1;
    for (int k = 1; k <= 4; ++k)
      if (insiden(k, e) == (remove ? -1 : 1)) edgen[std::size_t(lnods(k, e))] = 1;
  }

  // compaction, in order
  int kept = 0;
  for (int e = 1; e <= nelem; ++e) kept += inside(e) == 1;
  const int nvar = int(set.strsg.size(1));
  imat nl(4, kept);
  ivec nm(kept);
  rmat ns(nvar, ng * kept);
  const bool hg = set.hgacc.allocated() && set.hgacc.size(2) >= nelem;
  rmat nh;
  if (hg) nh = rmat(2, kept);
  ivec newel(nelem);  // new number of each kept element, 0 for a removed one
  for (int e = 1, k = 0; e <= nelem; ++e) {
    if (inside(e) != 1) continue;
    newel(e) = ++k;
    for (int a = 1; a <= 4; ++a) nl(a, k) = lnods(a, e);
    nm(k) = set.matno(e);
    std::copy_n(set.strsg.ptr(1, (e - 1) * ng + 1), std::size_t(nvar * ng), ns.ptr(1, (k - 1) * ng + 1));
    if (hg) {
      nh(1, k) = set.hgacc(1, e);
      nh(2, k) = set.hgacc(2, e);
    }
  }
  set.lnods = std::move(nl);
  set.matno = std::move(nm);
  set.strsg = std::move(ns);
  if (hg) set.hgacc = std::move(nh);
  set.nelem = kept;
  // the requested points follow their elements; a point that went is
  // requested as 0 (its history records hold zeros from now on)
  for (int i = 1; i <= set.nreqs && i <= set.ngrqs.size(); ++i) {
    const int p = set.ngrqs(i);
    if (p < 1 || p > ng * nelem) {
      set.ngrqs(i) = 0;
      continue;
    }
    const int e = (p - 1) / ng + 1, g = (p - 1) % ng + 1;
    set.ngrqs(i) = newel(e) ? (newel(e) - 1) * ng + g : 0;
  }

  // border nodes onto the line, each once, along a side to a neighbour G
  // that is no border node
  for (int e = 1; e <= kept; ++e)
    for (int a = 1; a <= 4; ++a) {
      const int f = set.lnods(a, e);
      if (edgen[std::size_t(f)] != 1) continue;
      int g = set.lnods(a == 1 ? 4 : a - 1, e);
      if (edgen[std::size_t(g)] != 0) g = set.lnods(a == 4 ? 1 : a + 1, e);
      if (edgen[std::size_t(g)] != 0) runend("Cutt03: Error in detection of edge nodes");
      const double lold = dist03(coora(1, g), coora(2, g), coora(1, f), coora(2, f));
      // a side of no length or parallel to the line has no point to move to
      double xc = std::numeric_limits<double>::quiet_NaN(), yc = xc;
      bool meet = false, same = false;
      if (lold > 0.0) linint(x1, y1, x2, y2, coora(1, g), coora(2, g), coora(1, f), coora(2, f), xc, yc, meet, same);
      if (!(lold > 0.0) || !std::isfinite(xc) || !std::isfinite(yc))
        runend("Cutt03: Error in detection of edge nodes");
      coora(1, f) = xc;
      coora(2, f) = yc;
      const double ratio = dist03(xc, yc, coora(1, g), coora(2, g)) / lold;
      for (int d = 1; d <= 2; ++d) coord(d, f) = coord(d, g) + (coord(d, f) - coord(d, g)) * ratio;
      edgen[std::size_t(f)] = 10;
    }
}

}  // namespace vosk::ele03_db
