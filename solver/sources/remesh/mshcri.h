// The mesh-modification criteria of a strategy at one step.
#pragma once

namespace vosk {

// Clears actmsh and endmsh, then sets them when a remesh or a refinement is
// due at step istep (time ttime, increment dtime): actmsh to modify the mesh
// now, endmsh at the end of the strategy.
void mshcri(int istep, double ttime, double dtime, bool& actmsh, bool& endmsh);

}  // namespace vosk
