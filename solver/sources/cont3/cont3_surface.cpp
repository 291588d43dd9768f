// The tables of a contact-3 surface: its node and triangle lists read from
// the surface cards, the names of the surfaces that the pairs use, and the
// rebuild of every derived table after its nodes were renumbered or its
// triangles replaced.
#include <algorithm>
#include <climits>
#include <string>

#include "cont2/csdata.h"
#include "cont3/cont3_db.h"
#include "cont4/surface_kernels.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"

namespace vosk::cont3_db {

namespace {

int c3s_clamp(long long v) { return int(std::min<long long>(v, INT_MAX)); }

// The distinct nodes of the first nsegm triangles of lcseg, ascending, in
// list (exactly n entries); more than capacity of them stops the run in
// getnod.
int c3s_triangle_nodes(int nsegm, const imat& lcseg, int capacity, ivec& list) {
  int n = 0;
  ivec work;
  if (nsegm >= 1) getnod(n, capacity, nsegm, 3, work, lcseg);
  list.allocate(n);
  for (int i = 1; i <= n; ++i) list(i) = work(i);
  return n;
}

// to made afresh with 3 x n entries, or released when n is 0.
template <class T>
void c3s_remake(farray<T, 2>& to, int n) {
  to.deallocate();
  if (n >= 1) to.allocate(3, n);
}

}  // namespace

void nodes_from_triangles(surf3_db& surf, int capacity, const imat* lcseg) {
  surf.ncnod = c3s_triangle_nodes(surf.nsegm, lcseg ? *lcseg : surf.lcseg, capacity, surf.lcnod);
}

void csdat3(int maxve, int iprint, const rmat& coord, surf3_db& surf) {
  // Capacities of the reader: limits, not allocations (its lists grow only
  // as far as the surface needs).
  int ncnod = surf.ncnod, nsegm = surf.nsegm;
  int ncnxx, nsexx;
  if (nsegm >= 1) {
    ncnxx = c3s_clamp(std::max<long long>({ncnod, 3LL * nsegm, maxve / 7}));
    nsexx = c3s_clamp(std::max<long long>(nsegm, 2LL * ncnxx));
  } else {
    ncnxx = std::max(ncnod, maxve);
    nsexx = 1;
  }
  ivec worknodes;
  imat workseg;
  csdata(ncnod, nsegm, ncnxx, nsexx, 3, worknodes, workseg, iprint, coord, surf.sname, surf.initialminthickness);
  surf.ncnod = ncnod;
  surf.nsegm = nsegm;

  surf.lcnod.deallocate();
  if (surf.iscod || surf.curved) {
    surf.lcnod.allocate(ncnod);
    for (int i = 1; i <= ncnod; ++i) surf.lcnod(i) = worknodes(i);
  }
  surf.lcseg.deallocate();
  if (nsegm >= 1) {
    surf.lcseg.allocate(3, nsegm);
    for (int s = 1; s <= nsegm; ++s)
      for (int k = 1; k <= 3; ++k) surf.lcseg(k, s) = workseg(k, s);
  }

  if (surf.imcod) {
    surf.nhseg.allocate(3, nsegm);
    mastd3(nsegm, 3, surf.lcseg, surf.nhseg, surf.confor, &coord);
    if (gvar_db::actchk) {
      wline(lispa0::lures, "     testing aspect ratio for surf." + std::string(trim(surf.sname)));
      chckar(nsegm, 3, surf.lcseg, coord, npo_db::label);
    }
    surf.xc.allocate(3, nsegm);
    surf.cxc = false;
  }
}

void chksu3(int nsurm, imat& codes, farray<std::string, 1>& surname, int& tsurf) {
  surface_uses(headp.get(), nsurm, codes, surname, tsurf);
}

void chsur3(surf3_db& surf, bool found, bool flag, const imat* lcseg) {
  const int nsegm = surf.nsegm;
  const int npoin = ctrl_db::npoin;

  // 1. The node list from the new triangles; without triangles an empty
  // list, so that the count matches it.
  if (surf.lcnod.allocated() && lcseg) nodes_from_triangles(surf, 2 * nsegm + 2, lcseg);

  // 2. The new triangles. A table is remade when the count changed, and
  // made when missing: a surface whose set had no elements at an earlier
  // rebuild lost its table then.
  if (found && lcseg) {
    if (flag || !surf.lcseg.allocated()) c3s_remake(surf.lcseg, nsegm);
    for (int s = 1; s <= nsegm; ++s)
      for (int k = 1; k <= 3; ++k) surf.lcseg(k, s) = (*lcseg)(k, s);
  }

  // 3-6. The tables of a master over its triangles; a table that a role of
  // the surface needs (a master's neighbours and centroids, the reversed
  // tables of a master used on its negative side) is made also when an
  // earlier rebuild without triangles released it.
  if (surf.nhseg.allocated() || surf.imcod) {
    c3s_remake(surf.nhseg, nsegm);
    if (nsegm >= 1) mastd3(nsegm, 3, surf.lcseg, surf.nhseg);  // shared nodes only
  }
  if (surf.nhseb.allocated() || surf.bottom) {
    surf.nhseb.deallocate();
    if (nsegm >= 1) reversed_rows(surf.nhseg, surf.nhseb, nsegm);
  }
  if (surf.lcseb.allocated() || surf.bottom) {
    surf.lcseb.deallocate();
    if (nsegm >= 1) reversed_rows(surf.lcseg, surf.lcseb, nsegm);
  }
  if (surf.xc.allocated() || surf.imcod) c3s_remake(surf.xc, nsegm);  // filled by the contact step

  // 7. The position of every surface node; a surface without its node list
  // (a master only) takes its triangles' nodes.
  if (surf.nr.allocated()) {
    ivec work;
    const ivec* nodes = &surf.lcnod;
    int n = surf.ncnod;
    if (!surf.lcnod.allocated()) {
      n = c3s_triangle_nodes(nsegm, surf.lcseg, 3 * nsegm + 1, work);
      nodes = &work;
    }
    surf.nr.allocate(npoin);
    for (int i = 1; i <= n; ++i) surf.nr((*nodes)(i)) = i;
  }

  // Nodal normals follow the node list: a table whose columns no longer
  // match the nodes starts again from zero (the self-contact step
  // recomputes it, curve3 below for a curved surface with triangles).
  if (surf.tn.allocated() && surf.tn.size(2) != surf.ncnod) surf.tn.allocate(3, surf.ncnod);

  // 8. The curvature data on the current coordinates.
  if (surf.cu.allocated() || (surf.curved && surf.imcod)) {
    surf.cu.deallocate();
    if (nsegm >= 1) curve3(npo_db::coora, surf, npoin);
  } else if (surf.curved && surf.tn.allocated() && nsegm >= 1) {
    curve3(npo_db::coora, surf, npoin);  // the nodal normals of a curved slave
  }

  // 9. Segment normals, until the search computes them.
  if (surf.tc.allocated() || surf.auto_) {
    c3s_remake(surf.tc, nsegm);
    for (int s = 1; s <= nsegm; ++s) surf.tc(3, s) = 1.0;
  }

  // 10. Triangles are kept by masters, surfaces saved for post-processing
  // and pressure surfaces.
  if (!surf.imcod && !surf.iwrit && !surf.press) surf.nsegm = 0;

  // 11. The pairs of which it is the slave start their node history afresh;
  // a slave left without nodes switches its pairs off.
  const int n = surf.ncnod;
  for (pair3_db* p = headp.get(); p; p = p->next.get()) {
    if (surf.iscod && trim(p->slave) == trim(surf.sname)) {
      p->issdb.deallocate();
      p->rssdb.deallocate();
      p->vscdb.deallocate();
      p->ncnod = n;
      if (n == 0) {
        p->end = 0.0;
      } else {
        p->issdb.allocate(3, n);
        p->rssdb.allocate(3, n);
        p->vscdb.allocate(2, n);
        p->prev = false;
      }
      // Every per-node array of a pair holds exactly its ncnod entries.
      if (p->press) p->presn.allocate(n);
      if (p->wrink) {
        p->mingp.deallocate();
        p->mingp.resize_fill(1.0e9, n);
      }
    } else if (surf.imcod && (found || flag) && trim(p->master) == trim(surf.sname)) {
      // The master's triangles were renumbered: the segments that the
      // pair's slave nodes remember may be other triangles or none, so the
      // pair searches afresh at its next step.
      if (p->issdb.allocated()) p->issdb.fill(0);
      if (p->rssdb.allocated()) p->rssdb.fill(0.0);
      if (p->vscdb.allocated()) p->vscdb.fill(0.0);
      p->prev = false;
    }
  }

  // 12.
  if (surf.nsegm == 0) surf.lcseg.deallocate();
}

}  // namespace vosk::cont3_db
