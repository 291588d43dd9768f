// The displacement predictor of the pseudo-static loop.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// First estimate ddisp (1..neq) of the increment of a step of the followed
// solicitation: the polynomial through the last converged state (the
// origin) and the one, two or three converged states before it, as a
// function of the load factor, evaluated at the new load factor. disax
// (neq+1, 3) holds in column k the differences u(n-k) - u(n) and in row
// neq+1 the load-factor differences; their positions in units of the new
// increment dlamb are l_k = disax(neq+1, k) / dlamb. istep is the step
// within the strategy (1: no history, zero increment); ipred the order
// (linear, quadratic from the third step, cubic from the fourth). A zero
// dlamb or l1 gives a zero increment; a zero or coinciding further
// position falls back to the next lower order.
void predic(int istep, int neq, const rmat& disax, rvec& ddisp, double dlamb, int ipred);

}  // namespace vosk
