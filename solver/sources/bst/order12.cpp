// Side order of a BST set for trimming (task EORDER).
// Not built yet: the task leaves the set as it is.
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void order12(ele12_set& /*elset*/) {}

}  // namespace vosk::ele12_db
