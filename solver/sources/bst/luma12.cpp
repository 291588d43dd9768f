// Lumped masses of a BST set (task LUMASS).
// Not built yet: the task leaves the masses as they are.
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void luma12(ele12_set& /*elset*/, rmat& /*ymass*/, double& /*sumat*/) {}

}  // namespace vosk::ele12_db
