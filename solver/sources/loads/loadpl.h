// The load sets of a strategy.
#pragma once

namespace vosk {

void loadpl();

}  // namespace vosk
