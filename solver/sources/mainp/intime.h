// The INITIAL_CONDITIONS block of a strategy: initial displacements, nodal
// local systems, velocities and temperatures, and the initial Gauss-point
// values of element sets.
#pragma once

namespace vosk {

void intime();

}  // namespace vosk
