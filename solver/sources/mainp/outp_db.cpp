#include "mainp/outp_db.h"

namespace vosk::outp_db {

void reset() { time = rvec(40); }

}  // namespace vosk::outp_db
