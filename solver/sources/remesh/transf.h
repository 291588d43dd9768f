// Transfer of a nodal field from an old mesh to the nodes of a new one by
// location: each new node is placed in a triangle of the old mesh and takes
// the linear interpolation of the field there.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// numpn new nodes at coorn(:, 1..numpn); the old elements l_old (3 or 4
// internal node numbers a column) over coora; v_old (ndofn, npoin) the field.
// v_new is made (ndofn, numpn) and filled; elemp, when given, is made
// (numpn) and receives the old element each node was placed in.
void transf(int numpn, const rmat& coorn, const rmat& coora, const imat& l_old, const rmat& v_old, rmat& v_new,
            ivec* elemp = nullptr);

}  // namespace vosk
