// The restart section of the load sets: empty while no load set is read.
#include "loads/loa_db.h"

namespace vosk::loa_db {

void dump_lo(int, int, int) {}
void rest_lo(int, int, int) {}

}  // namespace vosk::loa_db
