// The link to the outside implicit solver is not part of the program yet.
#include "mainp/control_impl.h"

#include "input/runend.h"

namespace vosk {

void control_impl(int&, int, int&, bool&) { runend("CONTROL_IMPL: SPRINGBACK AND EIGENVALUE STRATEGIES NOT AVAILABLE"); }

}  // namespace vosk
