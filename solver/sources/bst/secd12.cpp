// Sections used by a BST set (task SECDAT).
// Not built yet: the list is left as it is.
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void secd12(ele12_set& /*elset*/, ivec& /*ivect*/) {}

}  // namespace vosk::ele12_db
