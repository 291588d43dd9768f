// Convection and radiation surfaces of the thermal input.
#pragma once

namespace vosk {

// Mode 1 reads the surfaces of a CONVECTION block of the TEMPERATURE block
// (its opening card is the current card).
void rdfsur(int iwrit, int mode);

}  // namespace vosk
