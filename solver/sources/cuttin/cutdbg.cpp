// Refinement-zone element codes, node moves onto the cutting line in space,
// and the cut debug mesh.
#include "cuttin/cutdbg.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "auxil/vector_helpers.h"
#include "cuttin/cut_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/name_db.h"
#include "input/runend.h"

namespace vosk {

namespace {

constexpr int cutdbg_mesh_unit = 47;

// The line points and a node, in the stamping frame.
struct cutdbg_line {
  const rvec &x, &y, &z;
  int n;
  bool open;
};

// With found false the foot f is still zero and must not be used. It stays false for a line of
// fewer than two points and for a segment of zero length.
struct cutdbg_foot {
  bool found = false;
  double f[3] = {0.0, 0.0, 0.0};  // foot point
  double t[3] = {0.0, 0.0, 0.0};  // segment end minus start
  double d[3] = {0.0, 0.0, 0.0};  // node minus segment start
  double len = 0.0;
};

// Index of the line point nearest to p in space: point 1 unless p lies on
// it, a later point at no greater distance winning.
int cutdbg_nearest(const cutdbg_line& l, const double* p) {
  auto dist = [&](int i) { return std::hypot(l.x(i) - p[0], l.y(i) - p[1], l.z(i) - p[2]); };
  int best = 1;
  double d = dist(1);
  if (d == 0.0) return best;
  for (int i = 2; i <= l.n; ++i) {
    const double di = dist(i);
    // Since equal distances replace the earlier choice, a closed line whose last point repeats the
    // first yields the last one, unless p lies exactly on point 1.
    if (di <= d) {
      d = di;
      best = i;
    }
  }
  return best;
}

// The foot of the perpendicular from p on the cutting segment beside line
// point m (on the segment's straight line, not limited to its ends).
cutdbg_foot cutdbg_foot_of(const cutdbg_line& l, int m, const double* p) {
  cutdbg_foot r;
  if (l.n < 2) return r;
  auto point = [&](int i, double* q) {
    q[0] = l.x(i);
    q[1] = l.y(i);
    q[2] = l.z(i);
  };
  // The neighbours wrap around the ends of the line. For an open line the wrapped neighbour is
  // also computed, but the branches below never choose it as an end of the segment.
  const int mp = m > 1 ? m - 1 : l.n, mq = m < l.n ? m + 1 : 1;
  double pc[3], pp[3], pq[3];
  point(m, pc);
  point(mp, pp);
  point(mq, pq);
  bool ahead;
  if (l.open && m == 1) {
    ahead = true;
  } else if (l.open && m == l.n) {
    ahead = false;
  } else {
    // The sign of the projection of p on the chord from the previous to the next point picks the
    // segment. With points (0,0,0), (1,0,0), (1,1,0), m = 2 and p = (2,0.5,0), the chord is
    // (1,1,0), a is 1.5 and the segment ahead is taken.
    double a = 0.0;
    for (int c = 0; c < 3; ++c) a += (pq[c] - pp[c]) * (p[c] - pc[c]);
    ahead = a > 0.0;
  }
  const double* s = ahead ? pc : pp;
  const double* e = ahead ? pq : pc;
  for (int c = 0; c < 3; ++c) {
    r.t[c] = e[c] - s[c];
    r.d[c] = p[c] - s[c];
  }
  r.len = std::sqrt(r.t[0] * r.t[0] + r.t[1] * r.t[1] + r.t[2] * r.t[2]);
  if (!(r.len > 0.0)) return r;
  // The fraction of the segment length at which the foot lies; it may be below 0 or above 1. For a
  // segment from x = 0 to x = 2 and p at x = 3 it is 1.5, and the foot lies at x = 3, beyond the
  // end.
  const double sp = (r.d[0] * r.t[0] + r.d[1] * r.t[1] + r.d[2] * r.t[2]) / (r.len * r.len);
  for (int c = 0; c < 3; ++c) r.f[c] = s[c] + sp * r.t[c];
  r.found = true;
  return r;
}

void cutdbg_node(const rmat& coora, int ix, int iy, int iz, int n, double* p) {
  p[0] = coora(ix, n);
  p[1] = coora(iy, n);
  p[2] = coora(iz, n);
}

// ilocs: the nearest line point of every node (of the nodes of code 0 in
// edgen, when given; 0 for the others).
ivec cutdbg_nearest_all(const cutdbg_line& l, const rmat& coora, int ix, int iy, int iz, int npoin,
                        const ivec* edgen) {
  ivec ilocs(npoin);
  ilocs.fill(0);
  for (int n = 1; n <= npoin; ++n) {
    // Skipped nodes keep the index 0, which is no line point, so a caller that passes edgen must
    // test the code of a node before using its index.
    if (edgen && (*edgen)(n) != 0) continue;
    double p[3];
    cutdbg_node(coora, ix, iy, iz, n, p);
    ilocs(n) = cutdbg_nearest(l, p);
  }
  return ilocs;
}

void cutdbg_line_out(const std::string& text) { wline(cutdbg_mesh_unit, text); }

std::string cutdbg_node_row(int lbl, const rmat& coora, int n) {
  return fmt::I(lbl, 10) + fmt::E(coora(1, n), 15, 6) + fmt::E(coora(2, n), 15, 6) + fmt::E(coora(3, n), 15, 6);
}

}  // namespace

void locetl(int iz, int ix, int iy, int nelem, int npoic, int npoin, int iopen, ivec& insidm, const imat& insidn,
            ivec& inside, const rvec& xdm, const rvec& ydm, const rvec& zdm, const rmat& coora, double rtol,
            bool relief, int ir, const srf_seg* seg1) {
  const cutdbg_line line{xdm, ydm, zdm, npoic, iopen == 1};
  // Done once per node rather than per element corner, since neighbouring elements share their
  // nodes.
  const ivec ilocs = cutdbg_nearest_all(line, coora, ix, iy, iz, npoin, nullptr);
  int e = 0;
  for (const srf_seg* s = seg1; s && e < nelem; s = s->next.get()) {
    ++e;
    // The node nearest to the line, a tie going to the later position.
    double dmin = 0.0;
    for (int k = 1; k <= 3; ++k) {
      const int n = s->nodes(k), m = ilocs(n);
      const double dx = coora(ix, n) - xdm(m), dy = coora(iy, n) - ydm(m), dz = coora(iz, n) - zdm(m);
      const double d = dx * dx + dy * dy + dz * dz;
      // Squared distances suffice for the comparison. Each node is measured against its own
      // nearest line point, so the three corners may refer to different points.
      if (k == 1 || d <= dmin) {
        dmin = d;
        insidm(e) = k;
      }
    }
    // The codes lie between -1 and 1, so a sum of 3 or -3 needs three equal codes; one node on the
    // line (code 0) already makes the element count as crossed.
    const int s3 = insidn(1, e) + insidn(2, e) + insidn(3, e);
    if (std::abs(s3) != 3) {
      inside(e) = 0;
      continue;
    }
    // With ir = 1 a right element gives 1 - 1 = 0 and is skipped, while a left one gives -2 and is
    // tested against rtol; ir = -1 swaps the two. Skipped elements keep the code they came with.
    if (!relief && (s3 == 3 ? 1 - ir : -1 - ir) == 0) continue;  // the removed side
    for (int k = 1; k <= 3; ++k) {
      const int n = s->nodes(k);
      double p[3];
      cutdbg_node(coora, ix, iy, iz, n, p);
      const cutdbg_foot f = cutdbg_foot_of(line, ilocs(n), p);
      // One node near enough decides the element, so the loop stops there. The foot may lie beyond
      // the end of the segment, so the zone also follows the straight extensions of an open line.
      if (f.found && std::hypot(f.f[0] - p[0], f.f[1] - p[1], f.f[2] - p[2]) < rtol) {
        inside(e) = 0;
        break;
      }
    }
  }
}

void moven(int iz, int ix, int iy, int nelem, int npoic, int npoin, int iopen, ivec& edgen, const ivec& inside,
           const rvec& xdm, const rvec& ydm, const rvec& zdm, rmat& coora, rmat& coord, rmat& coors,
           const srf_seg* seg1) {
  if (npoic < 2) return;  // a single point: no cutting segment, nothing moves or is marked
  const cutdbg_line line{xdm, ydm, zdm, npoic, iopen == 1};
  // Found before any node moves, and only for nodes of code 0, the same ones the loop below lets
  // through.
  const ivec ilocs = cutdbg_nearest_all(line, coora, ix, iy, iz, npoin, &edgen);
  int e = 0;
  for (const srf_seg* s = seg1; s && e < nelem; s = s->next.get()) {
    ++e;
    if (inside(e) == 0) continue;
    const int nodes[3] = {s->nodes(1), s->nodes(2), s->nodes(3)};
    for (const int m : nodes) {
      // The code 10 set at the end of this loop also stops a node shared by several elements from
      // being moved a second time.
      if (edgen(m) != 0) continue;
      double p[3];
      cutdbg_node(coora, ix, iy, iz, m, p);
      const cutdbg_foot f = cutdbg_foot_of(line, ilocs(m), p);
      if (f.found) {
        // t and d in the cutting plane (components along ix, iy).
        const double gap = (f.t[0] * f.d[1] - f.t[1] * f.d[0]) / f.len;
        // The segment direction turned by a right angle to its right. For t = (2, 0) this is (0,
        // -2), which points from the left side towards the line.
        double tx = f.t[1], ty = -f.t[0];
        newcoo(ix, iy, iz, m, coora, coord, coors, gap, tx, ty, f.f[0], f.f[1], f.f[2], nodes);
      }
      edgen(m) = 10;
    }
  }
}

void newcoo(int ix, int iy, int iz, int n, rmat& coora, rmat& coord, rmat& coors, double /*gap*/, double& tx,
            double& ty, double xn, double yn, double zn, const int* nodes) {
  // The corners before the move, corner j in column j.
  double x[9];
  // Copied because coora is overwritten below, while the area coordinates need the triangle as it
  // stood. A corner moved by an earlier call enters with its new position.
  for (int j = 0; j < 3; ++j) cutdbg_node(coora, ix, iy, iz, nodes[j], x + 3 * j);
  double l1[3], l2[3], c[3];
  for (int i = 0; i < 3; ++i) {
    l1[i] = x[6 + i] - x[3 + i];
    l2[i] = x[i] - x[6 + i];
  }
  vecpro(l1, l2, c);
  // A plane that holds the stamping axis has no point above a plane point.
  if (c[2] == 0.0) return;
  // The out-of-plane component follows from the normal c, and the vector is scaled to unit length
  // in space. For a flat element and (3, 4), w is 0.75, o is 0 and the result is (0.6, 0.8);
  // copysign keeps the direction. A ty near zero goes to the other branch, since w divides by it.
  if (std::abs(ty) > 1.0e-15) {
    const double w = tx / ty, o = (c[0] * w + c[1]) / c[2];
    const double t = std::copysign(1.0 / std::sqrt(w * w + 1.0 + o * o), ty);
    ty = t;
    tx = w * t;
  } else {
    ty = 0.0;
    tx = tx / std::sqrt(tx * tx + (c[0] * tx / c[2]) * (c[0] * tx / c[2]));
  }
  coora(ix, n) = xn;
  coora(iy, n) = yn;
  coora(iz, n) = zn;
  double sn = 0.0, tn = 0.0;
  srchco(xn, yn, zn, x, sn, tn);
  const double w3 = 1.0 - sn - tn;
  for (rmat* a : {&coord, &coors}) {
    // An array with fewer columns than coora may have none for these nodes, so it is left alone.
    if (!a->allocated() || a->size(2) < coora.size(2)) continue;  // no post-processing mesh written yet
    rmat& y = *a;
    double v[3];
    const int axes[3] = {ix, iy, iz};
    for (int i = 0; i < 3; ++i) {
      const int ax = axes[i];
      v[i] = sn * y(ax, nodes[0]) + tn * y(ax, nodes[1]) + w3 * y(ax, nodes[2]);
    }
    for (int i = 0; i < 3; ++i) y(axes[i], n) = v[i];
  }
}

// Each coordinate is the ratio of two distances from the opposite edge, the point's and the
// corner's, measured in the triangle's plane. For corners (1,0,0), (0,1,0), (0,0,0) and the point
// (0.25,0.5,7) it gives sn = 0.25 and tn = 0.5; the height 7 drops out because u and v are
// perpendicular to the normal.
void srchco(double xs, double ys, double zs, const double* x, double& sn, double& tn) {
  const double* x1 = x;
  const double* x2 = x + 3;
  const double* x3 = x + 6;
  double l1[3], l2[3], nn[3], u[3], v[3], m;
  for (int i = 0; i < 3; ++i) {
    l1[i] = x3[i] - x2[i];
    l2[i] = x1[i] - x3[i];
  }
  vecvet3(l1, l2, nn, m);
  sn = 0.0;
  tn = 0.0;
  if (!(m > 0.0)) return;  // a degenerate triangle
  vecvet3(nn, l1, u, m);
  vecvet3(nn, l2, v, m);
  const double p[3] = {xs, ys, zs};
  double pu = 0.0, lu = 0.0, pv = 0.0, lv = 0.0;
  for (int i = 0; i < 3; ++i) {
    pu += (p[i] - x2[i]) * u[i];
    lu += l2[i] * u[i];
    pv += (p[i] - x3[i]) * v[i];
    lv += l1[i] * v[i];
  }
  sn = pu / lu;
  // The minus sign is needed because l1 runs from corner 2 to corner 3, against the direction from
  // the edge to corner 2.
  tn = -pv / lv;
}

void wrtcut3d(const rmat& coora, const ivec& label, const imat& lnods, bool closed) {
  const std::string name = std::string(trim(name_db::rsfprj)) + std::string(trim(name_db::rsfstg)) + "CUT-PAIR.msh";
  if (fio::open(cutdbg_mesh_unit, name, {.st = fio::status::replace, .act = fio::action::write}) != 0) runen2("");
  cutdbg_line_out(" MESH \"Surface\"  dimension = 3 ElemType Triangle    Nnode =  3");
  cutdbg_line_out(" Coordinates");
  const int nelem = int(lnods.size(2));
  int nmin = INT_MAX, nmax = INT_MIN;
  for (int e = 1; e <= nelem; ++e)
    for (int k = 1; k <= 3; ++k) {
      nmin = std::min(nmin, lnods(k, e));
      nmax = std::max(nmax, lnods(k, e));
    }
  // The whole range between the lowest and the highest node used is written, including numbers no
  // triangle refers to, so label and coora must cover it.
  for (int i = nmin; i <= nmax && nelem > 0; ++i) cutdbg_line_out(cutdbg_node_row(label(i), coora, i));
  cutdbg_line_out(" End Coordinates");
  cutdbg_line_out(" Elements");
  for (int e = 1; e <= nelem; ++e)
    cutdbg_line_out(fmt::I(e, 8) + fmt::I(label(lnods(1, e)), 8) + fmt::I(label(lnods(2, e)), 8) +
                    fmt::I(label(lnods(3, e)), 8));
  cutdbg_line_out(" end elements");
  cutdbg_line_out(" MESH \"Cut-line\"  dimension = 3 ElemType Linear    Nnode =  2");
  cutdbg_line_out(" Coordinates");
  const int n = cut_db::npoic;
  int k = 0;
  for (const cut_db::node* p = cut_db::headn.get(); p && k < n; p = p->next.get(), ++k)
    if (nelem == 0 || p->node < nmin || p->node > nmax) cutdbg_line_out(cutdbg_node_row(label(p->node), coora, p->node));
  cutdbg_line_out(" End Coordinates");
  cutdbg_line_out(" Elements");
  int first = 0, prev = 0;
  k = 0;
  for (const cut_db::node* p = cut_db::headn.get(); p && k < n; p = p->next.get()) {
    ++k;
    if (k == 1)
      first = p->node;
    else
      cutdbg_line_out(fmt::I(k - 1, 8) + fmt::I(label(prev), 8) + fmt::I(label(p->node), 8));
    prev = p->node;
  }
  // The closing segment takes the next number: four points give the rows 1 to 3 above and row 4
  // here. A single point has no segment to close.
  if (closed && k > 1) cutdbg_line_out(fmt::I(k, 8) + fmt::I(label(prev), 8) + fmt::I(label(first), 8));
  cutdbg_line_out(" end elements");
  if (fio::close(cutdbg_mesh_unit) != 0) runen2("");
}

}  // namespace vosk
