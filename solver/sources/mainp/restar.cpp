// A run cannot go on from a dump yet: a restart stops with a clear message.
#include "mainp/restar.h"

#include "input/runend.h"

namespace vosk {

void restar(int&, bool&, bool&) { runen3("RESTAR: A RUN CANNOT BE RESTARTED FROM A DUMP IN THIS VERSION"); }

}  // namespace vosk
