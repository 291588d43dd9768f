// Reading a restart dump back: every database and the control values, the
// dump counter and the mesh-modification flags of the dumped state.
#pragma once

namespace vosk {

void restar(int& ircon, bool& actmsh, bool& endmsh);

}  // namespace vosk
