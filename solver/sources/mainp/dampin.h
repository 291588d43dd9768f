// Damping of the explicit step, one operation per damping type.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// Type 1: every mid-step velocity is scaled by 1 - 2 damp(k) dtime.
void dampin(int neq, const rvec& damp, rvec& veloc, double dtime);

// Type 2: adds to the out-of-balance force ddisp(k) the force
// damp(k) |ddisp(k)| against the velocity (a zero velocity counts as
// positive).
void nvdamp(int neq, const rvec& damp, const rvec& veloc, rvec& ddisp);

// Type 3 (Rayleigh): raises the stiffness estimate stifr(k) to
// |resid(k) / displ(k)| and scales the velocity by 1 - dfact dtime, with
// dfact = (damp(k,1) + damp(k,2) w^2) / 2pi and w^2 = stifr(k) massm(k)
// (massm holds inverse masses).
void dampir(int neq, const rmat& damp, const rvec& massm, const rvec& resid, const rvec& displ, rvec& stifr,
            rvec& veloc, double dtime);

}  // namespace vosk
