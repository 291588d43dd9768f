// Critical time increment and lumped mass of the rotation-free shell
// triangles (LBST, NBST): one implementation for both families. Only the
// three vertices of each triangle enter: the membrane stiffness of the
// linear triangle bounds the highest frequency of the element.
//
// The families differ only in where an element keeps the derivatives of
// its three shape functions along the local axes: the caller passes an
// accessor grad(e, i, ai, bi) that gives those of vertex i (LBST a(i, 0),
// b(i, 0); NBST a(i), b(i)). An element type E has matno, lnods (1..3 the
// vertices), area1 and an owning next.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "auxil/farray.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::rf_time_step {

// The section values of the membrane eigenvalue estimates: the closed form
// of an isotropic triangle (E, nu, rho and c = E/rho/(1 - nu^2)), or the
// per-side estimate with the coefficients k11, k22, k12 per unit mass and
// the thickness limit tlim. For the patch bound (LBST, TLBST) also the
// membrane stiffness per unit length amem (A11 A12 A16 A22 A26 A66) over
// the surface density rhos, and the bending coefficient bend of the bound
// bend / h^4 (0 for a section without bending).
struct section_values {
  bool closed = false;
  double e = 0.0, nu = 0.0, rho = 1.0, c = 0.0;
  double k11 = 0.0, k22 = 0.0, k12 = 0.0, thick = 0.0, tlim = 0.0;
  double amem[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, rhos = 0.0, bend = 0.0;

  // with_viscous: material type 8 takes the closed form too; density: with
  // the density (and mscal), or unit density over the reduced thickness
  // (the pseudo-static scaled masses).
  void load(int matno, bool with_viscous, bool density);
  // The closed form of the section's base material, whatever the section
  // and material types (TLBST): E = prope(1), nu = prope(2),
  // rho = prope(5) mscal.
  void load_closed(int matno);
};

// The patch bound of an LBST element: the largest eigenvalue of the
// stiffness over the lumped mass, as the estimate sqrt(2/lambda) of the
// increment needs it (half the eigenvalue of the central-difference bound
// 2/sqrt(lambda)), for the membrane and the bending together:
//   membrane: 3/2 times the closed form, which is a third of the
//     triangle's own eigenvalue with its masses at the vertices; for the
//     per-side sections at least 3/2 times that eigenvalue of the
//     triangle with the section's membrane stiffness amem, taken in the
//     current plane with t1 as its first axis;
//   bending: the curvatures of a patch come from the gradients across its
//     sides, and the stiffest bending mode of a mesh of such patches is at
//     most 1.69 c t^2 / h^4, h the smallest height of the triangles (the
//     plane-wave modes of regular meshes of every shape of triangle: 4/3
//     for right, stretched and skewed ones, up to 1.69 for equilateral ones
//     with nu = 0); bend / h^4 takes 0.9 c t^2 / h^4 (for the per-side sections
//     10.8 times the largest bending coefficient over the surface density,
//     the same for an isotropic section with nu = 0).
// Membrane and bending add, which bounds a curved patch where they couple.
// eigen(3) the estimates of closed_eigen or side_eigen for this element.
// bending, when given, receives the bending share bend / h^4 of the bound.
double patch_bound(const section_values& s, const double* eigen, const double* const* v, const double* t1,
                   double* bending = nullptr);

// The masses per global direction (d = 0, 1, 2) of a triangle whose
// stiffness is bounded by mem (membrane, acting in its plane) and bend
// (bending, along its unit normal n), both per unit of its scalar mass:
// the diagonal D with D - (mem P + bend n n^T) positive semi-definite,
// P = I - n n^T, by the rows of that difference: D_d = mem - k n_d^2 +
// k |n_d| (|n|_1 - |n_d|), k = mem - bend. For a sheet in a coordinate
// plane the direction of its normal takes the bending bound alone, so that
// the bending modes relax as fast as that bound allows and not at the pace
// of the membrane's; a sheet at a slant gains less. bend is raised to a
// hundredth of mem at least, for the stiffness the in-plane stresses give
// the normal motion (of the order of stress over Young's modulus). Where
// the diagonal sums to more than 3 (mem + bend), the scalar mem + bend
// (which bounds membrane and bending in every direction) is taken instead.
void split_masses(double mem, double bend, const double* n, double* d);

// Closed form: side a from vertex 1 to 2, b the projection of side 2-3 on
// it, h the height on it; the geometric factor r and the three eigenvalues
// (eigen(3) over rho only when density).
void closed_eigen(const section_values& s, const double* x1, const double* x2, const double* x3, double* eigen,
                  double& r, double& a, double& h, bool density);

// Per side k (opposite vertex k): the side vector in the tangents t1, t2 of
// the element, its eigenvalue, a side shorter than the thickness corrected.
// v(k) is the position of vertex k.
void side_eigen(const section_values& s, const double* t1, const double* t2, const double* const* v, double* eigen);

// The reference side length from the shortest positive squared sides
// short2(1..n) of the set's elements; writes ctrl_db::rleng and the in-plane
// extremes and the line on the screen and the debug file.
void reference_length(const double* short2, int n);

// The smallest positive squared side of the triangle x1, x2, x3 (sides 1-2,
// 2-3, 3-1), the largest double when none is positive.
double shortest_side2(const double* x1, const double* x2, const double* x3);

// Surface density of the section at position matno.
double surface_density(int matno);

// The automatic element mass scaling of one element with the geometric
// factor r: raises the factors emsca of the vertices n(0..2) of a small
// element (setting ctrl_db::upd_aemsc) and divides eigen(4) by the smallest
// of them.
void scale_element(double r, const int* n, double* eigen);

// The tangents along the local axes, t1 = -sum b(i) x_i and t2 = sum a(i) x_i.
template <class E, class Grad>
void tangents(const E& e, const rmat& coord, Grad grad, double* t1, double* t2) {
  for (int d = 0; d < 3; ++d) t1[d] = t2[d] = 0.0;
  for (int i = 1; i <= 3; ++i) {
    double ai = 0.0, bi = 0.0;
    grad(e, i, ai, bi);
    const double* x = coord.ptr(1, e.lnods(i));
    for (int d = 0; d < 3; ++d) {
      t1[d] -= bi * x[d];
      t2[d] += ai * x[d];
    }
  }
}

// INCDLT of one set: lowers deltc to sqrt(2/lambda_max) of its nelem
// elements from heade at coord; derives the reference length when it is 0
// and the set has elements; the mass scaling when ctrl_db::aemsc. With
// patch (LBST) lambda is the patch bound of each element, else the largest
// of its three estimates (NBST).
template <class E, class Grad>
void delt(int nelem, const E* heade, double& deltc, const rmat& coord, Grad grad, bool patch) {
  // An empty set derives no reference length: there is nothing to derive
  // it from (xmin would stay 9.9e9 and scale every later element by the cap).
  if (ctrl_db::rleng == 0.0 && nelem > 0) {
    rvec short2(nelem);
    int k = 0;
    for (const E* e = heade; e && k < nelem; e = e->next.get())
      short2(++k) = shortest_side2(coord.ptr(1, e->lnods(1)), coord.ptr(1, e->lnods(2)), coord.ptr(1, e->lnods(3)));
    reference_length(short2.data(), k);
  }
  double lmax[4] = {0.0, 0.0, 0.0, 0.0};
  section_values s;
  int osec = -1;
  int k = 0;
  for (const E* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      s.load(e->matno, true, true);
      osec = e->matno;
    }
    const double* v[3] = {coord.ptr(1, e->lnods(1)), coord.ptr(1, e->lnods(2)), coord.ptr(1, e->lnods(3))};
    double eigen[4] = {0.0, 0.0, 0.0, 0.0}, r = 0.0, a = 0.0, h = 0.0;
    double t1[3] = {0.0, 0.0, 0.0};
    if (s.closed) {
      closed_eigen(s, v[0], v[1], v[2], eigen, r, a, h, true);
    } else {
      double t2[3];
      tangents(*e, coord, grad, t1, t2);
      side_eigen(s, t1, t2, v, eigen);
      // The geometric factor r of the closed form, from the element's geometry.
      double ec[3];
      closed_eigen(s, v[0], v[1], v[2], ec, r, a, h, true);
    }
    if (patch) eigen[3] = patch_bound(s, eigen, v, t1);
    if (ctrl_db::aemsc) {
      const int n[3] = {e->lnods(1), e->lnods(2), e->lnods(3)};
      scale_element(r, n, eigen);
    }
    for (int i = 0; i < 3; ++i) lmax[i] = std::max(lmax[i], eigen[i]);
    lmax[3] = std::max(lmax[3], eigen[3]);
  }
  const double lm = std::max({lmax[0], lmax[1], lmax[2], lmax[3]});
  if (lm > 0.0) deltc = std::min(deltc, std::sqrt(2.0 / lm));
}

// INCDLT of a set whose every element takes the closed form of its base
// material (TLBST): lowers deltc to sqrt(2/lambda_max) of its nelem
// elements from heade at coord, lambda the patch bound of each element,
// with no reference length and no element mass scaling.
template <class E>
void delt_closed(int nelem, const E* heade, double& deltc, const rmat& coord) {
  double lm = 0.0;
  section_values s;
  int osec = -1;
  int k = 0;
  for (const E* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      s.load_closed(e->matno);
      osec = e->matno;
    }
    const double* v[3] = {coord.ptr(1, e->lnods(1)), coord.ptr(1, e->lnods(2)), coord.ptr(1, e->lnods(3))};
    double eigen[3], r = 0.0, a = 0.0, h = 0.0;
    closed_eigen(s, v[0], v[1], v[2], eigen, r, a, h, true);
    lm = std::max(lm, patch_bound(s, eigen, v, nullptr));
  }
  if (lm > 0.0) deltc = std::min(deltc, std::sqrt(2.0 / lm));
}

// LUMASS of one set: a third of each element's mass area1 x density(matno),
// the surface density of its section, to rows 1 to 3 of its vertices in
// ymass, the set's mass added to sumat.
template <class E, class Density>
void luma(const E* heade, rmat& ymass, double& sumat, Density density) {
  int osec = -1;
  double dens = 0.0;
  for (const E* e = heade; e; e = e->next.get()) {
    if (e->matno != osec) {
      dens = density(e->matno);
      osec = e->matno;
    }
    const double m = e->area1 * dens;
    for (int i = 1; i <= 3; ++i)
      for (int d = 1; d <= 3; ++d) ymass(d, e->lnods(i)) += m / 3.0;
    sumat += m;
  }
}

// The same with the surface density of the section type (surface_density).
template <class E>
void luma(const E* heade, rmat& ymass, double& sumat) {
  luma(heade, ymass, sumat, surface_density);
}

// The surface density of the base material: prope(5) x thickness (TLBST).
double base_surface_density(int matno);

// The unit normal n of the triangle v(0..2); returns twice its area.
double unit_normal(const double* const* v, double* n);

// SLUMAS of one set: adds to ymass the scaled mass of each of its nelem
// elements, the mass with which the element's membrane bound (closed form
// for an isotropic SHELL2 section, side bounds otherwise) gives the
// increment 1/dtscal, a third at each vertex; in the closed form a sheet
// thicker than the element's side or height (fthic > 1) takes fthic^2 more.
// With patch (LBST) the mass is raised by the patch bound over the membrane
// bound, so that the bending of the patch, which the membrane bound leaves
// out, is as stable as the membrane: without it the relaxation of a
// bending-dominated sheet diverges in its first hundred iterations. The
// raised mass is split by directions (split_masses): the membrane share in
// the plane of the element, the bending share along its normal.
template <class E, class Grad>
void slum(int nelem, const E* heade, rmat& ymass, const rmat& coord, double dtscal, Grad grad, bool patch = false) {
  const double tau = 2.0 * dtscal * dtscal;
  section_values s, sd;
  int osec = -1;
  int k = 0;
  for (const E* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      s.load(e->matno, false, false);
      if (patch) sd.load(e->matno, false, true);
      osec = e->matno;
    }
    const double* v[3] = {coord.ptr(1, e->lnods(1)), coord.ptr(1, e->lnods(2)), coord.ptr(1, e->lnods(3))};
    double eigen[3], fthic = 1.0;
    if (s.closed) {
      double r = 0.0, a = 0.0, h = 0.0;
      closed_eigen(s, v[0], v[1], v[2], eigen, r, a, h, false);
      fthic = s.thick * e->lb / std::min(a, h);
    } else {
      double t1[3], t2[3];
      tangents(*e, coord, grad, t1, t2);
      side_eigen(s, t1, t2, v, eigen);
    }
    double t = tau / std::max({eigen[0], eigen[1], eigen[2]});
    double raise = fthic > 1.0 ? fthic * fthic : 1.0;
    double share = 0.0;  // the bending share of the raised bound
    if (patch) {
      // The patch bound over the membrane bound, both with the density:
      // the ratio does not depend on it.
      double ed[3], t1[3] = {0.0, 0.0, 0.0};
      if (sd.closed) {
        double r = 0.0, a = 0.0, h = 0.0;
        closed_eigen(sd, v[0], v[1], v[2], ed, r, a, h, true);
      } else {
        double t2[3];
        tangents(*e, coord, grad, t1, t2);
        side_eigen(sd, t1, t2, v, ed);
      }
      const double est = std::max({ed[0], ed[1], ed[2]});
      if (est > 0.0 && std::isfinite(est)) {
        double bending = 0.0;
        const double bound = patch_bound(sd, ed, v, sd.closed ? nullptr : t1, &bending);
        if (bound / est > raise) {
          raise = bound / est;
          share = bending / bound;
        }
      }
    }
    t /= raise;
    const double m = (1.0 / t) * e->area1 * s.thick;
    double md[3] = {m, m, m};
    if (share > 0.0) {
      double n[3];
      unit_normal(v, n);
      split_masses(m * (1.0 - share), m * share, n, md);
    }
    for (int i = 1; i <= 3; ++i)
      for (int d = 1; d <= 3; ++d) ymass(d, e->lnods(i)) += md[d - 1] / 3.0;
  }
}

}  // namespace vosk::rf_time_step
