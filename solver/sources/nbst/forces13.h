// Internal forces of the NBST sets (task RESVPL) and the nodal moments of
// the NSHEAR transverse-shear form.
#pragma once

#include "auxil/farray.h"
#include "nbst/ele13_db.h"

namespace vosk::ele13_db {

// RESVPL: the internal forces of the set's elements added into resid, in
// parallel over contiguous blocks of elements (per-thread sums joined in
// thread order); with bottom or top also the surface offsets into coorb,
// coort and the counters ifact. nbs, bhead, shearc, moments, factors and
// ninv are the set's own; velnp the nodal velocities (read for viscous
// sections). The element records receive stra1, lb, gamma, the projection
// coordinates of hanging sides, stint, usage and gausv; the branching sides
// their rotations (bran13, before the loop); an NSHEAR set its nodal moments
// (after the loop). ierr is set to 1 when the stress step failed (the
// remaining elements are then skipped); a stop found in the loop is made
// after it.
//
// The transverse shear forces stint(7:8): NSHEAR from the nodal moments of
// the previous call, GSHEAR from this call's moments of the element and its
// neighbours (in a second pass, with the usage factors of the GSHEAR set and
// their history lines, so that nothing depends on how the elements were
// shared out), none otherwise (0).
void resv13(ele13_set& elset, const ivec& iffix, const rmat& coora, rmat& resid, bool logst, int& ierr,
            double ttime, bool bottom, bool top, rmat& coorb, rmat& coort, ivec& ifact, int nbs, sideb* bhead,
            int shearc, rmat& moments, const rvec& factors, const ivec& ninv, const rmat& velnp);

// NSHEAR: moments(1:3, ninv(n)) = the mean of the moments stint(4:6) of the
// elements at vertex n weighted by their reciprocal areas (factors(m) the
// reciprocal of the weights' sum; 0 at the nodes of branching sides, which
// keep zero moments), from the elements of the list heade in list order.
void moms13(const ele13* heade, rmat& moments, const rvec& factors, const ivec& ninv);

}  // namespace vosk::ele13_db
