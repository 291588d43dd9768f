#include "outputVariables/moutputvariables.h"

namespace vosk::moutputvariables {

void reset() { outputvariables = outputvariables_{}; }

}  // namespace vosk::moutputvariables
