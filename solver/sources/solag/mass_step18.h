// The critical time increment of a SOLAG set (task INCDLT) with the
// reference side length of the element mass scaling, the lumped masses of
// the explicit integration (LUMASS) and the fictitious masses of the
// pseudo-static stage (SLUMAS).
//
// The increment bounds each hexahedron's highest frequency from the
// gradients of its shape functions at its centre (solid/wave_bound.h):
// the dilatational speed over its smallest height with the Poisson coupling
// of its volume modes, or, for an elasticity matrix, the largest energy of
// its centre strains in the element's material axes, grown by the
// element's distortion from a parallelepiped.
// The fictitious masses come from its shortest length (its edges and its
// three heights, the distances between opposite faces, which are shorter
// than the edges when it is skewed) and the dilatational wave speed of its
// material, or, for materials given by an elasticity matrix, the wave speed
// along each edge and across each pair of faces; an element inverted at its
// centre takes the same lengths for its increment. The edge table joins
// nodes 1-2, 2-3, 3-4, 1-4, 5-6, 6-7, 7-8, 5-8 (in-plane, edges 1 to 8) and
// 1-5, 2-6, 3-7, 4-8 (across the thickness, edges 9 to 12). The reference
// side length takes the edges alone.
#pragma once

#include <cstddef>

#include "auxil/farray.h"
#include "auxil/fmat.h"
#include "solag/ele18_db.h"

namespace vosk::ele18_db {

// Rows 1 to 3 of ymass(:, lnods(n)) += d(n) fac: the nodal masses d of the
// first N nodes of an element (SOLAG's, the solid-shells').
template <class E, std::size_t N>
void add_nodal_masses(const E& e, const double (&d)[N], double fac, rmat& ymass) {
  for (int n = 1; n <= int(N); ++n) {
    double* m = ymass.ptr(1, e.lnods(n));
    const double v = d[n - 1] * fac;
    m[0] += v;
    m[1] += v;
    m[2] += v;
  }
}

// Lowers deltc to the stable increment of the first nelem elements from
// heade (the active ones) at the coordinates coord, times btscal. Under
// selective mass scaling (sms) the squared thickness edges and thickness
// height count divided by alp; thl is not used. While ctrl_db::rleng is 0 and the set has an
// active element, it first measures the reference side length and the
// in-plane extremes of the set into ctrl_db and writes the line of the
// reference length to the screen and the debug file (unit 58).
void delt18(int nelem, const ele18* heade, double& deltc, const rmat& coord, double btscal, bool sms, double alp,
            double thl);

// Adds the lumped masses of the active elements from heade, by row sums of
// the consistent mass on the coordinates coord (2 x 2 x 2 points), to rows
// 1 to 3 of ymass, and their mass to sumat. A zero or negative Jacobian at
// a mass point is reported (jacob5, element number 999) and stops the run
// after the last element.
void luma18(const ele18* heade, rmat& ymass, double& sumat, const rmat& coord);

// Adds to ymass the fictitious masses of the first nelem elements (the
// active ones) on the coordinates coord: each element's volume shares times
// the density with which its stable increment, times dtscal and btscal, is
// 1. Under selective mass scaling the squared edges and heights shorter
// than thl count divided by alp. A zero or negative Jacobian stops as in luma18.
void slum18(int nelem, const ele18* heade, rmat& ymass, const rmat& coord, double dtscal, double btscal, bool sms,
            double alp, double thl);

}  // namespace vosk::ele18_db
