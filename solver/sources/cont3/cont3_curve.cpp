// The geometry options of a contact-3 surface: OFFSET moves its nodes along
// their angle-weighted normals; CURVED gives it unit nodal normals and, on a
// master, the curvature of every triangle edge.
#include <cmath>

#include "cont3/cont3_db.h"
#include "cont4/surface_kernels.h"

namespace vosk::cont3_db {

namespace {

constexpr int c3v_nxn[4] = {0, 2, 3, 1};  // the next local node, 1-based

}  // namespace

void coffs3(double offset, rmat& x, const surf3_db& surf, int np) {
  // The triangles are measured on the coordinates that move.
  offset_surface_nodes(offset, x, surf.lcseg, surf.nsegm, np, x);
}

void curve3(const rmat& x, surf3_db& surf, int np) {
  const int nsegm = surf.nsegm;
  // A curved master that is no slave has released its node list after its
  // first preparation: it is built again from the triangles for this call.
  if (!surf.lcnod.allocated()) nodes_from_triangles(surf, 3 * nsegm + 1);
  const int ncnod = surf.ncnod;
  const bool master = surf.imcod;
  if (master && (!surf.cu.allocated() || surf.cu.size(2) != nsegm)) surf.cu.allocate(3, nsegm);

  // Slave and self-contact surfaces keep their nodal normals and node map;
  // the tables are made afresh when missing or of another size.
  const bool keep = surf.iscod || surf.auto_;
  rmat tn_work;
  ivec nr_work;
  rmat& tn = keep ? surf.tn : tn_work;
  ivec& nr = keep ? surf.nr : nr_work;
  if (!tn.allocated() || tn.size(2) != ncnod)
    tn.allocate(3, ncnod);
  else
    tn.fill(0.0);
  if (!nr.allocated() || nr.size() != np)
    nr.allocate(np);
  else
    nr.fill(0);
  for (int i = 1; i <= ncnod; ++i) nr(surf.lcnod(i)) = i;

  // Each triangle adds its unit normal over twice its area to its nodes, so
  // small triangles weigh more; a master keeps the unit normal in cu.
  const imat& lcseg = surf.lcseg;
  for (int s = 1; s <= nsegm; ++s) {
    const int p1 = lcseg(1, s), p2 = lcseg(2, s), p3 = lcseg(3, s);
    double a[3], b[3];
    for (int k = 1; k <= 3; ++k) {
      a[k - 1] = x(k, p3) - x(k, p2);
      b[k - 1] = x(k, p1) - x(k, p3);
    }
    const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double q = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    for (int node : {p1, p2, p3})
      for (int k = 1; k <= 3; ++k) tn(k, nr(node)) += n[k - 1] / q;
    if (master) {
      const double len = std::sqrt(q);
      for (int k = 1; k <= 3; ++k) surf.cu(k, s) = n[k - 1] / len;
    }
  }
  // Unit nodal normals; a node of no triangle keeps a zero normal.
  for (int i = 1; i <= ncnod; ++i) {
    const double len = std::sqrt(tn(1, i) * tn(1, i) + tn(2, i) * tn(2, i) + tn(3, i) * tn(3, i));
    if (len == 0.0) continue;
    for (int k = 1; k <= 3; ++k) tn(k, i) /= len;
  }

  if (master) {
    const bool linked = surf.nhseg.allocated();
    for (int s = 1; s <= nsegm; ++s) {
      const double t[3] = {surf.cu(1, s), surf.cu(2, s), surf.cu(3, s)};
      double c[4];
      // cu(k, s): the change of the nodal normal along edge k (from local
      // node a = nxn(k) to b = nxn(nxn(k))) times the edge vector.
      for (int k = 1; k <= 3; ++k) {
        const int na = lcseg(c3v_nxn[k], s), nb = lcseg(c3v_nxn[c3v_nxn[k]], s);
        const int ia = nr(na), ib = nr(nb);
        c[k] = 0.0;
        for (int m = 1; m <= 3; ++m) c[k] += (tn(m, ib) - tn(m, ia)) * (x(m, nb) - x(m, na));
      }
      // Flat check: the first node whose normal is the triangle's own makes
      // the triangle flat when one of its two edges has a neighbour.
      for (int k = 1; k <= 3; ++k) {
        const int i = nr(lcseg(k, s));
        const double d = tn(1, i) * t[0] + tn(2, i) * t[1] + tn(3, i) * t[2];
        if (!(std::abs(d - 1.0) < 1e-5)) continue;
        const int e1 = c3v_nxn[k], e2 = c3v_nxn[e1];
        if (linked && (surf.nhseg(e1, s) > 0 || surf.nhseg(e2, s) > 0)) c[1] = c[2] = c[3] = 0.0;
        break;
      }
      for (int k = 1; k <= 3; ++k) surf.cu(k, s) = c[k];
    }
  }

  // A surface that is only a master keeps its triangles, neighbours and
  // curvature, not its node list.
  if (!keep) surf.lcnod.deallocate();
}

}  // namespace vosk::cont3_db
