// The stand-alone cube search and its tools (see cscm_standalone.h).
#include "cont4/cscm_standalone.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cont4/ini_cont4.h"
#include "cont4/nuq_text.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"

namespace vosk::cscm_mod {
namespace {

// Walks from cube icube to the cube of p: x by +-1, then y by +-nx, then z
// by +-nx*ny; a point on a shared face stays in the cube reached first.
// False, icube unchanged, for a point outside the corner array's box.
bool standalone_walk(const double* p, const rmat& cubes, int nx, int ny, int ncubes, int& icube) {
  for (int k = 0; k < 3; ++k)
    if (!(p[k] >= cubes(k + 1, 1) && p[k] <= cubes(k + 4, ncubes))) return false;
  const int step[3] = {1, nx, nx * ny};
  for (int k = 0; k < 3; ++k) {
    while (p[k] < cubes(k + 1, icube)) icube -= step[k];
    while (p[k] > cubes(k + 4, icube)) icube += step[k];
  }
  return true;
}

// Cube table of items whose cubes are given by `each(i, visit)` for items
// i = 1..n (each item visits its cubes in order).
template <class Each>
void standalone_table(int n, int ncubes, Each each, imat& t, int& t_r, int& t_c, ivec& cubespos, ivec& cubesfound) {
  ivec count(ncubes);
  for (int i = 1; i <= n; ++i) each(i, [&](int c) {
      if (c >= 1 && c <= ncubes) ++count(c);
    });
  cubespos.allocate(ncubes);
  cubesfound.allocate(ncubes);
  int m = 0;
  t_c = 0;
  for (int c = 1; c <= ncubes; ++c)
    if (count(c) > 0) {
      cubespos(c) = ++t_c;
      cubesfound(c) = 1;
      m = std::max(m, count(c));
    }
  t_r = m + 2;
  t.allocate(t_r, t_c);
  for (int c = 1; c <= ncubes; ++c)
    if (cubespos(c) > 0) t(1, cubespos(c)) = c;
  for (int i = 1; i <= n; ++i) each(i, [&](int c) {
      if (c < 1 || c > ncubes) return;
      const int col = cubespos(c);
      const int k = ++t(2, col);
      t(k + 2, col) = i;
    });
}

}  // namespace

void cubemesh(dimin pmin, dimin pmax, int nx, int ny, int nz, int ncubes, rmat& cubes) {
  const double h[3] = {(pmax[0] - pmin[0]) / nx, (pmax[1] - pmin[1]) / ny, (pmax[2] - pmin[2]) / nz};
  cubes.allocate(6, ncubes);
  int c = 0;
  double z = pmin[2];
  for (int iz = 0; iz < nz; ++iz, z += h[2]) {
    double y = pmin[1];
    for (int iy = 0; iy < ny; ++iy, y += h[1]) {
      double x = pmin[0];
      for (int ix = 0; ix < nx; ++ix, x += h[0]) {
        ++c;
        cubes(1, c) = x;
        cubes(2, c) = y;
        cubes(3, c) = z;
        cubes(4, c) = x + h[0];
        cubes(5, c) = y + h[1];
        cubes(6, c) = z + h[2];
      }
    }
  }
}

void nodeclasssint(const rmat& coor, const ivec& lcnod, int nnodes, int nx, int ny, int /*nz*/, const rmat& cubes,
                   int ncubes, int& icube, ivec& nc) {
  nc.allocate(nnodes);
  for (int i = 1; i <= nnodes; ++i)
    if (standalone_walk(coor.ptr(1, lcnod(i)), cubes, nx, ny, ncubes, icube)) nc(i) = icube;
}

void nodeclass(const rmat& coor, const ivec& lcnod, const imat& lcseg, const ivec& nr, int nnodes, int nelems, int nx,
               int ny, int nz, const rmat& cubes, int ncubes, imat& cn, int& cn_r, int& cn_c, ivec& cubespos,
               ivec& cubesfoundn) {
  ivec nc(nnodes);
  int icube = std::clamp((((nz + 1) * ny + 1) * nx) / 2 + 1, 1, std::max(ncubes, 1));
  for (int e = 1; e <= nelems; ++e)
    for (int k = 1; k <= 3; ++k) {
      const int q = nr(lcseg(k, e));
      if (q < 1 || nc(q) != 0) continue;
      if (standalone_walk(coor.ptr(1, lcnod(q)), cubes, nx, ny, ncubes, icube)) nc(q) = icube;
    }
  nccn(nc, nnodes, ncubes, cn, cn_r, cn_c, cubespos, cubesfoundn);
}

void nccn(const ivec& nc, int nnodes, int ncubes, imat& cn, int& cn_r, int& cn_c, ivec& cubespos, ivec& cubesfound) {
  standalone_table(
      nnodes, ncubes, [&](int i, auto&& visit) { visit(nc(i)); }, cn, cn_r, cn_c, cubespos, cubesfound);
}

void ecce(const imat& ec, int nelems, int ncubes, imat& ce, int& ce_r, int& ce_c, ivec& cubespos, ivec& cubesfound) {
  standalone_table(
      nelems, ncubes,
      [&](int e, auto&& visit) {
        for (int j = 1; j <= ec(1, e); ++j) visit(ec(j + 1, e));
      },
      ce, ce_r, ce_c, cubespos, cubesfound);
}

void maycontact(const imat& cn, const ivec& cubesposn, const ivec& cubesfoundn, const imat& ce, const ivec& cubespose,
                const ivec& cubesfounde, int ncubes, int /*nnodes*/, imat& cne, int& cne_r, int& cne_c, bool& touch) {
  int cols = 0, rows = 0;
  for (int c = 1; c <= ncubes; ++c)
    if (cubesfoundn(c) == 1 && cubesfounde(c) == 1) {
      cols += cn(2, cubesposn(c));
      rows = std::max(rows, ce(2, cubespose(c)));
    }
  touch = cols > 0;
  cne_r = rows + 2;
  cne_c = cols;
  cne.allocate(cne_r, cne_c);
  int j = 0;
  for (int c = 1; c <= ncubes; ++c) {
    if (cubesfoundn(c) != 1 || cubesfounde(c) != 1) continue;
    const int pn = cubesposn(c), pe = cubespose(c), k = ce(2, pe);
    for (int i = 1; i <= cn(2, pn); ++i) {
      ++j;
      cne(1, j) = cn(i + 2, pn);
      cne(2, j) = k;
      for (int s = 1; s <= k; ++s) cne(s + 2, j) = ce(s + 2, pe);
    }
  }
}

void centroid(int element, const rmat& coor, const ivec& /*lcnod*/, const imat& lcseg, const ivec& /*nr*/, dim& cent) {
  const double third = 1.0 / 3.0;
  for (int k = 1; k <= 3; ++k)
    cent[std::size_t(k - 1)] =
        (coor(k, lcseg(1, element)) + coor(k, lcseg(2, element)) + coor(k, lcseg(3, element))) * third;
}

void dist2points(dimin point1, dimin point2, double& dist) {
  const double a = point2[0] - point1[0], b = point2[1] - point1[1], c = point2[2] - point1[2];
  dist = std::sqrt(a * a + b * b + c * c);
}

void maxside(dimin point1, dimin point2, dimin point3, double& maxdist) {
  double a, b, c;
  dist2points(point1, point2, a);
  dist2points(point2, point3, b);
  dist2points(point3, point1, c);
  maxdist = std::max({a, b, c});
}

void nearestt2(const rmat& coorn, const ivec& lcnodn, int /*nnodes_n*/, const rmat& coore, const ivec& lcnode,
               const imat& lcsege, const ivec& nre, int nelems_e, const imat& cne, int /*cne_r*/, int cne_c, imat& ne,
               int& ne_c) {
  // A centroid is computed once, on first use.
  farray<dim, 1> cent(std::max(nelems_e, 0));
  lvec have(std::max(nelems_e, 0));
  ne.allocate(2, cne_c);
  for (int j = 1; j <= cne_c; ++j) {
    const int q = cne(1, j);
    int best = 0;
    double bestd = 1.0e8;
    for (int s = 1; s <= cne(2, j); ++s) {
      const int e = cne(s + 2, j);
      if (!have(e)) {
        centroid(e, coore, lcnode, lcsege, nre, cent(e));
        have(e) = true;
      }
      double d;
      dist2points(coorn.ptr(1, lcnodn(q)), cent(e), d);
      if (d < bestd) {
        bestd = d;
        best = e;
      }
    }
    ne(1, j) = q;
    ne(2, j) = best;
  }
  ne_c = cne_c;
}

void nearestt3(const rmat& coorn, const ivec& lcnodn, int nnodes_n, const rmat& coore, const ivec& lcnode,
               const imat& lcsege, const ivec& nre, int nelems_e, const imat& cne, int cne_r, int cne_c, imat& ne,
               int& ne_c) {
  nearestt2(coorn, lcnodn, nnodes_n, coore, lcnode, lcsege, nre, nelems_e, cne, cne_r, cne_c, ne, ne_c);
}

void elemmesh(dimin point1, dimin point2, dimin point3, int ndiv, rmat& nodescoord, int& nnodes) {
  nnodes = (ndiv + 1) * (ndiv + 2) / 2;
  nodescoord.allocate(3, nnodes);
  const double s = 1.0 / ndiv;
  int p = 0;
  for (int i = 1; i <= ndiv + 1; ++i) {
    const double l1 = 1.0 - (i - 1) * s;
    for (int m = i - 1; m >= 0; --m) {
      const double l2 = m * s, l3 = 1.0 - l1 - l2;
      ++p;
      for (int k = 0; k < 3; ++k) nodescoord(k + 1, p) = l1 * point1[k] + l2 * point2[k] + l3 * point3[k];
    }
  }
}

void elemsclassremesh(double, const rmat&, const ivec&, const imat&, int, int, int, int, int, const rmat&, int,
                      imat& ce, ivec& cubespose, int&, int&, ivec& cubesfounde) {
  ce.deallocate();
  cubespose.deallocate();
  cubesfounde.deallocate();
}

void dcubemax(int cube1, int cube2, int cube3, int nx, int ny, int& dc) {
  std::array<int, 3> a, b, c;
  cubeposition(cube1, nx, ny, a);
  cubeposition(cube2, nx, ny, b);
  cubeposition(cube3, nx, ny, c);
  dc = 0;
  for (int k = 0; k < 3; ++k) dc = std::max(dc, std::max({a[k], b[k], c[k]}) - std::min({a[k], b[k], c[k]}));
}

void edgecubeclass(int x, int y, int z, int d, int dmax, int nx, int ny, int /*ncubes*/, int k0, ivec& k, int& nk) {
  const int dd[3] = {x, y, z};
  const int j = dmax - 1;
  const int s = d == 0 || dd[j] >= 0 ? 1 : -1;
  const double r = d == 0 ? 0.0 : 1.0 / double(dd[j]);
  const int steps[3] = {1, nx, nx * ny};
  const int m1 = (j + 1) % 3, m2 = (j + 2) % 3;  // the two other axes
  const int a1 = std::min(m1, m2), a2 = std::max(m1, m2);
  const int len = std::abs(d) + 3;
  if (!k.allocated() || k.size() < 9 * len) k.allocate(9 * len);
  nk = 0;
  for (int t = -1; t <= std::abs(d) + 1; ++t) {
    int o[3];
    o[j] = t * s;
    for (int i : {a1, a2}) o[i] = d == 0 ? 0 : int(double(static_cast<long long>(t) * s * dd[i]) * r);
    for (int u = -1; u <= 1; ++u)
      for (int v = -1; v <= 1; ++v) {
        int c[3] = {o[0], o[1], o[2]};
        c[a1] += u;
        c[a2] += v;
        k(++nk) = k0 + c[0] * steps[0] + c[1] * steps[1] + c[2] * steps[2];
      }
  }
}

void edgenclass(int k1, int k2, int nx, int ny, int /*nz*/, int ncubes, int nneig, const ivec& cubpos, ivec& k_edges,
                farray<cube_, 1>& ce) {
  int nk = 1;
  if (k1 == k2) {
    if (!k_edges.allocated() || k_edges.size() < 1) k_edges.allocate(1);
    k_edges(1) = k1;
  } else {
    std::array<int, 3> a, b;
    cubeposition(k1, nx, ny, a);
    cubeposition(k2, nx, ny, b);
    int x, y, z, d, dm;
    dirmax(a, b, x, y, z, d, dm);
    if (!k_edges.allocated() || k_edges.size() < d + 1) k_edges.allocate(d + 1);
    edgepcubeclass(x, y, z, d, dm, nx, ny, ncubes, k1, k_edges, nk);
  }
  const int nxy = nx * ny;
  for (int i = 1; i <= nk; ++i)
    for (int c = -nneig; c <= nneig; ++c)
      for (int b = -nneig; b <= nneig; ++b)
        for (int a = -nneig; a <= nneig; ++a) {
          const int n = k_edges(i) + a + nx * b + nxy * c;
          if (n < 1 || n > ncubes || cubpos(n) == 0) continue;
          cube_& cb = ce(cubpos(n));
          cb.contactcolor = 10;
          cubetype::setrefmarker(cb, true);
          cubetype::setreflength(cb, ctrl_db::initialminthickness);
        }
}

void elemscurvclass(const rmat& coor, const ivec& /*lcnod*/, int /*nnodes*/, int nseg, const imat& lcseg, int nx,
                    int ny, int nz, int ncubes, dimin pmin, dimin pmax, const ivec& cubpos, farray<cube_, 1>& ce,
                    int lkpedges, const ivec& segcurv) {
  ivec walk(std::max(lkpedges, 1));
  for (int iseg = 1; iseg <= nseg; ++iseg) {
    // The cubes of the segment's own nodes, from their coordinates.
    int kc[3];
    for (int v = 0; v < 3; ++v) nodeclass3(coor.ptr(1, lcseg(v + 1, iseg)), pmin, pmax, nx, ny, nz, kc[v]);
    const auto side = [&](int p, int q) {
      const int a = kc[p - 1], b = kc[q - 1];
      if (a < 1 || a > ncubes || b < 1 || b > ncubes) return;  // an end outside the grid
      edgenclass(a, b, nx, ny, nz, ncubes, 1, cubpos, walk, ce);
    };
    switch (segcurv(iseg)) {
      case 1: side(2, 3); break;
      case 2: side(3, 1); break;
      case 3: side(1, 2); break;
      case 4:
      case 6:
        side(1, 2);
        side(3, 1);
        break;
      case 5: side(1, 2); break;
      case 8:
      case 9:
        side(2, 3);
        side(3, 1);
        side(1, 2);
        break;
      default: break;
    }
  }
}

void plotcubesarch(int unit, dimin pmin, dimin pmax, double ri, const std::array<int, 3>& ndiv, int ncubes,
                   const ivec& hexasid, int* inilabel) {
  const int a = inilabel ? *inilabel : 0;
  const std::string tail = "\" dimension 3 ElemType Hexahedra Nnode 8";
  wline(unit, " MESH \"DOMAIN" + tail);
  wline(unit, " Coordinates");
  const double lo[3] = {pmin[0], pmin[1], pmin[2]}, hi[3] = {pmax[0], pmax[1], pmax[2]};
  nuq::box_corners(unit, a, lo, hi);
  wline(unit, " End Coordinates");
  wline(unit, " Elements");
  wline(unit, fmt::I(a + 1, 10) + nuq::hexa_nodes(a));
  wline(unit, " End Elements");

  wline(unit, " MESH \"DOMAIN-CUBES" + tail);
  wline(unit, " Coordinates");
  const auto corner = [&](int j, double* c) {
    std::array<int, 3> p;
    cubeposition(j, ndiv[0], ndiv[1], p);
    for (int k = 0; k < 3; ++k) c[k] = pmin[k] + p[std::size_t(k)] * ri;
  };
  int b = a + 8;
  for (int j = 1; j <= ncubes; ++j)
    if (hexasid(j) > 0) {
      double c0[3];
      corner(j, c0);
      const double c1[3] = {c0[0] + ri, c0[1] + ri, c0[2] + ri};
      nuq::box_corners(unit, b, c0, c1);
      b += 8;
    }
  wline(unit, " End Coordinates");
  wline(unit, " Elements");
  int e = a + 1;
  b = a + 8;
  for (int j = 1; j <= ncubes; ++j)
    if (hexasid(j) > 0) {
      wline(unit, fmt::I(++e, 10) + nuq::hexa_nodes(b));
      b += 8;
    }
  wline(unit, " End Elements");
  if (inilabel) *inilabel = b;
}

void cscm(const rmat& coors, const ivec& slcnod, const imat& slcseg, const ivec& snr, int nnodes_n, int nelems_n,
          const rmat& coorm, const ivec& mlcnod, const imat& mlcseg, const ivec& mnr, int nnodes_e, int nelems_e,
          imat& ne, int& ne_c, bool& touch, double& ri) {
  ri = 0.002;
  // The box of both surfaces, so that every node the walk locates is inside.
  dim pmin, pmax, qmin, qmax;
  domain(coors, slcnod, nnodes_n, pmin, pmax);
  domain(coorm, mlcnod, nnodes_e, qmin, qmax);
  for (int k = 0; k < 3; ++k) {
    pmin[std::size_t(k)] = std::min(pmin[std::size_t(k)], qmin[std::size_t(k)]);
    pmax[std::size_t(k)] = std::max(pmax[std::size_t(k)], qmax[std::size_t(k)]);
  }
  // The corner array costs 48 bytes a cube: a box too large for the cube
  // search's memory at this side stops the run rather than allocating it.
  long long cubes_wanted = 1;
  for (int k = 0; k < 3; ++k)
    cubes_wanted *= static_cast<long long>(((pmax[std::size_t(k)] + 4 * ri) - (pmin[std::size_t(k)] - 4 * ri)) / ri) + 1;
  if (cubes_wanted * 48.0 > 104857600.0)
    runen3("CSCM: THE SURFACES SPAN TOO MANY CUBES FOR THE STAND-ALONE CUBE SEARCH");

  pairgrid g;
  ndivcalc(pmin, pmax, ri, g.nx, g.ny, g.nz, g.ncubes);
  g.pmin = pmin;
  g.pmax = pmax;
  g.ri = ri;
  rmat cubes;
  cubemesh(pmin, pmax, g.nx, g.ny, g.nz, g.ncubes, cubes);

  imat cn;
  int cn_r = 0, cn_c = 0;
  ivec cubesposn, cubesfoundn;
  nodeclass(coors, slcnod, slcseg, snr, nnodes_n, nelems_n, g.nx, g.ny, g.nz, cubes, g.ncubes, cn, cn_r, cn_c,
            cubesposn, cubesfoundn);

  // The master segments of every cube: the registration of the pair grid,
  // turned into segment-to-cube lists and tabulated.
  double longest = 0.0;
  for (int e = 1; e <= nelems_e; ++e) {
    double l;
    maxside(coorm.ptr(1, mlcseg(1, e)), coorm.ptr(1, mlcseg(2, e)), coorm.ptr(1, mlcseg(3, e)), l);
    longest = std::max(longest, l);
  }
  const int n = int(1.1 * longest / ri);
  g.cubposl = g.ncubes;
  ivec cen(g.ncubes), filled(g.ncubes), aux(g.ncubes);
  lvec found(g.ncubes);
  fillgrid(g, coorm, mlcnod, nnodes_e, mlcseg, mnr, nelems_e, cen, filled, found, aux, n + 2, 9 * n + 45);
  ivec ncount(std::max(nelems_e, 1));
  int rows = 0;
  for (int l = 1; l <= g.ncubfill; ++l)
    for (int i = 1; i <= g.ce(l).nelem; ++i) rows = std::max(rows, ++ncount(g.ce(l).elem(i)));
  imat ec(rows + 1, std::max(nelems_e, 1));
  for (int l = 1; l <= g.ncubfill; ++l)
    for (int i = 1; i <= g.ce(l).nelem; ++i) {
      const int e = g.ce(l).elem(i);
      ec(++ec(1, e) + 1, e) = g.ce(l).id;
    }
  imat ce;
  int ce_r = 0, ce_c = 0;
  ivec cubespose, cubesfounde;
  ecce(ec, nelems_e, g.ncubes, ce, ce_r, ce_c, cubespose, cubesfounde);

  imat cne;
  int cne_r = 0, cne_c = 0;
  maycontact(cn, cubesposn, cubesfoundn, ce, cubespose, cubesfounde, g.ncubes, nnodes_n, cne, cne_r, cne_c, touch);
  if (touch) {
    nearestt2(coors, slcnod, nnodes_n, coorm, mlcnod, mlcseg, mnr, nelems_e, cne, cne_r, cne_c, ne, ne_c);
  } else {
    ne.allocate(2, 1);
    ne(1, 1) = 1;
    ne(2, 1) = 1;
    ne_c = 1;
  }
}

}  // namespace vosk::cscm_mod
