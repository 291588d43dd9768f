#include "mainp/nsld_db.h"

namespace vosk::nsld_db {

void reset() { nnsld = 0; }

}  // namespace vosk::nsld_db
