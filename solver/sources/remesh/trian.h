// Splits a three- or four-node element into triangles, and locates points of
// a new mesh in an old one through those triangles (the search shared by the
// transfers of nodal and Gauss-point values).
#pragma once

#include <vector>

#include "auxil/farray.h"

namespace vosk {

// lnod: the nnode node numbers of the element. l: 3 x 2 node numbers, column
// major (triangle j is l[3(j-1)], l[3(j-1)+1], l[3(j-1)+2]); n: the number of
// triangles. Three nodes give (1, 2, 3); four give (1, 2, 3) and (1, 3, 4), so
// a quadrilateral is cut along the diagonal from its first to its third node.
// Any other node count gives no triangle (n = 0).
void trian(int nnode, const int* lnod, int* l, int& n);

// The location of points in an old mesh (l_old: nnode x ne_old internal node
// numbers, coora their coordinates). A point is tested against the triangles
// of one old element after another, beginning at the element where the
// previous point was placed and going round cyclically; the first triangle
// whose box enlarged by tol holds the point and whose three area coordinates
// are all at least -tiny places it. A whole pass without success writes
// "<number>  not placed, FATAL" to the listing, the run log and the screen,
// enlarges the tolerances (no box near the point: tol doubles; one: tol and
// tiny double; more: tiny doubles) and scans again. The enlarged tolerances
// hold for the rest of the locator's life, so one locator serves one call.
//
// The triangles, their boxes and their areas are formed once, when the
// locator is made, with the expressions the search would use. A triangle of
// zero area has no area coordinates and is never tested.
class point_locator {
 public:
  // tol starts at 1e-4 times the larger extent of the first npts columns of
  // pts (the new mesh) in the first and the second coordinate; tiny at 0.05.
  point_locator(const imat& l_old, const rmat& coora, int ndime, const rmat& pts, int npts);

  // Where p lies: the old element ie, the nodes of the accepting triangle and
  // the area coordinates of p in it. number is the one a failed pass reports.
  void place(const double* p, int number, int& ie, int nodes[3], double ar[3]);

  double tol() const { return tol_; }
  // The largest node number of the old elements (0 without any).
  int max_node() const { return max_node_; }
  double tiny() const { return tiny_; }

 private:
  int ndime_ = 2;
  int ne_old_ = 0;
  int ie_ = 1;  // the element of the last success
  double tol_ = 0.0, tiny_ = 0.05;
  double old_extent_ = 0.0;
  bool usable_ = false;
  int max_node_ = 0;         // some triangle has a non-zero area
  std::vector<int> first_;      // (ne_old + 1) first triangle of each element, 0-based
  std::vector<int> nodes_;      // 3 per triangle
  std::vector<double> x_;       // 3 * ndime vertex coordinates per triangle
  std::vector<double> lo_, hi_; // ndime per triangle: the box of the vertices
  std::vector<double> area_;    // twice the signed area (0: never tested)
  std::vector<double> normal_;  // 3 per triangle: its unit normal (three dimensions)
};

}  // namespace vosk
