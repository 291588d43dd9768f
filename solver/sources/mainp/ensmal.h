// Assembly of nodal masses into equation masses through the
// degree-of-freedom codes.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// Adds the nvarl local masses locst into the equation masses glost(1..neq)
// through the codes lm: a positive code adds the mass to that equation; a
// dependent code s = -code (1 .. 9999999) adds the mass times the factor
// squared to each master of s that is an equation; fixed and prescribed
// codes add nothing. Then every equation whose mass is exactly 0 gets
// 1.0e20, with a warning in the listing file when outp_db::iwrit is 1.
void ensmal(int nvarl, int neq, const int* lm, const double* locst, rvec& glost, const ivec& npsdf,
            const ivec& nesdf, const rvec& ftsdf);

}  // namespace vosk
