#include "mainp/gvar_db.h"

namespace vosk::gvar_db {

void reset() { actchk = false; }

}  // namespace vosk::gvar_db
