// Trimming of a BST set (task CUTTIN).
// Not built yet: the run stops rather than report a trim that removed nothing.
#include "bst/ele12_db.h"
#include "input/runend.h"

namespace vosk::ele12_db {

void cutt12(ele12_set& /*elset*/, const ivec& /*inside*/, const rmat& /*coora*/, int /*iwrit*/) {
  runen3("CUTT12: TRIMMING OF BST SETS IS NOT AVAILABLE");
}

}  // namespace vosk::ele12_db
