// The cutting data of a trimming strategy and the three-dimensional cut.
//
// cut2d reads the data of a two-dimensional model (one straight line between
// two nodes, kept in cut2_db) and asks the element set to cut itself along
// it. cut3d reads the data of a three-dimensional model (a chain of segments
// between nodes, open or closed, seen along a stamping direction) and cuts:
// every element node gets a side of the line, the line is projected onto the
// mesh, the node of each crossed edge nearer to the crossing moves onto the
// line, and the element set deletes the elements on the removed side and
// those crossed by the line, except the crossed ones that moved wholly onto
// the kept side. No element is divided.
//
// All geometry is done in the plane of the axes cut_db::ix, cut_db::iy, seen
// from the positive stamping axis cut_db::iz; the coordinate along iz is
// carried along. Walking along the line, left is the side code -1 and right
// +1; "INSIDE" is the right side, "OUTSID" the left, so that for a closed
// line given clockwise INSIDE is the enclosed region.
//
// Working arrays (nelem elements of the scratch surface, n line points):
//   lnods(3, nelem)   internal node numbers of the element nodes
//   xs, ys, zs        their coordinates along ix, iy, iz
//   insidn(3, nelem)  side code of each element node (-1 left, +1 right, 0 on
//                     the line or not classified)
//   gap(3, nelem)     signed distance of each node from its cutting segment,
//                     positive on the left
//   inside(nelem)     element code (0 at the end: the set deletes it)
//   xl, yl, zl (n)    the points of the cutting line
#pragma once

#include <string>

#include "auxil/farray.h"
#include "cuttin/cut_db.h"
#include "cuttin/cutlp_db.h"
#include "mainp/surf_db.h"

namespace vosk {

void cut2d(std::string& actio, int iwrit, std::string& sname);
void cut3d(std::string& actio, int iwrit, std::string& sname);

// ---- the routines of the three-dimensional cut, in the order of the cut ----
// The line's points along ix, iy and iz of coora.
void coordn(const cut_db::node* first, rvec& xl, rvec& yl, rvec& zl, const rmat& coora);
// remove = the side of the line on which (xr, yr) lies: "INSIDE" on the
// right or on the line, "OUTSID" on the left.
void locrm(int n, bool open, const rvec& xl, const rvec& yl, double xr, double yr, std::string& remove);
// Element nodes and their coordinates from the scratch surface's segments.
void getxyzs(int ix, int iy, int iz, int nelem, const srf_seg* first, imat& lnods, rmat& xs, rmat& ys, rmat& zs,
             const rmat& coora);
// Side codes and distances of the element nodes.
void locnod(int nelem, int n, bool open, imat& insidn, const rmat& xs, const rmat& ys, const rvec& xl, const rvec& yl,
            rmat& gap, bool relief);
// First element codes: 1 all nodes right, -1 all left, 0 crossed.
void crosel(int nelem, const imat& insidn, ivec& inside);
// The cut-point list: each located vertex, then the crossings of the
// segment that starts there, sorted along it.
void prjctl(int nelem, int n, const imat& insidn, const ivec& inside, const imat& lnods, const rmat& xs,
            const rmat& ys, const rmat& zs, const rvec& xl, const rvec& yl, bool closed, cutlp_db::list_pdata& list);
// The crossed element (inside 0) holding the point (x, y): found, and z
// interpolated in it.
void prjnod(double x, double y, const rmat& xs, const rmat& ys, const rmat& zs, const ivec& inside, int nelem,
            double& z, bool& found);
// Adds the crossings of the cutting segment (x1, y1)-(x2, y2) with the
// edges of the crossed elements.
void prjedg(double x1, double y1, double x2, double y2, const imat& lnods, const rmat& xs, const rmat& ys,
            const rmat& zs, const imat& insidn, const ivec& inside, int nelem, cutlp_db::list_pdata& list);
// The bounding boxes of the two segments are apart (touching boxes are not).
bool outbox(double x1, double y1, double x2, double y2, double xe1, double ye1, double xe2, double ye2);
// |(xint, yint) - (x1, y1)| / |(x2, y2) - (x1, y1)|.
double coor1d(double x1, double y1, double x2, double y2, double xint, double yint);
// Moves the node nearer to each crossing onto the line (the mean of the
// crossings that move the same node), flags it in edgen (10) and puts it on
// the left side of the crossed elements.
void cutident(int npoin, int nelem, int npts, imat& insidn, ivec& inside, const imat& lnods, ivec& edgen,
              const rmat& xs, const rmat& ys, const rmat& zs, bool closed, cutlp_db::list_pdata& list, rmat& coora);
// Node m takes x along ix, iy, iz.
void movenode(int m, const double* x, rmat& coora);
// Final element codes of a cut (ir = cut_db::ir): all right 1 - ir, all left
// -1 - ir, crossed 0.
void locele(int ir, int nelem, const imat& insidn, ivec& inside);
// Final element codes of a relief cut: crossed by the slit 0, others 2.
void locelr(int nelem, const imat& insidn, ivec& inside);
// The new boundary: cut_db::edgen (1 kept, 0 boundary, -1 removed), the code
// 10 for kept elements on it and the boundary records of cut_db.
void cedge(int nelem, int npoin, ivec& inside, const imat& lnods);
// Relief cut: the boundary nodes at the start and the end of the line.
void extrem(const rvec& xl, const rvec& yl, const rmat& coora, int npoin);

}  // namespace vosk
