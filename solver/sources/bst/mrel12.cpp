// Refinement of a BST set (task REFINE).
// Not built yet: the run stops before the element list and its count could part.
#include "bst/ele12_db.h"
#include "input/runend.h"

namespace vosk::ele12_db {

void mrel12(ele12_set& /*elset*/, int /*newel*/, const imat& /*nwlnd*/, const ivec& /*lindi*/, int /*iwrit*/) {
  runen3("MREL12: REFINEMENT OF BST SETS IS NOT AVAILABLE");
}

}  // namespace vosk::ele12_db
