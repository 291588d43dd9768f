#include "therm/ift_db.h"

namespace vosk::ift_db {

void dump_ift() {}
void rest_ift() {}

}  // namespace vosk::ift_db
