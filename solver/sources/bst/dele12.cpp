// Deletion of listed elements of a BST set (task DELETE with DELELE).
// Not built yet: the run stops rather than leave the deletion cards unread.
#include "bst/ele12_db.h"
#include "input/runend.h"

namespace vosk::ele12_db {

void dele12(ele12_set& /*elset*/, int /*iwrit*/) { runend("DELE12: DELETION OF BST ELEMENTS IS NOT AVAILABLE"); }

}  // namespace vosk::ele12_db
