// The output hook of the user-defined material in the sections of the
// rotation-free shells (LBST and its twins): the values such a set writes to
// the element-results file for an element of that material.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// p1, p2 stand where the plastic strains of the first and last layer go,
// s1, s2 where their equivalent stresses go, add(1..nadd) after them; the
// hook may fill or change those three groups. stint(1..6) are the resultants
// N11 .. M12, gausv the element's internal variables (unallocated when it
// has none), thick the current thickness.
void ud_sh2_out(double& p1, double& p2, double& s1, double& s2, double* add, int nadd, int nlayr,
                const rvec& props, const double* stint, const rmat& gausv, double thick);

}  // namespace vosk
