// Hanging nodes: nodes kept on the straight edge between two side nodes.
#pragma once

#include <string>

namespace vosk {

// Reads one NARISN block (its opening card is the current card); naris
// (kinc_db::naris) counts the hanging nodes.
void arisi0(int& naris, int iwrit, std::string& actio);

}  // namespace vosk
