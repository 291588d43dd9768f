/*
 * Returns the shared run flags to their declared starting values.
 */
#include "mainp/gvar_db.h"

namespace vosk::gvar_db {

void reset() {
  actchk = false;
  static_ = false;
  ncpu = 0;
  overw = false;
  fimpo = 0;
  renum = false;
  seque = false;
  lab1 = 0;
  inter = false;
  elastic = false;
  // Starts true, so internal variables are stored unless switched off.
  updiv = true;
  newiv = false;
}

}  // namespace vosk::gvar_db
