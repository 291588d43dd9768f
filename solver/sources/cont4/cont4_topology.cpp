// Topology of a contact-4 surface: the triangles around each node, the nodes
// sharing a triangle with each node, and the triangle across each side, by
// shared nodes and, for free sides of a non-conforming surface, by
// geometric overlap.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "cont4/cont4_db.h"
#include "cont4/surface_kernels.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/nar_db.h"

namespace vosk {

void surf3_db::computeinverseconnectivitymatrix(std::optional<bool> addsewelements) {
  std::vector<int> count(std::size_t(ncnod) + 1, 0);
  for (int s = 1; s <= nsegm; ++s)
    for (int k = 1; k <= 3; ++k) ++count[std::size_t(nr(lcseg(k, s)))];
  const int m = ncnod > 0 ? *std::max_element(count.begin() + 1, count.end()) : 0;
  lcelnod.allocate(m + 1, ncnod);
  for (int s = 1; s <= nsegm; ++s)
    for (int k = 1; k <= 3; ++k) {
      const int i = nr(lcseg(k, s));
      const int c = ++lcelnod(1, i);
      lcelnod(c + 1, i) = s;
    }
  if (nar_db::nardat.allocated() && nar_db::nardat.size(2) >= 1)
    fio::screen(fmt::ld(" INFO:: Non-conforming mesh ", pad(sname, 128), " Procedure with LCELNOD"));

  if (addsewelements.value_or(false)) {
    // Marks the nodes at which a neighbour across a side of one of their
    // triangles is not among their own triangles (a sewn, non-conforming
    // join): the entry and the count become negative.
    for (int i = 1; i <= ncnod; ++i) {
      const int c = lcelnod(1, i);
      bool marked = false;
      for (int p = 2; p <= c + 1 && !marked; ++p) {
        const int s = lcelnod(p, i);
        int v = 1;
        while (v < 3 && lcseg(v, s) != lcnod(i)) ++v;
        for (int side : {cont4_db::clockwise(v), cont4_db::counterclockwise(v)}) {
          const int t = nhseg(side, s);
          if (t <= 0) continue;
          bool listed = false;
          for (int q = 2; q <= c + 1; ++q) listed = listed || lcelnod(q, i) == t;
          if (listed) continue;
          lcelnod(p, i) = -s;
          lcelnod(1, i) = -c;
          marked = true;
          break;
        }
      }
    }
  }
}

void surf3_db::computeneighboringnodes() {
  if (!lcelnod.allocated()) computeinverseconnectivitymatrix();
  const int rows = 2 * int(lcelnod.size(1)) + 2;
  neighboringnodes.allocate(rows, ncnod);
  for (int i = 1; i <= ncnod; ++i) {
    const int c = lcelnod(1, i);
    for (int p = 2; p <= c + 1; ++p) {
      const int s = lcelnod(p, i);
      for (int k = 1; k <= 3; ++k) {
        const int j = nr(lcseg(k, s));
        if (j == i) continue;
        const int nn = neighboringnodes(1, i);
        bool known = false;
        for (int q = 2; q <= nn + 1 && !known; ++q) known = neighboringnodes(q, i) == j;
        if (known) continue;
        neighboringnodes(1, i) = nn + 1;
        neighboringnodes(nn + 2, i) = j;
      }
    }
  }
}

namespace cont4_db {

void mastd4(surf3_db& surf, std::optional<bool> confor, const rmat* x) {
  const int nsegm = surf.nsegm;
  imat& nhseg = surf.nhseg;
  imat& nhsegside = surf.nhsegside;
  const imat& lcseg = surf.lcseg;
  if (nhseg.size(1) < 3 || nhseg.size(2) < nsegm) nhseg.allocate(3, nsegm);
  if (nhsegside.size(1) < 3 || nhsegside.size(2) < nsegm) nhsegside.allocate(3, nsegm);
  link_shared_sides(nsegm, lcseg, nhseg, &nhsegside);

  if (!confor || !x || surf.confor) return;
  imat ni;
  const int nsides = border_sides(nsegm, lcseg, nhseg, 5, ni);
  if (nsides == 0) return;
  mastda(surf, nsides, ni, *x);
}

namespace {

geomdim::dim topo_point(const rmat& x, int n) { return {x(1, n), x(2, n), x(3, n)}; }
geomdim::dim topo_sub(const geomdim::dim& a, const geomdim::dim& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Distance of the opposite vertex of free side p from the side's line.
double topo_height(const imat& ni, int p, const rmat& t, const rvec& l, const rmat& x) {
  const geomdim::dim w = topo_sub(topo_point(x, ni(5, p)), topo_point(x, ni(3, p)));
  const geomdim::dim side{t(1, p) * l(p), t(2, p) * l(p), t(3, p) * l(p)};
  const double wl = geomdim::norm_1dim_dim(w);
  const double theta = std::acos(std::clamp(
      geomdim::innerproduct_2dim_dim(w, side) / (wl * geomdim::norm_1dim_dim(side)), -1.0, 1.0));
  const double along = wl * std::cos(theta);
  return std::sqrt(std::max(0.0, wl * wl - along * along));
}

}  // namespace

void mastda(surf3_db& surf, int nsides, const imat& ni, const rmat& x) {
  rmat t(3, nsides), y(3, nsides);
  rvec l(nsides), r(nsides);
  for (int p = 1; p <= nsides; ++p) {
    const geomdim::dim a = topo_point(x, ni(3, p)), b = topo_point(x, ni(4, p));
    const geomdim::dim d = topo_sub(b, a);
    l(p) = geomdim::norm_1dim_dim(d);
    for (int k = 1; k <= 3; ++k) {
      y(k, p) = 0.5 * (a[k - 1] + b[k - 1]);
      t(k, p) = l(p) > 0.0 ? d[k - 1] / l(p) : d[k - 1];
    }
  }
  // While the model's thickness is unknown (the largest double) both
  // tolerance tests pass.
  const double thick = ctrl_db::initialminthickness;
  const bool tolerant = thick < std::numeric_limits<double>::max();
  const double normaltol = tolerant ? 0.2 * thick : 0.0;
  const double distancetol = tolerant ? 5.0 * thick : 0.0;

  // The sides p < q in ascending order of p, then of q; a pair whose
  // midpoints lie further apart than the sides' two lengths never matches.
  // Such pairs are passed over unseen: with the sides sorted by their
  // midpoints' x, side p tries only those whose x lies within its length and
  // the longest side's (with a margin for the rounding), in ascending order
  // of q, so that the pairs tried, and what they leave, are those of all
  // pairs. Midpoints that are not all numbers try every pair.
  double lmax = 0.0;
  bool finite = true;
  for (int p = 1; p <= nsides; ++p) {
    lmax = std::max(lmax, l(p));
    finite = finite && std::isfinite(l(p)) && std::isfinite(y(1, p));
  }
  std::vector<int> byx(std::size_t(std::max(nsides, 0)));
  std::vector<double> xs(byx.size());
  if (finite) {
    for (int p = 1; p <= nsides; ++p) byx[std::size_t(p - 1)] = p;
    std::sort(byx.begin(), byx.end(), [&y](int a, int b) { return y(1, a) < y(1, b) || (y(1, a) == y(1, b) && a < b); });
    for (std::size_t k = 0; k < byx.size(); ++k) xs[k] = y(1, byx[k]);
  }
  std::vector<int> within;
  for (int p = 1; p <= nsides; ++p) {
    if (l(p) == 0.0) continue;  // a side of zero length never matches
    const int a = ni(1, p);
    const geomdim::dim na = surf.getnormalatsegment(a, 1);
    const geomdim::dim op = geomdim::crossproduct_2dim_dim(t.ptr(1, p), na);
    within.clear();
    if (finite) {
      const double reach = (l(p) + lmax) * (1.0 + 1e-6) + 1e-9 * std::abs(y(1, p)) +
                           std::numeric_limits<double>::min();
      const auto lo = std::lower_bound(xs.begin(), xs.end(), y(1, p) - reach);
      const auto hi = std::upper_bound(lo, xs.end(), y(1, p) + reach);
      for (auto k = lo; k != hi; ++k)
        if (const int q = byx[std::size_t(k - xs.begin())]; q > p) within.push_back(q);
      std::sort(within.begin(), within.end());
    } else {
      for (int q = p + 1; q <= nsides; ++q) within.push_back(q);
    }
    for (const int q : within) {
      if (l(q) == 0.0) continue;
      const geomdim::dim dy = topo_sub(geomdim::dim{y(1, q), y(2, q), y(3, q)}, geomdim::dim{y(1, p), y(2, p), y(3, p)});
      if (geomdim::norm_1dim_dim(dy) > l(p) + l(q)) continue;
      const int b = ni(1, q);
      const geomdim::dim nb = surf.getnormalatsegment(b, 1);
      const geomdim::dim oq = geomdim::crossproduct_2dim_dim(t.ptr(1, q), nb);
      if (geomdim::innerproduct_2dim_dim(op, oq) > 0.5) continue;
      const double h = std::max(topo_height(ni, q, t, l, x), topo_height(ni, p, t, l, x));
      double o1 = 0.0, o2 = 0.0;
      geomdim::dim c1{0, 0, 0}, c2{0, 0, 0};
      triangledoubleintersection(surf, p, q, ni, t, l, x, h, o1, c1);
      if (o1 < 1e-12) continue;
      triangledoubleintersection(surf, q, p, ni, t, l, x, h, o2, c2);
      if (o2 < 1e-12) continue;
      const geomdim::dim d = topo_sub(c1, c2);
      const double dl = geomdim::norm_1dim_dim(d);
      if (tolerant && (std::abs(geomdim::innerproduct_2dim_dim(d, na)) > normaltol || dl > distancetol)) continue;
      constexpr double inf = std::numeric_limits<double>::infinity();
      const double vp = dl > 0.0 ? o1 / dl : inf;
      const double vq = dl > 0.0 ? o2 / dl : inf;
      if (vp > r(p)) {
        surf.nhseg(ni(2, p), a) = b;
        surf.nhsegside(ni(2, p), a) = ni(2, q);
        r(p) = vp;
      }
      if (vq > r(q)) {
        surf.nhseg(ni(2, q), b) = a;
        surf.nhsegside(ni(2, q), b) = ni(2, p);
        r(q) = vq;
      }
    }
  }
}

void triangledoubleintersection(surf3_db& surf, int iside, int jside, const imat& ni, const rmat& t, const rvec& l,
                                const rmat& x, double largesttriangleheight, double& overlap,
                                geomdim::dim& overlapcentercoordinate) {
  overlap = 0.0;
  const int a = ni(1, iside), na_ = ni(3, iside), nb_ = ni(4, iside);
  const geomdim::dim A = topo_point(x, na_), B = topo_point(x, nb_);
  const geomdim::dim tp{t(1, iside), t(2, iside), t(3, iside)};
  const double lp = l(iside);
  const geomdim::dim na = surf.getnormalatsegment(a, 0);
  const geomdim::dim o = geomdim::crossproduct_2dim_dim(tp, na);
  int before = 0, beyond = 0, inside = 0;
  geomdim::dim X[3] = {A, A, A};
  const int nodes[3] = {ni(3, jside), ni(4, jside), ni(5, jside)};
  for (int v = 0; v < 3; ++v) {
    const int n = nodes[v];
    if (n == na_) {
      ++before;
      ++inside;
      X[v] = A;
    } else if (n == nb_) {
      ++beyond;
      ++inside;
      X[v] = B;
    } else {
      const geomdim::dim w = topo_sub(topo_point(x, n), A);
      const geomdim::dim e = geomdim::project_2dim_dim(w, o);
      if (geomdim::areopposite_2dim_withoutrefvalue_dim(e, o)) ++inside;
      if (geomdim::norm_1dim_dim(e) > 2.0 * largesttriangleheight) return;
      if (v == 2) continue;
      const double s = geomdim::innerproduct_2dim_dim(w, tp);
      if (s < 0.0) {
        ++before;
        X[v] = A;
      } else if (s > lp) {
        ++beyond;
        X[v] = B;
      } else {
        X[v] = {A[0] + s * tp[0], A[1] + s * tp[1], A[2] + s * tp[2]};
      }
    }
  }
  if (inside == 3 || before > 1 || beyond > 1) return;
  overlap = geomdim::getdistance_2dim_dim(X[0], X[1]);
  for (int k = 0; k < 3; ++k) overlapcentercoordinate[std::size_t(k)] = 0.5 * (X[0][std::size_t(k)] + X[1][std::size_t(k)]);
}

}  // namespace cont4_db
}  // namespace vosk
