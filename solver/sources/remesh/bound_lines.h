// Boundary of a two-dimensional set handed to the outside mesher: the closed
// contours of boundary points chained from the set's boundary sides, the
// self-intersection check, the fixity codes of the points and the polylines
// into which each contour is cut.
//
// Contour layout: the points of contour l follow those of contour l - 1;
// contour l holds nlbnd(l) points, the successor of its last point is its
// first point, and side j runs from point j to its successor.
#pragma once

#include <vector>

#include "auxil/farray.h"
#include "mainp/surf_db.h"

namespace vosk {

// Chains the nelem boundary sides of the list heade into closed contours:
// nelbnd points (one per side) with their current coordinates cdbnd(2, .),
// their nodes lnbnd, the points per contour nlbnd and the free-side flags
// fside. No side, no closed contour, a side that leads nowhere or a node
// outside the node table stops the run.
void rmctrln(int nelem, const srf_seg* heade, int& nelbnd, rmat& cdbnd, ivec& lnbnd, ivec& nlbnd,
             ivec& fside);

// Stops the run when two sides of one contour cross or touch.
void qloop(int nelbnd, const rmat& cdbnd, const ivec& nlbnd);

// ifx_b(ndofn + 1, nelbnd): the fixity codes 1 to ifx_db::nd1 of the node of
// every boundary point, 0 where the node has no fixity record.
void get_ifxb(int nelbnd, const ivec& lnbnd, imat& ifx_b);

// True when the boundary turns by more than 15 degrees at point it of coo_b,
// coming from point ip and going on to point in (coincident points count as
// a corner).
bool vertex(const rmat& coo_b, int ip, int it, int in);

// Turns every contour so that it starts at a point where plines cuts it
// (the first such point in contour order; a contour without one is left as
// it is): the polylines then need no cut where the contour happens to
// start. The points' coordinates cdbnd, nodes lnbnd, free-side flags fside
// and fixity columns ifx_b turn with them.
void start_at_break(int nelbnd, rmat& cdbnd, ivec& lnbnd, const ivec& nlbnd, ivec& fside, imat& ifx_b);

// Per boundary point (index 1 to nelbnd of the nodes lnbnd): bit k - 1 set
// when a prescribed-velocity set gives the node a value other than zero in
// degree of freedom k (those rows are held). Entry 0 is unused.
std::vector<unsigned> prescribed_dofs(int nelbnd, const ivec& lnbnd);

// The polyline list meshmo_db::headp with nplins and lstrt: every contour cut
// at its corners and where the fixity codes change, or one polyline per side
// in zone remeshing. The previous list must have been freed. A contour is
// cut at corners, where the hold of its sides changes (fixity codes, and
// prescribed velocities of meshmo_db::lnbnd's nodes) and at points held
// otherwise than a side beside them, so that each polyline's sides share
// its codes and those points start polylines.
void plines(int nelbnd, const rmat& cdbnd, const ivec& nlbnd, const ivec& fside, const imat& ifx_b);

}  // namespace vosk
