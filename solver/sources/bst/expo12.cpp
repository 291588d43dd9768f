// Export block of a BST set (task EXPORT).
// Not built yet: the task writes nothing.
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void expo12(ele12_set& /*elset*/, bool /*ascii*/, int /*itask*/) {}

}  // namespace vosk::ele12_db
