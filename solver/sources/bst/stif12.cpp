// Critical time increment of a BST set (task INCDLT).
// Not built yet: the increment is left as it is.
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void stif12(ele12_set& /*elset*/, double& /*deltc*/, const rmat& /*coord*/, const ivec& /*iffix*/, int /*iwrit*/) {}

}  // namespace vosk::ele12_db
