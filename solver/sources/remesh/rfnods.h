// The new mid-side nodes of a refined shell set: where they go (the
// midpoint of their side moved onto a circular arc fitted to the nodal
// normals at the side's ends) and their place in the node table.
#pragma once

#include <string_view>

#include "auxil/farray.h"

namespace vosk {

// The curvature corrections cvdisp(3, newnds) of the new nodes for the
// coordinate set cd(·, 1..npoin), from the nelem triangles before the split
// (lnods, lside, ldv2sd) and the split's results (nodcre, nwlnd, lindi). A
// node on a free side of the set, a triangle of zero area and a side of zero
// length give no correction.
void dispcrv(int npoin, int nelem, const imat& lnods, const imat& lside, const imat& ldv2sd, const imat& nodcre,
             const imat& nwlnd, const ivec& lindi, const rmat& cd, rmat& cvdisp);

// Appends the nodcre(1, 0) new nodes to the node table: labels above every
// label in use (at least meshmo_db::minlbl), the four coordinate sets at the
// midpoints plus their corrections, averaged velocities, no nodal system,
// and entries in the node set of the element set refset. ctrl_db::npoio and
// npo_db::oldlb keep the table before it; maxve bounds the node count.
void rfnods(int maxve, std::string_view refset, const imat& nodcre, const rmat& cvdspd, const rmat& cvdspc,
            const rmat& cvdspa, const rmat& cvdsps);

}  // namespace vosk
