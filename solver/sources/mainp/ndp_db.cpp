#include "mainp/ndp_db.h"

namespace vosk::ndp_db {

void reset() { nndp = 0; }

}  // namespace vosk::ndp_db
