// Hanging nodes: nodes held on the side between two other nodes. Their
// input is not part of the program yet; the numbering reaches them through
// the pass arisin.
#pragma once

#include "auxil/farray.h"
#include "mainp/eqnums.h"

namespace vosk {

// The hanging-node pass of the numbering (protocol in eqnums.h). naris is
// the number of hanging nodes; they own the columns ndepd+1 .. ndepd+naris
// of nndpd (kinc_db::nndpd), after the dependent nodes. j is the running
// slave number.
void arisin(int naris, pass_ivec& npsdf, pass_ivec& nesdf, pass_rvec& ftsdf, imat& nndpd, int ndepd, int& j);

}  // namespace vosk
