// The refinement criteria of a shell triangle set.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// The size limit of one marking: msize (an area; left unchanged when neither
// applies) becomes eminsz when positive, otherwise, with levmax >= 1, the
// smallest current area of the nelem triangles lnods (3, nelem) divided by
// 4^levmax; a triangle without positive area stops the run. Sets the default
// label base meshmo_db::minlbl when it is 0.
void cminsz(int nelem, const imat& lnods, const rmat& coora, double eminsz, int levmax, double& msize);

// Criterion code 0: triangle e of nelem is marked when erfcrt(e) is 0;
// newele counts the marks.
void mrcrt0(int nelem, const ivec& erfcrt, int& newele, lvec& refele);

}  // namespace vosk
