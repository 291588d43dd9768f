// Import of element sets, nodes, materials and conditions from the export
// files of an earlier run or strategy.
#pragma once

#include <string>

namespace vosk {

// Reads the optional IMPORT block of a strategy; hands the card back to the
// next reader when the block is absent.
void import(std::string& actio);

}  // namespace vosk
