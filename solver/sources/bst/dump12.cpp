// Restart section of a BST set (task DUMPIN).
// Not built yet: the task writes nothing.
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void dump12(ele12_set& /*elset*/) {}

}  // namespace vosk::ele12_db
