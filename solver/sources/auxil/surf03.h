// Boundary of a plane mesh as a chain of two-node segments.
#pragma once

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

}  // namespace vosk
