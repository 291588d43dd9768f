// The one-dimensional stress laws of the line elements: stre02_1, elastic
// or elastic-plastic (material types 1, 2 and 5), and stre02_6, rubber with
// optional plasticity (material type 6). The TRUSS element calls them for
// its axial stress and the BEAM2 element for the axial stress of each of
// its layers, both on a state slice of six values laid out alike:
//
//   stres(1)  initial stress, added to the elastic stress (stre02_1 only)
//   stres(2)  stress, returned
//   stres(3)  not touched (the TRUSS element keeps its axial force there)
//   stres(4)  plastic strain, signed (stre02_6: the logarithmic plastic stretch)
//   stres(5)  back stress of the kinematic hardening
//   stres(6)  equivalent plastic strain
//
// The slice is passed as a pointer to stres(1); an elastic law reads and
// writes entries 1 and 2 only, an elastic-plastic one all six.
//
// Each law keeps the constants of the last material it loaded between calls
// (newm set means the material may have changed: the law reloads and clears
// newm). The cache is one of each thread, so that the element loops that
// call the laws run on threads: a loop sets newm at each thread's first
// element.
#pragma once

#include "matdb/bst_cache.h"

namespace vosk::mat_dba {
struct mater;
}

namespace vosk {

// Elastic-plastic law of types 1, 2 and 5 for the strain e: the total strain
// when hyper is set (the stress follows from e minus the plastic strain, plus
// the initial stress), else a strain increment added elastically to the
// stress. One return to the yield surface per call with isotropic hardening
// (the material's law, by points through its first curve) and linear
// kinematic hardening (codes 1 none, 2 linear, 3 linear with the modulus
// taken at the return; any other code never yields). j returns the volume
// ratio 1 + (stress / E)(1 - 2 nu), 1 for an elastic material.
void stre02_1(const mat_dba::mater& mat, double e, double* stres, bool hyper, bool& newm, double& j);

// Rubber law of type 6 for the stretch l: the Kirchhoff stress of the
// uniaxial hyperelastic model, with plastic flow in the logarithmic stretch
// against the linear hardening propp(1) + propp(2) * equivalent strain when
// the material is elastic-plastic. j returns exp(r / (2 K)), r the last
// stress value of the hyperelastic model, 1 when the bulk modulus K is not
// positive. A return that has not converged after 100 passes, or that gives
// a value that is not finite, stops the run; inside a parallel loop it
// leaves the slice as it was and is kept for stre02_rubber_failed. A
// hyperfoam model goes to stop (matdb/rubber.h) with the element label.
void stre02_6(const mat_dba::mater& mat, double l, double* stres, bool& newm, double& j, stress_stop* stop = nullptr,
              int label = 0);

// Whether a rubber return of this thread failed inside a parallel loop
// since the last question (the answer clears it), and the stop it makes
// (after the loop).
bool stre02_rubber_failed();
[[noreturn]] void stre02_rubber_stop();

namespace stre02_cache {
void reset();  // forget the constants of both laws of this thread (tests)
}

}  // namespace vosk
