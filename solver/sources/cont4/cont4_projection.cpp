// Projection and class of a slave node on the master surface. The walk goes
// from the start segment to the neighbour across the most violated side
// until it turns back, leaves the surface or has classified 40 candidates;
// the segments around the border and corner nodes met are classified after
// it. Pairs of candidates at a concave edge (blind spot) or a common corner
// are re-classed together, and the best candidate is written to the slave
// node's records.
//
// Classes: 1 invalid (the node is a vertex, or the triangle has no area),
// 2 cut off, 3/4 corner candidate not penetrated/penetrated, 5/6 blind-spot
// candidate, 7 blind spot, 8 inside not penetrated, 9/10 beyond a border,
// 11 set by the border-candidate step, 12 blind spot penetrated, 13 inside
// penetrated. Penetrated means a gap below -1e-16; an area coordinate counts
// as outside at -1e-6 or less.
//
// Runs once per slave node inside the search's parallel loop: the scratch is
// the caller's stack frame, each column zeroed when it is taken into use.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "cont3/friction_memory.h"
#include "cont4/cont4_search.h"
#include "mainp/gvar_db.h"

namespace vosk::cont4_db {

namespace {

constexpr double projl_pen = -1e-16;    // gap below this: penetrated
constexpr double projl_inside = -1e-6;  // area coordinate above this: inside

// Class tables of the blind-spot and corner couples (index = class 1..13).
constexpr int projl_blind1[14] = {0, 0, 0, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0};
constexpr int projl_blind2[14] = {0, 0, 0, 0, 0, 7, 12, 0, 0, 0, 0, 0, 0, 0};
constexpr int projl_blindfinal[14] = {0, 0, 0, 9, 10, 7, 12, 0, 0, 0, 0, 0, 0, 0};
// The two sides of a border-side code 4..9 (codes 1..3 are one side).
constexpr int projl_casefirst[10] = {0, 0, 0, 0, 1, 1, 2, 1, 1, 1};
constexpr int projl_casesecond[10] = {0, 0, 0, 0, 2, 3, 3, 2, 2, 3};

inline int projl_class(projectlarge_& w, int c) { return int(w(6, c)); }

// Border sides of a triangle's border code.
inline bool projl_isborderside(int code, int k) {
  switch (code) {
    case 1:
    case 2:
    case 3:
      return k == code;
    case 4:
      return k == 1 || k == 2;
    case 5:
      return k == 1 || k == 3;
    case 6:
      return k == 2 || k == 3;
    case 8:
      return true;
    default:
      return false;
  }
}

inline bool projl_visited(const projectlarge_& w, int n, int seg) {
  for (int i = 0; i < n; ++i)
    if (w.o[i] == seg) return true;
  return false;
}

// Distance from p to the straight line through a and b.
inline double projl_linedistance(dimin p, dimin a, dimin b) {
  const dim u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const dim d{p[0] - a[0], p[1] - a[1], p[2] - a[2]};
  const dim c = geomdim::crossproduct_2dim_dim(d, u);
  return geomdim::norm_1dim_dim(c) / geomdim::norm_1dim_dim(u);
}

}  // namespace

void projectlargestoresegments(projectlarge_& w, const projectlarge_in& in, int node) {
  const int local = in.nr(node);
  if (local < 1) return;
  // A node met again adds nothing: its segments are all stored, or the
  // list was full, and stays so.
  for (int i = 0; i < w.nsnode; ++i)
    if (w.snode[i] == node) return;
  if (w.nsnode < 4 * projectlarge_::maxcand) w.snode[w.nsnode++] = node;
  const int* around = in.lcelnod.ptr(1, local);  // the count, then the triangles
  const int count = around[0];
  for (int j = 1; j <= count; ++j) {
    const int seg = around[j];
    bool known = false;
    for (int i = 0; i < w.neseg; ++i)
      if (w.eseg[i] == seg) {
        known = true;
        break;
      }
    if (known) continue;
    if (w.neseg == projectlarge_::maxcand) return;
    w.eseg[w.neseg++] = seg;
  }
}

// Row 13 (the border sides crossed) and the edge and corner flags of an
// outside candidate s in column c; v the corner vertex (0 in an edge region).
void projectlargecomputeborderprojection(projectlarge_& w, const projectlarge_in& in, int s, int c, int v,
                                         const double l[3], bool& edge, bool& corner) {
  const int code = in.segmentborderside(s);
  edge = corner = false;
  for (int k = 1; k <= 3; ++k)
    if (l[k - 1] < 0.0 && projl_isborderside(code, k)) (v == 0 ? edge : corner) = true;
  double& r13 = w(13, c);
  const bool n1 = l[0] < 0.0, n2 = l[1] < 0.0, n3 = l[2] < 0.0;
  switch (code) {
    case 1:
      if (n1) r13 = 1;
      break;
    case 2:
      if (n2) r13 = 2;
      break;
    case 3:
      if (n3) r13 = 3;
      break;
    case 4:
      if (n1 || n2) r13 = 4;
      break;
    case 5:
      if (n1) r13 = 1;
      if (n3) r13 = r13 <= 0.0 ? 3 : 5;
      break;
    case 6:
      if (n3) r13 = 6;
      if (n2) r13 = r13 <= 0.0 ? 2 : 6;
      break;
    case 8:
      r13 = n1 ? 1 : 8;
      if (n2) r13 = r13 <= 0.0 ? 2 : 4;
      if (n3) r13 = r13 == 0.0 ? 3 : r13 == 1.0 ? 5 : 6;
      break;
    default:
      break;
  }
}

void projectlargecalification(projectlarge_& w, const projectlarge_in& in, int s, int c) {
  const rmat& x = in.x;
  // The triangle's vertices and neighbours through their columns (from 0).
  const int* tri = in.lcseg.ptr(1, s);
  const int* across = in.nhseg.ptr(1, s);
  const int v1 = tri[0], v2 = tri[1], v3 = tri[2];
  const double* x1 = x.ptr(1, v1);
  const dim d{in.xs[0] - x1[0], in.xs[1] - x1[1], in.xs[2] - x1[2]};
  // The distance to the first vertex lowers the smallest distance met. Its
  // root is taken only where it may: no distance is below a smallest one
  // that is not positive, nor one whose square exceeds that one's square
  // by more than the rounding of both (the square a normal number).
  const double dd2 = geomdim::innerproduct_2dim_dim(d, d);
  if (w.mgap > 0.0 && !(w.mgap > 1e-150 && dd2 > w.mgap * w.mgap * (1.0 + 1e-12))) {
    const double dd = std::sqrt(dd2);
    if (dd < w.mgap) w.mgap = dd;
  }
  double* col = w.table[c - 1];
  // Sixteen plain stores (the compiler makes a loop or a memset of them a
  // string store, whose start costs more than the stores).
  col[0] = col[1] = col[2] = col[3] = col[4] = col[5] = col[6] = col[7] = 0.0;
  col[8] = col[9] = col[10] = col[11] = col[12] = col[13] = col[14] = col[15] = 0.0;
  w(1, c) = s;
  w(7, c) = -1.0;
  w(8, c) = -1.0;
  w(9, c) = w.mgap;
  if (dd2 == 0.0) {  // the node on the first vertex: nnear keeps its value
    w.mgap = 0.0;
    w(6, c) = 8;
    w(9, c) = 0.0;
    return;
  }
  dim e1, e2, nh{0.0, 0.0, 0.0};
  double a;
  if (in.geometry) {
    const double* t = in.geometry + std::ptrdiff_t(segmentgeometry_size) * (s - 1);
    e1 = {t[0], t[1], t[2]};
    e2 = {t[3], t[4], t[5]};
    a = t[9];
    nh = {t[10], t[11], t[12]};
  } else {
    const double* x2 = x.ptr(1, v2);
    const double* x3 = x.ptr(1, v3);
    e1 = {x2[0] - x1[0], x2[1] - x1[1], x2[2] - x1[2]};
    e2 = {x3[0] - x1[0], x3[1] - x1[1], x3[2] - x1[2]};
    const dim n = geomdim::crossproduct_2dim_dim(e1, e2);
    a = geomdim::norm_1dim_dim(n);
    if (a > 0.0) nh = {n[0] / a, n[1] / a, n[2] / a};
  }
  if (!(a > 0.0)) {  // no area: invalid, and the walk ends here
    w(6, c) = 1;
    w.nnear = 0;
    return;
  }
  double g = geomdim::innerproduct_2dim_dim(d, nh);
  const dim p{d[0] - g * nh[0], d[1] - g * nh[1], d[2] - g * nh[2]};
  const double l3 = geomdim::innerproduct_2dim_dim(geomdim::crossproduct_2dim_dim(e1, p), nh) / a;
  const double l2 = geomdim::innerproduct_2dim_dim(geomdim::crossproduct_2dim_dim(p, e2), nh) / a;
  const double l1 = 1.0 - l2 - l3;
  const double l[3] = {l1, l2, l3};

  if (in.curms) {  // curved master: gap and normal of the quadratic surface
    const double c1 = w.curvatureatnearn[0], c2 = w.curvatureatnearn[1], c3 = w.curvatureatnearn[2];
    const double t1 = 0.5 * ((c3 - c2) * l3 + (l1 - l2) * c1);
    const double t2 = 0.5 * ((c3 - c1) * l2 + (l1 - l3) * c2);
    g = g - 0.5 * (c1 * l2 * l3 + c2 * l3 * l1 + c3 * l2 * l1);
    const dim a1{e1[0] + t1 * nh[0], e1[1] + t1 * nh[1], e1[2] + t1 * nh[2]};
    const dim a2{e2[0] + t2 * nh[0], e2[1] + t2 * nh[1], e2[2] + t2 * nh[2]};
    const dim m = geomdim::crossproduct_2dim_dim(a1, a2);
    const double ml = geomdim::norm_1dim_dim(m);
    if (ml > 0.0) nh = {m[0] / ml, m[1] / ml, m[2] / ml};
  }
  for (int k = 0; k < 3; ++k)
    if (l[k] < 0.0) col[13 + k] = 1.0;  // rows 14..16

  // Most violated vertex, the neighbour across its side, and the corner
  // vertex with the second neighbour when a side next to it is violated too.
  int imin;
  if (l2 > l1 && l3 >= l1)
    imin = 1;
  else if (l3 > l2 && l1 >= l2)
    imin = 2;
  else
    imin = 3;
  w.nnear = across[imin - 1];
  const int cw = clockwise(imin), ccw = counterclockwise(imin);
  int v = 0, nnear2 = 0;
  if (l[ccw - 1] < 0.0) {
    v = tri[cw - 1];
    nnear2 = across[ccw - 1];
  } else if (l[cw - 1] < 0.0) {
    v = tri[ccw - 1];
    nnear2 = across[cw - 1];
  }
  if (w.firstloop) {
    for (int vert : {cw, ccw, imin}) {
      const int node = tri[vert - 1];
      const int local = in.nr(node);
      if (local >= 1 && in.nodesborder(local)) projectlargestoresegments(w, in, node);
    }
  }
  w(2, c) = g;
  w(3, c) = nh[0];
  w(4, c) = nh[1];
  w(5, c) = nh[2];
  w(7, c) = l2;
  w(8, c) = l3;
  w(10, c) = w.nnear;
  w(11, c) = nnear2;
  if (in.isn == v1 || in.isn == v2 || in.isn == v3) {
    w(6, c) = 1;
    return;
  }
  if (g < w.mgap) w.mgap = g;
  w(9, c) = w.mgap;

  if (l1 > projl_inside && l2 > projl_inside && l3 > projl_inside) {
    w(6, c) = g >= projl_pen ? 8 : g >= in.cutof ? 13 : 2;
    return;
  }
  bool edge, corner;
  projectlargecomputeborderprojection(w, in, s, c, v, l, edge, corner);
  if (!w.firstloop && v != 0) projectlargestoresegments(w, in, v);
  int cls;
  if (g >= projl_pen) {
    cls = edge ? 9 : corner ? 3 : 5;
    if (cls != 9) w(12, c) = v;
  } else {
    double limit;
    if (edge) {
      cls = 10;
      limit = in.pair.cutoffborders;
    } else if (corner) {
      cls = 4;
      w(12, c) = v;
      limit = in.pair.cutoffborders;
    } else {
      cls = 6;
      limit = in.cutof;
      const int a = tri[cw - 1], b = tri[ccw - 1];
      if (projl_linedistance(in.xs, x.ptr(1, a), x.ptr(1, b)) > std::abs(in.cutof)) cls = 2;
    }
    if (g < limit) cls = 2;
  }
  w(6, c) = cls;
}

void segmentgeometry(const rmat& x, const imat& lcseg, int lo, int hi, double* out) {
  for (int s = lo; s <= hi; ++s) {
    double* t = out + std::ptrdiff_t(segmentgeometry_size) * (s - 1);
    const double* x1 = x.ptr(1, lcseg(1, s));
    const double* x2 = x.ptr(1, lcseg(2, s));
    const double* x3 = x.ptr(1, lcseg(3, s));
    const dim e1{x2[0] - x1[0], x2[1] - x1[1], x2[2] - x1[2]};
    const dim e2{x3[0] - x1[0], x3[1] - x1[1], x3[2] - x1[2]};
    const dim n = geomdim::crossproduct_2dim_dim(e1, e2);
    const double a = geomdim::norm_1dim_dim(n);
    for (int k = 0; k < 3; ++k) {
      t[k] = e1[std::size_t(k)];
      t[3 + k] = e2[std::size_t(k)];
      t[6 + k] = n[std::size_t(k)];
      t[10 + k] = a > 0.0 ? n[std::size_t(k)] / a : 0.0;
    }
    t[9] = a;
  }
}

void projectlargeblindspotcouples(projectlarge_& w, const projectlarge_in& in) {
  for (int i = 1; i <= w.loop; ++i) {
    const int k = projl_class(w, i);
    if (k == 3 || k == 4) {
      for (int j = 1; j < i; ++j)
        if (w(12, j) == w(12, i) && projl_class(w, j) == projl_blind1[k]) {
          w(6, i) = w(6, j) = projl_blindfinal[k];
          break;
        }
    } else if (k == 5 || k == 6) {
      const int si = int(w(1, i));
      const int* across = in.nhseg.ptr(1, si);
      const int* acrossside = in.nhsegside.ptr(1, si);
      for (int j = 1; j < i; ++j) {
        if (w(1, j) != w(10, i)) continue;
        const int sj = int(w(1, j));
        int m = 1;
        for (int q = 1; q <= 3; ++q)
          if (across[q - 1] == sj) {
            m = q;
            break;
          }
        const int side = acrossside[m - 1];
        if (side < 1 || side > 3 || !(w(13 + side, j) > 0.0)) continue;
        const int kj = projl_class(w, j);
        if (kj == projl_blind1[k] || kj == projl_blind2[k]) {
          w(6, i) = w(6, j) = projl_blindfinal[k];
          break;
        }
      }
    }
  }
}

void projectlargebestsegmentborders(projectlarge_& w, const projectlarge_in& in) {
  // Up to two side projections per candidate: position along the side,
  // validity, height and column.
  double t[2 * projectlarge_::maxcand], h[2 * projectlarge_::maxcand];
  bool valid[2 * projectlarge_::maxcand];
  int col[2 * projectlarge_::maxcand];
  int np = 0;
  const rmat& x = in.x;
  for (int j = 1; j <= w.loop; ++j) {
    const int k = projl_class(w, j);
    if ((k != 9 && k != 10) || w(13, j) > 0.0) continue;
    const int b = int(std::abs(w(13, j)));
    if (b < 1 || b > 9) continue;
    const int s = int(w(1, j));
    int sidelist[2], ns = 0;
    if (b < 4) {
      sidelist[ns++] = b;
    } else {
      sidelist[ns++] = projl_casefirst[b];
      sidelist[ns++] = projl_casesecond[b];
    }
    for (int q = 0; q < ns; ++q) {
      const int side = sidelist[q];
      const double* xa = x.ptr(1, in.lcseg(counterclockwise(side), s));
      const double* xb = x.ptr(1, in.lcseg(clockwise(side), s));
      const dim vv{xa[0] - xb[0], xa[1] - xb[1], xa[2] - xb[2]};
      const dim ww{in.xs[0] - xb[0], in.xs[1] - xb[1], in.xs[2] - xb[2]};
      const double lv = geomdim::norm_1dim_dim(vv);
      double tt = std::numeric_limits<double>::infinity(), hh = 0.0;
      bool ok = false;
      if (lv > 0.0) {  // a side of no length has no valid projection
        const double qq = geomdim::innerproduct_2dim_dim(ww, vv) / lv;
        tt = qq > 0.0 ? qq / lv : (lv - qq) / lv;
        ok = tt >= 0.0 && tt <= 1.0;
        if (ok) hh = std::sqrt(geomdim::innerproduct_2dim_dim(ww, ww) - qq * qq);
      }
      t[np] = tt;
      h[np] = hh;
      valid[np] = ok;
      col[np] = j;
      ++np;
    }
  }
  int nvalid = 0;
  for (int i = 0; i < np; ++i) {
    t[i] = std::abs(t[i] - 0.5);
    if (valid[i]) ++nvalid;
  }
  if (nvalid == 0) {
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < np; ++i)
      if (t[i] < best) {
        best = t[i];
        w.efinal = col[i];
      }
  } else if (nvalid == 1) {
    for (int i = 0; i < np; ++i)
      if (valid[i]) w.efinal = col[i];
  } else {
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < np; ++i)
      if (valid[i] && h[i] < best) {
        best = h[i];
        w.efinal = col[i];
      }
  }
}

void projectlargebestsegment(projectlarge_& w, const projectlarge_in& in) {
  int clasmax = 0;
  for (int j = 1; j <= w.loop; ++j) clasmax = std::max(clasmax, projl_class(w, j));
  bool met10 = false;
  auto smallestgap = [&](int above) {
    double best = 1.0e6;
    for (int j = 1; j <= w.loop; ++j)
      if (projl_class(w, j) > above && std::abs(w(2, j)) < best) {
        best = std::abs(w(2, j));
        w.efinal = j;
      }
  };
  if (clasmax >= 9) {
    double cangs[projectlarge_::maxcand];
    const double start = in.autocontacto ? -0.3 : 1.0;
    double m = start;
    for (int j = 1; j <= w.loop; ++j) {
      const int k = projl_class(w, j);
      if (k <= 6) continue;
      cangs[j - 1] = w(3, j) * in.tn[0] + w(4, j) * in.tn[1] + w(5, j) * in.tn[2];
      if (k == 10) met10 = true;
      m = std::min(m, cangs[j - 1]);
    }
    if (in.autocontacto && m == -0.3) {  // nothing faces the node
      w.efinal = -1;
      return;
    }
    double best = 1.0e6;
    for (int j = 1; j <= w.loop; ++j) {
      if (projl_class(w, j) <= 6 || !(cangs[j - 1] <= m + 0.3)) continue;
      w(13, j) = -w(13, j);
      if (std::abs(w(2, j)) < best) {
        best = std::abs(w(2, j));
        w.efinal = j;
      }
    }
  } else if (clasmax >= 7) {
    smallestgap(6);
  } else if (clasmax >= 2) {
    smallestgap(1);
  } else {
    w.efinal = -1;
  }
  if (w.efinal < 1) return;
  const int k = projl_class(w, w.efinal);
  if (k == 12) {  // blind spot: the mean penetration along the summed normal
    dim sum{0.0, 0.0, 0.0};
    int count = 0;
    for (int j = 1; j <= w.loop; ++j) {
      if (projl_class(w, j) != 12) continue;
      for (int q = 0; q < 3; ++q) sum[std::size_t(q)] -= w(2, j) * w(3 + q, j);
      ++count;
    }
    const double len = geomdim::norm_1dim_dim(sum);
    if (len > 0.0) {
      w(2, w.efinal) = -len / count;
      for (int q = 0; q < 3; ++q) w(3 + q, w.efinal) = sum[std::size_t(q)] / len;
    }
  } else if ((k == 9 || k == 10) && met10) {
    projectlargebestsegmentborders(w, in);
  }
}

void projt4l4(dimin xs, int& nearn, const rmat& x, int isn, const imat& lcseg, slavecolumn<double> rssdb,
              const imat& nhseg, const imat& nhsegside, const ivec& nr, const imat& lcelnod, const lvec& nodesborder,
              const ivec& segmentborderside, slavecolumn<int> issdb, slavecolumn<double> prdat, double /*disma*/,
              double& cutof, bool curms, bool autocontacto, dimin tn, surf3_db& master, const pair3_db& pair,
              const double* geometry) {
  const projectlarge_in in{.xs = xs,
                           .x = x,
                           .isn = isn,
                           .lcseg = lcseg,
                           .nhseg = nhseg,
                           .nhsegside = nhsegside,
                           .nr = nr,
                           .lcelnod = lcelnod,
                           .nodesborder = nodesborder,
                           .segmentborderside = segmentborderside,
                           .cutof = cutof,
                           .curms = curms,
                           .autocontacto = autocontacto,
                           .tn = tn,
                           .master = master,
                           .pair = pair,
                           .geometry = geometry};
  projectlarge_ w;  // the table is not cleared: each column is zeroed when it is taken
  constexpr int maxcand = projectlarge_::maxcand;

  // The walk from the start segment.
  for (;;) {
    ++w.loop;
    w.o[w.loop - 1] = nearn;
    if (curms) w.curvatureatnearn = master.getcurvatureatsegment(nearn, 100);
    projectlargecalification(w, in, nearn, w.loop);
    if (w.nnear < 1 || projl_visited(w, w.loop - 1, w.nnear)) break;
    nearn = w.nnear;
    if (w.loop == maxcand) break;
  }
  // The segments around the border and corner nodes met, in the order they
  // were stored (the list grows while it is read).
  w.firstloop = false;
  for (int ie = 0; ie < w.neseg && w.loop < maxcand; ++ie) {
    const int seg = w.eseg[ie];
    if (seg == 0) break;
    if (projl_visited(w, w.loop, seg)) continue;
    ++w.loop;
    w.o[w.loop - 1] = seg;
    if (curms) w.curvatureatnearn = master.getcurvatureatsegment(seg, 100);
    projectlargecalification(w, in, seg, w.loop);
  }

  projectlargeblindspotcouples(w, in);
  projectlargebestsegment(w, in);

  if (w.efinal >= 1) {
    const int e = w.efinal;
    const int k = projl_class(w, e);
    w.mgap = w(9, e);
    nearn = int(w(1, e));
    prdat(1) = prdat(9) = w(2, e);
    prdat(2) = w(3, e);
    prdat(3) = w(4, e);
    prdat(4) = w(5, e);
    prdat(7) = k;
    prdat(10) = std::abs(w(13, e));
    prdat(11) = 1.0;
    if (k >= 10) {
      prdat(5) = std::clamp(w(7, e), 0.0, 1.0);
      prdat(6) = std::clamp(w(8, e), 0.0, 1.0);
      if (k <= 11) {
        friction_memory::away(issdb(3), issdb(2));
      } else if (issdb(3) > 0 && gvar_db::updiv) {
        issdb(2) = issdb(1);  // the previous contact segment keeps the stick point
      }
      issdb(1) = nearn;
      rssdb(3) = w(2, e);
      return;
    }
  }
  // No contact: the pair's cut-off again, a step away from the tool
  // (friction_memory: the stick point is kept a while), the smallest
  // distance met (or the last positive gap) kept.
  cutof = pair.cutoff;
  friction_memory::away(issdb(3), issdb(2));
  issdb(1) = nearn;
  rssdb(3) = w.mgap > 0.0 ? w.mgap : std::max(rssdb(3), 0.0);
}

void cptriangleh(int inode, int opnode, dimin vside, const rmat& x, double& dist) {
  const double* a = x.ptr(1, inode);
  const double* b = x.ptr(1, opnode);
  const dim w{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double lw = geomdim::norm_1dim_dim(w);
  const double ang = std::acos(geomdim::innerproduct_2dim_dim(w, vside) / (lw * geomdim::norm_1dim_dim(vside)));
  const double c = std::cos(ang) * lw;
  dist = std::sqrt(lw * lw - c * c);
}

void isinsidetriangle(dimin coorinode, dimin coorvert1, dimin coorvert2, dimin coorvert3, bool& inside,
                      dim& areacoordinates) {
  const dim u{coorvert2[0] - coorvert1[0], coorvert2[1] - coorvert1[1], coorvert2[2] - coorvert1[2]};
  const dim v{coorvert3[0] - coorvert1[0], coorvert3[1] - coorvert1[1], coorvert3[2] - coorvert1[2]};
  const dim p{coorinode[0] - coorvert1[0], coorinode[1] - coorvert1[1], coorinode[2] - coorvert1[2]};
  const dim m = geomdim::crossproduct_2dim_dim(u, v);
  const double mm = geomdim::innerproduct_2dim_dim(m, m);
  areacoordinates[0] = geomdim::innerproduct_2dim_dim(geomdim::crossproduct_2dim_dim(u, p), m) / mm;
  areacoordinates[1] = geomdim::innerproduct_2dim_dim(geomdim::crossproduct_2dim_dim(p, v), m) / mm;
  areacoordinates[2] = 1.0 - areacoordinates[0] - areacoordinates[1];
  inside = areacoordinates[0] >= 0.0 && areacoordinates[1] >= 0.0 && areacoordinates[2] >= 0.0;
}

}  // namespace vosk::cont4_db
