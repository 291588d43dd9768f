#include "mainp/gvar_db.h"

namespace vosk::gvar_db {

void reset() {
  actchk = false;
  static_ = false;
  ncpu = 0;
  overw = false;
  elastic = false;
  updiv = true;
  newiv = false;
}

}  // namespace vosk::gvar_db
