// The output hook of the user-defined shell material: the values a shell set
// writes to the element-results file for an element of such a material.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// p1, p2 go where the plastic strains of the first and last layer stand,
// s1, s2 where their equivalent stresses stand, user(1..nuser) after them.
// gausv(nvare, nlayr) holds per layer the stresses (rows 1 to 3) and the
// user model's variables (rows 4 to nvare). The delivered body gives the
// user model's first variable (the effective plastic strain of ud_shell_1)
// of the first and last layer, the Mises stresses of their stresses and
// zeros for the user values.
void ud_sh1_out(double& p1, double& p2, double& s1, double& s2, double* user, int nuser, int nlayr,
                const rvec& props, const rmat& gausv);

}  // namespace vosk
