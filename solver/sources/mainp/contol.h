// The control block of a strategy: CONTROL, TIME or STATIC, OUTPUT, ACCELE
// and THERM cards, the skip list and an optional mesh-modification block.
#pragma once

#include <string_view>

namespace vosk {

// actio "NEW" for the first strategy of a new problem, any other word for a
// later strategy.
void contol(std::string_view actio);

}  // namespace vosk
