// Initial stresses of a BST set (task INIGAU).
// Not built yet: the run stops rather than leave the cards of the block unread.
#include "bst/ele12_db.h"
#include "input/runend.h"

namespace vosk::ele12_db {

void inig12(ele12_set& /*elset*/, int /*iwrit*/) { runend("INIG12: INITIAL STRESSES OF BST SETS ARE NOT AVAILABLE"); }

}  // namespace vosk::ele12_db
