// The data file of a continuation after a thickness-control stop.
#pragma once

namespace vosk {

void modcur(double ttime, double endtm, int nstra);

}  // namespace vosk
