// Connectivity of a BST set (task SLNODS).
// Not built yet: the array is left as it is.
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void slnods12(ele12_set& /*elset*/, imat& /*lnod*/) {}

}  // namespace vosk::ele12_db
