// Nothing switches the output variables on yet: the switch stays off and
// there is nothing to write.
#include "outputVariables/moutputvariables.h"

namespace vosk::moutputvariables {

bool isactive_outputvariables() { return false; }
void deactivate_outputvariables() {}
void dumpvariables_outputvariables() {}
void reset() {}

}  // namespace vosk::moutputvariables
