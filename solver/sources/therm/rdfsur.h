// Convection and radiation surfaces of the thermal input.
#pragma once

namespace vosk {

// Mode 1 reads the surfaces of a TEMPERATURE block; mode 2 completes them
// after the temperature equations are numbered (it may change
// ctrl_db::neqt).
void rdfsur(int iwrit, int mode);

}  // namespace vosk
