// Rigid repositioning is not part of the program yet.
#include "mainp/trarot.h"

#include "input/runend.h"

namespace vosk {

void trarot(int, int&) { runend("TRAROT: POSITIONING STRATEGY NOT AVAILABLE"); }

}  // namespace vosk
