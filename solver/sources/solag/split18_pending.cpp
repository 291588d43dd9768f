// The split of the marked stacks is not part of the program yet: a
// refinement that reaches it stops the run instead of going on with an
// unrefined set that asked for one.
#include "input/runend.h"
#include "solag/refinementcycle18.h"

namespace vosk::ele18_db {

void splitelements18(ele18_set&, int, int) { runen3("SPLITELEMENTS18: THE SPLIT OF SOLAG ELEMENTS IS NOT AVAILABLE"); }

}  // namespace vosk::ele18_db
