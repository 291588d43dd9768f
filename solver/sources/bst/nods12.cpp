// Node list of a BST set (task NODSET).
// Not built yet: the task fills no list.
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void nods12(ele12_set& /*elset*/, const ivec& /*label*/) {}

}  // namespace vosk::ele12_db
