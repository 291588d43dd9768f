// Only the switch exists so far: there is nothing to write yet.
#include "outputVariables/moutputvariables.h"

namespace vosk::moutputvariables {

void activate_outputvariables() { outputvariables = true; }
bool isactive_outputvariables() { return outputvariables; }
void deactivate_outputvariables() { outputvariables = false; }
void dumpvariables_outputvariables() {}
void reset() { outputvariables = false; }

}  // namespace vosk::moutputvariables
