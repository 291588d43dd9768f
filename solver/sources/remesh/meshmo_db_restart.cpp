// The restart section of the remeshing and refinement data: empty while the
// MESHMO block cannot be read (rdmeshmo stops on it).
#include "remesh/meshmo_db.h"

namespace vosk::meshmo_db {

void dump_meshmo() {}
void rest_meshmo() {}

}  // namespace vosk::meshmo_db
