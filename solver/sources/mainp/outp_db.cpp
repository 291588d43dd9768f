#include "mainp/outp_db.h"

namespace vosk::outp_db {

void reset() {
  time = rvec(40);
  iwrit = 0;
}

}  // namespace vosk::outp_db
