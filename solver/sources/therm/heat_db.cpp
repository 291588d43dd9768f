#include "therm/heat_db.h"

namespace vosk::heat_db {

void reset() { ncsur = 0; }

}  // namespace vosk::heat_db
