#include "mainp/damp_db.h"

namespace vosk::damp_db {

void updlon_damp() {}

}  // namespace vosk::damp_db
