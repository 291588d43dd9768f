// Post-processing mesh block of a BST set (task WRTPOS).
// Not built yet: the task writes nothing.
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void mase12(ele12_set& /*elset*/, double /*angle*/) {}

}  // namespace vosk::ele12_db
