// Tied nodes: slave nodes glued to a point of a master surface or curve.
#pragma once

#include <string>

namespace vosk {

// Reads one RFNDEP block (its opening card is the current card).
void rdrfd0(int iwrit, std::string& actio);

}  // namespace vosk
