// Reader of the mesh-modification block. Remeshing and refinement are not
// built yet, so a MESHMO block stops the run instead of being ignored.
#include "input/runend.h"
#include "remesh/meshmo_db.h"

namespace vosk {

void rdmeshmo() { runend("RDMESHMO: MESH MODIFICATION NOT AVAILABLE"); }

}  // namespace vosk
