// Building the cube-search grid of a contact pair: bounding box, widening and
// counting, the block grid, and the two registration passes of the master
// segments.
#include "cont4/cscm_mod.h"

#include <algorithm>
#include <limits>

namespace vosk::cscm_mod {

pairgrid& pairgrid::operator=(const pairgrid& o) {
  if (this == &o) return *this;
  pmin = o.pmin;
  pmax = o.pmax;
  ri = o.ri;
  rimax = o.rimax;
  de = o.de;
  nx = o.nx;
  ny = o.ny;
  nz = o.nz;
  ncubes = o.ncubes;
  cubposl = o.cubposl;
  cubpos = o.cubpos;
  ncubfill = o.ncubfill;
  ce = o.ce;
  ceblock = o.ceblock;
  if (ce.allocated()) {
    for (int l = ce.lbound(); l <= ce.ubound(); ++l)
      if (ce(l).elems != nullptr) ce(l).elems = ceblock.data() + (o.ce(l).elems - o.ceblock.data());
  }
  pmint = o.pmint;
  pmaxt = o.pmaxt;
  nt = o.nt;
  mcub = o.mcub;
  pminp = o.pminp;
  return *this;
}

void domain(const rmat& coorm, const ivec& mlcnod, int nnodes_e, dim& pmin, dim& pmax) {
  if (nnodes_e < 1) return;
  for (int k = 0; k < 3; ++k) pmin[k] = pmax[k] = coorm(k + 1, mlcnod(1));
  for (int i = 2; i <= nnodes_e; ++i) {
    const int n = mlcnod(i);
    for (int k = 0; k < 3; ++k) {
      pmin[k] = std::min(pmin[k], coorm(k + 1, n));
      pmax[k] = std::max(pmax[k], coorm(k + 1, n));
    }
  }
}

void domaint(const rmat& coor, dim& l) {
  const int n0 = coor.lbound(2), n1 = coor.ubound(2);
  if (n1 < n0) {
    l = {0, 0, 0};
    return;
  }
  dim lo, hi;
  for (int k = 0; k < 3; ++k) lo[k] = hi[k] = coor(k + 1, n0);
  for (int n = n0 + 1; n <= n1; ++n)
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], coor(k + 1, n));
      hi[k] = std::max(hi[k], coor(k + 1, n));
    }
  for (int k = 0; k < 3; ++k) l[k] = 3.0 * (hi[k] - lo[k]);
}

void ndivcalc(dim& pmin, dim& pmax, double ri, int& ndiv_x, int& ndiv_y, int& ndiv_z, int& ncubes) {
  const double rinv = 1.0 / ri;
  int n[3];
  for (int k = 0; k < 3; ++k) {
    pmin[k] = pmin[k] - 4.0 * ri;
    n[k] = int(((pmax[k] + 4.0 * ri) - pmin[k]) * rinv);
    pmax[k] = pmin[k] + n[k] * ri;
  }
  ndiv_x = n[0];
  ndiv_y = n[1];
  ndiv_z = n[2];
  ncubes = n[0] * n[1] * n[2];
}

void ndivcalct(dimin lt, dimin pmin, dimin pmax, dim& pmintp, dim& pmaxtp, std::array<int, 3>& nt) {
  for (int k = 0; k < 3; ++k) {
    const double e = pmax[k] - pmin[k];
    const int m = int(3.0 * lt[k] / e) + 1;
    pmintp[k] = pmin[k] - m * e;
    pmaxtp[k] = pmax[k] + m * e;
    nt[k] = 2 * m + 1;
  }
}

namespace {

// One registration pass over the segments; `record(n, e)` registers segment e
// in cube n. A segment inside one cube goes to the 27 cubes around it; any
// other to the cubes around the fan of walks from its third node's cube to
// every cube of the walk between its first two nodes' cubes, each cube once
// (a flag per cube, reset through the list of flagged cubes).
template <class Record>
void cscm_register_segments(const rmat& coor, const ivec& lcnod, int nnodes, const imat& lcseg, const ivec& nr,
                            int nelems, int nx, int ny, int nz, dimin pmin, dimin pmax, int ncubes, lvec& cubesfound,
                            ivec& cube_aux, int lkpedges, int lkedges, Record record) {
  ivec nodecube(std::max(nnodes, 0));
  for (int q = 1; q <= nnodes; ++q) {
    const int n = lcnod(q);
    const double p[3] = {coor(1, n), coor(2, n), coor(3, n)};
    nodeclass3(p, pmin, pmax, nx, ny, nz, nodecube(q));
  }
  for (int n = 1; n <= ncubes; ++n) cubesfound(n) = false;
  ivec walkp(std::max(lkpedges, 1)), walkq(std::max(lkedges, 1));
  const int nxy = nx * ny;

  // The walk from cube a towards cube b into w (grown when the sizing of the
  // caller falls short, which a grid built from the same nodes never does).
  auto walk = [&](int a, int b, ivec& w, int& nk) {
    std::array<int, 3> pa, pb;
    cubeposition(a, nx, ny, pa);
    cubeposition(b, nx, ny, pb);
    int x, y, z, d, dm;
    dirmax(pa, pb, x, y, z, d, dm);
    if (d + 1 > w.size()) w.resize(d + 1);
    edgepcubeclass(x, y, z, d, dm, nx, ny, ncubes, a, w, nk);
  };

  for (int e = 1; e <= nelems; ++e) {
    const int k1 = nodecube(nr(lcseg(1, e)));
    const int k2 = nodecube(nr(lcseg(2, e)));
    const int k3 = nodecube(nr(lcseg(3, e)));
    if (k1 == k2 && k1 == k3) {
      for (int c = -1; c <= 1; ++c)
        for (int b = -1; b <= 1; ++b)
          for (int a = -1; a <= 1; ++a) {
            const int n = k1 + a + nx * b + nxy * c;
            if (n >= 1 && n <= ncubes) record(n, e);
          }
      continue;
    }
    int naux = 0, np = 0, nq = 0;
    walk(k1, k2, walkp, np);
    for (int ip = 1; ip <= np; ++ip) {
      walk(k3, walkp(ip), walkq, nq);
      for (int iq = 1; iq <= nq; ++iq) {
        const int kq = walkq(iq);
        for (int c = -1; c <= 1; ++c)
          for (int b = -1; b <= 1; ++b)
            for (int a = -1; a <= 1; ++a) {
              const int n = kq + a + nx * b + nxy * c;
              if (n < 1 || n > ncubes || cubesfound(n)) continue;
              cubesfound(n) = true;
              cube_aux(++naux) = n;
              record(n, e);
            }
      }
    }
    for (int i = 1; i <= naux; ++i) cubesfound(cube_aux(i)) = false;
  }
}

}  // namespace

void elemsclassedge(const rmat& coor, const ivec& lcnod, int nnodes, const imat& lcseg, const ivec& nr, int nelems,
                    int nx, int ny, int nz, dimin pmin, dimin pmax, int ncubes, int /*cubposl*/, ivec& cen,
                    ivec& cubpos, int& ncubfill, ivec& cubesfilled, lvec& cubesfound, ivec& cube_aux, int lkpedges,
                    int lkedges) {
  for (int n = 1; n <= ncubes; ++n) {
    cen(n) = 0;
    cubpos(n) = 0;
  }
  // A grid rebuilt with fewer cubes keeps its longer position table: the
  // entries past its cubes, left from the grid before, are cleared too, so
  // that the table names no cube list that no longer exists (the restart
  // reader checks every entry).
  for (int n = ncubes + 1; n <= cubpos.ubound(); ++n) cubpos(n) = 0;
  cscm_register_segments(coor, lcnod, nnodes, lcseg, nr, nelems, nx, ny, nz, pmin, pmax, ncubes, cubesfound, cube_aux,
                         lkpedges, lkedges, [&](int n, int) { ++cen(n); });
  int l = 0;
  for (int n = 1; n <= ncubes; ++n) {
    if (cen(n) > 0) {
      ++l;
      cubpos(n) = l;
      cubesfilled(l) = n;
    }
  }
  ncubfill = l;
}

void elemsclassedge2(const rmat& coor, const ivec& lcnod, int nnodes, const imat& lcseg, const ivec& nr, int nelems,
                     int nx, int ny, int nz, dimin pmin, dimin pmax, int ncubes, int /*ncubfill*/, int /*cubposl*/,
                     const ivec& cubpos, farray<cube_, 1>& ce, lvec& cubesfound, ivec& cube_aux, int lkpedges,
                     int lkedges) {
  cscm_register_segments(coor, lcnod, nnodes, lcseg, nr, nelems, nx, ny, nz, pmin, pmax, ncubes, cubesfound, cube_aux,
                         lkpedges, lkedges, [&](int n, int e) {
                           cube_& c = ce(cubpos(n));
                           ++c.count;
                           c.elem(c.count) = e;
                         });
}

void allocatecubes(pairgrid& g, const ivec& cen, const ivec& cubesfilled) {
  g.ce.allocate(std::max(g.ncubfill, 0));
  long long total = 0;
  for (int l = 1; l <= g.ncubfill; ++l) total += cen(cubesfilled(l));
  g.ceblock.allocate(int(total));
  int* next = g.ceblock.data();
  for (int l = 1; l <= g.ncubfill; ++l) {
    cube_& c = g.ce(l);
    c.id = cubesfilled(l);
    c.nelem = cen(c.id);
    c.elems = next;
    c.count = 0;
    next += c.nelem;
  }
}

void releasecubes(pairgrid& g) {
  g.ce.deallocate();
  g.ceblock.deallocate();
}

void fillgrid(pairgrid& g, const rmat& coor, const ivec& lcnod, int nnodes, const imat& lcseg, const ivec& nr,
              int nelems, ivec& cen, ivec& cubesfilled, lvec& cubesfound, ivec& cube_aux, int lkpedges, int lkedges) {
  if (!g.cubpos.allocated() || g.cubpos.size() < g.cubposl) g.cubpos.allocate(g.cubposl);
  elemsclassedge(coor, lcnod, nnodes, lcseg, nr, nelems, g.nx, g.ny, g.nz, g.pmin, g.pmax, g.ncubes, g.cubposl, cen,
                 g.cubpos, g.ncubfill, cubesfilled, cubesfound, cube_aux, lkpedges, lkedges);
  allocatecubes(g, cen, cubesfilled);
  elemsclassedge2(coor, lcnod, nnodes, lcseg, nr, nelems, g.nx, g.ny, g.nz, g.pmin, g.pmax, g.ncubes, g.ncubfill,
                  g.cubposl, g.cubpos, g.ce, cubesfound, cube_aux, lkpedges, lkedges);
}

void blockgrid(pairgrid& g, dimin lt) {
  ndivcalct(lt, g.pmin, g.pmax, g.pmint, g.pmaxt, g.nt);
  const dim centre{(g.pmin[0] + g.pmax[0]) / 2, (g.pmin[1] + g.pmax[1]) / 2, (g.pmin[2] + g.pmax[2]) / 2};
  nodeclass3(centre, g.pmint, g.pmaxt, g.nt[0], g.nt[1], g.nt[2], g.mcub);
}

}  // namespace vosk::cscm_mod
