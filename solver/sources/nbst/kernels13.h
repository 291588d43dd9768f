// Kernels of the NBST internal forces: the membrane and bending
// strain-displacement matrices of one element, its nodal forces without
// them, the free-side correction of its curvatures, the update of the
// branching sides of a set and the matrix of an element over its extended
// patch (own nodes and every element around its branching sides).
//
// They keep no state, allocate nothing and write only their arguments, so the
// force loop calls them from every thread (bran13 from its serial part).
//
// Layout (column-major, as the element routines keep their small arrays):
//   t(3, 15)          the strain routine's work: columns 1, 2 the element's
//                     in-plane base vectors, 3 its unit normal, 3 + 2i the
//                     normal of the neighbour across side i, column 8 entry i
//                     the bending weight of side i, 8 + 2i and 9 + 2i the base
//                     vectors at the mid-point of side i
//   bmem, bb(3, 6, 3) entry (d, n, j) at [(d-1) + 3(n-1) + 18(j-1)]: strain
//                     component j (11, 22, 12 engineering) with respect to
//                     displacement component d of patch node n (nodes 1-3,
//                     then 3 + i across side i)
//   bmat(3, 6, 6)     bmem followed by bb (components 4 to 6 the curvatures)
//   bx(3, nbn, 6)     entry (d, n, j) at [(d-1) + 3(n-1) + 3 nbn (j-1)]
#pragma once

#include <cmath>
#include <cstring>

#include "auxil/lanes4.h"
#include "nbst/ele13_db.h"

namespace vosk::ele13_db {

// Membrane matrix. Side i blends the constant-strain terms of the element
// with those of its four-node patch by the side angle |2 gamma(i) + a0(i)|:
// the patch alone up to 0.7854, the element alone from 1.5708 (or without a
// patch, mems(i) false), linearly in between.
void bmem13(const fvec<double, 3>& a, const fvec<double, 3>& b, const fmat3<double, 4, 2, 3>& cd,
            const fvec<double, 3>& a0, const fvec<double, 3>& gamma, double* bmem, const double* t,
            const fvec<bool, 3>& mems);

// Bending matrix. sides(3): 1 a neighbour, 0 or 2 none, any other value a
// branching side; is(3): a side without neighbour takes its rotation from
// the element alone (true) or is free (false). For a branching side i the
// side's weights are left, negated, in bb(1, 3 + i, 1..3) for bbra13. An
// element without branching side and with one or two free sides gets the
// free-side correction (free13) on the strain index: bb = bb m^T.
void bfle13(const fvec<double, 3>& a, const fvec<double, 3>& b, const fmat3<double, 3, 3, 2>& c,
            const fvec<double, 3>& ci, const int* sides, const bool* is, double* bb, const double* t);

// The nodal forces rl(3, 6) = Bm^T n + Bb^T m of the six patch nodes of an
// element without branching side, n = stine(1:3), m = stine(4:6) (the
// moments only with shell true), without forming the matrices: the sums of
// bmem13 and bfle13 contracted with the resultants first (per side the
// membrane forces along the patch gradients, the normal moment of the
// side), the same forces to rounding. Inputs as bmem13 and bfle13 take them.
// With shell and a stencil row's coefficients q (stencil14_row::q, the patch
// nodes' at q[(k - 1) + 12 (c - 1)]) the mending's share is added last:
// node k gains (sum_c m'(c) q(k, c)) t3, m' the moments the bending meets
// (through the free-side correction).
void frc13(const fvec<double, 3>& a, const fvec<double, 3>& b, const fmat3<double, 3, 3, 2>& c,
           const fmat3<double, 4, 2, 3>& cd, const fvec<double, 3>& ci, const fvec<double, 3>& a0,
           const fvec<double, 3>& gamma, const fvec<bool, 3>& mems, const int* sides, const bool* is,
           const double* t, const double* stine, bool shell, double* rl, const double* q = nullptr);

// The mending's share of the patch forces rl(3, 6) (added): node k gains
// (sum_c mm(c) q(k, c)) t3, q as frc13 takes it.
inline void mend_forces13(const double* mm, const double* q, const double* t3, double* rl) {
  for (int i = 0; i < 6; ++i) {
    const double y = mm[0] * q[i] + mm[1] * q[12 + i] + mm[2] * q[24 + i];
    for (int d = 0; d < 3; ++d) rl[3 * i + d] += y * t3[d];
  }
}

// The free-side correction k' = m k of the curvatures (m(3, 3) column-major),
// which the strain routine applies to the curvatures and bfle13 to their
// matrix. False (m untouched) when it does not apply: a branching side, or
// no free side, or three. With one free side of outward normal n and ci = nu
// the corrected curvatures carry no bending moment normal to that side
// (k'nn + nu k'tt = 0); with two, neither side carries a normal moment and
// the result does not depend on the two normal curvatures they leave open.
bool free13(const fvec<double, 3>& a, const fvec<double, 3>& b, const fvec<double, 3>& ci, const int* sides,
            const bool* is, double* m);

// The rotations gamma and derivative vectors bb of the first nsb branching
// sides of the list bhead from the current coordinates coora(3, npoin).
void bran13(int nsb, sideb* bhead, const rmat& coora);

// The strain matrix bx(3, nbn, 6) over the extended patch of an element with
// a branching side: nodes 1-3, then side by side the neighbour's node of a
// regular side or the opposite nodes of the other elements of a branching
// side, in the side record's order. bmat as bmem13 and bfle13 left it; lb
// the element's thickness ratio; sides(3) its side codes; esi its side
// records; ln(3) its lnods(4..6). nbn = 3 + (sides with code 1) + the sum
// over its branching sides of (nn - 1).
void bbra13(const double* bmat, double lb, const int* sides, int nbn, const fvec<pside, 3>& esi, double* bx,
            const int* ln);

}  // namespace vosk::ele13_db
