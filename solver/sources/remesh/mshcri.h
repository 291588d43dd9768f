// The mesh-modification criteria of a strategy at one step.
#pragma once

namespace vosk {

// Clears actmsh and endmsh, then sets them when a remesh or a refinement is
// due at step istep (time ttime, increment dtime): actmsh to modify the mesh
// now, endmsh at the end of the strategy.
void mshcri(int istep, double ttime, double dtime, bool& actmsh, bool& endmsh);

// The control value of a displacement-controlled refinement set: tdisp the
// displacement of the degree of freedom fpoin (node label * 10 + direction)
// from its initial position, toler half its last increment; both 0, with a
// warning, when the node does not exist.
void dspval(int fpoin, double& tdisp, double& toler);

}  // namespace vosk
