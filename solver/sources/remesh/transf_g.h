// The transfer of the Gauss-point values of a remeshed set to the Gauss
// points of its new mesh by superconvergent patch recovery.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// Fills sg_new (nvarg x ngaus * ne_new, made by the caller) from the old
// values sg_old (nvarg x ngaus x nelem) of the old elements l_old (nnode x
// nelem, columns of coora): sets the recovery's shared settings from the
// arrays, builds the Gauss points of both meshes, the old element of each new
// point and the neighbour lists, and fits and evaluates the patches. The new
// elements l_new (columns of coorn, numpn nodes) are of the old kind.
void transf_g(int numpn, const rmat& coorn, const rmat& coora, const imat& l_old, const rarr3& sg_old,
              const imat& l_new, rmat& sg_new);

}  // namespace vosk
