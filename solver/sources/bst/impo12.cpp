// Elements of a BST set read from an export file (task IMPORT).
// Not built yet: the run stops: no set is half read.
#include "bst/ele12_db.h"
#include "input/runend.h"

namespace vosk::ele12_db {

void impo12(int /*nelem*/, ele12_list& /*list*/, double /*angdf*/, int /*iwrit*/) {
  runen3("IMPO12: IMPORT OF BST SETS IS NOT AVAILABLE");
}

}  // namespace vosk::ele12_db
