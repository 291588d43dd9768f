// Hanging nodes: nodes held on the straight edge between two side nodes. A
// fixed hanging node keeps its fraction t of the edge, measured from the
// first side node; a sliding one (SLIDE) is only held across the edge and
// may move along it. They are read from the NARISN block into the table
// nar_db::nardat (arisi0), turned into slave degrees of freedom at every
// numbering (arisin) and put back on their edges after every position
// update (arisfi).
#pragma once

#include "auxil/farray.h"
#include "mainp/eqnums.h"
#include "mainp/nar_db.h"  // arisi0, the input of the table

namespace vosk {

// The hanging-node pass of the numbering (protocol in eqnums.h). naris is
// the number of hanging nodes; they own the columns ndepd+1 .. ndepd+naris
// of nndpd (kinc_db::nndpd), after the dependent nodes. j is the running
// slave number. Each hanging node is moved onto its edge.
void arisin(int naris, pass_ivec& npsdf, pass_ivec& nesdf, pass_rvec& ftsdf, imat& nndpd, int ndepd, int& j);

}  // namespace vosk
