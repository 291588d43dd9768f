// Contact surface of a BST set (task SURFAC).
// Not built yet: the task builds no surface.
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void surf12(ele12_set& /*elset*/) {}

}  // namespace vosk::ele12_db
