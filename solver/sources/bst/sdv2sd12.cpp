// Side codes of a BST set (task SDV2SD).
// Not built yet: the array is left as it is.
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void sdv2sd12(ele12_set& /*elset*/, imat& /*lnod*/) {}

}  // namespace vosk::ele12_db
