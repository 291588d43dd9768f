// Remeshing of one two-dimensional solid set (QUAD4 or TR2D) through the
// outside mesher: the set's boundary goes to the mesher, its new mesh comes
// back, the velocities and Gauss-point values are carried over, the set's
// nodes, elements and fixities are exchanged and every database follows the
// new node numbering.
#pragma once

#include <string_view>

#include "auxil/farray.h"

namespace vosk {

// Remeshes the set refset (its existence and type checked by the caller).
void solrem(std::string_view refset);

// The Gauss-point values of a one-point QUAD4 set for the patch recovery,
// which reads four points per element: sg(nvar, 1, nelem) becomes
// (nvar, 4, nelem), each point holding the element's one column.
void spread_one_point(rarr3& sg);

// The mean of every group of four consecutive columns of sg (nvar, 4 * n):
// the one value of each new element of a one-point QUAD4 set.
void mean_of_four(rmat& sg);

}  // namespace vosk
