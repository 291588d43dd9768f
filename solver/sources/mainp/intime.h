// The INITIAL_CONDITIONS block of a strategy.
#pragma once

namespace vosk {

void intime();

}  // namespace vosk
