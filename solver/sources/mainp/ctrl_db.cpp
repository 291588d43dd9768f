#include "mainp/ctrl_db.h"

namespace vosk::ctrl_db {

void reset() {
  text.clear();
  nstra = 0;
  ndime = 0;
}

}  // namespace vosk::ctrl_db
