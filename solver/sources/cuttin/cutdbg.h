// Further operations of the trimming module on the data of the three-
// dimensional cut, which no trimming stage runs: element codes widened by a
// refinement zone around the cutting line (locetl), node moves that put the
// new boundary nodes perpendicularly onto the cutting line in space and carry
// their reference and post-processing coordinates along by area coordinates
// (moven, newcoo, srchco), and the cut debug mesh file (wrtcut3d).
//
// The geometry of locetl and moven is three-dimensional: distances and feet
// of perpendiculars use the coordinates along ix, iy and iz. The points of
// the cutting line are xdm, ydm, zdm (1 .. npoic); iopen 1 is an open line,
// any other value a closed one. A line of a single point has no cutting
// segment: no node has a foot point on it.
#pragma once

#include "auxil/farray.h"
#include "mainp/surf_db.h"

namespace vosk {

// inside(e) becomes 0 for a crossed element (its node codes do not add up
// to +-3) and for an element of the kept side (any side in a relief cut)
// with a node nearer than rtol to its foot point on the line; insidm(e) is
// the local position of the element's node nearest to its nearest line
// point (a tie goes to the later position).
void locetl(int iz, int ix, int iy, int nelem, int npoic, int npoin, int iopen, ivec& insidm, const imat& insidn,
            ivec& inside, const rvec& xdm, const rvec& ydm, const rvec& zdm, const rmat& coora, double rtol,
            bool relief, int ir, const srf_seg* seg1);

// Every node of code edgen 0 in an element of code inside not 0 moves to
// its foot point on the line (newcoo, with the first such element in
// order) and gets the code 10; a node without a foot point is marked and
// stays.
void moven(int iz, int ix, int iy, int nelem, int npoic, int npoin, int iopen, ivec& edgen, const ivec& inside,
           const rvec& xdm, const rvec& ydm, const rvec& zdm, rmat& coora, rmat& coord, rmat& coors,
           const srf_seg* seg1);

// Node n of the triangle nodes moves to (xn, yn, zn) (along ix, iy, iz);
// its coord and coors take the values at the same area coordinates of the
// triangle before the move. (tx, ty) become the in-plane components of the
// unit vector in the element's plane that projects onto their direction.
// An element whose plane holds the stamping axis leaves everything alone.
void newcoo(int ix, int iy, int iz, int n, rmat& coora, rmat& coord, rmat& coors, double gap, double& tx, double& ty,
            double xn, double yn, double zn, const int* nodes);

// Area coordinates (sn, tn) of corners 1 and 2 of the projection of the
// point on the plane of the triangle x(3, 3) (corner j in column j). A
// degenerate triangle gives 0 and 0.
void srchco(double xs, double ys, double zs, const double* x, double& sn, double& tn);

// The cut debug mesh on unit 47, "<project><stage>CUT-PAIR.msh": the
// triangles of lnods and the cutting line of cut_db, with node labels.
void wrtcut3d(const rmat& coora, const ivec& label, const imat& lnods, bool closed);

}  // namespace vosk
