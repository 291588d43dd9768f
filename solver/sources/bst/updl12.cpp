// Node renumbering of a BST set (task UPDLON).
// Not built yet: the task leaves the set as it is.
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void updl12(ele12_set& /*elset*/, const ivec& /*oldlb*/) {}

}  // namespace vosk::ele12_db
