// Fixed and prescribed temperatures of the TEMPERATURE block of a strategy.
#pragma once

#include <string>

namespace vosk {

// Reads fixed temperatures (flag 1) or prescribed-temperature sets (flag 2)
// up to their end card; the opening card is the current card.
void rdtemp(int iwrit, std::string& actio, int flag);

}  // namespace vosk
