// Convection and radiation surfaces of the thermal input.
#pragma once

namespace vosk {

// Mode 1 reads one CONVECTION sub-block of a TEMPERATURE block (the
// opening card is the current card) and appends its surfaces to the list
// of heat_db; mode 2 completes every surface of the list after the
// temperature equations are numbered: the highest active degree mdof, the
// central or top slots filled from each other, the curve numbers.
void rdfsur(int iwrit, int mode);

}  // namespace vosk
