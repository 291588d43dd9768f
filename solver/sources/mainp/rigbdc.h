// Dependency factors of the nodes tied to rigid bodies.
#pragma once

namespace vosk {

// Recomputes, from the current coordinates and nodal systems, the factors
// kinc_db::ftsdf of the nodes tied to rigid bodies (nndp dependent-node
// pairs of the input come first).
void rigbdc(int nndp);

}  // namespace vosk
