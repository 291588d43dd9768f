// The geometry of the two-node segments of a contact-2 surface: the
// neighbour of each segment end (through a shared node, or across a small
// gap on a surface that is not declared conforming), and the nodal normals,
// mid-points, unit normals and curvature values of curved surfaces.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "auxil/vector_helpers.h"
#include "cont2/cont2_db.h"
#include "cont2/csdata.h"

namespace vosk::cont2_db {

void mastdb(int nsegm, int nnseg, const imat& lcseg, imat& nhseg, std::optional<bool> confor, const rmat* x) {
  if (!nhseg.allocated() || nhseg.size(1) != nnseg || nhseg.size(2) < nsegm)
    nhseg.allocate(nnseg, nsegm);
  else
    nhseg.fill(0);
  if (nsegm < 1 || nnseg < 1) return;

  // End e of s takes the first still free end (t, f) with t > s in ascending
  // (t, f) order that has the same node. Only ends of one node ever meet, so
  // the ends are gathered by node (each node's ends in ascending (s, e)
  // order) and every node is settled on its own: the same table as a scan
  // over all later segments, in time proportional to the ends.
  int lo = lcseg(1, 1), hi = lo;
  for (int s = 1; s <= nsegm; ++s)
    for (int e = 1; e <= nnseg; ++e) {
      lo = std::min(lo, lcseg(e, s));
      hi = std::max(hi, lcseg(e, s));
    }
  const std::size_t nends = std::size_t(nsegm) * std::size_t(nnseg);
  std::vector<std::size_t> first(std::size_t(hi - lo) + 2, 0);
  for (int s = 1; s <= nsegm; ++s)
    for (int e = 1; e <= nnseg; ++e) ++first[std::size_t(lcseg(e, s) - lo) + 1];
  for (std::size_t m = 1; m < first.size(); ++m) first[m] += first[m - 1];
  std::vector<std::pair<int, int>> ends(nends);  // (segment, end), grouped by node
  {
    std::vector<std::size_t> fill(first.begin(), first.end() - 1);
    for (int s = 1; s <= nsegm; ++s)
      for (int e = 1; e <= nnseg; ++e) ends[fill[std::size_t(lcseg(e, s) - lo)]++] = {s, e};
  }
  for (std::size_t m = 0; m + 1 < first.size(); ++m)
    for (std::size_t i = first[m]; i < first[m + 1]; ++i) {
      const auto [s, e] = ends[i];
      if (nhseg(e, s) != 0) continue;
      for (std::size_t j = i + 1; j < first[m + 1]; ++j) {
        const auto [t, f] = ends[j];
        if (t > s && nhseg(f, t) == 0) {
          nhseg(e, s) = t;
          nhseg(f, t) = s;
          break;
        }
      }
    }

  if (!confor || *confor || !x || nnseg != 2) return;
  // The free ends, segment by segment, end 1 before end 2: segment, end,
  // the node there and the node at the other end.
  int ns = 0;
  for (int s = 1; s <= nsegm; ++s)
    for (int e = 1; e <= 2; ++e) ns += nhseg(e, s) == 0;
  if (ns == 0) return;
  imat ni(4, ns);
  int k = 0;
  for (int s = 1; s <= nsegm; ++s)
    for (int e = 1; e <= 2; ++e) {
      if (nhseg(e, s) != 0) continue;
      ++k;
      ni(1, k) = s;
      ni(2, k) = e;
      ni(3, k) = lcseg(e, s);
      ni(4, k) = lcseg(3 - e, s);
    }
  mastd2(ns, ni, *x, nhseg);
}

void mastd2(int ns, const imat& ni, const rmat& x, imat& nhseg) {
  if (ns < 2) return;
  // The end point of each free end and a tenth of its segment's length.
  std::vector<double> px(std::size_t(ns) + 1), py(std::size_t(ns) + 1), tol(std::size_t(ns) + 1);
  for (int k = 1; k <= ns; ++k) {
    const int a = ni(3, k), b = ni(4, k);
    px[std::size_t(k)] = x(1, a);
    py[std::size_t(k)] = x(2, a);
    const double dx = x(1, b) - x(1, a), dy = x(2, b) - x(2, a);
    tol[std::size_t(k)] = std::sqrt(dx * dx + dy * dy) / 10.0;
  }
  // Every pair k < l whose distance is within both tolerances is linked, in
  // ascending (k, l) order, so that a later pair overwrites an earlier one.
  // The pairs are found through the ends sorted by x: a pair within k's
  // tolerance is no farther apart in x than that, so the scan from each end
  // stops at the first end beyond its tolerance in x, and every pair is met
  // once, from the one of its ends that comes first in that order.
  std::vector<int> order(static_cast<std::size_t>(ns));
  for (int k = 1; k <= ns; ++k) order[std::size_t(k - 1)] = k;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return px[std::size_t(a)] < px[std::size_t(b)]; });
  std::vector<std::pair<int, int>> joined;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const int p = order[i];
    for (std::size_t j = i + 1; j < order.size(); ++j) {
      const int q = order[j];
      if (px[std::size_t(q)] - px[std::size_t(p)] > tol[std::size_t(p)]) break;
      const int k = std::min(p, q), l = std::max(p, q);
      const double dx = px[std::size_t(l)] - px[std::size_t(k)], dy = py[std::size_t(l)] - py[std::size_t(k)];
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d > tol[std::size_t(k)] || d > tol[std::size_t(l)]) continue;
      joined.emplace_back(k, l);
    }
  }
  std::sort(joined.begin(), joined.end());
  for (const auto& [k, l] : joined) {
    nhseg(ni(2, k), ni(1, k)) = ni(1, l);
    nhseg(ni(2, l), ni(1, l)) = ni(1, k);
  }
}

void curve2(const rmat& x, surf2_db& surf, int np) {
  const int nsegm = surf.nsegm;
  const bool master = surf.imcod;
  const imat& lcseg = surf.lcseg;
  // A curved master that is no slave released its node list when it was
  // first prepared: a rebuild makes it again from the segments.
  if (!surf.lcnod.allocated()) {
    int n = 0;
    getnod(n, 2 * nsegm, nsegm, 2, surf.lcnod, lcseg);
    surf.ncnod = n;
  }
  const int ncnod = surf.ncnod;

  if (master && surf.curved && (!surf.cu.allocated() || surf.cu.size() != nsegm)) surf.cu.allocate(nsegm);
  if (master && (!surf.xc.allocated() || surf.xc.size(2) != nsegm)) surf.xc.allocate(2, nsegm);
  // Self contact builds the segment normals in its own tc.
  rmat tc_work;
  rmat& tc = surf.auto_ ? surf.tc : tc_work;
  if (master && (!tc.allocated() || tc.size(2) != nsegm)) tc.allocate(2, nsegm);

  ivec nr(np);  // position of each node of the model in lcnod, 0 when not there
  rmat tn(2, ncnod);
  for (int i = 1; i <= ncnod; ++i) nr(surf.lcnod(i)) = i;
  const auto add = [&](int node, const double* v) {
    if (const int i = nr(node); i > 0) {
      tn(1, i) += v[0];
      tn(2, i) += v[1];
    }
  };

  // Each segment adds its unit normal over its length to its two nodes, so
  // short segments weigh more. The normal n = (ya - yb, xb - xa) is the
  // segment turned a quarter counter-clockwise; its length is the
  // segment's. A segment of zero length adds nothing.
  for (int s = 1; s <= nsegm; ++s) {
    const int a = lcseg(1, s), b = lcseg(2, s);
    const double n[2] = {x(2, a) - x(2, b), x(1, b) - x(1, a)};
    const double l2 = n[0] * n[0] + n[1] * n[1];
    if (l2 > 0.0) {
      const double w[2] = {n[0] / l2, n[1] / l2};
      add(a, w);
      add(b, w);
    }
    if (master) {
      tc(1, s) = n[0];
      tc(2, s) = n[1];
      for (int k = 1; k <= 2; ++k) surf.xc(k, s) = (x(k, a) + x(k, b)) * 0.5;
    }
  }
  // Unit nodal normals; a node whose sum is zero keeps a zero normal.
  for (int i = 1; i <= ncnod; ++i) {
    double len;
    vecuni(2, tn.ptr(1, i), len);
  }

  if (master) {
    const bool linked = surf.nhseg.allocated();
    const double zero[2] = {0.0, 0.0};
    const auto normal = [&](int node) {
      const int i = nr(node);
      return i > 0 ? tn.ptr(1, i) : zero;
    };
    for (int s = 1; s <= nsegm; ++s) {
      const int a = lcseg(1, s), b = lcseg(2, s);
      double* t = tc.ptr(1, s);
      double len;
      vecuni(2, t, len);
      if (!surf.curved) continue;
      if (len == 0.0) {
        surf.cu(s) = 0.0;
        continue;
      }
      const double *ta = normal(a), *tb = normal(b);
      const double da = t[0] * ta[0] + t[1] * ta[1];
      const double db = t[0] * tb[0] + t[1] * tb[1];
      // The change of the nodal normal along the segment times the segment.
      surf.cu(s) = (tb[0] - ta[0]) * (x(1, b) - x(1, a)) + (tb[1] - ta[1]) * (x(2, b) - x(2, a));
      // An end whose nodal normal is the segment's own (within about a
      // quarter of a degree) makes the segment straight, unless it is a
      // segment on its own.
      if ((std::abs(da - 1.0) < 1.0e-5 || std::abs(db - 1.0) < 1.0e-5) && linked &&
          (surf.nhseg(1, s) > 0 || surf.nhseg(2, s) > 0))
        surf.cu(s) = 0.0;
    }
  }

  // Curved slaves and self-contact surfaces keep their nodal normals; any
  // other surface keeps neither them nor its node list.
  if ((surf.iscod && surf.curved) || surf.auto_)
    surf.tn = std::move(tn);
  else
    surf.lcnod.deallocate();
}

}  // namespace vosk::cont2_db
