// Internal forces of a BST set (task RESVPL).
// Not built yet: the task adds nothing.
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void resv12(ele12_set& /*elset*/, const ivec& /*iffix*/, const rmat& /*coora*/, const rmat& /*coorc*/, rmat& /*resid*/,
            int& /*ierr*/, double /*ttime*/, rmat& /*coorb*/, rmat& /*coort*/, ivec& /*ifact*/, const rmat& /*coord*/) {
}

}  // namespace vosk::ele12_db
