// Geometry kernels of the three-dimensional solid families: shape functions
// of the 4-node tetrahedron and the 8-node hexahedron, the Jacobian with its
// volume check, the lumped masses and the free boundary faces of a solid set
// whose connectivity is stored as plain arrays, and the face comparison of
// the surface builders.
//
// Node order of the hexahedron: nodes 1 to 4 on the face q = -1 and 5 to 8
// on q = +1, counter-clockwise seen from increasing q, node i + 4 across the
// thickness from node i. Tetrahedron: node 1 at s = t = q = 0, node 2 at
// s = 1, node 3 at t = 1, node 4 at q = 1 (volume coordinates).
//
// Layout (column-major, as the element routines keep their small arrays):
//   shape(nnode)        shape[n-1]
//   deriv(nnode, 3)     d N_n / d xi_j:  deriv[(j-1)*nnode + (n-1)]
//   cartd(nnode, 3)     d N_n / d x_k:   cartd[(k-1)*nnode + (n-1)]
//   elcod(3, nnode)     coordinate i of node n: elcod[(n-1)*3 + (i-1)]
//
// shape5 and jacob5 keep no state and allocate nothing, so the element
// loops of every 3-D family call them from their parallel regions.
#pragma once

#include <string>
#include <string_view>

#include "auxil/farray.h"

namespace vosk {

// Shape functions and their natural derivatives at (s, t, q) for nnode 4 or
// 8; any other nnode leaves shape and deriv as they are.
void shape5(double* deriv, double* shape, double s, double t, double q, int nnode);

// J(i, j) = d x_i / d xi_j from deriv and elcod; jac = det J always. When
// jac > 0, cartd = deriv J^-1. Otherwise the zero-volume report (naming
// ielem) goes to the screen and the listing, istop = 1 and cartd is left as
// it was; istop is not touched on success. A failed write of the report
// stops the run through runen2; inside a parallel region the stop is
// recorded and made by jacob5_pending_stop after the region.
void jacob5(double* cartd, const double* deriv, double& jac, const double* elcod, int nnode, int ielem, int& istop);

// The same computation without the report: false (cartd as it was) where
// jac is not positive. For parallel loops that report their first failing
// element after the loop.
bool jacob5_quiet(double* cartd, const double* deriv, double& jac, const double* elcod, int nnode);

// Makes the stop that jacob5 recorded inside a parallel region, if any.
void jacob5_pending_stop();

// The text of the zero-volume report that jacob5 (and the element routines
// with a volume check of their own) write to the screen and the listing:
// two empty lines, " PROGRAM halted in SUBROUTINE " routine, the line
// " zero or negative volume", the element number ielem in 5 columns
// followed by tail, two empty lines, "coordinates of element nodes" and one
// line per node of elcod(3, nnode). Lines are joined by newlines.
std::string zero_volume_report(std::string_view routine, int ielem, std::string_view tail, const double* elcod,
                               int nnode);

// Adds the lumped masses of one array-stored solid set to rows 1 to 3 of
// emass(ndofn, npoin) and its total mass to sumat. lnods(nnode, nelem) the
// internal node numbers, matno(nelem) the section positions in
// mat_dba::psecs (0: no mass), coord(3, npoin); weigp(ngaus),
// shape(nnode, ngaus) and deriv(nnode, 3, ngaus) the Gauss rule of the set.
// The 8-node element lumps by rows (rho times the integral of N_i), any
// other element splits its mass evenly over its nodes. With iwrit 1 the set
// total goes to the listing. A non-positive Jacobian stops the run after
// the report of jacob5.
void lumas5(int ndofn, int npoin, int nelem, int ngaus, int nnode, const imat& lnods, const ivec& matno,
            const rmat& coord, rmat& emass, const rvec& weigp, const rmat& shape, const rarr3& deriv, int iwrit,
            double& sumat);

// Replaces the segments of surf_db::surfa by the free boundary faces of the
// set lnods(nnode, nelem) (nnode 4: tetrahedra, any other: hexahedra):
// element order, then face-table order, each face in the element's own node
// order (outward normal). A face is collapsed to its distinct nodes in
// cyclic order; a face of two or fewer distinct nodes, and a face that a
// later element shares with the same nodes, gives no segment.
void surf05(const imat& lnods, int nelem, int nnode);

// The three heights of the hexahedron elcod(3, 8), the stable length of its
// critical time step beside its edges: for the pairs of opposite faces
// (bottom 1-4 and top 5-8, faces 1-2-6-5 and 4-3-7-8, faces 2-3-7-6 and
// 1-4-8-5, in this order) the volume over the larger face's area, which is
// the distance between the faces of a parallelepiped. h2[p] is the squared
// height of pair p and hv[p] its vector (the height along the normal of
// the larger face); both 0 when the volume is not positive.
void hexa_heights(const double* elcod, double (&hv)[3][3], double (&h2)[3]);

// flag = every entry of nf(1..nnf) occurs in nf2(1..nnf) (true for nnf <= 0).
void compare_faces(int nnf, const int* nf, const int* nf2, bool& flag);

}  // namespace vosk
