// Transfer of Gauss-point values to a new mesh through nodal averages: the
// averages of the old mesh at its nodes (strnd) are interpolated linearly at
// every Gauss point of the new mesh, located in the old mesh's triangles.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// ne_new new elements of nnod nodes (3: one Gauss point at the centroid; 4:
// 2 x 2 points, or the centre alone when ng is 1) in l_new (new node
// numbers, columns of coorn); ng Gauss points per element. l_old, coora: the
// old elements and the current coordinates. sg_new (nvarg, ng * ne_new),
// made by the caller: column (ie - 1) * ng + ig receives the values at point
// ig of new element ie.
void transf1(int ne_new, int nnod, int ng, const rmat& coorn, const rmat& coora, const imat& l_old, const imat& l_new,
             rmat& sg_new, const rmat& strnd);

}  // namespace vosk
