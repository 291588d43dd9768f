#include "remesh/refine_criteria.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "auxil/vector_helpers.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "remesh/crvtrg.h"
#include "remesh/meshmo_db.h"

namespace vosk {

namespace {

// Unit normal u (zero for a degenerate triangle) and area of triangle e in
// the configuration x: t12 x t23 over its length.
double tri_normal(const imat& lnods, const rmat& x, int e, double* u) {
  double t12[3], t23[3];
  for (int d = 1; d <= 3; ++d) {
    t12[d - 1] = x(d, lnods(2, e)) - x(d, lnods(1, e));
    t23[d - 1] = x(d, lnods(3, e)) - x(d, lnods(2, e));
  }
  double modul = 0.0;
  vecvet3(t12, t23, u, modul);
  return 0.5 * modul;
}

double tri_area(const imat& lnods, const rmat& x, int e) {
  double u[3];
  return tri_normal(lnods, x, e, u);
}

// The current area of every triangle and the area it needs to be divided:
// four times msize for a plain triangle, twice for a child (kind 0 on side
// 3), so that none of the new triangles is smaller than msize.
struct size_test {
  rvec areael, minsz;
  size_test(int nelem, const imat& ldv2sd, double msize) : areael(nelem), minsz(nelem) {
    for (int e = 1; e <= nelem; ++e) minsz(e) = msize * (ldv2sd(3, e) == 0 ? 2.0 : 4.0);
  }
  bool large(int e) const { return areael(e) >= minsz(e); }
  // The neighbour rule for triangle e and its neighbour n (n < e): neither
  // is divided beside a triangle too small to be divided.
  void neighbour_rule(int e, int n, lvec& refele, int& newele) const {
    if (minsz(e) > areael(e) && refele(n)) {
      refele(n) = false;
      --newele;
    }
    if (minsz(n) > areael(n) && refele(e)) {
      refele(e) = false;
      --newele;
    }
  }
};

double normal_dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The angle between two unit normals. The cosine is kept at most 1 (and at
// least -1, so that two folded triangles give pi rather than NaN).
double normal_angle(const double* a, const double* b) { return std::acos(std::clamp(normal_dot(a, b), -1.0, 1.0)); }

// Normals of the nodes of the triangles in configuration x: the sum of the
// unit normals of the triangles around each node, each weighted by the
// inverse of its area, scaled to unit length. A degenerate triangle adds
// nothing (it has no normal). Nodes of no triangle keep a zero normal.
void nodal_normals(int nelem, int npoin, const imat& lnods, const rmat& x, rmat& nn) {
  nn.allocate(3, npoin);
  nn.fill(0.0);
  lvec actnd(npoin);  // false: the node belongs to no triangle
  for (int e = 1; e <= nelem; ++e) {
    double u[3];
    const double a = tri_normal(lnods, x, e, u);
    for (int k = 1; k <= 3; ++k) {
      const int q = lnods(k, e);
      actnd(q) = true;
      if (a > 0.0)
        for (int d = 1; d <= 3; ++d) nn(d, q) += u[d - 1] / a;
    }
  }
  for (int q = 1; q <= npoin; ++q) {
    if (!actnd(q)) continue;
    double modul = 0.0;
    vecuni(3, &nn(1, q), modul);
  }
}

// The corner coordinates and corner normals of triangle e, one column per
// corner, as the curvature estimate takes them.
void corners(const imat& lnods, const rmat& x, const rmat& nn, int e, double* elco, double* ne) {
  for (int k = 1; k <= 3; ++k)
    for (int d = 1; d <= 3; ++d) {
      elco[3 * (k - 1) + d - 1] = x(d, lnods(k, e));
      ne[3 * (k - 1) + d - 1] = nn(d, lnods(k, e));
    }
}

// Side of the equilateral triangle of area a, over the square root of a:
// sqrt(4 / sqrt(3)).
constexpr double equilateral_side = 1.519671371303185;

}  // namespace

void cminsz(int nelem, const imat& lnods, const rmat& coora, double eminsz, int levmax, double& msize) {
  if (eminsz > 0.0) {
    msize = eminsz;
  } else if (levmax >= 1) {
    double amin = std::numeric_limits<double>::max();
    for (int e = 1; e <= nelem; ++e) {
      const double a = tri_area(lnods, coora, e);
      if (!(a > 0.0)) runend("CMINSZ ERROR: Neg. area");
      amin = std::min(amin, a);
    }
    if (nelem > 0) msize = amin / std::pow(4.0, levmax);
  }
  if (meshmo_db::minlbl == 0) {
    // Computed in 64 bits: a base beyond the label range stops instead of
    // wrapping into labels that may already exist.
    const int k = levmax / 2;
    const long long p2 = k < 0 || k > 31 ? 0 : (1LL << k);
    const long long base = std::max(15LL, p2) * static_cast<long long>(ctrl_db::npoin);
    if (base > std::numeric_limits<int>::max())
      runend("CMINSZ: the label base of the refined nodes exceeds the integer range");
    meshmo_db::minlbl = static_cast<int>(base);
  }
}

void tri_areas(int nelem, const imat& lnods, const rmat& x, rvec& area) {
  area.allocate(nelem);
  for (int e = 1; e <= nelem; ++e) area(e) = tri_area(lnods, x, e);
}

void mrcrt0(int nelem, const ivec& erfcrt, int& newele, lvec& refele) {
  newele = 0;
  for (int e = 1; e <= nelem; ++e) {
    refele(e) = erfcrt(e) == 0;
    if (refele(e)) ++newele;
  }
}

void mrcrt2(int nelem, int /*npoin*/, double maxerr, double msize, bool resfac, const imat& lnods, const imat& lside,
            const imat& ldv2sd, const rmat& coora, const rmat& coord, int& newele, lvec& refele) {
  size_test sz(nelem, ldv2sd, msize);
  rmat nn(3, nelem), no;
  if (resfac) no.allocate(3, nelem);
  for (int e = 1; e <= nelem; ++e) {
    sz.areael(e) = tri_normal(lnods, coora, e, &nn(1, e));
    if (resfac) tri_normal(lnods, coord, e, &no(1, e));
  }
  newele = 0;
  for (int e = 1; e <= nelem; ++e) refele(e) = false;
  double ango = 0.0;
  for (int e = 1; e <= nelem; ++e)
    for (int j = 1; j <= 3; ++j) {
      const int n = lside(j, e);
      if (n == 0) continue;
      const double ang = normal_angle(&nn(1, e), &nn(1, n));
      if (resfac) ango = normal_angle(&no(1, e), &no(1, n));
      // Tested side by side: a later side may mark e again after the
      // neighbour rule of an earlier side unmarked it.
      if (ang - ango > maxerr && !refele(e) && sz.large(e)) {
        refele(e) = true;
        ++newele;
      }
      if (n < e) sz.neighbour_rule(e, n, refele, newele);
    }
}

void mrcrt3(int nelem, int npoin, double maxerr, double msize, bool resfac, const imat& lnods, const imat& lside,
            const imat& ldv2sd, const rmat& coora, const rmat& coord, int& newele, lvec& refele) {
  size_test sz(nelem, ldv2sd, msize);
  rmat nn, nno;
  nodal_normals(nelem, npoin, lnods, coora, nn);
  if (resfac) nodal_normals(nelem, npoin, lnods, coord, nno);
  for (int e = 1; e <= nelem; ++e) sz.areael(e) = tri_area(lnods, coora, e);
  newele = 0;
  for (int e = 1; e <= nelem; ++e) refele(e) = false;
  for (int e = 1; e <= nelem; ++e) {
    double elco[9], ne[9], kmax = 0.0, lgk = 0.0, a = 0.0;
    corners(lnods, coora, nn, e, elco, ne);
    crvtrg(elco, ne, kmax, lgk, a);
    const double l = std::sqrt(a) * equilateral_side;
    double komax = 0.0, l0 = 0.0;
    if (resfac) {
      double w0 = 0.0, a0 = 0.0;
      corners(lnods, coord, nno, e, elco, ne);
      crvtrg(elco, ne, komax, w0, a0);
      l0 = std::sqrt(a0) * equilateral_side;
    }
    // The curvature whose sagitta k w^2 / 8 over the width w equals the
    // allowed error (at most half the width), plus the initial curvature
    // scaled to the current size.
    const double klim = komax * l0 * l0 / (l * l) + 8.0 * std::min(maxerr, 0.5 * lgk) / (lgk * lgk);
    if (kmax > klim && !refele(e) && sz.large(e)) {
      refele(e) = true;
      ++newele;
    }
    for (int j = 1; j <= 3; ++j) {
      const int n = lside(j, e);
      if (n != 0 && n < e) sz.neighbour_rule(e, n, refele, newele);
    }
  }
}

}  // namespace vosk
