// The restart section of the damping data: empty while no damping card is
// read.
#include "mainp/damp_db.h"

namespace vosk::damp_db {

void dump_damp(int) {}
void rest_damp(int) {}

}  // namespace vosk::damp_db
