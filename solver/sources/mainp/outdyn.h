// Results output at output times. inicia: the initial results of a strategy;
// foutp: output forced; endst: the end of a strategy.
#pragma once

namespace vosk {

void outdyn(bool inicia, bool foutp, int ecdis, int& istop, bool endst);

}  // namespace vosk
