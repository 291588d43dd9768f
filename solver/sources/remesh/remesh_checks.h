// The checks that a remeshed two-dimensional set lost nothing: the new mesh
// covers the region of the boundary sent to the mesher (its area, or its
// volume of revolution in axisymmetry), and every boundary point that was
// held (a fixity code or a prescribed velocity other than zero) is held in
// the same degrees of freedom in the new mesh, on its place and along the
// held sides beside it. A loss stops the run naming the remesh and what was
// lost.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"

namespace vosk {

// The start of every stop message of a remesh: "REMESH " remesh " OF SET "
// the set's name without trailing blanks, ": ".
std::string remesh_head(std::string_view set, int remesh);

// Area (axisym false) or volume of revolution about the y axis (2 pi times
// the integral of x over the area) enclosed by the closed contours of
// cdbnd(2, .) with nlbnd(l) points each; the contours of holes run the other
// way and subtract. In axisymmetry x below 0 counts as 0, as the new mesh
// is read.
double contour_measure(const rmat& cdbnd, const ivec& nlbnd, bool axisym);

// The same measure of the elements: ne columns of lnods (3 or 4 nodes, the
// numbers being columns of xy), each element counted positive.
double mesh_measure(const rmat& xy, const imat& lnods, int ne, bool axisym);

// How near a new node must lie to a point or side of the old boundary
// (points cdbnd(2, 1 .. nb)) to be on it: a millionth of the boundary's
// extent.
double boundary_tolerance(const rmat& cdbnd, int nb);

// Stops the run when the new mesh's measure differs from the contour's by
// more than rounding (a millionth).
void check_new_region(std::string_view set, int remesh, double contour, double mesh, bool axisym);

// Stops the run when the new mesh (its nn nodes coorn(2, .)) does not lie
// where the boundary sent to the mesher (points cdbnd(2, 1 .. nb)) lies: a
// side of their bounding boxes more than a thousandth of the boundary's
// extent apart (a region shifted or turned, of the same area or not).
void check_new_place(std::string_view set, int remesh, const rmat& cdbnd, int nb, const rmat& coorn, int nn);

// Stops the run when the mesh file at path that the mesher returned is
// missing, cannot be read or is cut short: its last line that is not blank
// must close its fixities ("ENDBOU"), as every whole mesh file does.
void check_mesh_file(std::string_view set, int remesh, const std::string& path);

// The part of a set's measure that its elements (ne columns of lnods, node
// numbers being columns of both tables) changed from the reference
// coordinates x0 to the current x1: the sum of |measure now - measure then|
// over the elements, over the sum of their reference measures; 0 when the
// reference measure is not positive.
double volume_change_fraction(const rmat& x0, const rmat& x1, const imat& lnods, int ne, bool axisym);

// Stops the run when the model's element mass after the remeshing stage
// (mass) differs from the mass before it (before) by more than the volume
// changes of the remeshed sets explain (allowed) and rounding (a millionth
// of before); sets names the sets remeshed.
void check_new_mass(int remesh, std::string_view sets, double before, double mass, double allowed);

// Stops the run when the set holds elements of more than one section (secs:
// the section positions in use, 0 beyond the last): the new elements all
// take one section, and the transfer smooths the state across the elements.
void check_one_section(std::string_view set, int remesh, const ivec& secs);

// The holds of points or nodes, one entry each: bit k - 1 when degree of
// freedom k is fixed, bit k + 7 when it is held by a prescribed velocity
// only (a new node may give either kind in the low bits). A side between
// two points is held in k where both ends hold k the same way, as the
// polylines given to the mesher and the carried velocities hold it.
using holds = std::vector<unsigned>;

// Held boundary points of the old mesh and the holds of the new nodes:
// old(j) for boundary point j (cdbnd, contours nlbnd), fresh(k) for new node
// k (coorn). Every held old point must have a new node on its place holding
// at least its degrees of freedom, unless the held sides beside it carry
// them (a mesher need not keep a point inside a held line); every new node
// on an old side holds what both ends of that side hold. Stops the run
// otherwise, naming the old node label and the degrees of freedom lost.
void check_held_points(std::string_view set, int remesh, const rmat& cdbnd, const ivec& nlbnd, const ivec& lnbnd,
                       const holds& old, const rmat& coorn, const holds& fresh);

}  // namespace vosk
