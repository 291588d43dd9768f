// Boundary of a plane mesh as a chain of two-node segments.
#pragma once

#include <vector>

#include "auxil/farray.h"

namespace vosk {

// Rebuilds the segment list of the scratch surface surf_db::surfa (created
// when there is none) as the boundary of the plane mesh lnods(nnode, nelem).
// Side j of element e runs from lnods(j, e) to lnods(j mod nnode + 1, e); a
// side met the opposite way by a later element is inner, a collapsed side
// (both nodes equal) is skipped, every other side is a boundary side. The
// segments reverse their sides (nodes(1) = end, nodes(2) = start) and follow
// each other along the boundary: for elements numbered counter-clockwise they
// run clockwise around the mesh. surfa's nelem becomes the number of segments.
void surf03(const imat& lnods, int nnode, int nelem);

// The boundary sides of the mesh in the order surf03 emits them, each as
// k = (e - 1) nnode + (j - 1) for side j of element e; missing_predecessor
// tells whether some boundary side starts at a node where no boundary side
// ends (a mesh whose sides do not close into loops).
std::vector<int> boundary_chain(const imat& lnods, int nnode, int nelem, bool& missing_predecessor);

}  // namespace vosk
