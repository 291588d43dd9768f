// Results of a BST set at output times (task OUTDYN).
// Not built yet: the task writes nothing.
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void outd12(ele12_set& /*elset*/, bool /*b1*/, bool /*b2*/, double /*ttime*/, int /*iwrit*/) {}

}  // namespace vosk::ele12_db
