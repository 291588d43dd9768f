// Linear constraints between degrees of freedom: a slave degree of freedom
// as a weighted sum of master degrees of freedom.
#pragma once

#include <string>

namespace vosk::nes_db {

// Reads one NESCVN block (its opening card is the current card).
void reasd0(int iwrit, std::string& actio);

}  // namespace vosk::nes_db
