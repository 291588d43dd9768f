// Elements of a BST set read back from the restart file.
// Not built yet: no element is read.
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void rest12(int /*nelem*/, int /*nreqs*/, int /*narch*/, ele12_list& /*list*/, ivec& /*ngrqs*/) {}

}  // namespace vosk::ele12_db
