// No damping cards are read yet.
#include "mainp/damp_db.h"

namespace vosk::damp_db {

void updlon_damp() {}
void rddamp(int) {}

}  // namespace vosk::damp_db
