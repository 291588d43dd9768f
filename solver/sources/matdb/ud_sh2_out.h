// The output hook of the user-defined material in the sections of the
// rotation-free shells (LBST and its twins): the values such a set writes to
// the element-results file for an element of that material.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// p1, p2 stand where the plastic strains of the first and last layer go,
// s1, s2 where the equivalent stresses of the bottom and top surface go,
// add(1..nadd) after them. stint(1..6) are the resultants N11 .. M12,
// gausv(nvar, ncol) the element's internal variables of ud_shell_2 per
// layer (plastic strains 1..3, effective plastic strain 4; unallocated when
// it has none), thick the current thickness. The delivered body gives the
// effective plastic strains of the first and last layer, the Mises stresses
// of the surface stresses N/thick -+ 6 M/thick^2, and add(1) the mean
// effective plastic strain, add(2..4) and add(5..7) the plastic strains of
// the first and last layer with the shear halved. The set reader refuses
// nadd below 7; fewer are filled as far as they go.
void ud_sh2_out(double& p1, double& p2, double& s1, double& s2, double* add, int nadd, int nlayr,
                const rvec& props, const double* stint, const rmat& gausv, double thick);

}  // namespace vosk
