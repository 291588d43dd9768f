// No damping cards are read yet.
#include "mainp/damp_db.h"

namespace vosk::damp_db {

void updlon_damp() {}
void rddamp(int) {}
void gres_damp(int, int, int, const imat&) {}

}  // namespace vosk::damp_db
