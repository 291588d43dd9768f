// The rigid repositioning strategy.
#pragma once

namespace vosk {

void trarot(int ecdis, int& ircon);

}  // namespace vosk
