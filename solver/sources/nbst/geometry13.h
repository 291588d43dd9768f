// NBST initial geometry, strain measures of a patch, critical time step and
// lumped mass.
//
// Work arrays of one element (column-major, 1-based like the records):
//   x(3, 6)   positions of the three vertices and, per side k, column 3+k:
//             the patch node across an inner side, the unit direction of
//             the masters' face on a hanging side, 0 otherwise
//   t(3, 15)  1, 2 the tangents along the local axes; 3 the unit normal;
//             4, 6, 8 the outward in-plane normals of sides 1, 2, 3; 5, 7, 9
//             the neighbour's normal (or reference direction) at each side;
//             10-11, 12-13, 14-15 the patch gradients at sides 1, 2, 3. On
//             return column 8 holds the side values h(1..3) instead.
// Side kinds sides(k): 1 inner, 0 boundary, 2 hanging, -1 branching.
#pragma once

#include "auxil/farray.h"
#include "auxil/fvec.h"
#include "lbst/rotation_free_sets.h"
#include "nbst/ele13_db.h"

namespace vosk::ele13_db {

using patch13 = fmat<double, 3, 6>;
using tvec13 = fmat<double, 3, 15>;
using coefc13 = fmat3<double, 3, 3, 2>;   // the element's c(3, 3, 2)
using coefcd13 = fmat3<double, 4, 2, 3>;  // the element's cd(4, 2, 3)

// GAUSSC: while the set's gauss is false, the reference geometry of every
// element from coord (axes, shape derivatives, side coefficients, bending
// weights, initial strains), the branching sides' data and, for NSHEAR,
// the nodal arrays ninv, moments, factors. An element of non-positive area
// is reported on the screen and sets istop to 1. With plstr 1 (on every
// call) the initial layer stresses become plastic strains at coora.
void gaus13(ele13_set& elset, const rmat& coord, const rmat& coora, const ivec& iffix, int& istop);

// The patch of element e at the positions coor: x (the vertices, then per
// side k the node across it, the unit normal of the masters' face of a
// hanging side, or 0), the side kinds and the clamped flags of the sides
// without neighbour (both vertices with a non-zero iffix; a hanging side is
// clamped too). Writes only its arguments.
void gather13(const ele13& e, const rmat& coor, const ivec& iffix, patch13& x, fvec<int, 3>& sides,
              fvec<bool, 3>& is);

// The layer stresses that an INIG13 block left in the elements' internal
// variables (plstr 1) turned into the plastic strains of the current shape
// coora; called by gaus13, which then sets plstr 0.
void stst13(ele13_set& elset, const rmat& coora, const ivec& iffix);

// The report of an element whose area1 is not positive: two lines on the
// screen, istop = 1.
void nega13(int numel, double area1, int& istop);

// Geometry of one patch x: a, b undivided until the end, then over twice
// the area; c(:, k, 1) for every side, c(:, k, 2), cd(:, :, k) and a0(k)
// for the sides with a neighbour (sides(k) == 1); area2(1) twice the area of
// the element, area2(1+k) twice that of the neighbour across side k. angle
// in radians. A triangle of zero area stops the run.
void axep13(const patch13& x, fvec<double, 3>& a, fvec<double, 3>& b, coefc13& c, coefcd13& cd,
            fvec<double, 4>& area2, const fvec<int, 3>& sides, double angle, fvec<double, 3>& a0, int locax);

// Strain measures of one element from the current patch positions x: t and
// lb always; with stran also stran = (C11, C22, C12, k1, k2, k3) and the
// side rotations gamma (continuous from their previous values). first is
// true only in the initial geometry, where a clamped boundary side stores
// its outward normal in c(:, k, 2); a hanging side stores its reference
// direction there on every call. hc (3, 3), when given, is the mending of
// the curvature (stencil_mending): hc(:, c) along the normal, less k0(c),
// adds to curvature c before the free-side correction. Writes only its
// arguments.
void stra13(const fvec<double, 3>& a, const fvec<double, 3>& b, coefc13& c, const coefcd13& cd,
            const fvec<double, 3>& ci, const fvec<double, 3>& a0, double a1, tvec13& t, double& lb,
            const patch13& x, const fvec<int, 3>& sides, const fvec<bool, 3>& is, const fvec<bool, 3>& mems,
            bool first, fvec<double, 6>* stran, fvec<double, 3>& gamma, const double* hc = nullptr,
            const fvec<double, 3>* k0 = nullptr);

// The mending of the curvature of every element of the set (bend, k0) and
// the stencil rows of the force loop, from the reference coordinates coord:
// each side's gradient the weighted mean of its two triangles' gradients,
// each mended by its error for the quadratic of the side (the mean of the
// two triangles' patch quadratics), so that the curvature is exact for
// every quadratic deflection on any mesh. A clamped or hanging side keeps
// its prescribed rotation; an element with a branching side keeps the
// rotations of its sides alone.
void mend13(ele13_set& elset, const rmat& coord, const ivec& iffix);

// The set's stencil rows (stencil, from the elements' bend) made again when
// stale or of another length than the set.
void mend_rows13(ele13_set& elset);

// INCDLT: lowers deltc to the set's critical increment from the membrane
// eigenvalues of its triangles at coord; derives ctrl_db::rleng when it is 0
// and the set has elements (writing its line to the screen and the debug
// file) and, with the automatic element mass scaling, raises the nodal
// factors emsca of small elements (setting ctrl_db::upd_aemsc, which only
// the callers clear).
void delt13(int nelem, const ele13* heade, double& deltc, const rmat& coord);

// LUMASS: a third of each element's mass to rows 1 to 3 of its vertices in
// ymass; the set's mass added to sumat.
void luma13(const ele13* heade, rmat& ymass, double& sumat);

}  // namespace vosk::ele13_db
