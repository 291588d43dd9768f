// Sliding nodes: slave nodes joined to a master node by a cylindrical joint.
#pragma once

#include <string>

namespace vosk {

// Reads one SLIDING block (its opening card is the current card).
void rdsldn(int iwrit, std::string& actio);

}  // namespace vosk
