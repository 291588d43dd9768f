// The batch command file of the outside mesher (unit 53, ".bnx"): the
// mesher's settings and problem type, the boundary contours of the set as
// points and polylines (or NURBS lines), the surfaces the contours enclose,
// the fixity conditions, the element sizes along a remeshed zone, the
// element kind, the mesh generation and the file the new mesh goes to.
#pragma once

#include <string>

#include "auxil/farray.h"

namespace vosk {

// scale multiplies every coordinate and the element size; nnode 4 asks for
// quadrilaterals, any other value for triangles. The contours, polylines
// and start points come from meshmo_db (rmctrln and plines fill them).
void prenuq(double scale, int nnode, int nelbnd, const rmat& cdbnd, const ivec& nlbnd, const imat& ifx_b);

// The folder in which the ".bnx" and ".nms" files of the run lie, absolute,
// with "/" separators and one trailing "/"; the mesher runs there.
std::string prenuq_workdir();

}  // namespace vosk
