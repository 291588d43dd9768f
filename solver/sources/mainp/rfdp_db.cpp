#include "mainp/rfdp_db.h"

namespace vosk::rfdp_db {

void reset() { nrfdp = 0; }

}  // namespace vosk::rfdp_db
