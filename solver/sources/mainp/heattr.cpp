// Heat-transfer strategies are not part of the program yet: one in the data
// stops the run instead of passing its cards over.
#include "mainp/heattr.h"

#include "input/runend.h"

namespace vosk {

void heattr(std::string&, int&, int, int&) { runend("HEATTR: HEAT TRANSFER STRATEGY NOT AVAILABLE"); }

}  // namespace vosk
